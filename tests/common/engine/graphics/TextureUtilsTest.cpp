// The texture utilities over console textures: halving, the four copies with
// their refusals, quantising a 32-bit texture, loading a texture resource,
// creating an 8-bit texture, flipping, sepia, blending, and the swizzle flag
// put back after every edit.
#include "common/base/core/ResourceId.h"
#include "common/engine/graphics/TextureUtils.h"
#include "tests/common/engine/graphics/TextureWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

// Each test makes textures through the fixture, fills them with known colour words or palette
// indices, runs a TextureUtils function and compares what it reads back with values worked out in
// the test. Refused copies are checked by their result and by contents that must stay as they
// were. Since the fixture's Fill and Read lift the swizzle flag and restore it, tests about that
// flag look at the texture definition directly. The last tests check the per-pixel sepia, blend
// and packing functions on plain values, without textures.
class TextureUtilsTest : public TextureWorld {};

uint32_t Word(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    // Each channel is widened before its shift, because a red of 128 or more moved up 24 bits
    // would overflow a signed int. Word(1, 2, 3, 4) gives 0x01020304.
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

std::vector<uint32_t> Numbered(size_t count, uint32_t seed)
{
    std::vector<uint32_t> words(count);
    // Neighbouring words differ in all four channels, so a misplaced or stray write shows up. With
    // seed 3 the first two are 0x00000003 and 0x0103050A. Large products wrap around, which is
    // well defined for unsigned values. An 8-bit texture keeps just the low byte.
    for (size_t i = 0; i < count; ++i) words[i] = uint32_t(i) * 0x01030507u + seed;
    return words;
}

TEST_F(TextureUtilsTest, HalvingAveragesEachBlockAndReplacesTheTransparentOnes)
{
    ETexture* const src = Make32(64, 64);
    ETexture* const dst = Make32(32, 32);
    // Channel values from the position; alpha falls to 0 in the right half.
    std::vector<uint32_t> texels(64 * 64);
    // The largest values are 63 x 3 = 189 for red and 126 for green and blue, so no channel wraps.
    // In the right half alpha cycles through 0 to 3, far below the threshold of 16 used below.
    for (uint32_t y = 0; y < 64; ++y) {
        for (uint32_t x = 0; x < 64; ++x)
            texels[y * 64 + x] = Word(uint8_t(x * 3), uint8_t(y * 2), uint8_t(x + y), x < 32 ? 255 : uint8_t(x & 3));
    }
    Fill(src, texels);
    const uint32_t replacement = 0xDEADBEEF;
    ASSERT_TRUE(TextureUtils::CopyTexture32To32Half(src, dst, 16, replacement));
    const std::vector<uint32_t> out = Read(dst);
    for (uint32_t y = 0; y < 32; ++y) {
        for (uint32_t x = 0; x < 32; ++x) {
            uint32_t expected = replacement;
            // Destination columns 0 to 15 cover source columns 0 to 31, where alpha is 255. The
            // columns beyond have a mean alpha of 0 or 2 and must turn into the replacement.
            if (x < 16) {
                uint32_t sums[4] = {};
                for (uint32_t dy = 0; dy < 2; ++dy) {
                    for (uint32_t dx = 0; dx < 2; ++dx) {
                        // The block of destination texel (x, y) starts at source texel (2x, 2y).
                        const uint32_t w = texels[(2 * y + dy) * 64 + 2 * x + dx];
                        for (int k = 0; k < 4; ++k) sums[k] += (w >> (24 - 8 * k)) & 0xFF;
                    }
                }
                // The mean is cut off, not rounded: the red values of the first block are 0, 3, 0
                // and 3, so the sum of 6 gives 1.
                expected =
                    Word(uint8_t(sums[0] >> 2), uint8_t(sums[1] >> 2), uint8_t(sums[2] >> 2), uint8_t(sums[3] >> 2));
            }
            ASSERT_EQ(out[y * 32 + x], expected) << x << ", " << y;
        }
    }
    // A mean alpha of exactly the threshold stays.
    ETexture* const two = Make32(4, 4);
    ETexture* const one = Make32(2, 2);
    // All alphas are 16, so the mean equals the threshold passed below. The test for replacement
    // therefore has to be a strict "less than".
    Fill(two, std::vector<uint32_t>(16, Word(8, 8, 8, 16)));
    ASSERT_TRUE(TextureUtils::CopyTexture32To32Half(two, one, 16, replacement));
    EXPECT_EQ(Read(one), std::vector<uint32_t>(4, Word(8, 8, 8, 16)));
}

TEST_F(TextureUtilsTest, HalvingRefusesADestinationNotExactlyHalfAndTouchesNothing)
{
    // The first two are wrong in one dimension each, which catches a check of just width or just
    // height. The others are the full size and a quarter of it.
    const struct {
        uint16_t w, h;
    } destinations[] = {{32, 28}, {28, 32}, {64, 64}, {16, 16}};
    ETexture* const src = Make32(64, 64);
    Fill(src, Numbered(64 * 64, 1));
    for (const auto& d : destinations) {
        ETexture* const dst = Make32(d.w, d.h);
        // A pattern with another seed than the source, so even a partial copy before the refusal
        // would be noticed.
        const std::vector<uint32_t> before = Numbered(size_t(d.w) * d.h, 9);
        Fill(dst, before);
        EXPECT_FALSE(TextureUtils::CopyTexture32To32Half(src, dst, 0, 0)) << d.w << " x " << d.h;
        EXPECT_EQ(Read(dst), before) << d.w << " x " << d.h;
    }
}

TEST_F(TextureUtilsTest, CopiesRefuseWrongPairsAndSmallerDestinationsLeavingBothUntouched)
{
    ETexture* const big32 = Make32(8, 8);
    ETexture* const small32 = Make32(4, 4);
    ETexture* const big8 = Make8(8, 8);
    ETexture* const small8 = Make8(8, 4);
    // Same size as the 8-bit source but with 16 palette entries instead of 256, so the palette
    // length is the sole reason to refuse it.
    ETexture* const shortPalette8 = Make8(8, 8, 16);
    for (ETexture* t : {big32, small32, big8, small8, shortPalette8}) {
        Fill(t, Numbered(size_t(t->GetXSize()) * t->GetYSize(), 3));
    }
    const struct {
        const char* what;
        // A plain function pointer can hold all the cases, because lambdas without captures
        // convert to it. They drop the tint argument that two of the copies take.
        bool (*copy)(ETexture*, ETexture*);
        ETexture* src;
        ETexture* dst;
    } cases[] = {
        {"32 to 32 into smaller",
         [](ETexture* s, ETexture* d) { return TextureUtils::CopyTexture32To32(s, d, nullptr); }, big32, small32},
        {"8 to 32 into smaller", [](ETexture* s, ETexture* d) { return TextureUtils::CopyTexture8To32(s, d, nullptr); },
         big8, small32},
        {"8 to 8 into fewer rows", TextureUtils::CopyTexture8To8, big8, small8},
        {"8 to 8 into a shorter palette", TextureUtils::CopyTexture8To8, big8, shortPalette8},
        {"32 to 8 of another size", TextureUtils::CopyTexture32To8, big32, small8},
        {"32 to 32 onto itself",
         [](ETexture* s, ETexture* d) { return TextureUtils::CopyTexture32To32(s, d, nullptr); }, big32, big32},
        {"8 to 32 from 32", [](ETexture* s, ETexture* d) { return TextureUtils::CopyTexture8To32(s, d, nullptr); },
         big32, big32},
        {"8 to 8 from null", TextureUtils::CopyTexture8To8, nullptr, big8},
        {"32 to 8 into null", TextureUtils::CopyTexture32To8, big32, nullptr},
    };
    for (const auto& c : cases) {
        // Both contents are saved before the call. A null texture cannot be read, so it gets an
        // empty vector and is skipped in the checks afterwards.
        const std::vector<uint32_t> src = c.src ? Read(c.src) : std::vector<uint32_t>{};
        const std::vector<uint32_t> dst = c.dst ? Read(c.dst) : std::vector<uint32_t>{};
        EXPECT_FALSE(c.copy(c.src, c.dst)) << c.what;
        if (c.src) {
            EXPECT_EQ(Read(c.src), src) << c.what;
        }
        if (c.dst) {
            EXPECT_EQ(Read(c.dst), dst) << c.what;
        }
    }
}

TEST_F(TextureUtilsTest, CopiesMoveTheSourceIntoTheTopLeftOfALargerDestination)
{
    ETexture* const src32 = Make32(4, 4);
    ETexture* const dst32 = Make32(8, 8);
    const std::vector<uint32_t> texels = Numbered(16, 0x10203040);
    Fill(src32, texels);
    ASSERT_TRUE(TextureUtils::CopyTexture32To32(src32, dst32, nullptr));
    const std::vector<uint32_t> out = Read(dst32);
    // Source texel i sits at row i / 4, column i % 4 of a destination eight texels wide, so texel
    // 5 is expected at position 9.
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(out[(i / 4) * 8 + i % 4], texels[i]) << i;
    // Neither the test nor a correct copy writes this texel, so it still has the zero of the new
    // texture. A copy that ignored the pitch would put source row 1 here.
    EXPECT_EQ(out[4], 0u) << "beyond the source's width";

    ETexture* const src8 = Make8(8, 4, 4);
    ETexture* const dst8 = Make8(16, 8);
    Fill(src8, {3, 2, 1, 0, 0, 1, 2, 3});
    FillPalette(src8, {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00});
    ASSERT_TRUE(TextureUtils::CopyTexture8To8(src8, dst8));
    const std::vector<uint32_t> indices = Read(dst8);
    // The first eight indices are the top row's left half in the 16-wide destination. They match
    // the source's first row, the one row that was filled.
    EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.begin() + 8),
              (std::vector<uint32_t>{3, 2, 1, 0, 0, 1, 2, 3}));
    // The source palette has four entries, so four are copied and the fifth still reads 0.
    EXPECT_EQ(ReadPalette(dst8, 5), (std::vector<uint32_t>{0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00, 0}));
}

