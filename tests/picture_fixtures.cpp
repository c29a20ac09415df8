// Pictures for the decoders' tests.
#include "tests/picture_fixtures.h"

#include <cstdio>
#include <cstdlib>

#include "formats/image_reader.h"

namespace {

// Turns picture bytes or a PNG file into a Decoded for the tests to compare. The decoder or the
// image reader gets a GreyRowReceiver whose context is that Decoded; begin_rows must run before
// take_row, since it sets the width that take_row copies by. Faults in the order or number of rows
// land in rows_in_order instead of stopping the decode.
int16_t begin_rows(void* context, const ImageFacts& facts) {
    auto& d = *static_cast<Decoded*>(context);
    d.width = facts.width;
    d.height = facts.height;
    d.grey.reserve(static_cast<size_t>(facts.width) * facts.height);
    return 0;
}

void take_row(void* context, long y, const uint16_t* grey) {
    auto& d = *static_cast<Decoded*>(context);
    // The rows held so far give the y that must come next: 8 values at width 4 expect y 2. Testing
    // for width 0 first avoids a division by zero.
    if (d.width == 0 || y != static_cast<long>(d.grey.size() / d.width)) d.rows_in_order = false;
    d.grey.insert(d.grey.end(), grey, grey + d.width);
}

}  // namespace

bool run_convert(const std::string& arguments) { return std::system(("convert " + arguments + " 2>/dev/null").c_str()) == 0; }

Decoded decode_bytes(PictureDecoder decoder, const std::string& bytes) {
    Decoded d;
    ImageFacts facts;
    GreyRowReceiver receiver{&d, begin_rows, take_row};
    d.result = decoder(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), facts, &receiver, &d.reason);
    // A last row that never came leaves the order intact, so the total is checked too.
    if (d.result == 0 && d.grey.size() != static_cast<size_t>(d.width) * d.height) d.rows_in_order = false;
    return d;
}

Decoded decode_png_file(const std::string& path) {
    Decoded d;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        d.result = GROB_NOT_OPENED;
        return d;
    }
    ImageFacts facts;
    d.result = read_image_rows(file, facts, GreyRowReceiver{&d, begin_rows, take_row});
    if (facts.kind != ImageKind::Png) d.result = GROB_REFUSED;
    std::fclose(file);
    return d;
}

std::vector<std::string> grey_picture(const Decoded& decoded) {
    std::vector<std::string> rows;
    for (long y = 0; y < decoded.height; ++y) {
        std::string row;
        for (long x = 0; x < decoded.width; ++x) row += grey_is_set(decoded.grey[static_cast<size_t>(y) * decoded.width + x]) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}
