// A person's queue rules: what AddAction accepts, refuses, hides or lets
// displace; immediate actions; cancelling; when the running action may be
// interrupted; and how trees of other objects drive the running action.
#include "target/game/simulator/machine/TreeZad.h"
#include "tests/target/game/simulator/object/ActionWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace action_world;

// Drives the action queue of one person, m_person, by handing it actions on two objects, m_obj and
// m_other, and reading back what the queue holds. Setup goes through Add or SetCurrentAction, and
// the outcome is read from the call's result, the count, the action at a position and the person's
// data slots. Objects record skipped actions in m_skippedFor, which separates a displaced action
// from one that was refused. Table-driven tests share one person across their rows, so each row
// first resets the state it depends on.
class PersonActionsTest : public ActionWorld {
protected:
    // Returns AddAction's own answer, so a test can use the same call as setup, under ASSERT_TRUE,
    // or as the rule being checked.
    bool Add(cXObject* obj, int16_t entry, int32_t priority, uint32_t extraFlags = 0)
    {
        Interaction ia = On(obj, entry, priority, extraFlags);
        return m_person->AddAction(&ia);
    }
    // n visible actions of the given priority wait, on the repeatable entry.
    void FillVisible(int32_t n, int32_t priority)
    {
        // A failed ASSERT returns from this helper only, not from the calling test, and needs a
        // void function. The streamed index tells which addition was refused.
        for (int32_t i = 0; i < n; ++i) ASSERT_TRUE(Add(m_obj, kRepeatable, priority)) << i;
    }
    // Takes a raw queue position. A running action occupies a position too, unlike with
    // GetIndAction(i, false), which passes over it.
    int32_t Priority(int32_t i) const { return m_person->GetActionQueue().Peek(i).GetPriority(); }
};

TEST_F(PersonActionsTest, TwelveWaitAndTheThirteenthIsDropped)
{
    // The icon is removed so that these actions stay out of the limit of eight visible ones. With
    // an icon, the ninth of equal priority would be refused and the full length of twelve could
    // not be reached.
    for (int32_t i = 0; i < 12; ++i) {
        Interaction ia = On(m_obj, kRepeatable, 50);
        ia.SetIconObject(nullptr);
        EXPECT_TRUE(m_person->AddAction(&ia)) << i;
    }
    // Matches the twelve accepted actions in entry, priority and missing icon, so the length of
    // the queue is the only thing that can refuse it.
    Interaction last = On(m_obj, kRepeatable, 50);
    last.SetIconObject(nullptr);
    EXPECT_FALSE(m_person->AddAction(&last));
    EXPECT_EQ(m_person->CountActions(true), 12);
}

TEST_F(PersonActionsTest, EightVisibleActionsCrowdTheQueue)
{
    // Each row adds one action to eight visible ones of priority 50. The count is what remains
    // afterwards: displacing all eight gives 8 - 8 + 1 = 1, a refusal leaves 8, and a hidden
    // addition gives 9.
    const struct {
        const char* what;
        int32_t priority;
        uint32_t flags;
        bool accepted;
        int32_t count;
        size_t skipped;
        bool lastHidden;
    } rows[] = {
        {"a higher priority displaces all eight", 60, 0, true, 1, 8, false},
        {"an equal priority is refused", 50, 0, false, 8, 0, false},
        {"a must-run one waits hidden", 50, Interaction::kMustRun, true, 9, 0, true},
        {"push to head is refused whatever its priority", 60, Interaction::kPushToHead, false, 8, 0, false},
        {"a must-run push to head waits hidden at the head", 60, Interaction::kPushToHead | Interaction::kMustRun,
         true, 9, 0, true},
    };
    for (const auto& r : rows) {
        // Both resets are needed: leftover actions would change the crowding, and leftover skip
        // records from the displacing row would be counted again in the next one.
        m_person->GetActionQueue().Clear();
        m_obj->m_skippedFor.clear();
        FillVisible(8, 50);
        // Using m_other lets the checks below recognise the new action by its icon, and keeps it
        // from being a repeat of the last queued action.
        EXPECT_EQ(Add(m_other, kPlainEntry, r.priority, r.flags), r.accepted) << r.what;
        EXPECT_EQ(m_person->CountActions(true), r.count) << r.what;
        // Must be an ASSERT, because the next check reads element 0 of this list.
        ASSERT_EQ(m_obj->m_skippedFor.size(), r.skipped) << r.what;
        if (r.skipped > 0) {
            EXPECT_EQ(m_obj->m_skippedFor[0], m_person->GetID()) << r.what;
        }
        if (r.accepted) {
            const bool atHead = (r.flags & Interaction::kPushToHead) != 0;
            // Nothing is running here, so a pushed action sits at position 0 and an ordinary one
            // at the tail. For the hidden must-run row the tail is 9 - 1 = 8.
            const int32_t at = atHead ? 0 : r.count - 1;
            EXPECT_EQ(m_person->GetActionQueue().Peek(at).GetIconObject(), m_other) << r.what;
            EXPECT_EQ(m_person->GetActionQueue().Peek(at).GetHidden(), r.lastHidden) << r.what;
        }
    }
}

