// The folder's types over an image built at test time: one type per row
// (disabled rows skipped when asked), the tiles of a multi-tile type, walking
// and removing types, and the short-id map.
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include "common/base/core/Rand.h"
#include "target/game/simulator/objectdata/StubObject.h"
#include "target/game/simulator/qdata/PropRef.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

using DL = ObjDefinitionLayout;

// Sets only the id and the GUID. With no master id given, the tests below see such a row as a
// single-tile type.
ObjDefinitionRecord TypeRow(int16_t resID, int32_t guid)
{
    ObjDefinitionRecord def;
    def.Set<DL::resID>(resID);
    def.Set<DL::guid>(guid);
    return def;
}

// A tile of the multi-tile type 7: subIndex -1 is the master tile.
ObjDefinitionRecord TileRow(int16_t resID, int32_t guid, int16_t subIndex, int16_t treeTableID)
{
    ObjDefinitionRecord def = TypeRow(resID, guid);
    def.Set<DL::masterID>(7);
    def.Set<DL::subIndex>(subIndex);
    def.Set<DL::treeTableID>(treeTableID);
    return def;
}

// Image() returns a fresh image each time, so a test may change a row before loading it, as the
// lead-object test does.
class ObjectTypesTest : public ObjectDataWorld {
protected:
    // File 0: a single-tile type, a disabled one, and a 2 x 1 type (master,
    // tiles (0, 0) and (1, 0)); file 1: a tile of another type 7.
    ObjectDataImage Image() const
    {
        ObjectDataImage image = Files(2);
        ObjDefinitionRecord disabled = TypeRow(129, 0x20);
        disabled.Set<DL::disabled>(1);
        // Tile (0, 0) comes last in the file, after (1, 0), so taking the first tile found would
        // not give the right lead.
        ObjDefinitionRecord lead = TileRow(132, 0x32, ObjSelector::GetSubIndex(0, 0), -2);
        // The order matters: the lead-object test changes definitions[3], which is tile (1, 0)
        // with GUID 0x31.
        image.files[0].definitions = {TypeRow(128, 0x10), disabled, TileRow(130, 0x30, -1, 55),
                                      TileRow(131, 0x31, ObjSelector::GetSubIndex(1, 0), -1), lead};
        // Has the same master id 7 and the same row id 128 as rows in file 0, so a lookup that
        // ignored the namespace would mix the two files up.
        image.files[1].definitions = {TileRow(128, 0x40, ObjSelector::GetSubIndex(1, 0), 9)};
        return image;
    }
};

TEST_F(ObjectTypesTest, OneTypePerRowAndSkippedDisabledRows)
{
    Load(Image());
    // Five rows in file 0 and one in file 1.
    EXPECT_EQ(m_folder.CountSelectors(), 6u) << "without skipping every row is a type";
    // The setting is applied while loading, so the image is loaded again. It survives the Destroy
    // at the start of Load.
    m_folder.SetSkipDisabled(true);
    Load(Image());
    EXPECT_EQ(m_folder.CountSelectors(), 5u);
    EXPECT_EQ(m_folder.GetSelectorByGUID(0x20), nullptr);

    ObjSelector* const single = m_folder.GetSelectorByGUID(0x10);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetDefID(), 128);
    EXPECT_EQ(single->GetNamespaceID(), 0u);
    EXPECT_EQ(single->GetLocation(), 0);
    EXPECT_EQ(single->GetFolder(), &m_folder);
    EXPECT_STREQ(single->GetModuleName().c_str(), "f0");
    EXPECT_EQ(m_folder.GetSelectorByGUID(0x40)->GetNamespaceID(), 1u);

    uint32_t walked = 0;
    // Null asks for the first type, and null comes back after the last one.
    for (ObjSelector* p = m_folder.GetNextSelector(nullptr); p; p = m_folder.GetNextSelector(p)) ++walked;
    EXPECT_EQ(walked, 5u);
    EXPECT_TRUE(m_folder.GuidAlreadyExists(0x31)) << "every type's GUID is known after loading";
}

