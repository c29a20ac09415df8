// W: a click on a set pixel lifts the ink connected to it (across sides and corners) as a
// floating block, its place cleared, so one sprite leaves a sheet without its neighbours.
#include "device/mouse.h"
#include "image/connected.h"
#include "tools/blocks.h"
#include "tools/drawing_style.h"
#include "tools/floating_block.h"
#include "tools/grey_block.h"
#include "tools/placement.h"

void lift_ink_shape(Page& page) {
    BlockPlacement pick(tool_context(page), 0, 0, &SelectPointer);
    if (run_tool(pick) == ToolEnd::Cancelled) return;
    Document& document = page.document();
    Rect area;
    // In grey the ink is every pixel of a level other than 0; it keeps its levels.
    const Image bits = document.grey() ? document.copy_bits(document.bounds()) : Image();
    Image shape = connected_ink(document.grey() ? bits : document.image(), pick.x, pick.y, &area);
    if (shape.empty()) return;
    BlockLevels levels;  // the shape's own levels in a grey page
    capture_block_levels(document, area, levels);
    keep_levels_under(shape, levels);
    // The shape's pixels are all set: flipping them clears just them.
    document.paste(shape, area.x, area.y, PasteMode::Xor);
    page.view().paint(area);
    int x, y;
    PasteMode mode = PasteMode::Ink;
    Page* target = &page;
    std::vector<BlockChange> done;
    const bool cancelled = float_block(target, shape, x, y, {}, &done, &mode) != 0;
    if (cancelled) {
        paste_block_levels(document, shape, levels, area.x, area.y);  // Esc puts it back
        if (target == &page) page.view().paint(area);
        return;
    }
    follow_block_changes(done, levels);
    lay_block_levels(tool_context(*target), shape, levels, x, y, mode);
}
