// The effects manager over effects of the test's own that count their
// updates and destruction: the frame's single step, the update flag, release
// and delayed destruction, visiting, and what it refuses before it starts.
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/EffectsVisitor.h"
#include "common/engine/resource/Effects.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

using Effects::Effect;
using Effects::EffectsManager;

// Kept outside the effect so that a test can still read it after the manager has destroyed that
// effect.
struct EffectLog {
    std::vector<float> steps;
    bool destroyed = false;
};

class CountingEffect : public Effect {
public:
    explicit CountingEffect(EffectLog& log) : m_log(log) {}
    ~CountingEffect() override { m_log.destroyed = true; }
    // Records every call, zero steps included, so the size of steps is the number of updates and
    // an empty list proves the effect was never stepped.
    void Update(float dt, EVec3&) override { m_log.steps.push_back(dt); }
    void Render(ERC*) override {}
    void Stop() override {}
    // Overload resolution picks Visit(Effect&), the only overload taking a base of this class; the
    // visitor's answer goes back unchanged, so a refusal reaches the walk.
    bool Accept(Effects::EffectsVisitor& visitor) override { return visitor.Visit(*this); }
    const EMat4& Parent() const { return m_parentTransform; }

private:
    // The log must outlive the effect, whose destructor still writes to it.
    EffectLog& m_log;
};

class CountingVisitor : public Effects::EffectsVisitor {
public:
    // refuseAt counts visits from one. The default -1 refuses nothing, since the count is at least
    // 1 by the time it is compared.
    explicit CountingVisitor(int refuseAt = -1) : m_refuseAt(refuseAt) {}
    bool Visit(Effect& e) override
    {
        // Recorded before the answer, so the refused effect is in seen too: with refuseAt 2, seen
        // ends with two entries.
        seen.push_back(&e);
        return int(seen.size()) != m_refuseAt;
    }
    bool Visit(Effects::FastParticleEmitter&) override { return true; }
    bool Visit(Effects::EffectsSequencer&) override { return true; }
    std::vector<Effect*> seen;

private:
    int m_refuseAt;
};

class EffectsManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The manager is a singleton shared by the tests of this process, so each test starts by
        // dropping what an earlier one left in it.
        EffectsManager::ResetForTest();
        manager = EffectsManager::GetSingleton();
        ASSERT_TRUE(manager->Initialize());
        // A fixed start for a global that outlives each test; the first Frame() then runs as frame
        // 101.
        _framecount = 100;
    }
    // Before the logs: the effects still running write theirs as they die.
    void TearDown() override { EffectsManager::ResetForTest(); }

    // A new effect in the active list, logging into a log the fixture keeps.
    Effect* Add(EffectLog*& log)
    {
        log = &m_logs.emplace_back();
        // The manager takes ownership: the effect is destroyed by a later update or by the reset,
        // never by the test.
        auto* const e = new CountingEffect(*log);
        EXPECT_TRUE(manager->AddEffect(e));
        return e;
    }
    // One engine frame's update.
    void Frame(float dt = 0.1f)
    {
        // Without a new frame number the manager would take the update for a repeat in the same
        // frame and step by zero.
        ++_framecount;
        manager->Update(dt);
    }

    EffectsManager* manager = nullptr;

private:
    // A deque because emplace_back leaves references to its elements valid; a vector could move
    // the logs that running effects and tests point to.
    std::deque<EffectLog> m_logs;
};

TEST_F(EffectsManagerTest, ASecondUpdateInTheSameFrameStepsByZero)
{
    EffectLog* log = nullptr;
    Add(log);
    Frame(0.5f);
    // Called directly rather than through Frame(), so the frame number stays the same and the 0.5
    // is replaced by 0.
    manager->Update(0.5f);
    Frame(0.25f);
    EXPECT_EQ(log->steps, (std::vector<float>{0.5f, 0.0f, 0.25f}));
}

TEST_F(EffectsManagerTest, AnEffectNotUpdatedIsNeitherSteppedNorRemovedUntilUpdatedAgain)
{
    EffectLog* log = nullptr;
    Effect* const e = Add(log);
    // With kUpdated cleared the removal request set next is left pending, and the effect stays in
    // the active list.
    e->SetEffectFlags(Effect::kUpdated, false);
    e->SetEffectFlags(Effect::kRemoveRequested, true);
    Frame();
    Frame();
    EXPECT_TRUE(log->steps.empty());
    EXPECT_EQ(manager->GetActiveList().GetSize(), 1);
    e->SetEffectFlags(Effect::kUpdated, true);
    Frame();
    EXPECT_TRUE(log->steps.empty()) << "removed, not stepped";
    EXPECT_EQ(manager->GetActiveList().GetSize(), 0);
    EXPECT_EQ(manager->GetDeleteList().GetSize(), 1);
}

TEST_F(EffectsManagerTest, ADeletedEffectIsNotVisitedAndDiesDuringTheThirdUpdate)
{
    EffectLog *kept = nullptr, *released = nullptr;
    Add(kept);
    Effect* const e = Add(released);
    // Released between updates, the effect survives two of them and dies in the third, without
    // being stepped while it waits.
    EXPECT_TRUE(manager->DeleteEffect(*e));
    CountingVisitor visitor;
    EXPECT_TRUE(manager->ForEachActiveEffect(visitor));
    EXPECT_EQ(visitor.seen.size(), 1u);
    Frame();
    Frame();
    EXPECT_FALSE(released->destroyed);
    EXPECT_TRUE(released->steps.empty());
    Frame();
    EXPECT_TRUE(released->destroyed);
    EXPECT_FALSE(kept->destroyed);
    EXPECT_EQ(manager->GetDeleteList().GetSize(), 0);
}

