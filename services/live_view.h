// The live view on the calculator: the screen's worth of the image goes to the calculator's
// Kermit server as a variable, and a host command shows it there, again after each change.
// At most one transfer runs at a time; changes made during one are sent, as one, after it.
// Nothing here waits for the line: each pass looks at the transfer and returns.
#pragma once
#include <functional>
#include <string>

#include "services/child_process.h"
#include "services/kermit_line.h"

// The variable the image is stored in there, and the command that shows it.
constexpr const char* LIVE_VIEW_NAME = "VELDORLV";
constexpr const char* LIVE_VIEW_HOST_COMMAND = "VELDORLV PICT STO { } PVIEW";

// A change is sent once the image has been quiet this long, and at the latest this long
// after the first change not yet sent (and a transfer under way has ended).
constexpr unsigned LIVE_VIEW_QUIET_MS = 200;
constexpr unsigned LIVE_VIEW_LONGEST_MS = 1000;

struct LiveView {
    bool on = false;
    SerialLine line = {};
    bool changed = false;  // a change not yet sent (or sent by a transfer that began before it)
    unsigned first_ms = 0, last_ms = 0;
    bool sending = false;
    ChildProcess kermit;
    KermitDisplay display;
    char folder[SERIAL_DEVICE_SIZE] = "";  // the private folder holding the file sent
    char data_path[SERIAL_DEVICE_SIZE + 16] = "";
    int held_fd = -1;    // a pseudo-terminal line, held open while on: each transfer takes that one
    long transfers = 0;  // transfers begun since the start
    char reason[SEND_REASON_SIZE] = "";
};

// When changes since first_ms, the last at last_ms, are due to be sent.
unsigned live_view_due_ms(unsigned first_ms, unsigned last_ms);

// Starts the live view on the line, with the image as it is due to be sent at once. False
// with view.reason when the line cannot be used.
bool live_view_start(LiveView& view, const SerialLine& line, unsigned now_ms);

// The image has changed.
void live_view_changed(LiveView& view, unsigned now_ms);

// Takes what Kermit wrote, ends a finished transfer and, when a change is due and no
// transfer runs, starts one with the bytes screen_bytes gives (a binary object); otherwise
// has a sleeping host wake when the next one is due. False when a transfer failed: the
// live view is then off, with view.reason.
bool live_view_pass(LiveView& view, unsigned now_ms, const std::function<std::string()>& screen_bytes);

// Ends the live view, and a transfer under way with it.
void live_view_stop(LiveView& view);
