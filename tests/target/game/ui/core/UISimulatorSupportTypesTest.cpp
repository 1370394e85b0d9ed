// The screens' view of object types over a folder built by the writers: the
// catalogue filter, the folder's type arrays, where a multi-tile type's
// icon comes from, and the walls' entry of the fence catalogue.
#include "tests/target/game/ui/core/UISimulatorSupportWorld.h"

#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/ui/core/UISimulatorSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Filter = UISimulatorSupport::SelectorFilterFunctor;

// A table of build-mode type 2 with function flag 0x4, unlocked at level 3;
// a shelf whose flags are 0; and a bench of a master and two parts, only
// the right part with resource data.
constexpr int32_t kTableGUID = 0xE30, kShelfGUID = 0xE31;
constexpr int32_t kBenchMaster = 0xE40, kBenchLeft = 0xE41, kBenchRight = 0xE42;
constexpr uint32_t kBenchIcon = 0xBE4C0002;

class UISimulatorSupportTypesTest : public UISimulatorSupportWorld {
protected:
    void SetUp() override
    {
        // The base loads an empty set of types first and builds the string tables; the Load at the
        // end replaces that database with one holding the rows below.
        UISimulatorSupportWorld::SetUp();
        ObjDefinitionRecord table = TypeRow(150, kTableGUID);
        table.Set<DL::buildModeType>(2);
        table.Set<DL::functionFlags>(0x4);
        table.Set<DL::aspirationThreshhold>(3);
        ObjDefinitionRecord shelf = TypeRow(151, kShelfGUID);
        shelf.Set<DL::buildModeType>(2);
        std::vector<ObjDefinitionRecord> rows = {table, shelf};
        const int32_t bench[] = {kBenchMaster, kBenchLeft, kBenchRight};
        for (int16_t i = 0; i < 3; ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(152 + i), bench[i]);
            row.Set<DL::masterID>(1);
            // The master carries -1, and the parts carry their number in the high byte: i = 1
            // gives 0 << 8 = 0 for the left part, i = 2 gives 1 << 8 = 256 for the right one.
            row.Set<DL::subIndex>(int16_t(i == 0 ? -1 : (i - 1) << 8));
            row.Set<DL::buildModeType>(2);
            row.Set<DL::functionFlags>(0x4);
            rows.push_back(row);
        }
        ObjectDataResData rightData;
        // Counts from zero into rows: table 0, shelf 1, master 2, left 3, right 4. Adding a row
        // before the bench shifts this number, and the icon would then belong to another type.
        rightData.definition = 4;
        rightData.record.Set<ResDataLayout::ulmQueueShaderID>(kBenchIcon);
        m_resData = {rightData};
        Load(rows);
    }
    void TearDown() override
    {
        // The walls' entry is made once and kept outside the fixture, so it is dropped here to let
        // the next test make its own from its own strings.
        UISimulatorSupport::ForgetWallFenceForTest();
        UISimulatorSupportWorld::TearDown();
    }
    // Selectors are compared by address in the tests, so look them up after the last Load and
    // don't keep them across another one.
    ObjSelector* Type(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }
};