// The queue receives 50, 50, 40 must-run, 70, 30 and finally 60. Both 50s and the 30 are gone at
// the end, each being lower than a later arrival. The 40 is lower too but must run, and the 70
// outranks the 60.
TEST_F(PersonActionsTest, DisplacementSparesMustRunAndEqualPriorities)
{
    FillVisible(2, 50);
    ASSERT_TRUE(Add(m_obj, kRepeatable, 40, Interaction::kMustRun));
    ASSERT_TRUE(Add(m_obj, kRepeatable, 70));
    ASSERT_TRUE(Add(m_obj, kRepeatable, 30));
    ASSERT_TRUE(Add(m_other, kPlainEntry, 60));
    EXPECT_EQ(m_person->CountActions(true), 3);
    // Survivors keep their relative order and the newcomer stands at the tail, so the queue is not
    // sorted by priority.
    EXPECT_EQ(Priority(0), 40);
    EXPECT_EQ(Priority(1), 70);
    EXPECT_EQ(Priority(2), 60);
    EXPECT_EQ(m_obj->m_skippedFor.size(), 3u);
}

// The comparison is with the last queued action and needs both icon and entry to match. Changing
// either one is enough to be accepted, and a repeatable entry is accepted even when both match.
TEST_F(PersonActionsTest, RepeatOfTheLastActionIsRefusedUnlessTheEntryAllowsIt)
{
    EXPECT_TRUE(Add(m_obj, kPlainEntry, 50));
    EXPECT_FALSE(Add(m_obj, kPlainEntry, 50)) << "same icon, same entry";
    EXPECT_TRUE(Add(m_other, kPlainEntry, 50)) << "another icon";
    EXPECT_TRUE(Add(m_other, kRepeatable, 50));
    EXPECT_TRUE(Add(m_other, kRepeatable, 50)) << "the entry allows it";
    // The null second argument leaves the action without an entry. The valid entry index beside it
    // does not make up for that.
    Interaction none(m_person, nullptr, kPlainEntry, 50);
    EXPECT_FALSE(m_person->AddAction(&none)) << "no entry";
    // Four of the six requests were accepted; the two refusals leave nothing behind in the queue.
    EXPECT_EQ(m_person->CountActions(true), 4);
}

