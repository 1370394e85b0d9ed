// The floor budget: runs of one floor pattern and room along each tile row
// of a 64 x 64 world, the border left out and tiles under objects that hide
// the floor counted as no floor.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/level/EIFloor.h"

namespace {

constexpr int32_t kRugGUID = 0xA00;
constexpr int32_t kPlatformGUID = 0xA01;

class EFloorBudgetTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord rug = TypeRow(129, kRugGUID);
        rug.Set<DL::miscFlags>(2);
        ObjDefinitionRecord platform = TypeRow(130, kPlatformGUID);
        platform.Set<DL::miscFlags>(4);
        Load({TypeRow(128, kPlain), rug, platform});
    }

    static cFixedWorld& World() { return *GetFixedWorld(); }
    static int32_t Runs() { return int32_t(EFloorShdTblNode::FindRuns().size()); }

    // Every inner row starts with as many changes of pattern as the total
    // asks for, so the world has that many runs (at least one a row).
    static void PaintRuns(int32_t total)
    {
        int32_t extra = total - 62;
        for (int32_t x = 1; x <= 62; ++x) {
            const int32_t breaks = std::min(extra, 61);
            extra -= breaks;
            for (int32_t y = 1; y <= 62; ++y)
                World().SetFloor(CTilePt(x, y, 1), y <= breaks ? (y % 2 == 1 ? 1 : 2) : 0);
        }
    }

    // One object standing over a whole inner row.
    void CoverRow(int32_t x, int32_t guid, int16_t flags = 0)
    {
        cXObject* const obj = Make(guid);
        obj->SetData(8, flags);
        for (int32_t y = 1; y <= 62; ++y) m_module->SetTileObjectID(x, y, obj->GetID());
    }
};

TEST_F(EFloorBudgetTest, ThreeHundredNinetyNineRunsFitAndFourHundredDoNot)
{
    for (const auto& [runs, fits] : {std::pair{399, true}, std::pair{400, false}, std::pair{62, true}}) {
        PaintRuns(runs);
        EXPECT_EQ(Runs(), runs);
        EXPECT_EQ(EIFloor::TestCreateFloors(), fits) << runs;
    }
}

TEST_F(EFloorBudgetTest, TheBorderTilesAreNeverLookedAt)
{
    PaintRuns(399);
    for (int32_t i = 0; i < 64; ++i) {
        World().SetFloor(CTilePt(0, i, 1), 3 + i % 2);
        World().SetFloor(CTilePt(63, i, 1), 3 + i % 2);
        World().SetFloor(CTilePt(i, 0, 1), 3 + i % 2);
        World().SetFloor(CTilePt(i, 63, 1), 3 + i % 2);
        World().SetRoom(CTilePt(i, 63, 1), 5);
    }
    EXPECT_EQ(Runs(), 399);
    EXPECT_TRUE(EIFloor::TestCreateFloors());
}

TEST_F(EFloorBudgetTest, ARowUnderFloorHidingObjectsAddsNothing)
{
    PaintRuns(100);
    CoverRow(1, kRugGUID);
    EXPECT_EQ(Runs(), 100 - 39) << "row 1's 39 runs gone";
    CoverRow(2, kPlatformGUID);
    EXPECT_EQ(Runs(), 100 - 39 - 1);
    CoverRow(3, kPlain, 0x2000);
    EXPECT_EQ(Runs(), 100 - 39 - 2) << "an object flagged as hiding the floor";
    CoverRow(4, kPlain);
    EXPECT_EQ(Runs(), 100 - 39 - 2) << "a plain object hides nothing";
}

TEST_F(EFloorBudgetTest, OnePatternInTwoRoomsMakesTwoRuns)
{
    SetRoomEverywhere(0);
    for (int32_t y = 1; y <= 62; ++y) World().SetFloor(CTilePt(5, y, 1), 1);
    EXPECT_EQ(Runs(), 62);
    World().SetRoom(CTilePt(5, 30, 1), 2);
    EXPECT_EQ(Runs(), 64) << "the tile of the other room splits its row in three";
    const std::vector<EFloorRun> runs = EFloorShdTblNode::FindRuns();
    EXPECT_EQ(runs[4].col1, 29);
    EXPECT_EQ(runs[5].room, 2);
    EXPECT_EQ(runs[5].col0, 30);
    EXPECT_EQ(runs[5].col1, 30);
}

}  // namespace
