// The house drawable: its name and level, what it builds for a lot and for
// the neighbourhood view, the wall button, the interest fades it sets up
// and the time of day it lights by.
#include "tests/target/game/level/WallWorld.h"

#include "common/base/core/ByteStream.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/utility/InterestFades.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/level/EIFloor.h"
#include "target/game/simulator/core/NghResFile.h"
#include "tools/LevelWriter.h"

#include <cstring>

namespace {

// Only one house lives at a time: m_lot owns it while the global _pCurHouse points at it. The
// pointer is therefore set after the house is made and cleared before the house is destroyed.
class EHouseTest : public WallWorld {
protected:
    void AddKinds(std::vector<ResourceEntry>& kinds) override
    {
        // The only level on offer is lot_13, written from default fields. A house that works out
        // another level name finds no level.
        EByteWriter level;
        ASSERT_TRUE(WriteLevelData(level, LevelFields{}).Ok());
        kinds.push_back(KindEntry("levels", "lot_13", level.Take()));
    }
    void TearDown() override
    {
        // What is reset here is global or static and outlives the fixture, so a value left behind
        // would carry over into the next test.
        GetULMGlobals()->_pCurHouse = nullptr;
        m_lot.reset();
        NghResFile::ResetStaticsForTest();
        GetULMGlobals()->Cheats.m_debugEnable3DWallFade = false;
        ResetInterestFadesForTest();
        WallWorld::TearDown();
    }

    // Lot 3 through the neighbourhood offset 10: the level "lot_13".
    EHouse& MakeLot(bool forNeighbourhood)
    {
        // The offset has to stand before the house is constructed, because the level is found by
        // its name there: 10 + 3 gives lot_13. Setting it afterwards would leave this house with
        // the level it first looked for.
        GetULMGlobals()->ngh_offset = 10;
        m_lot = std::make_unique<EHouse>(EVec2(0.0f, 0.0f), 3, nullptr, false, true, false, forNeighbourhood);
        GetULMGlobals()->_pCurHouse = m_lot.get();
        return *m_lot;
    }