// Placement ignores priority. The queue grows from 50 to 50, 10, then 50, 5, 10 when the push to
// head lands behind the running action, and finally 1, 50, 5, 10 when the subroutine goes in front
// of it.
TEST_F(PersonActionsTest, RunAsSubroutineGoesBeforeTheRunningActionAndFrontAfterIt)
{
    m_person->SetCurrentAction(On(m_obj, kPlainEntry, 50));
    ASSERT_TRUE(Add(m_obj, kRepeatable, 10));
    ASSERT_TRUE(Add(m_other, kPlainEntry, 5, Interaction::kPushToHead));
    ASSERT_TRUE(Add(m_other, kRepeatable, 1, Interaction::kRunAsSub));
    // Held by reference, so the count at the end reflects the completion: four actions less the
    // finished one.
    const ActionQueue& q = m_person->GetActionQueue();
    EXPECT_EQ(Priority(0), 1);
    EXPECT_EQ(Priority(1), 50);
    EXPECT_EQ(Priority(2), 5);
    EXPECT_EQ(Priority(3), 10);
    EXPECT_TRUE(m_obj->m_skippedFor.empty()) << "early actions skip nothing";

    // Completing removes the subroutine at position 0, which brings the interrupted action back to
    // the front. The person's priority slot has to follow it back to 50, or it would still
    // describe the finished action.
    m_person->CompleteCurrentAction();
    EXPECT_FALSE(m_person->IsIdle()) << "the interrupted action resumes";
    EXPECT_EQ(m_person->GetCurrentAction()->GetPriority(), 50);
    EXPECT_EQ(m_person->GetPersonData(cXPerson::kCurrentActionPriorityField), 50);
    EXPECT_EQ(q.Count(), 3);
}

TEST_F(PersonActionsTest, CarryNameOverTakesTheRunningActionsName)
{
    m_person->SetCurrentAction(On(m_obj, kPlainEntry, 50));
    // The text is set after the action starts and belongs to the running action. The queued
    // continuation must pick it up when it is added, in place of a name of its own.
    m_person->SetCurrentActionText(BString2(u"walking"));
    ASSERT_TRUE(Add(m_obj, kRepeatable, 50, Interaction::kContinuation | Interaction::kCarryNameOver));
    // Wrapping the text in a std::u16string makes the check compare characters.
    EXPECT_EQ(std::u16string(m_person->GetIndAction(0, false)->GetName().c_str()), u"walking");
}

TEST_F(PersonActionsTest, CountsAndPositionsLeaveOutTheRunningAction)
{
    EXPECT_TRUE(m_person->IsIdle());
    // An idle person answers with a shared empty action, not null. Callers can therefore read from
    // the result, but need IsIdle to learn whether anything runs.
    EXPECT_EQ(m_person->GetCurrentAction(), &Interaction::s_emptyCurrentInteraction);
    EXPECT_EQ(m_person->GetCurrentInteractionStackObject(), nullptr);
    ASSERT_TRUE(Add(m_obj, kPlainEntry, 50));
    EXPECT_EQ(m_person->GetIndAction(0, false), m_person->GetIndAction(0, true)) << "idle: nothing to skip";
    // The running action takes the front and the one already waiting moves behind it. From here
    // the flag matters: true counts from the running action, false from the first waiting one.
    m_person->SetCurrentAction(On(m_other, kPlainEntry, 40));
    EXPECT_EQ(m_person->CountActions(true), 2);
    EXPECT_EQ(m_person->CountActions(false), 1);
    EXPECT_EQ(m_person->GetPendingAction(), 1);
    EXPECT_EQ(m_person->GetIndAction(0, false)->GetIconObject(), m_obj);
    EXPECT_EQ(m_person->GetIndAction(0, true)->GetIconObject(), m_other);
    // Only one action waits, so position 1 is past the end when the running one is left out.
    // Positions outside the range, negative ones included, give null.
    EXPECT_EQ(m_person->GetIndAction(1, false), nullptr);
    EXPECT_EQ(m_person->GetIndAction(-1, true), nullptr);
    EXPECT_EQ(m_person->GetCurrentInteractionStackObject(), m_other);
}

