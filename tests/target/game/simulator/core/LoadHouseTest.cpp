// Entering and saving the live lot: the clock each way of arriving starts
// from, the neighbour-house list, the lot's family, funds and population,
// what the lot screens learn of a lot, and saving the lot before the
// neighbourhood.
#include "tests/target/game/simulator/core/LotWorld.h"

#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/core/ReconLoadSave.h"
#include "target/game/simulator/objectdata/ObjFnTableQuickData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

using Clock = std::vector<int16_t>;

// The vector must hold six values in the order SetTime takes them. The indexing checks nothing, so
// a shorter one would be read past its end.
GameTime At(const Clock& d)
{
    GameTime t;
    t.SetTime(d[0], d[1], d[2], d[3], d[4], d[5]);
    return t;
}

// The helpers follow the round trip most tests make: set up the live lot, store it in the image
// under a number, change the live state, then enter that lot and see what came back. What was not
// changed in between proves nothing, since it could be left over from before.
class LoadHouseTest : public LotWorld {
protected:
    // The lot as it stands, saved as house n of the image.
    void SaveLot(int32_t n)
    {
        // SaveFile is given no lot number and writes to the image's current house, so the number
        // has to be set first.
        m_image->SetCurrentHouse(uint32_t(n));
        ASSERT_EQ(m_house->SaveFile(m_image.get()), 0);
    }
    int32_t Enter(int32_t n, Globs::TransitionType hub, Globs::TransitionType argument = Globs::kTTSavedGame)
    {
        // The way of arriving is passed twice, once as global state and once as the argument, so
        // that a test can make the two disagree.
        EGlobal::SetTransitionType(hub);
        return m_hood->LoadHouse(m_image.get(), n, argument);
    }
    std::vector<int32_t> NeighborHouses() const
    {
        std::vector<int32_t> lots;
        // The loop goes by the count and not by the answers, because an index past the end repeats
        // the last lot instead of failing.
        for (int32_t i = 0; i < m_hood->GetNumNeighborHouses(); ++i) lots.push_back(m_hood->GetNeighborHouseByIndex(i));
        return lots;
    }
    FamilyImpl* MakeFamily(int32_t number, int32_t house)
    {
        FamilyImpl* const family = m_hood->BaseMakeNewFamily(true, number);
        // This can only be an expectation: a fatal assertion returns without a value and would not
        // compile in a function that returns a pointer.
        EXPECT_NE(family, nullptr);
        family->SetHouseNumber(house);
        return family;
    }
};

// Four different times are planted: in the saved lot, in the neighbourhood, in the running clock,
// and the fixed start of a new game. The result names its source. A portal keeps the running
// clock, the map takes the last transition's time, and the unlisted value 9 falls back to the
// saved one.
TEST_F(LoadHouseTest, TheHubsWayOfArrivingChoosesTheClock)
{
    const Clock saved{2003, 5, 6, 7, 8, 10}, before{2004, 2, 2, 12, 0, 0}, lastTransition{2002, 9, 9, 18, 30, 4},
        start{2000, 1, 1, 9, 0, 0};
    m_sim->SetGameTime(At(saved));
    SaveLot(4);
    m_hood->SetLastTransitionSimulatorTime(At(lastTransition));
    struct Case {
        int32_t hub;
        Clock expected;
    } const cases[] = {
        {Globs::kTTViaMap, lastTransition}, {Globs::kTTSavedGame, saved},
        {Globs::kTTNewGame, start},         {Globs::kTTDevMenu, start},
        {Globs::kTTViaPortal, before},      {Globs::kTTAutoTest, before},
        {Globs::kTTUninitialized, saved},   {9, saved},
    };
    for (const Case& c : cases) {
        // The round before left its own result in the clock, so the running time is set again for
        // each case.
        m_sim->SetGameTime(At(before));
        // The argument never decides: it names a new game each time.
        EXPECT_EQ(Enter(4, Globs::TransitionType(c.hub), Globs::kTTNewGame), 0);
        EXPECT_EQ(Date(), c.expected) << "hub transition " << c.hub;
    }
}

