// The influence map over the object tests' 64 x 64 world: which cells an
// object's interactions reach, with the default ring around its footprint
// or an entry's own area, clamped at the lot's edge, kept out by walls
// unless its semi-namespace reaches through them, and who is entered.
#include "target/game/level/InfluenceMap.h"

#include "target/game/level/CollisionMap.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <gtest/gtest.h>

namespace {

// A part of a multi-tile group whose constructor is taken over from its base, with an idle step
// that just answers kEngaged and does no work.
class GroupPart : public cXMTObject {
public:
    using cXMTObject::cXMTObject;
    TreeReturnCode TryIdle(StackElem*, XPrimParam) override { return kEngaged; }
};

class InfluenceMapTest : public ObjectWorld {
protected:
    static constexpr int32_t kGuid = 0x5000;
    static constexpr int32_t kTable = 20;

    // An entry of the object's table; custom areas pack the subtile in the
    // low byte and four six-bit extents above it.
    static ObjectDataTreeTableEntry Entry(int16_t id, bool custom = false, uint8_t sx = 0, uint8_t sy = 0,
                                          std::array<uint8_t, 4> e = {})
    {
        ObjectDataTreeTableEntry entry;
        entry.resID = id;
        entry.orderIndex = id;
        // The entry joins no other one.
        entry.joinIndex = -1;
        if (custom) {
            entry.flags = kTTEUseCustomActivation;
            // The subtile parts are cut to four bits, but the extents are not masked, so one above
            // 63 would spill into its neighbour. An extent counts quarters of a tile: 24 in the
            // second place is 6 tiles and is stored as 24 << 14, or 0x60000.
            entry.activationInfo = uint32_t(sx & 15) | uint32_t(sy & 15) << 4 | uint32_t(e[0]) << 8 |
                                   uint32_t(e[1]) << 14 | uint32_t(e[2]) << 20 | uint32_t(e[3]) << 26;
        }
        return entry;
    }

    void LoadWith(const std::vector<ObjectDataTreeTableEntry>& entries)
    {
        ObjectDataTreeTable table;
        table.resID = kTable;
        table.entries = entries;
        m_treeTables = {table};
        ObjDefinitionRecord type = TypeRow(0x100, kGuid);
        // The type finds its entries through the table's ID, so both have to use kTable; the table
        // is set up before the types are loaded.
        type.Set<DL::treeTableID>(kTable);
        Load({type});
    }

    // A 1 x 1 object with a drawable at the tile, facing as given, taken
    // out of the map again so each test enters it itself.
    TestObject* Put(int32_t x, int32_t y, int16_t facing = 0, bool drawable = true)
    {
        TestObject* const obj = Make(kGuid);
        if (drawable) obj->SetIVokInstance(&m_vok);
        obj->SetData(1, facing);
        obj->SetLocation(FTilePt(x, y), 1);
        // SetLocation has already entered the object. This empties the whole map, other objects
        // included, so a test with several objects puts them all down first and enters them
        // afterwards.
        Map().RemoveAll();
        return obj;
    }

    // A group of two parts, the first leading interaction group 2; a plain
    // object; and a person with a slot to carry it. All have the table.
    static constexpr int32_t kLeadGuid = 0x5010, kFollowerGuid = 0x5011, kPlainGuid = 0x5012, kPersonGuid = 0x5013;
    void LoadGroupAndPerson()
    {
        ObjectDataTreeTable table;
        table.resID = kTable;
        table.entries = {Entry(1)};
        m_treeTables = {table};
        std::vector<ObjDefinitionRecord> rows;
        for (const int32_t guid : {kLeadGuid, kFollowerGuid, kPlainGuid, kPersonGuid}) {
            ObjDefinitionRecord row = TypeRow(int16_t(0x100 + (guid - kLeadGuid)), guid);
            row.Set<DL::treeTableID>(kTable);
            rows.push_back(row);
        }
        for (int16_t i = 0; i < 2; ++i) {
            // A shared master ID makes the two rows one group. Their sub-indices are 0 and 256, as
            // the part number sits in the high byte.
            rows[size_t(i)].Set<DL::masterID>(1);
            rows[size_t(i)].Set<DL::subIndex>(int16_t(i << 8));
            // The sign marks the leader: -2 leads interaction group 2, and 2 merely belongs to it.
            rows[size_t(i)].Set<DL::interactionGroup>(int16_t(i == 0 ? -2 : 2));
        }
        rows[3].Set<DL::type>(2);
        Load(rows);
    }
    // Makes one part of the group; the first is made with no lead, and the others are given it.
    // The location is set last, when the drawable is there, and may enter the part in the map, so
    // the caller empties the map before counting.
    GroupPart* Part(int32_t guid, GroupPart* lead, int32_t x, int32_t y)
    {
        auto* const part = new GroupPart(m_folder.GetSelectorByGUID(guid), lead, m_module.get());
        EXPECT_NE(m_module->AddObject(part, 0, true), 0);
        part->Initialize();
        part->SetIVokInstance(&m_vok);
        part->SetLocation(FTilePt(x, y), 1);
        return part;
    }

