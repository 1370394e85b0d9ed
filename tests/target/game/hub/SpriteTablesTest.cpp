// The hub's sprite and counter-model tables, over quick data written by the
// project's writer, and the types' drawable data the hub answers for.
#include "target/game/hub/SpriteTables.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/TypeDataHub.h"
#include "tests/target/game/HubWorld.h"
#include "tools/SpriteTablesWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the lookups that turn a sprite id into its resource row and that list the counter models,
// and the hub object that answers for type data. The Sprites helper builds a quick data image with
// the project's writer, enters it and stores it in the hub, where the static EGlobal lookups read
// it. The fixture holds one reference to that image and releases it in TearDown, so a test that
// sets the pointer itself must add a reference too.
class SpriteTablesTest : public HubWorld {
protected:
    void TearDown() override
    {
        // Some tests never set an image, so the pointer may be null. It is cleared before the base
        // tear-down so that nothing is left pointing at a released entry.
        if (Hub().m_pSpriteIdToResId) Hub().m_pSpriteIdToResId->DelRef();
        Hub().m_pSpriteIdToResId = nullptr;
        HubWorld::TearDown();
    }
    // The sprite image with the tables given, as the hub holds it.
    void Sprites(const std::vector<SpriteIdEntry>& rows, const std::vector<CounterModelEntry>& counters = {})
    {
        QuickdataImageBuilder b;
        b.SetImageName("sprites");
        AddSpriteIdToResIdTable(b, rows);
        // With no counters the table is left out of the image altogether, rather than written
        // empty.
        if (!counters.empty()) AddCounterModelTable(b, counters);
        std::vector<uint8_t> entry;
        const WriteStatus status = b.Build(entry);
        // A fatal assertion leaves only this helper, not the test that called it, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(status.Ok()) << status.Message();
        Hub().m_pSpriteIdToResId = EnterEntry(EGlobal::kSpriteIdToResIdID, entry);
        ASSERT_NE(Hub().m_pSpriteIdToResId, nullptr);
        Hub().m_pSpriteIdToResId->AddRef();
    }
};

TEST_F(SpriteTablesTest, TheSearchFindsEveryStoredIdAndNothingBetween)
{
    // Only id 10 is given properties. The empty braces leave the other rows without any.
    ASSERT_NO_FATAL_FAILURE(Sprites({{10, 0x100, std::array<float, 5>{8.0f, 4.0f, 0.0f, 0.0f, 1.0f}},
                                     {20, 0x200, {}},
                                     {30, 0x300, {}},
                                     {40, 0x400, {}},
                                     {50, 0x500, {}}}));
    for (const uint32_t id : {10u, 20u, 30u, 40u, 50u}) {
        const SpriteIdToResIdNode row = EGlobal::ConvertSpriteIdToResId(id);
        ASSERT_FALSE(row.IsNull()) << id;
        // The shader ids follow from the sprite ids: 30 gives 30 / 10 * 0x100 = 0x300, so a
        // neighbouring row would be noticed.
        EXPECT_EQ(row.shaderID(), id / 10 * 0x100) << id;
    }
    // Misses of each kind: 0 and 9 lie below the first id, 35 falls between two rows, and 51 and
    // the largest id lie past the last.
    for (const uint32_t id : {0u, 9u, 35u, 51u, 0xFFFFFFFFu})
        EXPECT_TRUE(EGlobal::ConvertSpriteIdToResId(id).IsNull()) << id;
    EXPECT_EQ(EGlobal::ConvertSpriteIdToResId(10).props().width(), 8.0f);
    EXPECT_TRUE(EGlobal::ConvertSpriteIdToResId(20).props().IsNull()) << "a row without properties";
}