    std::unique_ptr<EHouse> m_lot;
};

TEST_F(EHouseTest, AHouseIsNamedByItsLotWithinTheHousesCountedAndTheNames)
{
    struct Case {
        int32_t lot;
        uint32_t houses;
        const char* name;
    };
    // The lot is held to the smaller of the house count and 27, and then to at least 1. So 40 of
    // 20 gives 20, 28 of 28 gives 27, and 5 of 0 falls to 0 and comes back up as 1.
    const Case cases[] = {
        {0, 28, "house 01"},  {-4, 28, "house 01"}, {3, 28, "house 03"}, {40, 20, "house 20"},
        {27, 28, "house 27"}, {28, 28, "house 27"}, {5, 0, "house 01"},
    };
    for (const Case& c : cases) {
        NghResFile::SetNumHousesForTest(c.houses);
        EXPECT_STREQ(EHouse::GetHouseNameText(c.lot), c.name) << c.lot << " of " << c.houses;
    }
}

TEST_F(EHouseTest, TheNeighbourhoodOffsetNamesTheLevelTheLotLoads)
{
    EHouse& lot = MakeLot(false);
    ASSERT_NE(lot.GetRLevel(), nullptr);
    EXPECT_EQ(lot.GetRLevel()->GetResId(), CalcResourceId("lot_13"));
    EXPECT_EQ(lot.GetLotNum(), 3);

    // With an offset of zero the name comes from the lot alone. This second house is a local and
    // is never made the current one, so m_lot stays in place.
    GetULMGlobals()->ngh_offset = 0;
    const EHouse byName(EVec2(0.0f, 0.0f), 3, nullptr, false, false, false, false);
    EXPECT_EQ(byName.GetRLevel(), nullptr) << "\"house 03\" has no level id here";
}

void CountHouseLines(const char* text, int, void* user)
{
    // Only the first seven characters are compared, so traces from elsewhere are not counted. The
    // user pointer must be an int that outlives the capture.
    if (std::strncmp(text, "EHouse:", 7) == 0) ++*static_cast<int*>(user);
}

TEST_F(EHouseTest, ALotWithoutItsLevelPlaysOnWithoutLandscapeTracedOnce)
{
    GetULMGlobals()->ngh_offset = 20;  // "lot_23", which the disc lacks
    int lines = 0;
    // The capture covers construction, Init and three frames, so the single line expected below
    // rules out a trace repeated on each frame.
    SetDbgTraceCapture(CountHouseLines, &lines);
    m_lot = std::make_unique<EHouse>(EVec2(0.0f, 0.0f), 3, nullptr, false, true, false, false);
    GetULMGlobals()->_pCurHouse = m_lot.get();
    m_lot->Init();
    for (int frame = 0; frame < 3; ++frame) {
        m_lot->Update();
        m_lot->Draw(nullptr);
    }
    // The capture holds the address of a local, so it is taken off before the test returns.
    SetDbgTraceCapture(nullptr, nullptr);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(m_lot->GetRLevel(), nullptr);
    EXPECT_TRUE(m_lot->IsBuilt());
}

TEST_F(EHouseTest, ALotHouseLightsItsRoomsAndTheNeighbourhoodViewBuildsOnlyWalls)
{
    SetRoom(6, 3, 9, 8, 1);
    RoomManager::GetRoomManager()->GetRoom(1)->SetLightingGroup(1);
    AddWalls(6, 5, kTopLeft);
    struct Case {
        bool neighbourhood;
        int32_t rooms;
        bool light;
    };
    for (const Case& c : {Case{false, 2, true}, Case{true, 0, false}}) {
        EHouse& lot = MakeLot(c.neighbourhood);
        lot.Init();
        EXPECT_TRUE(lot.IsBuilt());
        EXPECT_EQ(lot.GetRoomCount(), c.rooms) << c.neighbourhood;
        EXPECT_EQ(lot.GetRoomLight(1) != nullptr, c.light) << c.neighbourhood;
        EXPECT_EQ(lot.GetRLevel()->GetNumInstances(), 2) << "the wall's two faces";
        // The flag is cleared by hand so that finding it set afterwards can only be the work of
        // the Update that follows. The same is done again before ReCalcHouse.
        EFloorShdTblNode::m_bTableInited = false;
        lot.Update();
        EXPECT_EQ(EFloorShdTblNode::m_bTableInited, !c.neighbourhood) << "the first update makes the lot's floors";
        EXPECT_FALSE(EIFloor::m_bRebuildFloors);

        EFloorShdTblNode::m_bTableInited = false;
        // The count rises by one if the old walls are torn down, and the instance count of 2
        // further on shows that their faces left the level. Had they stayed, the new pair would
        // make it 4.
        const int32_t destroyed = lot.CountWallDestroys();
        lot.ReCalcHouse();
        EXPECT_NE(lot.GetWallMan(), nullptr);
        EXPECT_EQ(lot.CountWallDestroys(), destroyed + 1) << "the walls are built anew";
        EXPECT_EQ(lot.GetRLevel()->GetNumInstances(), 2);
        EXPECT_EQ(EFloorShdTblNode::m_bTableInited, !c.neighbourhood) << "the floors are made anew";
        EXPECT_EQ(lot.GetRoomLight(1) != nullptr, c.light) << c.neighbourhood;
        GetULMGlobals()->_pCurHouse = nullptr;
        m_lot.reset();
    }
}

TEST_F(EHouseTest, TheWallButtonOnlyAlternatesFadeAndDown)
{
    EHouse& lot = MakeLot(false);
    // WallFade leads to WallDown and the other three states lead to WallFade, so WallUp is never a
    // result here. The starting state is written straight into the field for that reason.
    const std::pair<EWallUpDownStateType, EWallUpDownStateType> cases[] = {
        {WallUp, WallFade}, {WallFade, WallDown}, {WallDown, WallFade}, {NO_STATE, WallFade}};
    for (const auto& [from, to] : cases) {
        lot.m_wallUpDownState = from;
        lot.SetNextWallMode();
        EXPECT_EQ(lot.GetWallUpDownState(), to) << from;
        EXPECT_EQ(lot.GetRLevel()->WallFadeState(), to) << from;
    }
}

TEST_F(EHouseTest, WithoutThe3DWallFadeTheTrapezoidStaysOffAndWallsKeepTheirState)
{
    AddWalls(6, 5, kTopLeft);
    EHouse& lot = MakeLot(false);
    lot.Init();
    EVoksCam camera;
    camera.m_vEye = EVec3(5.0f, 2.0f, 4.0f);
    GetULMGlobals()->SetCam(&camera);
    GetGameData()->m_bUpdateWalls = true;
    // A trapezoid left on would fade everything in its way.
    _interestFade.Enable(true);
    _interestFade.SetParms(15.0f, 2.55f, 1.0f, -1.0f, 1.0f, 1.0f, 0.05f, 0.0f, false, 3);
    _interestFade.SetEye(camera.m_vEye);
    _interestFade.SetInterest(EVec3(5.0f, 9.0f, 1.0f));
    // The box spans x 4.5 to 5.5 at y 4.4 to 4.6, between the eye at y 2 and the interest at y 9.
    // The check below it proves that the trapezoid does fade it; without that, an alpha of 1 later
    // would show nothing.
    const EBound3 inTheWay(EVec3(4.5f, 4.4f, 0.0f), EVec3(5.5f, 4.6f, 3.0f));
    ASSERT_LT(_interestFade.CalcAlpha(inTheWay), 1.0f);

    for (bool on : {false, true}) {
        GetULMGlobals()->Cheats.m_debugEnable3DWallFade = on;
        SetupInterestFade();
        EXPECT_EQ(_interestFade.CalcAlpha(inTheWay) == 1.0f, !on) << on;
    }
    // The loop ends with the cheat on, so it is turned off again before the wall is drawn.
    GetULMGlobals()->Cheats.m_debugEnable3DWallFade = false;
    lot.Draw(nullptr);
    const TNodeList<ERoomWall*>& runs = *lot.GetWallMan()->GetWallListByDirection(3);
    const ERoomWall& run = *runs.GetData(runs.Head());
    EXPECT_EQ(run.m_wallInstances.GetData(run.m_wallInstances.Head())->GetMode(0), kUp);
}

TEST_F(EHouseTest, TheHouseTimeIsTheSimulatorsClockInHours)
{
    m_sim->SetGlobal(cSimulator::kGlobalHour, 13);
    m_sim->SetGlobal(cSimulator::kGlobalMinute, 30);
    m_sim->SetGlobal(cSimulator::kGlobalSecond, 36);
    EHouse& lot = MakeLot(false);
    const int32_t updates = lot.CountUpdates();
    lot.Update();
    // 13 + 30 / 60 + 36 / 3600 = 13.51.
    EXPECT_FLOAT_EQ(lot.GetTimeInHours(), 13.51f);
    EXPECT_EQ(lot.CountUpdates(), updates + 1);
    EXPECT_FALSE(lot.m_binUpdate);
}

}  // namespace
