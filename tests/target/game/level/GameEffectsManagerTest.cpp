// The effects' pass before the order table: which running emitters the
// current level receives, into which list, with what sort, and what stops
// the walk.
#include "target/game/level/GameEffectsManager.h"

#include "common/engine/core/EEngine.h"
#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/FastParticleEmitter.h"
#include "common/engine/graphics/EOrderTableData.h"
#include "target/game/level/ERLevel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Effects::Effect;
using Effects::EffectsManager;
using Effects::FastParticleEmitter;

// Entries in list order, for the order table and the foreground list alike, as both are linked
// through pNext.
std::vector<const EOrderTableData*> Entries(const EOrderTableData* head)
{
    std::vector<const EOrderTableData*> out;
    for (; head; head = head->pNext) out.push_back(head);
    return out;
}

// PreRender is given no level: it finds the current one through the global engine. The fixture
// therefore installs an engine with its own level and puts the earlier engine back afterwards.
class GameEffectsManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The effects manager is global too, so emitters left by another test would be walked here
        // as well.
        EffectsManager::ResetForTest();
        ASSERT_TRUE(EffectsManager::GetSingleton()->Initialize());
        m_previousEngine = _pEngine;
        _pEngine = &Engine();
        Engine().SetCurrentLevel(&m_level);
    }
    void TearDown() override
    {
        // The level dies with the fixture while the engine stays, so the engine must let go of it
        // first.
        Engine().SetCurrentLevel(nullptr);
        _pEngine = m_previousEngine;
        EffectsManager::ResetForTest();
    }
    // Destroying an engine shuts down the global managers: this one lives
    // until the program ends.
    static EEngine& Engine()
    {
        static EEngine engine;
        return engine;
    }
    // A running emitter, placed or not, owned by the effects manager.
    FastParticleEmitter* Emitter(bool placed, bool foreground = false, int16_t sortOffset = 0)
    {
        // The manager owns the emitter once it is added; tests keep the pointer only to compare it
        // and must not delete it.
        auto* const e = new FastParticleEmitter;
        e->SetEffectFlags(EffectsPreRenderVisitor::kPlaced, placed);
        e->GetClientParams().m_bForegroundEffect = foreground ? 1 : 0;
        e->GetClientParams().m_sortOffset = sortOffset;
        EXPECT_TRUE(EffectsManager::GetSingleton()->AddEffect(e));
        return e;
    }

    ERLevel m_level;
    EEngine* m_previousEngine = nullptr;
};

TEST_F(GameEffectsManagerTest, OnlyPlacedEmittersAreSortedForegroundOnesOnlyInTheForegroundList)
{
    Emitter(false);
    FastParticleEmitter* const back = Emitter(true, false, 5);
    FastParticleEmitter* const front = Emitter(true, true);
    // One walk over all three emitters files the placed ones; nothing is rendered yet.
    GameEffectsManager::GetSingleton()->PreRender();

    const auto tabled = Entries(m_level.m_orderTable.head);
    ASSERT_EQ(tabled.size(), 1u) << "the unplaced and the foreground emitters stay out";
    // The emitter travels as the callback's first parameter, which is how RenderCB can tell whose
    // entry it is.
    EXPECT_EQ(tabled[0]->callbackParam1, reinterpret_cast<uintptr_t>(back));
    EXPECT_EQ(tabled[0]->sortOffset, 5);
    EXPECT_EQ(tabled[0]->sortMode, EOrderTableData::kDefaultSortMode);
    EXPECT_EQ(tabled[0]->pfnCallback, &GameEffectsManager::RenderCB);
    // Effects are no level instances, so their entries share one placeholder instead of pointing
    // at the emitter.
    EXPECT_EQ(tabled[0]->pInstance, &EffectsPreRenderVisitor::PlaceholderInstance());

    const auto foreground = Entries(m_level.m_DOFForegroundItems);
    ASSERT_EQ(foreground.size(), 1u);
    EXPECT_EQ(foreground[0]->callbackParam1, reinterpret_cast<uintptr_t>(front));
    EXPECT_EQ(foreground[0]->sortMode, 0x8000);
}

TEST_F(GameEffectsManagerTest, WithoutALevelThePlacedEmitterStopsTheWalk)
{
    Engine().SetCurrentLevel(nullptr);
    // These two stay out of the manager and are handed to the visitor directly, to see each answer
    // alone.
    FastParticleEmitter unplaced;
    unplaced.SetEffectFlags(EffectsPreRenderVisitor::kPlaced, false);
    FastParticleEmitter placed;
    placed.SetEffectFlags(EffectsPreRenderVisitor::kPlaced, true);
    EffectsPreRenderVisitor visitor;
    // True lets the walk go on. An unplaced emitter needs no level, so it passes even without one.
    EXPECT_TRUE(visitor.Visit(unplaced));
    EXPECT_FALSE(visitor.Visit(placed));

    Emitter(false);
    Emitter(true);
    // The walk itself returns false once a visitor has stopped it, here at the placed emitter.
    EXPECT_FALSE(EffectsManager::GetSingleton()->ForEachActiveEffect(visitor));
    EXPECT_EQ(m_level.m_orderTable.entries, 0);
}

}  // namespace
