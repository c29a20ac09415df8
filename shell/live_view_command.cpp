// The live view's command: the page's top-left, the calculator's screen's worth, as a binary
// object for the service, and the message when the line fails.
#include "shell/live_view_command.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "canvas/page.h"
#include "canvas/title.h"
#include "device/console.h"
#include "formats/grob_binary.h"
#include "pc/machine.h"
#include "services/live_view.h"
#include "shell/text_screen.h"

namespace {

constexpr uint8_t TEXT_ATTRIBUTE = 7;

LiveView& the_view() {
    static LiveView* view = new LiveView;  // the transfer's child is watched where it lies
    return *view;
}

// The page the changes were last seen on, and its count of changes then.
const Page* seen_page = nullptr;
uint64_t seen_changes = 0;

std::string screen_bytes(const Page& page) {
    const Image& image = page.document().image();
    Rect screen = {0, 0, std::min(image.width(), CALCULATOR_SCREEN_WIDTH), std::min(image.height(), CALCULATOR_SCREEN_HEIGHT)};
    std::string bytes;
    image_area_bytes(BINARY_GROB_FORMAT, image, screen, WriteOptions{}, bytes);
    return bytes;
}

void say_ended(Page& page, const char* reason) {
    run_text_screen_command(
        page,
        [&] {
            text_mode();
            set_text_attribute(TEXT_ATTRIBUTE);
            show_failure_wrapped_and_wait("ERROR - Live view ended!", reason, FAILURE_CAUSE_COLUMNS);
            return int16_t{0};
        },
        TextScreenCommand::RestoresImage);
}

}  // namespace

void toggle_live_view(Page& page) {
    LiveView& view = the_view();
    if (view.on) {
        live_view_stop(view);
        title_note_live(page, false);
        return;
    }
    SerialLine line;
    if (!serial_line_from_environment(line, view.reason) || !live_view_start(view, line, machine_now_ms())) {
        say_ended(page, view.reason);
        return;
    }
    seen_page = &page;
    seen_changes = page.document().changes();
    title_note_live(page, true);
}

void live_view_loop_pass(Page& page) {
    LiveView& view = the_view();
    if (!view.on) return;
    unsigned now = machine_now_ms();
    if (seen_page != &page || seen_changes != page.document().changes()) {
        seen_page = &page;
        seen_changes = page.document().changes();
        live_view_changed(view, now);
    }
    if (live_view_pass(view, now, [&] { return screen_bytes(page); })) return;
    title_note_live(page, false);
    say_ended(page, view.reason);
}

bool live_view_on() { return the_view().on; }

void live_view_reset() {
    live_view_stop(the_view());
    seen_page = nullptr;
    seen_changes = 0;
}