TEST_F(LoadHouseTest, ALotListsTheOtherLotsAndLotZeroNone)
{
    // The lot needs an object of its own, so that its return after loading, and its absence on lot
    // zero, can be seen.
    Make(kPlain);
    SaveLot(3);
    EXPECT_EQ(Enter(3, Globs::kTTSavedGame), 0);
    EXPECT_EQ(NeighborHouses(), (std::vector<int32_t>{1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(m_hood->GetNeighborHouseByIndex(20), 9) << "past the end, the last";
    EXPECT_EQ(m_hood->GetNeighborHouseByIndex(-1), 9) << "a negative index reads as a large one";
    EXPECT_EQ(m_hood->GetHouseNumber(), 3);
    EXPECT_EQ(m_image->GetCurrentHouse(), 3u);
    EXPECT_EQ(m_sim->GetGlobal(9), 1);
    EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalCurrentHouse), 3);
    EXPECT_NE(m_module->GetFirst(), nullptr) << "the lot's object is back";

    EXPECT_EQ(Enter(0, Globs::kTTSavedGame), 0);
    EXPECT_EQ(m_module->GetFirst(), nullptr) << "no lot, no objects";
    EXPECT_EQ(m_hood->GetNumNeighborHouses(), 0);
    EXPECT_EQ(m_hood->GetNeighborHouseByIndex(0), 0) << "an empty list answers 0";
    EXPECT_EQ(m_hood->GetHouseNumber(), 0);
    EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalCurrentHouse), 0);
}

TEST_F(LoadHouseTest, LotPositionsAreAllTheSameSoTheListKeepsItsOrder)
{
    // The coordinates start at -1, so a call that wrote nothing would show. Lots outside 1 to 9
    // are asked as well and get the same answer.
    int32_t x = -1, y = -1;
    for (const int32_t lot : {0, 1, 9, 10, -3}) {
        Neighborhood::GetLotPosition(lot, &x, &y);
        EXPECT_EQ(x, 0) << lot;
        EXPECT_EQ(y, 0) << lot;
    }
    EXPECT_FALSE(m_hood->compareHouses(1, 2));
    EXPECT_FALSE(m_hood->compareHouses(2, 1));
}

// All three conditions must hold before someone is removed: made by the player, without a family,
// and with a home on another lot. Each of the later cases breaks one of them, and the person
// stays.
TEST_F(LoadHouseTest, FamilylessPeopleOfThePlayersMakingWhoLiveElsewhereAreSentAway)
{
    struct Case {
        const char* what;
        bool userMade;
        int16_t family, homeLot;
        bool stays;
    } const cases[] = {
        {"made by the player, living on lot 2", true, 0, 2, false},
        {"made by the player, living here", true, 0, 5, true},
        {"made by the player, in a family", true, 3, 2, true},
        {"one of the game's people", false, 0, 2, true},
    };
    MakeUserMade(kVisitorType);
    Neighbor* const visitor = AddNeighbor(kVisitorType);
    Neighbor* const native = AddNeighbor(kPersonType);
    for (const Case& c : cases) {
        Neighbor* const n = c.userMade ? visitor : native;
        // Person data 40 holds the family number and 41 the home lot. Both are set before the
        // person is created on the lot and saved.
        n->SetNeighborPersonData(40, c.family);
        n->SetNeighborPersonData(41, c.homeLot);
        // The lot is emptied first, so that only this case's person is stored and someone left
        // from the round before cannot be mistaken for a survivor.
        m_module->KillAllObjects();
        ASSERT_NE(m_module->CreateNeighbor(n), nullptr);
        SaveLot(5);
        EXPECT_EQ(Enter(5, Globs::kTTSavedGame), 0);
        EXPECT_EQ(m_module->GetPersonByGUID(n->GetGUID()) != nullptr, c.stays) << c.what;
    }
}