TEST_F(PersonActionsTest, NewRunningActionResetsTheActionSlots)
{
    // The slots and the motive list start out filled, so finding them empty later proves that
    // SetCurrentAction cleared them.
    m_person->SetPersonData(19, 7);
    m_person->SetPersonData(20, 7);
    m_person->SetPersonData(31, 1);
    m_person->SetPersonData(32, 1);
    m_person->fMotiveIncs.push_back(MotiveInc{1, 0.5f, 50.0f});
    m_person->SetCurrentAction(On(m_obj, kPlainEntry, 45));
    for (const int32_t slot : {19, 20, 31, 32}) EXPECT_EQ(m_person->GetPersonData(slot), 0) << slot;
    // The priority slot is not zeroed with the others but takes the new action's priority.
    EXPECT_EQ(m_person->GetPersonData(cXPerson::kCurrentActionPriorityField), 45);
    EXPECT_TRUE(m_person->fMotiveIncs.empty());
}

TEST_F(PersonActionsTest, RemovingActions)
{
    // Removing the running action: must-run finishes; otherwise it is cancelled
    // and, where the person may not be interrupted, the interrupt is queued.
    const struct {
        const char* what;
        uint32_t flags;
        int16_t notInterruptible;
        bool queuesInterrupt;
    } rows[] = {
        {"interruptible", 0, 0, false},
        {"not interruptible", 0, 1, true},
        {"must run", Interaction::kMustRun, 1, false},
    };
    // The outcome of removal depends on two things, must-run and the interruptible slot. Only an
    // action that is neither must-run nor interruptible gets an interrupt queued; in all three
    // rows it is marked cancelled and stays in place.
    for (const auto& r : rows) {
        RunAsNothing();
        m_person->SetCurrentAction(On(m_obj, kPlainEntry, 40, r.flags));
        // Has to come after SetCurrentAction, which clears this slot when a new action starts.
        m_person->SetPersonData(cXPerson::kNotInterruptibleField, r.notInterruptible);
        const int32_t id = m_person->GetCurrentAction()->GetID();
        EXPECT_TRUE(m_person->RemoveAction(id)) << r.what;
        EXPECT_TRUE(m_person->GetCurrentAction()->GetCancelled()) << r.what;
        EXPECT_EQ(m_person->GetCurrentAction()->GetID(), id) << r.what << ": it stays until its tree notices";
        // Stops the test on a wrong count, since the checks below dereference the waiting action.
        ASSERT_EQ(m_person->CountActions(false), r.queuesInterrupt ? 1 : 0) << r.what;
        if (r.queuesInterrupt) {
            // The queued interrupt is an action on the person itself, without an icon. Its
            // priority of 50 is above the running action's 40.
            const Interaction* const stop = m_person->GetIndAction(0, false);
            EXPECT_EQ(stop->GetStackObject(), m_person) << r.what;
            EXPECT_EQ(stop->GetTreeTabEntryIndex(), cXPerson::kInterruptEntryIndex) << r.what;
            EXPECT_EQ(stop->GetPriority(), 50) << r.what;
            EXPECT_EQ(stop->GetIconObject(), nullptr) << r.what;
        }
    }

    RunAsNothing();
    // With nothing running, positions 0 and 1 are the two waiting actions. The must-run one keeps
    // position 0 after its removal is requested, which is why the other is still found at position
    // 1.
    ASSERT_TRUE(Add(m_obj, kRepeatable, 40, Interaction::kMustRun));
    ASSERT_TRUE(Add(m_other, kPlainEntry, 40));
    EXPECT_TRUE(m_person->RemoveAction(m_person->GetIndAction(0, false)->GetID()));
    EXPECT_TRUE(m_person->GetIndAction(0, false)->GetCancelled()) << "a waiting must-run one is only marked";
    EXPECT_TRUE(m_person->RemoveAction(m_person->GetIndAction(1, false)->GetID()));
    EXPECT_EQ(m_person->CountActions(true), 1);
    EXPECT_EQ(m_other->m_skippedFor.size(), 1u) << "the other one is skipped";
    // An id that no queued action carries removes nothing and reports false.
    EXPECT_FALSE(m_person->RemoveAction(9999));
}

