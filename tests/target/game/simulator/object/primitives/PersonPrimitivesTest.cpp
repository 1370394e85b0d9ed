// The person-only primitives: changing clothes from the person's outfits or a
// namespace's prop table, idling for input and starting a queued action from
// that idle, the person's timed motive changes, animate's dispatch, social
// mode and idle animation with its loop count.
#include "common/base/core/StoredRecord.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/qdata/VokNPC.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/simulator/object/ActionWorld.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace action_world;

// The first two go into the global file's prop table 304, in this order, so index 0 is A and index
// 1 is B. The third is the single entry of the person's own table 304.
constexpr uint32_t kGlobalSuitA = 0x501, kGlobalSuitB = 0x502, kOwnSuit = 0x601;

// Stands in for the tool with which the player steers a person. Status 1 counts as steering and 0
// does not; the test changes m_status between runs.
class SteeringTool : public InteractorModule::DirectInteractor {
public:
    int32_t GetControlStatus() const override { return m_status; }
    int32_t m_status = 1;
};

// Each test pushes a frame on the person's stack, packs an operand with one of the builders and
// calls Run with the primitive's opcode. Running the same frame again plays the next tick, since
// the primitives keep their progress in the frame or the person.
class PersonPrimitivesTest : public ActionWorld {
protected:
    void SetUp() override
    {
        PropRefRecord a, b, own;
        a.Set<PropRefLayout::id>(kGlobalSuitA);
        b.Set<PropRefLayout::id>(kGlobalSuitB);
        own.Set<PropRefLayout::id>(kOwnSuit);
        // The tables have to be filled before ActionWorld::SetUp, which builds the world from
        // them.
        m_globalPropTables = {{304, {a, b}}};
        m_propTables = {{304, {own}}};
        ActionWorld::SetUp();
        // Starts false so that the error cases can see the primitive raise it.
        g_bTreeAssert = false;
    }

    void TearDown() override
    {
        // The manager may still hold a tool that lived in the test's body and is gone by now. The
        // selected person is cleared too, while the person still exists.
        InteractorModule::InteractorManager::ResetForTest();
        EGlobal::SetSelectedPerson(nullptr);
        ActionWorld::TearDown();
    }

    // A frame of the person's own on top of its stack, with these parameters.
    StackElem* Frame(const std::vector<int16_t>& params, bool withBehavior = true)
    {
        StackElem header;
        header.fTreeID = kWaitTree;
        header.fNumParams = uint8_t(params.size());
        if (withBehavior) header.SetBehavior(m_person->GetBehavior());
        EXPECT_TRUE(m_person->GetStack().Push(header, TreeArgs{params.data(), int32_t(params.size())}));
        return m_person->GetCurElem();
    }

    TreeReturnCode Run(StackElem* frame, int16_t opcode, const std::array<uint8_t, 8>& operand)
    {
        // Clears the last run's error, so GetError afterwards speaks for this run alone.
        m_person->ClearError();
        return m_person->TryElement(frame, opcode, XPrimParam(operand.data()));
    }

    // Location 0 is the global prop table, 1 the person's outfits and 2 the table of the frame's
    // behaviour. Flag 0x1 takes the suit off and 0x2 just preloads it.
    static std::array<uint8_t, 8> Suit(uint8_t index, uint8_t location, int16_t flags = 0)
    {
        TStoredRecord<ChangeSuitParamLayout> r;
        r.Set<ChangeSuitParamLayout::suitIndex>(index);
        r.Set<ChangeSuitParamLayout::suitLocation>(location);
        r.Set<ChangeSuitParamLayout::flags>(flags);
        return OperandBytes(r);
    }

    // decParam is the index of the frame parameter that is counted down, not the count itself.
    static std::array<uint8_t, 8> IdleForInput(int16_t decParam, int16_t interruptable)
    {
        TStoredRecord<IdleForInputParamLayout> r;
        r.Set<IdleForInputParamLayout::decParam>(decParam);
        r.Set<IdleForInputParamLayout::interruptable>(interruptable);
        return OperandBytes(r);
    }

