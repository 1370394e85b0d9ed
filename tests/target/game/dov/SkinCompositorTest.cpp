// The skin compositor: how a layer lies over the skin and what it leaves in
// the reflection mask (the final alpha), the layers it skips, the order and
// extent of layers, the palettised destination, the scratch texture's life,
// and the precomposited quadrant.
#include "target/game/dov/SkinCompositor.h"
#include "tests/target/game/dov/SkinWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Composites solid-colour layers into a quadrant and compares single texels with colours worked
// out by hand. The tests enter source textures in the texture manager, pass their ids in
// TextureBlendInfo records, and read the destination back as 0xRRGGBBAA words.
// CreateSkinFromLayers takes the skin id, then tattoos with their count, then garments with
// theirs; its flag is true for the 128-texel game size and false for character creation. One
// compositor may serve several calls and keeps its scratch texture between them.
class SkinCompositorTest : public SkinWorld {
protected:
    // A mask id of 0 means no separate mask: the texture's own alpha then gives the reflection
    // value, unless `layered` is set.
    static TextureBlendInfo Layer(uint32_t texture, uint32_t mask, TRect<uint16_t> rect, bool layered = false)
    {
        TextureBlendInfo info;
        info.nTextureID = texture;
        info.nReflectionMaskID = mask;
        info.destRect = rect;
        info.bIsLayered = layered ? 1 : 0;
        return info;
    }
};

// Opaque skin reads back as 0x646464E0, since 255 & 0xE0 = 224; hence kSkin & ~0x1Fu in the
// expectations.
constexpr uint32_t kSkin = Rgba(100, 100, 100, 255);
// Over kSkin this gives red (200 * 128 + 100 * 127) / 255 = 150, and green and blue 100 * 127 /
// 255 = 49, fractions dropped.
constexpr uint32_t kHalfRed = Rgba(200, 0, 0, 128);

TEST_F(SkinCompositorTest, ALayerLiesOverTheSkinByItsAlphaAndLeavesItsMaskInTheTopThreeBits)
{
    const uint32_t skin = Solid32("skin", 128, 128, kSkin);
    const uint32_t halfRed = Solid32("half_red", 4, 4, kHalfRed);
    const uint32_t clear = Solid32("clear", 4, 4, Rgba(200, 0, 0, 0));
    const uint32_t grey = Solid32("grey", 4, 4, Rgba(200, 10, 20, 128));
    // The low bits of 0x7F make the cut visible: 0x7F & 0xE0 = 0x60. The 9s must not reach the
    // result, since a mask supplies alpha alone.
    const uint32_t mask8 = Solid8("mask8", 4, 4, Rgba(9, 9, 9, 0x7F));
    const uint32_t mask32 = Solid32("mask32", 4, 4, Rgba(1, 2, 3, 0x40));
    const uint32_t smallMask = Solid8("small_mask", 2, 4, Rgba(9, 9, 9, 0x7F));
    // The right edge is exclusive: texel (9, 9) lies inside and (12, 9) is in the first column
    // outside.
    const TRect<uint16_t> rect(8, 8, 12, 12);
    const struct {
        const char* what;
        // 0 means no skin: the ground is then black with mask 0xE0, and a layer's colour is
        // written unblended whatever its alpha.
        uint32_t skin;
        TextureBlendInfo layer;
        uint32_t inside;
        uint32_t outside;
    } cases[] = {
        {"half alpha over the skin", skin, Layer(halfRed, 0, rect), Rgba(150, 49, 49, 128), Rgba(100, 100, 100, 0xE0)},
        {"alpha 0 keeps the colour, masks 0", skin, Layer(clear, 0, rect), Rgba(100, 100, 100, 0), kSkin & ~0x1Fu},
        {"a layered layer is full alpha", skin, Layer(halfRed, 0, rect, true), Rgba(150, 49, 49, 0xE0), kSkin & ~0x1Fu},
        {"without a skin the layer is copied", 0, Layer(grey, 0, rect), Rgba(200, 10, 20, 128), Rgba(0, 0, 0, 0xE0)},
        {"a palettised mask gives its entry's alpha", skin, Layer(halfRed, mask8, rect, true), Rgba(150, 49, 49, 0x60),
         kSkin & ~0x1Fu},
        {"a 32-bit mask gives its alpha", skin, Layer(halfRed, mask32, rect), Rgba(150, 49, 49, 0x40), kSkin & ~0x1Fu},
        {"a missing mask skips the layer", skin, Layer(halfRed, 0xBAD, rect), kSkin & ~0x1Fu, kSkin & ~0x1Fu},
        {"a mask of another size skips the layer", skin, Layer(halfRed, smallMask, rect), kSkin & ~0x1Fu,
         kSkin & ~0x1Fu},
        {"a missing texture is skipped", skin, Layer(0xBAD, 0, rect), kSkin & ~0x1Fu, kSkin & ~0x1Fu},
    };
    ERTexture* const quadrant = Enter("quadrant", Device32(128, 128));
    for (const auto& c : cases) {
        SkinCompositor compositor;
        compositor.CreateSkinFromLayers(quadrant, kVOKPARTS_MAP_UR, true, c.skin, nullptr, 0, &c.layer, 1);
        EXPECT_EQ(TexelAt(quadrant->GetTexture(), 9, 9), c.inside) << c.what;
        EXPECT_EQ(TexelAt(quadrant->GetTexture(), 12, 9), c.outside) << c.what;
    }
}

