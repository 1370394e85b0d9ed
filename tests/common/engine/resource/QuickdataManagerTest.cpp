// The quick-data kind end to end: tables built at test time, written to a
// disc, loaded through the manager and the loader thread, read through the
// resource, switched to another language and reloaded in place; and the
// other kinds' managers on the same disc.
#include "common/base/core/LoadedBlockRegistry.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "tests/common/engine/resource/QuickdataTestRows.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tools/QuickdataImageBuilder.h"
#include "tools/TreeSetWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using U16 = std::u16string;

// Two trees, the second with the stored record {9, 8, 7}.
std::vector<uint8_t> TreeSetBytes()
{
    std::vector<uint8_t> entry;
    // The ids go in descending order, 4100 and then 300, so the load test can tell stored order
    // from sorted order: index 1 must give 300, where a sorted set would give 4100.
    EXPECT_TRUE(BuildTreeSetEntry("trees", {TreeSetBlock{4100, "Second", {9, 8, 7}}, TreeSetBlock{300, "First", {1}}}, entry).Ok());
    return entry;
}

// Rows "ant" and "bee" of table "Bugs", with their names in two languages.
std::vector<uint8_t> BuildBugs()
{
    QuickdataImageBuilder b(0x80500000);
    b.SetLanguageCount(2);
    const uint32_t bugs = b.AddTable<ItemRowLayout>("Bugs");
    const struct {
        const char* name;
        int32_t id;
        U16 texts[2];
    } rows[] = {{"ant", 7, {u"Ant", u"Fourmi"}}, {"bee", 9, {u"Bee", u"Abeille"}}};
    for (const auto& r : rows) {
        TStoredRecord<ItemRowLayout> record;
        record.Set<ItemRowLayout::id>(r.id);
        const QuickdataRef row = b.AddRow(bugs, r.name, record);
        // One key serves both languages. The loop files texts[k] under that key for each language
        // k, and the row's text field holds only a slot made from the key, so the same row can
        // read "Ant" or "Fourmi" depending on the language that was loaded.
        const uint32_t key = b.AddLocText();
        for (uint32_t k = 0; k < 2; ++k) b.SetLocText(k, key, r.texts[k]);
        b.SetField<ItemRowLayout, ItemRowLayout::text>(row, QuickdataImageBuilder::LocSlot(key));
    }
    std::vector<uint8_t> entry;
    const WriteStatus status = b.Build(entry);
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and so cannot
    // stand in a function that returns the entry. A failed build is reported and the caller still
    // gets whatever entry holds.
    EXPECT_TRUE(status.Ok()) << status.Message();
    return entry;
}

// The cast is unchecked, so res must have come from _quickdataman.
ERQuickdata* AsTable(EResource* res) { return static_cast<ERQuickdata*>(res); }

// Looks a row of "Bugs" up by name. The view starts out null and stays so if the table is missing;
// the result of GetRow is not looked at, so callers learn of an unknown name through IsNull.
ItemRow Row(const ERQuickdata& table, const char* name)
{
    ERQTable<ItemRow> bugs;
    ItemRow row(nullptr);
    if (table.GetTable("Bugs", &bugs)) ERQuickdata::GetRow(bugs, name, &row);
    return row;
}

// Returns a copy, which stays the same when a reload changes the texts behind the row. A null row
// or a null string gives an empty text, so a comparison fails instead of reading through null.
U16 Text(const ItemRow& row)
{
    const char16_t* text = row.IsNull() ? nullptr : row.Text().c_str();
    return text ? U16(text) : U16();
}

// Gives each test a disc, a running loader and an initialised quick-data manager. A test must give
// back every reference it takes, since the teardown expects no table's block to be left.
class QuickdataManagerTest : public ResourceWorld {
protected:
    void SetUp() override
    {
        ResourceWorld::SetUp();
        // "bugs" and "trees" are built with the real writers, while "broken" gets 48 bytes of
        // filler under the quick-data kind, so it can be found on the disc but fails as a table.
        BuildDisc({ResourceEntry{"quickdatas", "bugs", BuildBugs(), 0},
                   ResourceEntry{"quickdatas", "broken", EntryBytes("broken", 48), 0},
                   ResourceEntry{"orveltreesets", "trees", TreeSetBytes(), 0}, Entry("shaders", "plain")});
        StartLoader();
        _quickdataman.Init("quickdatas");
    }
    void TearDown() override
    {
        _quickdataman.Shutdown();
        // Two tests leave the language at 1. It goes back to 0 because the tests that expect "Bee"
        // and "Ant" do not set a language themselves.
        _quickdataman.SetCurrentLanguage(0);
        ResourceWorld::TearDown();
        // Counted after the manager and the world have shut down, because a test may end with a
        // table still in the cache, as the one that reloads a cached table does.
        EXPECT_EQ(LoadedBlockCount(), 0u) << "a table's block outlived it";
    }
};

