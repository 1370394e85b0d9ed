// The location search, the distances between objects and weather damage:
// the order the search walks its tiles in, the tile rules that refuse a
// probe, the distances' figures and penalties, and the damage that reaches
// the weather-effects tree through walls and roofs.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/object/cXMTObject.h"
#include "tests/target/game/interactor/ToolDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kStormObject = 0x900;
constexpr int32_t kStormRoof = 0x901;
constexpr int32_t kStormStructure = 0x902;
constexpr int32_t kShelterRoof = 0x903;
constexpr int32_t kStormPerson = 0x904;

// An object whose placement test records every probe and answers from a
// rule the test gives (refusing everything by default).
class LocationProbe : public TestObject {
public:
    using TestObject::TestObject;
    // Gets called only for tiles that have passed the search's own tile rules, so m_probes holds
    // the tiles that reached placement and not every tile the walk considered. An empty m_accept
    // makes the result false, which drives the search through its whole path.
    bool CanPlace(const FTilePt& loc, int32_t level, cXObject*, int32_t) override
    {
        m_probes.emplace_back(loc.x.Integer(), loc.y.Integer());
        m_levels.push_back(level);
        return m_accept && m_accept(loc);
    }
    std::vector<std::pair<int, int>> m_probes;
    // Runs parallel to m_probes: entry i is the level of probe i.
    std::vector<int32_t> m_levels;
    std::function<bool(const FTilePt&)> m_accept;
};

class LocationTest : public ObjectWorld {
protected:
    // Sets up the lot size and the room manager before the types are loaded. The tests depend on
    // which types have a weather tree: kStormObject, kStormRoof and kStormStructure do, while
    // kPlain, kShelterRoof and kStormPerson do not.
    void SetUp() override
    {
        ObjectWorld::SetUp();
        GetFixedWorld()->SetSize(16, 16, false);
        RoomManager::CreateInstance();
        ObjDefinitionRecord roof = TypeRow(131, kStormRoof);
        roof.Set<DL::type>(14);
        ObjDefinitionRecord structure = TypeRow(132, kStormStructure);
        structure.Set<DL::type>(5);
        ObjDefinitionRecord plainRoof = TypeRow(133, kShelterRoof);
        plainRoof.Set<DL::type>(14);
        ObjDefinitionRecord person = TypeRow(134, kStormPerson);
        person.Set<DL::type>(2);
        std::vector<ObjectDataFunctionTable> tables;
        // Resources 130 to 132 get tree 300 as their weather entry. Resource 133 is left out, so
        // kShelterRoof shares type 14 with kStormRoof but does not react to weather.
        for (int16_t res = 130; res <= 132; ++res) {
            ObjectDataFunctionTable weather;
            weather.resID = res;
            weather.fTreeID[kOEP_weatherEffects] = 300;
            tables.push_back(weather);
        }
        // The weather tree keeps the damage it is given in attribute 0.
        AssembledTree keep = Tree({Prim(2, kT, kT, Expr(0, 0, 5, 9, 0))});
        // The damage arrives as the tree's one parameter, so the tree has to declare it.
        keep.numParams = 1;
        AssembledTree idle = Tree({Prim(0, 0, 0)});
        idle.numParams = 1;
        Load({TypeRow(128, kPlain), TypeRow(130, kStormObject), roof, structure, plainRoof, person}, {{300, keep}, {391, idle}},
             tables);
    }

    LocationProbe* Prober() { return Make<LocationProbe>(kPlain); }
    // Starts on level 1. The default direction of -1 selects the spiral walk.
    static FindGoodLocationParams From(int x, int y, int32_t dir = -1)
    {
        FindGoodLocationParams p;
        p.SetStartLocation(FTilePt(x, y), 1);
        p.SetDirectionVector(dir);
        return p;
    }
    // Turns the first n probes into offsets from the start tile, so one expected path serves any
    // start. If the walk made fewer than n probes the result is shorter, and the comparison with
    // the expected path fails instead of reading past the end.
    static std::vector<std::pair<int, int>> Offsets(const std::vector<std::pair<int, int>>& probes, int x, int y,
                                                    size_t n)
    {
        std::vector<std::pair<int, int>> out;
        for (size_t i = 0; i < n && i < probes.size(); ++i) out.emplace_back(probes[i].first - x, probes[i].second - y);
        return out;
    }
};