TEST_F(PersonActionsTest, CancelLastActionSparesTheActionASubroutineInterrupts)
{
    // The action directly behind a running subroutine is the one it interrupted and will return
    // to. Cancelling it would leave nothing to resume, so the call reports false and the count
    // stays at 1.
    m_person->SetCurrentAction(On(m_obj, kPlainEntry, 40, Interaction::kRunAsSub));
    ASSERT_TRUE(Add(m_obj, kRepeatable, 40));
    EXPECT_FALSE(m_person->CancelLastAction()) << "the one before the last runs as a subroutine";
    EXPECT_EQ(m_person->CountActions(false), 1);

    RunAsNothing();
    // Neither of these two is a subroutine, so the last one can be cancelled: 2 - 1 = 1.
    ASSERT_TRUE(Add(m_obj, kRepeatable, 40));
    ASSERT_TRUE(Add(m_obj, kRepeatable, 40));
    EXPECT_TRUE(m_person->CancelLastAction());
    EXPECT_EQ(m_person->CountActions(true), 1);
}

TEST_F(PersonActionsTest, CancelAllLeavesOnlyTheCancelledRunningAction)
{
    m_person->SetCurrentAction(On(m_obj, kPlainEntry, 40));
    ASSERT_TRUE(Add(m_obj, kRepeatable, 40));
    ASSERT_TRUE(Add(m_other, kRepeatable, 40));
    // Drops both waiting actions but leaves the running one unmarked. CancelAllActions below
    // differs in that it also marks the running action cancelled, which still stays in the queue.
    EXPECT_TRUE(m_person->CancelAllButLastActions());
    EXPECT_EQ(m_person->CountActions(false), 0);
    EXPECT_FALSE(m_person->GetCurrentAction()->GetCancelled());
    ASSERT_TRUE(Add(m_obj, kRepeatable, 40));
    EXPECT_TRUE(m_person->CancelAllActions());
    EXPECT_EQ(m_person->CountActions(false), 0);
    EXPECT_TRUE(m_person->GetCurrentAction()->GetCancelled());
}

TEST_F(PersonActionsTest, WhenTheRunningActionMayBeInterrupted)
{
    // The running action has priority 40 in every row, so 41 interrupts and 40 does not, while a
    // continuation does so even at 10. Among the motives tried, 5, 7 and 9 interrupt at -99.5,
    // motive 9 no longer does at -99, and motive 6 does not even at -100. The last row combines
    // three reasons to interrupt and shows that slot 31 overrules them.
    const struct {
        const char* what;
        uint32_t runningFlags;
        int32_t waitingPriority;  // 0: none waits
        uint32_t waitingFlags;
        int32_t motive;
        float value;
        int16_t notInterruptible;
        bool expected;
    } rows[] = {
        {"nothing", 0, 0, 0, 5, 0.0f, 0, false},
        {"cancelled", Interaction::kCancelled, 0, 0, 5, 0.0f, 0, true},
        {"cancelled but must run", Interaction::kCancelled | Interaction::kMustRun, 0, 0, 5, 0.0f, 0, false},
        {"a higher priority waits", 0, 41, 0, 5, 0.0f, 0, true},
        {"an equal priority waits", 0, 40, 0, 5, 0.0f, 0, false},
        {"a continuation waits", 0, 10, Interaction::kContinuation, 5, 0.0f, 0, true},
        {"motive 5 at -99.5", 0, 0, 0, 5, -99.5f, 0, true},
        {"motive 7 at -99.5", 0, 0, 0, 7, -99.5f, 0, true},
        {"motive 9 at -99.5", 0, 0, 0, 9, -99.5f, 0, true},
        {"motive 9 at -99", 0, 0, 0, 9, -99.0f, 0, false},
        {"motive 6 at -100", 0, 0, 0, 6, -100.0f, 0, false},
        {"running as a subroutine", Interaction::kRunAsSub, 0, 0, 5, 0.0f, 0, true},
        {"slot 31 holds it", Interaction::kCancelled, 41, 0, 5, -100.0f, 1, false},
    };
    for (const auto& r : rows) {
        RunAsNothing();
        // Clears values left by earlier rows; a motive still at -99.5 would make later rows
        // interruptible for the wrong reason.
        for (int32_t m = 0; m < cXPerson::kNumMotives; ++m) m_person->SetMotive(m, 0.0f);
        m_person->SetCurrentAction(On(m_obj, kPlainEntry, 40, r.runningFlags));
        if (r.waitingPriority) {
            ASSERT_TRUE(Add(m_other, kPlainEntry, r.waitingPriority, r.waitingFlags)) << r.what;
        }
        m_person->SetMotive(r.motive, r.value);
        // Set last because starting the action above resets this slot to 0, which would defeat the
        // final row.
        m_person->SetPersonData(cXPerson::kNotInterruptibleField, r.notInterruptible);
        EXPECT_EQ(m_person->ShouldInterrupt(), r.expected) << r.what;
    }
}