TEST_F(EffectsManagerTest, AnEffectAskingForRemovalDiesOnTheSecondUpdateAfterItLeaves)
{
    EffectLog* log = nullptr;
    Effect* const e = Add(log);
    e->SetEffectFlags(Effect::kRemoveRequested, true);
    // This update only moves the effect to the delete list; the next leaves it alive and the one
    // after destroys it.
    Frame();
    EXPECT_EQ(manager->GetActiveList().GetSize(), 0);
    Frame();
    EXPECT_FALSE(log->destroyed);
    Frame();
    EXPECT_TRUE(log->destroyed);
}

TEST_F(EffectsManagerTest, DeleteAllAndThreeUpdatesEmptyBothLists)
{
    EffectLog* logs[3] = {};
    for (EffectLog*& log : logs) Add(log);
    EXPECT_TRUE(manager->DeleteAll());
    EXPECT_EQ(manager->GetDeleteList().GetSize(), 3);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(manager->GetActiveList().IsEmpty());
    EXPECT_TRUE(manager->GetDeleteList().IsEmpty());
    for (const EffectLog* log : logs) EXPECT_TRUE(log->destroyed);
}

TEST_F(EffectsManagerTest, ReleasingTwiceOrReleasingAnUnknownEffectChangesNothing)
{
    // stranger is a log, not a pointer, and is declared before unknown so that it is still there
    // when that effect's destructor writes to it.
    EffectLog *log = nullptr, stranger;
    Effect* const e = Add(log);
    EXPECT_TRUE(manager->DeleteEffect(*e));
    EXPECT_TRUE(manager->DeleteEffect(*e));
    CountingEffect unknown(stranger);
    // Still answers true, but the effect must not enter the delete list: it lives on the stack,
    // and the manager deletes what it holds there.
    EXPECT_TRUE(manager->DeleteEffect(unknown));
    EXPECT_EQ(manager->GetDeleteList().GetSize(), 1);
}

TEST_F(EffectsManagerTest, AVisitorRefusingTheSecondEffectStopsTheWalk)
{
    EffectLog* logs[3] = {};
    for (EffectLog*& log : logs) Add(log);
    CountingVisitor visitor(2);
    EXPECT_FALSE(manager->ForEachActiveEffect(visitor));
    EXPECT_EQ(visitor.seen.size(), 2u);
}

TEST_F(EffectsManagerTest, OneListIsVisitedInItsOrderUntilAVisitRefuses)
{
    EffectLog* logs[3] = {};
    Effect* effects[3] = {};
    for (int i = 0; i < 3; ++i) effects[i] = Add(logs[i]);
    // Releasing 2 and then 0 makes the delete list's order differ from creation order; effect 1
    // stays active and must not be seen.
    EXPECT_TRUE(manager->DeleteEffect(*effects[2]));
    EXPECT_TRUE(manager->DeleteEffect(*effects[0]));
    CountingVisitor all;
    EXPECT_TRUE(EffectsManager::ForEachEffectInList(manager->GetDeleteList(), all));
    EXPECT_EQ(all.seen, (std::vector<Effect*>{effects[2], effects[0]})) << "release order, not creation order";
    CountingVisitor first(1);
    EXPECT_FALSE(EffectsManager::ForEachEffectInList(manager->GetDeleteList(), first));
    EXPECT_EQ(first.seen, (std::vector<Effect*>{effects[2]}));
}

TEST_F(EffectsManagerTest, BeforeInitializeNothingIsCreatedReleasedOrStepped)
{
    EffectLog* log = nullptr;
    Add(log);
    EffectsManager::ResetForTest();
    EXPECT_TRUE(log->destroyed) << "the reset destroys what was running";
    REffectsEmitter resource;
    EXPECT_EQ(manager->CreateEffect(resource, nullptr), nullptr);
    EffectLog* other = nullptr;
    // Adding works even before Initialize, as Add itself expects; releasing and stepping are what
    // the manager refuses. TearDown's reset destroys this effect.
    Effect* const f = Add(other);
    EXPECT_FALSE(manager->DeleteEffect(*f));
    Frame();
    EXPECT_TRUE(other->steps.empty());
}

TEST(EffectTest, WithoutParentRotationOnlyTheParentsTranslationIsKept)
{
    EffectLog log;
    CountingEffect e(log);
    // A mask of several bits answers true when at least one is set, so the inverted mask in the
    // next check shows that no bit outside the defaults is set.
    EXPECT_EQ(e.GetEffectFlag(0xFFFFFFFF), true);
    EXPECT_FALSE(e.GetEffectFlag(~uint32_t(Effect::kDefaultFlags))) << "0xD04 and nothing else";
    EMat4 parent;
    parent.Id();
    // One radian makes parent[0][1] nonzero, where an identity matrix has 0, so a dropped rotation
    // shows.
    parent.RotateZ(1.0f);
    parent[3][0] = 1.0f, parent[3][1] = 2.0f, parent[3][2] = 3.0f;
    e.SetParentTransform(parent);
    EXPECT_EQ(e.Parent()[0][1], parent[0][1]) << "the rotation is kept while followed";
    e.SetEffectFlags(Effect::kFollowParentRotation, false);
    // The flag is applied when the transform is set, so the parent is given again; the result is
    // an identity matrix with the translation 1, 2, 3 in row 3.
    e.SetParentTransform(parent);
    EMat4 expected;
    expected.Id();
    expected[3][0] = 1.0f, expected[3][1] = 2.0f, expected[3][2] = 3.0f;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(e.Parent().d[i], expected.d[i]) << i;
}

}  // namespace
