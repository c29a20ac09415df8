// The banner line the program prints before refusing to run.
#pragma once

void print_banner();