// An immediate action borrows the person's priority slot while its tree runs. The slot goes from
// 12 to 70 and back to 12, and the action receives an id although it never enters the queue.
TEST_F(PersonActionsTest, ImmediateActionRunsAtOnceOutsideTheQueue)
{
    m_person->SetPersonData(cXPerson::kCurrentActionPriorityField, 12);
    Interaction now = On(m_obj, kImmediate, 70);
    Interaction again = On(m_obj, kImmediate, 70);
    // Makes the person request a second immediate action from inside the first one's tree, the
    // only moment at which the limit of one can be observed.
    m_person->m_nested = &again;
    EXPECT_TRUE(m_person->AddAction(&now));
    EXPECT_EQ(m_person->m_immediateRuns, 1) << "the nested request did not run";
    EXPECT_FALSE(m_person->m_nestedResult) << "one immediate action at a time";
    EXPECT_EQ(m_person->m_priorityInTree, 70);
    EXPECT_EQ(m_person->GetPersonData(cXPerson::kCurrentActionPriorityField), 12);
    EXPECT_EQ(m_person->CountActions(true), 0);
    EXPECT_TRUE(now.HasID());
    // Both statics must be empty again afterwards, since they mark an immediate action as in
    // progress and are shared by all persons.
    EXPECT_EQ(cXPerson::sImmediateAction, nullptr);
    EXPECT_EQ(cXPerson::sImmediatePerson, nullptr);

    m_person->m_nested = nullptr;
    // The slot is cleaned up while the tree runs, so the saved 12 must not be written back over
    // the resulting 0.
    m_person->m_cleanUpInTree = true;
    EXPECT_TRUE(m_person->AddAction(&now));
    EXPECT_EQ(m_person->GetPersonData(cXPerson::kCurrentActionPriorityField), 0) << "a clean-up meanwhile wins";

    // Without an interaction test the request is refused before its tree starts, so the run count
    // stays at 2.
    cXPerson::SetInteractionTest(nullptr);
    EXPECT_FALSE(m_person->AddAction(&now)) << "untested, it does not run";
    EXPECT_EQ(m_person->m_immediateRuns, 2);
}