    // A delta and limit given as literals (owner 7).
    static std::array<uint8_t, 8> MotiveDelta(uint8_t motive, int16_t delta, int16_t limit, uint8_t flags = 0)
    {
        TStoredRecord<SetMotiveDeltaParamLayout> r;
        r.Set<SetMotiveDeltaParamLayout::deltaOwner>(7);
        r.Set<SetMotiveDeltaParamLayout::maxOwner>(7);
        r.Set<SetMotiveDeltaParamLayout::motiveNum>(motive);
        r.Set<SetMotiveDeltaParamLayout::flags>(flags);
        r.Set<SetMotiveDeltaParamLayout::deltaData>(delta);
        r.Set<SetMotiveDeltaParamLayout::maxData>(limit);
        return OperandBytes(r);
    }

    // Of no source: the animator plays nothing and the loop count decides.
    static std::array<uint8_t, 8> IdleAnimate(int8_t behavior, int8_t flags, uint8_t loops, int16_t decParam = 0)
    {
        TStoredRecord<IdleAnimateParamLayout> r;
        r.Set<IdleAnimateParamLayout::source>(kNoAnimationSource);
        r.Set<IdleAnimateParamLayout::behavior>(behavior);
        r.Set<IdleAnimateParamLayout::flags>(flags);
        r.Set<IdleAnimateParamLayout::loops>(loops);
        r.Set<IdleAnimateParamLayout::decAndSyncParam>(decParam);
        return OperandBytes(r);
    }
    static constexpr int8_t kStackAnimID = 0x02, kLiteralLoops = 0x10, kNoAnimationSource = 4;

    // Idling is bit 0x40 of the person's data field 8. SetIdling changes that bit and keeps the
    // rest of the field.
    bool Idling() const { return (m_person->GetData(8) & 0x40) != 0; }
    void SetIdling(bool on)
    {
        m_person->SetData(8, int16_t(on ? m_person->GetData(8) | 0x40 : m_person->GetData(8) & ~0x40));
    }
    // The ids come in the order the props were put on, which the comparisons rely on.
    std::vector<int32_t> Worn() const
    {
        std::vector<int32_t> ids;
        for (const SAnimator2::EPropItem& p : m_person->GetSAnimator()->m_PropItemArray) ids.push_back(int32_t(p.Id));
        return ids;
    }
    // A failed assertion here marks the test as failed but returns just from this helper, so the
    // test's body goes on.
    void Enqueue(const Interaction& ia) { ASSERT_TRUE(m_person->GetActionQueue().Enqueue(ia)); }
    // Motive 5 is one of the desperate three: below -99 it interrupts.
    void MakeDesperate() { m_person->SetMotive(5, -100.0f); }
};

TEST_F(PersonPrimitivesTest, ChangeSuitFromTheOutfitsOrAPropTable)
{
    ASSERT_NE(m_person->GetSAnimator(), nullptr);
    m_folder.GetSelectorByGUID(kPersonGUID)->SetVokDescription(new DovVokDescription(false));
    StackElem* const frame = Frame({});
    // Starting from outfit 1 makes the change to 3 visible.
    m_person->SetPersonData(cXPerson::kPD_SuitIndex, 1);

    EXPECT_EQ(Run(frame, 6, Suit(3, 1)), kEngaged) << "until a frame of the animator puts the outfit on";
    // The first run asks for the outfit and waits. This update puts it on, so the same operand
    // then completes and the suit index reads 3.
    m_person->GetSAnimator()->Update();
    EXPECT_EQ(Run(frame, 6, Suit(3, 1)), kTrueComplete);
    EXPECT_EQ(m_person->GetPersonData(cXPerson::kPD_SuitIndex), 3);
    EXPECT_EQ(Run(frame, 6, Suit(5, 1, 0x2)), kTrueComplete) << "preload only";
    EXPECT_EQ(m_person->GetPersonData(cXPerson::kPD_SuitIndex), 3);

    // A service person keeps the outfit its character gives it.
    TStoredRecord<VokNPCLayout> npc;
    ObjSelector* const sel = m_folder.GetSelectorByGUID(kPersonGUID);
    // With a service NPC set, outfit 7 is answered with true but the index stays at 3. The empty
    // NPC set afterwards makes the person an ordinary one again for the prop cases.
    sel->SetServiceNPC(Vok::NPC(npc.Bytes()));
    EXPECT_EQ(Run(frame, 6, Suit(7, 1)), kTrueComplete);
    EXPECT_EQ(m_person->GetPersonData(cXPerson::kPD_SuitIndex), 3);
    sel->SetServiceNPC(Vok::NPC());

    // Location 0 is the global file's table, 2 the frame behaviour's own.
    EXPECT_EQ(Run(frame, 6, Suit(1, 0)), kTrueComplete);
    // Index 0 of the own table is 0x601, and index 1 of the global one, put on just before, is
    // 0x502. Both are worn together, so props add up and do not replace each other.
    EXPECT_EQ(Run(frame, 6, Suit(0, 2)), kTrueComplete);
    EXPECT_EQ(Worn(), (std::vector<int32_t>{int32_t(kGlobalSuitB), int32_t(kOwnSuit)}));
    // Undressing takes off just the prop that the operand names and leaves the own suit on.
    EXPECT_EQ(Run(frame, 6, Suit(1, 0, 0x1)), kTrueComplete) << "undress";
    EXPECT_EQ(Worn(), std::vector<int32_t>{int32_t(kOwnSuit)});
    EXPECT_EQ(Run(frame, 6, Suit(0, 0, 0x2)), kFalseComplete) << "a preload answers whether the model has loaded";
    EXPECT_EQ(Worn(), std::vector<int32_t>{int32_t(kOwnSuit)});
    EXPECT_EQ(m_person->GetError(), 0);
}