TEST_F(TextureUtilsTest, TintsScaleTheirChannelsSaturatingAndTheFlatCopyCrossesBlueAndRed)
{
    ETexture* const src8 = Make8(8, 4, 4);
    ETexture* const dst = Make32(8, 4);
    Fill(src8, {0, 1, 2});
    FillPalette(src8, {Word(100, 200, 40, 7), Word(10, 20, 30, 40), Word(255, 255, 255, 255)});
    const float tint[3] = {2.0f, 0.5f, 1.5f};
    ASSERT_TRUE(TextureUtils::CopyTexture8To32(src8, dst, tint));
    std::vector<uint32_t> out = Read(dst);
    // The factors apply to red, green and blue in that order: 100 x 2 = 200, 200 x 0.5 = 100, 40 x
    // 1.5 = 60. Alpha stays at 7.
    EXPECT_EQ(out[0], Word(200, 100, 60, 7));
    EXPECT_EQ(out[1], Word(20, 10, 45, 40));
    // Green also shows that fractions are cut off: 255 x 0.5 = 127.5 becomes 127.
    EXPECT_EQ(out[2], Word(255, 127, 255, 255)) << "products above 255 saturate";

    ETexture* const src32 = Make32(8, 4);
    Fill(src32, {Word(100, 200, 40, 7), Word(200, 20, 30, 40)});
    ASSERT_TRUE(TextureUtils::CopyTexture32To32(src32, dst, tint));
    out = Read(dst);
    // The same tint gives 100 x 1.5 = 150 for red and 40 x 2 = 80 for blue here, unlike the
    // palette copy above. Callers that pass a tint to both functions have to allow for that.
    EXPECT_EQ(out[0], Word(150, 100, 80, 7)) << "red by the third factor, blue by the first";
    // Red is 200 x 1.5 = 300 and saturates at 255.
    EXPECT_EQ(out[1], Word(255, 10, 60, 40));
}