TEST_F(PersonActionsTest, FoundActionRunsAsTheCurrentActionUntilItsTreePops)
{
    // The entry index comes from this data field and the target object from the frame's object id.
    // Together they define the found action.
    m_person->SetData(cXPerson::kFoundActionField, kPlainEntry);
    StackElem frame;
    frame.fObjectID = m_obj->GetID();
    // A waiting frame underneath, as a main tree would be, for the action
    // tree to return to.
    ASSERT_TRUE(m_person->Gosub(m_obj->GetBehavior(), TreeArgs{}, kWaitTree));
    // Taken after the waiting frame is pushed, so the depth + 1 below accounts for the action tree
    // alone.
    const int32_t depth = m_person->GetStackSize();
    EXPECT_EQ(m_person->TryGosubFoundAction(&frame), kStackLoaded);
    EXPECT_EQ(m_person->GetStackSize(), depth + 1);
    ASSERT_FALSE(m_person->IsIdle());
    EXPECT_EQ(m_person->GetCurrentAction()->GetPriority(), 2);
    EXPECT_EQ(m_person->GetCurrentAction()->GetStackObject(), m_obj);
    // The object counts the persons it drives: 1 while the action tree is on the stack and 0 once
    // it has returned.
    EXPECT_EQ(m_obj->GetData(cXPerson::kDrivenPersonsField), 1);
    EXPECT_EQ(m_person->TryTestInteractingWith(&frame, XPrimParam{}), kTrueComplete);

    m_person->Simulate(0);
    EXPECT_TRUE(m_person->IsIdle()) << "the action tree returned and the action completed";
    EXPECT_EQ(m_obj->GetData(cXPerson::kDrivenPersonsField), 0);
    EXPECT_EQ(m_person->TryTestInteractingWith(&frame, XPrimParam{}), kFalseComplete);
}

TEST_F(PersonActionsTest, FoundActionFailures)
{
    // A missing object id and an unknown entry are errors, with codes 21 and 22. An id that
    // matches no object is an ordinary false result without an error. An objectID of -1 stands for
    // the real id of m_obj, which is known only at run time.
    const struct {
        const char* what;
        int16_t objectID;
        int16_t index;
        TreeReturnCode code;
        int16_t error;
    } rows[] = {
        {"no stack object", 0, kPlainEntry, kError, 21},
        {"no such object", 999, kPlainEntry, kFalseComplete, 0},
        {"no such entry", -1, 55, kError, 22},
    };
    for (const auto& r : rows) {
        // The error and the assert flag outlast a row, so both are reset; otherwise the row
        // without an error would see those of the row before it.
        m_person->ClearError();
        g_bTreeAssert = false;
        m_person->SetData(cXPerson::kFoundActionField, r.index);
        StackElem frame;
        frame.fObjectID = r.objectID < 0 ? m_obj->GetID() : r.objectID;
        EXPECT_EQ(m_person->TryGosubFoundAction(&frame), r.code) << r.what;
        EXPECT_EQ(m_person->GetError(), r.error) << r.what;
        EXPECT_EQ(g_bTreeAssert, r.error != 0) << r.what;
        EXPECT_TRUE(m_person->IsIdle()) << r.what;
    }
}

TEST_F(PersonActionsTest, IconFollowsTheObjectsThatDriveTheAction)
{
    m_person->SetCurrentAction(On(m_obj, kPlainEntry, 40));
    int16_t args[cXObject::kNumTemps] = {};
    // The last argument says whether the driving object shows its icon. Each call adds a record,
    // so the icon can be worked out again when a tree pops.
    ASSERT_TRUE(m_person->GosubObjectTree(m_other, args, kWaitTree, true));
    EXPECT_EQ(m_person->GetCurrentAction()->GetIconObject(), m_other);
    ASSERT_TRUE(m_person->GosubObjectTree(m_obj, args, kWaitTree, false));
    EXPECT_EQ(m_person->GetCurrentAction()->GetIconObject(), m_other) << "no icon, no change";
    EXPECT_EQ(m_person->fObjectRecords.size(), 2u);

    // Another person's object set the icon meanwhile; the pop of the newest
    // record puts back the newest that shows one.
    m_person->GetActionQueue().SetIconObject(m_obj, 0);
    // Pops the tree of m_obj, whose record shows no icon. Because the icon was just changed to
    // m_obj, finding m_other afterwards proves that it was restored from the remaining record.
    PopTop();
    EXPECT_EQ(m_person->GetCurrentAction()->GetIconObject(), m_other);
    EXPECT_FALSE(m_person->IsIdle()) << "one object still drives it";
    // The last driving record goes with this pop, and that completes the running action.
    PopTop();
    EXPECT_TRUE(m_person->IsIdle());
    EXPECT_TRUE(m_person->fObjectRecords.empty());
}

} // namespace
