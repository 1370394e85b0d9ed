// Lot-to-lot travel: the transition table read from the constants of its
// type, a transition's price by body skill, and the cheapest-route search
// over used transitions with its summed costs and its path, over a
// neighbourhood holding one neighbour.
#include "target/game/simulator/core/LotToLotTransition.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

using T = LotToLotTransition;
// SetUp adds kNeighbor alone, so a lookup of kUnknownNeighbor finds nobody.
constexpr int16_t kNeighbor = 3;
constexpr int16_t kUnknownNeighbor = 4;

// The transition table and the lot manager are static and outlive a test, so both ends of the
// fixture clear them. The neighbourhood belongs to the fixture and reaches the code under test
// through Globs::pNeighborhood.
class LotToLotTransitionTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataWorld::SetUp();
        T::ResetForTest();
        LotManager::ResetForTest();
        Neighbor n;
        n.m_ID = kNeighbor;
        ASSERT_TRUE(m_hood.AddNeighbor(n));
        Globs::pNeighborhood = &m_hood;
    }
    void TearDown() override
    {
        // Cleared while m_hood still exists; the fixture destroys it after TearDown, and the
        // global would then dangle.
        Globs::pNeighborhood = nullptr;
        EGlobal::SetSelectedPerson(nullptr);
        T::ResetForTest();
        LotManager::ResetForTest();
        ObjectDataWorld::TearDown();
    }

    // Changes what GetTransitionCost charges, since the discount goes by this entry. The lookup is
    // not checked for null, so it relies on SetUp having added kNeighbor.
    void SetBody(int16_t body) { m_hood.FindNeighborByID(kNeighbor)->m_PersonData[T::kBodySkillIndex] = body; }

    // Transition id from one lot to another, used unless said otherwise.
    void Add(uint8_t id, uint8_t from, uint8_t to, int16_t energy = 1, int16_t time = 1, int16_t hygiene = 0,
             bool used = true)
    {
        T::Transition t;
        t.m_SourceLotID = from;
        t.m_DestinationLotID = to;
        t.m_EnergyCost = energy;
        t.m_TimeCost = time;
        t.m_HygieneCost = hygiene;
        T::SetTransitionForTest(id, t);
        // With used false the lot manager is not called at all, so an id marked by an earlier Add
        // keeps its bits.
        if (used) m_hood.GetLotManager().SetTransitionBits(id, LotManager::kUsedBit);
    }

    // The costs start at -7, a value no test expects from a search, so an output that was never
    // written can be told from one set to zero.
    struct Route {
        bool found = false;
        int16_t energy = -7;
        float time = -7.0f;
        int16_t hygiene = -7;
        std::vector<uint8_t> path;
    };
    static Route Search(uint8_t from, uint8_t to, int16_t neighbor = kNeighbor)
    {
        Route r;
        uint8_t path[T::kMinPathBytes];
        // A zero ends the path, as no transition has id 0. The 0xEE fill marks bytes the search
        // never wrote, so the loop below also stops where no end was stored.
        std::fill(std::begin(path), std::end(path), uint8_t(0xEE));
        r.found = T::BuildTransitionList(from, to, neighbor, r.energy, r.time, r.hygiene, path);
        for (const uint8_t id : path) {
            if (id == 0 || id == 0xEE) break;
            r.path.push_back(id);
        }
        return r;
    }

    Neighborhood m_hood;
};

// A value's place in the list is the transition id it belongs to, so values {0, 5, 6} give 5 to
// transition 1 and 6 to transition 2.
ObjectDataConstants Table(int32_t id, std::vector<int16_t> values)
{
    ObjectDataConstants set;
    set.resID = id;
    for (const int16_t v : values) set.values.push_back({v, ""});
    return set;
}