TEST_F(ObjectTypesTest, TilesOfAMultiTileType)
{
    Load(Image());
    ObjSelector* const master = m_folder.GetSelectorByGUID(0x30);
    ObjSelector* const right = m_folder.GetSelectorByGUID(0x31);
    ObjSelector* const lead = m_folder.GetSelectorByGUID(0x32);
    ObjSelector* const single = m_folder.GetSelectorByGUID(0x10);
    ObjSelector* const other = m_folder.GetSelectorByGUID(0x40);

    EXPECT_EQ(m_folder.GetMasterSelector(right), master);
    EXPECT_EQ(right->GetMasterSelector(), master);
    // A single-tile type is its own master, yet it has no lead tile, as checked below.
    EXPECT_EQ(m_folder.GetMasterSelector(single), single);
    EXPECT_EQ(m_folder.GetMasterSelector(other), other) << "type 7 of another file has no master";
    EXPECT_EQ(m_folder.GetLeadSelector(right), lead) << "no leadObject set: tile (0, 0)";
    EXPECT_EQ(m_folder.GetLeadSelector(single), nullptr);
    EXPECT_EQ(m_folder.GetSubTileSelector(master, 1, 0, 0), right);
    EXPECT_EQ(m_folder.GetSubTileSelector(master, 1, 0, 1), nullptr) << "another level";
    // There is no tile to the left of the master's origin, so nothing is returned.
    EXPECT_EQ(m_folder.GetSubTileSelector(master, -1, 0, 0), nullptr);
    EXPECT_EQ(m_folder.GetSubTileSelector(single, 0, 0, 0), nullptr);
    // The index counts the tiles other than the master from 0, so 1 is the second of them and 2 is
    // past the end. The test does not fix which tile comes at which index.
    EXPECT_NE(m_folder.GetNthSubSelector(master, 1), nullptr);
    EXPECT_NE(m_folder.GetNthSubSelector(master, 1), master);
    EXPECT_EQ(m_folder.GetNthSubSelector(master, 2), nullptr) << "two non-master tiles";

    EXPECT_EQ(right->GetEffectiveTreeTableID(), 55) << "-1 takes the master's";
    EXPECT_EQ(lead->GetEffectiveTreeTableID(), 0) << "-2 is none";
    EXPECT_TRUE(right->GetIsMultiTileSubObject());
    EXPECT_FALSE(master->GetIsMultiTileSubObject());
}

TEST_F(ObjectTypesTest, LeadObjectFlagWinsOverTileZero)
{
    ObjectDataImage image = Image();
    // Row 3 is tile (1, 0). Once flagged it is the lead, although tile (0, 0) still exists.
    image.files[0].definitions[3].Set<DL::leadObject>(1);
    Load(image);
    EXPECT_EQ(m_folder.GetLeadSelector(m_folder.GetSelectorByGUID(0x30)), m_folder.GetSelectorByGUID(0x31));
}

TEST_F(ObjectTypesTest, RemovingATypeDeletesOnlyWhatTheFolderHolds)
{
    Load(Image());
    // Records each command with its argument, in order. It is made after Load, so commands sent
    // while loading are not recorded, and constructing it is enough to receive them.
    struct Watcher : Commander {
        std::vector<std::pair<int16_t, int32_t>> seen;
        bool DoCommand(int16_t cmd, int32_t arg) override
        {
            seen.emplace_back(cmd, arg);
            return false;
        }
    } watcher;
    // Never added to the folder and living on the stack, so RemoveSelector must neither delete it
    // nor change the count.
    ObjSelector stranger;
    m_folder.RemoveSelector(&stranger);
    m_folder.RemoveSelector(nullptr);
    EXPECT_EQ(m_folder.CountSelectors(), 6u);
    m_folder.RemoveSelector(m_folder.GetSelectorByGUID(0x10));
    EXPECT_EQ(m_folder.CountSelectors(), 5u);
    EXPECT_EQ(m_folder.GetSelectorByGUID(0x10), nullptr);
    // One removal sends two commands in this order: the first carries the GUID of the removed
    // type, the second has argument 0.
    EXPECT_EQ(watcher.seen, (std::vector<std::pair<int16_t, int32_t>>{{149, 0x10}, {137, 0}}));
    Unload();
    EXPECT_EQ(watcher.seen.back(), (std::pair<int16_t, int32_t>{137, 0})) << "destroying tells the commanders too";
    EXPECT_EQ(m_folder.CountSelectors(), 0u);
    EXPECT_FALSE(m_folder.GuidAlreadyExists(0x31)) << "the short ids go with the folder";
}

