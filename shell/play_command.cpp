// The play: a frame each 125 ms by the host's clock, the host asked to wake for the next
// one and otherwise asleep until a key comes.
#include "shell/play_command.h"

#include "canvas/page.h"
#include "canvas/title.h"
#include "device/console.h"
#include "device/mouse.h"
#include "pc/machine.h"
#include "services/wake.h"

namespace {
constexpr unsigned FRAME_MS = 125;  // 8 frames a second

void show(Page& page, int index) {
    page.document().play_frame(index);
    page.view().paint_all();
    title_refresh(page);
}
}  // namespace

void play_frames(Page& page) {
    Document& document = page.document();
    if (document.frame_count() < 2) return;
    const int shown = document.current_frame();
    int frame = shown;
    unsigned due = machine_now_ms() + FRAME_MS;
    while (!key_waiting()) {
        const unsigned now = machine_now_ms();
        if (static_cast<int>(now - due) >= 0) {
            frame = (frame + 1) % document.frame_count();
            show(page, frame);
            due += FRAME_MS;
            if (static_cast<int>(now - due) >= 0) due = now + FRAME_MS;  // fallen behind: no burst
        }
        wake_due_at(due);
        the_mouse.poll();  // the host sleeps here until the next frame is due or input comes
    }
    if (read_key() == 0) read_key();  // the key that stops the play is taken whole
    show(page, shown);
}