// Funds always follow the selected family. Its people are made only if it has just moved in here,
// or if an author brings it from another lot. A family already at home is not made again, even
// when its person is missing.
TEST_F(LoadHouseTest, TheSelectedFamilyBringsItsFundsAndItsPeopleWhenAuthoringOrArrivingWithoutThem)
{
    Neighbor* const member = AddNeighbor(kPersonType);
    FamilyImpl* const family = MakeFamily(2, 6);
    family->AddMember(kPersonType);
    family->SetFunds(5000);
    MakeFamily(1, 3);
    GameData::SetSelectedFamily(2);
    struct Case {
        const char* what;
        int32_t familyHouse;
        bool justMovedIn, author, onLot;
        int32_t people;
    } const cases[] = {
        {"at home", 6, false, false, false, 0},
        {"at home, authoring", 6, false, true, false, 0},
        // A new game's family made anew has no person on its lot yet.
        {"just moved in, its person not on the lot", 6, true, false, false, 1},
        {"just moved in, its person on the lot", 6, true, false, true, 1},
        {"just moved in, authoring", 6, true, true, false, 1},
        {"from another lot, authoring", 2, false, true, false, 1},
        {"just moved in elsewhere", 2, true, false, false, 0},
    };
    for (const Case& c : cases) {
        m_module->KillAllObjects();
        if (c.onLot) {
            ASSERT_NE(m_module->CreateNeighbor(member), nullptr);
        }
        // The lot is stored before the family's house and flags are set for the case, so those
        // settings live in the running game only and the stored lot differs just by whether the
        // person stands on it.
        SaveLot(6);
        family->SetHouseNumber(c.familyHouse);
        family->SetJustMovedIn(c.justMovedIn);
        GameData::SetAuthorMode(c.author);
        // The running funds get a value unlike the family's, so 5000 can only have come from the
        // family on entering.
        m_sim->SetFunds(1);
        EXPECT_EQ(Enter(6, Globs::kTTSavedGame), 0);
        EXPECT_EQ(m_sim->GetFunds(), 5000) << c.what;
        // Entering uses up the mark of having just moved in, in all cases, even where the family
        // lives on another lot. The loop therefore sets it anew each time.
        EXPECT_FALSE(family->GetJustMovedIn()) << c.what;
        EXPECT_EQ(m_module->GetNumPeople(), c.people) << c.what;
        EXPECT_EQ(m_house->GetFamily(), m_hood->GetFamily(1)) << "family 1 is the lot's family first";
    }
    // Author mode is global, so it is switched off here for the part below and for the tests that
    // follow.
    GameData::SetAuthorMode(false);

    GameData::SetSelectedFamily(-1);
    EXPECT_EQ(Enter(6, Globs::kTTSavedGame), 0);
    EXPECT_EQ(m_sim->GetFunds(), 0) << "no family plays, no money";
}

// Every type's init tree lets its objects stand on the ground and the grass
// (data 42) at ground height (data 4), as people need to be placed.
class StandingLoadHouseTest : public LoadHouseTest {
protected:
    // The trees are set in the constructor because gtest runs it before SetUp, so they are in
    // place when the world is built.
    StandingLoadHouseTest()
    {
        m_globalTrees = {{ObjFnTableQuickData::kGlobalInitTree,
                          Tree({Prim(2, 1, 1, Expr(3, 42, 5, 7, 0x3)), Prim(2, kT, kT, Expr(3, 4, 5, 7, 0x1))})}};
    }
};

// A family made anew arrives with its people out of the world: each must
// come to stand on a tile of its own beside the lot's first resident (the
// person made first, not the one listed first), or at the lot's centre.
TEST_F(StandingLoadHouseTest, AFamilyArrivingWithoutItsPeopleStandsBesideTheFirstResidentOrAtTheCentre)
{
    Neighbor* const first = AddNeighbor(kVisitorType);
    Neighbor* const second = AddNeighbor(kVisitorType + 1);
    AddNeighbor(kPersonType);
    AddNeighbor(kVisitorType + 2);
    FamilyImpl* const family = MakeFamily(2, 6);
    family->AddMember(kPersonType);
    family->AddMember(kVisitorType + 2);
    GameData::SetSelectedFamily(2);
    const auto tileOf = [](const cXObject& o) { return std::pair(o.GetLocation().x.Integer(), o.GetLocation().y.Integer()); };
    // The assertions in this helper only leave the helper itself when they fail, not the test. A
    // person is centred on the tile before being placed.
    const auto put = [](cXObject* o, int32_t x, int32_t y) {
        ASSERT_NE(o, nullptr);
        FTilePt at(x, y);
        at.CenterOnTile();
        o->Place(at, 1, nullptr, -1);
        ASSERT_TRUE(o->IsInWorld());
    };
    struct Case {
        const char* what;
        bool residents;
        std::pair<int32_t, int32_t> near;
    } const cases[] = {
        {"two residents and a neighbour's object", true, {20, 30}},
        {"nobody on the lot", false, {32, 32}},
    };
    for (const Case& c : cases) {
        m_module->KillAllObjects();
        if (c.residents) {
            // This resident is made first but placed last, and far from the other one. An arriving
            // family found near 20, 30 must therefore have gone by the order of making and not by
            // the order of placing.
            cXPerson* const made1st = m_module->CreateNeighbor(first);
            put(m_module->CreateNeighbor(second), 5, 5);
            put(made1st, 20, 30);
            // The tile straight after the resident's in the search is taken.
            put(m_module->GetObjectFromID(m_module->MakeNewOutOfWorldObject(m_folder.GetSelectorByGUID(kPlain))), 21,
                30);
        }
        SaveLot(6);
        family->SetJustMovedIn(true);
        ASSERT_EQ(Enter(6, Globs::kTTSavedGame), 0) << c.what;
        std::vector<std::pair<int32_t, int32_t>> taken;
        // Collects the tiles of everything that was on the lot before the family came. The members
        // themselves are left out, since they are what is being tested.
        for (cXObject* o = m_module->GetFirst(); o; o = o->GetNext())
            if (!o->GetPerson() || !family->TestMember(o->GetPerson())) taken.push_back(tileOf(*o));
        for (const int32_t guid : {kPersonType, kVisitorType + 2}) {
            const cXPerson* const arrived = m_module->GetPersonByGUID(guid);
            ASSERT_NE(arrived, nullptr) << c.what;
            ASSERT_TRUE(arrived->IsInWorld()) << c.what << ": " << guid;
            const auto [x, y] = tileOf(*arrived);
            // The distance is counted in steps along both axes: from 20, 30 a tile at 22, 31 is 2
            // + 1 = 3 away and still passes.
            EXPECT_LE(std::abs(x - c.near.first) + std::abs(y - c.near.second), 3) << c.what << ": " << guid;
            EXPECT_EQ(std::count(taken.begin(), taken.end(), std::pair(x, y)), 0) << c.what << ": " << guid;
            // Each arrival's tile joins the list, so the second member may not stand on the first
            // one's tile either.
            taken.push_back({x, y});
        }
    }
}