TEST_F(QuickdataManagerTest, ATableLoadsByNameAndReadsItsRows)
{
    EXPECT_EQ(_quickdataman.GetManagerType(), kQuickdataManagerType);
    EResource* const res = _quickdataman.AddRef("bugs");
    ASSERT_NE(res, nullptr);
    const ERQuickdata& table = *AsTable(res);
    EXPECT_EQ(res->GetResId(), Id("bugs"));
    // A non-null resource does not prove that the load worked, since a failed entry gives one too.
    // The image size is what tells them apart.
    ASSERT_NE(table.GetImageSize(), 0u);
    EXPECT_EQ(res->GetResSize(), table.GetImageSize());
    const ItemRow bee = Row(table, "bee");
    ASSERT_FALSE(bee.IsNull());
    EXPECT_EQ(bee.Id(), 9);
    EXPECT_EQ(Text(bee), u"Bee");
    EXPECT_STREQ(table.GetRowName(bee), "bee");
    EXPECT_TRUE(Row(table, "wasp").IsNull());

    ELoadedBlockInfo info;
    // The lookup starts from the row's own bytes, the 4 of its id, and must lead back to the
    // resource that owns the block around them.
    ASSERT_TRUE(FindLoadedBlock(bee.Bytes(), 4, &info));
    EXPECT_EQ(info.pOwner, res) << "the block is the resource's";
    EXPECT_EQ(info.kind, kQuickdataManagerType);
    _quickdataman.DelRef(res, DISABLE_CACHING);
}

TEST_F(QuickdataManagerTest, AnEntryThatFailsItsChecksGivesATableWithNoImage)
{
    EResource* const res = _quickdataman.AddRef("broken");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(AsTable(res)->GetImageSize(), 0u);
    EXPECT_TRUE(Row(*AsTable(res), "ant").IsNull());
    EXPECT_EQ(LoadedBlockCount(), 0u);
    EResource* const good = _quickdataman.AddRef("bugs");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(Row(*AsTable(good), "ant").Id(), 7) << "the next entry reads from its own start";
    // The failed table carries a reference like a good one and has to be released in the same way.
    _quickdataman.DelRef(res, DISABLE_CACHING);
    _quickdataman.DelRef(good, DISABLE_CACHING);
}

TEST_F(QuickdataManagerTest, ALanguageSwitchEmptiesTheCacheAndTheNextLoadTakesTheNewTexts)
{
    EResource* const res = _quickdataman.AddRef("bugs");
    ASSERT_NE(res, nullptr);
    _quickdataman.DelRef(res, ENABLE_CACHING);
    EXPECT_EQ(_quickdataman.GetUnreferencedResourceCount(), 1) << "a released table stays cached";
    EXPECT_TRUE(_quickdataman.IsLoaded(Id("bugs")));

    // Only the unreferenced table is dropped here. Its texts belong to language 0, and a cached
    // copy would otherwise be handed to the next AddRef with the old language still in it.
    _quickdataman.SetCurrentLanguage(1);
    EXPECT_EQ(_quickdataman.GetCurrentLanguage(), 1);
    EXPECT_EQ(_quickdataman.GetUnreferencedResourceCount(), 0);
    EXPECT_FALSE(_quickdataman.IsLoaded(Id("bugs")));
    EResource* const again = _quickdataman.AddRef("bugs");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(Text(Row(*AsTable(again), "ant")), u"Fourmi");
    _quickdataman.DelRef(again, DISABLE_CACHING);
}

