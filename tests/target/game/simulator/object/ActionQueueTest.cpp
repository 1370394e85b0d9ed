// The ring queue under every person's actions and the routing queues, and the
// action queue's mirror of its visible entries on the recording display.
#include "target/game/simulator/object/ActionQueue.h"

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/Queue.h"
#include "tests/target/game/simulator/object/ActionWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace action_world;

// Reads the queue front to back by position with Peek, which leaves it as it was, so a test can
// compare the whole content and go on using the same queue.
template <typename T, uint32_t N>
std::vector<T> Items(const Queue<T, N>& q)
{
    std::vector<T> out;
    for (uint32_t i = 0; i < q.Count(); ++i) out.push_back(q.Peek(i));
    return out;
}

TEST(RingQueueTest, KeepsOrderAcrossTheWrapAndRefusesAFullRing)
{
    Queue<int, 4> q;
    int out = 0;
    // Each round puts in two values and takes both out, so twenty values pass through a ring of
    // four and the positions go round several times. In round 3 the pair is 6 and 7, and 6 must
    // come out first.
    for (int k = 0; k < 10; ++k) {
        EXPECT_TRUE(q.Enqueue(2 * k) && q.Enqueue(2 * k + 1));
        EXPECT_TRUE(q.Dequeue(out));
        EXPECT_EQ(out, 2 * k);
        EXPECT_TRUE(q.Dequeue(out));
        EXPECT_EQ(out, 2 * k + 1);
    }
    for (int v = 1; v <= 4; ++v) EXPECT_TRUE(q.Enqueue(v));
    EXPECT_FALSE(q.Enqueue(5)) << "a full ring refuses";
    // Insert takes the value first and the position second. A full ring refuses it even at the
    // head, and the content check that follows shows that neither refusal disturbed the four
    // values.
    EXPECT_FALSE(q.Insert(5, 0));
    EXPECT_EQ(Items(q), (std::vector<int>{1, 2, 3, 4}));
    q.Clear();
    EXPECT_FALSE(q.Dequeue(out));
    EXPECT_FALSE(q.Peek(0, out));
}

TEST(RingQueueTest, InsertAndRemoveShiftTheRest)
{
    // Each row removes n elements from position at out of 1, 2, 3, 4, 5. A run goes whole or not
    // at all: 3 elements from position 3 would end at 6 with five present, so nothing goes, and a
    // start of 6 is refused even though n is 0.
    const struct {
        const char* what;
        uint32_t at, n;
        bool ok;
        std::vector<int> after;
    } rows[] = {
        {"head run moves the first counter", 0, 2, true, {3, 4, 5}},
        {"middle run closes the gap", 1, 3, true, {1, 5}},
        {"tail run", 3, 2, true, {1, 2, 3}},
        {"run past the end", 3, 3, false, {1, 2, 3, 4, 5}},
        {"head run longer than the queue changes nothing", 0, 6, false, {1, 2, 3, 4, 5}},
        {"start past the end", 6, 0, false, {1, 2, 3, 4, 5}},
    };
    for (const auto& r : rows) {
        Queue<int, 6> q;
        // Start off the front of the ring so shifts cross the wrap.
        for (int i = 0; i < 4; ++i) q.Enqueue(0);
        // Taking the four zeros off the head empties the queue but leaves its start four places
        // along, so 1 and 2 fill the last two of the six places and the later values wrap.
        q.Remove(0, 4);
        q.Enqueue(1);
        q.Enqueue(2);
        q.Enqueue(4);
        q.Enqueue(5);
        EXPECT_TRUE(q.Insert(3, 2));
        EXPECT_EQ(q.Remove(r.at, r.n), r.ok) << r.what;
        EXPECT_EQ(Items(q), r.after) << r.what;
        EXPECT_EQ(q.Count(), uint32_t(r.after.size())) << r.what;
    }
}

TEST(RingQueueTest, RemovesAValueByEquality)
{
    Queue<int, 24> q;
    for (int v : {5, 6, 5, 7}) q.Enqueue(v);
    EXPECT_TRUE(q.Contains(7));
    // With one argument Remove on this queue takes a value; with two it takes a position and a
    // length.
    EXPECT_TRUE(q.Remove(5));
    EXPECT_EQ(Items(q), (std::vector<int>{6, 5, 7})) << "only the first equal element goes";
    EXPECT_FALSE(q.Remove(9));
    EXPECT_FALSE(q.Contains(9));
}

