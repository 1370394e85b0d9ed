// Console textures drawn through the texture-environment program the
// render-state cache sends, into the embedded buffer, written as a PNG and
// checked at named pixels of the file. The PNGs go to OV_PICTURE_DIR when
// set, else the test's temporary folder.
#include "common/engine/ngc/ENgcTexture.h"
#include "common/engine/ngc/NGCRendererTevImpl.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/platform/gx/GXTestScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Draws small textures, or plain vertex colours, as quads into the embedded buffer and compares
// pixels of the image read back with colours worked out by hand. A test binds what it wants in
// textures, calls Program to choose and send the stages, draws, then reads the file through
// WriteAndReadEfb. The stage builder tev is constructed once over the fixture's own cache, pass
// definitions and texture slots, so a changed slot takes effect at the next Program call, which
// has to come before the quad that needs it. SetUp and TearDown reset the shared GX state around
// each test.
class TevPicturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The GX state and the palette slots outlive a fixture object, so both are put back before
        // anything is made; otherwise a result could depend on which tests ran earlier.
        GXResetForHost();
        ENgcTextureBase::ResetTlutSlotsForTest();
        cache->InitToDefaults(GX_EFB_WIDTH, GX_EFB_HEIGHT);
        cache->rasterModes = 0;
        passes[0].blendSettings = passes[1].blendSettings = 0;
        // The swap tables the renderer's set-up gives the two-palette stages.
        GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
        // The four channels name the inputs that feed red, green, blue and alpha. An input of (10,
        // 20, 30, 40) comes out of SWAP1 as (10, 40, 40, 40) and out of this table as (30, 30, 30,
        // 40).
        GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
        ClearTo({0, 0, 0, 255});
    }
    void TearDown() override
    {
        // The pointers stay in the list after deletion, so a test that calls TearDown itself must
        // clear made before the fixture's own TearDown walks it again.
        for (ENgcTexture* t : made) delete t;
        GXResetForHost();
    }

    // The clear is a by-product of a display copy: GX_TRUE makes the copy fill its source
    // rectangle with the clear colour and depth, here the whole buffer and 0xFFFFFF, the farthest
    // 24-bit depth.
    static void ClearTo(GXColor c)
    {
        GXSetCopyClear(c, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
        GXCopyDisp(nullptr, GX_TRUE);
    }

    // A texture of the definition, level 0 written linearly in one update.
    ENgcTexture* Make(ETextureDef def, const std::vector<uint8_t>& level0, const std::vector<uint8_t>& palette = {})
    {
        auto* const texture = new ENgcTexture;
        // Registered before Create, so TearDown frees the texture even when a later step fails.
        // Callers get a borrowed pointer and must not delete it.
        made.push_back(texture);
        EXPECT_TRUE(texture->Create(def));
        int pitchX = 0;
        int pitchY = 0;
        texture->UpdateBegin(E_TEXUPDATE_DISCARD);
        uint8_t* const level = texture->UpdateMipLevel(0, pitchX, pitchY);
        // The pitches multiply to the byte size of the level, 256 x 64 = 16384 for a 64 x 64
        // texture of 32 bits. The copy that follows writes all of level0, so the two sizes have to
        // agree.
        EXPECT_EQ(size_t(pitchX) * size_t(pitchY), level0.size());
        std::copy(level0.begin(), level0.end(), level);
        // The palette is written inside the same update as the texels. Its length should be
        // paletteSize entries of bitsPerPaletteEntry bits, for example 4 x 32 bits = 16 bytes.
        if (!palette.empty()) std::copy(palette.begin(), palette.end(), texture->UpdatePalette());
        texture->UpdateEnd();
        return texture;
    }

    // The program for the bound textures, sent through the cache, then the
    // scene the tests draw in: the unit square over the buffer, vertex
    // colours unlit, no depth test.
    void Program(int passCount, float fixedAlpha)
    {
        tev.UpdateTEVStages(passCount, fixedAlpha, NGCRendererTevImpl::kNoOverride, false);
        // map counts texture maps rather than passes: a texture may take more than one, so the
        // next pass's texture starts after all those of the one before. A pass with an empty slot
        // takes none.
        for (int pass = 0, map = 0; pass < passCount; ++pass) {
            if (!textures[pass]) continue;
            textures[pass]->Select(1, map);
            map += textures[pass]->GetTEXCount();
        }
        cache->Reset(false);
        GXTestSetUpView();
        GXTestSetUpVertices(true);
        // With the comparison and the depth write both off, the depth left by ClearTo plays no
        // part and a later quad covers an earlier one.
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
    }

    std::unique_ptr<ENgcRenderStateCache> cache = std::make_unique<ENgcRenderStateCache>();
    EShaderRenderPassDef passes[2];
    const EShaderRenderPassDef* defs = passes;
    // A null slot is a pass without a texture; Program skips it and the quad then shows its vertex
    // colour.
    ENgcTexture* textures[2] = {};
    EMat4 ptMatrices[2] = {};
    bool hasReflection = false;
    bool uses2ndUV = false;
    bool usesVertexIntensity = false;
    // Members are initialised in the order they are declared, so everything handed to tev has to
    // stand above it.
    NGCRendererTevImpl tev{*cache, defs, textures, ptMatrices, hasReflection, uses2ndUV, usesVertexIntensity};
    std::vector<ENgcTexture*> made;
};

