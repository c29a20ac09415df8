// The send dialog on the text screen: the name prompt, the progress and the outcome.
#include "shell/send_dialog.h"

#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "device/clock.h"
#include "device/console.h"
#include "device/mouse.h"
#include "formats/grob_format.h"
#include "services/kermit_send.h"
#include "tools/region.h"

namespace {

// Sends bytes to the calculator over the serial line, with prompts and progress on the text
// screen. A send starts with a region picked and captured, then an optional warning about its
// size, a name, and the region turned into GROB bytes. The transfer then advances in short steps,
// so that keys and the window are served between them. The name prompt is shared with the receive
// dialog.
constexpr uint8_t TITLE_ATTRIBUTE = 14;
constexpr uint8_t TEXT_ATTRIBUTE = 7;
constexpr int NAME_LINE_SIZE = 80;
constexpr int STEP_WAIT_MS = 20;  // keys and the window are looked at this often
constexpr uint32_t PROGRESS_TICKS = 4;  // the progress line is redrawn at least this often (0.22 s)

void show_failure(const char* reason) {
    set_text_attribute(TEXT_ATTRIBUTE);
    show_failure_wrapped_and_wait("ERROR - File NOT sent!", reason, FAILURE_CAUSE_COLUMNS);
}

}  // namespace

bool ask_calculator_name(const char* prompt, bool empty_waits, char name[CALCULATOR_NAME_SIZE], bool* empty) {
    if (empty != nullptr) *empty = false;
    // The rule appears from the second turn on, since a further turn comes only after
    // calculator_name has refused what was typed.
    for (bool first = true;; first = false) {
        set_text_attribute(TEXT_ATTRIBUTE);
        if (!first) console_print("\r\n %s", CALCULATOR_NAME_RULE);
        console_print("\r\n\r\n%s", prompt);
        char typed[NAME_LINE_SIZE];
        if (read_text_line(typed, sizeof typed) == 1) return false;
        // An empty line leaves name unwritten, so a caller that passes empty_waits has to set it
        // beforehand, as the receive dialog does with "".
        if (typed[0] == '\0') {
            if (!empty_waits) return false;
            if (empty != nullptr) *empty = true;
            return true;
        }
        if (calculator_name(typed, name)) return true;
    }
}

SendOutcome run_send_dialog(const char* bytes, long count, const char* name, int16_t width, int16_t height) {
    SerialLine line;
    char reason[SEND_REASON_SIZE];
    if (!serial_line_from_environment(line, reason)) {
        show_failure(reason);
        return SendOutcome::Failed;
    }
    set_text_attribute(TEXT_ATTRIBUTE);
    console_print("\r\n\r\n Sending to %s at %ld bps. ESC cancels.\r\n", line.device, line.speed);
    const std::unique_ptr<SendJob> job = std::make_unique<SendJob>();
    if (!send_job_start(*job, bytes, count, name, line)) {
        show_failure(job->reason);
        return SendOutcome::Failed;
    }
    // No byte count equals -1, so the first pass prints the line even when nothing has been sent
    // yet.
    long shown = -1;
    uint32_t shown_ticks = clock_ticks();
    for (;;) {
        bool running = send_job_step(*job, STEP_WAIT_MS);
        uint32_t now = clock_ticks();
        // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFFE to 2 is
        // 4 ticks, enough for a redraw.
        if (job->bytes_sent != shown || now - shown_ticks >= PROGRESS_TICKS) {
            shown = job->bytes_sent;
            shown_ticks = now;
            console_print("\r   %5ld of %5ld bytes sent ", shown, count);
        }
        if (!running) break;
        the_mouse.poll();
        if (esc_pressed()) break;
    }
    // The end of the job and Esc both come through here, and this result, not the way the loop
    // ended, tells whether the file was sent.
    int16_t result = send_job_finish(*job);
    if (result == 0) {
        console_print("\r   %5ld of %5ld bytes sent ", count, count);
        console_print("\r\n Sent %s (%d x %d) to %s. ", name, width, height, line.device);
        press_any_key_to_return();
    } else if (!job->cancelled) {
        show_failure(job->reason);
    }
    // A cancelled transfer returns without a message or a wait for a key; the other two outcomes
    // have already shown theirs.
    return result == 0 ? SendOutcome::Sent : job->cancelled ? SendOutcome::Cancelled : SendOutcome::Failed;
}

int16_t send_region(Page& page) {
    CapturedRegion picked;
    RegionCapture capture = pick_and_capture(page, picked, true);
    // Only a cancelled pick returns -1, and it does so before the text screen is entered. Later
    // refusals, failures and a finished send all return 0.
    if (capture == RegionCapture::Cancelled) return -1;
    if (capture == RegionCapture::NoRoom) return 0;
    text_mode();
    set_text_attribute(TITLE_ATTRIBUTE);
    console_print("\r\n Send to the calculator ");
    // One side over the limit is enough to ask; an image of exactly the screen's size goes on
    // without the question. The height here is that of one plane, not of the stack.
    if (picked.area.width > CALCULATOR_SCREEN_WIDTH || picked.area.height > CALCULATOR_SCREEN_HEIGHT) {
        // The calculator keeps a larger GROB, but shows only its top-left at a time.
        set_text_attribute(TEXT_ATTRIBUTE);
        console_print("\r\n\r\n The image is %d x %d; the HP 48's screen is %d x %d. Send anyway (Y/N)? ",
                      picked.area.width, picked.area.height, CALCULATOR_SCREEN_WIDTH, CALCULATOR_SCREEN_HEIGHT);
        uint8_t key = read_key();
        if (key == 0) read_key();  // an extended key is read whole, and is no Y
        if (key != 'Y' && key != 'y') return 0;
    }
    char name[CALCULATOR_NAME_SIZE];
    if (ask_calculator_name(" Name on the calculator: ", false, name)) {
        // A grey page's region goes as F2 would save it: each plane's part, stacked.
        Rect region = {0, 0, picked.area.width, picked.area.height * page.document().planes()};
        // With two planes, a 100 x 50 area is written as 100 x 100, and the success line reports
        // that stacked height.
        std::string bytes = grob_bytes(picked.block, region);  // what F2 would save
        if (bytes.empty()) {
            show_failure("Not enough memory for the file");
        } else {
            // The outcome is not looked at, because the dialog has already told the user of a
            // success or failure.
            run_send_dialog(bytes.data(), static_cast<long>(bytes.size()), name, static_cast<int16_t>(region.width),
                            static_cast<int16_t>(region.height));
        }
    }
    return 0;
}