TEST_F(LocationTest, AFreeStartTileIsReturnedItselfAndAnOccupiedOneGivesTheSpiralsNext)
{
    // This test uses the real placement test, not the recording one. The object itself is not
    // placed, so it does not occupy the tile it searches from.
    TestObject* const obj = Make(kPlain);
    obj->SetData(42, 0x3);
    obj->SetData(4, 0x1);
    FTilePt found;
    ASSERT_TRUE(obj->FindGoodLocation(From(7, 7), &found));
    EXPECT_EQ(found, FTilePt(7, 7));

    TestObject* const blocker = Make(kPlain);
    blocker->SetData(42, 0x3);
    blocker->SetData(4, 0x1);
    blocker->Place(FTilePt(7, 7), 1, nullptr, -1);
    ASSERT_TRUE(obj->FindGoodLocation(From(7, 7), &found));
    // The spiral's second step is the offset (-1, 0), so from (7, 7) the next candidate is (6, 7).
    EXPECT_EQ(found, FTilePt(6, 7));
}

TEST_F(LocationTest, TheWalkVisitsTilesInTheDirectionsOrder)
{
    using Path = std::vector<std::pair<int, int>>;
    // The start tile, the eight tiles of the first ring, and then the first tile of the second
    // ring, which shows that the walk moves outward once a ring is complete.
    const Path spiral = {{0, 0}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-2, -1}};
    struct Case {
        int32_t dir;
        Path expected;
    } const cases[] = {
        {-1, spiral},
        {0, {{0, 0}, {0, 1}, {0, -1}, {0, 2}, {0, -2}}},
        {4, {{0, 0}, {0, 1}, {0, -1}, {0, 2}, {0, -2}}},
        {2, {{0, 0}, {1, 0}, {-1, 0}, {2, 0}, {-2, 0}}},
        {6, {{0, 0}, {1, 0}, {-1, 0}, {2, 0}, {-2, 0}}},
        // An odd direction walks the spiral instead of probing one tile for
        // ever.
        {3, spiral},
        {8, spiral},
    };
    // Directions 0 and 4 give the same path along y, and 2 and 6 the same path along x. Both take
    // the positive side first and widen by one tile after each pair: +1, -1, +2, -2.
    for (const Case& c : cases) {
        LocationProbe* const obj = Prober();
        FTilePt found;
        // The probe refuses every tile, so the search has to fail, and its recorded path is not
        // cut short by a success.
        EXPECT_FALSE(obj->FindGoodLocation(From(8, 8, c.dir), &found)) << c.dir;
        EXPECT_EQ(Offsets(obj->m_probes, 8, 8, c.expected.size()), c.expected) << c.dir;
    }
}

TEST_F(LocationTest, TheSearchEndsWhenEveryTileIsRefused)
{
    // Every tile of the lot is probed once by the spiral, which then ends
    // after a perimeter of probes off the lot or 64 tiles out.
    LocationProbe* const obj = Prober();
    FTilePt found;
    EXPECT_FALSE(obj->FindGoodLocation(From(8, 8, 3), &found));
    std::vector<std::pair<int, int>> seen = obj->m_probes;
    std::sort(seen.begin(), seen.end());
    // On a sorted list, unique returns the end only when no tile occurs twice. Together with the
    // count of 256 this proves that each tile was probed exactly once and that no tile off the lot
    // reached the placement test.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    EXPECT_EQ(seen.size(), size_t(16 * 16));
}