TEST_F(SkinCompositorTest, AGarmentWhoseTextureIsItsMaskIsNotBlendedButSuchATattooIs)
{
    const uint32_t red = Solid32("red", 4, 4, Rgba(255, 0, 0, 255));
    const TextureBlendInfo self = Layer(red, red, TRect<uint16_t>(0, 0, 4, 4));
    ERTexture* const quadrant = Enter("quadrant", Device32(128, 128));
    SkinCompositor compositor;
    // As a garment the layer is skipped and the black ground stays. The second call passes the
    // same record as a tattoo, and the red arrives.
    compositor.CreateSkinFromLayers(quadrant, 0, true, 0, nullptr, 0, &self, 1);
    EXPECT_EQ(TexelAt(quadrant->GetTexture(), 1, 1), Rgba(0, 0, 0, 0xE0));
    compositor.CreateSkinFromLayers(quadrant, 0, true, 0, &self, 1, nullptr, 0);
    EXPECT_EQ(TexelAt(quadrant->GetTexture(), 1, 1), Rgba(255, 0, 0, 0xE0));
}

TEST_F(SkinCompositorTest, ClothingLiesOverTattoosAndLayersKeepToTheSmallerOfRectangleAndTexture)
{
    const uint32_t skin = Solid32("skin", 256, 256, kSkin);
    const uint32_t blue = Solid32("blue", 16, 16, Rgba(0, 0, 255, 255));
    const uint32_t green = Solid32("green", 4, 4, Rgba(0, 255, 0, 255));
    // In character creation a rectangle unit is two texels: the tattoo covers
    // texels 16..31 (cut from 16 x 16 to 8 x 8 units), the garment 20..23.
    const TextureBlendInfo tattoo = Layer(blue, 0, TRect<uint16_t>(8, 8, 16, 16));
    const TextureBlendInfo garment = Layer(green, 0, TRect<uint16_t>(10, 10, 20, 20));
    ERTexture* const quadrant = Enter("quadrant", Device32(256, 256));
    SkinCompositor compositor;
    // False selects the creation size, where the multiplier of 2 set in SetUp makes a unit two
    // texels. The garment's ten units would span 20 texels, but its texture ends after four.
    compositor.CreateSkinFromLayers(quadrant, 0, false, skin, &tattoo, 1, &garment, 1);
    ETexture* const out = quadrant->GetTexture();
    // Most points sit in pairs across an edge: 15 and 16, 31 and 32 for the tattoo, 23 and 24 for
    // the garment, where blue shows again beside the green.
    const struct {
        uint32_t x, y, colour;
    } points[] = {
        {15, 16, Rgba(100, 100, 100, 0xE0)}, {16, 16, Rgba(0, 0, 255, 0xE0)}, {31, 31, Rgba(0, 0, 255, 0xE0)},
        {32, 16, Rgba(100, 100, 100, 0xE0)}, {20, 20, Rgba(0, 255, 0, 0xE0)}, {23, 23, Rgba(0, 255, 0, 0xE0)},
        {24, 20, Rgba(0, 0, 255, 0xE0)},
    };
    for (const auto& p : points) EXPECT_EQ(TexelAt(out, p.x, p.y), p.colour) << p.x << ", " << p.y;
}

