// The editor's entry point: the whole program on the SDL host. `veldor` starts it in its own
// place once the command line asks for the window.
#include "services/process.h"
#include "shell/shell.h"

// Ahead of every static initialiser: the mouse driver's reset, which runs before main,
// already opens the display connection, and it must not take a closed descriptor 0, 1 or 2.
__attribute__((constructor(101))) static void start_process() { process_start(); }

int main(int argc, char** argv) { return veldor_main(argc, argv); }