TEST_F(LotToLotTransitionTest, TheTableComesFromTheSemiGlobalConstantsOfItsType)
{
    ObjectDataImage image = Files(2);
    ObjectDataFile& owner = image.files[0];
    ObjDefinitionRecord def;
    def.Set<ObjDefinitionLayout::resID>(128);
    def.Set<ObjDefinitionLayout::guid>(T::kConstantsTypeGUID);
    owner.definitions.push_back(def);
    // Points the owner at files[1], where the constants are put. The definition and its tables
    // thus sit in different files, and the lookup has to go through the type's semi-global
    // namespace.
    owner.semiGlobalFile = 1;
    // Value 0 of each table is not a transition; 0x2000 states 75 values,
    // of which those past transition 72 are dropped.
    std::vector<int16_t> sources(75, 9);
    sources[1] = 0x0102;  // only the low byte names the lot
    sources[72] = 27;
    // Each table holds one field for all transitions. By the checks below, 0x2000 is the source,
    // 0x2001 the destination, 0x2002 the time, 0x2003 hygiene, 0x2004 energy, 0x2006 and 0x2007
    // the energy and body requirements, 0x2008 the discount's threshold and 0x2009 the discount.
    // No check reads the 99s of 0x2005.
    image.files[1].constants = {
        Table(0x2000, sources),     Table(0x2001, {0, 5, 6}),   Table(0x2002, {0, 3, 4}),   Table(0x2003, {0, 7, 8}),
        Table(0x2004, {0, 20, 30}), Table(0x2005, {0, 99, 99}), Table(0x2006, {0, 11, 12}), Table(0x2007, {0, 13, 14}),
        Table(0x2008, {0, 40, 50}), Table(0x2009, {0, -5, 15}),
    };
    Load(image);
    // These steps prove that the constants can be reached from the type, so a failure further down
    // lies in filling the table and not in the set-up.
    ObjSelector* const type = m_folder.GetSelectorByGUID(T::kConstantsTypeGUID);
    ASSERT_NE(type, nullptr);
    NamespaceSelector* const semi = m_folder.GetNamespaceSelector(type->GetSemiNamespaceID());
    ASSERT_NE(semi, nullptr);
    ASSERT_NE(semi->GetBehaviorConstants(0x2000), nullptr);

    const T::Transition* const first = T::GetTransition(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_SourceLotID, 2);
    EXPECT_EQ(first->m_DestinationLotID, 5);
    EXPECT_EQ(first->m_TransitionID, 1);
    EXPECT_EQ(first->m_TimeCost, 3);
    EXPECT_EQ(first->m_HygieneCost, 7);
    EXPECT_EQ(first->m_EnergyCost, 20);
    EXPECT_EQ(first->m_EnergyRequirement, 11);
    EXPECT_EQ(first->m_BodySkillRequirement, 13);
    EXPECT_EQ(first->m_MinBodyForDiscount, 40);
    EXPECT_EQ(first->m_EnergyCostDiscount, -5);
    EXPECT_EQ(T::GetTransitionEnd(2), 6);
    EXPECT_EQ(T::GetTransition(2)->m_EnergyCostDiscount, 15);
    // Past the shorter tables the records keep their zeros.
    EXPECT_EQ(T::GetTransition(72)->m_SourceLotID, 27);
    EXPECT_EQ(T::GetTransition(72)->m_TransitionID, 72);
    EXPECT_EQ(T::GetTransitionEnd(72), 0);
    // An id outside 1 to 72 gives 0 as its end, the same answer as a record without a destination;
    // GetTransition tells them apart by returning null for the former.
    for (const int16_t id : {0, 73, -1}) EXPECT_EQ(T::GetTransitionEnd(id), 0) << id;
    EXPECT_EQ(T::GetTransition(73), nullptr);
}

TEST_F(LotToLotTransitionTest, WithoutTheConstantsTypeTheTableStaysEmpty)
{
    Load(Files(1));
    for (uint8_t id = 1; id <= T::kNumTransitions; ++id) {
        // Ids in range still give a record, but its own m_TransitionID stays 0. A filled record
        // carries its id, as transition 72 does in the test above.
        EXPECT_EQ(T::GetTransition(id)->m_SourceLotID, 0);
        EXPECT_EQ(T::GetTransition(id)->m_TransitionID, 0);
    }
}

TEST_F(LotToLotTransitionTest, TheDiscountStartsAtTheBodySkillThreshold)
{
    T::Transition t;
    t.m_SourceLotID = 1;
    t.m_DestinationLotID = 2;
    t.m_EnergyCost = 30;
    t.m_EnergyCostDiscount = 12;
    t.m_MinBodyForDiscount = 5;
    t.m_TimeCost = 2;
    t.m_HygieneCost = 9;
    T::SetTransitionForTest(1, t);
    m_hood.GetLotManager().SetTransitionBits(1, LotManager::kUsedBit);
    struct Case {
        int16_t body;
        int16_t energy;
    };
    // The threshold itself counts: body 4 pays the full 30, body 5 pays 30 - 12 = 18, and body 6
    // pays no less than that. Time and hygiene are not discounted, and the search must charge the
    // same energy as the single price.
    for (const Case c : {Case{4, 30}, Case{5, 18}, Case{6, 18}}) {
        SetBody(c.body);
        int16_t energy = -1;
        float time = -1;
        int16_t hygiene = -1;
        T::GetTransitionCost(1, kNeighbor, energy, time, hygiene);
        EXPECT_EQ(energy, c.energy) << c.body;
        EXPECT_EQ(time, 2.0f);
        EXPECT_EQ(hygiene, 9);
        const Route r = Search(1, 2);
        EXPECT_TRUE(r.found);
        EXPECT_EQ(r.energy, c.energy) << c.body;
    }
}

