// What every picture decoder's fuzz target checks: the facts agree with the rows, each row
// comes once and top first, and the size is within the picture limits.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/picture_rows.h"

namespace picture_fuzz {

struct Seen {
    long width = 0, height = 0, rows = 0;
    bool begun = false;
};

inline int16_t begin(void* context, const ImageFacts& facts) {
    auto& s = *static_cast<Seen*>(context);
    if (s.begun || !picture_fits(facts.width, facts.height)) std::abort();
    s.begun = true;
    s.width = facts.width;
    s.height = facts.height;
    return 0;
}

inline void row(void* context, long y, const uint16_t* grey) {
    auto& s = *static_cast<Seen*>(context);
    if (!s.begun || y != s.rows++ || y >= s.height) std::abort();
    volatile uint32_t sum = 0;
    for (long x = 0; x < s.width; ++x) sum = sum + grey[x];  // every value is there to read
}

using Decoder = int16_t (*)(const uint8_t*, size_t, ImageFacts&, const GreyRowReceiver*, std::string*);

// Decodes the bytes twice, the facts alone and then whole, and checks that they agree.
inline void check(Decoder decoder, const uint8_t* data, size_t size) {
    ImageFacts alone, whole;
    std::string reason;
    int16_t facts_result = decoder(data, size, alone, nullptr, &reason);
    if (facts_result != 0 && reason.empty()) std::abort();
    reason.clear();
    Seen seen;
    GreyRowReceiver receiver{&seen, begin, row};
    int16_t result = decoder(data, size, whole, &receiver, &reason);
    if (result == 0 && (seen.rows != seen.height || facts_result != 0 || alone.width != whole.width ||
                        alone.height != whole.height)) {
        std::abort();
    }
    if (result == GROB_REFUSED && (reason.empty() || reason.find('\n') != std::string::npos)) std::abort();
}

}  // namespace picture_fuzz