TEST_F(SkinCompositorTest, ARectangleReachingPastTheQuadrantIsCutAtItsEdge)
{
    const uint32_t red = Solid32("red", 16, 16, Rgba(255, 0, 0, 255));
    // The first rectangle keeps 8 of its 16 texels each way, the second starts beyond the edge,
    // and the third runs backwards: 30 - 40 held in a uint16_t would be 65526, which must not be
    // taken as a width.
    const TextureBlendInfo layers[] = {Layer(red, 0, TRect<uint16_t>(120, 120, 136, 136)),
                                       Layer(red, 0, TRect<uint16_t>(200, 0, 216, 16)),
                                       Layer(red, 0, TRect<uint16_t>(40, 40, 30, 30))};
    ERTexture* const quadrant = Enter("quadrant", Device32(128, 128));
    SkinCompositor compositor;
    compositor.CreateSkinFromLayers(quadrant, 0, true, 0, nullptr, 0, layers, 3);
    EXPECT_EQ(TexelAt(quadrant->GetTexture(), 127, 127), Rgba(255, 0, 0, 0xE0));
    EXPECT_EQ(TexelAt(quadrant->GetTexture(), 119, 127), Rgba(0, 0, 0, 0xE0));
    EXPECT_EQ(TexelAt(quadrant->GetTexture(), 35, 35), Rgba(0, 0, 0, 0xE0)) << "a reversed rectangle covers nothing";
}

TEST_F(SkinCompositorTest, APalettisedQuadrantHoldsTheColoursThroughItsPalette)
{
    const uint32_t skin = Solid32("skin", 128, 128, kSkin);
    const uint32_t red = Solid32("red", 4, 4, Rgba(255, 0, 0, 255));
    const TextureBlendInfo garment = Layer(red, 0, TRect<uint16_t>(0, 0, 4, 4));
    ERTexture* const quadrant = Enter("quadrant", Device8(128, 128));
    SkinCompositor compositor;
    compositor.CreateSkinFromLayers(quadrant, 0, true, skin, nullptr, 0, &garment, 1);
    EXPECT_TRUE(compositor.IsDestPalettized());
    // The quantiser may move a channel by a step or two.
    const auto near = [](uint32_t a, uint32_t b) {
        for (int shift = 0; shift < 32; shift += 8) {
            // The channels become signed before the subtraction; unsigned, 99 - 100 would wrap to
            // a huge value instead of differing by 1. Alpha gets the same tolerance as the
            // colours.
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
        }
        return true;
    };
    EXPECT_PRED2(near, TexelAt(quadrant->GetTexture(), 1, 1), Rgba(255, 0, 0, 0xE0));
    EXPECT_PRED2(near, TexelAt(quadrant->GetTexture(), 64, 64), Rgba(100, 100, 100, 0xE0));
}

