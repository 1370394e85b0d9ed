// The hub's selection over the object world: who takes the selection and
// what it marks, switching forwards and back through the families, and the
// walk with no family at all.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/animation/EVok.h"
#include "target/game/animation/Halomark.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/ui/core/UIDialog.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <optional>

#include <vector>

namespace {

// Person(i) picks its type by index from this list, so i must stay within 0 to 3. Separate types
// matter because families take their members by GUID.
constexpr int32_t kSelectionGUIDs[] = {0xB00, 0xB01, 0xB02, 0xB03};

class EGlobalSelectionTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        std::vector<ObjDefinitionRecord> types;
        int16_t res = 150;
        for (const int32_t guid : kSelectionGUIDs) {
            ObjDefinitionRecord row = TypeRow(res++, guid);
            row.Set<DL::type>(2);
            types.push_back(row);
        }
        Load(types);
        // The lowest count at which the tests see switching work; at 19 the search already finds
        // nobody.
        m_sim->SetTicksForTest(20);
    }
    void TearDown() override
    {
        // The display goes first, since its motive panel can still be showing a person of the
        // world that is torn down last.
        m_display.reset();
        Halomark::ShutdownAll();
        ObjectWorld::TearDown();
    }

    // A person of the i-th type on the lot, its own leader, of household 1;
    // selectable by the player unless told not.
    cXPerson* Person(int32_t i, bool selectable = true)
    {
        cXPerson* const p = Make<cXPerson>(kSelectionGUIDs[i]);
        p->SetNoMainTreeZad(true);
        p->SetLocation(FTilePt(10 + i, 10), 1);
        // Holding her own ID here makes her count as her own leader. With 0 instead, the search
        // for the next person passes her by.
        p->SetData(11, p->GetID());
        p->SetPersonData(cXPerson::kPD_Selectable, selectable ? 1 : 0);
        p->GetNeighbor()->SetNeighborPersonData(Neighbor::kFamilyIndex, 1);
        return p;
    }
    // The order of the members is the order in which the switching walks them, so tests choose
    // their positions through this list.
    Family* NewFamily(int32_t number, const std::vector<cXPerson*>& members)
    {
        Family* const family = m_hood->MakeNewFreePlayFamily(number);
        for (const cXPerson* p : members) family->AddMember(p->GetGUID());
        return family;
    }
    int16_t SelectedGlobal() const { return m_sim->GetGlobal(cSimulator::kGlobalSelectedPerson); }
    // A modeless notice on the display, which a change of selection drops.
    void Notice()
    {
        UIDialog notice;
        notice.body = u"notice";
        m_display->Hub().SpawnModelessDialog(&notice);
    }

    // Optional, so that only a test that needs the display builds one and TearDown can drop it at
    // a chosen moment.
    std::optional<LiveDisplay> m_display;
};

