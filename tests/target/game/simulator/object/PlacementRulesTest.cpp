// May an object stand here: the placement test's codes in their order, the
// footprint's intersections (walls, zero-extent segments), container slots,
// the player's rules, and what a move or a turn updates (chair facing, wall
// adjacency, wall blocking).
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "tests/target/game/level/ObjectManDoubles.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Type ids for the rows that SetUp loads; a test picks the rule it needs by making an object of
// the matching type.
constexpr int32_t kWide = 0x700;
constexpr int32_t kStructure = 0x701;
constexpr int32_t kChair = 0x702;
constexpr int32_t kRoof = 0x703;
constexpr int32_t kWallHugger = 0x704;
constexpr int32_t kRulesPerson = 0x705;
constexpr int32_t kInsetFront4 = 0x706;
constexpr int32_t kZeroExtent = 0x707;

// A test object whose slots are added by hand, so a test can build any container without slot data
// in the loaded image.
class SlottedObject : public TestObject {
public:
    using TestObject::TestObject;
    // Returns the slot stored inside fHierSlots, not the local copy. The callers that use the
    // pointer do so at once, before they add another slot.
    ObjectSlot* AddSlot(StdHeight height, float x, float y)
    {
        ObjectSlot slot;
        slot.height = height;
        slot.xoffset = x;
        slot.yoffset = y;
        fHierSlots.push_back(slot);
        return &fHierSlots.back();
    }
};

// Hands out its own counting drawable, so a test can set the flags beforehand and read what a
// placement did to them.
class DrawnObject : public SlottedObject {
public:
    using SlottedObject::SlottedObject;
    IVokInstance* GetIVokInstance() override { return &m_drawable; }
    CountingDrawable m_drawable;
};

// Sets up a 16 by 16 lot and one object type for each special rule. Tests usually take an object
// from Ready, which fits on open floor, then change the field under test, so a refusal can be
// traced to that change.
class PlacementRulesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        GetFixedWorld()->SetSize(16, 16, false);
        ObjDefinitionRecord wide = TypeRow(129, kWide);
        // Footprints are measured in sixteenths of a tile. 40 reach 20 to each side of the centre,
        // which is 12 beyond the edge of the object's own tile.
        wide.Set<DL::tileWidth>(40);
        ObjDefinitionRecord structure = TypeRow(130, kStructure);
        structure.Set<DL::type>(5);
        ObjDefinitionRecord chair = TypeRow(131, kChair);
        ObjDefinitionRecord roof = TypeRow(132, kRoof);
        roof.Set<DL::type>(14);
        ObjDefinitionRecord hugger = TypeRow(133, kWallHugger);
        ObjDefinitionRecord person = TypeRow(134, kRulesPerson);
        person.Set<DL::type>(2);
        ObjDefinitionRecord inset = TypeRow(135, kInsetFront4);
        inset.Set<DL::footprintInsetMask>(0x1234);
        ObjDefinitionRecord zeroExtent = TypeRow(136, kZeroExtent);
        zeroExtent.Set<DL::miscFlags>(0x4);
        ObjectDataFunctionTable sits;
        // The id is the one in the chair's row, 131, which gives that type its sit entry. The wall
        // hugger's table is tied to row 133 in the same way.
        sits.resID = 131;
        sits.fTreeID[kOEP_sit] = 300;
        ObjectDataFunctionTable hugs;
        hugs.resID = 133;
        hugs.fTreeID[kOEP_wallAdjacencyChanged] = 300;
        AssembledTree idle = Tree({Prim(0, 0, 0)});
        idle.numParams = 1;
        // All rows, trees and function tables go in with a single load, so a new type has to be
        // added to this list as well as built above.
        Load({TypeRow(128, kPlain), wide, structure, chair, roof, hugger, person, inset, zeroExtent},
             {{300, Tree({Prim(60, kT, kT)})}, {391, idle}}, {sits, hugs});
    }

    // An object that may stand on any floor at ground height.
    SlottedObject* Ready(int32_t guid = kPlain)
    {
        SlottedObject* const obj = Make<SlottedObject>(guid);
        // Field 42 holds the floors allowed: with 0x2 alone a tile without grass is refused, with
        // 0x1 alone grass is. Both bits together accept either.
        obj->SetData(42, 0x3);
        // Field 4 holds the heights allowed. Clearing it makes even open floor fail with code 24.
        obj->SetData(4, 0x1);
        return obj;
    }
    SlottedObject* ReadyAt(int x, int y, int32_t guid = kPlain)
    {
        SlottedObject* const obj = Ready(guid);
        // The result is not checked, and tests use this to stack several objects on one tile,
        // where CanPlace could refuse.
        obj->Place(Centre(x, y), 1, nullptr, -1);
        return obj;
    }
    static FTilePt Centre(int x, int y)
    {
        FTilePt p(x, y);
        // Whole coordinates alone are not a tile's centre, and UserCanPlace refuses a point that
        // is off centre.
        p.CenterOnTile();
        return p;
    }
    static CTilePt Tile(int x, int y, int level = 1) { return CTilePt(x, y, level); }
    // Objects a case placed besides the one it tests.
    std::vector<int16_t> m_placed;
    // A wall across tile (5, 5) that the object's wall flags allow.
    static void DiagonalUnder(SlottedObject* o)
    {
        TileWalls diagonal;
        diagonal.AddWall(kHorizDiag);
        diagonal.SetStyle(kNormalStyle, kHorizDiag);
        GetFixedWorld()->SetWall(Tile(5, 5), diagonal);
        // With this flag the wall rule (code 5) lets the diagonal pass, so the test reaches the
        // footprint's own check against walls (code 7).
        o->SetData(13, 0x0080);
    }
    // The code of a test: 0 when it passes.
    static int32_t CodeOf(bool passed) { return passed ? 0 : (gPlacementError ? gPlacementError : -1); }
};

