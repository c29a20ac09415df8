// The binary GROB object written for the calculator: read by the test's own reading of the
// calculator's layout, and by the editor's reader, to the same pixels.
#include <gtest/gtest.h>

#include "formats/calculator_object.h"
#include "formats/grob_binary.h"
#include "formats/image_reader.h"
#include "tests/test_support.h"

namespace {

std::string object_bytes(const Image& image, CalculatorModel model, bool* written = nullptr) {
    return written_bytes([&](FILE* out) { return write_hp_object(out, image, model); }, written);
}

// The object as the calculator lays it out: after the 8-byte header, a stream of nibbles
// (each byte's low nibble first); the prologue, the length, the height and the width are
// five nibbles each, least significant first; then each row is ceil(width / 8) bytes, its
// pixel x in bit x % 8 of byte x / 8.
struct ReadObject {
    std::string header;
    long prologue = 0, length = 0, height = 0, width = 0;
    std::vector<std::string> picture;
    size_t bytes_used = 0;
};

ReadObject read_object(const std::string& bytes) {
    ReadObject object;
    object.header = bytes.substr(0, 8);
    std::vector<int> nibbles;
    for (size_t i = 8; i < bytes.size(); ++i) {
        nibbles.push_back(static_cast<uint8_t>(bytes[i]) & 0xF);
        nibbles.push_back(static_cast<uint8_t>(bytes[i]) >> 4);
    }
    size_t at = 0;
    auto field = [&] {
        long value = 0;
        for (int i = 0; i < 5 && at < nibbles.size(); ++i) value |= static_cast<long>(nibbles[at++]) << (4 * i);
        return value;
    };
    object.prologue = field();
    object.length = field();
    object.height = field();
    object.width = field();
    size_t row_bytes = static_cast<size_t>((object.width + 7) / 8);
    size_t first = 8 + at / 2;
    for (long y = 0; y < object.height; ++y) {
        std::string row;
        for (long x = 0; x < object.width; ++x) {
            size_t index = first + y * row_bytes + x / 8;
            row += index < bytes.size() && (static_cast<uint8_t>(bytes[index]) >> (x % 8)) & 1 ? '#' : '.';
        }
        object.picture.push_back(row);
    }
    object.bytes_used = first + row_bytes * object.height;
    return object;
}

const std::vector<std::string> ARROW = {
    "#...........#",
    "##...........",
    "###......#...",
    "##.......##..",
    "#.........#.#",
};

}  // namespace

TEST(HpObject, AnEightByOneImageIsTheCalculatorsNineteenBytes) {
    EXPECT_EQ(object_bytes(image_of_picture({"#......."}), CalculatorModel::Hp48),
              std::string("HPHP48-X\x1E\x2B\x10\x01\x00\x01\x00\x80\x00\x00\x01", 19));
}

TEST(HpObject, BothModelsWriteTheGrobThatTheTestsReadingAndTheEditorsReaderFind) {
    struct Case {
        std::vector<std::string> picture;
    };
    std::vector<std::string> wide(3, std::string(131, '.'));
    wide[0][0] = wide[1][130] = wide[2][64] = '#';
    for (const std::vector<std::string>& picture : {ARROW, wide, std::vector<std::string>{"#"}}) {
        for (CalculatorModel model : {CalculatorModel::Hp48, CalculatorModel::Hp49}) {
            std::string bytes = object_bytes(image_of_picture(picture), model);
            ReadObject object = read_object(bytes);
            long width = static_cast<long>(picture[0].size()), height = static_cast<long>(picture.size());
            EXPECT_EQ(object.header, model == CalculatorModel::Hp48 ? "HPHP48-X" : "HPHP49-C");
            EXPECT_EQ(object.prologue, 0x02B1E);
            EXPECT_EQ(object.length, 15 + 2 * ((width + 7) / 8) * height) << "the length counts itself and the rows";
            EXPECT_EQ(object.width, width);
            EXPECT_EQ(object.height, height);
            EXPECT_EQ(object.picture, picture);
            EXPECT_EQ(object.bytes_used, bytes.size()) << "nothing follows the last row";

            Image back;
            ImageFacts facts;
            ASSERT_EQ(read_image_bytes(bytes.data(), bytes.size(), back, facts), 0);
            EXPECT_EQ(facts.kind, ImageKind::BinaryGrob);
            EXPECT_EQ(picture_of(back), picture);
            CalculatorObject kind = calculator_object_kind(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
            EXPECT_TRUE(kind.grob);
        }
    }
}

TEST(HpObject, AnImageWhoseRowsOverflowTheLengthFieldIsRefused) {
    struct Case {
        int width, height;
        bool fits;
    };
    // 15 + 2 x 512 x 1023 nibbles fit in 20 bits, and 15 + 2 x 255 x 2048; 15 + 2 x 512 x 1024 do not.
    for (Case c : {Case{4096, 1023, true}, Case{4096, 1024, false}, Case{2048, 2048, false}, Case{2040, 2048, true}}) {
        Image image;
        ASSERT_TRUE(image.create(c.width, c.height));
        image.set(c.width - 1, c.height - 1, true);
        bool written;
        std::string bytes = object_bytes(image, CalculatorModel::Hp48, &written);
        EXPECT_EQ(written, c.fits) << c.width << " x " << c.height;
        EXPECT_EQ(fits_hp_object(image), c.fits);
        if (c.fits) {
            ReadObject object = read_object(bytes);
            EXPECT_EQ(object.length, 15 + 2L * ((c.width + 7) / 8) * c.height);
            EXPECT_EQ(object.picture.back().back(), '#');
        } else {
            EXPECT_TRUE(bytes.empty());
        }
    }
}
