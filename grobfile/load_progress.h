// The progress of a long image read: shown once it has run half a second, Esc stops it.
#pragma once
#include <cstdint>

#include "formats/image_rows.h"

// Where the progress goes: the text screen (F3) or standard output (the command-line open,
// before the window exists).
enum class ProgressOutput { TextScreen, StandardOutput };

struct LoadProgress {
    ProgressOutput output = ProgressOutput::TextScreen;
    bool started = false;
    uint32_t start_ticks = 0;
    uint32_t shown_ticks = 0;
    bool shown = false;
    int shown_percent = -1;
    long steps_since_look = 0;
};

// How many steps go by between two looks at the keyboard (besides the updates): Esc stops
// the read even before the progress shows, and the host's events (a closed window, a
// signal) keep coming in while a file is read.
constexpr long PROGRESS_LOOK_STEPS = 32;

// Half a second, and the update interval (a quarter second), in BIOS clock ticks.
constexpr uint32_t PROGRESS_DELAY_TICKS = 9;
constexpr uint32_t PROGRESS_UPDATE_TICKS = 4;

// One step of a read at BIOS time now_ticks: from half a second on, "   Loading... ESC
// stops it." once ("   Loading..." on standard output, where no key can reach) and then
// "\r   NN% read " at most every quarter second, each time looking for Esc, as every
// PROGRESS_LOOK_STEPS steps too (the keys before it are dropped). False when Esc was pressed.
bool load_progress_step(LoadProgress& progress, long done, long total, uint32_t now_ticks);

// A ReadProgress that steps progress at the BIOS clock's time.
ReadProgress load_progress_reporter(LoadProgress& progress);