TEST_F(PlacementRulesTest, TestPlaceGivesTheFirstFailingRulesCode)
{
    struct Case {
        std::string name;
        std::function<void(SlottedObject*)> arrange;
        FTilePt where;
        int32_t level;
        int32_t code;
    };
    // The first case passes and the others differ from it in the tile, the level or what arrange
    // changes. Tile flags 0x30 are refused while 0x10 alone is not. On a lot 16 wide, x = 15 is
    // the border, and levels 0 and 4 lie just outside the accepted range.
    const Case cases[] = {
        {"fits", [](SlottedObject*) {}, Centre(5, 5), 1, 0},
        {"on the lot's border", [](SlottedObject*) {}, Centre(15, 5), 1, 1},
        {"level 0", [](SlottedObject*) {}, Centre(5, 5), 0, 2},
        {"level 4", [](SlottedObject*) {}, Centre(5, 5), 4, 2},
        {"impassable, not editable", [](SlottedObject*) { GetFixedWorld()->SetFlags(Tile(5, 5), 0x30); },
         Centre(5, 5), 1, 1},
        {"impassable only", [](SlottedObject*) { GetFixedWorld()->SetFlags(Tile(5, 5), 0x10); }, Centre(5, 5), 1, 0},
        {"looking for a roof", [](SlottedObject*) { PlacementRecord::sLookingForRoof = true; }, Centre(5, 5), 1, 10},
        {"zero-extent override", [this](SlottedObject*) { m_placed.push_back(ReadyAt(5, 5, kZeroExtent)->GetID()); },
         Centre(5, 5), 1, 11},
        {"wall flags refuse a corner",
         [](SlottedObject* o) {
             // Two walls that meet in a corner, with field 13 set to a flag that does not cover
             // them, end in code 5.
             TileWalls corner;
             corner.AddWall(kTopLeft | kTopRight);
             corner.SetStyle(kNormalStyle, kTopLeft | kTopRight);
             GetFixedWorld()->SetWall(Tile(5, 5), corner);
             o->SetData(13, 0x0010);
         },
         Centre(5, 5), 1, 5},
        {"special tile, no flag for it", [](SlottedObject*) { GetFixedWorld()->SetFlags(Tile(5, 5), 0x80); },
         Centre(5, 5), 1, 27},
        {"special tile, flag 0x800",
         [](SlottedObject* o) {
             GetFixedWorld()->SetFlags(Tile(5, 5), 0x80);
             // 0x800 is added to the usual 0x3; without those low bits the floor rule could refuse
             // the tile instead.
             o->SetData(42, 0x803);
         },
         Centre(5, 5), 1, 0},
        {"needs a special tile", [](SlottedObject* o) { o->SetData(42, 0x1003); }, Centre(5, 5), 1, 28},
        {"needs grass", [](SlottedObject* o) { o->SetData(42, 0x2); }, Centre(5, 5), 1, 19},
        {"not on ground grass",
         [](SlottedObject* o) {
             // Static, so the bytes passed to FloorTile are still there when CanPlace runs, after
             // this lambda has returned.
             static TStoredRecord<FloorTileLayout> grass;
             grass.Set<FloorTileLayout::category>(FloorTile::kFloorTile_Grass);
             // Entry 0 is a plain tile and entry 1 is grass, which is why SetFloor below lays
             // floor 1.
             EGlobal::SetFloorTilesForTest({FloorTile(), FloorTile(grass.Bytes())});
             GetFixedWorld()->SetFloor(Tile(5, 5), 1);
             o->SetData(42, 0x1);
         },
         Centre(5, 5), 1, 20},
        {"outdoors only", [](SlottedObject* o) { o->SetData(30, 1); }, Centre(5, 5), 1, 9},
        {"indoors only",
         [](SlottedObject* o) {
             o->SetData(30, 2);
             // Field 30 set to 2 passes or fails by this tile flag. The case before it is the
             // reverse: a value of 1 is refused on a tile without the flag.
             GetFixedWorld()->SetFlags(Tile(5, 5), 0x04);
         },
         Centre(5, 5), 1, 10},
        {"a diagonal cuts the footprint", [](SlottedObject* o) { DiagonalUnder(o); }, Centre(5, 5), 1, 7},
        {"walls allowed through",
         [](SlottedObject* o) {
             DiagonalUnder(o);
             // The same diagonal that gave code 7 in the case before passes once 0x400 is added to
             // the floor bits.
             o->SetData(42, 0x403);
         },
         Centre(5, 5), 1, 0},
        {"no height allowed", [](SlottedObject* o) { o->SetData(4, 0); }, Centre(5, 5), 1, 24},
        {"only table height", [](SlottedObject* o) { o->SetData(4, 0x4); }, Centre(5, 5), 1, 24},
    };
    for (const Case& c : cases) {
        // Cases leave walls, tile flags and the static roof search flag behind, so the world is
        // set up afresh before each of them. The size is then set again, as SetUp does.
        ResetPlacementWorld();
        GetFixedWorld()->SetSize(16, 16, false);
        // A new object for each case, because arrange changes its fields and the next case relies
        // on the values from Ready.
        SlottedObject* const obj = Ready();
        c.arrange(obj);
        EXPECT_EQ(CodeOf(obj->CanPlace(c.where, c.level, nullptr, -1)), c.code) << c.name;
        m_module->KillObject(obj->GetID());
        // The zero-extent case leaves an object of its own at (5, 5), the tile nearly all cases
        // test, so it has to go too.
        for (const int16_t id : m_placed) m_module->KillObject(id);
        m_placed.clear();
    }
}