TEST_F(LotToLotTransitionTest, APriceWithoutTransitionOrNeighbourIsZero)
{
    Add(1, 1, 2, 30, 2, 9);
    struct Case {
        int8_t id;
        int16_t neighbor;
    };
    // Either half may be missing: the neighbour in the first case, the transition in the others,
    // where 73 is one past the last id. The outputs start at -1, so the zeros must have been
    // written; BuildTransitionList, by contrast, leaves its outputs alone for an unknown
    // neighbour.
    for (const Case c : {Case{1, kUnknownNeighbor}, Case{0, kNeighbor}, Case{73, kNeighbor}, Case{-1, kNeighbor}}) {
        int16_t energy = -1;
        float time = -1;
        int16_t hygiene = -1;
        T::GetTransitionCost(c.id, c.neighbor, energy, time, hygiene);
        EXPECT_EQ(energy, 0) << int(c.id);
        EXPECT_EQ(time, 0.0f);
        EXPECT_EQ(hygiene, 0);
    }
}

TEST_F(LotToLotTransitionTest, ARouteSumsItsCostsAndListsItsTransitionsInTravelOrder)
{
    // 1 -> 4 -> 9 -> 2; a free-time leg counts a quarter hour.
    Add(5, 9, 2, 4, 1, 3);
    Add(2, 1, 4, 10, 0, 1);
    Add(7, 4, 9, 6, 3, 2);
    const Route r = Search(1, 2);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.path, (std::vector<uint8_t>{2, 7, 5}));
    EXPECT_EQ(r.energy, 20);
    EXPECT_EQ(r.hygiene, 6);
    EXPECT_FLOAT_EQ(r.time, 4.25f);

    int16_t energy = 0;
    float time = 0;
    int16_t hygiene = 0;
    // The path buffer may be null when only the costs are wanted. Stopping at lot 9 drops the last
    // leg: 0.25 + 3 hours and 10 + 6 energy.
    EXPECT_TRUE(T::BuildTransitionList(1, 9, kNeighbor, energy, time, hygiene, nullptr));
    EXPECT_FLOAT_EQ(time, 3.25f);
    EXPECT_EQ(energy, 16);
}

TEST_F(LotToLotTransitionTest, TheCheaperOfTwoRoutesWins)
{
    // Straight 1 -> 3 is dearer than the way over lot 2, found later.
    Add(1, 1, 3, 50, 1);
    Add(2, 1, 2, 5, 1);
    Add(3, 2, 3, 5, 1);
    Route r = Search(1, 3);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.path, (std::vector<uint8_t>{2, 3}));
    EXPECT_EQ(r.energy, 10);

    // An hour weighs 0.3 of an energy point: 200 hours outweigh 45 energy.
    Add(2, 1, 2, 5, 200);
    r = Search(1, 3);
    EXPECT_EQ(r.path, (std::vector<uint8_t>{1}));
    EXPECT_FLOAT_EQ(r.time, 1.0f);
}

TEST_F(LotToLotTransitionTest, OfEqualCostsTheLotOpenedLastGoesFirst)
{
    // Lots 2 and 3 cost the same; 3, opened last, reaches 9 first, and the
    // equal offer over 2 does not displace it.
    Add(1, 1, 2);
    Add(2, 1, 3);
    Add(3, 2, 9);
    Add(4, 3, 9);
    // Both ways total 2 energy and 2 hours. Opening lots in another order, or letting an equal
    // offer replace the earlier one, would give {1, 3} instead.
    EXPECT_EQ(Search(1, 9).path, (std::vector<uint8_t>{2, 4}));
}

TEST_F(LotToLotTransitionTest, OnlyUsedTransitionsCarryARoute)
{
    Add(1, 1, 2);
    Add(2, 2, 3, 1, 1, 0, /*used=*/false);
    // The open and autonomy bits alone must not let a route through; only the used bit does.
    m_hood.GetLotManager().SetTransitionBits(2, LotManager::kOpenBit | LotManager::kAutonomyBit);
    Route r = Search(1, 3);
    EXPECT_FALSE(r.found);
    // A search that ran and found no way writes zeros, unlike one that fails for want of a
    // neighbour, which writes nothing.
    EXPECT_EQ(r.energy, 0);
    EXPECT_EQ(r.time, 0.0f);
    EXPECT_EQ(r.hygiene, 0);
    EXPECT_TRUE(r.path.empty()) << "the buffer starts with its end";

    m_hood.GetLotManager().SetTransitionBits(2, LotManager::kUsedBit);
    r = Search(1, 3);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.path, (std::vector<uint8_t>{1, 2}));
}

