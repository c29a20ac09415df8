// The buttons the mouse driver was told of, brought back in line with those the window
// system holds when they differ for longer than events take to come: a release that never
// came as an event (a grab elsewhere, a mode switch, a focus change), or a press lost the
// same way, is made up, so that no wait for a button can last for ever.
#pragma once

// How long a difference must last before it is made up, and how often it is looked for.
constexpr unsigned BUTTON_SYNC_MS = 250;
constexpr unsigned BUTTON_SYNC_LOOK_MS = 100;

// What was seen at the looks so far.
struct ButtonSync {
    int differing = 0;       // the buttons that differed at the last look
    unsigned since_ms = 0;   // since when they have
};

// The buttons to release and to press now (bit 0 left, 1 right, 2 middle).
struct ButtonFix {
    int release = 0;
    int press = 0;
};

// One look at time now_ms: told are the buttons the driver was told of, held those the
// window system holds. A button held only counts when the pointer is over the window's
// picture (a press on another window, or on the title bar, is none of the editor's).
ButtonFix button_sync_look(ButtonSync& sync, unsigned now_ms, int told, int held, bool pointer_over_window);