TEST_F(PlacementRulesTest, ARoofNeedsAnUnroofedTileWithoutAnotherRoof)
{
    SlottedObject* const roof = Ready(kRoof);
    GetFixedWorld()->SetFlags(Tile(4, 4), 0x08);
    EXPECT_EQ(CodeOf(roof->CanPlace(Centre(4, 4), 1, nullptr, -1)), 11);
    // Both refusals give code 11, so the second uses a tile without the roofed flag to show that
    // the other roof alone is enough.
    ReadyAt(6, 6, kRoof)->SetData(8, 0x0004);  // zero extent, so only the roof rule meets it
    EXPECT_EQ(CodeOf(roof->CanPlace(Centre(6, 6), 1, nullptr, -1)), 11);
}

TEST_F(PlacementRulesTest, FootprintsOfNeighboursBlockWithTheirObject)
{
    SlottedObject* const wide = ReadyAt(5, 5, kWide);  // 40 sixteenths: reaches into the next tiles
    SlottedObject* const mover = Ready();
    // Tile 5 has its centre at 88, so the wide object covers 68 to 108. The mover on tile 6 covers
    // 96 to 112 and overlaps it by 12.
    EXPECT_EQ(CodeOf(mover->CanPlace(Centre(6, 5), 1, nullptr, -1)), 11);
    // Besides the code, the refusal names the object that was hit.
    EXPECT_EQ(gPlacementConflict, wide);
    EXPECT_EQ(CodeOf(mover->CanPlace(Centre(8, 5), 1, nullptr, -1)), 0) << "two tiles off";
    ReadyAt(10, 10);
    // The neighbours cover 160 to 176 and 176 to 192. A shared edge does not count as an overlap.
    EXPECT_EQ(CodeOf(mover->CanPlace(Centre(11, 10), 1, nullptr, -1)), 0) << "16-wide footprints only touch";
    wide->SetData(8, 0x0010);  // people may cross it, but it is no person
    EXPECT_EQ(CodeOf(mover->CanPlace(Centre(6, 5), 1, nullptr, -1)), 11);
}

