// A floating block: it follows the pointer shown as it would drop, the keys change it.
#include "tools/floating_block.h"

#include <cstdlib>

#include "canvas/redraw.h"
#include "canvas/title.h"
#include "device/console.h"
#include "device/mouse.h"
#include "image/scale.h"
#include "image/transform.h"
#include "image/turn.h"
#include "tools/page_turn.h"
#include "tools/placement.h"

// Lets a block hang under the pointer until a click or Esc ends it. A key's code becomes a
// transform, which is applied straight to the caller's image and, when it succeeds, noted so that
// the caller can repeat it on other images. float_block runs one FloatingBlock for each page
// visited; the block, the notes and the paste mode outlive it.
BlockTransform transform_of_key(uint8_t code) {
    switch (code) {
    case 'X': case 'x': return BlockTransform::MirrorLeftRight;
    case 'Y': case 'y': return BlockTransform::FlipTopBottom;
    case 'R': case 'r': return BlockTransform::TurnClockwise;
    case 'I': case 'i': return BlockTransform::Invert;
    case 'D': case 'd': return BlockTransform::Double;
    case 'H': case 'h': return BlockTransform::Halve;
    case 'A': case 'a': return BlockTransform::TurnByAngle;
    default: return BlockTransform::None;
    }
}

// The mirrors and the inversion report success outright; the other transforms can fail, and their
// result is passed on so that a caller notes only what was really done.
bool apply_transform(const BlockChange& change, Image& block) {
    switch (change.transform) {
    case BlockTransform::MirrorLeftRight: mirror_left_right(block); return true;
    case BlockTransform::FlipTopBottom: flip_top_bottom(block); return true;
    case BlockTransform::TurnClockwise: return turn_clockwise(block);
    case BlockTransform::Invert: invert(block); return true;
    case BlockTransform::Double: return double_size(block);
    case BlockTransform::Halve: return halve_size(block);
    case BlockTransform::TurnByAngle: return turn_by_degrees(block, change.degrees);
    case BlockTransform::None: return true;
    }
    return true;
}

namespace {

constexpr uint8_t PROMPT_ATTRIBUTE = 7;

// A: the angle asked on the text screen; false for Esc, an empty line or no number.
bool ask_angle(double& degrees) {
    // This leaves the picture screen, so on_key must show the document again afterwards, even when
    // no angle was given.
    text_mode();
    set_text_attribute(PROMPT_ATTRIBUTE);
    console_print("\r\n Turn by (degrees): ");
    char typed[32];
    const bool left = read_text_line(typed, sizeof typed) != 0;
    char* end = nullptr;
    degrees = std::strtod(typed, &end);
    // strtod leaves end at the start of typed when it finds no number. "45x" is taken as 45, and
    // "0" counts as an answer.
    return !left && end != typed;
}

const char* mode_text(PasteMode mode) {
    switch (mode) {
    case PasteMode::Ink: return "";
    case PasteMode::Replace: return "opaque";
    case PasteMode::Xor: return "XOR";
    }
    return "";
}

// The block follows the pointer inside its outline, its cells shown as they would drop;
// the keys change it (the loop takes the old band off first).
class FloatingBlock final : public BlockPlacement {
public:
    FloatingBlock(ToolContext page, Image& block, const FloatingKey& other_key, std::vector<BlockChange>* done,
                  PasteMode mode)
        : BlockPlacement(page, block.width(), block.height(), nullptr, true),
          mode(mode),
          block_(block),
          other_key_(other_key),
          done_(done) {}

    // Taking every key lets on_key pass the ones it does not know to other_key_; with none given
    // they have no effect.
    bool wants_key(uint8_t) const override { return true; }
    void on_key(uint8_t code) override {
        BlockChange change{transform_of_key(code)};
        if (code == 'K' || code == 'k') {
            // K goes round from ink to opaque to XOR and back to ink.
            mode = mode == PasteMode::Ink ? PasteMode::Replace : mode == PasteMode::Replace ? PasteMode::Xor : PasteMode::Ink;
            title_note_block(page.page, mode_text(mode));
        } else if (change.transform == BlockTransform::TurnByAngle) {
            const bool asked = ask_angle(change.degrees);
            show_document_on_new_screen(page.page);
            if (asked && apply_transform(change, block_) && done_) done_->push_back(change);
        } else if (change.transform != BlockTransform::None) {
            // A failed transform must stay out of done: the block did not change, and repeating
            // the note on a block's grey levels would put them out of step with it.
            if (apply_transform(change, block_) && done_) done_->push_back(change);
        } else if (other_key_) {
            other_key_(code, block_);
        }
        // A quarter turn, doubling or the caller's own key may have changed the size, and the base
        // class was given the old one.
        width_ = block_.width();
        height_ = block_.height();
    }

    // The outline, and inside it each cell the drop would change shown changed.
    void draw_band(int at_x, int at_y) const override {
        BlockPlacement::draw_band(at_x, at_y);
        const Rect area = intersect(Rect{at_x, at_y, block_.width(), block_.height()}, page.view.shown());
        if (area.empty()) return;
        the_mouse.hide();
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                const bool before = page.document.get(x, y);
                const bool ink = block_.get(x - at_x, y - at_y);
                // The pixel as the drop would leave it. Over a set pixel, a clear block pixel
                // leaves it set in ink and XOR mode but clears it in opaque mode.
                const bool after = mode == PasteMode::Ink ? before || ink : mode == PasteMode::Replace ? ink : before != ink;
                // Only pixels that would differ are flipped. Taking the band off repeats this same
                // sum, so the block, mode and document must not change between the two calls.
                if (after != before) page.view.xor_cell_look(x, y);
            }
        the_mouse.show();
    }

    PasteMode mode = PasteMode::Ink;

private:
    // The caller's own image: transforms stay in it even when Esc then cancels the drop.
    Image& block_;
    // Only a reference, so the caller's function must live as long as this object; float_block's
    // parameter does.
    const FloatingKey& other_key_;
    std::vector<BlockChange>* done_;
};

}  // namespace

// On Esc, x, y and *mode are left unwritten, while page may already have moved on and the block
// may be transformed.
int16_t float_block(Page*& page, Image& block, int& x, int& y, const FloatingKey& other_key,
                    std::vector<BlockChange>* done, PasteMode* mode) {
    PasteMode floating_mode = PasteMode::Ink;
    for (;;) {
        // Built anew each round because the tool context belongs to one page; floating_mode
        // carries the paste mode across.
        FloatingBlock floating(tool_context(*page), block, other_key, done, floating_mode);
        const ToolEnd end = run_tool(floating);
        title_note_block(*page, "");
        floating_mode = floating.mode;
        if (end == ToolEnd::NextPage || end == ToolEnd::PreviousPage) {
            // The block goes on floating over the page shown now, in the same paste mode.
            if (Page* shown = tools_turn_page(end == ToolEnd::NextPage ? 1 : -1)) page = shown;
            // The note was emptied above, and the page may now be another one, so the mode is
            // written again.
            title_note_block(*page, mode_text(floating_mode));
            continue;
        }
        if (end == ToolEnd::Cancelled) return 1;
        x = floating.x;
        y = floating.y;
        if (mode) *mode = floating_mode;
        return 0;
    }
}