TEST_F(EGlobalSelectionTest, SelectingMovesTheHighlightControlAndMarkerAndTellsTheDisplay)
{
    m_display.emplace();
    m_display->MakePanels();
    MOTTarget& motives = *m_display->Hub().GetMOTTarget();
    LiveDisplay::OpenMotives(motives);
    cXPerson* const a = Person(0);
    cXPerson* const b = Person(1);
    // Gives her something to be aware of, so that the null checked after the selection shows it
    // was cleared.
    a->GetSAnimator()->SetAwareOfObject(b);

    EGlobal::SetSelectedPerson(a);
    EXPECT_EQ(EGlobal::GetSelectedPerson(), a);
    EXPECT_EQ(a->GetHilite() & 2, 2);
    EXPECT_TRUE(a->GetSAnimator()->GetPlayerControl());
    EXPECT_EQ(a->GetSAnimator()->GetAwareOfObject(), nullptr) << "awareness starts afresh";
    EXPECT_EQ(Halomark::GetCreateOwner(), static_cast<HalomarkOwner*>(a->GetEVok()));
    EXPECT_EQ(SelectedGlobal(), a->GetID());
    EXPECT_EQ(m_hood->GetNeighborhoodVar(Neighborhood::kVarPrimaryNeighbor), a->GetNeighborID());
    EXPECT_TRUE(motives.IsSelectedPersonChangePending()) << "the display is told";
    // Drawing the bars uses up the pending change. Without this step the flag would still be set
    // from the first selection and would prove nothing about the second.
    motives.UpdateMotiveBars(false);
    ASSERT_EQ(motives.GetShownPerson(), a);
    ASSERT_FALSE(motives.IsSelectedPersonChangePending()) << "the bars drawn for her";

    EGlobal::SetSelectedPerson(b);
    EXPECT_EQ(a->GetHilite() & 2, 0) << "the former person loses the highlight";
    EXPECT_FALSE(a->GetSAnimator()->GetPlayerControl());
    EXPECT_TRUE(b->GetSAnimator()->GetPlayerControl());
    EXPECT_EQ(SelectedGlobal(), b->GetID());
    EXPECT_TRUE(motives.IsSelectedPersonChangePending());
    // Made after b is selected, so the notice serves as a probe: it survives selecting b again and
    // clearing the selection, and goes only when a takes over.
    Notice();
    EGlobal::SetSelectedPerson(b);
    EXPECT_EQ(m_display->Hub().CountModelessDialogs(), 1) << "selecting the same person does nothing";

    EGlobal::SetSelectedPerson(nullptr);
    EXPECT_EQ(EGlobal::GetSelectedPerson(), nullptr);
    EXPECT_EQ(SelectedGlobal(), 0);
    EXPECT_EQ(b->GetHilite() & 2, 2) << "clearing leaves the old highlight";
    EXPECT_EQ(m_display->Hub().CountModelessDialogs(), 1) << "nor does clearing tell the display";
    EGlobal::SetSelectedPerson(a);
    EXPECT_EQ(m_display->Hub().CountModelessDialogs(), 0) << "a change drops the notices";
}

// Runs the same search with the members in both orders, so the answer cannot depend on the
// selected person standing first or last. With nobody else to offer, the search gives null and not
// the selected person herself.
TEST_F(EGlobalSelectionTest, TheNextSelectablePersonIsTheOtherWhereverTheSelectedStands)
{
    cXPerson* const sel = Person(0);
    cXPerson* const other = Person(1);
    EGlobal::SetSelectedPerson(sel);
    NewFamily(1, {sel, other});
    EXPECT_EQ(EGlobal::FindNextSelectablePerson(sel, false), other) << "sel first";
    EXPECT_EQ(EGlobal::GetFamilyIndexOfPerson(m_module.get(), m_hood->GetFamily(1), other), 1);

    // Family 1 is emptied before it is made again with the order turned round.
    m_hood->GetFamily(1)->RemoveAllMembers();
    NewFamily(1, {other, sel});
    EXPECT_EQ(EGlobal::FindNextSelectablePerson(sel, false), other) << "sel last";
    EXPECT_EQ(EGlobal::GetFamilyIndexOfPerson(m_module.get(), m_hood->GetFamily(1), nullptr), -1);

    other->SetPersonData(cXPerson::kPD_Selectable, 0);
    EXPECT_EQ(EGlobal::FindNextSelectablePerson(sel, false), nullptr) << "only sel is selectable";
    // Her selectable mark is still 0 here. With the second argument true, she is found in spite of
    // that and of being off the lot.
    other->Pickup();
    EXPECT_EQ(EGlobal::FindNextSelectablePerson(sel, true), other) << "away from the lot counts when asked";
}

