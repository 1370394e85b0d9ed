// The console texture as the host keeps it: which definitions it makes, the
// size of its levels raised to whole tiles, and the pitch it hands out.
#include "common/engine/ngc/ENgcTexture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

ETextureDef DefOf(uint16_t w, uint16_t h, uint8_t bits, uint8_t format, uint16_t levels)
{
    ETextureDef def;
    def.xsize = w;
    def.ysize = h;
    def.bitsPerImagePixel = bits;
    def.imageFormat = format;
    def.mipMapLevels = levels;
    return def;
}

TEST(ENgcTextureTest, LevelsAreRaisedToWholeTilesOfTheirFormat)
{
    const struct {
        ETextureDef def;
        uint32_t texFormat;
        uint32_t imageSize;
        int pitchX;  // of the last level
        int pitchY;
    } cases[] = {
        {DefOf(64, 64, 32, 1, 3), ENgcTexture::kRGBA8, 16384 + 4096 + 1024, 64, 16},
        // The 4 x 4 level fills a whole 8 x 8 tile.
        {DefOf(8, 8, 4, 131, 2), ENgcTexture::kC4, 32 + 32, 4, 8},
        // 24-bit texels are kept in 32 bits.
        {DefOf(4, 4, 24, 133, 0), ENgcTexture::kRGBA8, 64, 16, 4},
        {DefOf(3, 5, 8, 132, 1), ENgcTexture::kC8, 8 * 8, 8, 8},
        {DefOf(16, 8, 16, 130, 0), ENgcTexture::kRGB5A3, 256, 32, 8},
    };
    for (const auto& c : cases) {
        auto* const texture = new ENgcTexture;
        ASSERT_NE(texture, nullptr);
        ASSERT_TRUE(texture->Create(c.def)) << int(c.def.imageFormat);
        EXPECT_EQ(texture->GetGXTexFmt(), c.texFormat) << int(c.def.imageFormat);
        EXPECT_EQ(texture->GetImageSize(), c.imageSize) << int(c.def.imageFormat);
        const int last = c.def.mipMapLevels > 1 ? c.def.mipMapLevels - 1 : 0;
        int pitchX = 0;
        int pitchY = 0;
        EXPECT_NE(texture->UpdateMipLevel(last, pitchX, pitchY), nullptr);
        EXPECT_EQ(pitchX, c.pitchX) << int(c.def.imageFormat);
        EXPECT_EQ(pitchY, c.pitchY) << int(c.def.imageFormat);
        EXPECT_EQ(texture->UpdateMipLevel(last + 1, pitchX, pitchY), nullptr) << "past the last level";
        delete texture;
    }
}

TEST(ENgcTextureTest, OnlyTheConsolesFormatsAreMadeAndOnlyColourIndexOnesHaveAPalette)
{
    const struct {
        uint8_t format;
        uint8_t bits;
        uint8_t paletteBits;
        bool made;
        bool palette;
    } cases[] = {
        {0, 8, 32, true, true},    {0, 4, 32, true, true},   {0, 8, 16, false, false}, {0, 16, 32, false, false},
        {1, 32, 16, true, false},  {129, 4, 0, true, false}, {131, 4, 16, true, true}, {138, 8, 32, true, true},
        {2, 32, 0, false, false},  {255, 8, 16, false, false},
    };
    for (const auto& c : cases) {
        ETextureDef def = DefOf(8, 8, c.bits, c.format, 0);
        def.paletteFormat = 1;
        def.paletteSize = 16;
        def.bitsPerPaletteEntry = c.paletteBits;
        auto* const texture = new ENgcTexture;
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->Create(def), c.made) << int(c.format) << " " << int(c.bits);
        EXPECT_EQ(texture->UpdatePalette() != nullptr, c.palette) << int(c.format) << " " << int(c.bits);
        delete texture;
    }
}

}  // namespace