TEST_F(TextureUtilsTest, AnIndexPastTheSourcePaletteReadsAsZero)
{
    ETexture* const src8 = Make8(8, 4, 2);
    ETexture* const dst = Make32(8, 4);
    // With two palette entries, index 1 is the last valid one, 2 is the first past the end and 255
    // is the largest an 8-bit texel can hold.
    Fill(src8, {1, 2, 255});
    FillPalette(src8, {Word(1, 2, 3, 4), Word(5, 6, 7, 8)});
    ASSERT_TRUE(TextureUtils::CopyTexture8To32(src8, dst, nullptr));
    const std::vector<uint32_t> out = Read(dst);
    EXPECT_EQ(out[0], Word(5, 6, 7, 8));
    EXPECT_EQ(out[1], 0u);
    EXPECT_EQ(out[2], 0u);
}

TEST_F(TextureUtilsTest, AOneColourImageQuantisesToOneEntryAndIndexZero)
{
    ETexture* const src = Make32(16, 8);
    ETexture* const dst = Make8(16, 8);
    // Filled with 9 beforehand, so the zeros expected below must have been written by the copy.
    Fill(dst, std::vector<uint32_t>(16 * 8, 9));
    const uint32_t colour = Word(180, 90, 40, 255);
    Fill(src, std::vector<uint32_t>(16 * 8, colour));
    ASSERT_TRUE(TextureUtils::CopyTexture32To8(src, dst));
    EXPECT_EQ(Read(dst), std::vector<uint32_t>(16 * 8, 0));
    const std::vector<uint32_t> palette = ReadPalette(dst, 2);
    EXPECT_EQ(palette[1], 0u) << "one entry only";
    // The entry went through YUV and back: within a step of the colour.
    for (int shift = 0; shift < 32; shift += 8) {
        // The shifts run from alpha at 0 up to red at 24, and each channel may be off by at most
        // 2.
        EXPECT_NEAR(int((palette[0] >> shift) & 0xFF), int((colour >> shift) & 0xFF), 2) << shift;
    }
}

