// The editor shell: start-up, settings, the event loop and its key map, shutdown.
#pragma once
#include <cstdint>

// The settings file's values: print resolution 1..4 and printer port 0..1.
extern int16_t resolution_index;
extern int16_t printer_port;

// The state the event loop keeps between its passes.
struct EventLoopState {
    bool quit_requested = false;
    bool pen_down = false;
    int16_t last_cell_x = 999;
    int16_t last_cell_y = 999;
    int16_t key_action = 0;  // 0 none, 1 paint (Enter), 2 clear (Space)
};

// The program: returns its exit code.
int veldor_main(int argc, char** argv);

void read_settings();

// Rebuilds the graphics screen from nothing: mode, grid, status bar, limits, pointer.
void reset_screen();

// Runs a command that uses the text screen and keeps the image across it. For the load
// command (is_load) a result of 0 means it has shown the loaded image itself.
void run_text_screen_command(int16_t (*command)(), bool is_load);

// Dispatches one key read from the keyboard (its second code for an extended key).
void dispatch_key(EventLoopState& state);

// The banner line the program prints before refusing to run.
void print_banner();
