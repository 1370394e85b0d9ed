// The relationship panel over the display's side-panel world, its movie
// played by the test: who shows (people the selected person knows who are
// on the lot and in a family, the eight nearest, by relationship), the
// texts for the empty places, the highlight of the person being talked to,
// and when the panel refreshes.
#include "tests/target/game/ui/targets/SidePanelWorld.h"

#include "target/game/simulator/object/Interaction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class RSPTargetTest : public SidePanelWorld {
protected:
    // The panel shown, its movie there; the first update refreshes it.
    std::vector<std::string> Show()
    {
        Get("RSP_exists");
        Relationships().ShowRelationshipSidePanel();
        TakeCalls();
        Relationships().Update();
        return TakeCalls();
    }
    // Person i on the lot, i + 1 tiles east of the selected person, known
    // with the value and named "Pi Family".
    cXPerson* Known(int32_t i, int32_t value)
    {
        cXPerson* const person = Other(i, 5 + i, 4);
        Knows(RecordOf(person), value);
        const std::u16string first = u"P" + std::u16string(1, char16_t(u'0' + i));
        person->GetSelector()->SetUserName(BString2(first.c_str()));
        person->GetSelector()->SetUserLastName(BString2(u"FAMILY"));
        return person;
    }
    std::vector<std::u16string> Values()
    {
        std::vector<std::u16string> values;
        for (int32_t i = 0; i < RSPTarget::kMaxDisplayed; ++i)
            values.push_back(Text(("RSP_rel" + std::to_string(i)).c_str()));
        return values;
    }
    // The panel's refresh calls from the manager, with the frame time
    // summed to its cap as after the panel's first frames.
    void Settle()
    {
        for (int32_t i = 0; i < 30; ++i) Relationships().Update();
    }
};

TEST_F(RSPTargetTest, APersonWhoKnowsNobodyOnTheLotShowsAnEmptyPanel)
{
    Knows(Away(0), 50);
    EXPECT_EQ(Show(), std::vector<std::string>{"rspShow 0 0 0"});
    EXPECT_EQ(Relationships().GetDisplayCount(), 0);
    EXPECT_EQ(Text("RSP_rel0"), u" ");
    EXPECT_EQ(Text("RSP_pu0"), u" ");
    EXPECT_EQ(Get("RSP_hilite"), "8") << "no head highlighted";
}

TEST_F(RSPTargetTest, NineKnownPeopleOnTheLotShowTheEightNearestOrderedByRelationship)
{
    const int32_t values[] = {5, 90, 40, 70, 10, 60, 30, 80, 99};
    for (int32_t i = 0; i < 9; ++i) Known(i, values[i]);
    EXPECT_EQ(Show(), std::vector<std::string>{"rspShow 8 0 0"});
    EXPECT_EQ(Relationships().GetRecordCount(), 9);
    EXPECT_EQ(Values(), (std::vector<std::u16string>{u"90", u"80", u"70", u"60", u"40", u"30", u"10", u"5"}))
        << "the farthest, with 99, left out";
    EXPECT_EQ(Text("RSP_pu0"), u"P1_FAMILY");
    EXPECT_EQ(Text("RSP_pu7"), u"P0_FAMILY");
    EXPECT_EQ(Relationships().GetRecords()[0].distance, 2 * 2 * 256) << "two tiles east, in sixteenths squared";
}

TEST_F(RSPTargetTest, EqualRelationshipsKeepTheNearerFirst)
{
    Known(2, 40);
    Known(0, 40);
    Known(1, 70);
    Show();
    EXPECT_EQ(Text("RSP_pu0"), u"P1_FAMILY");
    EXPECT_EQ(Text("RSP_pu1"), u"P0_FAMILY");
    EXPECT_EQ(Text("RSP_pu2"), u"P2_FAMILY");
}

TEST_F(RSPTargetTest, KnownPeopleAwayNeverShowFamilyIncludedNorPeopleOfNoFamily)
{
    Knows(Away(0), 95);
    Known(1, 10);
    cXPerson* const stranger = Known(2, 80);
    RecordOf(stranger)->SetNeighborPersonData(Neighbor::kFamilyIndex, 0);
    Known(3, 20);
    Show();
    EXPECT_EQ(Relationships().GetRecordCount(), 3) << "the one of no family does not count";
    EXPECT_EQ(Relationships().GetDisplayCount(), 2) << "nor does the one away show";
    EXPECT_EQ(Values(), (std::vector<std::u16string>{u"20", u"10", u" ", u" ", u" ", u" ", u" ", u" "}));
}

TEST_F(RSPTargetTest, ThePersonBeingTalkedToIsHighlighted)
{
    Known(0, 10);
    cXPerson* const friendly = Known(1, 30);
    Known(2, 20);
    Interaction talk;
    talk.SetIconObject(friendly);
    m_person->SetCurrentAction(talk);
    Show();
    EXPECT_EQ(Get("RSP_hilite"), "0") << "she has the strongest relationship";
    Interaction use;
    use.SetIconObject(m_thing);
    m_person->SetCurrentAction(use);
    Relationships().RefreshRelationships();
    EXPECT_EQ(Get("RSP_hilite"), "8") << "talking to no one on the panel";
}

TEST_F(RSPTargetTest, SwitchingTheSelectedPersonRefreshesAtTheNextUpdateNotAfterTheTimer)
{
    Known(0, 10);
    cXPerson* const other = Known(1, 20);
    Show();
    Settle();
    Relationships().UpdateRelationshipSidePanel();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"rspRefresh 2"}) << "the first update knows the person";
    for (int32_t i = 0; i < 20; ++i) Relationships().UpdateRelationshipSidePanel();
    EXPECT_TRUE(TakeCalls().empty()) << "the timer runs";
    EXPECT_NEAR(Relationships().GetUpdateCountDownTimer(), 10.0f - 20 * 0.4f, 1e-4f) << "0.4 a call";

    // The other person knows only the one selected so far.
    RecordOf(other)->GetRelations()->SetValue(m_self->GetID(), 0, 65);
    EGlobal::SetSelectedPerson(other);
    Relationships().UpdateRelationshipSidePanel();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"rspRefresh 1"});
    EXPECT_EQ(Values()[0], u"65");

    // A relationship change, passed on by the manager, refreshes too.
    RecordOf(other)->GetRelations()->SetValue(m_self->GetID(), 0, 70);
    Hub().RelationshipChangeOccured(5);
    Relationships().UpdateRelationshipSidePanel();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"rspRefresh 1"});
    EXPECT_EQ(Values()[0], u"70");

    // Without a change, the timer: 10 s at 0.4 a call, 25 calls of which
    // leave a crumb above 0 in single precision.
    int32_t calls = 0;
    do {
        Relationships().UpdateRelationshipSidePanel();
        ++calls;
    } while (TakeCalls().empty() && calls < 40);
    EXPECT_EQ(calls, 26);
}

// The selected person's own record is where her relationships are read:
// without it there is no one to show, and nothing is read from it.
TEST_F(RSPTargetTest, ASelectedPersonWithoutARecordShowsNoOne)
{
    Known(0, 10);
    cXPerson* const lost = Other(1, 8, 4);
    Neighbor* const record = RecordOf(lost);
    lost->SetNeighbor(nullptr);
    m_hood->RemoveNeighbor(record);
    ASSERT_EQ(RecordOf(lost), nullptr);
    GetULMGlobals()->_pSelectedVok = lost;
    EXPECT_EQ(Show(), std::vector<std::string>{"rspShow 0 0 0"});
    EXPECT_EQ(Relationships().GetRecordCount(), 0);
}

}  // namespace