using ActionQueueTest = ActionWorld;

// The display has no action panel of its own: what the queue shows goes to
// the person switcher, which gets only the visible actions.
TEST_F(ActionQueueTest, ContinuationReachesTheSwitcherOnlyOnceItIsAtTheHead)
{
    ActionQueue& q = m_person->GetActionQueue();
    EXPECT_TRUE(q.Enqueue(On(m_obj, kPlainEntry, 50)));
    EXPECT_TRUE(q.Enqueue(On(m_obj, kRepeatable, 50, Interaction::kContinuation)));
    // The second entry has an icon like the first, so only its continuation flag and its place
    // behind another entry keep it from view.
    EXPECT_FALSE(q.IsVisibleAction(q.Peek(1)));
    EXPECT_EQ(q.CountVisible(), 1);
    // Both ids are read before the removal, because positions shift and the second entry becomes
    // entry 0.
    const int32_t head = q.Peek(0).GetID();
    const int32_t continuation = q.Peek(1).GetID();
    q.SendAllActionsToVokSwitcher();
    EXPECT_EQ(SwitcherIds(), std::vector<int32_t>{head}) << "the continuation is not shown behind the head";

    // Drops what the first send left in the switcher, so the ids read after the second send come
    // from that send alone.
    m_display->Switcher().CleanupVokSwitcherAllocations();
    // Unlike the one-argument Remove of the plain ring, this one takes a position.
    EXPECT_TRUE(q.Remove(0));
    EXPECT_TRUE(q.IsVisibleAction(q.Peek(0)));
    q.SendAllActionsToVokSwitcher();
    EXPECT_EQ(SwitcherIds(), std::vector<int32_t>{continuation});
}

TEST_F(ActionQueueTest, HiddenContinuationBehindAnInvisibleHeadStaysOffTheSwitcher)
{
    ActionQueue& q = m_person->GetActionQueue();
    Interaction head = On(m_obj, kPlainEntry, 50);
    head.SetIconObject(nullptr);
    q.Enqueue(head);
    q.Enqueue(On(m_obj, kRepeatable, 50, Interaction::kContinuation | Interaction::kHidden));
    // The continuation is now the head, where it would be shown if it were not also flagged
    // hidden.
    q.Remove(0);
    EXPECT_TRUE(q.Peek(0).GetHidden());
    q.SendAllActionsToVokSwitcher();
    EXPECT_TRUE(SwitcherIds().empty());
}

TEST_F(ActionQueueTest, ConsecutiveEntriesOfOneIdCountOnce)
{
    ActionQueue& q = m_person->GetActionQueue();
    const Interaction a = On(m_obj, kPlainEntry, 50);
    q.Enqueue(a);
    // The id belongs to the entry the queue stored, since the interaction passed in is const.
    // Copying that entry back out is what lets the same id be queued again.
    const Interaction stored = q.Peek(0);
    q.Enqueue(stored);
    q.Enqueue(On(m_other, kPlainEntry, 50));
    q.Enqueue(stored);
    EXPECT_EQ(q.Peek(1).GetID(), q.Peek(0).GetID()) << "a copy that has an id keeps it";
    // With A for the stored id and B for the other, the queue holds A, A, B, A, which makes three
    // groups: A, B, A.
    EXPECT_EQ(q.CountVisible(), 3) << "the pair counts once, the repeat after another id again";
    // The second group is B, found at queue position 2 because the pair before it takes two
    // positions. Asking for a fourth group finds none and answers 0.
    EXPECT_EQ(q.FindVisualInsertGUID(2), q.Peek(2).GetID());
    EXPECT_EQ(q.FindVisualInsertGUID(4), 0);
}