TEST_F(SkinCompositorTest, TheScratchTextureIsKeptWhileItsSizeHoldsAndGoesWithTheCompositor)
{
    ERTexture* const game = Enter("game", Device32(128, 128));
    ERTexture* const creation = Enter("creation", Device32(256, 256));
    // Counted after both destinations exist, so a rise of 1 is the scratch texture alone.
    const int32_t before = _pGfx->GetTextureCount();
    {
        SkinCompositor compositor;
        compositor.CreateSkinFromLayers(game, 0, true, 0, nullptr, 0, nullptr, 0);
        ETexture* const scratch = compositor.GetScratchTexture();
        ASSERT_NE(scratch, nullptr);
        EXPECT_EQ(scratch->GetXSize(), 128);
        EXPECT_EQ(_pGfx->GetTextureCount(), before + 1);
        compositor.CreateSkinFromLayers(game, 1, true, 0, nullptr, 0, nullptr, 0);
        EXPECT_EQ(compositor.GetScratchTexture(), scratch);
        // Going from 128 to 256 replaces the scratch texture. The count stays at before + 1, so
        // the old one is freed and `scratch` must not be used from here on.
        compositor.CreateSkinFromLayers(creation, 1, false, 0, nullptr, 0, nullptr, 0);
        EXPECT_EQ(compositor.GetScratchTexture()->GetXSize(), 256);
        EXPECT_EQ(compositor.GetDestSize(), 256);
        EXPECT_EQ(_pGfx->GetTextureCount(), before + 1);
    }
    EXPECT_EQ(_pGfx->GetTextureCount(), before);
}

TEST_F(SkinCompositorTest, APrecompositedQuadrantIsTakenOnlyAtTheQuadrantsSize)
{
    const uint32_t right = Solid8("right", 256, 256, Rgba(1, 2, 3, 4));
    const uint32_t wrong = Solid8("wrong", 128, 128, Rgba(5, 6, 7, 8));
    const uint32_t noTexture = Enter("empty", nullptr)->GetResId();
    ERTexture* const quadrant = Enter("quadrant", Device8(256, 256));
    SkinCompositor compositor;
    // The flag runs the other way from CreateSkinFromLayers: true asks for the creation size, here
    // 256, so a 128-texel source is refused.
    EXPECT_FALSE(compositor.CreateSkinQuadrantPrecomposited(quadrant, wrong, true));
    EXPECT_NE(TexelAt(quadrant->GetTexture(), 0, 0), Rgba(5, 6, 7, 8));
    EXPECT_FALSE(compositor.CreateSkinQuadrantPrecomposited(quadrant, right, false)) << "the game size is 128";
    EXPECT_FALSE(compositor.CreateSkinQuadrantPrecomposited(quadrant, 0, true));
    EXPECT_FALSE(compositor.CreateSkinQuadrantPrecomposited(quadrant, 0xBAD, true));
    EXPECT_FALSE(compositor.CreateSkinQuadrantPrecomposited(quadrant, noTexture, true));
    EXPECT_FALSE(compositor.CreateSkinQuadrantPrecomposited(nullptr, right, true));
    EXPECT_TRUE(compositor.CreateSkinQuadrantPrecomposited(quadrant, right, true));
    EXPECT_EQ(TexelAt(quadrant->GetTexture(), 0, 0), Rgba(1, 2, 3, 4));
    EXPECT_TRUE(compositor.CreateSkinQuadrantPrecomposited(quadrant, quadrant->GetResId(), true)) << "itself";
    // Refused and accepted calls alike must give back any reference they take, leaving the count
    // at 1.
    for (const uint32_t id : {right, wrong}) EXPECT_EQ(_textureman.GetRef(id)->GetNumRefs(), 1) << std::hex << id;

    // The creation size is 128 times this multiplier, so the source refused above now fits.
    // TearDown puts it back to 2.
    gVokPartsMapSizeMultiplier_DOV = 1;
    EXPECT_TRUE(compositor.CreateSkinQuadrantPrecomposited(Enter("small", Device8(128, 128)), wrong, true))
        << "with the game's assets shown, a creation quadrant is 128";
}

}  // namespace
