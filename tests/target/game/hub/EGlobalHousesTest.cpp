// The hub's current house, the camera's window, the wall set's pattern
// numbers and the cursor's tile, over tile data written by the project's
// writer.
#include "common/engine/graphics/E3DWindow.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/HubTables.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "tests/target/game/HubWorld.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/level/ObjectManDoubles.h"
#include "tools/TileSetsWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class EGlobalHousesTest : public HubWorld {
protected:
    void TearDown() override
    {
        // The cursor test registers a tool that lives on its own stack. Resetting here drops that
        // pointer even when the test was left early by an assertion.
        InteractorModule::InteractorManager::ResetForTest();
        HubWorld::TearDown();
    }
};

TEST_F(EGlobalHousesTest, SettingAHouseDeletesTheOldOneAndPlacesTheNewAtTheHubOffset)
{
    // Counts are compared with this starting number, so a house that was already alive would not
    // upset them.
    const int32_t live = EHouse::CountLive();
    // The offsets are set before SetCurHouse because it places the new house by them. They differ
    // so that the exchange shows: x must come out as 1.5 and y as 0.5.
    Hub()._global_house_offx = 0.5f;
    Hub()._global_house_offy = 1.5f;
    Hub().SetCurHouse(3);
    Hub().SetCurHouse(4);
    ASSERT_NE(EGlobal::GetHouse(), nullptr);
    EXPECT_EQ(EHouse::CountLive(), live + 1) << "the first house is deleted";
    EXPECT_EQ(EGlobal::GetHouse()->GetLotNum(), 4);
    // Kept exchanged: component 0 goes with a tile's x, which is world y.
    EXPECT_EQ(EGlobal::GetHouse()->GetHouseOff().x, 1.5f);
    EXPECT_EQ(EGlobal::GetHouse()->GetHouseOff().y, 0.5f);
    EXPECT_NE(EGlobal::GetHouse()->GetWallMan(), nullptr) << "walls";
    EXPECT_NE(EGlobal::GetHouse()->m_pObjectMan, nullptr) << "objects";
    EXPECT_FALSE(EGlobal::GetHouse()->IsForNeighborhood());

    // Clearing deletes the house as well as forgetting it, which is why the count returns to its
    // start.
    Hub().ClearCurHouse();
    EXPECT_EQ(EGlobal::GetHouse(), nullptr);
    EXPECT_EQ(EHouse::CountLive(), live);
}

TEST_F(EGlobalHousesTest, RecalculatingRebuildsTheHouseThenItsObjectDrawables)
{
    EGlobal::RecalcHouse();  // no house: nothing to do

    Hub().SetCurHouse(1);
    // The manager is kept aside, since its pointer is taken off the house for the first
    // recalculation and must be put back for the second.
    EIObjectMan* const objects = EGlobal::GetHouse()->m_pObjectMan;
    auto* const drawable = new CountingDrawable;
    objects->AttachObject(drawable);
    EGlobal::GetHouse()->m_pObjectMan = nullptr;
    EGlobal::RecalcHouse();
    EXPECT_EQ(EGlobal::GetHouse()->CountRecalcs(), 1) << "without an object manager";

    EGlobal::GetHouse()->m_pObjectMan = objects;
    EGlobal::RecalcHouse();
    EXPECT_EQ(EGlobal::GetHouse()->CountRecalcs(), 2);
    // One and not two: the recalculation without a manager rebuilt the house but could not reach
    // the drawable.
    EXPECT_EQ(drawable->orients, 1) << "the drawables are placed again";
}

