// The console texture: which definitions it makes, the size of its levels
// raised to whole tiles and the pitch it hands out, the update protocol
// between the linear copy and the tiled image, selection with its shared
// palette slots and rebuilt wrap modes, and the two-palette split.
#include "common/engine/ngc/ENgcTexture.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/ngc/ENgcTextureSplitPalette.h"
#include "platform/gx/GXEnum.h"
#include "tests/platform/gx/GXTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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

// 65535 x 65535 texels of 32 bits are 16 GiB: cut to 32 bits, the size
// would have been a small image that the levels' offsets run past.
TEST(ENgcTextureTest, ADefinitionPast32BitsOfTexelsIsRefused)
{
    auto* const texture = new ENgcTexture;
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->Create(DefOf(65535, 65535, 32, 1, 1)));
    EXPECT_EQ(texture->GetImageSize(), 0u);
    delete texture;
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
        // The split formats read four bytes an entry: a palette of 16-bit
        // entries would be read past its end.
        {137, 4, 16, false, false}, {138, 8, 8, false, false},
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

struct Unreadable {
    const char* name;
    ETextureDef def;
    const char* sizes;  // as the trace names them
};

// Each definition is refused, named in the trace, and selecting the facade
// then loads nothing to draw. Made, each would be read past its storage by a
// quad that covers all its texels.
void ExpectRefusedAndTraced(std::vector<Unreadable> cases)
{
    std::string trace;
    auto capture = [](const char* text, int length, void* user) {
        static_cast<std::string*>(user)->append(text, size_t(length));
    };
    SetDbgTraceCapture(capture, &trace);
    for (Unreadable& c : cases) {
        SCOPED_TRACE(c.name);
        GXTestSetUpTexturedScene();
        c.def.name = c.name;
        auto* const texture = new ENgcTexture;
        ASSERT_NE(texture, nullptr);
        EXPECT_FALSE(texture->Create(c.def));
        EXPECT_EQ(texture->GetImplementation(), nullptr);
        EXPECT_NE(trace.find(std::string("\"") + c.name + "\" refused: " + c.sizes), std::string::npos) << trace;
        texture->Select(1, 0);
        GXTestTexturedQuad(0, 0, 64, 64, 0, 0, 1, 1);
        delete texture;
    }
    SetDbgTraceCapture(nullptr, nullptr);
    GXResetForHost();
}

// The class comes from the format, the image's size from the texel bits: an
// RGBA8 image of 8-bit texels is a quarter of the tiles the processor reads.
TEST(ENgcTextureTest, TexelSizesOtherThanTheFormatsAreRefusedAndTraced)
{
    ExpectRefusedAndTraced({
        {"wide", DefOf(8, 8, 8, 1, 0), "format 1 with 8-bit texels and 0-bit palette entries"},
        {"thin", DefOf(8, 8, 16, 133, 0), "format 133 with 16-bit texels and 0-bit palette entries"},
    });
}

// Palette loads read 16 bits an entry, past a palette of narrower ones.
TEST(ENgcTextureTest, PaletteEntriesNarrowerThanTheLoadsReadAreRefusedAndTraced)
{
    ETextureDef c4 = DefOf(8, 8, 4, 131, 0);
    c4.paletteSize = 16, c4.bitsPerPaletteEntry = 8;
    ETextureDef c8 = DefOf(8, 4, 8, 132, 0);
    c8.paletteSize = 256, c8.bitsPerPaletteEntry = 4;
    ExpectRefusedAndTraced({
        {"narrow8", c8, "format 132 with 8-bit texels and 4-bit palette entries"},
        {"narrow4", c4, "format 131 with 4-bit texels and 8-bit palette entries"},
    });
}

}  // namespace