TEST_F(LocationTest, TheStartComesFromTheParamsTheCursorOrTheLotsCentreClampedInside)
{
    // A given start on the border is pulled one tile inside: on a lot of 16, (0, 15) becomes (1,
    // 14). A cursor off the lot is not clamped but replaced by the centre, (8, 8), and without a
    // given start the search begins on level 1.
    struct Case {
        std::string name;
        bool given;
        FTilePt start;
        int32_t level;
        FTilePt cursor;
        std::pair<int, int> first;
        int32_t firstLevel;
    } const cases[] = {
        {"given", true, FTilePt(4, 5), 2, FTilePt(-1, -1), {4, 5}, 2},
        {"given on the border", true, FTilePt(0, 15), 1, FTilePt(-1, -1), {1, 14}, 1},
        {"cursor on the lot", false, FTilePt(), 1, FTilePt(3, 9), {3, 9}, 1},
        {"cursor off the lot", false, FTilePt(), 1, FTilePt(40, 2), {8, 8}, 1},
        {"cursor far off the lot", false, FTilePt(), 1, FTilePt(300, 2), {8, 8}, 1},
    };
    // The player's tool stands where the cursor's tile maps to in world
    // space (tile x along world y) on a lot at the world's origin.
    RecordingTool<> tool;
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
        0, InteractorModule::DIRECT_INTERACTOR, &tool);
    for (const Case& c : cases) {
        // The axes are swapped on purpose: a cursor at tile (3, 9) puts the tool at world position
        // (9, 3), and the search must turn that back into (3, 9).
        tool.SetPos(EVec3(float(c.cursor.y.Integer()), float(c.cursor.x.Integer()), 0.0f));
        LocationProbe* const obj = Prober();
        FindGoodLocationParams p;
        if (c.given) p.SetStartLocation(c.start, c.level);
        FTilePt found;
        // The result is ignored because the prober refuses everything; only the first probe and
        // its level matter here.
        obj->FindGoodLocation(p, &found);
        ASSERT_FALSE(obj->m_probes.empty()) << c.name;
        EXPECT_EQ(obj->m_probes[0], c.first) << c.name;
        EXPECT_EQ(obj->m_levels[0], c.firstLevel) << c.name;
    }
    // The manager was given the address of a local tool, so it has to be reset before that tool
    // goes out of scope.
    InteractorModule::InteractorManager::ResetForTest();
}

TEST_F(LocationTest, TileRulesRefuseTheStartBeforeThePlacementTest)
{
    // The arrange step runs after the world is rebuilt and may change both the world and the
    // search parameters. startAccepted tells whether the search should stop at (8, 8) or move on
    // to another tile.
    struct Case {
        std::string name;
        std::function<void(FindGoodLocationParams&)> arrange;
        bool startAccepted;
    };
    const CTilePt start(8, 8, 1);
    const Case cases[] = {
        {"plain tile", [](FindGoodLocationParams&) {}, true},
        {"an object stands there",
         [this](FindGoodLocationParams&) { Make(kPlain)->Place(FTilePt(8, 8), 1, nullptr, -1); }, false},
        {"an object stands there, empty not preferred",
         [this](FindGoodLocationParams& p) {
             Make(kPlain)->Place(FTilePt(8, 8), 1, nullptr, -1);
             p.SetPreferEmptyTiles(false);
         },
         true},
        {"a roof stands there", [this](FindGoodLocationParams&) { Make(kShelterRoof)->Place(FTilePt(8, 8), 1, nullptr, -1); },
         true},
        {"locked, editable only",
         [start](FindGoodLocationParams& p) {
             GetFixedWorld()->SetFlags(start, 0x20);
             p.SetEditableTilesOnly(true);
         },
         false},
        {"locked", [start](FindGoodLocationParams&) { GetFixedWorld()->SetFlags(start, 0x20); }, true},
        {"diagonal wall",
         [start](FindGoodLocationParams&) {
             TileWalls diagonal;
             diagonal.AddWall(kHorizDiag);
             GetFixedWorld()->SetWall(start, diagonal);
         },
         false},
        {"start's room differs from its neighbour's",
         [](FindGoodLocationParams&) { GetFixedWorld()->SetRoom(CTilePt(7, 8, 1), 3); }, true},
    };
    for (const Case& c : cases) {
        ResetPlacementWorld();
        GetFixedWorld()->SetSize(16, 16, false);
        LocationProbe* const obj = Prober();
        // The placement test accepts everything, so only the tile rules can refuse the start. The
        // search still succeeds in each case, because a neighbouring tile is free to take its
        // place.
        obj->m_accept = [](const FTilePt&) { return true; };
        FindGoodLocationParams p = From(8, 8);
        c.arrange(p);
        FTilePt found;
        ASSERT_TRUE(obj->FindGoodLocation(p, &found)) << c.name;
        EXPECT_EQ(found == FTilePt(8, 8), c.startAccepted) << c.name;
    }
}

