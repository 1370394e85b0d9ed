// Textures in the rasteriser's stages: every texel format read from its
// tiles and palettes, wrapping, filtering and the mip level a footprint
// picks, palettes copied at load, konstant selectors, and the copy of the
// embedded buffer into a texture.
#include "tests/platform/gx/GXTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

namespace {

class GXTextureTest : public ::testing::Test {
protected:
    void SetUp() override { GXTestSetUpTexturedScene(); }
    void TearDown() override { GXResetForHost(); }
};

uint32_t Rgba(int r, int g, int b, int a) { return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a); }

// Loads a texture object over image into map 0, nearest filtering.
void LoadNearest(const std::vector<uint8_t>& image, uint16_t w, uint16_t h, uint32_t format,
                 GXTexWrapMode wrap = GX_CLAMP, uint32_t tlut = GX_TLUT0)
{
    GXTexObj obj;
    if (format == GX_TF_C4 || format == GX_TF_C8) {
        GXInitTexObjCI(&obj, image.data(), w, h, GXCITexFmt(format), wrap, wrap, GX_FALSE, tlut);
    } else {
        GXInitTexObj(&obj, image.data(), w, h, format, wrap, wrap, GX_FALSE);
    }
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
}

void LoadTlut(const std::vector<uint8_t>& entries, GXTlutFmt format, uint32_t slot)
{
    GXTlutObj tlut;
    GXInitTlutObj(&tlut, entries.data(), format, uint16_t(entries.size() / 2));
    GXLoadTlut(&tlut, slot);
}

// Draws the texture texel for pixel at the buffer's origin.
void DrawTexelForPixel(uint16_t w, uint16_t h) { GXTestTexturedQuad(0, 0, w, h, 0, 0, 1, 1); }

