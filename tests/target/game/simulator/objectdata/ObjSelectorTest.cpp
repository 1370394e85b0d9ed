// Object types: the GUID hash and its move-to-front, tile arithmetic and the
// effective interaction table, catalogue ratings, flags and people's names.
#include "target/game/simulator/objectdata/HashList.h"
#include "target/game/simulator/objectdata/ObjSelector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using L = ObjDefinitionLayout;

// A selector borrowing a host-made definition the fixture keeps alive.
struct SelectorFixture {
    // Declared before sels so that it is destroyed after them, as the selectors' holders point
    // into these records. Each record has its own allocation, so its address stays the same when
    // the vector grows.
    std::vector<std::unique_ptr<ObjDefinitionRecord>> defs;
    std::vector<std::unique_ptr<ObjSelector>> sels;

    // Stamps guid over whatever def carries, stores a copy and lets a new selector borrow that
    // copy's bytes. The returned pointer belongs to the fixture and lives as long as it does.
    ObjSelector* Make(int32_t guid, ObjDefinitionRecord def = {})
    {
        def.Set<L::guid>(guid);
        defs.push_back(std::make_unique<ObjDefinitionRecord>(def));
        sels.push_back(std::make_unique<ObjSelector>());
        sels.back()->GetDefinitionHolder() = ObjDefinition(defs.back()->Bytes());
        return sels.back().get();
    }
};

// Flattens the list in iteration order, which is bucket by bucket and from head to tail within a
// bucket, so a move inside one bucket shows in the result.
std::vector<int32_t> Order(const HashList<ObjSelector, int32_t, 256>& list)
{
    std::vector<int32_t> guids;
    for (auto it = list.begin(); it != list.end(); ++it) guids.push_back((*it)->GetGUID());
    return guids;
}

TEST(ObjSelectorHash, SharedBucketMovesTheFoundTypeFirst)
{
    SelectorFixture f;
    HashList<ObjSelector, int32_t, 256> list;
    EXPECT_TRUE(list.begin() == list.end()) << "an empty list iterates nothing";
    // The low byte picks the bucket of 256: 0x101 and 0x201 share bucket 1, and 0x102 goes to
    // bucket 2.
    ObjSelector* a = f.Make(0x101);
    ObjSelector* b = f.Make(0x201);
    ObjSelector* c = f.Make(0x102);
    list.addNode(a);
    list.addNode(b);
    list.addNode(c);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(list.getSize(1), 2u);
    EXPECT_EQ(Order(list), (std::vector<int32_t>{0x201, 0x101, 0x102})) << "new nodes go to the head";

    EXPECT_EQ(*list.find(0x101), a);
    EXPECT_EQ(Order(list), (std::vector<int32_t>{0x201, 0x101, 0x102})) << "find moves nothing";
    EXPECT_EQ(list.findItem(0x101), a);
    EXPECT_EQ(Order(list), (std::vector<int32_t>{0x101, 0x201, 0x102})) << "findItem moves the hit first";
    EXPECT_EQ(list.findItem(0x101), a);
    EXPECT_EQ(Order(list), (std::vector<int32_t>{0x101, 0x201, 0x102})) << "a head stays put";

    // 0x301 also falls in bucket 1, so the miss comes from comparing the GUIDs there and not from
    // an empty bucket.
    EXPECT_EQ(list.findItem(0x301), nullptr);
    EXPECT_TRUE(list.find(0x301) == list.end());
    EXPECT_EQ(list.findItem(-255), nullptr) << "a negative GUID lands in bucket 1 too, and misses";

    list.removeNode(a);
    EXPECT_EQ(Order(list), (std::vector<int32_t>{0x201, 0x102}));
    list.removeNode(a);
    EXPECT_EQ(list.size(), 2u) << "removing a node not in the list changes nothing";
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(b->GetGUID(), 0x201) << "clear deletes no selector";
}

TEST(ObjSelectorTiles, EffectiveTreeTableAndTileRoles)
{
    SelectorFixture f;
    // The master tile of type 9, marked by subIndex -1. Its table 42 is what a tile with -1 should
    // inherit.
    ObjDefinitionRecord masterDef;
    masterDef.Set<L::masterID>(9);
    masterDef.Set<L::subIndex>(-1);
    masterDef.Set<L::treeTableID>(42);
    ObjSelector* master = f.Make(0x10, masterDef);

    ObjDefinitionRecord tile;
    tile.Set<L::masterID>(9);
    tile.Set<L::subIndex>(ObjSelector::GetSubIndex(1, 0));
    const struct {
        int16_t treeTableID;
        // Zero and positive ids are taken as they are, -1 asks the master, and anything lower
        // means no table, down to the smallest int16_t.
        int32_t expected;
    } cases[] = {{7, 7}, {0, 0}, {-1, 42}, {-2, 0}, {-32768, 0}};
    for (const auto& c : cases) {
        tile.Set<L::treeTableID>(c.treeTableID);
        ObjSelector* sel = f.Make(0x11, tile);
        // No folder is involved here, so the link to the master that loading would set up is made
        // by hand.
        sel->SetMasterSelector(master);
        EXPECT_EQ(sel->GetEffectiveTreeTableID(), c.expected) << c.treeTableID;
        EXPECT_TRUE(sel->GetIsMultiTileSubObject());
    }
    EXPECT_FALSE(master->GetIsMultiTileSubObject());
    EXPECT_EQ(master->GetMasterSelector(), master);

    ObjDefinitionRecord single;
    single.Set<L::treeTableID>(-1);
    ObjSelector* alone = f.Make(0x12, single);
    EXPECT_EQ(alone->GetMasterSelector(), alone) << "no master tile: itself";
    EXPECT_EQ(alone->GetEffectiveTreeTableID(), -1) << "its own -1 read through itself";
    EXPECT_FALSE(alone->GetIsMultiTileSubObject());

    const struct {
        int32_t x, y;
        // The packed form is x * 256 + y: (-1, 2) gives -256 + 2 = -254. Unpacking reads the high
        // byte as signed and the low byte as unsigned, so x can be -1 and y can be 255.
        int16_t packed;
    } offsets[] = {{1, 0, 0x0100}, {0, 1, 0x0001}, {-1, 2, -254}, {2, 255, 0x02FF}};
    for (const auto& o : offsets) {
        EXPECT_EQ(ObjSelector::GetSubIndex(o.x, o.y), o.packed) << o.x << "," << o.y;
        // Starts from values no case expects, so an output left unwritten fails the checks.
        int32_t x = 99, y = 99;
        ObjSelector::GetMultiTileOffsets(o.packed, &x, &y);
        EXPECT_EQ(x, o.x);
        EXPECT_EQ(y, o.y);
    }
}