TEST_F(PlacementRulesTest, ZeroExtentObjectsShareAWallSegmentOnlyWhenANonStructureJoinsAStructure)
{
    struct Case {
        int32_t existing;
        int32_t joining;
        int32_t joiningSegmentFlags;
        int16_t exclusive;
        int32_t code;
    };
    // The order matters: a plain object may join a structure, but a structure may not join a plain
    // object. Different segments never meet, and the last case shows that field 63 turns the one
    // allowed pairing into code 11.
    const Case cases[] = {
        {kPlain, kStructure, 0x1, 0, 22},
        {kPlain, kPlain, 0x1, 0, 22},
        {kStructure, kStructure, 0x1, 0, 22},
        {kStructure, kPlain, 0x1, 0, 0},
        {kPlain, kPlain, 0x4, 0, 0},  // the other segment
        {kStructure, kPlain, 0x1, 0x1, 11},
    };
    // The segments the flags ask for stand there: front and back.
    TileWalls walls;
    // Both segments need a wall, since the cases ask for 0x1 and 0x4; without one the wall rule
    // could refuse before the sharing rule is reached.
    walls.AddWall(kTopRight | kBottomLeft);
    walls.SetStyle(kNormalStyle, kTopRight | kBottomLeft);
    GetFixedWorld()->SetWall(Tile(7, 7), walls);
    for (const Case& c : cases) {
        SlottedObject* const there = ReadyAt(7, 7, c.existing);
        there->SetData(8, 0x0004);
        there->SetData(13, 0x1);
        there->SetData(63, c.exclusive);
        SlottedObject* const joining = Ready(c.joining);
        joining->SetData(8, 0x0004);
        joining->SetData(13, int16_t(c.joiningSegmentFlags));
        joining->SetData(63, c.exclusive);
        EXPECT_EQ(CodeOf(joining->CanPlace(Centre(7, 7), 1, nullptr, -1)), c.code)
            << std::hex << c.existing << " then " << c.joining;
        m_module->KillObject(joining->GetID());
        // This object stands on the lot, so it is taken off the tile before it is killed. The
        // joining one was only tested and never placed.
        there->Pickup();
        m_module->KillObject(there->GetID());
    }
}

TEST_F(PlacementRulesTest, ContainerSlotsRefuseWithTheirCodes)
{
    SlottedObject* const shelf = ReadyAt(3, 3);
    shelf->AddSlot(kHeightTable, 0.25f, 0.0f);
    shelf->AddSlot(kHeightTable, -0.25f, 0.0f);
    shelf->AddSlot(kHeightTable, 0.0f, 0.0f);
    shelf->AddSlot(kHeightCounter, 0.0f, 0.0f);
    // Field 28 is the size the shelf's slots can take, compared with field 27 of the item: 10
    // here, so an item of 11 is refused further down.
    shelf->SetData(28, 10);
    SlottedObject* const first = Ready();
    first->SetData(4, 0x4);
    first->Place(Centre(3, 3), 1, shelf, 0);
    SlottedObject* const item = Ready();
    // Allows both table and counter height, so none of the slot cases can fail on height.
    item->SetData(4, 0x4 | 0x8);

    struct Case {
        const char* name;
        int32_t slot;
        int32_t code;
    };
    // Slots 0 to 3 exist; 4 and -1 are out of range and give 13. Slot 2 is free, yet it is centred
    // and shares its height with the held object, so it is refused, while the centred slot 3 at
    // another height is not.
    const Case cases[] = {
        {"beside the first, off centre", 1, 0},
        {"taken by the first", 0, 11},
        {"centred, while another of its height is held", 2, 11},
        {"other height, centred", 3, 0},
        {"no such slot", 4, 13},
        {"negative slot", -1, 13},
    };
    for (const Case& c : cases) EXPECT_EQ(CodeOf(item->CanPlace(Centre(3, 3), 1, shelf, c.slot)), c.code) << c.name;

    item->SetData(27, 11);
    EXPECT_EQ(CodeOf(item->CanPlace(Centre(3, 3), 1, shelf, 1)), 14) << "too big";
    // Back to a size that fits, so the next refusal can only come from the height.
    item->SetData(27, 0);
    item->SetData(4, 0x1);
    EXPECT_EQ(CodeOf(item->CanPlace(Centre(3, 3), 1, shelf, 1)), 24) << "not at table height";

    // A box inside the item cannot take the item: the item would hold itself.
    item->SetData(4, 0x4);
    item->AddSlot(kHeightTable, 0.0f, 0.0f);
    SlottedObject* const box = Ready();
    box->SetData(4, 0x4);
    box->AddSlot(kHeightTable, 0.0f, 0.0f);
    // Both containers get room for 10, so the refusal at the end comes from the loop and not from
    // the size.
    box->SetData(28, 10);
    item->SetData(28, 10);
    item->Place(Centre(12, 12), 1, nullptr, -1);
    box->Place(Centre(12, 12), 1, item, 0);
    // The box is already in the item's slot 0, and its own slot is empty and of the right height.
    // Accepting would make each contain the other.
    EXPECT_EQ(CodeOf(item->CanPlace(Centre(12, 12), 1, box, 0)), 11);
}

