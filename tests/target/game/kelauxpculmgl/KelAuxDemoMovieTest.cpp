// The demo disc's main-menu movie through the host: loaded from the disc's
// flashes into level 0, its first frame's solid shape and bitmap-filled
// shape reach the render context.
#include "target/game/kelauxpculmgl/KelAuxGeometry.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"
#include "tools/DemoDisc.h"
#include "tools/DemoMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using KelAuxDemoMovieTest = KelAuxWorld;

TEST_F(KelAuxDemoMovieTest, TheMainMenuLoadsIntoLevelZeroAndDrawsItsShapesAndBitmap)
{
    std::vector<ResourceEntry> entries;
    ASSERT_TRUE(BuildDemoDiscEntries(entries).Ok());
    // The host gets this one entry alone, so the movie has to load without any other flash from
    // the disc.
    std::erase_if(entries, [](const ResourceEntry& e) { return e.kind != "flashes" || e.name != "mainmenu"; });
    ASSERT_EQ(entries.size(), 1u);
    StartFlashes(entries);

    KelAuxPCUlmGL_LoadFile("mainmenu");
    // Loading goes on across frames, so a few must run before the level is looked at.
    for (int i = 0; i < 4; ++i) Frame();
    ASSERT_NE(gLevelInfo[0].pGEOData, nullptr) << "the movie's geometry came with it";
    EXPECT_NE(loadRenderingUnit(&gLevelInfo[0], kDemoMovieSolidShape), nullptr);
    EXPECT_NE(loadRenderingUnit(&gLevelInfo[0], kDemoMovieTiledShape), nullptr);

    OpenRC();
    KelAuxPCUlmGL_VertexMatrixId();
    // With no mask counted, shapes draw at z 20, the depth the strips below are searched by.
    iUseStencil = 0;
    KelRender();
    const std::vector<std::string>& calls = KelAuxTracingRC::sCalls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "TriStrip(3) at z 20"), 4) << "two triangles of each shape";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Stencil(0, 3, 0)"), calls.end()) << "the bitmap fill drew";
    // Four strips of three vertices. The solid shape comes first and takes vertices 0 to 5, so
    // vertex 6 is the first of the bitmap fill.
    ASSERT_EQ(KelAuxTracingRC::sStrips.size(), 12u);
    EXPECT_EQ(KelAuxTracingRC::sStrips[0].color[2], 0xC0u) << "the solid's blue";
    EXPECT_EQ(KelAuxTracingRC::sStrips[6].tc.y, 1.0f) << "the fill's first corner is (U1, V2)";
}

}  // namespace
