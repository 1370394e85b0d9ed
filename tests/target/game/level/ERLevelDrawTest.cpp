// The level's frame over instances that record what they are asked: the
// order of its drawing, the early flush for the sky, the fades of run-time
// instances, the floors' culling and occlusion heights, the effects'
// ambient colour and the depth-of-field foreground.
#include "target/game/level/ERLevel.h"

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/effects/EffectsManager.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EIFloor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

void LogEntry(ELevelDrawData&, EOrderTableData* e)
{
    g_log.push_back("entry " + std::to_string(e->callbackParam1));
}

// Answers a fixed visibility, logs its draws, and inserts one order-table
// entry named by its number when drawn.
struct LoggingInstance : EInstance {
    LoggingInstance(uint32_t number, uint32_t visibility) : number(number), visibility(visibility) {}
    uint32_t VisibilityTest(E3DWindow&) override { return visibility; }
    void Draw(ELevelDrawData&) override
    {
        g_log.push_back("draw " + std::to_string(number));
        EOrderTableData d;
        d.pvPos = &position;
        d.m_flags = 0x4;
        d.pfnCallback = &LogEntry;
        d.callbackParam1 = number;
        InsertInOrderTable(d);
    }
    uint32_t number;
    uint32_t visibility;
    EVec3 position{0.0f};
};

struct Floor : EIFloor {
    uint32_t VisibilityTest(E3DWindow&) override { return visibility; }
    void Draw(ELevelDrawData&) override { g_log.push_back("floor " + std::to_string(number)); }
    uint32_t visibility = 0;
    uint32_t number = 0;
};

class ERLevelDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        m_window.SetLookAt(EVec3(0.0f, -10.0f, 5.0f), EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
        m_window.Select(&m_rc);
        _dt = 0.1f;
    }
    void TearDown() override
    {
        for (EInstance* inst : m_owned) m_level.RemoveInstance(inst);
        Effects::EffectsManager::ResetForTest();
    }
    LoggingInstance* Outer(uint32_t number, uint32_t visibility = 0)
    {
        auto* const inst = Keep(number, visibility);
        m_level.InsertInstance(inst);
        ++m_level.m_numouterlotinstances;
        return inst;
    }
    LoggingInstance* Keep(uint32_t number, uint32_t visibility)
    {
        m_instances.push_back(std::make_unique<LoggingInstance>(number, visibility));
        m_owned.push_back(m_instances.back().get());
        return m_instances.back().get();
    }

    ERC m_rc;
    E3DWindow m_window;
    ERLevel m_level;
    std::vector<std::unique_ptr<LoggingInstance>> m_instances;
    std::vector<EInstance*> m_owned;
};

TEST_F(ERLevelDrawTest, TheSkyIsDrawnAndFlushedFirstThenTheOuterLotThenTheRunTimeInstances)
{
    Outer(1);
    m_level.m_numSkySubModels = 1;
    Outer(2);
    Outer(3, E3DWindow::kOutside);
    LoggingInstance* const runTime = Keep(4, 0);
    m_level.InsertInstance(runTime);
    m_level.Draw(&m_rc);
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw 1", "entry 1", "draw 2", "draw 4", "entry 2", "entry 4"}));
    EXPECT_EQ(m_level.m_orderTable.entries, 0);
}

TEST_F(ERLevelDrawTest, WithoutASkyNothingIsFlushedEarly)
{
    Outer(2);
    m_level.Draw(&m_rc);
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw 2", "entry 2"}));
}

// A run-time instance's alpha after one frame of 0.1 s, from 0.5.
TEST_F(ERLevelDrawTest, RunTimeInstancesFadeByTheirVisibility)
{
    struct Case {
        uint32_t visibility;
        float top;
        int32_t frontPlaneFade;
        float alpha;
        bool drawn;
    };
    const Case cases[] = {
        {0, 2.0f, 1, 0.8f, true},                           // back in at 3 a second
        {E3DWindow::kNearerThanFade, 2.0f, 1, 0.3f, true},  // out at 2 a second
        {E3DWindow::kAtOrBehindEye | E3DWindow::kNearerThanFade, 2.0f, 1, 0.1f, true},  // out at 4
        {E3DWindow::kNearerThanFade, 0.5f, 1, 0.8f, true},  // too low to hide anything
        {E3DWindow::kNearerThanFade, 2.0f, 2, 0.0f, false},  // the fast rate: gone, not drawn
        {E3DWindow::kNearerThanFade, 2.0f, 0, 0.5f, true},   // no fading
        {E3DWindow::kOutside, 2.0f, 1, 0.5f, false},
    };
    for (const Case& c : cases) {
        g_log.clear();
        LoggingInstance* const inst = Keep(7, c.visibility);
        inst->m_bPos = EBound3(EVec3(0.0f), EVec3(1.0f, 1.0f, c.top));
        inst->m_shouldFrontPlaneFade = c.frontPlaneFade;
        inst->m_shouldInterestFade = 0;
        inst->SetInstAlpha(0.5f);
        m_level.InsertInstance(inst);
        m_level.Draw(&m_rc);
        EXPECT_NEAR(inst->GetInstAlpha(), c.alpha, 1e-6f) << c.visibility << " " << c.top << " " << c.frontPlaneFade;
        EXPECT_EQ(!g_log.empty(), c.drawn) << c.visibility << " " << c.frontPlaneFade;
        m_level.RemoveInstance(inst);
    }
}