TEST_F(PlacementRulesTest, ThePlayersRules)
{
    SlottedObject* const obj = ReadyAt(5, 5);
    // 0x2 lets the player pick the object up: the first case below keeps 0x8 alone and is refused
    // with 37.
    obj->SetData(43, 0x2 | 0x8);
    EXPECT_TRUE(obj->UserCanPickup());
    EXPECT_TRUE(obj->UserCanDelete());

    struct Case {
        const char* name;
        std::function<void(SlottedObject*)> arrange;
        int32_t code;
    };
    const Case cases[] = {
        {"not pickable", [](SlottedObject* o) { o->SetData(43, 0x8); }, 37},
        {"in use", [](SlottedObject* o) { o->SetData(62, 1); }, 38},
        {"occupied", [](SlottedObject* o) { o->SetData(8, 0x0020); }, 38},
        {"tile not editable", [](SlottedObject*) { GetFixedWorld()->SetFlags(Tile(5, 5), 0x20); }, 39},
    };
    for (const Case& c : cases) {
        // The cases share one object and one tile, so everything a case may have changed is
        // restored first.
        obj->SetData(43, 0x2 | 0x8);
        obj->SetData(62, 0);
        obj->SetData(8, 0);
        GetFixedWorld()->SetFlags(Tile(5, 5), 0);
        c.arrange(obj);
        EXPECT_EQ(CodeOf(obj->UserCanPickup()), c.code) << c.name;
        EXPECT_FALSE(obj->UserCanDelete()) << c.name;
        // The switch is global and overrides every refusal in the table, so it is turned off again
        // before the next case runs.
        GetULMGlobals()->Cheats.m_cheatEnableAllObjectsMoveable = true;
        EXPECT_TRUE(obj->UserCanPickup()) << c.name << ": the cheat allows everything";
        GetULMGlobals()->Cheats.m_cheatEnableAllObjectsMoveable = false;
    }

    // Contents must be pickable too, and keep the object from being deleted.
    obj->SetData(43, 0x2 | 0x8);
    obj->SetData(62, 0);
    obj->SetData(8, 0);
    GetFixedWorld()->SetFlags(Tile(5, 5), 0);
    obj->AddSlot(kHeightTable, 0.0f, 0.0f);
    SlottedObject* const held = Ready();
    held->SetData(4, 0x4);
    held->Place(Centre(5, 5), 1, obj, 0);
    held->SetData(43, 0x2);
    // Only the content is in use here. The container itself would pass, so the 38 must come from
    // looking inside it.
    held->SetData(62, 2);
    EXPECT_EQ(CodeOf(obj->UserCanPickup()), 38) << "the content's code stands";
    held->SetData(62, 0);
    EXPECT_TRUE(obj->UserCanPickup());
    // The content is idle and pickable now, which is enough for picking up, but a container that
    // holds something still cannot be deleted.
    EXPECT_FALSE(obj->UserCanDelete());

    SlottedObject* const mover = Ready();
    FTilePt offCentre(8, 8);
    EXPECT_FALSE(mover->UserCanPlace(offCentre, 1, nullptr, -1));
    // With no code set, CodeOf would return -1 here, so the test checks the result and the global
    // separately.
    EXPECT_EQ(gPlacementError, 0) << "off centre gives no code";
    GetFixedWorld()->SetFlags(Tile(8, 8), 0x20);
    EXPECT_EQ(CodeOf(mover->UserCanPlace(Centre(8, 8), 1, nullptr, -1)), 1);
    GetFixedWorld()->SetFlags(Tile(8, 8), 0);
    EXPECT_TRUE(mover->UserCanPlace(Centre(8, 8), 1, nullptr, -1));
    SlottedObject* const hand = ReadyAt(10, 10);
    hand->AddSlot(kHeightHand, 0.0f, 0.0f);
    hand->SetData(28, 10);
    // Size and height are made to fit the hand slot, so neither of those rules explains the
    // refusal.
    mover->SetData(4, 0x20);
    EXPECT_EQ(CodeOf(mover->UserCanPlace(Centre(10, 10), 1, hand, 0)), 11);
}

