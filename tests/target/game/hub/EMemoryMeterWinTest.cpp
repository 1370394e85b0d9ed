// The lot's memory meter over the figures the house's object manager gives.
#include "target/game/hub/EMemoryMeterWin.h"

#include "common/engine/resource/ERModel.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "tests/target/game/level/ObjectManDoubles.h"

#include <gtest/gtest.h>

namespace {

// Links a house to an object manager with fixed counts and checks how the meter turns those counts
// into a fill level and into a yes or no for a placement. Poll stores the counts before the meter
// reads them, and the house reaches the meter through the globals, so both links must stand before
// a test polls. The meter keeps its figures between polls, which lets a test tell a skipped poll
// from a fresh one.
class EMemoryMeterWinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_house.m_pObjectMan = &m_objects;
        GetULMGlobals()->_pCurHouse = &m_house;
    }
    void TearDown() override
    {
        // The house owns its object manager; this one is the test's.
        m_house.m_pObjectMan = nullptr;
        GetULMGlobals()->_pCurHouse = nullptr;
    }

    void Poll(const FixedCountsObjectMan::Counts& counts)
    {
        m_objects.counts = counts;
        m_meter.PollMemoryLevels();
    }

    FixedCountsObjectMan m_objects;
    EHouse m_house;
    EMemoryMeterWin m_meter;
};

TEST_F(EMemoryMeterWinTest, TheFullestPartCountsWholeTheOthersInPart)
{
    struct Case {
        const char* what;
        FixedCountsObjectMan::Counts counts;
        float calc;
        float fill;
    };
    // Each part counts only above its allowance: (100 - 40) / 300 gives objects 0.2 and (500 -
    // 200) / 600 gives nodes 0.5. The fullest part counts whole, the next by 0.3 and the least by
    // 0.1, so the first case is 0.5 + 0.3 * 0.2 = 0.56. Memory below its allowance adds nothing
    // instead of lowering the sum.
    const Case cases[] = {
        {"objects 0.2, nodes 0.5", {.totalObjects = 100, .totalObjectsNodes = 500}, 0.56f, 0.56f},
        {"objects alone at their scale", {.totalObjects = 340}, 1.0f, 1.0f},
        {"objects at twice their scale", {.totalObjects = 640}, 2.0f, 1.0f},
        {"every part at its allowance",
         {.totalObjects = 40, .totalObjectsNodes = 200, .modelRam = 400 * 1024},
         0.0f,
         0.0f},
        {"memory 0.5, objects 0.1, nodes 0.2",
         {.totalObjects = 70, .totalObjectsNodes = 320, .modelRam = 950 * 1024},
         0.5f + 0.3f * 0.2f + 0.1f * 0.1f,
         0.57f},
    };
    for (const Case& c : cases) {
        Poll(c.counts);
        EXPECT_NEAR(m_meter.m_calcPercent, c.calc, 1e-6f) << c.what;
        EXPECT_NEAR(m_meter.m_curPercent, c.fill, 1e-6f) << c.what;
    }
    EXPECT_EQ(m_meter.m_totalObjects, 30);
    EXPECT_EQ(m_meter.m_totalNodes, 120);
    EXPECT_EQ(m_meter.m_totalRam, 550);
}

TEST_F(EMemoryMeterWinTest, StructuresAndTheHouseModelAreChargedAsMemory)
{
    Poll({.totalStructureObjects = 100});
    // A structure costs 3930 bytes, and each one past 90 a further 11790. 100 of them make 510900
    // bytes, 98.9 KB over the 400 KB allowance; the total is rounded to 99 while the weight keeps
    // the fraction.
    const float kb = (100 * 3930 + 10 * 11790) / 1024.0f - 400.0f;
    EXPECT_EQ(m_meter.m_totalStructures, 100);
    EXPECT_EQ(m_meter.m_totalRam, 99);
    EXPECT_NEAR(m_meter.m_totalRamWeight, kb / 1100.0f, 1e-6f);

    ERModel model;
    model.SetResSize(1000 * 1024);
    m_house.m_pLevelModel = &model;
    Poll({.modelRam = 500 * 1024});
    EXPECT_EQ(m_meter.m_totalRam, 1100);
    EXPECT_FLOAT_EQ(m_meter.m_curPercent, 1.0f);
    // The model is local to this test, so the house must let go of it first.
    m_house.m_pLevelModel = nullptr;
}

TEST_F(EMemoryMeterWinTest, StructuresUpTo90InAllCostNoMemoryToPlace)
{
    // 80 structures and 1,080 KB over the allowance.
    Poll({.totalObjects = 40, .totalStructureObjects = 80, .modelRam = 1480 * 1024 - 80 * 3930});
    ASSERT_EQ(m_meter.m_totalRam, 1080);
    EXPECT_TRUE(m_meter.TestPlacementCostOK(10, 0, 0));
    EXPECT_FALSE(m_meter.TestPlacementCostOK(11, 0, 0)) << "the 91st structure costs 11 KB";
    EXPECT_FALSE(m_meter.TestPlacementCostOK(0, 0, 20)) << "memory to add";
    EXPECT_FALSE(m_meter.TestPlacementCostOK(0, 600, 0)) << "nodes to add";
}

TEST_F(EMemoryMeterWinTest, WithoutAHouseOrWhileSuspendedNothingIsMeasured)
{
    Poll({.totalObjects = 100});
    const float before = m_meter.m_curPercent;
    ASSERT_GT(before, 0.0f);

    m_meter.SkipPollMemoryLevels(true);
    // 340 objects would read 1.0, so a poll that slipped through would show against the 0.2 kept
    // from before.
    Poll({.totalObjects = 340});
    EXPECT_EQ(m_meter.m_curPercent, before);
    m_meter.SkipPollMemoryLevels(false);

    m_house.m_pObjectMan = nullptr;
    Poll({.totalObjects = 340});
    EXPECT_EQ(m_meter.m_curPercent, before);
    EXPECT_FALSE(m_meter.TestPlacementCostOK(0, 0, 0));

    GetULMGlobals()->_pCurHouse = nullptr;
    m_meter.PollMemoryLevels();
    EXPECT_EQ(m_meter.m_curPercent, before);
    EXPECT_FALSE(m_meter.TestPlacementCostOK(0, 0, 0));

    GetULMGlobals()->_pCurHouse = &m_house;
    m_house.m_pObjectMan = &m_objects;
    m_meter.SetState(Panelstateman::LIVE_PIMENU_STATE);
    EXPECT_FLOAT_EQ(m_meter.m_curPercent, 1.0f) << "a panel state change polls";
}

}  // namespace
