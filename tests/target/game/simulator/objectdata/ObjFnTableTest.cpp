// Function tables: a baked table by id, the global init and main trees of a
// type whose file has none, and entry points outside the table.
#include "target/game/simulator/objectdata/ObjFnTableQuickData.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

// Loads function tables by id and reads back the tree and check tree of each entry point. The
// image has one table, id 128 in file 0, with only three entries set, while file 1 has none, so
// hits, unset entries and failed loads can all be told apart. A table that fails to load stays at
// zero until BuildFromOldEntries fills in the fallback trees.
class ObjFnTableTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(2);
        ObjectDataFunctionTable table;
        table.resID = 128;
        table.fTreeID[kOEP_init] = 4100;
        table.fTreeID[kOEP_buildModeNotify] = 4134;
        table.fCheckTreeID[kOEP_sit] = 4200;
        image.files[0].functionTables = {table};
        Load(image);
        m_table = ObjFnTable::CreateInstance();
    }

    ConsoleAutoRefCount<ObjFnTable> m_table;
};

TEST_F(ObjFnTableTest, ReadsTheBakedTable)
{
    ASSERT_TRUE(m_table->LoadFromDataID(ObjectDataID(0, 128)));
    EXPECT_EQ(m_table->GetTreeID(kOEP_init), 4100);
    EXPECT_EQ(m_table->GetTreeID(kOEP_main), 0);
    EXPECT_EQ(m_table->GetTreeID(kOEP_buildModeNotify), 4134);
    EXPECT_EQ(m_table->GetCheckTreeID(kOEP_sit), 4200);
    EXPECT_EQ(m_table->GetDataID(), ObjectDataID(0, 128));
    m_table->SetTreeID(kOEP_main, 9);
    EXPECT_EQ(m_table->GetTreeID(kOEP_main), 0) << "writes are ignored";
}

TEST_F(ObjFnTableTest, ATypeWithoutATableRunsTheGlobalInitAndMainTrees)
{
    // The id exists but in the other namespace; the next line has the right namespace but an
    // unknown id. Both must fail the same way.
    EXPECT_EQ(m_table->Load(1u, 128), kResErrNoSuchResource);
    EXPECT_EQ(m_table->Load(0u, 129), kResErrNoSuchResource);
    EXPECT_EQ(m_table->GetTreeID(kOEP_init), 0) << "before the fallback is built";
    m_table->BuildFromOldEntries(ObjDefinition());
    // Walks the whole range to show that the fallback sets two trees, 271 for init and 391 for
    // main, and no check tree.
    for (int32_t ep = 0; ep < kOEP_numEntryPoints; ++ep) {
        const int16_t expected = ep == kOEP_init ? 271 : ep == kOEP_main ? 391 : 0;
        EXPECT_EQ(m_table->GetTreeID(ObjEntryPoint(ep)), expected) << ep;
        EXPECT_EQ(m_table->GetCheckTreeID(ObjEntryPoint(ep)), 0) << ep;
    }
}

TEST_F(ObjFnTableTest, EntryPointsOutsideTheTableHaveNoTree)
{
    // A table is loaded first, so the zeros below come from the entry point being out of range and
    // not from an empty table.
    ASSERT_TRUE(m_table->LoadFromDataID(ObjectDataID(0, 128)));
    for (int32_t ep : {-1, 35, 70}) {
        EXPECT_EQ(m_table->GetTreeID(ObjEntryPoint(ep)), 0) << ep;
        EXPECT_EQ(m_table->GetCheckTreeID(ObjEntryPoint(ep)), 0) << ep;
    }
}

}  // namespace
