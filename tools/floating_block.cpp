// A floating block: its outline follows the pointer, the transform keys change it.
#include "tools/floating_block.h"

#include "image/transform.h"
#include "tools/placement.h"

BlockTransform transform_of_key(uint8_t code) {
    switch (code) {
    case 'X': case 'x': return BlockTransform::MirrorLeftRight;
    case 'Y': case 'y': return BlockTransform::FlipTopBottom;
    case 'R': case 'r': return BlockTransform::TurnClockwise;
    case 'I': case 'i': return BlockTransform::Invert;
    default: return BlockTransform::None;
    }
}

bool apply_transform(BlockTransform transform, Image& block) {
    switch (transform) {
    case BlockTransform::MirrorLeftRight: mirror_left_right(block); return true;
    case BlockTransform::FlipTopBottom: flip_top_bottom(block); return true;
    case BlockTransform::TurnClockwise: return turn_clockwise(block);
    case BlockTransform::Invert: invert(block); return true;
    case BlockTransform::None: return true;
    }
    return true;
}

namespace {

// The block's outline follows the pointer; the transform keys, and the keys the caller
// takes, change the block (the loop takes the old outline off first).
class FloatingBlock final : public BlockPlacement {
public:
    FloatingBlock(ToolContext page, Image& block, const FloatingKey& other_key, std::vector<BlockTransform>* done)
        : BlockPlacement(page, block.width(), block.height()), block_(block), other_key_(other_key), done_(done) {}

    bool wants_key(uint8_t) const override { return true; }
    void on_key(uint8_t code) override {
        const BlockTransform transform = transform_of_key(code);
        if (transform != BlockTransform::None) {
            if (apply_transform(transform, block_) && done_) done_->push_back(transform);
        } else if (other_key_) {
            other_key_(code, block_);
        }
        width_ = block_.width();
        height_ = block_.height();
    }

private:
    Image& block_;
    const FloatingKey& other_key_;
    std::vector<BlockTransform>* done_;
};

}  // namespace

int16_t float_block(Page& page, Image& block, int& x, int& y, const FloatingKey& other_key,
                    std::vector<BlockTransform>* done) {
    FloatingBlock floating(tool_context(page), block, other_key, done);
    if (run_tool(floating) == ToolEnd::Cancelled) return 1;
    x = floating.x;
    y = floating.y;
    return 0;
}
