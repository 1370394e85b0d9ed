// Pictures of the hut's walls drawn by the level's frame through the
// console's renderer on our rasteriser: the demo disc's level, wall models
// and red wallpaper (built at test time), the demo world's hut built in a
// 48 x 48 world, seen from inside at eye height 1.5 toward its wall of
// least world y, with the ground beyond the wall at the checked pixel.
#include "common/base/core/ResourceId.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERoom.h"
#include "tests/target/game/level/HutPictureWorld.h"
#include "tools/ShaderWriter.h"
#include "tools/TextureWriter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr const char* kBluePaper = "wallpaper_blue";

bool Reddish(const Rgb& c) { return c.r > 140 && c.g < 90 && c.b < 90; }
bool Bluish(const Rgb& c) { return c.b > 140 && c.r < 90 && c.g < 90; }

class WallPicturesTest : public HutPictureWorld {
protected:
    // A second wallpaper, blue, for the painted wall.
    void AddEntries(std::vector<ResourceEntry>& entries) override
    {
        std::vector<uint8_t> texels;
        for (int i = 0; i < 64; ++i) texels.insert(texels.end(), {30, 30, 200, 255});
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(BuildTextureEntry(kBluePaper, TextureFieldsOf(8, 8, 32, 1), texels, {}, bytes).Ok());
        entries.push_back({"textures", kBluePaper, bytes, 0});
        entries.push_back({"shaders", kBluePaper, ShaderEntry(OnePass(CalcResourceId(kBluePaper))), 0});
    }
    TileSetsData TileSets() const override
    {
        TileSetsData sets;
        sets.walls = {WallTileEntry{50, u"Red", CalcResourceId(demo_walls::kWallpaperShader)},
                      WallTileEntry{60, u"Blue", CalcResourceId(kBluePaper)}};
        return sets;
    }

    void TearDown() override
    {
        m_walls.reset();
        HutPictureWorld::TearDown();
    }

    // The hut's walls, built as the house builds them.
    void BuildWalls(EWallUpDownStateType state)
    {
        m_walls.reset();
        m_level->ClearWallIndexSaves();
        m_walls = std::make_unique<ERoom>();
        m_walls->Init();
        m_walls->SetWallState(state);
    }

    // The hut's wall of least world y: the kTopLeft faces of tile column
    // x0, at world y x0 - 0.5.
    EIWallPart* WallPieceAtTileY(int y)
    {
        const TNodeList<ERoomWall*>& runs = *m_walls->GetWallListByDirection(3);
        for (auto r = runs.Head(); r; r = runs.Next(r)) {
            const TNodeList<EIWallPart*>& pieces = runs.GetData(r)->m_wallInstances;
            for (auto p = pieces.Head(); p; p = pieces.Next(p))
                if (pieces.GetData(p)->GetTile().mX == demo_world::kHutRect.x0 && pieces.GetData(p)->GetTile().mY == y)
                    return pieces.GetData(p);
        }
        return nullptr;
    }

    // From the hut's middle at eye height, looking down past the wall.
    PngImage DrawFrame(const char* name)
    {
        ClearTo({255, 0, 255, 255});
        return DrawLevelFrame(*m_level, m_window, kEye, EVec3(kEye.x, kEye.y - 5.0f, 0.0f), 0.5f, kWidth, kHeight,
                              name);
    }

    // The eye in the hut: world x is tile y, world y tile x.
    static constexpr EVec3 kEye{float(demo_world::kHutRect.y0 + 2), float(demo_world::kHutRect.x0 + 2), 1.5f};
    // Beyond the wall on a sight line through its face, and the ground
    // inside the hut, in front of the wall.
    static constexpr EVec3 kBeyond{kEye.x, float(demo_world::kHutRect.x0) - 1.0f, 0.0f};
    static constexpr EVec3 kFloorInside{kEye.x, float(demo_world::kHutRect.x0) + 0.5f, 0.0f};

    std::unique_ptr<ERoom> m_walls;
};

TEST_F(WallPicturesTest, FromInsideTheHutTheWallShowsItsRedUpAndTheGroundBeyondDown)
{
    const Rgb grass{demo_level::kGrassColour[0], demo_level::kGrassColour[1], demo_level::kGrassColour[2]};
    BuildWalls(WallUp);
    const PngImage up = DrawFrame("hut-wall-up");
    ASSERT_TRUE(up.ok);
    EXPECT_TRUE(Reddish(PixelAt(up, kBeyond))) << "the wall stands between the eye and what lies beyond";
    EXPECT_EQ(PixelAt(up, kFloorInside), grass) << "the ground inside the hut";

    BuildWalls(WallDown);
    const PngImage down = DrawFrame("hut-wall-down");
    ASSERT_TRUE(down.ok);
    EXPECT_EQ(PixelAt(down, kBeyond), grass) << "a lowered wall is not drawn";
    EXPECT_EQ(PixelAt(down, kFloorInside), grass);
}

TEST_F(WallPicturesTest, AFadingWallBlendsItsRedWithTheGroundThroughTheOrderTable)
{
    BuildWalls(WallDown);
    const PngImage down = DrawFrame("hut-wall-gone");
    ASSERT_TRUE(down.ok);
    BuildWalls(WallUp);
    const PngImage up = DrawFrame("hut-wall-standing");
    ASSERT_TRUE(up.ok);
    EIWallPart* const piece = WallPieceAtTileY(int(kEye.x));
    ASSERT_NE(piece, nullptr);
    piece->SetWallState(WallFade, true);
    piece->SetUpperAlpha(0, 0.5f);
    const PngImage png = DrawFrame("hut-wall-fading");
    ASSERT_TRUE(png.ok);
    const Rgb wall = PixelAt(up, kBeyond), behind = PixelAt(down, kBeyond), faded = PixelAt(png, kBeyond);
    const auto between = [](int v, int a, int b) { return v > std::min(a, b) + 10 && v < std::max(a, b) - 10; };
    EXPECT_TRUE(between(faded.r, wall.r, behind.r)) << int(faded.r);
    EXPECT_TRUE(between(faded.g, wall.g, behind.g)) << int(faded.g);
}

TEST_F(WallPicturesTest, APaintedWallShowsItsOwnPaper)
{
    const int y = int(kEye.x);
    TileWalls walls = GetFixedWorld()->GetWall(CTilePt(demo_world::kHutRect.x0, y, 1));
    walls.SetPattern(1, kTopLeft);
    GetFixedWorld()->SetWall(CTilePt(demo_world::kHutRect.x0, y, 1), walls);
    BuildWalls(WallUp);
    const PngImage png = DrawFrame("hut-wall-painted");
    ASSERT_TRUE(png.ok);
    EXPECT_TRUE(Bluish(PixelAt(png, kBeyond))) << "pattern 1 is the set's blue";
    // The next tile's face keeps pattern 0, the red.
    EXPECT_TRUE(Reddish(PixelAt(png, EVec3(kEye.x + 1.0f, float(demo_world::kHutRect.x0) - 0.45f, 1.0f))));
}

}  // namespace