// An unknown location gives error 48, and an index with no entry gives 49. The global table has
// two entries, so index 2 is the first one past it; the own table has one, so there it is index 1.
TEST_F(PersonPrimitivesTest, ChangeSuitErrors)
{
    StackElem* const withBeh = Frame({});
    const struct {
        const char* what;
        std::array<uint8_t, 8> operand;
        bool behavior;
        int16_t error;
    } cases[] = {
        {"location 3", Suit(0, 3), true, 48},
        {"location 255", Suit(0, 255), true, 48},
        {"a global index past the table", Suit(2, 0), true, 49},
        {"the tree's own table has one entry", Suit(1, 2), true, 49},
        {"a frame without a behaviour has no table", Suit(0, 2), false, 49},
    };
    for (const auto& c : cases) {
        // This push may move the stack and leave withBeh pointing at the old buffer. The case
        // without a behaviour is therefore last, and new cases that use withBeh belong above it.
        StackElem* const frame = c.behavior ? withBeh : Frame({}, false);
        // The case before has set the flag, so it must be lowered again or the check below would
        // pass by itself.
        g_bTreeAssert = false;
        EXPECT_EQ(Run(frame, 6, c.operand), kError) << c.what;
        EXPECT_EQ(m_person->GetError(), c.error) << c.what;
        EXPECT_TRUE(g_bTreeAssert) << c.what;
    }
    EXPECT_TRUE(Worn().empty());
}

// Parameter 1 starts at 3. Three runs take it to 0 and answer kEngaged, and the fourth finds 0,
// clears the idling bit and completes. With two parameters in the frame, indexes -1 and 2 fall
// just outside at either end and give error 8.
TEST_F(PersonPrimitivesTest, IdleForInputCountsDownThenEnds)
{
    StackElem* const frame = Frame({0, 3});
    SetIdling(true);
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Run(frame, 17, IdleForInput(1, 0)), kEngaged) << i;
    EXPECT_TRUE(Idling());
    EXPECT_EQ(Run(frame, 17, IdleForInput(1, 0)), kTrueComplete);
    EXPECT_FALSE(Idling());
    EXPECT_EQ(frame->GetParams()[1], 0);

    for (const int16_t bad : {int16_t(-1), int16_t(2)}) {
        EXPECT_EQ(Run(frame, 17, IdleForInput(bad, 0)), kError) << bad;
        EXPECT_EQ(m_person->GetError(), 8) << bad;
    }
}

