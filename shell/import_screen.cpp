// The import screen's loop: the result on a page of its own, the keys, the title.
#include "shell/import_screen.h"

#include <algorithm>
#include <string>

#include "canvas/page.h"
#include "canvas/redraw.h"
#include "device/console.h"
#include "device/mouse.h"
#include "pc/machine.h"
#include "pc/window_close.h"

namespace {

constexpr double LEVEL_STEP = 5, CONTRAST_STEP = 10, MOST_CONTRAST = 1000;
constexpr uint8_t ENTER = 0x0D, ESC = 0x1B;
constexpr uint8_t UP = 0x48, DOWN = 0x50, LEFT = 0x4B, RIGHT = 0x4D;

// The four targets form a ring, so repeated presses of S come back to the first. The return after
// the switch is reached only by a value outside the enumerators.
ImportTarget next_target(ImportTarget target) {
    switch (target) {
    case ImportTarget::Hp48Screen: return ImportTarget::Hp49Screen;
    case ImportTarget::Hp49Screen: return ImportTarget::PageSize;
    case ImportTarget::PageSize: return ImportTarget::OwnSize;
    case ImportTarget::OwnSize: return ImportTarget::Hp48Screen;
    }
    return ImportTarget::Hp48Screen;
}

DitherMethod next_method(DitherMethod method) {
    switch (method) {
    case DitherMethod::FloydSteinberg: return DitherMethod::Atkinson;
    case DitherMethod::Atkinson: return DitherMethod::Bayer4;
    case DitherMethod::Bayer4: return DitherMethod::Bayer8;
    case DitherMethod::Bayer8: return DitherMethod::Threshold;
    case DitherMethod::Threshold: return DitherMethod::FloydSteinberg;
    }
    return DitherMethod::FloydSteinberg;
}

// Shows the result of the choices on the preview page, and the title; false when it could
// not be made (no memory), the screen then as it was.
bool show_result(const Page& page, PictureImport& picture, const ImportChoices& choices, Page& preview, Image& result) {
    int page_width = page.document().width(), page_height = page.document().height();
    Image made, shown;
    // The picture is rendered into a local image, so a failure here leaves the caller's result and
    // the preview as they were.
    if (picture.render(choices, page_width, page_height, made) != 0) return false;
    // Two images are needed: the preview's document takes one, and the other becomes the result.
    // The result is assigned only once the preview has accepted its copy, so the two keep showing
    // the same choices.
    if (!shown.assign(made) || !preview.document().replace(std::move(shown))) return false;
    result = std::move(made);
    preview.view().reset();
    show_document(preview);
    long box_width, box_height;
    picture.target_box(choices.target, page_width, page_height, box_width, box_height);
    std::string title = "import: " + PictureImport::describe(choices, box_width, box_height, result.width(), result.height());
    machine_set_document_name(nullptr);
    machine_set_title_details(title.c_str(), false);
    return true;
}

// These texts repeat the steps and the order of the choices by hand: a change to LEVEL_STEP,
// CONTRAST_STEP, next_target or next_method must be made here too.
constexpr ImportKeyHelp KEY_HELP[] = {
    {"S", "size: 131 x 64, 131 x 80, the page's, the picture's"},
    {"F", "fit inside that size, or fill it (overflow cut)"},
    {"M", "Floyd-Steinberg, Atkinson, ordered 4x4, 8x8, threshold"},
    {"Left, Right", "threshold (or brightness) down, up by 5 %"},
    {"Up, Down", "contrast up, down by 10 %"},
    {"I", "invert"},
    {"Enter", "take it as the page"},
    {"Esc", "leave it, nothing changed"},
};

}  // namespace

const ImportKeyHelp* import_key_help(int& count) {
    count = static_cast<int>(sizeof KEY_HELP / sizeof KEY_HELP[0]);
    return KEY_HELP;
}

bool import_key(ImportChoices& choices, uint8_t code, uint8_t scan) {
    ToneOptions& tone = choices.tone;
    // Left and Right share one path through this reference, which is bound to the threshold for
    // the Threshold method and to the brightness for the others. Each keeps its own value when M
    // changes the method.
    double& level = tone.method == DitherMethod::Threshold ? tone.threshold_percent : tone.brightness_percent;
    // Characters and scan codes need separate switches because their values overlap: RIGHT is
    // 0x4D, which is also 'M', and LEFT is 0x4B, which is also 'K'.
    if (code == 0) {
        switch (scan) {
        case LEFT: level = std::max(0.0, level - LEVEL_STEP); return true;
        // The level is clamped, not refused: 97 goes to 100 rather than 102, and the key still
        // counts as handled at the limit, so the result is rendered again.
        case RIGHT: level = std::min(100.0, level + LEVEL_STEP); return true;
        case UP: tone.contrast_percent = std::min(MOST_CONTRAST, tone.contrast_percent + CONTRAST_STEP); return true;
        case DOWN: tone.contrast_percent = std::max(0.0, tone.contrast_percent - CONTRAST_STEP); return true;
        default: return false;
        }
    }
    switch (code) {
    case 'S': case 's': choices.target = next_target(choices.target); return true;
    case 'F': case 'f': choices.fill = !choices.fill; return true;
    case 'M': case 'm': tone.method = next_method(tone.method); return true;
    case 'I': case 'i': tone.invert = !tone.invert; return true;
    default: return false;
    }
}

namespace {

ImportEnd run_keys(const Page& page, PictureImport& picture, Image& result, ImportChoices& choices) {
    Page preview;
    // If even the first result cannot be made, there is nothing to choose from and the screen ends
    // as Left.
    if (!show_result(page, picture, choices, preview, result)) return ImportEnd::Left;
    for (;;) {
        the_mouse.poll();
        if (window_close_pending()) return ImportEnd::Left;  // the loop then asks about quitting
        if (!key_waiting()) continue;
        uint8_t code = read_key();
        // An extended key arrives as 0 and then its scan code. The second read must happen at
        // once, or the scan code would be taken as a character on the next turn.
        uint8_t scan = code == 0 ? read_key() : 0;
        if (code == ESC) return ImportEnd::Left;
        if (code == ENTER) return ImportEnd::Taken;
        // The key is tried on a copy, and the copy is kept only if its result could be shown.
        // After a failure, choices still describes the result on the screen, which Enter would
        // take.
        ImportChoices changed = choices;
        if (!import_key(changed, code, scan)) continue;
        if (show_result(page, picture, changed, preview, result)) choices = changed;
    }
}

}  // namespace

ImportEnd run_import_screen(const Page& page, PictureImport& picture, Image& result, ImportChoices* taken) {
    ImportChoices choices;
    ImportEnd end = run_keys(page, picture, result, choices);
    // This runs for Left as well, as does the filling of result by each successful render, so the
    // caller must go by the returned value and not by whether these were set.
    if (taken != nullptr) *taken = choices;
    // The title names the page's file again.
    machine_set_document_name(page.file().shown.empty() ? nullptr : page.file().shown.c_str());
    return end;
}