TEST_F(TextureUtilsTest, QuantisingKeepsDistinctColoursApart)
{
    ETexture* const src = Make32(8, 8);
    ETexture* const dst = Make8(8, 8);
    // Colours inside the YUV range, so the round trip does not clamp them.
    const uint32_t colours[] = {Word(200, 40, 40, 255), Word(40, 160, 40, 255), Word(40, 40, 200, 255),
                                Word(0, 0, 0, 0)};
    std::vector<uint32_t> texels(64);
    // Runs of three texels in an 8-wide image make the colour changes fall at different columns
    // from row to row.
    for (size_t i = 0; i < 64; ++i) texels[i] = colours[(i / 3) % 4];
    Fill(src, texels);
    ASSERT_TRUE(TextureUtils::CopyTexture32To8(src, dst));
    const std::vector<uint32_t> indices = Read(dst);
    const std::vector<uint32_t> palette = ReadPalette(dst, 256);
    for (size_t i = 0; i < 64; ++i) {
        // Compares through the palette and not by index, so the quantiser is free to order its
        // entries as it likes.
        const uint32_t got = palette[indices[i]];
        for (int shift = 0; shift < 32; shift += 8) {
            // Each pair of the four colours is at least 160 apart in some channel, so with a
            // tolerance of 2 two colours sharing an entry would fail.
            ASSERT_NEAR(int((got >> shift) & 0xFF), int((texels[i] >> shift) & 0xFF), 2) << i;
        }
    }
}