// None of these cases starts an action, so the stack depth, the countdown of 4 and the queue must
// come out as they went in. The idling bit is cleared beforehand and set afterwards, which shows
// that the primitive sets it even when it ends at once.
TEST_F(PersonPrimitivesTest, AnInterruptedIdleThatStartsNothing)
{
    const struct {
        const char* what;
        bool queued;
        bool runAsSub;
        int16_t interruptable;
        bool executing;
        TreeReturnCode result;
        int16_t error;
    } cases[] = {
        {"an empty queue", false, false, 1, false, kTrueComplete, 0},
        {"a head that is no subroutine, not interruptable", true, false, 0, false, kTrueComplete, 0},
        {"a head that is no subroutine while an action runs", true, false, 1, true, kError, 81},
    };
    for (const auto& c : cases) {
        // This also has to leave the queue empty: the second and third cases each add one
        // interaction and expect a count of 1.
        RunAsNothing();
        MakeDesperate();
        SetIdling(false);
        if (c.queued) {
            Interaction ia = On(m_obj, kPlainEntry, 50);
            ia.SetRunAsSub(c.runAsSub);
            Enqueue(ia);
        }
        m_person->m_bActionExecuting = c.executing;
        StackElem* const frame = Frame({4});
        const int32_t depth = m_person->GetStackSize();
        EXPECT_EQ(Run(frame, 17, IdleForInput(0, c.interruptable)), c.result) << c.what;
        EXPECT_EQ(m_person->GetError(), c.error) << c.what;
        EXPECT_TRUE(Idling()) << c.what;
        EXPECT_EQ(m_person->GetStackSize(), depth) << c.what;
        EXPECT_EQ(frame->GetParams()[0], 4) << c.what;
        EXPECT_EQ(m_person->GetActionQueue().Count(), c.queued ? 1 : 0) << c.what;
    }
}

TEST_F(PersonPrimitivesTest, AnInterruptedIdleStartsTheHeadOfTheQueue)
{
    Enqueue(On(m_obj, kPlainEntry, 50));
    StackElem* const frame = Frame({6});
    // Position of the idle's own frame, counted from the bottom. With the action's frame on top of
    // it the stack holds idleDepth + 2.
    const int32_t idleDepth = m_person->GetStackSize() - 1;
    ASSERT_TRUE(m_person->ShouldInterrupt());

    EXPECT_EQ(Run(frame, 17, IdleForInput(0, 1)), kStackLoaded);
    ASSERT_EQ(m_person->GetStackSize(), idleDepth + 2);
    const StackElem* const action = m_person->GetCurElem();
    EXPECT_EQ(action->GetTreeID(), kDoneTree);
    EXPECT_EQ(action->fObjectID, m_obj->GetID());
    const StackElem* const idle = m_person->GetNthElem(idleDepth);
    EXPECT_EQ(idle->GetParams()[0], 0) << "the countdown is over";
    // State 1 marks an idle that has started an action. The next run reads it to tell a return
    // from that action from a fresh idle.
    EXPECT_EQ(idle->fPrimState, 1);
    EXPECT_TRUE(m_person->m_bActionExecuting);
    EXPECT_TRUE(Idling());
    EXPECT_EQ(m_person->GetPersonData(cXPerson::kCurrentActionPriorityField), 50);

    // Back in the idle once the action's tree returned: it ends, unless the
    // next action continues the one it started.
    PopTop();
    ASSERT_FALSE(m_person->m_bActionExecuting);
    StackElem* const back = m_person->GetCurElem();
    ASSERT_EQ(back->fPrimState, 1);
    // The second action has the same priority of 50 as the first, and the low motive makes sure
    // that the idle is interrupted again.
    MakeDesperate();
    Enqueue(On(m_other, kPlainEntry, 50));
    // The queued action is for m_other and is not marked as a continuation, so the idle ends,
    // pushes nothing and leaves the action in the queue. Once the same entry is marked, the next
    // run starts it.
    EXPECT_EQ(Run(back, 17, IdleForInput(0, 1)), kTrueComplete);
    EXPECT_EQ(m_person->GetStackSize(), idleDepth + 1);
    m_person->GetActionQueue().PeekNC(0).SetContinuation(true);
    EXPECT_EQ(Run(m_person->GetCurElem(), 17, IdleForInput(0, 1)), kStackLoaded);
    EXPECT_EQ(m_person->GetCurElem()->fObjectID, m_other->GetID());
}