TEST_F(PlacementRulesTest, ChairsMarkTheTileTheyFace)
{
    SlottedObject* const table = ReadyAt(6, 5);
    // A second object on the same tile, so the chair has to mark the whole stack and not just one
    // object in it.
    SlottedObject* const onTable = ReadyAt(6, 5);  // the table now stacks on this one
    SlottedObject* const chair = Ready(kChair);
    chair->SetData(1, 2);  // facing +x, towards (6, 5)
    chair->Place(Centre(5, 5), 1, nullptr, -1);
    EXPECT_TRUE(table->GetData(8) & 0x0100);
    EXPECT_TRUE(onTable->GetData(8) & 0x0100);

    chair->SetData(23, 1);
    // Directions count eight to a full turn, so 2 + 2 gives 4, a quarter turn away from the
    // tables.
    chair->Turn(2);
    EXPECT_EQ(chair->GetDirecion(), 4);
    EXPECT_FALSE(table->GetData(8) & 0x0100) << "turned away";
    chair->Turn(-2);
    EXPECT_TRUE(table->GetData(8) & 0x0100);
    // 2 + 8 = 10, which wraps around to 2.
    chair->Turn(8);
    EXPECT_EQ(chair->GetDirecion(), 2) << "a whole turn of notches changes nothing";

    // Removing the chair must clear the mark from both objects, or they would stay marked with no
    // chair facing them.
    chair->Pickup();
    EXPECT_FALSE(table->GetData(8) & 0x0100);
    EXPECT_FALSE(onTable->GetData(8) & 0x0100);
}

TEST_F(PlacementRulesTest, WallsNextToAnObjectAndTheWallsItBlocks)
{
    TileWalls walls;
    walls.AddWall(kTopLeft);
    GetFixedWorld()->SetWall(Tile(4, 4), walls);
    SlottedObject* const hugger = ReadyAt(4, 4, kWallHugger);
    // The low six bits of field 5 hold the adjacent sides. They are counted from the object's
    // front, so turning changes them although the wall stays where it is.
    const int16_t facingNorth = hugger->GetData(5) & 0x3F;
    EXPECT_NE(facingNorth, 0) << "a wall on the tile is adjacent";
    hugger->SetData(23, 1);
    hugger->Turn(2);
    EXPECT_NE(hugger->GetData(5) & 0x3F, facingNorth) << "the wall is on another side once turned";

    struct Case {
        int16_t field53;
        int16_t direction;
        uint8_t own;
    };
    // The flags are rotated left by the direction within 8 bits. 0x81 turned by 1 gives 0x02 plus
    // the top bit wrapped to 0x01, so 0x03; 0xC0 turned by 4 gives 0x0C.
    const Case cases[] = {{0x01, 0, 0x01}, {0x01, 2, 0x04}, {0x81, 1, 0x03}, {0xC0, 4, 0x0C}};
    for (const Case& c : cases) {
        hugger->SetData(53, c.field53);
        hugger->SetData(1, c.direction);
        EXPECT_EQ(hugger->GetWallBlockFlags(), c.own) << c.field53 << " facing " << c.direction;
    }
    // The loop left 0xC0 and direction 4 on the object, which would change the sums below.
    hugger->SetData(53, 0x01);
    hugger->SetData(1, 0);
    // The tile's top-left wall is 0x40, the object's own 0x01; turned by 2
    // both move two places right within 8 bits.
    EXPECT_EQ(cXObject::GetWallBlockFlagsAtTile(Tile(4, 4), 0), 0x41);
    // 0x40 moves to 0x10, and 0x01 wraps past the low end to 0x40; together they make 0x50.
    EXPECT_EQ(cXObject::GetWallBlockFlagsAtTile(Tile(4, 4), 2), 0x50);
    EXPECT_EQ(cXObject::GetWallBlockFlagsAtTile(Tile(0, 4), 0), 0) << "outside the lot";
}

TEST_F(PlacementRulesTest, ObstaclesAndContainedPeople)
{
    SlottedObject* const low = ReadyAt(9, 9);
    low->SetData(8, 0x0010);  // people may cross it
    SlottedObject* const high = ReadyAt(9, 9);  // root now, low on top
    high->SetData(8, 0x0010);
    // Both objects in the stack let people cross, so nothing is in the way.
    EXPECT_EQ(low->GetObstacleAtLocation(Centre(9, 9), 1, false), nullptr);
    low->SetData(8, 0);
    // The object asked is itself the obstacle: the search does not leave out the one it is called
    // on.
    EXPECT_EQ(low->GetObstacleAtLocation(Centre(9, 9), 1, false), low);
    EXPECT_EQ(low->GetObstacleAtLocation(Centre(2, 2), 1, true), nullptr);

    // A person anywhere down the contents is cleaned up; objects are not.
    SlottedObject* const box = ReadyAt(12, 12);
    box->AddSlot(kHeightTable, 0.0f, 0.0f);
    SlottedObject* const inner = Ready();
    inner->AddSlot(kHeightTable, 0.0f, 0.0f);
    inner->Place(Centre(12, 12), 1, box, 0);
    cXPerson* const person = Make<cXPerson>(kRulesPerson);
    person->Place(Centre(12, 12), 1, inner, 0);
    // Place's result is not checked above, so this makes sure the person really is two levels down
    // before the search is tried.
    ASSERT_EQ(inner->GetContainedObject(0), person);
    // Placing may already have caused cleanups, so the test counts from here instead of from zero.
    const int32_t before = person->m_CleanupCalls;
    box->ExtractContainedVoks();
    EXPECT_EQ(person->m_CleanupCalls, before + 1);
}