TEST_F(TextureUtilsTest, LoadTextureCopiesAResourceAndReleasesItsReferenceEitherWay)
{
    StartKinds({KindEntry("textures", "grass", SmallTextureEntry(1))});
    const uint32_t id = CalcResourceId("grass");
    // The test holds a reference of its own, so the resource stays loaded while LoadTexture takes
    // and drops references around it.
    ERTexture* const grass = _textureman.AddRef(id);
    ASSERT_NE(grass, nullptr);
    // The baseline for the later checks: a successful load and the refused ones must both return
    // the count to this value.
    const int16_t refs = grass->GetNumRefs();

    ETexture* const dst = Make32(4, 4);
    ASSERT_TRUE(TextureUtils::LoadTexture(id, dst, nullptr));
    EXPECT_EQ(Read(dst), Read(grass->GetTexture()));
    EXPECT_EQ(grass->GetNumRefs(), refs);

    // Here the resource is found and the copy is what refuses, because source and destination are
    // the same texture. The reference taken for the lookup still has to be given back.
    EXPECT_FALSE(TextureUtils::LoadTexture(id, grass->GetTexture(), nullptr)) << "into its own texture";
    EXPECT_EQ(grass->GetNumRefs(), refs);
    EXPECT_FALSE(TextureUtils::LoadTexture(0, dst, nullptr));
    EXPECT_FALSE(TextureUtils::LoadTexture(id, nullptr, nullptr));
    // No entry named "moss" was set up, so this covers an id that resolves to nothing.
    EXPECT_FALSE(TextureUtils::LoadTexture(CalcResourceId("moss"), dst, nullptr));
    EXPECT_FALSE(TextureUtils::LoadTexture(id, Make32(2, 2), nullptr)) << "a smaller destination";
    EXPECT_EQ(grass->GetNumRefs(), refs);
    // Gives back the reference taken by AddRef at the start of the test.
    grass->DelRef();
}

TEST_F(TextureUtilsTest, CreateTexture8StoresThePaletteAsItsTwoHalvesAndKeepsItsSwizzleFlag)
{
    std::vector<uint32_t> palette(256);
    // Each entry is different, so a wrong order after splitting and joining the palette cannot go
    // unnoticed.
    for (uint32_t i = 0; i < 256; ++i) palette[i] = 0x11223344u + i;
    // Height comes before width in this call: 4 and 16 produce a texture 16 wide and 4 high, as
    // checked below.
    ETexture* const texture = Keep(TextureUtils::CreateTexture8("icon", 4, 16, palette.data()));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetXSize(), 16);
    EXPECT_EQ(texture->GetYSize(), 4);
    EXPECT_EQ(texture->GetTextureDef().flags, 0x880u);
    // Tiled, the palette is the red-green half, then the blue-alpha half.
    const uint8_t* const bytes = texture->UpdatePalette();
    // Each half takes 256 x 2 = 512 bytes, so the second begins at byte 512. Entry 0 is 0x11223344
    // and each pair is stored with its second channel first: 22 11, then 44 33.
    EXPECT_EQ((std::array<uint8_t, 4>{bytes[0], bytes[1], bytes[512], bytes[513]}),
              (std::array<uint8_t, 4>{0x22, 0x11, 0x44, 0x33}));
    // ReadPalette goes through the deswizzled view, which joins the two halves back into whole
    // colour words.
    EXPECT_EQ(ReadPalette(texture, 256), palette);

    // A null palette is accepted: the texture is created and its first entry reads 0.
    ETexture* const empty = Keep(TextureUtils::CreateTexture8("none", 4, 16, nullptr));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ReadPalette(empty, 1)[0], 0u);
    const int32_t live = _pGfx->GetTextureCount();
    EXPECT_EQ(TextureUtils::CreateTexture8("bad", 4, 0, palette.data()), nullptr) << "no texture of width 0";
    // A refused size must not leave a half-made texture registered with the graphics manager.
    EXPECT_EQ(_pGfx->GetTextureCount(), live);
}