TEST_F(LocationTest, StayInRoomPassesOverTilesOfAnotherRoom)
{
    // Only (7, 8) lies in room 3, so it is a different room from the start's. It is also the only
    // tile the probe accepts: staying in the room leaves nothing to find, and lifting that rule
    // finds it.
    GetFixedWorld()->SetRoom(CTilePt(7, 8, 1), 3);
    for (const bool stay : {true, false}) {
        LocationProbe* const obj = Prober();
        // Only the tile left of the start would do.
        obj->m_accept = [](const FTilePt& p) { return p == FTilePt(7, 8); };
        FindGoodLocationParams p = From(8, 8);
        p.SetStayInRoom(stay);
        FTilePt found;
        EXPECT_EQ(obj->FindGoodLocation(p, &found), !stay);
    }
}

TEST_F(LocationTest, ApproxSqrtTakesTwoNewtonStepsFromAFixedGuess)
{
    // Zero and negative input give 0. The results are approximations, 10.078431 for 100 instead of
    // 10, so the distance tests must compare with this function's figures and not with exact
    // roots.
    const std::pair<float, float> cases[] = {{-4.0f, 0.0f}, {0.0f, 0.0f}, {100.0f, 10.078431f}, {1.0f, 1.0000007f}};
    for (const auto& [x, root] : cases) EXPECT_FLOAT_EQ(ApproxSqrt(x), root) << x;
}

TEST_F(LocationTest, ShortDistancesMeasureInTilesAndSixteenths)
{
    TestObject* const a = Make(kPlain);
    TestObject* const b = Make(kPlain);
    a->SetLocation(FTilePt(2, 3), 1);
    b->SetLocation(FTilePt(12, 3), 1);
    // Ten tiles apart along x gives a square of 100, hence the approximate root from the test
    // above.
    EXPECT_FLOAT_EQ(a->CalcShortDistance(b), 10.078431f);
    // Both from tile centres: still 160 sixteenths apart.
    EXPECT_FLOAT_EQ(a->CalcShortDistanceIn16thsOfTiles(b), ApproxSqrt(160.0f * 160.0f));
    // A person is measured from where it stands, the object from its centre.
    cXPerson* const person = Make<cXPerson>(kStormPerson);
    person->SetLocation(FTilePt(2, 3), 1);
    b->SetLocation(FTilePt(2, 4), 1);
    // The person stands at (32, 48) in sixteenths. The object's tile begins at (32, 64) and its
    // centre is at (40, 72), so the differences are 8 and 24.
    EXPECT_FLOAT_EQ(person->CalcShortDistanceIn16thsOfTiles(b), ApproxSqrt(8.0f * 8.0f + 24.0f * 24.0f));
}

