// The settings file VELDOR.CFG: "word number word number".
#include <cstdio>

#include "platform/dos_files.h"
#include "shell/settings.h"

int16_t resolution_index = 0;
int16_t printer_port = 0;

void settings_reset() {
    resolution_index = 0;
    printer_port = 0;
}

static constexpr const char* WORD_FORMAT = "%19s%*[^ \t\n\v\f\r]";

void read_settings() {
    FILE* file = dos_open("VELDOR.CFG", "r");
    if (file == nullptr) {
        resolution_index = 3;
        printer_port = 0;
        return;
    }
    // Both words go into one buffer; a word longer than it holds is cut, and the rest of
    // the word skipped, so the number after it is still the one read.
    char word[20];
    int resolution = resolution_index;
    int port = printer_port;
    if (std::fscanf(file, WORD_FORMAT, word) == 1 && std::fscanf(file, "%d", &resolution) == 1 &&
        std::fscanf(file, WORD_FORMAT, word) == 1) {
        std::fscanf(file, "%d", &port);
    }
    resolution_index = static_cast<int16_t>(resolution > 4 ? 4 : resolution < 1 ? 1 : resolution);
    printer_port = static_cast<int16_t>(port > 1 ? 1 : port < 0 ? 0 : port);
    dos_close(file);
}