TEST_F(ObjectTypesTest, ShortIds)
{
    const struct {
        int32_t guid;
        // The short id is the signed remainder by 61578, cut to 16 bits. 61583 leaves 5; 40000 is
        // below the divisor but wraps to 40000 - 65536 = -25536; a negative GUID keeps its sign,
        // so the smallest int32_t gives -12476.
        int16_t id;
    } cases[] = {{5, 5}, {61583, 5}, {40000, -25536}, {-5, -5}, {int32_t(0x80000000), -12476}};
    for (const auto& c : cases) EXPECT_EQ(ObjectFolder::GetGuid16FromGuid(c.guid), c.id) << c.guid;

    Load(Files(1));
    EXPECT_FALSE(m_folder.GuidAlreadyExists(5));
    m_folder.AddNewGuid(5);
    // Has the same short id 5 as the GUID before it, so it takes over that entry in the map.
    m_folder.AddNewGuid(61583);
    EXPECT_TRUE(m_folder.GuidAlreadyExists(5));
    // This GUID, 184739, was never added. It counts as existing because its remainder is 5 too, so
    // a true answer means the short id is taken, not that this very GUID is known.
    EXPECT_TRUE(m_folder.GuidAlreadyExists(61578 * 3 + 5)) << "a mapped short id counts";
    int32_t guid = 0;
    ASSERT_TRUE(m_folder.GetGuidFromGuid16(5, &guid));
    EXPECT_EQ(guid, 61583) << "the map keeps the last";
}

TEST_F(ObjectTypesTest, NewGuidsDifferAndAreKnown)
{
    Load(Image());
    ResetRandForTest();
    const uint32_t a = StubObject::MakeNewGUID();
    const uint32_t b = StubObject::MakeNewGUID();
    EXPECT_NE(a, b);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    // The test never adds the GUIDs itself: MakeNewGUID has registered them, which keeps a later
    // call from handing out the same one.
    EXPECT_TRUE(m_folder.GuidAlreadyExists(int32_t(a)));
    EXPECT_TRUE(m_folder.GuidAlreadyExists(int32_t(b)));
    EXPECT_NE(ObjectFolder::GetGuid16FromGuid(int32_t(a)), ObjectFolder::GetGuid16FromGuid(int32_t(b)))
        << "a short id already mapped is refused too";
}

TEST(PropRefChoice, ChildOnlyWhenAskedAndPresent)
{
    const struct {
        uint32_t childID;
        bool useChild;
        // A childID of 0 means there is no child, so the own id 11 is returned even when the child
        // is asked for. Only the third case has both a child and the request for it, and gives 22.
        uint32_t expected;
    } cases[] = {{0, true, 11}, {0, false, 11}, {22, true, 22}, {22, false, 11}};
    for (const auto& c : cases) {
        PropRefRecord prop;
        prop.Set<PropRefLayout::id>(11);
        prop.Set<PropRefLayout::childID>(c.childID);
        EXPECT_EQ(PropRef(prop.Bytes()).GetCorrectID(c.useChild), c.expected) << c.childID << " " << c.useChild;
    }
}

}  // namespace