TEST_F(UISimulatorSupportTypesTest, TheFilterWantsTheBuildModeTypeACommonFlagAndAReachedLevel)
{
    struct Case {
        const char* what;
        int32_t guid;
        Filter filter;
        bool allowed;
    };
    // Sets every field the cases vary, so no case leans on a default unless it asks for one, as
    // the first does for the level.
    auto filter = [](uint16_t flags, uint16_t aspiration, int16_t bmt, bool zero, bool force) {
        Filter f;
        f.m_functionFlags = flags;
        f.m_maximumAspiration = aspiration;
        f.m_buildModeType = bmt;
        f.m_allowFlagZeroObjects = zero;
        f.m_forceCorrectBMT = force;
        return f;
    };
    // The table has flags 0x4, type 2 and level 3. A mask of 0x6 passes since 0x6 & 0x4 = 0x4,
    // while 0x3 & 0x4 = 0 fails; a maximum of 3 reaches the level and 2 does not. The shelf's 0
    // shares no bit even with 0xFFFF, so allowing flags of 0 doesn't let it in. The left part and
    // the master have the same flags and type, so only their place in the bench tells them apart.
    const Case cases[] = {
        {"the defaults admit every level", kTableGUID, filter(0x4, Filter().m_maximumAspiration, 2, false, true), true},
        {"a level reached", kTableGUID, filter(0x6, 3, 2, false, true), true},
        {"a level not reached", kTableGUID, filter(0x4, 2, 2, false, true), false},
        {"another build-mode type", kTableGUID, filter(0x4, 10, 5, false, true), false},
        {"another build-mode type, not insisted on", kTableGUID, filter(0x4, 10, 5, false, false), true},
        {"no flag in common", kTableGUID, filter(0x3, 10, 2, false, true), false},
        {"flags 0 refused", kShelfGUID, filter(0xFFFF, 10, 2, false, true), false},
        {"flags 0 allowed still share no flag", kShelfGUID, filter(0xFFFF, 10, 2, true, true), false},
        {"a tile of a multi-tile type", kBenchLeft, filter(0x4, 10, 2, false, true), false},
        {"the master of a multi-tile type", kBenchMaster, filter(0x4, 10, 2, false, true), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.filter.ObjectAllowed(Type(c.guid)), c.allowed) << c.what;
    EXPECT_FALSE(Filter().ObjectAllowed(nullptr));
}

TEST_F(UISimulatorSupportTypesTest, TheFolderArrayKeepsItsOrderAndTheFilteredOneOnlyWhatIsAllowed)
{
    ObjSelector** all = nullptr;
    uint32_t count = 0;
    UISimulatorSupport::CreateObjectFolderSelectorArray(all, count);
    // The array is the caller's to free with delete[], and the unique_ptr does so even when an
    // assertion leaves the test early.
    std::unique_ptr<ObjSelector*[]> owned(all);
    ASSERT_EQ(count, m_folder.CountSelectors());
    std::vector<ObjSelector*> inOrder;
    // Passing null starts the walk at the first selector, and a null result ends it; this order is
    // the reference for both arrays.
    for (ObjSelector* s = m_folder.GetNextSelector(nullptr); s; s = m_folder.GetNextSelector(s)) inOrder.push_back(s);
    EXPECT_EQ(std::vector<ObjSelector*>(all, all + count), inOrder);

    // The level is left at its default, which admits the table's level 3.
    Filter benches;
    benches.m_functionFlags = 0x4;
    benches.m_buildModeType = 2;
    ObjSelector** kept = nullptr;
    uint32_t keptCount = 0;
    UISimulatorSupport::CreateFilteredObjectFolderSelectorArray(kept, keptCount, all, count, benches);
    std::unique_ptr<ObjSelector*[]> ownedKept(kept);
    std::vector<ObjSelector*> expected;
    // Picked out of inOrder instead of being written down, so the check holds for whatever order
    // the folder has. The shelf drops out for its flags, the two parts because they are not the
    // master.
    for (ObjSelector* s : inOrder)
        if (s == Type(kTableGUID) || s == Type(kBenchMaster)) expected.push_back(s);
    EXPECT_EQ(std::vector<ObjSelector*>(kept, kept + keptCount), expected);

    benches.m_buildModeType = 9;
    // The pointer can be overwritten here because ownedKept still holds the first array. With no
    // type 9 in the folder the result is a null pointer and a count of 0, not an allocated empty
    // array, so nothing is left to free.
    UISimulatorSupport::CreateFilteredObjectFolderSelectorArray(kept, keptCount, all, count, benches);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(keptCount, 0u);
}

TEST_F(UISimulatorSupportTypesTest, AMultiTileTypesIconComesFromTheTileWithResourceData)
{
    // Asking through the master, the left part or the right part itself must lead to the right
    // part, the one tile given resource data in SetUp.
    for (const int32_t part : {kBenchMaster, kBenchLeft, kBenchRight}) {
        EXPECT_EQ(UISimulatorSupport::FindSelectorContainingResData(Type(part)), Type(kBenchRight)) << part;
        EXPECT_EQ(UISimulatorSupport::GetObjectIconFromSelector(Type(part)), kBenchIcon) << part;
    }
    // A single-tile type without resource data has no selector to offer, and its icon then comes
    // out as 0, the same answer as for a null selector.
    EXPECT_EQ(UISimulatorSupport::FindSelectorContainingResData(Type(kTableGUID)), nullptr);
    EXPECT_EQ(UISimulatorSupport::GetObjectIconFromSelector(Type(kTableGUID)), 0u);
    EXPECT_EQ(UISimulatorSupport::GetObjectIconFromSelector(nullptr), 0u);
}

TEST_F(UISimulatorSupportTypesTest, TheWallsFenceEntryIsMadeOnceWithItsNameFromTheInterfaceStrings)
{
    const FenceData wall = UISimulatorSupport::GetFenceDataFromWallStyle(UISimulatorSupport::kWallFenceStyle);
    ASSERT_TRUE(wall);
    EXPECT_EQ(wall.shaderID(), 0xDF1A8E83u);
    EXPECT_EQ(wall.cost(), 1u);
    EXPECT_EQ(wall.Get<FenceDataLayout::type>(), 1);
    const char16_t* const name = wall.name().c_str();
    // Checked before use, since Narrow takes a BString2 and the text has to be built from this
    // pointer. The expected "Walls" is the value of inv_wall_catalog_name in the shared world's
    // tables.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(Narrow(name), "Walls");
    // The whole record is compared byte for byte, so style 1 has to yield the same entry as the
    // named wall style, name included.
    EXPECT_EQ(UISimulatorSupport::GetFenceDataFromWallStyle(1).Bytes(), wall.Bytes());
    EXPECT_FALSE(UISimulatorSupport::GetFenceDataFromWallStyle(3)) << "the hub has no fences here";
}

}  // namespace