TEST_F(SpriteTablesTest, LargeIdsCompareUnsigned)
{
    // The rows ascend as unsigned numbers. Compared as signed, 0x80000000 and 0xF0000000 would be
    // negative and sort below 1, and a search relying on the order would miss them.
    ASSERT_NO_FATAL_FAILURE(Sprites({{1, 1, {}}, {0x7FFFFFFF, 2, {}}, {0x80000000u, 3, {}}, {0xF0000000u, 4, {}}}));
    EXPECT_EQ(EGlobal::ConvertSpriteIdToResId(0x80000000u).shaderID(), 3u);
    EXPECT_EQ(EGlobal::ConvertSpriteIdToResId(0xF0000000u).shaderID(), 4u);
    EXPECT_EQ(EGlobal::ConvertSpriteIdToResId(1).shaderID(), 1u);
}

TEST_F(SpriteTablesTest, TheCounterModelsAreTheFirstRowsList)
{
    ASSERT_NO_FATAL_FAILURE(Sprites({{10, 1, {}}}, {{0xA, 0xB, 0xC, 0xD}, {0x1A, 0x1B, 0x1C, 0x1D}}));
    const VECTOR<ECntrMdlLkupNode> counters = EGlobal::GetCounterModelTable().vCounters();
    ASSERT_EQ(counters.size(), 2u);
    // The second entry is read because it is right only if the reader steps over the first by the
    // correct width. All four ids differ, so swapped fields would show as well.
    EXPECT_EQ(counters[1].defaultID(), 0x1Au);
    EXPECT_EQ(counters[1].counterTopID(), 0x1Bu);
    EXPECT_EQ(counters[1].counterBaseID(), 0x1Cu);
    EXPECT_EQ(counters[1].counterCornerID(), 0x1Du);
}

TEST_F(SpriteTablesTest, WithoutTheTablesNothingIsFound)
{
    // Checked before any image is set, while the hub's pointer is still null. The steps after it
    // use an image that is present but has no rows.
    EXPECT_TRUE(EGlobal::ConvertSpriteIdToResId(10).IsNull()) << "no image";
    EXPECT_TRUE(EGlobal::GetCounterModelTable().IsNull());
    ASSERT_NO_FATAL_FAILURE(Sprites({}));
    EXPECT_TRUE(EGlobal::ConvertSpriteIdToResId(10).IsNull()) << "no rows";
    EXPECT_TRUE(EGlobal::GetCounterModelTable().IsNull()) << "no counter table";
}

// Rows narrower than the sprite row are not read.
TEST_F(SpriteTablesTest, ATableOfShortRowsIsNotRead)
{
    // Entered by hand, since the writer makes rows of full width. These are 8 and 2 bytes long,
    // and both lookups must answer null rather than read past them.
    Hub().m_pSpriteIdToResId = Enter(EGlobal::kSpriteIdToResIdID, {{"SpriteIdToResIdNode", {0, 0, 0, 10, 0, 0, 0, 1}},
                                                                    {"ECntrMdlLkupTable", {0, 0}}});
    ASSERT_NE(Hub().m_pSpriteIdToResId, nullptr);
    // Balances the release in TearDown, as the Sprites helper does for the other tests.
    Hub().m_pSpriteIdToResId->AddRef();
    EXPECT_TRUE(EGlobal::ConvertSpriteIdToResId(10).IsNull());
    EXPECT_TRUE(EGlobal::GetCounterModelTable().IsNull());
}

TEST_F(SpriteTablesTest, TheHubMarksATypesDataLoadedAtOnce)
{
    EXPECT_EQ(GetTypeDataHub(), nullptr);
    EGlobal::InstallTypeDataHub();
    TypeDataHub* const hub = GetTypeDataHub();
    ASSERT_NE(hub, nullptr);
    ObjSelector sel;
    hub->LoadTypeData(&sel);
    // Loaded as soon as the call returns, with no update or polling in between.
    EXPECT_EQ(sel.GetActualPreloadState(), ObjSelector::kDataLoaded);
    hub->UnloadTypeData(&sel);
    EXPECT_EQ(sel.GetActualPreloadState(), ObjSelector::kNotLoaded);
    // The installed hub is global state, so without this reset it would still be there for a later
    // test that expects none.
    EGlobal::ResetForTest();
    EXPECT_EQ(GetTypeDataHub(), nullptr) << "a fixture's reset takes it away";
}

}  // namespace
