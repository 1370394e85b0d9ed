// The person's clean-up (of an object it does or does not use, and of
// itself) and its 'PERS' record at the versions whose person-data layouts
// differ.
#include "tests/target/game/simulator/object/ActionWorld.h"

#include "target/game/simulator/core/ReconBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace action_world;

// Puts one person on the lot and checks two operations on it: Cleanup, judged by the queue, stack,
// routes and person data it leaves behind, and ReconStream, judged by writing a record and reading
// it into a second person. Several tests plant marker values first, so a marker that stays or goes
// tells whether the person was reset.
class PersonRecordTest : public ActionWorld {
protected:
    void SetUp() override
    {
        ActionWorld::SetUp();
        for (int16_t t = 0; t < 64; ++t)
            m_hood->GetGoalAndUnlockData().GrantUnlock(IGoalUnlock::kUnlockTypeTutorial, t);
        // Later checks rely on this tile: a person reset in place must be found at x 12, y 14
        // again.
        m_person->Place(FTilePt(12, 14), 1, nullptr, -1);
        m_person->SetNoMainTreeZad(false);
    }

    Interaction Action(cXObject* obj, int16_t entry = kPlainEntry)
    {
        return Interaction(m_person, obj, entry, 50);
    }
    std::vector<cXObject*> QueuedObjects() const
    {
        std::vector<cXObject*> out;
        // Peek(0) is taken first, so the vector keeps the queue's order and a comparison covers
        // order as well as content.
        for (int32_t i = 0; i < m_person->GetActionQueue().Count(); ++i)
            out.push_back(m_person->GetActionQueue().Peek(i).GetStackObject());
        return out;
    }

    // The person's record at the version, as the object module writes it.
    std::vector<uint8_t> Save(cXPerson* p, int32_t version)
    {
        // The first pass has no buffer and just counts; its final position is the exact size for
        // the second pass. Both passes must stream the same unchanged person at the same version,
        // or the writer runs out of room and fails.
        ReconBuffer counter;
        p->ReconStream(&counter, version, false);
        std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
        ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
        p->ReconStream(&writer, version, false);
        EXPECT_FALSE(writer.Failed());
        return bytes;
    }
    // False when the stream failed.
    bool Read(cXPerson* p, std::vector<uint8_t> bytes, int32_t version)
    {
        // The reader works on a copy, as the bytes come in by value, so callers can still compare
        // their own vector with a later save.
        ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
        p->ReconStream(&reader, version, false);
        return !reader.Failed();
    }
};

TEST_F(PersonRecordTest, AnUninvolvedObjectOnlyLosesTheActionsThatUseIt)
{
    // Two of the three actions use m_obj, added first and last, so the clean-up has to take
    // entries from both sides of the one that stays.
    Interaction a = Action(m_obj), b = Action(m_other), c = Action(m_obj, kRepeatable);
    for (Interaction* ia : {&a, &b, &c}) ASSERT_TRUE(m_person->AddAction(ia));
    // Person data 27, m_ResetPos and the last costume are markers: a full reset of the person
    // would change them, and dropping queue entries must not.
    m_person->SetPersonData(27, 5);
    m_person->GetSAnimator()->m_ResetPos = false;
    m_person->GetSAnimator()->SetLastCostume(3);
    m_person->Cleanup(m_obj);
    EXPECT_EQ(QueuedObjects(), std::vector<cXObject*>{m_other});
    EXPECT_EQ(m_person->GetPersonData(27), 5) << "the person is not reset";
    EXPECT_FALSE(m_person->GetSAnimator()->m_ResetPos) << "nor put back";
    EXPECT_EQ(m_person->GetSAnimator()->GetLastCostume(), 3) << "nor its animator reset";
    EXPECT_FALSE(m_person->GetMiscFlag(cXObject::kMF_InCleanup));

    // A clean-up already running is not entered again.
    m_person->SetMiscFlag(cXObject::kMF_InCleanup, true);
    // The flag set by hand plays the part of an outer clean-up. The action on m_other is still
    // queued afterwards, which shows that the call returned before it touched the queue.
    m_person->Cleanup(m_other);
    EXPECT_EQ(QueuedObjects(), std::vector<cXObject*>{m_other});
    m_person->SetMiscFlag(cXObject::kMF_InCleanup, false);
}

