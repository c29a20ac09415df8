// The form a saved file takes, asked after its name.
#include "shell/save_format.h"

#include <cstdint>
#include <cstdio>

#include "device/console.h"
#include "formats/format_table.h"
#include "formats/grob_binary.h"
#include "pc/dos_files.h"

namespace {

// Settles the WriteOptions of a save from one of two sources: questions on the text screen, or the
// first bytes of a file that already exists. The format found for the name decides which questions
// come up. An answer travels as an index into the string of accepted characters, and that index
// picks both the echo and the option.
constexpr uint8_t TEXT_ATTRIBUTE = 7;

// Reads keys until one of the answers (in either letter case) or Esc: the answer's index,
// or -1 for Esc. Extended keys are read whole and answer nothing.
int read_answer(const char* answers) {
    for (;;) {
        uint8_t key = read_key();
        if (key == 0) {
            read_key();
            continue;
        }
        if (key == 0x1B) return -1;
        // Only the key is folded, so the answers must be given in upper case or digits: p becomes
        // P, index 2 in "RLP".
        if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
        for (int i = 0; answers[i] != '\0'; ++i)
            if (answers[i] == key) return i;
    }
}

}  // namespace

bool ask_write_options(const char* name, WriteOptions& options) {
    const ImageFormat* format = writer_for_name(name);
    // With no writer for the name there is nothing to ask; options stay as they were.
    if (format == nullptr) return true;
    set_text_attribute(TEXT_ATTRIBUTE);
    if (format->options & WRITE_MODEL) {
        console_print("\r\n For the HP 48 or the HP 49/50 (8/9)? ");
        int answer = read_answer("89");
        if (answer < 0) return false;
        console_print("%c", "89"[answer]);
        options.model = answer == 0 ? CalculatorModel::Hp48 : CalculatorModel::Hp49;
    }
    if (format->options & WRITE_LAYOUT) {
        console_print("\r\n Layout: rows MSB first, rows LSB first, or pages (R/L/P)? ");
        int answer = read_answer("RLP");
        if (answer < 0) return false;
        console_print("%c", "RLP"[answer]);
        // The order must follow "RLP": L is index 1 and so takes RowsLsbFirst.
        constexpr CArrayLayout LAYOUTS[] = {CArrayLayout::RowsMsbFirst, CArrayLayout::RowsLsbFirst, CArrayLayout::Pages};
        options.layout = LAYOUTS[answer];
    }
    return true;
}

WriteOptions write_options_of_file(const char* name) {
    WriteOptions options;
    FILE* file = dos_open(name, "rb");
    if (file == nullptr) return options;
    uint8_t first[BINARY_GROB_HEADER_BYTES];
    size_t got = std::fread(first, 1, sizeof first, file);
    dos_close(file);
    // A file shorter than the header passes only the bytes it had, counted by got.
    options.model = hp_object_model(first, got);
    return options;
}