// A damaged save: every link of a chain names the next in both its slots,
// the last names the person twice and the first box again. There are 2^12
// paths to the person; it is put out once.
TEST_F(PlacementRulesTest, ContentsNamedBySeveralSlotsAreSearchedOnce)
{
    cXPerson* const person = Make<cXPerson>(kRulesPerson);
    person->Place(Centre(3, 3), 1, nullptr, -1);
    std::vector<SlottedObject*> chain;
    for (int i = 0; i < 12; ++i) chain.push_back(ReadyAt(3, 3));
    for (size_t i = 0; i < chain.size(); ++i) {
        // The cast gives both branches one type; pointers to SlottedObject and cXPerson have no
        // common type by themselves.
        const cXObject* const next = i + 1 < chain.size() ? chain[i + 1] : static_cast<cXObject*>(person);
        for (int slot = 0; slot < 2; ++slot) chain[i]->AddSlot(kHeightTable, 0.0f, 0.0f)->SetObjectID(next->GetID());
    }
    // This third slot closes a loop, so a search that did not remember the boxes it had visited
    // would never end.
    chain.back()->AddSlot(kHeightTable, 0.0f, 0.0f)->SetObjectID(chain.front()->GetID());
    const int32_t before = person->m_CleanupCalls;
    chain.front()->ExtractContainedVoks();
    EXPECT_EQ(person->m_CleanupCalls, before + 1);
}

// The same damaged chain, forty links long, moved: each link and what it
// holds goes along once, the first box named again included, where a walk
// by path would take 2^40 steps.
TEST_F(PlacementRulesTest, ContentsNamedBySeveralSlotsAreMovedOnce)
{
    std::vector<SlottedObject*> chain;
    for (int i = 0; i < 40; ++i) chain.push_back(ReadyAt(3, 3));
    for (size_t i = 0; i + 1 < chain.size(); ++i)
        for (int slot = 0; slot < 2; ++slot) chain[i]->AddSlot(kHeightTable, 0.0f, 0.0f)->SetObjectID(chain[i + 1]->GetID());
    // Closes the chain into a loop, so the move also has to stop when it comes back to the box it
    // started from.
    chain.back()->AddSlot(kHeightTable, 0.0f, 0.0f)->SetObjectID(chain.front()->GetID());
    chain.front()->SetLocation(Centre(7, 9), 1);
    // Checks all forty links, because a walk that stopped early would leave the later ones at (3,
    // 3).
    for (const SlottedObject* link : chain) {
        EXPECT_EQ(link->GetLocation().x.Integer(), 7);
        EXPECT_EQ(link->GetLocation().y.Integer(), 9);
    }
}

TEST_F(PlacementRulesTest, InsetsCountClockwiseFromTheFront)
{
    // 0x1234: 4 at the front, then 3, 2 and 1 clockwise.
    SlottedObject* const obj = Ready(kInsetFront4);
    struct Case {
        int16_t direction;
        int32_t top, right, bottom, left;
    } const cases[] = {
        {2, 1, 4, 3, 2},  // east
        {0, 4, 3, 2, 1},  // north
    };
    // The centre of tile 3 is 3 * 16 + 8 = 56, and the full footprint reaches 8 each way, from 48
    // to 64. Each inset is how far a side is drawn in from there: facing east, the front inset of
    // 4 puts the right edge at 60.
    for (const Case& c : cases) {
        obj->SetData(1, c.direction);
        FTileRect r;
        obj->ComputeRect(Centre(3, 3), &r);
        EXPECT_EQ(r.top.whole - (56 - 8), c.top) << c.direction;
        EXPECT_EQ((56 + 8) - r.right.whole, c.right) << c.direction;
        EXPECT_EQ((56 + 8) - r.bottom.whole, c.bottom) << c.direction;
        EXPECT_EQ(r.left.whole - (56 - 8), c.left) << c.direction;
    }
}