namespace {

ETextureDef PaletteDef(uint16_t w, uint16_t h, uint8_t bits, uint8_t format, uint16_t entries, uint8_t entryBits)
{
    ETextureDef def = DefOf(w, h, bits, format, 0);
    def.paletteFormat = 1;
    def.paletteSize = entries;
    def.bitsPerPaletteEntry = entryBits;
    return def;
}

// Writes level 0 linearly in one update of the given type.
void WriteLevel0(ENgcTexture* texture, const std::vector<uint8_t>& bytes, ETextureUpdateType type)
{
    int pitchX = 0;
    int pitchY = 0;
    texture->UpdateBegin(type);
    uint8_t* const level = texture->UpdateMipLevel(0, pitchX, pitchY);
    ASSERT_NE(level, nullptr);
    std::copy(bytes.begin(), bytes.end(), level);
    texture->UpdateEnd();
}

std::vector<uint8_t> Numbered(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = uint8_t(i * 3 + 1);
    return bytes;
}

TEST(ENgcTextureUpdateTest, AnUpdateTilesTheLinearCopyIntoTheImageAndFreesTheCopyUnlessKept)
{
    // One 4 x 4 RGBA8 tile; texel 0 is (1, 4, 7, 10): tiled (A, R) first.
    for (const uint32_t flags : {0u, 0x800u}) {
        ETextureDef def = DefOf(4, 4, 32, 1, 0);
        def.flags = flags;
        auto* const texture = new ENgcTexture;
        ASSERT_TRUE(texture->Create(def));
        const std::vector<uint8_t> linear = Numbered(64);
        WriteLevel0(texture, linear, E_TEXUPDATE_DISCARD);
        const uint8_t* const image = texture->GetImplementation()->GetImage();
        EXPECT_EQ((std::vector<uint8_t>{image[0], image[1], image[32], image[33]}),
                  (std::vector<uint8_t>{10, 1, 4, 7}))
            << flags;
        // Read outside an update, the level is the texels again, linear.
        int pitchX = 0;
        int pitchY = 0;
        const uint8_t* const level = texture->UpdateMipLevel(0, pitchX, pitchY);
        EXPECT_EQ(std::vector<uint8_t>(level, level + 64), linear) << flags;
        delete texture;
    }
}

TEST(ENgcTextureUpdateTest, AReadOnlyUpdateLeavesTheImageAndClearingTheSwizzleFlagLaysItOutLinearly)
{
    ETextureDef def = DefOf(8, 4, 8, 132, 0);
    def.paletteFormat = 1;
    def.paletteSize = 16;
    def.bitsPerPaletteEntry = 16;
    auto* const texture = new ENgcTexture;
    ASSERT_TRUE(texture->Create(def));
    WriteLevel0(texture, Numbered(32), E_TEXUPDATE_DISCARD);
    WriteLevel0(texture, std::vector<uint8_t>(32, 0xEE), E_TEXUPDATE_READONLY);
    const uint8_t* const image = texture->GetImplementation()->GetImage();
    EXPECT_EQ(std::vector<uint8_t>(image, image + 32), Numbered(32)) << "a read-only update writes nothing back";

    // Tiled from the start: the image is written as it is, then laid out.
    def.flags = ETextureDef::kSwizzled;
    def.xsize = 16;
    ASSERT_TRUE(texture->Create(def));
    std::vector<uint8_t> tiled(64);
    for (size_t i = 0; i < 64; ++i) tiled[i] = uint8_t(i);
    WriteLevel0(texture, tiled, E_TEXUPDATE_DISCARD);
    texture->ClearSwizzleFlag();
    EXPECT_EQ(texture->GetTextureDef().flags & ETextureDef::kSwizzled, 0u);
    int pitchX = 0;
    int pitchY = 0;
    const uint8_t* const level = texture->UpdateMipLevel(0, pitchX, pitchY);
    EXPECT_EQ(level[8], 32) << "the second tile's first texel ends the first row";
    EXPECT_EQ(level[16], 8) << "row 1 starts with the first tile's second row";
    delete texture;
}

TEST(ENgcTextureSelectTest, TheSeventeenthPaletteTextureSelectedReusesSlotZero)
{
    ENgcTextureBase::ResetTlutSlotsForTest();
    std::vector<ENgcTexture*> textures;
    for (int i = 0; i < 17; ++i) {
        textures.push_back(new ENgcTexture);
        ASSERT_TRUE(textures.back()->Create(PaletteDef(8, 4, 8, 132, 16, 16)));
        textures.back()->Select(1, 0);
    }
    EXPECT_EQ(textures[15]->GetImplementation()->GetTlutName(), 15u);
    EXPECT_EQ(textures[16]->GetImplementation()->GetTlutName(), 0u);
    for (ENgcTexture* t : textures) delete t;

    // A two-palette texture takes two slots each selection.
    auto* const split = new ENgcTexture;
    ASSERT_TRUE(split->Create(PaletteDef(8, 4, 8, 0, 16, 32)));
    EXPECT_EQ(split->GetTEVStageCount(), 2);
    EXPECT_EQ(split->GetTEXCount(), 2);
    split->Select(1, 2);
    split->Select(1, 2);
    EXPECT_EQ(split->GetImplementation()->GetTlutName(), 3u);
    delete split;
}

TEST(ENgcTextureSelectTest, ClearingTheTileFlagsAfterASelectionClampsAtTheNext)
{
    ETextureDef def = DefOf(4, 4, 32, 1, 0);
    def.flags = 0x3;
    auto* const texture = new ENgcTexture;
    ASSERT_TRUE(texture->Create(def));
    WriteLevel0(texture, Numbered(64), E_TEXUPDATE_DISCARD);
    texture->Select(1, 0);
    EXPECT_EQ(texture->GetImplementation()->GetTexObj().wrapS, GX_REPEAT);
    texture->ClearTileFlags();
    EXPECT_EQ(texture->GetTextureDef().flags & 0x3, 0u);
    texture->Select(1, 0);
    EXPECT_EQ(texture->GetImplementation()->GetTexObj().wrapS, GX_CLAMP);
    EXPECT_EQ(texture->GetImplementation()->GetTexObj().wrapT, GX_CLAMP);
    delete texture;
}

// 16 x 4 with all five levels down to 1 x 1: the sizes here halve to 2 x 0
// at level 3, so only levels 0 to 2 are stored. Drawn at one pixel it asks
// for level 4, which the processor would look for past the image.
TEST(ENgcTextureSelectTest, ANonSquareMipMappedTextureDrawnAtOnePixelReadsItsLastStoredLevel)
{
    GXTestSetUpTexturedScene();
    ETextureDef def = DefOf(16, 4, 32, 1, 5);
    def.flags = ENgcTextureBase::kFlagMipmapped;
    auto* const texture = new ENgcTexture;
    ASSERT_TRUE(texture->Create(def));
    const uint8_t colors[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    texture->UpdateBegin(E_TEXUPDATE_DISCARD);
    for (int level = 0; level < 3; ++level) {
        int pitchX = 0;
        int pitchY = 0;
        uint8_t* const texels = texture->UpdateMipLevel(level, pitchX, pitchY);
        ASSERT_NE(texels, nullptr);
        for (int i = 0; i < pitchX * pitchY; ++i) texels[i] = colors[level][i % 4];
    }
    texture->UpdateEnd();
    texture->Select(1, 0);
    EXPECT_EQ(texture->GetImplementation()->GetTexObj().maxLod, 2.0f);
    GXTestTexturedQuad(100, 100, 101, 101, 0, 0, 1, 1);
    EXPECT_EQ(GXTestPixel(100, 100), 0x0000FFFFu) << "level 2, blue";
    delete texture;
    GXResetForHost();
}

TEST(ENgcTextureSplitTest, A32BitEntrySplitsIntoTwoHalvesAndTheWorkingPaletteJoinsThem)
{
    auto* const texture = new ENgcTexture;
    ASSERT_TRUE(texture->Create(PaletteDef(8, 4, 8, 138, 2, 32)));
    auto* const impl = static_cast<ENgcTextureC8_32*>(texture->GetImplementation());
    texture->UpdateBegin(E_TEXUPDATE_PALETTE);
    const uint8_t entries[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::copy(entries, entries + 8, texture->UpdatePalette());
    texture->UpdateEnd();
    EXPECT_EQ((std::vector<uint8_t>(impl->GetPaletteRG(), impl->GetPaletteRG() + 4)),
              (std::vector<uint8_t>{2, 1, 6, 5}));
    EXPECT_EQ((std::vector<uint8_t>(impl->GetPaletteBA(), impl->GetPaletteBA() + 4)),
              (std::vector<uint8_t>{4, 3, 8, 7}));

    // Edited through the working palette, entry 1 reaches both halves and the
    // 32-bit palette.
    texture->UpdateBegin(E_TEXUPDATE_PALETTE);
    uint8_t* const working = texture->UpdatePaletteDeswizzled();
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(working, working + 8), std::vector<uint8_t>(entries, entries + 8));
    working[4] = 9;
    texture->UpdateEnd();
    EXPECT_EQ(impl->GetPaletteRG()[3], 9);
    EXPECT_EQ(texture->UpdatePalette()[4], 9);
    delete texture;
}

}  // namespace