TEST_F(PersonRecordTest, AnObjectDrivingThePersonResetsItInPlace)
{
    // Taken before the object's tree is pushed, so the later bound of base + 1 leaves room for a
    // restarted main tree but not for the object's frames as well.
    const int32_t base = m_person->GetStackSize();
    int16_t args[cXObject::kNumTemps] = {};
    ASSERT_TRUE(m_person->GosubObjectTree(m_obj, args, kWaitTree, false));
    ASSERT_EQ(m_person->GetControllingObject(), m_obj);
    // The suit index feeds the flags that the reset works out again, while 0x80 is a stale bit
    // that this calculation does not produce. Reading 0x3 afterwards therefore means rebuilt,
    // neither kept nor simply zeroed.
    m_person->SetPersonData(cXPerson::kPD_SuitIndex, 1);
    m_person->SetPersonData(cXPerson::kPD_Flags, 0x80);
    m_person->SetPersonData(27, 5);
    m_person->SetData(34, 3);
    m_person->GetSAnimator()->SetLastCostume(3);

    m_person->Cleanup(m_obj);
    EXPECT_EQ(m_person->GetControllingObject(), m_person) << "the record went with its frames";
    EXPECT_LE(m_person->GetStackSize(), base + 1) << "restarted on its main tree";
    // The link has two ends: the object's own field must be cleared too, not just the person's
    // controlling object.
    EXPECT_EQ(m_obj->GetData(cXPerson::kDrivenPersonsField), 0);
    EXPECT_EQ(m_person->GetPersonData(cXPerson::kPD_Flags), 0x3) << "a woman in suit 1: bits 0 and 1, 0x80 gone";
    EXPECT_EQ(m_person->GetPersonData(27), 0);
    EXPECT_EQ(m_person->GetData(34), 0);
    EXPECT_EQ(m_person->GetSAnimator()->GetLastCostume(), 0) << "its animator was reset";
    EXPECT_EQ(m_person->GetLocation().x.Integer(), 12) << "put back where it stood";
    EXPECT_EQ(m_person->GetLocation().y.Integer(), 14);
}

TEST_F(PersonRecordTest, APersonOffTheLotComesBackAtItsCentre)
{
    Interaction a = Action(m_obj);
    ASSERT_TRUE(m_person->AddAction(&a));
    m_person->Place(FTilePt(63, 5), 1, nullptr, -1);
    // A null object stands for the clean-up of the person itself, which resets it without any
    // object being involved.
    m_person->Cleanup(nullptr);
    EXPECT_EQ(m_person->GetActionQueue().Count(), 0) << "its own clean-up drops every action";
    const CTilePt at = m_person->GetCTilePt();
    // The distance is counted along both axes, so a near neighbour is accepted: (33, 31) gives 1 +
    // 1 = 2 and passes, (32, 35) gives 3 and fails.
    EXPECT_LE(std::abs(at.mX - 32) + std::abs(at.mY - 32), 2) << at.mX << "," << at.mY;
}

// The live display has no action panel: a highlight keeps its bits, and
// the queue stays off the display whoever is highlighted.
TEST_F(PersonRecordTest, AHighlightShowsNoQueueOnADisplayWithoutAnActionPanel)
{
    ASSERT_TRUE(m_person->GetActionQueue().IsHUDAccessLocked());
    m_person->SetHilite(0x21);
    // 0x21 is 0x20 plus 0x1, and just the 0x1 reads back.
    EXPECT_EQ(m_person->GetHilite(), 0x1);
    EXPECT_TRUE(m_person->GetActionQueue().IsHUDAccessLocked()) << "not the selected person";
    m_person->SetHilite(0);
    EGlobal::SetSelectedPerson(m_person);
    m_person->SetHilite(0x2);
    EXPECT_EQ(m_person->GetHilite(), 0x2);
    EXPECT_TRUE(m_person->GetActionQueue().IsHUDAccessLocked()) << "no panel to show it on";
    m_person->SetHilite(0);
    EXPECT_TRUE(m_person->GetActionQueue().IsHUDAccessLocked());
}

TEST_F(PersonRecordTest, RoutesGoWithTheirDestinationAndReleaseAPersonWhoLeaves)
{
    ActionPerson* const mover = Make<ActionPerson>(kPersonGUID);
    // A reference to the person's own stack, so the checks below see what Cleanup did to it.
    std::vector<XRoute>& routes = m_person->GetRouteStack();
    routes.emplace_back(m_person, m_other, nullptr);
    routes.back().SetMovingPerson(mover, 7);
    m_person->SetPersonData(27, 5);

    // A person who leaves frees the routes waiting on it, without a reset.
    m_person->Cleanup(mover);
    ASSERT_EQ(routes.size(), 1u);
    EXPECT_EQ(routes[0].GetMovingPerson(), nullptr);
    // Leaving counts as having stepped aside: the route is told the move succeeded, so it does not
    // go on waiting for somebody who is gone.
    EXPECT_TRUE(routes[0].GetMoveSuccess());
    EXPECT_EQ(m_person->GetPersonData(27), 5);

    // The destination of a route involves the person: it is reset and its
    // routes are dropped.
    m_person->Cleanup(m_other);
    EXPECT_TRUE(routes.empty());
    EXPECT_EQ(m_person->GetPersonData(27), 0);
}