TEST_F(EGlobalHousesTest, TheWindowIsTheCamerasAndWithoutOneNothingIsTransformed)
{
    EXPECT_EQ(EGlobal::GetWin(), nullptr);
    // Filled with 7 so that a result left alone can be told from one that was set to zero.
    EVec3 out(7.0f);
    EGlobal::TransformToWorld(EVec2(0.5f, 0.5f), out);
    EXPECT_EQ(out.x, 7.0f) << "no window, no direction";

    auto camera = std::make_unique<EVoksCam>();
    Hub().SetCam(camera.get());
    ASSERT_EQ(EGlobal::GetWin(), camera->GetWin());
    E3DWindow* const window = camera->GetWin();
    window->SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
    window->SetProjection(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    window->SetLookAt(EVec3(0.0f, -10.0f, 5.0f), EVec3(0.0f), EVec3(0.0f, 0.0f, 1.0f));
    EVec3 want(0.0f);
    // The wanted point comes from the window itself. The hub must hand on the same input, so the
    // results can be compared exactly.
    ASSERT_TRUE(camera->GetWin()->TransformToWorld(EVec2(0.25f, 0.75f), want));
    EGlobal::TransformToWorld(EVec2(0.25f, 0.75f), out);
    EXPECT_EQ(out.x, want.x);
    EXPECT_EQ(out.y, want.y);
    EXPECT_EQ(out.z, want.z);
    // The hub only borrows the camera, which is deleted at the end of this test, so its pointer
    // has to be cleared first.
    Hub().SetCam(nullptr);
}

TEST_F(EGlobalHousesTest, AWallTilesIndexIsItsPlaceInTheSetAndZeroWhenAbsent)
{
    QuickdataImageBuilder b;
    b.SetImageName("tiles");
    b.SetLanguageCount(1);
    TileSetsData sets;
    // The missing middle entry keeps its place as a null, so "stripes" stays at index 2. Closing
    // the gap would shift the numbers of the walls after it.
    sets.walls = {WallTileEntry{10, u"plain", 0x100}, std::nullopt, WallTileEntry{30, u"stripes", 0x300}};
    sets.fences = {FenceDataEntry{0x500, 5, u"picket"}};
    AddTileSetTables(b, sets);
    std::vector<uint8_t> entry;
    ASSERT_TRUE(b.Build(entry).Ok());
    const ERQuickdata* const tiles = EnterEntry(EGlobal::kTileDataID, entry);
    ASSERT_NE(tiles, nullptr);
    Hub()._pWallSet = FirstHubRow<WallSet>(tiles, "WallSet");
    const VECTOR<TStoredPointer<WallTile>> walls = Hub().GetWallSet().entries();
    ASSERT_EQ(walls.size(), 3u);
    EXPECT_EQ(walls[2].shaderID(), 0x300u);
    EXPECT_EQ(HubText(walls[2].name()), BString2(u"stripes"));
    EXPECT_FALSE(walls[1]) << "an absent entry is null";

    EXPECT_EQ(EGlobal::GetWallIndex(walls[2]), 2);
    // Index 0 is also the answer for a tile that was not found, so a caller can't tell the first
    // wall from an absent one by the index alone.
    EXPECT_EQ(EGlobal::GetWallIndex(walls[0]), 0);
    const FenceData fence = FirstHubRow<FenceSet>(tiles, "FenceSet").entries()[0];
    EXPECT_EQ(EGlobal::GetWallIndex(WallTile(fence.Bytes())), 0) << "not in the set";
    Hub()._pWallSet = WallSet();
    EXPECT_EQ(EGlobal::GetWallIndex(walls[2]), 0) << "no set";
}

// The house offset is taken from the tool's position, then world y gives the tile's x and world x
// its y. For (4.0, -2.1) and offsets of 0.5 that leaves (3.5, -2.6): 3.5 rounds to 4, -2.6 is cut
// to -2, and the tile is (-2, 4).
TEST_F(EGlobalHousesTest, TheCursorTileRoundsHalvesUpAndOnlyTruncatesNegatives)
{
    struct Case {
        EVec3 tool;
        int tileX, tileY;
    } const cases[] = {
        {{4.0f, -2.1f, 0.0f}, -2, 4},  // (3.5, -2.6) from the house offset
        {{1.4f, 1.0f, 0.0f}, 1, 1},    // 0.5 and 0.9 both round up
        {{0.9f, 0.7f, 0.0f}, 0, 0},    // 0.4 and 0.2 truncate
        {{-1.0f, 0.5f, 0.0f}, 0, -1},  // -1.5 stays -1
    };
    Hub()._global_house_offx = 0.5f;
    Hub()._global_house_offy = 0.5f;
    RecordingTool<> tool;
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
        0, InteractorModule::DIRECT_INTERACTOR, &tool);
    for (const Case& c : cases) {
        tool.SetPos(c.tool);
        FTilePt at;
        EGlobal::GetCursorPosAsFtile(at);
        EXPECT_EQ(at, FTilePt(c.tileX, c.tileY)) << c.tool.x << ", " << c.tool.y;
    }

    // With no tool the position is (0, 0). Less the offsets -2 and 3 that is (2, -3), which
    // exchanged gives tile (-3, 2). The 9s put in beforehand show that the tile is really written.
    InteractorModule::InteractorManager::ResetForTest();
    Hub()._global_house_offx = -2.0f;
    Hub()._global_house_offy = 3.0f;
    FTilePt at(9, 9);
    EGlobal::GetCursorPosAsFtile(at);
    EXPECT_EQ(at, FTilePt(-3, 2)) << "without a tool the origin is used";
}

}  // namespace