TEST_F(GXTextureTest, EachFormatReadsItsTexelsFromTheirTiles)
{
    // One tile each; the texel checked and the colour it must give.
    struct Case {
        const char* name;
        uint32_t format;
        uint16_t w, h;
        std::vector<uint8_t> image;
        uint32_t x, y;
        uint32_t expected;
    };
    std::vector<uint8_t> rgba8(64, 0);
    // Texel (1, 2) is the tile's 10th: (A, R) at 2 * 9, (G, B) 32 later.
    rgba8[18] = 0x80, rgba8[19] = 0x11, rgba8[50] = 0x22, rgba8[51] = 0x33;
    std::vector<uint8_t> rgb5a3(32, 0);
    rgb5a3[2 * 5] = 0xFC, rgb5a3[2 * 5 + 1] = 0x00;   // (1, 1): opaque 5-5-5 red
    rgb5a3[2 * 6] = 0x4F, rgb5a3[2 * 6 + 1] = 0x0F;   // (2, 1): alpha 4 of 7, 4-4-4 red and blue
    std::vector<uint8_t> rgb565(32, 0);
    rgb565[2 * 15] = 0x07, rgb565[2 * 15 + 1] = 0xE0;  // (3, 3): green
    std::vector<uint8_t> i8(32, 0);
    i8[8 * 3 + 7] = 0x5A;  // (7, 3)
    std::vector<uint8_t> ia8(32, 0);
    ia8[2] = 0x40, ia8[3] = 0xC0;  // (1, 0): alpha 0x40, intensity 0xC0
    // CMPR: a 4-colour block at the tile's top right (texels 4..7 of rows
    // 0..3): c0 white > c1 black, row 0 codes 0, 1, 2, 3.
    std::vector<uint8_t> cmpr(32, 0);
    const uint8_t block[8] = {0xFF, 0xFF, 0x00, 0x00, 0x1B, 0, 0, 0};
    std::memcpy(cmpr.data() + 8, block, 8);
    // The bottom-left block has c0 <= c1: code 3 is transparent black.
    const uint8_t clear[8] = {0x00, 0x00, 0xFF, 0xFF, 0x03, 0, 0, 0};
    std::memcpy(cmpr.data() + 16, clear, 8);
    const std::vector<Case> cases = {
        {"RGBA8", GX_TF_RGBA8, 4, 4, rgba8, 1, 2, Rgba(0x11, 0x22, 0x33, 0x80)},
        {"RGB5A3 opaque", GX_TF_RGB5A3, 4, 4, rgb5a3, 1, 1, Rgba(255, 0, 0, 255)},
        {"RGB5A3 with alpha", GX_TF_RGB5A3, 4, 4, rgb5a3, 2, 1, Rgba(255, 0, 255, 0x92)},
        {"RGB565", GX_TF_RGB565, 4, 4, rgb565, 3, 3, Rgba(0, 255, 0, 255)},
        {"I8", GX_TF_I8, 8, 4, i8, 7, 3, Rgba(0x5A, 0x5A, 0x5A, 0x5A)},
        {"IA8", GX_TF_IA8, 4, 4, ia8, 1, 0, Rgba(0xC0, 0xC0, 0xC0, 0x40)},
        {"CMPR first colour", GX_TF_CMPR, 8, 8, cmpr, 4, 0, Rgba(255, 255, 255, 255)},
        {"CMPR second colour", GX_TF_CMPR, 8, 8, cmpr, 5, 0, Rgba(0, 0, 0, 255)},
        {"CMPR two thirds", GX_TF_CMPR, 8, 8, cmpr, 6, 0, Rgba(170, 170, 170, 255)},
        {"CMPR one third", GX_TF_CMPR, 8, 8, cmpr, 7, 0, Rgba(85, 85, 85, 255)},
        {"CMPR transparent", GX_TF_CMPR, 8, 8, cmpr, 3, 4, Rgba(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        GXTestSetUpTexturedScene();
        LoadNearest(c.image, c.w, c.h, c.format);
        DrawTexelForPixel(c.w, c.h);
        EXPECT_EQ(GXTestPixel(c.x, c.y), c.expected) << c.name;
    }
}

TEST_F(GXTextureTest, PaletteFormatsLookTheirIndicesUpInTheNamedSlot)
{
    // C4: the left texel of a byte is its high nibble.
    std::vector<uint8_t> c4(32, 0);
    c4[0] = 0x12;
    const std::vector<uint8_t> rgb5a3Lut = {0x80, 0x00, 0xFC, 0x00, 0x83, 0xE0};  // black, red, green
    LoadTlut(rgb5a3Lut, GX_TL_RGB5A3, GX_TLUT3);
    LoadNearest(c4, 8, 8, GX_TF_C4, GX_CLAMP, GX_TLUT3);
    DrawTexelForPixel(8, 8);
    EXPECT_EQ(GXTestPixel(0, 0), Rgba(255, 0, 0, 255));
    EXPECT_EQ(GXTestPixel(1, 0), Rgba(0, 255, 0, 255));

    // C8 through an intensity-alpha palette: alpha high, intensity low.
    std::vector<uint8_t> c8(32, 0);
    c8[9] = 2;  // (1, 1)
    std::vector<uint8_t> ia8Lut(6, 0);
    ia8Lut[4] = 0x33, ia8Lut[5] = 0x99;
    LoadTlut(ia8Lut, GX_TL_IA8, GX_TLUT15);
    LoadNearest(c8, 8, 4, GX_TF_C8, GX_CLAMP, GX_TLUT15);
    DrawTexelForPixel(8, 4);
    EXPECT_EQ(GXTestPixel(1, 1), Rgba(0x99, 0x99, 0x99, 0x33));
}

TEST_F(GXTextureTest, APaletteIsCopiedWhenLoaded)
{
    std::vector<uint8_t> c8(32, 0);
    std::vector<uint8_t> lut = {0xFC, 0x00};
    LoadTlut(lut, GX_TL_RGB5A3, GX_TLUT0);
    lut = {0x83, 0xE0};
    LoadNearest(c8, 8, 4, GX_TF_C8);
    DrawTexelForPixel(8, 4);
    EXPECT_EQ(GXTestPixel(0, 0), Rgba(255, 0, 0, 255)) << "the slot keeps what was loaded";
    LoadTlut(lut, GX_TL_RGB5A3, GX_TLUT0);
    DrawTexelForPixel(8, 4);
    EXPECT_EQ(GXTestPixel(0, 0), Rgba(0, 255, 0, 255));
}

// A 4 x 4 RGBA8 tile whose texel (x, y) has red 16 x and green 16 y.
std::vector<uint8_t> GradientTile()
{
    std::vector<uint8_t> tile(64, 0);
    for (int i = 0; i < 16; ++i) {
        tile[i * 2] = 255, tile[i * 2 + 1] = uint8_t(16 * (i % 4));
        tile[32 + i * 2] = uint8_t(16 * (i / 4));
    }
    return tile;
}

TEST_F(GXTextureTest, ClampHoldsTheEdgeTexelAndRepeatStartsAgain)
{
    const std::vector<uint8_t> tile = GradientTile();
    const struct {
        GXTexWrapMode wrap;
        uint32_t atFive;  // pixel (5, 6): texel (1, 2) repeated, or (3, 3) clamped
    } cases[] = {{GX_REPEAT, Rgba(16, 32, 0, 255)}, {GX_CLAMP, Rgba(48, 48, 0, 255)}};
    for (const auto& c : cases) {
        GXTestSetUpTexturedScene();
        LoadNearest(tile, 4, 4, GX_TF_RGBA8, c.wrap);
        GXTestTexturedQuad(0, 0, 8, 8, 0, 0, 2, 2);
        EXPECT_EQ(GXTestPixel(5, 6), c.atFive) << int(c.wrap);
        EXPECT_EQ(GXTestPixel(1, 1), Rgba(16, 16, 0, 255)) << "inside the first period";
    }
}

TEST_F(GXTextureTest, WrapModesFoldNegativeAndFarCoordinatesByWholePeriods)
{
    // One 8 x 4 tile of intensities: texel x of row 0 reads 20x + 5.
    std::vector<uint8_t> tile(32, 0);
    for (uint8_t x = 0; x < 8; ++x) tile[x] = uint8_t(20 * x + 5);
    const struct {
        float s;
        uint32_t repeat, mirror, clamp;  // the texel read in each mode
    } cases[] = {
        {-0.0625f, 7, 0, 0},  // half a texel left of the edge floors to -1
        {-0.3f, 5, 2, 0},
        {1.2f, 1, 6, 7},
        {5000.3f, 2, 2, 7},   // past the fold limit: whole periods taken off
        {-5000.3f, 5, 2, 0},
    };
    for (const auto& c : cases) {
        const std::pair<GXTexWrapMode, uint32_t> modes[] = {{GX_REPEAT, c.repeat}, {GX_MIRROR, c.mirror},
                                                              {GX_CLAMP, c.clamp}};
        for (const auto& [wrap, texel] : modes) {
            GXTestSetUpTexturedScene();
            LoadNearest(tile, 8, 4, GX_TF_I8, wrap);
            GXTestTexturedQuad(0, 0, 1, 1, c.s, 0.125f, c.s, 0.125f);
            EXPECT_EQ(GXTestChannel(GXTestPixel(0, 0), 0), int(20 * texel + 5)) << "s " << c.s << ", mode " << int(wrap);
        }
    }
}

TEST_F(GXTextureTest, TexelsAreFoundAcrossTheTilesOfAWideTexture)
{
    // 20 x 10 texels: three tiles a row and three rows of tiles, the last
    // ones partly filled. Texel (x, y) reads (11x + 7y) mod 256.
    constexpr uint32_t kW = 20, kH = 10;
    const auto value = [](uint32_t x, uint32_t y) { return uint8_t(11 * x + 7 * y); };
    const struct {
        uint32_t format;
        uint32_t tileW, tileH, texelBytes;
    } formats[] = {{GX_TF_I8, 8, 4, 1}, {GX_TF_IA8, 4, 4, 2}};
    for (const auto& f : formats) {
        const uint32_t tilesPerRow = (kW + f.tileW - 1) / f.tileW, tileRows = (kH + f.tileH - 1) / f.tileH;
        std::vector<uint8_t> image(size_t(tilesPerRow) * tileRows * 32, 0);
        for (uint32_t y = 0; y < kH; ++y) {
            for (uint32_t x = 0; x < kW; ++x) {
                const uint32_t tile = (y / f.tileH) * tilesPerRow + x / f.tileW;
                const uint32_t in = (y % f.tileH) * f.tileW + x % f.tileW;
                for (uint32_t b = 0; b < f.texelBytes; ++b) image[tile * 32 + in * f.texelBytes + b] = value(x, y);
            }
        }
        GXTestSetUpTexturedScene();
        LoadNearest(image, kW, kH, f.format);
        DrawTexelForPixel(kW, kH);
        for (uint32_t y = 0; y < kH; ++y) {
            for (uint32_t x = 0; x < kW; ++x) {
                EXPECT_EQ(GXTestChannel(GXTestPixel(x, y), 0), value(x, y)) << f.format << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(GXTextureTest, LinearFilteringBlendsNeighboursAndReadsTexelCentresExactly)
{
    const std::vector<uint8_t> tile = GradientTile();
    GXTexObj obj;
    GXInitTexObj(&obj, tile.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    // Texel for pixel: every centre is a texel centre.
    DrawTexelForPixel(4, 4);
    EXPECT_EQ(GXTestPixel(2, 1), Rgba(32, 16, 0, 255));
    // Magnified twice, pixel 3's centre lies halfway between texels 1 and 2.
    GXTestTexturedQuad(0, 0, 8, 8, 0, 0, 1, 1);
    EXPECT_EQ(GXTestChannel(GXTestPixel(3, 0), 0), 20) << "a quarter of the way from 16 to 32";
}

// Opposite corners of a 2 x 2 texture full and empty, the other pair the
// reverse, so each channel's blend runs at its extremes beside a neighbour
// doing the opposite: a sum spilling from one channel into the next shows.
TEST_F(GXTextureTest, LinearFilteringKeepsEveryChannelApartAtItsExtremes)
{
    // Texels (0, 0) and (1, 1) of the tile, then (1, 0) and (0, 1).
    const uint32_t diagonal[2] = {0, 5}, across[2] = {1, 4};
    std::vector<uint8_t> rgba8(64, 0);
    for (uint32_t in : diagonal) rgba8[in * 2 + 1] = 255, rgba8[32 + in * 2 + 1] = 255;  // red and blue
    for (uint32_t in : across) rgba8[in * 2] = 255, rgba8[32 + in * 2] = 255;            // alpha and green
    std::vector<uint8_t> ia8(32, 0);
    for (uint32_t in : diagonal) ia8[in * 2 + 1] = 255;  // intensity
    for (uint32_t in : across) ia8[in * 2] = 255;        // alpha
    // Magnified four times, pixel (3, 3) weighs 96/256 of the far texel each
    // way: the diagonal gives (255 * 160 * 160 + 255 * 96 * 96 + 2^15) >> 16
    // = 135, the other pair (2 * 255 * 96 * 160 + 2^15) >> 16 = 120.
    const struct {
        const char* name;
        uint32_t format;
        const std::vector<uint8_t>& image;
        uint32_t expected;
    } cases[] = {
        {"RGBA8", GX_TF_RGBA8, rgba8, Rgba(135, 120, 135, 120)},
        {"IA8", GX_TF_IA8, ia8, Rgba(135, 135, 135, 120)},
    };
    for (const auto& c : cases) {
        GXTestSetUpTexturedScene();
        GXTexObj obj;
        GXInitTexObj(&obj, c.image.data(), 2, 2, c.format, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXTestTexturedQuad(0, 0, 8, 8, 0, 0, 1, 1);
        EXPECT_EQ(GXTestPixel(3, 3), c.expected) << c.name;
        EXPECT_EQ(GXTestPixel(0, 0), c.image == rgba8 ? Rgba(255, 0, 255, 0) : Rgba(255, 255, 255, 0))
            << c.name << ": the corner reads its texel alone";
    }
}

TEST_F(GXTextureTest, OneLevelTakesTheMagnifyingFilterUpCloseAndTheMinifyingOneFarOff)
{
    const std::vector<uint8_t> tile = GradientTile();
    GXTexObj obj;
    GXInitTexObj(&obj, tile.data(), 4, 4, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXTestTexturedQuad(0, 0, 8, 8, 0, 0, 1, 1);
    EXPECT_EQ(GXTestPixel(3, 0), Rgba(16, 0, 0, 255)) << "magnified twice: texel 1 alone";
    GXTestTexturedQuad(16, 0, 18, 2, 0, 0, 1, 1);
    EXPECT_EQ(GXTestPixel(16, 0), Rgba(8, 8, 0, 255)) << "halved: the four texels around the centre blended";
}

TEST_F(GXTextureTest, ATexturedQuadWhoseColourIsMaskedStillPassesOnlyWhatTheAlphaTestPasses)
{
    // Columns 0 and 1 transparent, 2 and 3 opaque; the background's colour
    // stays and the alpha register is written where the texel passes.
    std::vector<uint8_t> tile(64, 0);
    for (int i = 0; i < 16; ++i) tile[i * 2] = i % 4 < 2 ? 0 : 255, tile[i * 2 + 1] = 90;
    for (const bool tested : {false, true}) {
        SCOPED_TRACE(tested ? "alpha tested" : "no alpha test");
        GXTestSetUpTexturedScene();
        for (uint16_t y = 0; y < 4; ++y) {
            for (uint16_t x = 0; x < 4; ++x) GXPokeARGB(x, y, 0x280A141E);
        }
        LoadNearest(tile, 4, 4, GX_TF_RGBA8);
        GXSetColorUpdate(GX_FALSE);
        GXSetDstAlpha(GX_TRUE, 0x77);
        if (tested) GXSetAlphaCompare(GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0);
        DrawTexelForPixel(4, 4);
        EXPECT_EQ(GXTestPixel(3, 3), Rgba(10, 20, 30, 0x77));
        EXPECT_EQ(GXTestPixel(0, 3), Rgba(10, 20, 30, tested ? 40 : 0x77));
    }
}

TEST_F(GXTextureTest, TheFootprintChoosesTheMipLevel)
{
    // 8 x 8 RGBA8 with its 4 x 4 level: level 0 red, level 1 blue.
    std::vector<uint8_t> image(GXGetTexBufferSize(8, 8, GX_TF_RGBA8, GX_TRUE, 1), 0);
    ASSERT_EQ(image.size(), 4u * 64 + 64);
    for (size_t tile = 0; tile < 5; ++tile) {
        uint8_t* t = image.data() + tile * 64;
        for (int i = 0; i < 16; ++i) {
            t[i * 2] = 255, t[i * 2 + 1] = tile < 4 ? 255 : 0;
            t[32 + i * 2 + 1] = tile < 4 ? 0 : 255;
        }
    }
    GXTexObj obj;
    GXInitTexObj(&obj, image.data(), 8, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_TRUE);
    GXInitTexObjLOD(&obj, GX_NEAR_MIP_NEAR, GX_NEAR, 0, 1, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXTestTexturedQuad(0, 0, 8, 8, 0, 0, 1, 1);    // one texel per pixel
    GXTestTexturedQuad(16, 0, 20, 4, 0, 0, 1, 1);  // two texels per pixel
    EXPECT_EQ(GXTestPixel(3, 3), Rgba(255, 0, 0, 255));
    EXPECT_EQ(GXTestPixel(17, 1), Rgba(0, 0, 255, 255));
}

TEST_F(GXTextureTest, KonstantSelectorsReadTheConstantOneOrAKonstantOrOneOfItsChannels)
{
    GXSetTevKColor(GX_KCOLOR0, {10, 20, 30, 40});
    GXSetTevKColor(GX_KCOLOR2, {50, 60, 70, 80});
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    const struct {
        GXTevKColorSel color;
        GXTevKAlphaSel alpha;
        uint32_t expected;
    } cases[] = {
        {GX_TEV_KCSEL_1, GX_TEV_KASEL_1, Rgba(255, 255, 255, 255)},
        {GX_TEV_KCSEL_K2, GX_TEV_KASEL_K0_A, Rgba(50, 60, 70, 40)},
        {GX_TEV_KCSEL_K0_R, GX_TEV_KASEL_K2_R, Rgba(10, 10, 10, 50)},
        {GX_TEV_KCSEL_K2_G, GX_TEV_KASEL_K0_G, Rgba(60, 60, 60, 20)},
        {GX_TEV_KCSEL_K0_B, GX_TEV_KASEL_K2_B, Rgba(30, 30, 30, 70)},
        {GX_TEV_KCSEL_K2_A, GX_TEV_KASEL_K2_A, Rgba(80, 80, 80, 80)},
    };
    for (const auto& c : cases) {
        GXSetTevKColorSel(GX_TEVSTAGE0, c.color);
        GXSetTevKAlphaSel(GX_TEVSTAGE0, c.alpha);
        GXTestTexturedQuad(0, 0, 2, 2, 0, 0, 1, 1);
        EXPECT_EQ(GXTestPixel(0, 0), c.expected) << int(c.color) << " " << int(c.alpha);
    }
}

TEST_F(GXTextureTest, ASwapTableReordersTheTexel)
{
    const std::vector<uint8_t> tile = GradientTile();  // texel (3, 1): (48, 16, 0, 255)
    LoadNearest(tile, 4, 4, GX_TF_RGBA8);
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_GREEN, GX_CH_ALPHA, GX_CH_RED, GX_CH_BLUE);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    DrawTexelForPixel(4, 4);
    EXPECT_EQ(GXTestPixel(3, 1), Rgba(16, 255, 48, 0));
}

TEST_F(GXTextureTest, ACopyOfTheBufferSamplesBackAsTheSamePixelsAndClearsItsSource)
{
    // A 4 x 4 gradient drawn, copied as RGBA8, the buffer cleared, the copy
    // drawn 100 pixels right.
    const std::vector<uint8_t> tile = GradientTile();
    LoadNearest(tile, 4, 4, GX_TF_RGBA8);
    DrawTexelForPixel(4, 4);
    GXSetCopyClear({1, 2, 3, 4}, 0xFFFFFF);
    GXSetTexCopySrc(0, 0, 4, 4);
    GXSetTexCopyDst(4, 4, GX_TF_RGBA8, GX_FALSE);
    std::vector<uint8_t> copy(GXGetTexBufferSize(4, 4, GX_TF_RGBA8, GX_FALSE, 0), 0);
    GXCopyTex(copy.data(), GX_TRUE);
    EXPECT_EQ(copy, tile);
    EXPECT_EQ(GXTestPixel(3, 3), Rgba(1, 2, 3, 4)) << "the source was cleared";
    LoadNearest(copy, 4, 4, GX_TF_RGBA8);
    GXTestTexturedQuad(100, 0, 104, 4, 0, 0, 1, 1);
    EXPECT_EQ(GXTestPixel(102, 3), Rgba(32, 48, 0, 255));
}

// An RGBA8 copy puts each pixel in its tile, alpha and red in the tile's
// first 32 bytes and green and blue in the next, at a width no multiple of
// a tile's, leaves the tiles' texels past the copy as they were, and past
// the buffer's edge repeats its last row and column.
TEST_F(GXTextureTest, AnRGBA8CopyPutsEachPixelInItsTileAndHoldsTheBufferEdge)
{
    // Copies narrower than a group of lanes, of whole groups and a tail, and
    // at the buffer's edge; in the widest lanes and in the baseline's.
    const struct {
        uint16_t left, top, width, height;
    } copies[] = {{5, 3, 7, 6}, {9, 2, 29, 5}, {GX_EFB_WIDTH - 4, GX_EFB_HEIGHT - 2, 7, 6}};
    const auto argbAt = [](uint32_t x, uint32_t y) { return 0x80000000u | ((x * 7919u + y * 104729u) & 0x7FFFFFFFu); };
    for (const GXSpanShading shading : {GXSpanShading::kLanes, GXSpanShading::kBaselineLanes}) {
        GXSetSpanShadingForHost(shading);
        for (const auto& c : copies) {
            SCOPED_TRACE(testing::Message() << c.left << " wide " << c.width
                                            << (shading == GXSpanShading::kLanes ? " widest" : " baseline"));
            for (uint32_t y = c.top; y < std::min<uint32_t>(c.top + c.height, GX_EFB_HEIGHT); ++y) {
                for (uint32_t x = c.left; x < std::min<uint32_t>(c.left + c.width, GX_EFB_WIDTH); ++x) {
                    GXPokeARGB(uint16_t(x), uint16_t(y), argbAt(x, y));
                }
            }
            GXSetTexCopySrc(c.left, c.top, c.width, c.height);
            GXSetTexCopyDst(c.width, c.height, GX_TF_RGBA8, GX_FALSE);
            std::vector<uint8_t> copy(GXGetTexBufferSize(c.width, c.height, GX_TF_RGBA8, GX_FALSE, 0), 0xAA);
            GXCopyTex(copy.data(), GX_FALSE);
            std::vector<uint8_t> expected(copy.size(), 0xAA);
            for (uint32_t y = 0; y < c.height; ++y) {
                for (uint32_t x = 0; x < c.width; ++x) {
                    const uint32_t argb = argbAt(std::min<uint32_t>(c.left + x, GX_EFB_WIDTH - 1),
                                                 std::min<uint32_t>(c.top + y, GX_EFB_HEIGHT - 1));
                    const size_t tile = size_t((y / 4) * ((c.width + 3) / 4) + x / 4) * 64, in = (y % 4) * 4 + x % 4;
                    expected[tile + 2 * in] = uint8_t(argb >> 24), expected[tile + 2 * in + 1] = uint8_t(argb >> 16);
                    expected[tile + 32 + 2 * in] = uint8_t(argb >> 8), expected[tile + 33 + 2 * in] = uint8_t(argb);
                }
            }
            EXPECT_EQ(copy, expected);
        }
    }
    GXSetSpanShadingForHost(GXSpanShading::kLanes);
}

// An RGBA8 copy hands the cache the bordered tables the image was drawn
// through before, straight from the buffer, and no texels: drawn back
// filtered past its edges, clamped and repeated, through the same wraps and
// then through others, and then unfiltered (its texels decoded only then),
// it must read as the same image decoded from its tiles does, at a width of
// whole lane groups and one with a tail, through the stages, the scalar
// spans, the widest lanes and the baseline's.
TEST_F(GXTextureTest, ACopysTexelsKeptAsItCopiesReadAsTheirDecodeFromTheImage)
{
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    const auto argbAt = [](uint32_t x, uint32_t y, uint32_t seed) {
        return (x * 2654435761u + y * 40503u + seed * 97u) * 2246822519u;
    };
    const auto poke = [&](uint32_t w, uint32_t h, uint32_t seed) {
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) GXPokeARGB(uint16_t(x), uint16_t(y), argbAt(x, y, seed));
        }
    };
    constexpr uint32_t kLeft = 300, kTop = 200;
    for (const GXSpanShading shading :
         {GXSpanShading::kStages, GXSpanShading::kSpans, GXSpanShading::kLanes, GXSpanShading::kBaselineLanes}) {
        GXSetSpanShadingForHost(shading);
        for (const uint16_t w : {uint16_t(13), uint16_t(32)}) {
            for (const GXTexWrapMode wrap : {GX_CLAMP, GX_REPEAT}) {
                SCOPED_TRACE(testing::Message() << w << " wide, wrap " << int(wrap) << ", shading " << int(shading));
                const uint16_t h = 10;
                std::vector<uint8_t> image(GXGetTexBufferSize(w, h, GX_TF_RGBA8, GX_FALSE, 0), 0);
                GXSetTexCopySrc(0, 0, w, h);
                GXSetTexCopyDst(w, h, GX_TF_RGBA8, GX_FALSE);
                const auto drawBack = [&](GXTexWrapMode s, GXTexWrapMode t, GXTexFilter filter) {
                    GXTexObj obj;
                    GXInitTexObj(&obj, image.data(), w, h, GX_TF_RGBA8, s, t, GX_FALSE);
                    GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
                    GXLoadTexObj(&obj, GX_TEXMAP0);
                    GXTestTexturedQuad(kLeft, kTop, kLeft + 2 * w + 3, kTop + 2 * h + 1, -0.3f, -0.2f, 1.3f, 1.25f);
                    GXDrawDone();
                    std::vector<uint32_t> out;
                    for (uint32_t y = kTop; y < kTop + 2u * h + 1; ++y) {
                        for (uint32_t x = kLeft; x < kLeft + 2u * w + 3; ++x) out.push_back(GXTestPixel(x, y));
                    }
                    return out;
                };
                const GXTexWrapMode other = wrap == GX_CLAMP ? GX_MIRROR : GX_CLAMP;
                const auto drawAll = [&] {
                    return std::array{drawBack(wrap, wrap, GX_LINEAR), drawBack(other, wrap, GX_LINEAR),
                                      drawBack(wrap, wrap, GX_NEAR)};
                };
                poke(w, h, 1);
                GXCopyTex(image.data(), GX_FALSE);
                drawBack(wrap, wrap, GX_LINEAR);  // builds the bordered table the next copy rewrites
                poke(w, h, 2);
                GXCopyTex(image.data(), GX_FALSE);
                const auto kept = drawAll();
                GXReleaseDecodedTexturesForHost();
                const auto decoded = drawAll();
                EXPECT_EQ(kept[0], decoded[0]) << "through the table the copy built";
                EXPECT_EQ(kept[1], decoded[1]) << "through another pair of wraps";
                EXPECT_EQ(kept[2], decoded[2]) << "unfiltered";
                // Unfiltered first after a copy kept as its tables alone.
                poke(w, h, 3);
                GXCopyTex(image.data(), GX_FALSE);
                const std::vector<uint32_t> nearest = drawBack(wrap, wrap, GX_NEAR);
                GXReleaseDecodedTexturesForHost();
                EXPECT_EQ(nearest, drawBack(wrap, wrap, GX_NEAR)) << "unfiltered first";
            }
        }
    }
    GXSetSpanShadingForHost(GXSpanShading::kLanes);
}

// An image is read again once the texture cache is invalidated, a copy
// into an image already drawn from is what the next draw reads, and so are
// bytes written into the copy afterwards by the processor.
TEST_F(GXTextureTest, ChangedImagesAreReadAfterAnInvalidationOrACopyIntoThem)
{
    std::vector<uint8_t> tile = GradientTile();
    LoadNearest(tile, 4, 4, GX_TF_RGBA8);
    DrawTexelForPixel(4, 4);
    EXPECT_EQ(GXTestPixel(1, 0), Rgba(16, 0, 0, 255));
    tile[3] = 0x77;  // texel (1, 0)'s red
    GXInvalidateTexAll();
    DrawTexelForPixel(4, 4);
    EXPECT_EQ(GXTestPixel(1, 0), Rgba(0x77, 0, 0, 255));

    // The copy of a flat red square into the same image.
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXTestTexturedQuad(200, 0, 204, 4, 0, 0, 1, 1, {9, 8, 7, 255}, 0.1f);
    GXSetTexCopySrc(200, 0, 4, 4);
    GXSetTexCopyDst(4, 4, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(tile.data(), GX_FALSE);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    DrawTexelForPixel(4, 4);
    EXPECT_EQ(GXTestPixel(1, 0), Rgba(9, 8, 7, 255));
    // Written over by the processor after the copy, with no call to say so.
    tile[3] = 0x55;
    DrawTexelForPixel(4, 4);
    EXPECT_EQ(GXTestPixel(1, 0), Rgba(0x55, 8, 7, 255));
}

TEST_F(GXTextureTest, BufferSizesCountWholeTilesOfEveryLevel)
{
    const struct {
        uint16_t w, h;
        uint32_t format;
        GXBool mipmap;
        uint8_t maxLod;
        uint32_t bytes;
    } cases[] = {
        {64, 64, GX_TF_RGBA8, GX_FALSE, 0, 16384},
        {64, 64, GX_TF_RGBA8, GX_TRUE, 2, 16384 + 4096 + 1024},
        {8, 8, GX_TF_C4, GX_TRUE, 1, 32 + 32},  // the 4 x 4 level fills a whole tile
        {3, 5, GX_TF_C8, GX_FALSE, 0, 64},
        {16, 16, GX_TF_CMPR, GX_FALSE, 0, 128},
        {4, 4, 7, GX_FALSE, 0, 0},  // no such format
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GXGetTexBufferSize(c.w, c.h, c.format, c.mipmap, c.maxLod), c.bytes)
            << c.w << "x" << c.h << " format " << c.format;
    }
}

}  // namespace