TEST_F(LotToLotTransitionTest, AnUnknownNeighbourLeavesTheOutputsAlone)
{
    Add(1, 1, 2);
    Route r = Search(1, 2, kUnknownNeighbor);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.energy, -7);
    EXPECT_EQ(r.time, -7.0f);
    EXPECT_EQ(r.hygiene, -7);

    // Without a neighbourhood the result is the same as with an unknown id: false, and the -7 left
    // in place. Callers must therefore look at the return value before the costs.
    Globs::pNeighborhood = nullptr;
    r = Search(1, 2);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.energy, -7);
}

TEST_F(LotToLotTransitionTest, StayingOnALotIsAnEmptyRoute)
{
    Add(1, 4, 5);
    // Start and end are the same lot, so the search succeeds without taking the one transition
    // that leaves it. An empty path is thus no sign of failure.
    const Route r = Search(4, 4);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.energy, 0);
    EXPECT_EQ(r.time, 0.0f);
    EXPECT_TRUE(r.path.empty());
}

TEST_F(LotToLotTransitionTest, TransitionsOutsideTheLotsOrPastFivePerLotAreLeftOut)
{
    // Lot 1's sixth transition (id 6, to lot 7) has no place in its list.
    for (uint8_t i = 1; i <= 6; ++i) Add(i, 1, uint8_t(i + 1));
    EXPECT_EQ(Search(1, 6).path, (std::vector<uint8_t>{5}));
    EXPECT_FALSE(Search(1, 7).found);

    // Sources and destinations beyond the 27 lots, and lots out of range.
    Add(10, 28, 8);
    Add(11, 0, 8);
    Add(12, 200, 8);
    Add(13, 2, 40);
    EXPECT_FALSE(Search(28, 8).found);
    EXPECT_FALSE(Search(2, 40).found);
    EXPECT_FALSE(Search(0, 2).found);
    // Lot 1 is a proper start, so this would succeed if one of the bad sources 28, 0 or 200 were
    // credited to a lot that can be reached from it.
    EXPECT_FALSE(Search(1, 8).found);
}

TEST_F(LotToLotTransitionTest, OnlyAnotherPersonOnTheLotRefreshesTheAutonomyFlags)
{
    Add(1, 1, 2);
    Add(2, 2, 3);
    // Transition 1 gets both bits and transition 2 only the open one, so the last checks show that
    // being open is not enough for autonomy.
    m_hood.GetLotManager().SetTransitionBits(1, LotManager::kOpenBit | LotManager::kAutonomyBit);
    m_hood.GetLotManager().SetTransitionBits(2, LotManager::kOpenBit);
    Neighbor* const n = m_hood.FindNeighborByID(kNeighbor);

    T::UpdateAvailability(n);
    EXPECT_FALSE(T::GetTransition(1)->m_IsAvailableToAutonomy) << "nobody on the lot";

    // The person is only compared, never reached, so the hub's field is set
    // without selecting it.
    int stand[1] = {};
    cXPerson* const person = reinterpret_cast<cXPerson*>(stand);
    n->SetPerson(person);
    GetULMGlobals()->_pSelectedVok = person;
    T::UpdateAvailability(n);
    EXPECT_FALSE(T::GetTransition(1)->m_IsAvailableToAutonomy) << "the selected person";

    // With nobody selected, the same person now counts as another one, and this call sets the flag
    // that the two before left false.
    EGlobal::SetSelectedPerson(nullptr);
    T::UpdateAvailability(n);
    EXPECT_TRUE(T::GetTransition(1)->m_IsAvailableToAutonomy);
    EXPECT_FALSE(T::GetTransition(2)->m_IsAvailableToAutonomy);
    EXPECT_FALSE(T::GetTransition(3)->m_IsAvailableToAutonomy);
    // The record would otherwise keep a pointer to stand, which ends with this function while
    // m_hood lives on until the fixture is destroyed.
    n->SetPerson(nullptr);
}

TEST_F(LotToLotTransitionTest, LotNodesAreFoundByLot)
{
    T::LotNode nodes[T::kNumLots];
    // Lots count from 1, so lot n sits at index n - 1. Lots 0 and 28 are the nearest numbers
    // outside and must give null, not a neighbouring node.
    for (int32_t i = 0; i < T::kNumLots; ++i) nodes[i].m_LotID = uint8_t(i + 1);
    for (const uint8_t lot : {1, 14, 27}) EXPECT_EQ(T::FindLotNode(nodes, lot), &nodes[lot - 1]) << int(lot);
    for (const uint8_t lot : {0, 28}) EXPECT_EQ(T::FindLotNode(nodes, lot), nullptr) << int(lot);
}

}  // namespace
