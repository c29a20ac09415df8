// The text tool: the text drawn through FreeType floats and drops like a copied block.
#include "tools/text_tool.h"

#include "tools/drawing_style.h"
#include "tools/floating_block.h"
#include "tools/tool_loop.h"

namespace {

size_t current_font = 0;

// Draws the text in the first font from `first` on (going round the list) that can draw
// it; false when none can.
bool render_from(const char* text, const std::vector<TextFace>& fonts, size_t first, size_t& used, Image& out) {
    for (size_t i = 0; i < fonts.size(); ++i) {
        const size_t font = (first + i) % fonts.size();
        if (fonts[font].render(text, out)) {
            used = font;
            return true;
        }
    }
    return false;
}

}  // namespace

void text_tool_reset() { current_font = 0; }

TextPlacement place_text(Page& page, const char* text, const std::vector<TextFace>& fonts) {
    if (fonts.empty()) return TextPlacement::CannotDraw;
    Image block;
    if (!render_from(text, fonts, current_font % fonts.size(), current_font, block)) return TextPlacement::CannotDraw;
    std::vector<BlockChange> done;  // to be done again on the text drawn after a Tab
    auto next_font = [&](uint8_t code, Image& floating) {
        if (code != '\t') return;
        Image again;
        size_t used = current_font;
        if (!render_from(text, fonts, (current_font + 1) % fonts.size(), used, again)) return;
        for (const BlockChange& change : done) apply_transform(change, again);
        current_font = used;
        floating = std::move(again);
    };
    int x, y;
    PasteMode mode = PasteMode::Ink;
    Page* target = &page;
    if (float_block(target, block, x, y, next_font, &done, &mode) != 0) return TextPlacement::Cancelled;
    lay_block(tool_context(*target), block, x, y, mode);
    return TextPlacement::Placed;
}
