// Behaviour constants: the quick-data sets by id and by index, the count and
// tuning bits, the pool their objects come from, and the base's own arrays.
#include "target/game/simulator/objectdata/QuickDataBehaviorConstants.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/base/tovalloc/FastAllocPool.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every test starts with namespace 0 loaded and one object that has loaded nothing yet. Set 10
// holds the single value -5 and set 20 holds 1, 2 and 3, so a value read back tells which set was
// found.
class BehaviorConstantsTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(1);
        image.files[0].constants = {{10, {{-5, "low"}}, "first", false},
                                    {20, {{1, "a"}, {2, "b"}, {3, "c"}}, "tunable", true}};
        Load(image);
        m_consts = new QuickDataBehaviorConstants;
    }

    // Holding this object keeps one pool block taken during each test, which the pool test allows
    // for in its last check.
    ConsoleAutoRefCount<QuickDataBehaviorConstants> m_consts;
};

TEST_F(BehaviorConstantsTest, LoadsBakedSetsById)
{
    ASSERT_TRUE(m_consts->LoadFromDataID(ObjectDataID(0, 20)));
    EXPECT_EQ(m_consts->CountValues(), 3);
    EXPECT_FALSE(m_consts->IsTuning()) << "the baked isTunable is not read";
    EXPECT_EQ(m_consts->GetValue(0), 1);
    EXPECT_EQ(m_consts->GetValue(2), 3);
    EXPECT_EQ(m_consts->GetValue(3), 0) << "past the set";
    EXPECT_EQ(m_consts->GetDataID(), ObjectDataID(0, 20));
    EXPECT_EQ(m_consts->GetDataSourceType(), kObjectDataTypeQuickData);
}

TEST_F(BehaviorConstantsTest, LoadsByIndexFromOne)
{
    // Indices count from 1. With two sets, 0 and 3 are the first values outside the range and 2
    // names set 20.
    EXPECT_FALSE(m_consts->LoadFromIndex(0, 0));
    EXPECT_EQ(m_consts->CountValues(), 0);
    ASSERT_TRUE(m_consts->LoadFromIndex(0, 2));
    EXPECT_EQ(m_consts->GetDataID(), ObjectDataID(0, 20)) << "the last set";
    EXPECT_FALSE(m_consts->LoadFromIndex(0, 3));
    // Set 20 was loaded just before, so reading 0 here instead of 1 shows that a failed load also
    // drops the earlier values.
    EXPECT_EQ(m_consts->GetValue(0), 0) << "nothing loaded";
}

TEST_F(BehaviorConstantsTest, FailsWithoutTheSetTheFileOrItsRecord)
{
    // 15 lies between the stored ids 10 and 20, so a search that settled for a neighbour would
    // show up here.
    EXPECT_FALSE(m_consts->LoadFromDataID(ObjectDataID(0, 15)));
    EXPECT_FALSE(m_consts->LoadFromDataID(ObjectDataID(1, 20))) << "no such namespace";
    EXPECT_EQ(m_consts->CountValues(), 0);
    Unload();
    EXPECT_FALSE(m_consts->LoadFromDataID(ObjectDataID(0, 20))) << "no folder";
    EXPECT_FALSE(m_consts->LoadFromIndex(0, 1));
}

TEST_F(BehaviorConstantsTest, TheFiftyFirstLiveObjectComesFromTheMainHeap)
{
    FastAllocPool& pool = QuickDataBehaviorConstants::GetPool();
    // The free count is measured instead of taken from kPoolBlocks, because the fixture's object
    // already occupies a block.
    const int32_t freeBefore = pool.CountFreeBlocks();
    ASSERT_GE(freeBefore, 1);
    std::vector<QuickDataBehaviorConstants*> live;
    for (int32_t i = 0; i < freeBefore; ++i) {
        live.push_back(new QuickDataBehaviorConstants);
        EXPECT_TRUE(pool.BlockIsInPool(live.back()));
    }
    EXPECT_EQ(pool.CountFreeBlocks(), 0);
    auto* const extra = new QuickDataBehaviorConstants;
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(pool.BlockIsInPool(extra));
    EXPECT_TRUE(extra->LoadFromDataID(ObjectDataID(0, 10)));
    EXPECT_EQ(extra->GetValue(0), -5);
    // Deletion has to tell the heap object from the pooled ones. The free count ends at freeBefore
    // only if each pooled block is returned and this one is not added to the pool.
    delete extra;
    for (QuickDataBehaviorConstants* consts : live) delete consts;
    EXPECT_EQ(pool.CountFreeBlocks(), freeBefore);
    EXPECT_EQ(uint32_t(freeBefore) + 1, QuickDataBehaviorConstants::kPoolBlocks) << "the fixture holds one";
}

// The base's arrays, through a set of its own.
class OwnConstants : public TObjectDataRefCount<ObjectDataBehaviorConstants, IID_BehaviorConstants> {
public:
    // The loaders are stubs that fail, so the values under test come from the base's own array
    // handling alone.
    bool LoadFromDataID(const ObjectDataID&) override { return false; }
    bool LoadFromIndex(uint32_t, int32_t) override { return false; }
    bool SaveDataByID(const ObjectDataID&) override { return false; }
    tObjectDataType GetDataSourceType() const override { return kObjectDataTypeNone; }
    bool LoadOnlyNameAndIDFromIndex(uint32_t, int32_t) override { return false; }
};

TEST(ObjectDataBehaviorConstants, SetValueCountKeepsTheTuningBit)
{
    OwnConstants consts;
    consts.SetIsTuning(true);
    // The count and the tuning bit share storage, so writing 4 and later 0 must leave the bit set.
    consts.SetValueCount(4);
    EXPECT_EQ(consts.CountValues(), 4);
    EXPECT_TRUE(consts.IsTuning());
    EXPECT_EQ(consts.GetValue(3), 0);
    consts.SetValueCount(0);
    EXPECT_EQ(consts.CountValues(), 0);
    EXPECT_TRUE(consts.IsTuning());
    consts.SetIsTuning(false);
    EXPECT_FALSE(consts.IsTuning());
}

TEST(ObjectDataBehaviorConstants, CountsTheFlagsCannotHoldAreCutAndReadsStayInside)
{
    OwnConstants consts;
    consts.SetValueCount(-3);
    EXPECT_EQ(consts.CountValues(), 0);
    EXPECT_EQ(consts.GetValue(0), 0);
    // 0x8001 needs bit 15. Simply masking it would give a count of 1, and storing it whole would
    // switch tuning on. The count is cut to 0x7FFF instead, so the last valid index is 0x7FFE.
    consts.SetValueCount(0x8001);
    EXPECT_EQ(consts.CountValues(), 0x7FFF);
    EXPECT_FALSE(consts.IsTuning());
    EXPECT_EQ(consts.GetValue(0x7FFF), 0) << "past the values";
    EXPECT_EQ(consts.GetValue(-1), 0);
}

}  // namespace