TEST_F(LoadHouseTest, TheLotScreensLearnPriceFlagsAndOccupantsOfALot)
{
    // Stores only a simulator record for the lot, with no house or objects, because that record is
    // enough for the price and the flags. A local simulator is used, so the live one is not
    // touched here.
    const auto putLot = [&](int32_t n, int16_t tutorial, int16_t noMoveIn) {
        cSimulator lot;
        lot.Init();
        lot.SetLotValue(3000);
        lot.SetObjectsValue(1200);
        lot.SetArchValue(1001);
        lot.SetGlobal(22, 1);
        lot.SetGlobal(26, tutorial);
        lot.SetGlobal(21, noMoveIn);
        m_image->SetCurrentHouse(uint32_t(n));
        ASSERT_EQ(ReconSaveObject(&lot, m_image.get(), House::kSimiResType, 1, GetSaveFileVersion()), 0);
    };
    putLot(2, 0, 0);
    putLot(3, 1, 0);
    putLot(4, 0, 1);
    FamilyImpl* const family = MakeFamily(1, 2);
    family->SetName(u"Ahoy");

    HouseInfo info;
    EXPECT_EQ(m_hood->GetHouseInfo(m_image.get(), 2, &info), 1);
    // The architecture counts for seven tenths: 1001 x 0.7 is 700.7, and the fraction is dropped.
    // With 3000 and 1200 that makes 4900, where rounding would give 4901.
    EXPECT_EQ(info.mPrice, 4900) << "3000 + 1200 + 1001 x 0.7";
    EXPECT_TRUE(info.mHasHouse);
    EXPECT_FALSE(info.mIsTutorial);
    EXPECT_TRUE(info.mMoveInAllowed);
    EXPECT_EQ(info.mOccupants, 1);
    EXPECT_TRUE(info.mOccupantInfo.mName == BString2(u"Ahoy"));
    EXPECT_EQ(info.mHouseNumber, 2);
    // Asking about a lot overwrites the running simulator's values with that lot's. Whoever calls
    // this during play must not expect the live values to survive.
    EXPECT_EQ(m_sim->GetLotValue(), 3000) << "the record went into the live simulator";

    struct Case {
        int32_t lot;
        // Lot 3 is closed to moving in just because it is the tutorial, its own flag being 0; lot
        // 4 is closed by the flag alone.
        bool tutorial, moveIn;
    } const cases[] = {{3, true, false}, {4, false, false}};
    for (const Case& c : cases) {
        HouseInfo other;
        EXPECT_EQ(m_hood->GetHouseInfo(m_image.get(), c.lot, &other), 1);
        EXPECT_EQ(other.mIsTutorial, c.tutorial) << c.lot;
        EXPECT_EQ(other.mMoveInAllowed, c.moveIn) << c.lot;
        EXPECT_EQ(other.mOccupants, -1) << "nobody lives on lot " << c.lot;
        EXPECT_EQ(other.mHouseNumber, c.lot);
    }

    // Zero and one past the last lot are out of range, and lot 9 was given no record above. All
    // answer 0 and must leave the caller's structure as it was, which the 77 shows.
    for (const int32_t lot : {0, int32_t(NghResFile::GetNumHouses()) + 1, 9}) {
        HouseInfo untouched;
        untouched.mHouseNumber = 77;
        EXPECT_EQ(m_hood->GetHouseInfo(m_image.get(), lot, &untouched), 0) << lot;
        EXPECT_EQ(untouched.mHouseNumber, 77) << lot;
    }
}

