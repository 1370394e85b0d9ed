// Travelling between lots: the leaving form of primitive 69 marks the
// travellers and raises the hub's flags, the collecting form reads the
// marks back on the next lot, the house-leaving kinds, the leader's
// fall-backs and the out-of-world objects made by GUID.
#include "common/base/core/StoredRecord.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/Family.h"
#include "tests/target/game/simulator/object/ActionWorld.h"
#include "tests/target/game/PrimaryNeighbor.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace action_world;

// Drives primitive 69 and the transition functions behind it, then checks what they leave in three
// places: the person data of the neighbours, the hub's globals and the temps of the object that
// ran them. A departure writes the current lot's number into field 43 of each traveller, and a
// later collection turns those marks back into a list of neighbour ids in temps. The fixture
// provides eight neighbours with ids 1 to 8 and a current lot of 7. Since the hub state is global,
// it is reset before and after each test.
constexpr int32_t kFromLot = 43;
constexpr int32_t kJourneyID = 46;
constexpr int32_t kNeighbors = 8;
constexpr int32_t kCurrentLot = 7;

// A short combination reading a literal: 126 and above is 126 + value.
constexpr uint8_t Literal(uint8_t value)
{
    // Literal(5) is 131, for example. Values above 129 would wrap round in the byte and no longer
    // be literals.
    return uint8_t(126 + value);
}
// A short combination reading frame parameter 0, which fails without a frame.
constexpr uint8_t kFrameParam = 18;

class LotTransitionTest : public ActionWorld {
protected:
    // Each neighbour gets the journey id 100 + its own id, so a transition id of 106 names
    // neighbour 6 as the leader. The helpers below look neighbours up by the ids 1 to 8.
    void SetUp() override
    {
        ActionWorld::SetUp();
        EGlobal::ResetForTest();
        GameData::SetInitialVokSelection(0);
        SetPrimaryNeighbor(nullptr);
        GameData::SetSelectedFamily(-1);
        ObjSelector* const type = m_folder.GetSelectorByGUID(kPersonGUID);
        for (int32_t i = 0; i < kNeighbors; ++i) {
            Neighbor* const n = m_hood->AddNewNeighbor(type);
            ASSERT_NE(n, nullptr);
            n->SetNeighborPersonData(kJourneyID, int16_t(100 + n->GetID()));
        }
        m_house.SetLotNum(kCurrentLot);
        GetULMGlobals()->_pCurHouse = &m_house;
    }

    // The hub points at m_house, a member of this fixture, so the pointer is cleared before the
    // fixture is destroyed. The selected person is dropped for the same reason, before the base
    // class tears its world down.
    void TearDown() override
    {
        EGlobal::ResetForTest();
        EGlobal::SetSelectedPerson(nullptr);
        GameData::SetInitialVokSelection(0);
        SetPrimaryNeighbor(nullptr);
        GameData::SetSelectedFamily(-1);
        GetULMGlobals()->_pCurHouse = nullptr;
        ActionWorld::TearDown();
    }

    // Packs the three fields through the stored layout instead of writing raw bytes, so their
    // positions come from one place. Bytes beyond the stored size stay 0.
    static std::array<uint8_t, 8> Operand(uint8_t house, uint8_t mode, uint8_t collect)
    {
        TStoredRecord<LotTransitionParamLayout> r;
        r.Set<LotTransitionParamLayout::houseLoc>(house);
        r.Set<LotTransitionParamLayout::modeLoc>(mode);
        r.Set<LotTransitionParamLayout::getTransitioners>(collect);
        std::array<uint8_t, 8> bytes{};
        std::memcpy(bytes.data(), r.Bytes(), LotTransitionParamLayout::kStoredSize);
        return bytes;
    }

    // Clears an error left by an earlier run, so a later GetError speaks for this run only. The
    // frame passed is null, which is what makes kFrameParam unreadable.
    static TreeReturnCode Run(cXObject* obj, const std::array<uint8_t, 8>& operand)
    {
        obj->ClearError();
        return obj->TryLotTransition(nullptr, XPrimParam(operand.data()));
    }
    TreeReturnCode Leave(cXObject* obj, uint8_t house, uint8_t mode) { return Run(obj, Operand(house, mode, 0)); }
    TreeReturnCode Collect(cXObject* obj) { return Run(obj, Operand(0, 0, 1)); }