TEST_F(LocationTest, PenaltiesAreSampledEveryTwoTilesBetweenFarObjects)
{
    SetRoomEverywhere(1);
    // A sampled impassable tile costs 5 and a sampled tile of another room costs 10. Along x, tile
    // 5 adds 5 and tile 7 adds 10, while tiles 6 and 4 fall between samples, giving 15. A tile
    // that is both costs only 5. The near pair is four tiles apart and pays nothing, even with
    // obstacles between.
    struct Case {
        std::string name;
        std::pair<int, int> from, to;
        std::vector<std::pair<int, int>> blocked, otherRoom;
        float penalties;
    } const cases[] = {
        {"near", {2, 8}, {6, 8}, {{4, 8}}, {{3, 8}}, 0.0f},
        {"clear", {2, 8}, {12, 8}, {}, {}, 0.0f},
        // Samples fall on tiles 3, 5, 7, 9 and 11.
        {"along x", {2, 8}, {12, 8}, {{5, 8}, {6, 8}}, {{7, 8}, {4, 8}}, 15.0f},
        {"along y", {8, 2}, {8, 12}, {{8, 5}}, {{8, 9}, {8, 11}}, 25.0f},
        {"impassable outweighs the room", {2, 8}, {12, 8}, {{9, 8}}, {{9, 8}}, 5.0f},
        {"backwards", {12, 8}, {2, 8}, {{10, 8}}, {}, 5.0f},
    };
    // The approximate length of 10.078 makes a two-tile step cover about 1.98 tiles. Going up from
    // 2 the samples land just below 4, 6 and so on, in tiles 3, 5, 7, 9 and 11; going down from 12
    // the first lands just above 10, so tile 10 counts only backwards.
    for (const Case& c : cases) {
        ResetPlacementWorld();
        GetFixedWorld()->SetSize(16, 16, false);
        SetRoomEverywhere(1);
        for (const auto& [x, y] : c.blocked) GetFixedWorld()->SetFlags(CTilePt(x, y, 1), 0x10);
        for (const auto& [x, y] : c.otherRoom) GetFixedWorld()->SetRoom(CTilePt(x, y, 1), 2);
        TestObject* const a = Make(kPlain);
        TestObject* const b = Make(kPlain);
        // Puts the measuring object in room 1, the room of the whole lot, so that only the tiles
        // set to room 2 count as another room.
        a->SetData(29, 1);
        a->SetLocation(FTilePt(c.from.first, c.from.second), 1);
        b->SetLocation(FTilePt(c.to.first, c.to.second), 1);
        EXPECT_FLOAT_EQ(a->CalcDistanceWithPentalties(b), a->CalcShortDistance(b) + c.penalties) << c.name;
    }
}

TEST_F(LocationTest, PenaltiesEndForCoordinatesWhereAFloatStepNoLongerMoves)
{
    // At 2^30 sixteenths a float's spacing is 128: a step of some 18 would
    // leave the sample where it is for ever.
    TestObject* const a = Make(kPlain);
    TestObject* const b = Make(kPlain);
    FTilePt far;
    far.x.whole = 1 << 30;
    a->SetLocation(far, 1);
    // The 2000 sixteenths are 125 tiles, far enough for sampling to apply. The expected result is
    // the plain distance with no penalty added.
    far.x.whole += 2000;
    b->SetLocation(far, 1);
    EXPECT_FLOAT_EQ(a->CalcDistanceWithPentalties(b), a->CalcShortDistance(b));
}