// The palette fields are left untouched; a caller with a paletted format sets paletteFormat,
// paletteSize and bitsPerPaletteEntry on the result.
ETextureDef PictureDefOf(uint16_t w, uint16_t h, uint8_t format, uint8_t bits, uint32_t flags = 0)
{
    ETextureDef def;
    def.xsize = w;
    def.ysize = h;
    def.imageFormat = format;
    def.bitsPerImagePixel = bits;
    def.flags = flags;
    return def;
}

// 64 x 64 RGBA8, 8-texel squares of red and blue, texel (63, 63) green.
std::vector<uint8_t> Checkerboard()
{
    std::vector<uint8_t> texels(64 * 64 * 4);
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x) {
            uint8_t* t = texels.data() + (y * 64 + x) * 4;
            // The sum of the square's column and row decides: (0, 0) gives 0, red; (8, 0) gives 1,
            // blue; (63, 0) gives 7, blue.
            const bool red = ((x / 8) + (y / 8)) % 2 == 0;
            t[0] = red ? 255 : 0, t[1] = 0, t[2] = red ? 0 : 255, t[3] = 255;
        }
    }
    // This texel would be red, as 7 + 7 is even. Being the only green one, it shows that the last
    // row and column land where they should, neither flipped nor cut off.
    uint8_t* corner = texels.data() + (63 * 64 + 63) * 4;
    corner[0] = 0, corner[1] = 255, corner[2] = 0;
    return texels;
}

