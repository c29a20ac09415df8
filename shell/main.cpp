// The program's entry point.
#include "shell/shell.h"

int main(int argc, char** argv) { return veldor_main(argc, argv); }
