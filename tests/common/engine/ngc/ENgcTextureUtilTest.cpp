/*
 * Compares tiled texture bytes with linear images held in memory. Two tests pin exact byte
 * positions for the C8 and RGBA8 layouts, and the last sends a pseudo-random image through each
 * swizzle and its inverse. The round trip accepts any reversible reordering, so only the fixed
 * positions tie a layout to a definite tile order.
 */
#include "common/engine/ngc/ENgcTextureUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

TEST(ENgcTextureUtil, SwizzleToC8LaysOutEightByFourTilesInRowOrder)
{
    // 16 × 8 texels, each texel holding its own (x, y) as y * 16 + x.
    constexpr uint32_t kWidth = 16, kHeight = 8;
    std::vector<uint8_t> linear(kWidth * kHeight);
    for (uint32_t i = 0; i < linear.size(); ++i) linear[i] = uint8_t(i);
    // The fill 0xEE (238) lies above the largest texel value, 127, so a byte left unwritten cannot
    // pass for an expected texel.
    std::vector<uint8_t> tiled(linear.size(), 0xEE);
    ENgcTextureUtil::SwizzleToC8(linear.data(), kWidth, kHeight, tiled.data());

    // Tile (1, 0) starts at byte 32 with texels (8..15, 0); tile (0, 1) at 64
    // with row 4; each tile row is 8 bytes.
    const struct {
        // Byte 40 is 8 bytes into the second tile, so its row 1, column 0: texel (8, 1), value 1 *
        // 16 + 8 = 24.
        uint32_t at;
        uint8_t texel;
    } cases[] = {{0, 0}, {7, 7}, {8, 16}, {31, 3 * 16 + 7}, {32, 8}, {40, 16 + 8}, {64, 4 * 16}, {127, 7 * 16 + 15}};
    for (const auto& c : cases) EXPECT_EQ(tiled[c.at], c.texel) << "byte " << c.at;
}

TEST(ENgcTextureUtil, RGBA8TilesHoldTheAlphaRedPairsThenTheGreenBluePairs)
{
    // One 4 x 4 tile whose texel i is (i, 16 + i, 32 + i, 48 + i).
    std::vector<uint8_t> linear(64);
    for (uint32_t i = 0; i < 16; ++i) {
        // All 64 bytes differ: the value divided by 16 names the channel and the remainder names
        // the texel.
        for (uint32_t c = 0; c < 4; ++c) linear[i * 4 + c] = uint8_t(16 * c + i);
    }
    std::vector<uint8_t> tiled(64, 0);
    ENgcTextureUtil::SwizzleToRGBA8(linear.data(), 4, 4, tiled.data());
    const std::vector<uint8_t> start = {48, 0, 49, 1};     // (A, R) of texels 0 and 1
    const std::vector<uint8_t> second = {16, 32, 17, 33};  // (G, B) of texels 0 and 1
    EXPECT_EQ(std::vector<uint8_t>(tiled.begin(), tiled.begin() + 4), start);
    EXPECT_EQ(std::vector<uint8_t>(tiled.begin() + 32, tiled.begin() + 36), second);
    EXPECT_EQ(tiled[31], 15) << "red of texel 15";
}

TEST(ENgcTextureUtil, EverySwizzleRoundTripsASeededImage)
{
    using Swizzle = void (*)(const uint8_t*, uint32_t, uint32_t, uint8_t*);
    const struct {
        const char* name;
        Swizzle to;
        Swizzle from;
        uint32_t bitsPerTexel;
    } cases[] = {
        {"RGBA8", ENgcTextureUtil::SwizzleToRGBA8, ENgcTextureUtil::SwizzleFromRGBA8, 32},
        {"RGB5A3", ENgcTextureUtil::SwizzleToRGB5A3, ENgcTextureUtil::SwizzleFromRGB5A3, 16},
        {"C8", ENgcTextureUtil::SwizzleToC8, ENgcTextureUtil::SwizzleFromC8, 8},
        {"C4", ENgcTextureUtil::SwizzleToC4, ENgcTextureUtil::SwizzleFromC4, 4},
    };
    // Both sizes are multiples of every format's tile, up to 8 x 8 for C4, so no tile is partial.
    constexpr uint32_t kWidth = 32, kHeight = 16;
    constexpr uint32_t kSeed = 0x5EED;
    for (const auto& c : cases) {
        std::vector<uint8_t> linear(kWidth * kHeight * c.bitsPerTexel / 8);
        uint32_t state = kSeed;
        for (uint8_t& b : linear) {
            state = state * 1664525u + 1013904223u;
            // The top byte is taken because the low bits of such a generator repeat after short
            // cycles.
            b = uint8_t(state >> 24);
        }
        std::vector<uint8_t> tiled(linear.size(), 0);
        std::vector<uint8_t> back(linear.size(), 0);
        c.to(linear.data(), kWidth, kHeight, tiled.data());
        // A plain copy in both directions would also round trip, so this check rules it out.
        EXPECT_NE(tiled, linear) << c.name << ": a tiling of several tiles moves bytes";
        c.from(tiled.data(), kWidth, kHeight, back.data());
        EXPECT_EQ(back, linear) << c.name << " seed " << kSeed;
    }
}