    static InfluenceMap& Map() { return *GetFixedWorld()->GetInfluenceMap(); }
    static bool Holds(int32_t x, int32_t y, const cXObject* obj)
    {
        // A cell off the map has no list and counts as not holding the object, so callers may ask
        // about any coordinates.
        const IObjectList* const list = Map().GetObjectList(x, y);
        if (!list) return false;
        for (const cXObject* o : list->GetItems())
            if (o == obj) return true;
        return false;
    }
    // The cells that hold the object, as the smallest rectangle around them
    // and their count.
    static void Reach(const cXObject* obj, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1, int32_t& count)
    {
        // The start values lie outside the map on the wrong side, so the first cell found replaces
        // all four. If no cell holds the object they stay at 1000 and -1 with a count of 0.
        x0 = y0 = 1000;
        x1 = y1 = -1;
        count = 0;
        for (int32_t x = 0; x < Map().GetXSize(); ++x)
            for (int32_t y = 0; y < Map().GetYSize(); ++y)
                if (Holds(x, y, obj)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                    ++count;
                }
    }
    static int32_t CellsHolding(const cXObject* obj)
    {
        int32_t x0, y0, x1, y1, n;
        Reach(obj, x0, y0, x1, y1, n);
        return n;
    }

    // One drawable lent to every object of a test. The map only asks whether an object has one.
    IVokInstance m_vok;
};

TEST_F(InfluenceMapTest, CellsOffTheMapHaveNoListAndAListHoldsAnObjectOnce)
{
    LoadWith({Entry(1)});
    const int32_t xs = Map().GetXSize();
    const int32_t ys = Map().GetYSize();
    ASSERT_EQ(xs, GetFixedWorld()->GetXSize());
    // One step beyond each of the four edges. The last valid cell is checked after it, so a bound
    // that is one too small would show as well.
    for (const auto& [x, y] : {std::pair{-1, 0}, {xs, 0}, {0, ys}, {0, -1}}) EXPECT_EQ(Map().GetObjectList(x, y), nullptr);
    ASSERT_NE(Map().GetObjectList(xs - 1, ys - 1), nullptr);

    TestObject* const obj = Put(10, 10);
    // A list used directly, without the map's own reckoning of which cells an object reaches.
    IObjectList& list = *Map().GetObjectList(3, 4);
    list.AddObject(obj);
    list.AddObject(obj);
    EXPECT_EQ(list.GetItems().size(), 1u);
    // Removing null is allowed and leaves the list as it was.
    list.RemoveObject(nullptr);
    EXPECT_EQ(list.GetItems().size(), 1u);
    list.RemoveObject(obj);
    EXPECT_TRUE(list.GetItems().empty());
}

TEST_F(InfluenceMapTest, APlainObjectReachesTwoAndAHalfTilesBeforeAndOneAndAHalfBeyond)
{
    LoadWith({Entry(1), Entry(2)});
    TestObject* const obj = Put(10, 10);
    FTileRect rect;
    Map().CalculateAffectedArea(obj, nullptr, rect);
    // Sixteenths of a tile: the object's corner is at 160. Two and a half tiles before it is 160 -
    // 40 = 120; its far edge is 176, and one and a half tiles beyond is 176 + 24 = 200.
    EXPECT_EQ(rect.left.whole, 120);
    EXPECT_EQ(rect.top.whole, 120);
    EXPECT_EQ(rect.right.whole, 200);
    EXPECT_EQ(rect.bottom.whole, 200);

    Map().AddObjectToMap(obj);
    int32_t x0, y0, x1, y1, n;
    Reach(obj, x0, y0, x1, y1, n);
    // The edges 120 and 200 fall in cells 7 and 12, as 7.5 and 12.5 lose their fraction. Cells 7
    // to 12 both ways are 6 x 6 = 36, and the second entry with the default area adds no more.
    EXPECT_EQ(std::vector<int32_t>({x0, y0, x1, y1, n}), std::vector<int32_t>({7, 7, 12, 12, 36}));
}

TEST_F(InfluenceMapTest, AnObjectAtTheEdgeIsClampedToTheMap)
{
    LoadWith({Entry(1)});
    // The last tile inside the border ring, 62 on a map of 64.
    const int32_t last = GetFixedWorld()->GetXSize() - 2;
    TestObject* const low = Put(2, 2);
    TestObject* const high = Put(last, last);
    FTileRect rect;
    Map().CalculateAffectedArea(low, nullptr, rect);
    // Unclamped it would be 32 - 40 = -8. At the high end 992 + 40 = 1032 is cut to 64 * 16 =
    // 1024.
    EXPECT_EQ(rect.left.whole, 0);
    EXPECT_EQ(rect.top.whole, 0);
    Map().CalculateAffectedArea(high, nullptr, rect);
    EXPECT_EQ(rect.right.whole, Map().GetXSize() * 16);
    EXPECT_EQ(rect.bottom.whole, Map().GetYSize() * 16);
    Map().AddObjectToMap(low);
    Map().AddObjectToMap(high);
    EXPECT_TRUE(Holds(1, 1, low));
    EXPECT_TRUE(Holds(last, last, high));
    // The border ring is in the rectangle, but blocks the way like a wall.
    EXPECT_FALSE(Holds(0, 0, low));
    EXPECT_FALSE(Holds(last + 1, last + 1, high));
}

TEST_F(InfluenceMapTest, ACustomEntryAddsItsOwnAreaTurnedWithTheObject)
{
    // Reaching 6 tiles along +x from the object's tile, half a tile sideways.
    LoadWith({Entry(1), Entry(2, true, 0, 0, {0, 24, 0, 0})});
    // The default ring of the first entry ends at cell 12, so anything held beyond it comes from
    // the custom entry.
    TestObject* const obj = Put(10, 10);
    Map().AddObjectToMap(obj);
    EXPECT_TRUE(Holds(12, 12, obj)) << "the footprint's ring";
    // Six tiles from 10 lead to cell 16 and no further, and half a tile sideways does not get to
    // row 11.
    EXPECT_TRUE(Holds(16, 10, obj));
    EXPECT_FALSE(Holds(17, 10, obj));
    EXPECT_FALSE(Holds(16, 11, obj));

    // Putting this one down empties the map, so the first object's cells are gone by now.
    TestObject* const turned = Put(30, 30, 4);
    Map().AddObjectToMap(turned);
    // Turned by half, the area runs from 30 back to 24, and its half tile sideways falls on the
    // other side, in row 29.
    EXPECT_TRUE(Holds(24, 29, turned));
    EXPECT_FALSE(Holds(35, 30, turned)) << "a half turn points the area along -x";
}

TEST_F(InfluenceMapTest, OnlyAnObjectInTheWorldWithADrawableIsEntered)
{
    LoadWith({Entry(1)});
    TestObject* const bare = Put(10, 10, 0, false);
    Map().AddObjectToMap(bare);
    EXPECT_EQ(CellsHolding(bare), 0);

    TestObject* const away = Put(10, 10);
    // Leaves the object with its drawable but on no tile of the world, so only its place keeps it
    // out.
    away->SetLocation(FTilePt(-1, -1), 1);
    Map().AddObjectToMap(away);
    EXPECT_EQ(CellsHolding(away), 0);
}

TEST_F(InfluenceMapTest, APartThatDoesNotLeadItsGroupOrAnObjectAPersonCarriesReachesNoCell)
{
    LoadGroupAndPerson();
    GroupPart* const lead = Part(kLeadGuid, nullptr, 10, 10);
    GroupPart* const follower = Part(kFollowerGuid, lead, 11, 10);
    lead->AssignOffsets();
    // Without this the follower's empty reach could have another cause than not being the leader.
    ASSERT_EQ(follower->GetInteractionLeader(), lead);
    Map().RemoveAll();
    Map().AddObjectToMap(follower);
    EXPECT_EQ(CellsHolding(follower), 0);
    Map().AddObjectToMap(lead);
    EXPECT_GT(CellsHolding(lead), 0) << "the same table and drawable, leading";
    // A move enters an object by itself, so the rule has to hold on this way as well as on a
    // direct call.
    follower->SetLocation(FTilePt(12, 10), 1);
    EXPECT_EQ(CellsHolding(follower), 0) << "nor when it moves";

    TestObject* const person = Make(kPersonGuid);
    person->AddObjectSlot();
    person->Place(FTilePt(30, 30), 1, nullptr, -1);
    TestObject* const cup = Make(kPlainGuid);
    cup->SetIVokInstance(&m_vok);
    cup->SetLocation(FTilePt(20, 20), 1);
    // The cup has to be in the map first, otherwise its absence after being picked up would prove
    // nothing.
    ASSERT_GT(CellsHolding(cup), 0);
    EXPECT_EQ(CellsHolding(person), 0) << "a person is never entered as it moves";
    cup->Place(FTilePt(30, 30), 1, person, 0);
    ASSERT_EQ(cup->GetContainer(), person);
    EXPECT_EQ(CellsHolding(cup), 0) << "carried: out of its old cells and into none";
}

TEST_F(InfluenceMapTest, AWallKeepsTheObjectOutUnlessItReachesThroughWallsAndRemovalClearsEveryCell)
{
    LoadWith({Entry(1)});
    // The wall runs along the near side of column 12 for rows 5 to 14. The object reaches rows 7
    // to 12 only, so there is no way round an end.
    for (int32_t y = 5; y <= 14; ++y) {
        TileWalls w;
        w.AddWall(kTopLeft);
        w.SetStyle(kNormalStyle, kTopLeft);
        GetFixedWorld()->SetWall(CTilePt(12, y, 0), w);
    }
    TestObject* const obj = Put(10, 10);
    Map().AddObjectToMap(obj);
    EXPECT_TRUE(Holds(11, 10, obj));
    EXPECT_FALSE(Holds(12, 10, obj)) << "behind the wall";
    // Columns 7 to 11 of the usual 36 cells are left: 5 x 6 = 30.
    EXPECT_EQ(CellsHolding(obj), 30);

    // Puts the object into a cell behind the wall, which its present reach does not include.
    // Removal has to clear it all the same, so it cannot rely on working out the same cells again.
    Map().GetObjectList(12, 9)->AddObject(obj);
    Map().RemoveObjectFromMap(obj);
    EXPECT_EQ(CellsHolding(obj), 0);

    // Set on the selector, so it holds for the type. The walls stay where they are, and the count
    // returns to the full 36.
    obj->GetSelector()->SetSemiNamespaceID(InfluenceMap::kReachesThroughWalls);
    Map().AddObjectToMap(obj);
    EXPECT_TRUE(Holds(12, 10, obj));
    EXPECT_EQ(CellsHolding(obj), 36);
}

TEST_F(InfluenceMapTest, MovingAnObjectTakesItsInfluenceAlong)
{
    LoadWith({Entry(1)});
    TestObject* const obj = Put(10, 10);
    // The tile is the same as before, yet the move enters the object, which Put had taken out. No
    // test code calls AddObjectToMap here.
    obj->SetLocation(FTilePt(10, 10), 1);
    EXPECT_TRUE(Holds(7, 7, obj));
    obj->SetLocation(FTilePt(30, 30), 1);
    EXPECT_FALSE(Holds(7, 7, obj));
    // The ring's near edge is 30 * 16 - 40 = 440, which is 27.5 tiles and so falls in cell 27.
    EXPECT_TRUE(Holds(27, 27, obj));
}
}  // namespace