// The image can be told to refuse one type of record. Refusing the lot's also keeps the
// neighbourhood from being written, while refusing the neighbourhood's leaves the lot already
// stored; this fixes the order of the two.
TEST_F(LoadHouseTest, SavingWritesTheLotThenTheNeighbourhoodAndReportsEitherFailure)
{
    FamilyImpl* const family = MakeFamily(1, 2);
    GameData::SetSelectedFamily(1);
    m_sim->SetFunds(4321);
    struct Case {
        int32_t refused;
        int32_t error;
        bool lotSaved, hoodSaved;
    } const cases[] = {
        {0, 0, true, true},
        {House::kSimiResType, -9, false, false},
        {Neighborhood::kNghResType, -9, true, false},
    };
    for (const Case& c : cases) {
        RefusingImage image;
        image.SetCurrentHouse(2);
        image.m_refused = c.refused;
        // The family starts each round without money, so the 4321 must come from this save. It
        // arrives even when the save fails, so the transfer does not depend on the writing.
        family->SetFunds(0);
        EXPECT_EQ(m_hood->SaveHouse(&image), c.error) << c.refused;
        EXPECT_EQ(family->GetFunds(), 4321) << "the family takes the lot's money";
        EXPECT_EQ(image.Count(House::kSimiResType) == 1, c.lotSaved) << c.refused;
        EXPECT_EQ(image.Count(Neighborhood::kNghResType) == 1, c.hoodSaved) << c.refused;
    }
}

// Someone the player made is dropped only with neither a family nor a home lot; having either one
// is enough to be kept. The game's own people stay even with neither.
TEST_F(LoadHouseTest, SavingDropsThePlayersPeopleWhoBelongNowhere)
{
    struct Case {
        const char* what;
        bool userMade;
        int16_t family, homeLot;
        bool kept;
    } const cases[] = {
        {"made by the player, of no family and no lot", true, 0, 0, false},
        {"made by the player, living on lot 3", true, 0, 3, true},
        {"made by the player, in family 2", true, 2, 0, true},
        {"one of the game's people", false, 0, 0, true},
    };
    int32_t nextVisitor = kVisitorType;
    for (const Case& c : cases) {
        // A deleted character takes its type with it: each case has its own.
        const int32_t guid = c.userMade ? nextVisitor++ : kPersonType;
        if (c.userMade) MakeUserMade(guid);
        Neighbor* n = m_hood->FindNeighborByGUID(guid);
        // A neighbour is added only where the type has none yet, so that the lookup after the save
        // cannot find a second one of the same type.
        if (!n) n = AddNeighbor(guid);
        ASSERT_NE(n, nullptr);
        n->SetNeighborPersonData(40, c.family);
        n->SetNeighborPersonData(41, c.homeLot);
        m_image->SetCurrentHouse(2);
        EXPECT_EQ(m_hood->SaveHouse(m_image.get()), 0);
        EXPECT_EQ(m_hood->FindNeighborByGUID(guid) != nullptr, c.kept) << c.what;
    }
}

// The chair is set once and both halves use it, so their order matters: the save while authoring
// must keep it, and only then can the second save show that it clears something.
TEST_F(LoadHouseTest, SavingClearsWhatPeopleAreAwareOfUnlessAuthoring)
{
    cXPerson* const person = m_module->CreateNeighbor(AddNeighbor(kPersonType));
    ASSERT_NE(person, nullptr);
    ASSERT_NE(person->GetSAnimator(), nullptr);
    cXObject* const chair = Make(kPlain);
    m_image->SetCurrentHouse(2);

    GameData::SetAuthorMode(true);
    person->GetSAnimator()->SetAwareOfObject(chair);
    EXPECT_EQ(m_hood->SaveHouse(m_image.get()), 0);
    EXPECT_EQ(person->GetSAnimator()->GetAwareOfObject(), chair);

    GameData::SetAuthorMode(false);
    EXPECT_EQ(m_hood->SaveHouse(m_image.get()), 0);
    EXPECT_EQ(person->GetSAnimator()->GetAwareOfObject(), nullptr);
}

}  // namespace