    Neighbor* N(int32_t id) const { return m_hood->FindNeighborByID(id); }
    // Lists the marks in id order: entry 0 belongs to neighbour 1.
    std::vector<int16_t> Marks() const
    {
        std::vector<int16_t> marks;
        for (int32_t id = 1; id <= kNeighbors; ++id) marks.push_back(N(id)->GetNeighborPersonData(kFromLot));
        return marks;
    }
    void MarkAll(int16_t lot)
    {
        for (int32_t id = 1; id <= kNeighbors; ++id) N(id)->SetNeighborPersonData(kFromLot, lot);
    }
    // Seven temps by default: the six that a collection fills and the one after them, which shows
    // whether it wrote too far.
    static std::vector<int16_t> Temps(const cXObject* obj, int32_t count = 7)
    {
        std::vector<int16_t> t;
        for (int32_t i = 0; i < count; ++i) t.push_back(obj->GetTemp(i));
        return t;
    }
    static void FillTemps(cXObject* obj, int16_t value)
    {
        for (int32_t i = 0; i < cXObject::kNumTemps; ++i) obj->SetTemp(i, value);
    }
    // The order is transfer houses, neighbourhood, start, transport; the expected lists in the
    // tests depend on it.
    static std::vector<uint8_t> Flags()
    {
        return {GetULMGlobals()->m_bStoryModeTransferHouses, GetULMGlobals()->m_bGotoNeighborhoodMode, GetULMGlobals()->m_bGotoStartMode,
                GetULMGlobals()->m_bGotoTransportMode};
    }

    EHouse m_house;
};

TEST_F(LotTransitionTest, TheFamilyLeavesAndIsCollectedOnTheNextLot)
{
    MarkAll(3);  // stale marks of an earlier journey
    for (int32_t i = 0; i < cXObject::kNumTemps; ++i) m_person->SetTemp(i, 0);
    // Temp 0 names the leader and the following temps the other travellers; 0 means no traveller.
    // The ids are out of order here so that the collection can be seen to sort them.
    m_person->SetTemp(0, 6);
    m_person->SetTemp(1, 2);
    m_person->SetTemp(2, 4);
    const int16_t time[] = {10, 11, 12, 13, 14};
    // Globals 0, 1, 5, 7 and 8 are saved in that order to the neighbourhood variables 21 to 25, so
    // global 5 goes to variable 23.
    const int32_t timeGlobals[] = {0, 1, 5, 7, 8};
    for (int32_t i = 0; i < 5; ++i) m_sim->SetGlobal(timeGlobals[i], time[i]);
    auto* const family = new FamilyImpl(2);
    family->SetHouseNumber(kCurrentLot);
    m_hood->AddFamily(family);
    GameData::SetSelectedFamily(2);

    ASSERT_EQ(Leave(m_person, Literal(3), Literal(5)), kTrueComplete);

    // Only neighbours 2, 4 and 6 carry the current lot, 7. The stale mark of 3 is gone from the
    // others, otherwise they would be collected on the next lot too.
    EXPECT_EQ(Marks(), (std::vector<int16_t>{0, 7, 0, 7, 0, 7, 0, 0}));
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(m_hood->GetNeighborhoodVar(21 + i), time[i]) << "variable " << 21 + i;
    EXPECT_EQ(EGlobal::GetTransitionType(), Globs::kTTViaPortal);
    EXPECT_EQ(EGlobal::GetPreviousLot(), kCurrentLot);
    EXPECT_EQ(EGlobal::GetTransitionID(), 106) << "the leader is the neighbour in temp 0";
    EXPECT_EQ(Flags(), (std::vector<uint8_t>{1, 1, 0, 0}));
    EXPECT_EQ(GetULMGlobals()->m_StoryModeMoveIntoHouseNum, 3);
    // The selected family moves along, from lot 7 to the destination, 3.
    EXPECT_EQ(family->GetHouseNumber(), 3);

    // The next lot: another object collects the travellers in id order.
    cXObject* const host = m_obj;
    // The filler 9 separates temps that were written with 0 from temps that were not touched.
    FillTemps(host, 9);
    EGlobal::SetSelectedPerson(m_person);
    m_person->SetNeighborID(4);
    ASSERT_EQ(Collect(host), kTrueComplete);
    // Three travellers are found, the unused places up to temp 5 are set to 0, and temp 6 keeps
    // its filler.
    EXPECT_EQ(Temps(host), (std::vector<int16_t>{2, 4, 6, 0, 0, 0, 9}));
    // The selected person is neighbour 4, one of the travellers, and becomes the initial
    // selection.
    EXPECT_EQ(GameData::GetInitialVokSelection(), 4);
}

TEST_F(LotTransitionTest, CollectingTakesSixAtMostOrOnlyTheMapTraveller)
{
    // Eight neighbours are marked but there are only six places, so 7 and 8 are left out.
    MarkAll(5);
    FillTemps(m_obj, 9);
    ASSERT_EQ(Collect(m_obj), kTrueComplete);
    EXPECT_EQ(Temps(m_obj), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 9}));
    EXPECT_EQ(GameData::GetInitialVokSelection(), 0) << "nobody is selected";

    EGlobal::SetTransitionType(Globs::kTTViaMap);
    // For a journey by map the chosen neighbour alone is returned. Neighbour 8 would miss the
    // limit of six in the ordinary collection, so its presence shows that the other path was
    // taken.
    GetULMGlobals()->m_nTransitionSelectedNeighborID = 8;
    FillTemps(m_obj, 9);
    ASSERT_EQ(Collect(m_obj), kTrueComplete);
    EXPECT_EQ(Temps(m_obj), (std::vector<int16_t>{8, 0, 0, 0, 0, 0, 9}));
}

