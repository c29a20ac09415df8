// Alt+S: a region of the canvas sent to the calculator.
#pragma once
#include <cstdint>

#include "services/kermit_line.h"

class Page;

// Picks a region, asks the name the calculator stores it under and sends it as the
// bytes F2 would save. -1 when the region was cancelled, else 0.
int16_t send_region(Page& page);

// How a transfer ended.
enum class SendOutcome { Sent, Cancelled, Failed };

// Runs a transfer of the bytes under the name, showing the line, the speed and the
// progress on the text screen; Esc cancels it. Failed comes after the reason was shown.
// width and height are what the success line reports.
SendOutcome run_send_dialog(const char* bytes, long count, const char* name, int16_t width, int16_t height);

// Asks after the prompt until a name the calculator takes is typed, saying the rule each
// time one is refused. False when Esc ends it, or an empty line when empty_waits is
// false; with empty_waits an empty line is taken and sets *empty.
bool ask_calculator_name(const char* prompt, bool empty_waits, char name[CALCULATOR_NAME_SIZE],
                         bool* empty = nullptr);