TEST_F(TevPicturesTest, ACheckerboardDrawnTexelForPixelReadsBackItsTexels)
{
    textures[0] = Make(PictureDefOf(64, 64, 1, 32), Checkerboard());
    Program(1, 1.0f);
    // 64 pixels span the coordinates 0 to 1 of 64 texels, so each pixel takes exactly one texel
    // and the colours can be compared for equality.
    GXTestTexturedQuad(0, 0, 64, 64, 0, 0, 1, 1);
    const PngImage png = WriteAndReadEfb("checkerboard", 80, 80);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(PixelOf(png, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelOf(png, 63, 0), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelOf(png, 63, 63), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelOf(png, 8, 0), (Rgb{0, 0, 255})) << "the second square";
    EXPECT_EQ(PixelOf(png, 64, 64), (Rgb{0, 0, 0})) << "outside the quad";
}

TEST_F(TevPicturesTest, AFrameBufferCopiedIntoATextureDrawsAsItWasAndIsCleared)
{
    textures[0] = Make(PictureDefOf(64, 64, 1, 32), Checkerboard());
    Program(1, 1.0f);
    GXTestTexturedQuad(0, 0, 64, 64, 0, 0, 1, 1);
    // Filled with zeros first, so red or green seen in the copy can only have come from the frame
    // buffer.
    ENgcTexture* const copy = Make(PictureDefOf(64, 64, 1, 32), std::vector<uint8_t>(64 * 64 * 4, 0));
    GXSetCopyClear({0, 0, 0, 255}, 0xFFFFFF);
    copy->CopyFrameBufferIntoTexture();
    EXPECT_EQ(GXGetEmbeddedColorForHost()[0], 0x000000FFu) << "the copy clears what it copied";
    textures[0] = copy;
    // The slot now holds another texture, so the program and the texture selection have to be sent
    // again before drawing. The copy goes to x 100, clear of the first quad's place, which must
    // stay black.
    Program(1, 1.0f);
    GXTestTexturedQuad(100, 0, 164, 64, 0, 0, 1, 1);
    const PngImage png = WriteAndReadEfb("frame-buffer-copy", 180, 80);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(PixelOf(png, 100, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(PixelOf(png, 163, 63), (Rgb{0, 255, 0}));
    EXPECT_EQ(PixelOf(png, 10, 10), (Rgb{0, 0, 0}));
}

TEST_F(TevPicturesTest, RedAtFixedAlphaHalfOverWhiteIsPink)
{
    ClearTo({255, 255, 255, 255});
    // No texture is bound, so the quad keeps its vertex red. At one half over white, red stays
    // 127.5 + 127.5 = 255 while green and blue become 0 + 127.5; the tolerance of 1 allows for
    // rounding either way.
    Program(1, 0.5f);
    GXTestTexturedQuad(0, 0, 32, 32, 0, 0, 1, 1, {255, 0, 0, 255});
    const PngImage png = WriteAndReadEfb("red-half-over-white", 48, 48);
    ASSERT_TRUE(png.ok);
    const Rgb centre = PixelOf(png, 16, 16);
    EXPECT_EQ(centre.r, 255);
    EXPECT_NEAR(centre.g, 128, 1);
    EXPECT_NEAR(centre.b, 128, 1);
    EXPECT_EQ(PixelOf(png, 40, 40), (Rgb{255, 255, 255}));
}

// Four 32-bit palette entries as R, G, B, A bytes, index i at column i / 4.
const std::vector<uint8_t> kPalette32 = {255, 0, 0, 255, 0, 200, 0, 255, 10, 20, 250, 255, 123, 45, 67, 255};

std::vector<uint8_t> Indices8()
{
    std::vector<uint8_t> indices(16 * 8);
    // Columns 0 to 3 get index 0, 4 to 7 index 1, and so on, the same in each row, so entry e can
    // be read at x = 4e + 1, inside its column rather than on an edge.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint8_t((i % 16) / 4);
    return indices;
}

TEST_F(TevPicturesTest, AC8TextureWithA32BitPaletteShowsItsPaletteColoursExactly)
{
    ETextureDef def = PictureDefOf(16, 8, 138, 8);
    def.paletteFormat = 1;
    def.paletteSize = 4;
    def.bitsPerPaletteEntry = 32;
    textures[0] = Make(def, Indices8(), kPalette32);
    Program(1, 1.0f);
    EXPECT_EQ(cache->tevState.nStages, 4) << "lit colour and the three two-palette stages";
    GXTestTexturedQuad(0, 0, 16, 8, 0, 0, 1, 1);
    const PngImage png = WriteAndReadEfb("c8-two-palettes", 24, 16);
    ASSERT_TRUE(png.ok);
    for (uint32_t entry = 0; entry < 4; ++entry) {
        const uint8_t* c = kPalette32.data() + entry * 4;
        // Entry 3 is (123, 45, 67): three unequal values, so a channel taken from the wrong
        // palette half or put in the wrong place shows up.
        EXPECT_EQ(PixelOf(png, entry * 4 + 1, 3), (Rgb{c[0], c[1], c[2]})) << "entry " << entry;
    }
}

// Each format's linear test image: columns of four colours, the texel checked
// at each column and the colour it gives.
TEST_F(TevPicturesTest, EachFormatDrawsItsTestImage)
{
    struct Case {
        const char* name;
        ETextureDef def;
        std::vector<uint8_t> level;
        std::vector<uint8_t> palette;
        Rgb colours[4];  // at x 1, 5, 9, 13 of row 2
    };
    std::vector<uint8_t> rgba8(16 * 8 * 4), rgb5a3(16 * 8 * 2), c4(16 * 8 / 2);
    const uint8_t opaque[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    // With the top bit set, an RGB5A3 word is opaque with five bits a channel: 0xFC00 is 1 11111
    // 00000 00000, full red, and 0x801F full blue.
    const uint16_t words5a3[4] = {0xFC00, 0x83E0, 0x801F, 0xFFFF};
    for (uint32_t i = 0; i < 16 * 8; ++i) {
        const uint32_t col = (i % 16) / 4;
        for (int c = 0; c < 3; ++c) rgba8[i * 4 + c] = opaque[col][c];
        rgba8[i * 4 + 3] = 255;
        // The console's words are big-endian, so the high byte goes first whatever the host's
        // order is.
        rgb5a3[i * 2] = uint8_t(words5a3[col] >> 8), rgb5a3[i * 2 + 1] = uint8_t(words5a3[col]);
    }
    for (uint32_t i = 0; i < c4.size(); ++i) {
        // A row is 8 bytes. Byte 3 holds texels 6 and 7, and 3 * 2 / 4 = 1 gives their colour
        // column; both nibbles are equal because a column is four texels wide.
        const uint32_t col = (i % 8) * 2 / 4;  // two texels a byte, high nibble first
        c4[i] = uint8_t(col << 4 | col);
    }
    const std::vector<uint8_t> palette16 = {0xFC, 0x00, 0x83, 0xE0, 0x80, 0x1F, 0xFF, 0xFF};
    // CMPR: 16 x 8 is two 8 x 8 tiles of four 4 x 4 blocks (top left, top
    // right, bottom left, bottom right), each red (c0) and blue (c1): the
    // even blocks all code 0, the odd ones all code 1.
    std::vector<uint8_t> cmpr(64);
    for (size_t block = 0; block < 8; ++block) {
        // A code takes two bits, so 0x55 is four texels of code 1. Going by the block order,
        // columns 0 to 3 come out red, 4 to 7 blue, and the second tile repeats that.
        const uint8_t code = block % 2 ? 0x55 : 0x00;
        const uint8_t b[8] = {0xF8, 0x00, 0x00, 0x1F, code, code, code, code};
        std::copy(b, b + 8, cmpr.begin() + block * 8);
    }
    ETextureDef paletted = PictureDefOf(16, 8, 131, 4);
    paletted.paletteFormat = 1;
    paletted.paletteSize = 4;
    paletted.bitsPerPaletteEntry = 16;
    ETextureDef c8 = paletted;
    c8.imageFormat = 132;
    c8.bitsPerImagePixel = 8;
    ETextureDef c4split = paletted;
    c4split.imageFormat = 137;
    c4split.bitsPerPaletteEntry = 32;
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    std::vector<Case> cases = {
        {"rgba8", PictureDefOf(16, 8, 1, 32), rgba8, {}, {red, green, blue, white}},
        {"rgb5a3", PictureDefOf(16, 8, 130, 16), rgb5a3, {}, {red, green, blue, white}},
        {"c4", paletted, c4, palette16, {red, green, blue, white}},
        {"c8", c8, Indices8(), palette16, {red, green, blue, white}},
        {"c4-32", c4split, c4, kPalette32, {}},
        {"cmpr", PictureDefOf(16, 8, 129, 4), cmpr, {}, {red, blue, red, blue}},
    };
    // Case 4 is "c4-32", whose colours were left empty in the table; a case inserted before it
    // would need this index changed.
    for (int i = 0; i < 4; ++i) {
        cases[4].colours[i] = {kPalette32[i * 4], kPalette32[i * 4 + 1], kPalette32[i * 4 + 2]};
    }
    for (const Case& c : cases) {
        // Each case runs on the state of a fresh test, so stages or palette slots of the format
        // before cannot help or spoil it.
        SetUp();
        textures[0] = Make(c.def, c.level, c.palette);
        Program(1, 1.0f);
        GXTestTexturedQuad(0, 0, 16, 8, 0, 0, 1, 1);
        const PngImage png = WriteAndReadEfb(std::string("format-") + c.name, 24, 16);
        ASSERT_TRUE(png.ok) << c.name;
        for (uint32_t col = 0; col < 4; ++col) {
            EXPECT_EQ(PixelOf(png, col * 4 + 1, 2), c.colours[col]) << c.name << " column " << col;
        }
        TearDown();
        // The textures are already deleted. Emptying the list and the slot keeps the next case and
        // the fixture's own TearDown from using them again.
        made.clear();
        textures[0] = nullptr;
    }
}

TEST_F(TevPicturesTest, AClampedTextureAfterClearTileFlagsDoesNotRepeat)
{
    // 8 x 8 RGBA8, left half red, right half blue, drawn twice across.
    std::vector<uint8_t> texels(8 * 8 * 4);
    for (uint32_t i = 0; i < 64; ++i) {
        const bool left = i % 8 < 4;
        texels[i * 4] = left ? 255 : 0, texels[i * 4 + 2] = left ? 0 : 255, texels[i * 4 + 3] = 255;
    }
    textures[0] = Make(PictureDefOf(8, 8, 1, 32, 0x3), texels);
    Program(1, 1.0f);
    // Coordinates 0 to 2 across 16 pixels: pixel 9 samples at about 1.19, which repeats to texel
    // 1, red, but clamps to texel 7, blue.
    GXTestTexturedQuad(0, 0, 16, 8, 0, 0, 2, 1);
    textures[0]->ClearTileFlags();
    // The texture has to be selected again for its changed flags to reach the hardware state; the
    // first quad is already in the buffer.
    Program(1, 1.0f);
    GXTestTexturedQuad(0, 8, 16, 16, 0, 0, 2, 1);
    const PngImage png = WriteAndReadEfb("clamp-after-clear-tile-flags", 24, 24);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(PixelOf(png, 9, 2), (Rgb{255, 0, 0})) << "repeating: the second copy starts red";
    EXPECT_EQ(PixelOf(png, 9, 10), (Rgb{0, 0, 255})) << "clamped: the right edge carries on";
    EXPECT_EQ(PixelOf(png, 1, 10), (Rgb{255, 0, 0}));
}

}  // namespace