// The action's frame does not fit after the idle's: the stack's buffer moves
// under the idle, whose countdown and state must land in the moved frame.
TEST_F(PersonPrimitivesTest, AnIdleWhoseStackMovesUnderItStillEnds)
{
    Enqueue(On(m_obj, kPlainEntry, 50));
    TreeStack& stack = m_person->GetStack();
    // The idle has one parameter and the action's frame has none. The sizes differ, and the search
    // for the right amount of room depends on both.
    const uint32_t idleSize = StackElem::SizeFor(0, 1), actionSize = StackElem::SizeFor(0, 0);
    const auto room = [&stack] { return stack.GetMemReserved() - stack.GetMemUsed(); };
    // Pushes empty frames until the room left holds the idle but not the action as well. Each push
    // takes actionSize, which is also the width of that window, so shrinking room cannot jump over
    // it. If the room is already below idleSize, further pushes make the buffer grow and the
    // search starts again. The guard stops an endless loop.
    for (int32_t guard = 0; guard < 10000 && (room() >= idleSize + actionSize || room() < idleSize); ++guard) Frame({});
    StackElem* const frame = Frame({6});
    ASSERT_LT(room(), actionSize);
    const int32_t idleDepth = m_person->GetStackSize() - 1;
    // The free place right after the idle, so before - idleSize is the idle's address before the
    // run. It is used for comparison and not read through. From the run on, frame may be stale, so
    // the idle is looked up again by depth.
    const uint8_t* const before = stack.GetNewFrame();

    EXPECT_EQ(Run(frame, 17, IdleForInput(0, 1)), kStackLoaded);
    const StackElem* const idle = m_person->GetNthElem(idleDepth);
    ASSERT_NE(reinterpret_cast<const uint8_t*>(idle), before - idleSize) << "the buffer did not move";
    EXPECT_EQ(idle->GetParams()[0], 0);
    EXPECT_EQ(idle->fPrimState, 1);
}

TEST_F(PersonPrimitivesTest, AnInterruptedIdleDropsWhatCanNoLongerRun)
{
    // No stack object: removed without its queue-skipped tree.
    RunAsNothing();
    MakeDesperate();
    // The interaction has no object to act on. The idle takes it off the queue and stays engaged,
    // as in the two cases below.
    Enqueue(On(nullptr, kPlainEntry, 50));
    StackElem* frame = Frame({4});
    EXPECT_EQ(Run(frame, 17, IdleForInput(0, 1)), kEngaged);
    EXPECT_EQ(m_person->GetActionQueue().Count(), 0);

    // An entry its object does not have fails the test: skipped, and the
    // object's queue-skipped tree hears of it.
    Enqueue(On(m_obj, 77, 50));
    frame = Frame({4});
    const int32_t depth = m_person->GetStackSize();
    EXPECT_EQ(Run(frame, 17, IdleForInput(0, 1)), kEngaged);
    EXPECT_EQ(m_person->GetActionQueue().Count(), 0);
    // The skipped tree ran for this person once and is gone again, since the idle's frame is back
    // on top at the same depth.
    EXPECT_EQ(m_obj->m_skippedFor, std::vector<int16_t>{m_person->GetID()});
    EXPECT_EQ(m_person->GetStackSize(), depth);
    EXPECT_FALSE(m_person->m_bActionExecuting);

    // Without an installed interaction test nothing runs untested.
    cXPerson::SetInteractionTest(nullptr);
    // The same interaction would start if a test were installed. Without one it is dropped like an
    // action that failed.
    Enqueue(On(m_obj, kPlainEntry, 50));
    frame = Frame({4});
    EXPECT_EQ(Run(frame, 17, IdleForInput(0, 1)), kEngaged);
    EXPECT_EQ(m_person->GetActionQueue().Count(), 0);
    EXPECT_FALSE(m_person->m_bActionExecuting);
}