// From b, the last of family 1, the walk goes to c in family 2, and from c it wraps to a, the
// first of family 1. People are then ruled out one by one until nobody but c is left, and she is
// not offered to herself.
TEST_F(EGlobalSelectionTest, TheSearchGoesOnToTheNextFamilyAndRoundToTheFirst)
{
    cXPerson* const a = Person(0);
    cXPerson* const b = Person(1);
    cXPerson* const c = Person(2);
    NewFamily(1, {a, b});
    NewFamily(2, {c});
    EGlobal::SetSelectedPerson(b);
    EGlobal::AdvanceSelectedPerson();
    EXPECT_EQ(EGlobal::GetSelectedPerson(), c);
    EGlobal::AdvanceSelectedPerson();
    EXPECT_EQ(EGlobal::GetSelectedPerson(), a) << "round to the first family";

    a->SetData(11, 0);
    EXPECT_EQ(EGlobal::FindNextSelectablePerson(c, false), b) << "a is led by another";
    b->SetMiscFlag(0x40, true);
    EXPECT_EQ(EGlobal::FindNextSelectablePerson(c, false), nullptr);

    m_sim->SetTicksForTest(19);
    // Makes a eligible again, so only the tick count of 19 can explain the null that follows.
    a->SetData(11, a->GetID());
    EXPECT_EQ(EGlobal::FindNextSelectablePerson(c, false), nullptr) << "too early to switch";
}

// Going back from b at index 1 gives a at index 0, and from there it wraps to c at index 2.
TEST_F(EGlobalSelectionTest, ReversingTakesThePreviousMemberAndKeepsALoneSelection)
{
    cXPerson* const a = Person(0);
    cXPerson* const b = Person(1);
    cXPerson* const c = Person(2);
    NewFamily(1, {a, b, c});
    EGlobal::SetSelectedPerson(b);
    EGlobal::ReverseSelectedPerson();
    EXPECT_EQ(EGlobal::GetSelectedPerson(), a);
    EGlobal::ReverseSelectedPerson();
    EXPECT_EQ(EGlobal::GetSelectedPerson(), c) << "from the last member again";

    // A non-zero value here hides b. With a off the lot and c selected already, no member is left
    // to switch to, so the call returns false.
    b->SetData(34, 1);
    a->Pickup();
    EXPECT_FALSE(EGlobal::SelectPrevInFamily(m_hood->GetFamily(1), -1)) << "hidden and away people are passed";
    b->SetData(34, 0);
    // The second argument is the index to step back from: starting at 2, the walk takes b at index
    // 1.
    EXPECT_TRUE(EGlobal::SelectPrevInFamily(m_hood->GetFamily(1), 2));
    EXPECT_EQ(EGlobal::GetSelectedPerson(), b);

    // Leaves b as the only candidate. The reversal must then keep her selected and must not take
    // her highlight away.
    a->SetPersonData(cXPerson::kPD_Selectable, 0);
    c->SetPersonData(cXPerson::kPD_Selectable, 0);
    EGlobal::ReverseSelectedPerson();
    EXPECT_EQ(EGlobal::GetSelectedPerson(), b) << "nobody else selectable";
    EXPECT_EQ(b->GetHilite() & 2, 2);
}

// The walk over families takes their count as its modulus: with none, the
// search finds nobody and changes nothing.
TEST_F(EGlobalSelectionTest, WithNoFamilyNobodyIsFoundAndNothingChanges)
{
    cXPerson* const a = Person(0);
    // A second selectable person stands on the lot but in no family, so the null results come from
    // the missing families and not from a lack of people.
    Person(1);
    EGlobal::SetSelectedPerson(a);
    ASSERT_EQ(m_hood->GetNumFamilies(), 0);
    EXPECT_EQ(EGlobal::FindNextSelectablePerson(a, true), nullptr);
    // The search takes null as its starting person too.
    EXPECT_EQ(EGlobal::FindNextSelectablePerson(nullptr, true), nullptr);
    EGlobal::AdvanceSelectedPerson();
    EGlobal::ReverseSelectedPerson();
    EXPECT_EQ(EGlobal::GetSelectedPerson(), a);
    EXPECT_EQ(SelectedGlobal(), a->GetID());
}

}  // namespace