TEST_F(LotTransitionTest, LeavingWithAnotherModeMovesNobody)
{
    MarkAll(3);
    for (int32_t i = 0; i < cXObject::kNumTemps; ++i) m_person->SetTemp(i, 0);
    m_person->SetTemp(0, 2);
    m_person->SetTemp(1, 5);

    ASSERT_EQ(Leave(m_person, Literal(4), Literal(3)), kTrueComplete);

    // Neighbour 2 is in temp 0 and keeps its old mark of 3; it is not given the current lot.
    // Neighbour 5 is named in temp 1 and still loses its mark, because mode 3 takes no travellers
    // along.
    EXPECT_EQ(Marks(), (std::vector<int16_t>{0, 3, 0, 0, 0, 0, 0, 0})) << "only the leader keeps a mark";
    EXPECT_EQ(EGlobal::GetTransitionType(), Globs::kTTViaPortal);
    EXPECT_EQ(EGlobal::GetPreviousLot(), kCurrentLot);
    EXPECT_EQ(EGlobal::GetTransitionID(), 0) << "nobody leads";
    EXPECT_EQ(Flags(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(GetULMGlobals()->m_StoryModeMoveIntoHouseNum, 0);
}

TEST_F(LotTransitionTest, TheLeaderFallsBackToTheSelectedPersonThenThePrimaryNeighbor)
{
    enum Source { kSelected, kPrimary, kNobody };
    struct Case {
        const char* name;
        Source source;
        int32_t transitionID;
        int16_t initialSelection;
    };
    // Every neighbour here is of one type, and the game finds a family
    // member's neighbour by type: the primary neighbour is the first of them.
    const int16_t primaryID = m_hood->FindNeighborByGUID(N(5)->GetGUID())->GetID();
    // The selected person is neighbour 3, so the primary neighbour has to be a different one for
    // the cases to tell the two sources apart.
    ASSERT_NE(primaryID, 3);
    N(primaryID)->SetNeighborPersonData(kJourneyID, int16_t(100 + primaryID));
    const Case cases[] = {
        {"selected person", kSelected, 103, 3},
        {"primary neighbour", kPrimary, 100 + primaryID, 0},
        // Nobody leads: the journey has no id and nobody keeps a mark.
        {"nobody", kNobody, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EGlobal::ResetForTest();
        GetULMGlobals()->_pCurHouse = &m_house;
        GameData::SetInitialVokSelection(0);
        EGlobal::SetSelectedPerson(nullptr);
        SetPrimaryNeighbor(nullptr);
        // An empty temp 0 is what sends the search for a leader to the fall-backs.
        for (int32_t i = 0; i < cXObject::kNumTemps; ++i) m_obj->SetTemp(i, 0);
        m_person->SetNeighborID(3);
        if (c.source == kSelected) EGlobal::SetSelectedPerson(m_person);
        if (c.source == kPrimary) SetPrimaryNeighbor(N(primaryID));

        MarkAll(2);
        // Mode 3 shows the leader through the one mark of 2 that survives. The second departure,
        // with mode 5, shows it through the transition id.
        ASSERT_EQ(Leave(m_obj, Literal(4), Literal(3)), kTrueComplete);
        for (int32_t id = 1; id <= kNeighbors; ++id) {
            const bool leads = (c.source == kSelected && id == 3) || (c.source == kPrimary && id == primaryID);
            EXPECT_EQ(N(id)->GetNeighborPersonData(kFromLot), leads ? 2 : 0) << "neighbour " << id;
        }
        EXPECT_EQ(GameData::GetInitialVokSelection(), c.initialSelection);

        // Clears what the first departure wrote, so the id checked below can only come from the
        // second.
        EGlobal::SetTransitionType(Globs::kTTUninitialized);
        EGlobal::SetPreviousLot(0);
        EGlobal::SetTransitionID(0);
        ASSERT_EQ(Leave(m_obj, Literal(4), Literal(5)), kTrueComplete);
        EXPECT_EQ(EGlobal::GetTransitionID(), c.transitionID);
        // The leader found by fall-back gives the journey its id but is not a traveller: with no
        // ids in the temps, every mark is cleared.
        EXPECT_EQ(Marks(), std::vector<int16_t>(kNeighbors, 0)) << "no temp names a traveller";
    }
}

TEST_F(LotTransitionTest, AnOperandThatCannotBeReadFailsTheLeaving)
{
    // The house operand fails first; the second attempt has a readable house and fails on the
    // mode. The checks that follow show that neither attempt reached the hub's flags, the previous
    // lot or the saved time.
    ASSERT_EQ(Leave(m_obj, kFrameParam, Literal(5)), kError);
    EXPECT_NE(m_obj->GetError(), 0);
    MarkAll(2);
    m_obj->SetTemp(0, 1);
    ASSERT_EQ(Leave(m_obj, Literal(4), kFrameParam), kError);
    EXPECT_NE(m_obj->GetError(), 0);
    EXPECT_EQ(EGlobal::GetTransitionType(), Globs::kTTUninitialized) << "the hub's transition is untouched";
    EXPECT_EQ(EGlobal::GetPreviousLot(), 0);
    EXPECT_EQ(Flags(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(m_hood->GetNeighborhoodVar(21), 0);
}

TEST_F(LotTransitionTest, MovingToALotWithoutTheSelectedFamilyStillLeaves)
{
    auto* const family = new FamilyImpl(2);
    family->SetHouseNumber(kCurrentLot);
    m_hood->AddFamily(family);
    GameData::SetSelectedFamily(9);
    m_obj->SetTemp(0, 1);

    // Calls the transition directly, so the journey id is the 55 passed in and not one looked up
    // from a leader.
    m_obj->TransitionToLot(4, 5, 55);
    EXPECT_EQ(Flags(), (std::vector<uint8_t>{1, 1, 0, 0}));
    EXPECT_EQ(GetULMGlobals()->m_StoryModeMoveIntoHouseNum, 4);
    EXPECT_EQ(EGlobal::GetTransitionID(), 55);
    EXPECT_EQ(N(1)->GetNeighborPersonData(kFromLot), kCurrentLot);
    // The selected family, 9, is not the one that was added, so family 2 stays on lot 7 while the
    // departure itself goes through.
    EXPECT_EQ(family->GetHouseNumber(), kCurrentLot);
}

TEST_F(LotTransitionTest, LeavingTheHouseByKind)
{
    // The house argument is 6 in each case, but only kind 5 passes it on. Kind 7 always records
    // house 1, and kinds 2 and 3 record none.
    struct Case {
        int16_t kind;
        std::vector<uint8_t> flags;  // transfer, neighbourhood, start, transport
        int32_t house;
        int32_t mainMenuRequests;
    };
    const Case cases[] = {
        {2, {0, 0, 1, 0}, 0, 1},
        {3, {0, 1, 0, 0}, 0, 0},
        {5, {1, 1, 0, 0}, 6, 0},
        {7, {1, 0, 0, 1}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EGlobal::ResetForTest();
        GetULMGlobals()->_pCurHouse = &m_house;
        // A fresh display: asking it for the main menu holds.
        m_display.reset();
        // Rebuilding the display clears the request a previous case may have made, so the target
        // compared below belongs to this case alone.
        m_display.emplace();
        m_obj->TransitionToNewHouse(6, c.kind, 0);
        EXPECT_EQ(Flags(), c.flags);
        EXPECT_EQ(GetULMGlobals()->m_StoryModeMoveIntoHouseNum, c.house);
        EXPECT_EQ(m_display->Hud().GetHudTransitionTarget(), uint32_t(c.mainMenuRequests));
    }

    m_hood->SetNeighborhoodVar(1, 1);
    m_obj->TransitionToNewHouse(0, 3, 0);
    // Leaving with kind 3 resets neighbourhood variable 1 when it holds 1, and leaves a value of 2
    // as it is.
    EXPECT_EQ(m_hood->GetNeighborhoodVar(1), 0);
    m_hood->SetNeighborhoodVar(1, 2);
    m_obj->TransitionToNewHouse(0, 3, 0);
    EXPECT_EQ(m_hood->GetNeighborhoodVar(1), 2);
}

TEST_F(LotTransitionTest, OutOfWorldObjectsByGUID)
{
    const int32_t before = m_module->GetNumObjects();
    // A GUID of 0 and one that no type has both return 0, and the unchanged object count shows
    // that nothing was created on the way.
    EXPECT_EQ(m_obj->CreateOOWObjectByGuid(0), 0);
    EXPECT_EQ(m_obj->CreateOOWObjectByGuid(0x7777), 0);
    EXPECT_EQ(m_module->GetNumObjects(), before);

    const int16_t id = m_obj->CreateOOWObjectByGuid(kObjGUID);
    // The call returns an id, not a pointer, and 0 stands for failure, so the object has to be
    // looked up in the module before it can be checked.
    ASSERT_NE(id, 0);
    cXObject* const made = m_module->GetObjectFromID(id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetGUID(), kObjGUID);
    EXPECT_TRUE(made->GetMiscFlag(cXObject::kMF_OutOfWorld));
}

}  // namespace
