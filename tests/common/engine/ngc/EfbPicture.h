// The embedded frame buffer as a picture: its top-left w x h pixels written
// as an RGB PNG (to OV_PICTURE_DIR when set, else the test's temporary
// folder) and read back, so tests check the file a user would open.
#pragma once

#include "platform/gx/GX.h"
#include "tests/platform/vi/PngFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

inline std::string PicturePath(const std::string& name)
{
    const char* const dir = std::getenv("OV_PICTURE_DIR");
    return (dir ? std::string(dir) + "/" : ::testing::TempDir()) + name + ".png";
}

// w x h RGB pixels, rows from the top, written as the PNG named name; its path.
inline std::string WriteRgbPicture(const std::string& name, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgb)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = w;
    png.height = h;
    png.format = PNG_FORMAT_RGB;
    const std::string path = PicturePath(name);
    EXPECT_TRUE(png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) << path;
    return path;
}

inline PngImage WriteAndReadEfb(const std::string& name, uint32_t w, uint32_t h)
{
    const uint32_t* efb = GXGetEmbeddedColorForHost();
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            const uint32_t p = efb[size_t(y) * GX_EFB_WIDTH + x];
            uint8_t* out = rgb.data() + (size_t(y) * w + x) * 3;
            out[0] = uint8_t(p >> 24), out[1] = uint8_t(p >> 16), out[2] = uint8_t(p >> 8);
        }
    }
    return ReadPng(WriteRgbPicture(name, w, h, rgb));
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline Rgb PixelOf(const PngImage& png, uint32_t x, uint32_t y)
{
    const uint8_t* p = png.At(x, y);
    return {p[0], p[1], p[2]};
}

inline void PrintTo(const Rgb& c, std::ostream* os) { *os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
