// The ground writer refuses what 16-bit positions cannot hold: a side past
// 64 tiles or a height past 127 either way (NaN included).
#include "tools/GroundMeshWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(GroundMeshWriterTest, RefusesGroundSixteenBitPositionsCannotHold)
{
    const struct {
        int32_t xSize, ySize;
        float height;
        bool ok;
    } cases[] = {
        {64, 64, 127.0f, true}, {64, 64, -127.0f, true}, {65, 8, 0.0f, false},         {8, 65, 0.0f, false},
        {8, 8, 127.5f, false},  {8, 8, -127.5f, false},  {8, 8, std::nanf(""), false},
    };
    for (const auto& c : cases) {
        GroundGrid grid(c.xSize, c.ySize);
        grid.Set(3, 3, 4, 4, {c.height, 0});
        ModelFields model;
        EXPECT_EQ(BuildGroundMeshModel(grid, 1, model).Ok(), c.ok) << c.xSize << " x " << c.ySize << " at " << c.height;
    }
}

}  // namespace
