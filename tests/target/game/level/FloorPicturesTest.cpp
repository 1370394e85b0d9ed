// Pictures of the hut's painted floor drawn by the level's frame through the
// console's renderer on our rasteriser: the demo disc's level, walls and
// blue floor, the demo world's hut built in a 48 x 48 world and made a
// house as the game makes it (built, then recalculated), seen from inside
// the hut looking down at its middle, lit by the inside ambient of two
// lighting entries of the day: a dark hour and a bright one.
#include "common/engine/resource/ERShader.h"
#include "target/game/level/EIFloor.h"
#include "tests/target/game/level/ConsoleListGraphics.h"
#include "tests/target/game/level/HutPictureWorld.h"

namespace {

class FloorPicturesTest : public HutPictureWorld {
protected:
    // The house built as the game builds it; its floors made again over the
    // console's lists, the floor's shader held meanwhile so that it stays
    // the test's manager's.
    void SetUp() override
    {
        HutPictureWorld::SetUp();
        GetFixedWorld()->ComputeRooms(0);
        m_house->Init();
        m_house->ReCalcHouse();
        m_blue = _shaderman.AddRef(CalcResourceId(demo_walls::kBlueFloorShader));
        ASSERT_NE(m_blue, nullptr);
        EIFloor::DestroyFloors();
        m_lists = std::make_unique<ConsoleListGraphics>();
        EIFloor::CreateFloors(m_house.get());
    }

    void TearDown() override
    {
        EIFloor::DestroyFloors();
        EFloorShdTblNode::EmptyTable();
        m_lists.reset();
        if (m_blue) m_blue->DelRef();
        HutPictureWorld::TearDown();
    }

    // The hut's rooms lit by an entry's inside ambient, white at intensity.
    PngImage DrawLitBy(float intensity, const char* name)
    {
        Level::CreatedLightingEntry entry;
        entry.Set<LevelLightingEntryLayout::insideAmbientIntensity>(intensity);
        entry.SetColor<LevelLightingEntryLayout::insideAmbientColor>(EVec3(1.0f));
        m_house->UpdateRoomAmbient(entry);
        ClearTo({255, 0, 255, 255});
        return DrawLevelFrame(*m_level, m_window, kEye, kCentre, 0.5f, kWidth, kHeight, name);
    }

    // World x is tile y, world y tile x.
    static constexpr float kMidX = float(demo_world::kHutRect.y0 + demo_world::kHutRect.y1 - 1) / 2.0f;
    static constexpr float kMidY = float(demo_world::kHutRect.x0 + demo_world::kHutRect.x1 - 1) / 2.0f;
    static constexpr EVec3 kCentre{kMidX, kMidY, 0.0f};
    static constexpr EVec3 kEye{kMidX, kMidY - 1.5f, 1.6f};

    ERShader* m_blue = nullptr;
    std::unique_ptr<ConsoleListGraphics> m_lists;
};

TEST_F(FloorPicturesTest, TheHutsFloorShowsItsBlueDimmerAtTheDarkHourThanAtTheBrightOne)
{
    const uint16_t hut = GetFixedWorld()->GetRoom(CTilePt(int(kMidY), int(kMidX), 1));
    ASSERT_NE(hut, 0) << "the hut is a room of its own";
    ASSERT_NE(m_level->m_floorPerRoom[GetLightRoomID(hut)], nullptr) << "the house made the hut's floor";

    const PngImage bright = DrawLitBy(1.0f, "hut-floor-bright");
    ASSERT_TRUE(bright.ok);
    const PngImage dark = DrawLitBy(0.3f, "hut-floor-dark");
    ASSERT_TRUE(dark.ok);
    const Rgb lit = PixelAt(bright, kCentre), dim = PixelAt(dark, kCentre);

    // The texel (40, 70, 210) under a vertex colour of 128.
    EXPECT_GT(lit.b, 90) << int(lit.r) << " " << int(lit.g) << " " << int(lit.b);
    EXPECT_GT(lit.b, 2 * lit.g) << "blue, not the grass below it";
    EXPECT_LT(dim.b + 40, lit.b) << int(dim.b) << " against " << int(lit.b);
    EXPECT_GT(dim.b, dim.r) << "still blue in the dark";
}

}  // namespace