TEST_F(PersonRecordTest, OnlyTheCountOfTheRoutesIsSaved)
{
    m_person->GetRouteStack().resize(2);
    // The result 5 is there to get lost: the copy reads 0, yet it saves the same bytes, so the
    // result cannot be part of the record.
    m_person->GetRouteStack()[0].SetResult(5);
    const std::vector<uint8_t> saved = Save(m_person, 130);
    ActionPerson* const copy = Make<ActionPerson>(kPersonGUID);
    ASSERT_TRUE(Read(copy, saved, 130));
    ASSERT_EQ(copy->GetRouteStack().size(), 2u);
    EXPECT_EQ(copy->GetRouteStack()[0].GetResult(), 0) << "a route comes back new";
    EXPECT_EQ(Save(copy, 130), saved);
}

TEST_F(PersonRecordTest, TheRecordReadsBackAndSavesUnchanged)
{
    Interaction a = Action(m_obj);
    ASSERT_TRUE(m_person->AddAction(&a));
    // Values differ from slot to slot, so a shifted read shows up: motive 15 is 15 - 7.5 = 7.5,
    // and person data 35 is 35 * 3 + 1 = 106.
    for (int32_t i = 0; i < cXPerson::kNumMotives; ++i) m_person->SetMotive(i, float(i) - 7.5f);
    for (int32_t i = 0; i < cXPerson::kNumPersonData; ++i) m_person->SetPersonData(i, int16_t(i * 3 + 1));
    m_person->GetMotiveIncs() = {MotiveInc{7, -0.5f, -20.0f}, MotiveInc{15, 1.25f, 80.0f}};
    const std::vector<uint8_t> saved = Save(m_person, 130);

    ActionPerson* const copy = Make<ActionPerson>(kPersonGUID);
    ASSERT_TRUE(Read(copy, saved, 130));
    EXPECT_FLOAT_EQ(copy->GetMotive(15), 7.5f);
    EXPECT_EQ(copy->GetPersonData(35), 106);
    ASSERT_EQ(copy->GetMotiveIncs().size(), 2u);
    EXPECT_FLOAT_EQ(copy->GetMotiveIncs()[1].incPerTick, 1.25f);
    EXPECT_EQ(copy->GetActionQueue().Count(), 1);
    EXPECT_EQ(Save(copy, 130), saved) << "byte for byte";
}

TEST_F(PersonRecordTest, OlderRecordsHoldFewerPersonDataValues)
{
    for (int32_t i = 0; i < cXPerson::kNumPersonData; ++i) m_person->SetPersonData(i, int16_t(100 + i));
    const struct {
        int32_t version;
        size_t values;
    } cases[] = {{114, 36}, {113, 35}, {98, 35}, {97, 80}};
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = Save(m_person, c.version);
        ActionPerson* const copy = Make<ActionPerson>(kPersonGUID);
        // The 9 separates a slot that the read clears from one it leaves alone. Version 114 brings
        // 135 (100 + 35), the older versions must give 0, and a surviving 9 would fail in both
        // cases.
        copy->SetPersonData(35, 9);
        ASSERT_TRUE(Read(copy, bytes, c.version)) << c.version;
        EXPECT_EQ(Save(copy, c.version), bytes) << c.version;
        EXPECT_EQ(copy->GetPersonData(2), 102) << c.version;
        EXPECT_EQ(copy->GetPersonData(34), 134) << c.version;
        EXPECT_EQ(copy->GetPersonData(35), c.values == 36 ? 135 : 0) << c.version << ": slot 35 is new in 114";
    }
    // The tree layout keeps only the fields that still have a slot.
    const std::vector<uint8_t> old = Save(m_person, 97);
    const std::vector<uint8_t> newer = Save(m_person, 98);
    EXPECT_NE(old.size(), newer.size());
}

TEST_F(PersonRecordTest, CountsNoStreamCouldHoldFailTheRead)
{
    std::vector<uint8_t> saved = Save(m_person, 130);
    ASSERT_FALSE(saved.empty());
    // The last field is the running flag, after two empty counts (object
    // records, timed changes); a count of a million cannot be there.
    const size_t incCount = saved.size() - 1 - 4;
    std::vector<uint8_t> huge = saved;
    // The third byte of a little-endian count becomes 0x0F, which makes 0x0F0000, or 983040
    // entries.
    huge[incCount + 2] = 0x0F;
    ActionPerson* const copy = Make<ActionPerson>(kPersonGUID);
    EXPECT_FALSE(Read(copy, huge, 130));
    // The list must still be empty, so the count was refused before it was used to size anything
    // that stays.
    EXPECT_TRUE(copy->GetMotiveIncs().empty());

    // Half a record ends in the middle of the data, so here the read fails by running out of
    // bytes, not on a bad count.
    std::vector<uint8_t> truncated(saved.begin(), saved.begin() + std::ptrdiff_t(saved.size() / 2));
    EXPECT_FALSE(Read(copy, truncated, 130));
}

}  // namespace