TEST_F(LocationTest, WeatherDamageReachesTheTreeThroughWallsAndRoof)
{
    Weather::DamageEvent storm;
    storm.nAmount[0] = 10;
    storm.nAmount[1] = 6;
    storm.nAmount[2] = 4;
    storm.nAmount[3] = 8;
    // In the open the damage is 10 + 6 + 4 = 20; the 8 in the last entry does not count. Walls
    // alone take half of the first amount, leaving 15. A roof alone takes the 6, leaving 14. Both
    // together take the first two amounts whole, leaving 4.
    struct Case {
        std::string name;
        int32_t guid;
        int32_t wallStyle, roofStyle;
        bool roofedTile;
        int16_t room;
        int16_t multiplier;
        int16_t applied;  // -1: the tree does not run
    } const cases[] = {
        {"walled, no roof", kStormObject, 1, 0, false, 1, 1, 15},
        {"roofed tile, no walls", kStormObject, 0, 0, true, 1, 1, 14},
        {"roof style, no walls", kStormObject, 0, 2, false, 1, 1, 14},
        {"walled and roofed", kStormObject, 1, 1, false, 1, 1, 4},
        {"open air", kStormObject, 0, 0, false, 1, 1, 20},
        {"multiplier 0", kStormObject, 1, 1, false, 1, 0, -1},
        {"a room the manager does not know", kStormObject, 1, 1, true, 7, 1, 20},
        {"a roof has neither", kStormRoof, 1, 1, true, 1, 1, 20},
        {"a structure without a chain has no walls", kStormStructure, 1, 1, true, 1, 1, 20},
        {"no weather tree", kPlain, 0, 0, false, 1, 1, -1},
    };
    for (const Case& c : cases) {
        ResetPlacementWorld();
        GetFixedWorld()->SetSize(16, 16, false);
        // A new manager per case makes room 1 a fresh room, so the wall and roof styles set below
        // are the only ones in play. The case with room 7 names a room that was not created here
        // and so gets no shelter.
        RoomManager::ResetForTest();
        RoomManager::CreateInstance();
        Room* const room = RoomManager::GetRoomManager()->GetNewRoom(1);
        ASSERT_NE(room, nullptr);
        room->m_LowestWallStyle = c.wallStyle;
        room->m_LowestRoofStyle = c.roofStyle;
        if (c.roofedTile) GetFixedWorld()->SetFlags(CTilePt(5, 5, 1), 0x08);
        TestObject* const obj = Make(c.guid);
        obj->SetLocation(FTilePt(5, 5), 1);
        obj->SetData(29, c.room);
        // Presets a value that no damage figure in the table equals, so an unchanged attribute
        // shows that the tree did not run.
        obj->SetAttr(0, -1);
        obj->ApplyDamage(storm, c.multiplier);
        EXPECT_EQ(obj->GetAttr(0), c.applied) << c.name;
    }
}

TEST_F(LocationTest, AStructurePairInRoomsHasWallsOnly)
{
    Weather::DamageEvent storm;
    storm.nAmount[0] = 10;
    storm.nAmount[1] = 6;
    RoomManager::GetRoomManager()->GetNewRoom(1);
    // Builds a chain of two: the lead has no predecessor and the second object is constructed with
    // the lead as its predecessor. Each is added to the module before it is initialized.
    auto* const lead = new cXMTObject(m_folder.GetSelectorByGUID(kStormStructure), nullptr, m_module.get());
    ASSERT_NE(m_module->AddObject(lead, 0, true), 0);
    lead->Initialize();
    auto* const next = new cXMTObject(m_folder.GetSelectorByGUID(kStormStructure), lead, m_module.get());
    ASSERT_NE(m_module->AddObject(next, 0, true), 0);
    next->Initialize();
    lead->SetData(29, 0);
    next->SetData(29, 1);
    Weather::Armor armor;
    lead->CalcArmorAgainstDamage(storm, armor);
    // The lead is in room 0, so it gets no wall armor although its partner is in room 1.
    EXPECT_EQ(armor.nAmount[0], 0);
    lead->SetData(29, 1);
    next->SetData(29, 1);
    next->CalcArmorAgainstDamage(storm, armor);
    // With both in room 1 the walls take half of the first amount, 10 / 2 = 5. The second amount,
    // which a roof would take, stays unprotected.
    EXPECT_EQ(armor.nAmount[0], 5);
    EXPECT_EQ(armor.nAmount[1], 0);
}

}  // namespace
