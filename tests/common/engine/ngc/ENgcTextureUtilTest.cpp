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
    std::vector<uint8_t> tiled(linear.size(), 0xEE);
    ENgcTextureUtil::SwizzleToC8(linear.data(), kWidth, kHeight, tiled.data());

    // Tile (1, 0) starts at byte 32 with texels (8..15, 0); tile (0, 1) at 64
    // with row 4; each tile row is 8 bytes.
    const struct {
        uint32_t at;
        uint8_t texel;
    } cases[] = {{0, 0}, {7, 7}, {8, 16}, {31, 3 * 16 + 7}, {32, 8}, {40, 16 + 8}, {64, 4 * 16}, {127, 7 * 16 + 15}};
    for (const auto& c : cases) EXPECT_EQ(tiled[c.at], c.texel) << "byte " << c.at;
}

TEST(ENgcTextureUtil, UnswizzleFromC8UndoesTheTiling)
{
    constexpr uint32_t kWidth = 32, kHeight = 32;
    std::vector<uint8_t> linear(kWidth * kHeight);
    for (uint32_t i = 0; i < linear.size(); ++i) linear[i] = uint8_t(i * 7 + i / 256);
    std::vector<uint8_t> tiled(linear.size(), 0);
    std::vector<uint8_t> back(linear.size(), 0);
    ENgcTextureUtil::SwizzleToC8(linear.data(), kWidth, kHeight, tiled.data());
    ASSERT_NE(tiled, linear);
    ENgcTextureUtil::UnswizzleFromC8(tiled.data(), kWidth, kHeight, back.data());
    EXPECT_EQ(back, linear);
}