TEST_F(TextureUtilsTest, VerticalFlipSwapsRowsAroundAnOddMiddleAndRestoresTheSwizzleFlag)
{
    const struct {
        uint16_t h;
        uint32_t flags;
        // Entry y is the source row expected at row y after the flip. With three rows the middle
        // one stays in place, and with a single row nothing moves.
        std::vector<uint32_t> rows;
    } cases[] = {
        {3, 0x80, {2, 1, 0}},
        {4, 0, {3, 2, 1, 0}},
        {1, 0, {0}},
    };
    for (const auto& c : cases) {
        ETexture* const texture = Make32(4, c.h, c.flags);
        std::vector<uint32_t> texels(4u * c.h);
        // Each texel records its own row and column, so the check sees both that rows moved and
        // that texels within a row did not. Row 2, column 1 is 0x201.
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint32_t(i / 4) << 8 | uint32_t(i % 4);
        Fill(texture, texels);
        TextureUtils::VerticalFlip(texture);
        const std::vector<uint32_t> out = Read(texture);
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], c.rows[i / 4] << 8 | uint32_t(i % 4)) << c.h << ": " << i;
        EXPECT_EQ(texture->GetTextureDef().flags, c.flags);
    }
    // A null texture must be tolerated. There is no result to compare, so returning at all is the
    // check.
    TextureUtils::VerticalFlip(nullptr);
}

TEST_F(TextureUtilsTest, AnUpdateBracketOpensLevelZeroAndThePaletteItsViewAsksFor)
{
    ETexture* const indexed = Make8(4, 2, 256, ETextureDef::kSwizzled);
    {
        // The bracket opens the texture here and closes it at the end of the block, so the
        // restored flag can be checked only after the closing brace.
        const TextureUpdateBracket open(indexed, E_TEXUPDATE_READWRITE);
        EXPECT_EQ(indexed->GetTextureDef().flags & ETextureDef::kSwizzled, 0u) << "unswizzled for the edit";
        ASSERT_TRUE(open.HasPixels());
        ASSERT_NE(open.Palette(), nullptr);
        // Entry 1 through the swizzled format's deswizzled view.
        StoreBE32(open.Palette() + 4, 0x11223344u);
        // Row 1, column 3 of a texture 4 wide is texel 1 x 4 + 3 = 7, the one read back below.
        open.Row(1)[3] = 1;
    }
    EXPECT_EQ(indexed->GetTextureDef().flags, uint32_t(ETextureDef::kSwizzled)) << "swizzled again";
    EXPECT_EQ(ReadPalette(indexed, 2)[1], 0x11223344u);
    EXPECT_EQ(Read(indexed)[7], 1u);

    ETexture* const wide = Make32(4, 2);
    // A 32-bit texture has no palette, so this view yields null while the pixels still open. The
    // bracket closes when the test body ends, before TearDown destroys the texture.
    const TextureUpdateBracket words(wide, E_TEXUPDATE_READONLY,
                                     TextureUpdateBracket::PaletteView::kColourWordsByFormat);
    EXPECT_TRUE(words.HasPixels());
    EXPECT_EQ(words.Palette(), nullptr) << "no palette of colour words to open";
}

TEST_F(TextureUtilsTest, SepiaFollowsTheLuminanceAtItsBounds)
{
    // The outputs fit one rule: take 0.299 red + 0.587 green + 0.114 blue, cut off the fraction,
    // then add 49 for red, subtract 14 for green and 56 for blue, and clamp to 0 to 255. For 210
    // that is 259, 196 and 154, so red ends at 255. The greys around 206, 14 and 56 lie where a
    // channel reaches a clamp. Alpha passes through.
    const struct {
        std::array<uint8_t, 4> in;
        std::array<uint8_t, 4> out;
    } cases[] = {
        {{210, 210, 210, 9}, {255, 196, 154, 9}},
        {{206, 206, 206, 0}, {255, 192, 150, 0}},
        {{205, 205, 205, 0}, {254, 191, 149, 0}},
        {{12, 12, 12, 1}, {61, 0, 0, 1}},
        {{14, 14, 14, 1}, {63, 0, 0, 1}},
        {{56, 56, 56, 1}, {105, 42, 0, 1}},
        {{58, 58, 58, 1}, {107, 44, 2, 1}},
        {{57, 57, 57, 1}, {105, 42, 0, 1}},      // 0.299 + 0.587 + 0.114 of 57 is just below 57
        {{255, 0, 0, 255}, {125, 62, 20, 255}},  // 0.299 x 255 = 76.2
    };
    for (const auto& c : cases) {
        std::array<uint8_t, 4> out{};
        TextureUtils::ConvertColorArrayToSepia(c.in.data(), out.data());
        EXPECT_EQ(out, c.out) << int(c.in[0]) << " " << int(c.in[1]) << " " << int(c.in[2]);
    }
}

