// The PCL raster job's bytes, made without a printer port.
#include <gtest/gtest.h>

#include "formats/pcl_raster.h"
#include "tests/test_support.h"

namespace {

// Joins the text to itself the given number of times; a count of 0 gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

// OFF is built by count because a literal of a single zero would convert to an empty string.
const std::string ON = "\xFF", OFF = std::string(1, '\0');

}  // namespace

TEST(PclRaster, EachPixelIsFactorBytesAcrossAndItsRowGoesEightTimesFactor) {
    // Factor 2 turns the top row #.# into six bytes, FF FF 00 00 FF FF, sent 16 times: at eight
    // dots a byte, each pixel is 16 dots both ways.
    const Image image = image_of_picture({"#.#", ".#."});
    struct Case {
        int dpi, factor;
        std::string expected;
    } cases[] = {
        {75, 1,
         "\x1B*t75R\x1B*r0A" + repeated("\x1B*b3W" + ON + OFF + ON, 8) + repeated("\x1B*b3W" + OFF + ON + OFF, 8) +
             "\x1B*rB\x1B&l0H"},
        {300, 2,
         "\x1B*t300R\x1B*r0A" + repeated("\x1B*b6W" + ON + ON + OFF + OFF + ON + ON, 16) +
             repeated("\x1B*b6W" + OFF + OFF + ON + ON + OFF + OFF, 16) + "\x1B*rB\x1B&l0H"},
    };
    for (const Case& c : cases) {
        const std::string job = pcl_job(image, image.bounds(), c.dpi, c.factor);
        EXPECT_EQ(job, c.expected) << "factor " << c.factor;
        EXPECT_EQ(pcl_job_bytes(image.width(), image.height(), c.dpi, c.factor), static_cast<long>(job.size()));
    }
}

TEST(PclRaster, ARegionPastTheImagesEdgeSendsItsPixelsThereClear) {
    // The region starts at (1,1), so its row 0 is image row 1: column 1 is set, columns 2 and 3
    // lie outside. Its row 1 lies wholly outside.
    const Image image = image_of_picture({"##", "##"});
    EXPECT_EQ(pcl_raster_row(image, Rect{1, 1, 3, 2}, 0, 1), "\x1B*b3W" + ON + OFF + OFF);
    EXPECT_EQ(pcl_raster_row(image, Rect{1, 1, 3, 2}, 1, 1), "\x1B*b3W" + OFF + OFF + OFF);
    // A region of no width still sends its rows, empty.
    EXPECT_EQ(pcl_job(Image(), Rect{0, 0, 0, 1}, 150, 1),
              "\x1B*t150R\x1B*r0A" + repeated("\x1B*b0W", 8) + "\x1B*rB\x1B&l0H");
}
