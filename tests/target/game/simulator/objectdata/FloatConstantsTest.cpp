// Float constants: values by name with defaults, the binary search that
// only sorted names serve, and the loads that fail or load nothing.
#include "target/game/simulator/objectdata/FloatConstantsQuickData.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with an instance that has loaded nothing, and picks a table by data id: the
// namespace first, then the table's number.
class FloatConstantsTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(1);
        // Table 4 is in name order, as the binary search needs. Table 5 is out of order and holds
        // "beta" twice, so it shows where Get and Has differ.
        image.files[0].floatConstants = {
            {4, {{1.0f, "alpha"}, {2.0f, "beta"}, {3.0f, "gamma"}}},
            {5, {{9.0f, "zeta"}, {7.0f, "beta"}, {8.0f, "beta"}, {1.0f, "alpha"}}},
        };
        Load(image);
        m_consts = FloatConstants::CreateInstance();
    }

    // The inner cast takes the plain pointer out of the reference holder, the outer one goes down
    // to the quick-data class, whose Load gives a result code instead of a bool.
    FloatConstantsQuickData& Quick()
    {
        return *static_cast<FloatConstantsQuickData*>(static_cast<FloatConstants*>(m_consts));
    }

    ConsoleAutoRefCount<FloatConstants> m_consts;
};

TEST_F(FloatConstantsTest, GetGivesTheFirstMatchOrTheDefault)
{
    ASSERT_EQ(Quick().Load(0u, 5), 0);
    // Get takes the entries in list order, so 7 is met before 8.
    EXPECT_EQ(m_consts->Get("beta", 0.0f, false), 7.0f) << "the first of two";
    EXPECT_EQ(m_consts->Get("zeta", 0.0f, false), 9.0f);
    EXPECT_EQ(m_consts->Get("missing", 1.5f, true), 1.5f);
    EXPECT_EQ(m_consts->Get("Beta", 1.5f, true), 1.5f) << "case counts";
    EXPECT_EQ(m_consts->GetDataID(), ObjectDataID(0, 5));
}

TEST_F(FloatConstantsTest, HasFindsSortedNamesAndMissesInAnUnsortedList)
{
    ASSERT_TRUE(m_consts->LoadFromDataID(ObjectDataID(0, 4)));
    for (const char* name : {"alpha", "beta", "gamma"}) EXPECT_TRUE(m_consts->Has(name)) << name;
    // The absent names fall before the first entry, between each pair of neighbours and after the
    // last, so the search runs out at each end and in both gaps.
    for (const char* name : {"aaa", "b", "delta", "zzz"}) EXPECT_FALSE(m_consts->Has(name)) << name;
    ASSERT_TRUE(m_consts->LoadFromDataID(ObjectDataID(0, 5)));
    EXPECT_EQ(m_consts->Get("zeta", 0.0f, false), 9.0f);
    // Either middle entry of the four is "beta". "zeta" sorts after it, so the search moves right
    // and never looks at index 0, where "zeta" stands.
    EXPECT_FALSE(m_consts->Has("zeta")) << "unsorted: the search goes the other way";
}

TEST_F(FloatConstantsTest, AMissingTableLoadsAndEveryGetGivesItsDefault)
{
    // File 0 has a record but no table 6, which counts as a load of nothing. A file with no record
    // at all fails instead, as the next test shows.
    EXPECT_TRUE(m_consts->LoadFromDataID(ObjectDataID(0, 6)));
    EXPECT_EQ(m_consts->Get("alpha", 2.5f, false), 2.5f);
    EXPECT_FALSE(m_consts->Has("alpha"));
}

TEST_F(FloatConstantsTest, AFileWithoutARecordIsNotFound)
{
    // The image holds one file, number 0, so number 1 has no record whichever table is asked for.
    EXPECT_EQ(Quick().Load(1u, 4), kResErrNoSuchResource);
    EXPECT_FALSE(m_consts->LoadFromDataID(ObjectDataID(1, 4)));
    EXPECT_EQ(m_consts->GetDataID(), ObjectDataID()) << "the id is kept only on success";
    EXPECT_EQ(Quick().Load(static_cast<const iResFile*>(nullptr), 4), kResErrNoSuchResource);
}

}  // namespace