TEST_F(TextureUtilsTest, SepiaTonesA32BitTextureAndLeavesAn8BitOneAlone)
{
    ETexture* const wide = Make32(4, 4, 0x80);
    Fill(wide, {Word(210, 210, 210, 7), Word(0, 0, 0, 0)});
    TextureUtils::MakeTextureSepiaTone(wide);
    const std::vector<uint32_t> out = Read(wide);
    EXPECT_EQ(out[0], Word(255, 196, 154, 7));
    // Black has luminance 0, so just the 49 added to red remains. Its alpha of 0 does not exempt
    // the texel from toning.
    EXPECT_EQ(out[1], Word(49, 0, 0, 0));
    EXPECT_EQ(wide->GetTextureDef().flags, 0x80u);

    ETexture* const narrow = Make8(8, 4);
    Fill(narrow, {200, 100});
    TextureUtils::MakeTextureSepiaTone(narrow);
    // The index must stay as it was: toning it like a colour value would make it point at another
    // palette entry.
    EXPECT_EQ(Read(narrow)[0], 200u);
}

TEST_F(TextureUtilsTest, BlendingLaysTheSourceOverByItsAlpha)
{
    const uint32_t dst = Word(0, 100, 255, 40);
    // Each channel is source x alpha + destination x (255 - alpha), divided by 255 and cut off.
    // For green 0 over 100 at alpha 128 that is 12700 / 255 = 49. Without keepAlpha the result is
    // opaque, and with it the source's alpha is kept. A source alpha of 0 returns the destination
    // whole, including its alpha of 40.
    const struct {
        uint32_t src;
        bool keepAlpha;
        uint32_t expected;
    } cases[] = {
        {Word(255, 0, 1, 128), false, Word(128, 49, 127, 255)},  {Word(255, 0, 1, 128), true, Word(128, 49, 127, 128)},
        {Word(9, 8, 7, 255), false, Word(9, 8, 7, 255)},         {Word(9, 8, 7, 0), true, dst},
        {Word(255, 255, 255, 1), false, Word(1, 100, 255, 255)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextureUtils::BlendPixels32(dst, c.src, c.keepAlpha), c.expected) << std::hex << c.src;
}

TEST_F(TextureUtilsTest, ColourPackersPutRedHighAndAlphaLow)
{
    const uint8_t rgba[4] = {0x12, 0x34, 0x56, 0x78};
    uint32_t word = 0;
    TextureUtils::ArrayToColor32(rgba, &word);
    // The first array element lands in the top byte, whatever the byte order of the host.
    EXPECT_EQ(word, 0x12345678u);
    uint8_t back[4] = {};
    TextureUtils::ColorToArray32(0xA1B2C3D4u, back);
    EXPECT_EQ((std::array<uint8_t, 4>{back[0], back[1], back[2], back[3]}),
              (std::array<uint8_t, 4>{0xA1, 0xB2, 0xC3, 0xD4}));
    EXPECT_EQ(TextureUtils::GetAlpha(0xA1B2C3D4u), 0xD4);
    const uint8_t five[4] = {31, 1, 16, 1};
    uint16_t packed = 0;
    TextureUtils::ArrayToColor16(five, &packed);
    // The 16-bit form differs from the 32-bit one by placing alpha in the top bit, followed by
    // five bits each of red, green and blue: 0x8000 + 0x7C00 + 0x20 + 0x10 = 0xFC30.
    EXPECT_EQ(packed, 0xFC30);
}

}  // namespace