TEST_F(ActionQueueTest, LockedQueueStillFeedsTheSwitcher)
{
    HideDisplay();
    ActionQueue& q = m_person->GetActionQueue();
    q.Enqueue(On(m_obj, kPlainEntry, 50));
    EXPECT_TRUE(q.IsHUDAccessLocked()) << "without a display the queue stays locked";

    ShowDisplay();
    q.Enqueue(On(m_other, kPlainEntry, 50));
    EXPECT_FALSE(q.IsHUDAccessLocked()) << "an add that finds the display unlocks";

    q.DisableHUDAccess();
    EXPECT_TRUE(q.IsHUDAccessLocked());
    // Takes out the entry for m_other, so one action is left to send while the queue is locked.
    q.Remove(1);
    q.SendAllActionsToVokSwitcher();
    // An empty cell comes back as null, so the test must stop here unless one action arrived,
    // before the cell is dereferenced.
    ASSERT_EQ(SwitcherIds().size(), 1u);
    const SWSTarget::SWSRecord& cell = *m_display->Switcher().GetCell(0, 0);
    EXPECT_EQ(cell.actionID, q.Peek(0).GetID());
    EXPECT_EQ(cell.shaderID, kObjQueueIcon);
    EXPECT_EQ(std::u16string(cell.strName.c_str()), u"plain");
}

// Enabling repaints only a display that has an action panel; the live one
// has none, so the queue stays as it was.
TEST_F(ActionQueueTest, EnablingWithoutAnActionPanelLeavesTheQueueLocked)
{
    ActionQueue& q = m_person->GetActionQueue();
    HideDisplay();
    q.Enqueue(On(m_obj, kPlainEntry, 50));
    ShowDisplay();
    // Showing the display again does not unlock the queue by itself; without this the final check
    // would prove nothing about EnableHUDAccess.
    ASSERT_TRUE(q.IsHUDAccessLocked());
    q.EnableHUDAccess();
    EXPECT_TRUE(q.IsHUDAccessLocked());
}

TEST_F(ActionQueueTest, AnEntryWithoutAnIconIsNotShown)
{
    ActionQueue& q = m_person->GetActionQueue();
    q.Enqueue(On(m_obj, kPlainEntry, 50));
    // The icon comes first and the position second. Clearing the icon of an existing entry
    // succeeds, and it is the send afterwards that leaves the entry out.
    EXPECT_TRUE(q.SetIconObject(nullptr, 0));
    q.SendActionToVokSwitcher(0);
    EXPECT_TRUE(SwitcherIds().empty()) << "nothing to draw it with";
    EXPECT_TRUE(q.SetIconObject(m_other, 0));
    q.SendActionToVokSwitcher(0);
    EXPECT_EQ(SwitcherIds(), std::vector<int32_t>{q.Peek(0).GetID()});
    EXPECT_FALSE(q.SetIconObject(m_other, 1)) << "past the end";
    EXPECT_FALSE(q.Remove(1));
}

// The queue's save record at a version, written by the queue itself.
static std::vector<uint8_t> SavedQueue(ActionQueue& q, int32_t version, ObjectModule* module)
{
    // The first pass runs on a buffer without storage just to learn the length, and the second
    // writes into exactly that many bytes. Both must use the same version, because the layout
    // depends on it.
    ReconBuffer counter;
    q.DoStream(&counter, version, module);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    q.DoStream(&writer, version, module);
    EXPECT_FALSE(writer.Failed());
    return bytes;
}

// The bytes are taken by value because the reader needs a writable pointer, which leaves the
// caller's record intact for a later comparison. A load counts only if the queue accepts it and
// the reader did not fail.
static bool LoadQueue(ActionQueue& q, std::vector<uint8_t> bytes, int32_t version, ObjectModule* module)
{
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    return q.DoStream(&reader, version, module) && !reader.Failed();
}