TEST_F(PersonPrimitivesTest, PersonMotiveDeltas)
{
    StackElem* const frame = Frame({});
    // These numbers are not among the nine motives in the good list below. Each gives error 26 and
    // adds no entry.
    for (const uint8_t bad : {uint8_t(0), uint8_t(4), uint8_t(11), uint8_t(13), uint8_t(16)}) {
        EXPECT_EQ(Run(frame, 29, MotiveDelta(bad, 60, 50)), kError) << int(bad);
        EXPECT_EQ(m_person->GetError(), 26) << int(bad);
    }
    EXPECT_TRUE(m_person->fMotiveIncs.empty());

    // The delta is given per hour and stored per tick: -900 / 1800 = -0.5. The limit is stored as
    // given.
    EXPECT_EQ(Run(frame, 29, MotiveDelta(14, -900, -40)), kTrueComplete);
    ASSERT_EQ(m_person->fMotiveIncs.size(), 1u);
    EXPECT_EQ(m_person->fMotiveIncs[0].whichMotive, 14);
    EXPECT_FLOAT_EQ(m_person->fMotiveIncs[0].incPerTick, -0.5f) << "per hour of 1800 ticks";
    EXPECT_FLOAT_EQ(m_person->fMotiveIncs[0].limit, -40.0f);

    const uint8_t good[] = {5, 6, 7, 8, 9, 10, 12, 14, 15};
    // Fifteen more entries join the one above and fill the list to 16. The index wraps after nine,
    // so motive 6 comes up at i = 1 and again at i = 10. A repeated motive takes another place and
    // does not replace the earlier entry.
    for (int32_t i = 1; i < 16; ++i) EXPECT_EQ(Run(frame, 29, MotiveDelta(good[i % 9], 1800, 100)), kTrueComplete);
    ASSERT_EQ(m_person->fMotiveIncs.size(), 16u);
    EXPECT_EQ(Run(frame, 29, MotiveDelta(5, 1800, 100)), kTrueComplete) << "a seventeenth is ignored";
    EXPECT_EQ(m_person->fMotiveIncs.size(), 16u);

    // Motive 0 alone would give error 26. It is accepted here because the clear flag is acted on
    // before the motive is looked at.
    EXPECT_EQ(Run(frame, 29, MotiveDelta(0, 0, 0, 0x1)), kTrueComplete) << "clear all";
    EXPECT_TRUE(m_person->fMotiveIncs.empty());
    // Influences go to the object form, not the person's own list.
    for (const uint8_t influence : {uint8_t(0x2), uint8_t(0x4)}) {
        EXPECT_EQ(Run(frame, 29, MotiveDelta(5, 60, 50, influence)), kTrueComplete);
        EXPECT_EQ(m_person->GetError(), 0);
    }
    EXPECT_TRUE(m_person->fMotiveIncs.empty());
}

TEST_F(PersonPrimitivesTest, AnimateSocialModeAndTheObjectForms)
{
    StackElem* const frame = Frame({});
    TStoredRecord<AnimateNewParamLayout> animate;
    // Behaviours 7 and 8 are the object's; anything else the animator plays.
    // The object's form finds no animation in this world and answers an
    // error without raising one, where the animator would have played it.
    const struct {
        uint8_t additional;
        TreeReturnCode result;
        int16_t error;
    } cases[] = {{0, kTrueComplete, 0}, {1, kTrueComplete, 0}, {4, kError, 0}, {5, kError, 0}, {6, kTrueComplete, 0}};
    // Values 4 and 5 are the ones that lead to the object's form, and their neighbours 1 and 6
    // check both edges of that range.
    for (const auto& c : cases) {
        animate.Set<AnimateNewParamLayout::additionalBehaviors>(c.additional);
        EXPECT_EQ(Run(frame, 44, OperandBytes(animate)), c.result) << int(c.additional);
        EXPECT_EQ(m_person->GetError(), c.error) << int(c.additional);
    }

    g_bTreeAssert = false;
    // Entering social mode with an all-zero operand fails in this world: error 99, the assert flag
    // raised and the person's mode unchanged.
    EXPECT_EQ(Run(frame, 62, {}), kError);
    EXPECT_EQ(m_person->GetError(), 99);
    EXPECT_TRUE(g_bTreeAssert);
    EXPECT_FALSE(m_person->IsInSocialMode());
}