TEST_F(QuickdataManagerTest, AReferencedTableKeepsItsTextsUntilReloadedInPlace)
{
    EResource* const res = _quickdataman.AddRef("bugs");
    ASSERT_NE(res, nullptr);
    const ERQuickdata& table = *AsTable(res);
    // This view is taken before the switch and kept across the reload on purpose. It points into
    // the table's image, so it stays usable only because the reload writes to the same addresses.
    const ItemRow ant = Row(table, "ant");
    _quickdataman.SetCurrentLanguage(1);
    EXPECT_TRUE(_quickdataman.IsLoaded(Id("bugs")));
    EXPECT_EQ(Text(ant), u"Ant");

    _quickdataman.Reload(Id("bugs"));
    EXPECT_EQ(Row(table, "ant").Bytes(), ant.Bytes()) << "rows keep their addresses";
    EXPECT_EQ(Text(ant), u"Fourmi");
    EXPECT_EQ(Text(Row(table, "bee")), u"Abeille");
    EXPECT_EQ(res->GetNumRefs(), 1) << "the reload holds no reference after it";
    EXPECT_FALSE(_pResLoader->AreLoadsPaused());
    // AddRef on a loaded table returns the same object with one more reference, which is why two
    // DelRef calls follow.
    EXPECT_EQ(_quickdataman.AddRef("bugs"), res) << "the loader runs again";
    _quickdataman.DelRef(res, DISABLE_CACHING);
    _quickdataman.DelRef(res, DISABLE_CACHING);
}

TEST_F(QuickdataManagerTest, ReloadingACachedTableLeavesItCached)
{
    EResource* const res = _quickdataman.AddRef("bugs");
    ASSERT_NE(res, nullptr);
    _quickdataman.DelRef(res, ENABLE_CACHING);
    // The table has no references at this point, so the reload must neither leave one behind nor
    // enter it in the cache a second time.
    _quickdataman.Reload(Id("bugs"));
    EXPECT_EQ(res->GetNumRefs(), 0);
    EXPECT_EQ(_quickdataman.GetUnreferencedResourceCount(), 1);
}

TEST_F(QuickdataManagerTest, ReloadOfAnIdNotLoadedDoesNothing)
{
    // "bugs" is on the disc but not loaded, and "nobody" is not on the disc at all. Neither may
    // cause a request, so the count of sent ones must not move.
    const uint32_t sent = TotalSent();
    _quickdataman.Reload(Id("bugs"));
    _quickdataman.Reload(Id("nobody"));
    EXPECT_FALSE(_quickdataman.IsLoaded(Id("bugs")));
    EXPECT_EQ(TotalSent(), sent);
    EXPECT_FALSE(_pResLoader->AreLoadsPaused());
}

TEST_F(QuickdataManagerTest, TreeSetsLoadThroughTheirManagerAndTheParticleKindYieldsNull)
{
    _orveltreesetman.Init("orveltreesets");
    EXPECT_EQ(_orveltreesetman.GetManagerType(), 15u);
    auto* set = static_cast<EROrvelTreeSet*>(_orveltreesetman.AddRef("trees"));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetNumTrees(), 2u);
    EXPECT_EQ(set->GetTreeIDByIndex(1), 300);
    uint32_t size = 0;
    const uint8_t* tree = set->GetBehaviorTree(4100, &size);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(tree, tree + size), (std::vector<uint8_t>{9, 8, 7}));
    _orveltreesetman.DelRef(set, DISABLE_CACHING);
    // The fixture shuts down only the quick-data manager, so this test closes the one it opened.
    _orveltreesetman.Shutdown();
    EXPECT_EQ(_particleman.AddRef("trees"), nullptr) << "never initialised";
}

TEST_F(QuickdataManagerTest, TheShaderTextureAndFlashKindsBindTheirHeapHooksWhileInitialised)
{
    const struct {
        EResourceManager& manager;
        const char* kind;
        HeapFullHook hook;
    } cases[] = {{_shaderman, "shaders", HeapFullHook::kShader},
                 {_textureman, "textures", HeapFullHook::kTexture},
                 {_flashman, "flashes", HeapFullHook::kFlashes}};
    for (const auto& c : cases) {
        // Init binds the manager to its heap's hook and Shutdown clears the binding, so each round
        // must leave the hook at null.
        c.manager.Init(c.kind);
        EXPECT_EQ(ResourceHeapHooks::GetBound(c.hook), &c.manager) << c.kind;
        c.manager.Shutdown();
        EXPECT_EQ(ResourceHeapHooks::GetBound(c.hook), nullptr) << c.kind;
    }
}

}  // namespace