TEST_F(ActionQueueTest, SavedQueueComesBackWithItsIdsAndNewIdsGoAbove)
{
    ActionQueue& q = m_person->GetActionQueue();
    // Starting from 40 gives the queued entries ids that a counter fresh from its reset would not
    // reach at once.
    Interaction::sLastUniqueID = 40;
    Interaction a = On(m_obj, kPlainEntry, 55, Interaction::kMustRun | Interaction::kJoin);
    const int16_t vars[4] = {1, -2, 3, 400};
    a.SetStackVars(vars);
    q.Enqueue(a);
    Interaction b = On(m_other, kRepeatable, 20);
    b.SetIconObject(nullptr);
    q.Enqueue(b);
    const std::vector<uint8_t> bytes = SavedQueue(q, 130, m_module.get());

    // Puts the id counter back, so it can reach the saved ids again only if loading moves it
    // there.
    Interaction::ResetStaticsForTest();
    ActionQueue loaded;
    ASSERT_TRUE(LoadQueue(loaded, bytes, 130, m_module.get()));
    ASSERT_EQ(loaded.Count(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const Interaction& was = q.Peek(i);
        const Interaction& is = loaded.Peek(i);
        EXPECT_EQ(is.GetID(), was.GetID()) << i;
        EXPECT_EQ(is.GetPerson(), m_person) << i;
        EXPECT_EQ(is.GetStackObject(), was.GetStackObject()) << i;
        EXPECT_EQ(is.GetIconObject(), was.GetIconObject()) << i;
        EXPECT_EQ(is.GetTreeTabEntryIndex(), was.GetTreeTabEntryIndex()) << i;
        EXPECT_EQ(is.GetPriority(), was.GetPriority()) << i;
        EXPECT_EQ(is.GetTreeID(), was.GetTreeID()) << i;
        EXPECT_EQ(is.GetFlags(), was.GetFlags()) << i;
        for (int32_t v = 0; v < 4; ++v) EXPECT_EQ(is.GetStackVars()[v], was.GetStackVars()[v]) << i;
    }
    // Loading leaves the counter at the last loaded id, so an interaction made afterwards cannot
    // share an id with a restored one.
    EXPECT_EQ(Interaction::sLastUniqueID, q.Peek(1).GetID());
    Interaction fresh;
    fresh.SetUniqueID();
    EXPECT_EQ(fresh.GetID(), q.Peek(1).GetID() + 1);
    EXPECT_EQ(SavedQueue(loaded, 130, m_module.get()), bytes) << "re-saved byte for byte";
}

TEST(InteractionIdTest, IdsAfterTheLargestWrapButNeverToNone)
{
    // 0 stands for no id, so after -1 the next id skips it and is 1. Negative ids are valid: the
    // one after INT32_MAX is INT32_MIN, and HasID still holds.
    const struct {
        int32_t last, next;
    } rows[] = {{0, 1}, {41, 42}, {INT32_MAX, INT32_MIN}, {-1, 1}};
    for (const auto& r : rows) {
        Interaction::sLastUniqueID = r.last;
        Interaction ia;
        ia.SetUniqueID();
        EXPECT_EQ(ia.GetID(), r.next) << r.last;
        EXPECT_TRUE(ia.HasID()) << r.last;
    }
    // The counter is static and this test has no fixture to restore it for the tests that follow.
    Interaction::ResetStaticsForTest();
}

TEST_F(ActionQueueTest, OlderSavesCarryTheJoinTwiceAndTheSeparateValueWins)
{
    const struct {
        const char* what;
        int32_t version;
        bool inFlags;
        int32_t separate;
        bool join;
    } rows[] = {
        {"separate 1, flags clear", 115, false, 1, true},
        {"separate 0, flags set", 115, true, 0, false},
        {"from 116 the flags alone", 116, true, 0, true},
    };
    for (const auto& r : rows) {
        ActionQueue q;
        Interaction ia = On(m_obj, kPlainEntry, 50);
        ia.SetJoin(r.inFlags);
        q.Enqueue(ia);
        std::vector<uint8_t> bytes = SavedQueue(q, r.version, m_module.get());
        // From 116 on the record has no separate value, and the same patch would overwrite part of
        // the entry instead.
        if (r.version <= 115) {
            // The separate value is the first word after the count.
            ReconBuffer patch(bytes.data() + 4, 4, ReconBuffer::kWriting, false);
            int32_t separate = r.separate;
            patch.Recon32(&separate, 1);
        }
        ActionQueue loaded;
        ASSERT_TRUE(LoadQueue(loaded, bytes, r.version, m_module.get())) << r.what;
        EXPECT_EQ(loaded.Peek(0).IsJoin(), r.join) << r.what;
    }
}

TEST_F(ActionQueueTest, CountTheRingCannotHoldLoadsNothing)
{
    // 13 is more than the ring can hold, and -1 must be refused rather than taken for an empty
    // queue.
    for (const int32_t count : {13, -1}) {
        std::vector<uint8_t> bytes(4);
        ReconBuffer writer(bytes.data(), 4, ReconBuffer::kWriting, false);
        int32_t n = count;
        writer.Recon32(&n, 1);
        ActionQueue loaded;
        // An entry already there shows that a refused load still empties the queue instead of
        // keeping its old content.
        loaded.Enqueue(Interaction());
        EXPECT_FALSE(LoadQueue(loaded, bytes, 130, m_module.get())) << count;
        EXPECT_EQ(loaded.Count(), 0) << count;
    }
}

}  // namespace