// Rooms 0 to 2 with floors: the outside, one the window culls and one it
// sees; the uneven-terrain cheat off until the test ends.
class ERLevelDrawFloorsTest : public ERLevelDrawTest {
protected:
    void SetUp() override
    {
        ERLevelDrawTest::SetUp();
        m_level.SetRoomCount(2);
        culled.visibility = 1;
        culled.number = 1;
        seen.number = 2;
        m_level.m_floorPerRoom[0] = &outside;
        m_level.m_floorPerRoom[1] = &culled;
        m_level.m_floorPerRoom[2] = &seen;
        m_wasUneven = UnevenTerrain();
        UnevenTerrain() = false;
    }
    void TearDown() override
    {
        UnevenTerrain() = m_wasUneven;
        for (int32_t r = 0; r <= 2; ++r) m_level.m_floorPerRoom[r] = nullptr;
        ERLevelDrawTest::TearDown();
    }
    static bool& UnevenTerrain() { return GetULMGlobals()->Cheats.m_enableUnevenTerrain; }

    Floor outside, culled, seen;
    bool m_wasUneven = false;
};

TEST_F(ERLevelDrawFloorsTest, AFloorOutsideTheViewIsCulledAndOneInItHidesWhatLiesBelowItsFarEdge)
{
    seen.visibility = 3;
    // 40 to 50 along y from an eye 10 back and 5 up: the sight line over a
    // wall of 3 at y 40 reaches 5 - 2 x 60 / 50 at y 50.
    seen.m_boundingBox = EBound3(EVec3(-5.0f, 40.0f, 0.0f), EVec3(5.0f, 50.0f, 0.0f));
    m_level.Draw(&m_rc);
    EXPECT_EQ(outside.m_isCulled, 0) << "the uneven-terrain cheat culls the outside floor";
    EXPECT_EQ(culled.m_isCulled, 1);
    EXPECT_EQ(seen.m_isCulled, 0);
    EXPECT_NEAR(seen.m_occludeHeight, 5.0f - 2.0f * 60.0f / 50.0f, 1e-5f);

    // Within 30 of the eye a floor hides nothing.
    seen.m_boundingBox = EBound3(EVec3(-5.0f, 10.0f, 0.0f), EVec3(5.0f, 15.0f, 0.0f));
    UnevenTerrain() = true;
    m_level.Draw(&m_rc);
    EXPECT_EQ(seen.m_occludeHeight, -100.0f);
    EXPECT_EQ(outside.m_isCulled, 1);
}

TEST_F(ERLevelDrawFloorsTest, FloorsThatAreNotCulledGoDownAfterTheOuterLotAndBeforeTheRunTimeInstances)
{
    Outer(2);
    LoggingInstance* const runTime = Keep(7, 0);
    runTime->m_shouldFrontPlaneFade = 0;
    m_level.InsertInstance(runTime);
    m_level.Draw(&m_rc);
    ASSERT_GE(g_log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(g_log.begin(), g_log.begin() + 4),
              (std::vector<std::string>{"draw 2", "floor 0", "floor 2", "draw 7"}));
}

TEST_F(ERLevelDrawTest, ABlackAmbientLeavesTheEffectsUnshaded)
{
    Effects::EffectsManager* const effects = Effects::EffectsManager::GetSingleton();
    ASSERT_NE(effects, nullptr);
    effects->SetAmbientColor(EVec3(0.25f));
    m_level.Draw(&m_rc);
    EXPECT_EQ(effects->GetAmbientColor(), EVec3(1.0f));
}

TEST_F(ERLevelDrawTest, TheDepthOfFieldForegroundIsDrawnLastInItsOrderAndFreed)
{
    Outer(2);
    EOrderTableData d;
    d.m_flags = 0x4;
    d.pfnCallback = &LogEntry;
    d.sortMode = 0x3000;
    d.callbackParam1 = 31;
    m_level.InsertInDOFForegroundObjectList(d);
    d.sortMode = 0x1000;
    d.callbackParam1 = 30;
    m_level.InsertInDOFForegroundObjectList(d);
    m_level.Draw(&m_rc);
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw 2", "entry 2", "entry 30", "entry 31"}));
    EXPECT_EQ(m_level.m_DOFForegroundItems, nullptr);
    g_log.clear();
    m_level.Draw(&m_rc);
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw 2", "entry 2"}));
}

}  // namespace
