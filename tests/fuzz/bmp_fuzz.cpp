// Fuzzes the BMP decoder on bytes: the facts, the rows and the refusals.
#include "formats/bmp_file.h"
#include "tests/fuzz/picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    picture_fuzz::check(read_bmp_bytes, data, size);
    return 0;
}
