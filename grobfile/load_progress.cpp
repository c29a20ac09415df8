// Progress and Esc for image reads that take a while.
#include "grobfile/load_progress.h"

#include <cstdio>

#include "device/clock.h"
#include "device/console.h"

namespace {

// Paces the progress text and the Esc checks of a read. The reporter pairs a LoadProgress with
// step_now, which casts the context back and adds the clock's time; load_progress_step then keeps
// its timing, step count and last percentage in that struct. The struct must therefore outlive the
// reporter, and a new read needs a fresh one.
void show(const LoadProgress& p, const char* text) {
    if (p.output == ProgressOutput::TextScreen) {
        console_print("%s", text);
    } else {
        std_print("%s", text);
    }
}

bool step_now(void* context, long done, long total) {
    return load_progress_step(*static_cast<LoadProgress*>(context), done, total, clock_ticks());
}

}  // namespace

bool load_progress_step(LoadProgress& p, long done, long total, uint32_t now_ticks) {
    if (!p.started) {
        p.started = true;
        p.start_ticks = now_ticks;
        return true;
    }
    // The first call only starts the clock, so the first look comes on the 33rd call.
    if (++p.steps_since_look >= PROGRESS_LOOK_STEPS) {
        p.steps_since_look = 0;
        if (esc_pressed()) return false;
    }
    if (now_ticks - p.start_ticks < PROGRESS_DELAY_TICKS) return true;
    if (p.shown && now_ticks - p.shown_ticks < PROGRESS_UPDATE_TICKS) return true;
    if (!p.shown) {
        show(p, p.output == ProgressOutput::TextScreen ? "\r\n\r\n   Loading... ESC stops it. \r\n" : "\n   Loading... \n");
    }
    p.shown = true;
    p.shown_ticks = now_ticks;
    // An unknown total of 0 reads as 0% and avoids a division by zero; 50 of 200 gives 25.
    int percent = total > 0 ? static_cast<int>(done * 100 / total) : 0;
    // shown_percent starts at -1, so even 0% is printed the first time. An unchanged percentage
    // prints nothing, though the update interval has started anew.
    if (percent != p.shown_percent) {
        char line[32];
        std::snprintf(line, sizeof line, "\r   %3d%% read ", percent);
        show(p, line);
    }
    p.shown_percent = percent;
    return !esc_pressed();
}

ReadProgress load_progress_reporter(LoadProgress& progress) { return ReadProgress{&progress, step_now}; }