TEST_F(PersonPrimitivesTest, IdleAnimateCountsItsLoops)
{
    StackElem* const frame = Frame({9, 2, 1});
    SetIdling(true);
    // Two literal loops of behaviour 1.
    EXPECT_EQ(Run(frame, 64, IdleAnimate(1, kLiteralLoops, 2)), kEngaged);
    EXPECT_EQ(m_person->GetIdleLoopCount(), 1);
    EXPECT_EQ(Run(frame, 64, IdleAnimate(1, kLiteralLoops, 2)), kEngaged);
    EXPECT_EQ(Run(frame, 64, IdleAnimate(1, kLiteralLoops, 2)), kTrueComplete);
    EXPECT_EQ(m_person->GetIdleLoopCount(), cXPerson::kIdleLoopReset);
    EXPECT_FALSE(Idling());

    // The count from frame parameter 2 (1 loop): loaded once, not reread.
    EXPECT_EQ(Run(frame, 64, IdleAnimate(1, 0, 0, 2)), kEngaged);
    // The counter was loaded from this parameter as 1 and is now 0. If it were read again, the
    // next run would stay engaged.
    frame->GetParams()[2] = 5;
    EXPECT_EQ(Run(frame, 64, IdleAnimate(1, 0, 0, 2)), kTrueComplete);

    // Behaviour 0 ends as soon as the animator does; other behaviours count
    // nothing here and keep the idle going.
    EXPECT_EQ(Run(frame, 64, IdleAnimate(0, kLiteralLoops, 3)), kTrueComplete);
    EXPECT_EQ(m_person->GetIdleLoopCount(), cXPerson::kIdleLoopReset);
    // Behaviour 3 loads the count of 3 but does not use it up, so it still reads 3 after two runs.
    EXPECT_EQ(Run(frame, 64, IdleAnimate(3, kLiteralLoops, 3)), kEngaged);
    EXPECT_EQ(Run(frame, 64, IdleAnimate(3, kLiteralLoops, 3)), kEngaged);
    EXPECT_EQ(m_person->GetIdleLoopCount(), 3);
    // The reset value means that no count is loaded. Without it the cases below would go on with
    // the leftover 3 and not read their parameter.
    m_person->SetIdleLoopCount(cXPerson::kIdleLoopReset);

    // A count read from a parameter the frame does not have; with the
    // animation id on the stack, parameter 0 is the id's, not the count's.
    const struct {
        int16_t decParam;
        int8_t flags;
    } bad[] = {{3, 0}, {-1, 0}, {0, kStackAnimID}, {0x0103, 0}};
    for (const auto& c : bad) {
        EXPECT_EQ(Run(frame, 64, IdleAnimate(1, c.flags, 0, c.decParam)), kError) << c.decParam;
        EXPECT_EQ(m_person->GetError(), 8) << c.decParam;
        EXPECT_EQ(m_person->GetIdleLoopCount(), cXPerson::kIdleLoopReset);
    }
    // A negative high byte asks the animator for no sync partner.
    EXPECT_EQ(Run(frame, 64, IdleAnimate(1, kStackAnimID, 0, int16_t(0x8201))), kEngaged)
        << "the high byte is not the index";
    EXPECT_EQ(m_person->GetIdleLoopCount(), 1);
}

// The idle gives way when three things hold together: the tool reports control, this person is the
// selected one, and the animator is under player control. It then completes on the first run
// without loading a count.
TEST_F(PersonPrimitivesTest, IdleAnimateEndsWhileThePlayerSteers)
{
    StackElem* const frame = Frame({});
    SteeringTool tool;
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
        0, InteractorModule::DIRECT_INTERACTOR, &tool);
    m_person->GetSAnimator()->SetPlayerControl(true);
    EGlobal::SetSelectedPerson(m_person);
    EXPECT_EQ(Run(frame, 64, IdleAnimate(1, kLiteralLoops, 2)), kTrueComplete);
    EXPECT_EQ(m_person->GetIdleLoopCount(), cXPerson::kIdleLoopReset);

    // Any one condition missing and the idle counts as usual.
    tool.m_status = 0;
    EXPECT_EQ(Run(frame, 64, IdleAnimate(1, kLiteralLoops, 2)), kEngaged);
    // The engaged run before left a count of 1. Resetting it lets the next condition start from an
    // unloaded counter as well.
    m_person->SetIdleLoopCount(cXPerson::kIdleLoopReset);
    tool.m_status = 1;
    EGlobal::SetSelectedPerson(nullptr);
    EXPECT_EQ(Run(frame, 64, IdleAnimate(1, kLiteralLoops, 2)), kEngaged);
    m_person->SetIdleLoopCount(cXPerson::kIdleLoopReset);
    EGlobal::SetSelectedPerson(m_person);
    m_person->GetSAnimator()->SetPlayerControl(false);
    EXPECT_EQ(Run(frame, 64, IdleAnimate(1, kLiteralLoops, 2)), kEngaged);
}

// Personality covers indexes 1 to 6 and skills 8 to 17. The cases test both ends of each range and
// the values just outside, including 7, which lies between them and is neither.
TEST(PersistentDataTest, SkillsAndTraitsByIndex)
{
    const struct {
        int32_t index;
        bool skill;
        bool personality;
    } cases[] = {{-1, false, false}, {0, false, false}, {1, false, true},  {6, false, true},
                 {7, false, false},  {8, true, false},  {17, true, false}, {18, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(PersistentData::IsSkill(c.index), c.skill) << c.index;
        EXPECT_EQ(PersistentData::IsPersonality(c.index), c.personality) << c.index;
    }
}

}  // namespace
