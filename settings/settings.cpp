// The settings file VELDOR.CFG: "word number word number".
#include <climits>
#include <cstdio>
#include <vector>

#include "pc/dos_files.h"
#include "settings/settings.h"

int16_t resolution_index = 0;
int16_t printer_port = 0;

void settings_reset() {
    resolution_index = 0;
    printer_port = 0;
}

namespace {

// More than any settings file needs; the rest of a longer file is not read.
constexpr size_t SETTINGS_MAX_BYTES = 64 * 1024;

bool is_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; }

// The text read the way "%19s%*[^ \t\n\v\f\r]" and "%d" read a stream.
struct SettingsText {
    std::vector<char> bytes;
    size_t at = 0;

    void skip_spaces() {
        while (at < bytes.size() && is_space(bytes[at])) ++at;
    }
    // A word, skipped whole: false at the end of the text.
    bool word() {
        skip_spaces();
        if (at == bytes.size()) return false;
        while (at < bytes.size() && !is_space(bytes[at])) ++at;
        return true;
    }
    // A decimal number with an optional sign; beyond the range of an int it stays at the
    // range's end, so that clamping still gives the nearest setting. False when none.
    bool number(int& value) {
        skip_spaces();
        size_t p = at;
        bool negative = false;
        if (p < bytes.size() && (bytes[p] == '+' || bytes[p] == '-')) negative = bytes[p++] == '-';
        if (p == bytes.size() || bytes[p] < '0' || bytes[p] > '9') return false;
        long long magnitude = 0;
        for (; p < bytes.size() && bytes[p] >= '0' && bytes[p] <= '9'; ++p) {
            if (magnitude <= INT_MAX) magnitude = magnitude * 10 + (bytes[p] - '0');
        }
        at = p;
        if (magnitude > INT_MAX) magnitude = negative ? static_cast<long long>(INT_MAX) + 1 : INT_MAX;
        value = static_cast<int>(negative ? -magnitude : magnitude);
        return true;
    }
};

}  // namespace

void read_settings() {
    FILE* file = dos_open("VELDOR.CFG", "r");
    if (file == nullptr) {
        resolution_index = 3;
        printer_port = 0;
        return;
    }
    SettingsText text;
    text.bytes.resize(SETTINGS_MAX_BYTES);
    text.bytes.resize(std::fread(text.bytes.data(), 1, SETTINGS_MAX_BYTES, file));
    dos_close(file);
    int resolution = resolution_index;
    int port = printer_port;
    if (text.word() && text.number(resolution) && text.word()) text.number(port);
    resolution_index = static_cast<int16_t>(resolution > 4 ? 4 : resolution < 1 ? 1 : resolution);
    printer_port = static_cast<int16_t>(port > 1 ? 1 : port < 0 ? 0 : port);
}