TEST(ObjSelectorData, CatalogRatings)
{
    SelectorFixture f;
    ObjDefinitionRecord def;
    def.Set<L::ratingHunger>(10);
    def.Set<L::ratingComfort>(11);
    def.Set<L::ratingHygiene>(12);
    def.Set<L::ratingBladder>(13);
    def.Set<L::ratingEnergy>(14);
    def.Set<L::ratingFun>(15);
    def.Set<L::ratingRoom>(-3);
    def.Set<L::ratingSkillFlags>(static_cast<int16_t>(0x8045));  // bits 0, 2, 6 and a bit beyond the seven
    def.Set<L::scratchMotive>(21);
    def.Set<L::chewMotive>(22);
    const ObjSelector* sel = f.Make(1, def);
    // Entries 0 to 6 are the plain ratings, 7 to 13 the flag bits 0 to 6 as 0 or 1, and 14 and 15
    // the scratch and chew motives. Entries 16 and 17 give the room rating and the scratch motive
    // again, and 18 is past the end and gives 0. The flags' top bit appears nowhere.
    const int32_t expected[] = {10, 11, 12, 13, 14, 15, -3, 1, 0, 1, 0, 0, 0, 1, 21, 22, -3, 21, 0};
    for (int32_t k = 0; k < 19; ++k) EXPECT_EQ(sel->GetCatalogRating(k), expected[k]) << k;
    EXPECT_EQ(sel->GetCatalogRating(-1), 0);
    EXPECT_EQ(ObjSelector().GetCatalogRating(0), 0) << "no definition";
}

TEST(ObjSelectorData, NewSelectorAndFlags)
{
    ObjSelector sel;
    EXPECT_EQ(sel.GetGUID(), 0);
    EXPECT_EQ(sel.GetNamespaceID(), ObjSelector::kNoNamespace);
    EXPECT_EQ(sel.GetSemiNamespaceID(), ObjSelector::kNoNamespace);
    EXPECT_EQ(sel.GetDefID(), -1);
    EXPECT_EQ(sel.GetIndex(), -1);
    EXPECT_EQ(sel.GetSaveType(), 0);
    EXPECT_FALSE(sel.GetNeedsReset());

    sel.SetDefID(128);
    sel.SetLocation(1);
    sel.SetNeedsReset(true);
    // The definition id fills the upper half (128 is 0x0080), while the location and the reset
    // flag share the low bits and make up the 6.
    EXPECT_EQ(sel.GetFlags(), 0x00800006u);
    // A negative id sets nearly all the upper bits. It must come back sign-extended and leave the
    // location below it alone.
    sel.SetDefID(-2);
    sel.SetNeedsReset(false);
    EXPECT_EQ(sel.GetDefID(), -2);
    EXPECT_EQ(sel.GetLocation(), 1) << "the fields do not disturb one another";
    EXPECT_FALSE(sel.GetNeedsReset());

    const struct {
        // Types 0 and 4 map to themselves and 5 to 7; 6 and -1 are out of range and fall back to
        // index 0.
        int32_t vokType, index;
    } anims[] = {{0, 0}, {4, 4}, {5, 7}, {6, 0}, {-1, 0}};
    for (const auto& a : anims) EXPECT_EQ(ObjSelector::GetNewAnimTableIndex(a.vokType), a.index) << a.vokType;
}

TEST(ObjSelectorData, PeopleNames)
{
    ObjSelector sel;
    BString2 full;
    sel.GetUserFullName(full);
    EXPECT_TRUE(full.empty());
    // Compares addresses: without a last name the selector hands out the shared empty string.
    EXPECT_EQ(&sel.GetUserLastName(), &BString2::s_empty);

    sel.SetUserName(u"Ana");
    sel.GetUserFullName(full);
    EXPECT_TRUE(full == BString2(u"Ana")) << "no trailing space without a last name";
    sel.SetUserLastName(u"Lee");
    // A second last name replaces the first and is not appended to it.
    sel.SetUserLastName(u"Moss");
    sel.GetUserFullName(full);
    EXPECT_TRUE(full == BString2(u"Ana Moss"));
}

}  // namespace