TEST_F(PlacementRulesTest, AGhostHasNoFootprintAndWalksThroughEverything)
{
    ReadyAt(5, 5, kWide);
    cXPerson* const person = Make<cXPerson>(kRulesPerson);
    person->SetData(4, 0x1);
    person->SetData(42, 0x3);
    FTileRect r;
    person->ComputeRect(Centre(5, 5), &r);
    // Half the width goes to each side and the division drops the remainder, so an odd width comes
    // out one less: 7 would give 3 + 3 = 6.
    EXPECT_EQ(r.right.whole - r.left.whole, cXObject::GetPersonWidth() / 2 * 2);
    // The wide object blocks the person before the change, which shows that the pass at the end is
    // due to the ghost flag.
    EXPECT_EQ(CodeOf(person->CanPlace(Centre(5, 5), 1, nullptr, -1)), 11);
    ASSERT_NE(person->GetNeighbor(), nullptr) << "the record of its type, added for it";
    // The flag is kept on the neighbour record and not on the person, so ComputeRect has to look
    // it up there. The rectangle then shrinks to a point and overlaps nothing.
    person->GetNeighbor()->SetIsGhost(true);
    person->ComputeRect(Centre(5, 5), &r);
    EXPECT_EQ(r.right.whole, r.left.whole);
    EXPECT_EQ(r.bottom.whole, r.top.whole);
    EXPECT_EQ(CodeOf(person->CanPlace(Centre(5, 5), 1, nullptr, -1)), 0);
}

TEST_F(PlacementRulesTest, OnlyTheSelectedPersonStepsOntoAnImpassableTile)
{
    cXPerson* const person = Make<cXPerson>(kRulesPerson);
    person->SetData(4, 0x1);
    person->SetData(42, 0x3);
    person->Place(Centre(3, 3), 1, nullptr, -1);
    // The same flag, 0x10, does not stop the plain object in the table of codes above; for a
    // person it gives code 1.
    GetFixedWorld()->SetFlags(Tile(4, 3), 0x10);
    EXPECT_EQ(CodeOf(person->CanPlace(Centre(4, 3), 1, nullptr, -1)), 1) << "not selected";
    person->SetDirectControl(true);
    EXPECT_EQ(CodeOf(person->CanPlace(Centre(4, 3), 1, nullptr, -1)), 0) << "under direct control";
    // Control is taken away again, so the next pass can only come from the tile the person already
    // stands on.
    person->SetDirectControl(false);
    GetFixedWorld()->SetFlags(Tile(3, 3), 0x10);
    EXPECT_EQ(CodeOf(person->CanPlace(Centre(4, 3), 1, nullptr, -1)), 0) << "already on an impassable tile";
}

TEST_F(PlacementRulesTest, PlacingSettlesTheDrawablesDownTheFirstSlots)
{
    DrawnObject* const tray = Make<DrawnObject>(kPlain);
    tray->AddSlot(kHeightTable, 0.0f, 0.0f);
    DrawnObject* const cup = Make<DrawnObject>(kPlain);
    cup->AddSlot(kHeightTable, 0.0f, 0.0f);
    DrawnObject* const spoon = Make<DrawnObject>(kPlain);
    // Builds a nest of three, each in slot 0 of the one before, so the tray's placement has to
    // reach the spoon through the cup.
    cup->Place(Centre(4, 4), 1, tray, 0);
    spoon->Place(Centre(4, 4), 1, cup, 0);
    tray->m_drawable.m_cursFlags = 0x1C5;
    cup->m_drawable.m_cursFlags = 0x2;
    // Placing the spoon above may already have counted, so the count restarts here and the 1
    // expected below belongs to the tray's placement.
    spoon->m_drawable.orients = 0;
    tray->Place(Centre(4, 4), 1, nullptr, -1);
    // 0x1C5 loses the bits 0xC0 and becomes 0x105. The cup's own 0x2 is replaced and not merged,
    // so the whole nest ends up with the tray's flags.
    EXPECT_EQ(tray->m_drawable.m_cursFlags, 0x105u);
    EXPECT_EQ(cup->m_drawable.m_cursFlags, 0x105u) << "the first drawable's flags";
    EXPECT_EQ(spoon->m_drawable.m_cursFlags, 0x105u);
    EXPECT_EQ(spoon->m_drawable.orients, 1);

    // A menu on the spoon closes when its cup is picked up: the spoon it
    // carries leaves the lot with it.
    LiveDisplay display;
    ActionMenu& menu = display.ShowMenuOn(spoon);
    // The menu belongs to the spoon but the cup is what gets picked up, so the report has to pass
    // down to the contents.
    cup->Pickup();
    EXPECT_TRUE(LiveDisplay::IsMenuClosed(menu)) << "the carried spoon was reported";
}

}  // namespace
