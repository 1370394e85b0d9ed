// Frame-buffer pixels: the studio-range conversion, the chrominance of a
// pixel's column, and nothing written outside the buffer.
#include "common/engine/ngc/XFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Checks the pixel writer against hand-worked words in a small frame buffer of 8 x 4 pixels. A
// pixel is two bytes, luminance then one chrominance value, and WordAt joins them high byte first.
// The drawing calls work on a width, size and buffer address set beforehand with XFONTInit and
// XFONTSetFrameBuffer.
uint16_t WordAt(const std::vector<uint8_t>& xfb, uint32_t width, uint32_t x, uint32_t y)
{
    const size_t at = (size_t(y) * width + x) * 2;
    return uint16_t(xfb[at] << 8 | xfb[at + 1]);
}

TEST(XFontTest, RGBtoYUVGivesStudioRangeAndScalesLuminanceByPercent)
{
    // The percentage scales the finished luminance: 235 * 50 / 100 gives 117, and 200 percent
    // would give 470.
    const struct {
        uint8_t rgb[3];
        int32_t percent;
        uint32_t yuv[3];
    } cases[] = {
        {{255, 255, 255}, 100, {235, 128, 128}},
        {{0, 0, 0}, 100, {16, 128, 128}},
        {{255, 0, 0}, 100, {81, 90, 239}},
        {{255, 255, 255}, 50, {117, 128, 128}},
        {{255, 255, 255}, 200, {255, 128, 128}},  // held at 255
    };
    for (const auto& c : cases) {
        uint32_t yuv[3] = {};
        RGBtoYUV(c.rgb, yuv, c.percent);
        EXPECT_EQ(yuv[0], c.yuv[0]) << int(c.rgb[0]) << " " << c.percent;
        EXPECT_EQ(yuv[1], c.yuv[1]) << int(c.rgb[0]) << " " << c.percent;
        EXPECT_EQ(yuv[2], c.yuv[2]) << int(c.rgb[0]) << " " << c.percent;
    }
}

TEST(XFontTest, APixelTakesTheChromaOfTheColumnItIsWrittenTo)
{
    constexpr uint32_t kWidth = 8, kHeight = 4;
    std::vector<uint8_t> xfb(kWidth * kHeight * 2, 0);
    XFONTInit(kWidth, uint32_t(xfb.size()));
    XFONTSetFrameBuffer(xfb.data());
    const uint8_t white[3] = {255, 255, 255};
    const uint8_t red[3] = {255, 0, 0};
    XFONTDrawRGBPixel(white, 0, 0, 2, 1);
    EXPECT_EQ(WordAt(xfb, kWidth, 2, 1), 0xEB80);
    // x 2 with dx 1 lands in odd column 3: the red difference.
    XFONTDrawRGBPixel(red, 1, 0, 2, 1);
    EXPECT_EQ(WordAt(xfb, kWidth, 3, 1), (81 << 8) | 239);
    // Column 4 is even and takes the blue difference, 90, where odd column 3 took 239.
    XFONTDrawRGBPixel(red, 0, 2, 4, 0);
    EXPECT_EQ(WordAt(xfb, kWidth, 4, 2), (81 << 8) | 90);

    const std::vector<uint8_t> before = xfb;
    // Without a column check this would land on the first pixel of row 1.
    XFONTDrawRGBPixel(white, 0, 0, int32_t(kWidth), 0);   // past the row
    XFONTDrawRGBPixel(white, -1, 0, 0, 0);                // before it
    XFONTDrawRGBPixel(white, 0, 0, 0, int32_t(kHeight));  // past the buffer
    XFONTDrawRGBPixel(white, 0, -3, 0, 1);
    EXPECT_EQ(xfb, before);
    // The buffer is about to go out of scope, so the font must not keep its address.
    XFONTSetFrameBuffer(nullptr);
}

}  // namespace
