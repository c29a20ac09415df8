// The program that shows an image on the calculator, in its text form.
#include <gtest/gtest.h>

#include "formats/calculator_object.h"
#include "formats/grob_format.h"
#include "formats/grob_program.h"
#include "tests/test_support.h"

namespace {

std::string program_bytes(const Image& image) {
    bool written;
    std::string bytes = written_bytes([&](FILE* out) { return write_grob_program(out, image); }, &written);
    EXPECT_TRUE(written);
    return bytes;
}

}  // namespace

TEST(GrobProgram, TheProgramHoldsTheGrobAndTheWordsThatShowIt) {
    // Rows of 10 pixels are two bytes, four digits; a digit's bit 0 is its leftmost pixel.
    const std::string expected =
        "%%HP: T(3)A(D)F(.);\r\n"
        "\\<< GROB 10 2 1400"
        "FF20 PICT STO { } PVIEW 0 WAIT DROP \\>>\r\n";
    std::string bytes = program_bytes(image_of_picture({"#.....#...", "########.#"}));
    EXPECT_EQ(bytes, expected);
    CalculatorObject kind = calculator_object_kind(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_STREQ(kind.kind, "a program");
}

TEST(GrobProgram, TheGrobIsWordForWordTheTextGrobFile) {
    std::vector<std::string> picture(64, std::string(131, '.'));
    for (int i = 0; i < 64; ++i) picture[i][2 * i] = '#';
    Image image = image_of_picture(picture);
    std::string bytes = program_bytes(image);
    std::string grob = grob_bytes(image);
    std::string body = grob.substr(grob.find("GROB"));
    EXPECT_EQ(bytes, std::string("%%HP: T(3)A(D)F(.);\r\n\\<< ") + body + " PICT STO { } PVIEW 0 WAIT DROP \\>>\r\n");
}
