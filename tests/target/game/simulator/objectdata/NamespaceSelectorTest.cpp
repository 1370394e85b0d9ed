// The namespace caches: hits counted, the least-used entry reloaded in place
// when full, string sets that fail remembered until a flush, and the other
// two caches' capacities.
#include "target/game/simulator/objectdata/NamespaceSelector.h"

#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/OrvelTreeSet.h"

#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/SoundInfo.h"
#include "target/game/simulator/objectdata/StringSet.h"
#include "tests/target/game/simulator/objectdata/ObjectDataWorld.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Drives one namespace's selector through requests and checks what its string, constants and sound
// caches hold afterwards. SetUp writes a one-file image, loads it and only then takes the selector
// from the folder, because Load destroys and rebuilds the folder's contents. Entries() turns a
// cache into (resID, timesUsed) pairs in slot order, so a test sees which slot was reused as well
// as what is cached. The selector pointer is borrowed from the folder and must not be used after
// Unload.
class NamespaceSelectorTest : public ObjectDataWorld {
protected:
    void SetUp() override
    {
        ObjectDataImage image = Files(1);
        // String set 9 and constants 7 are left out on purpose: the tests ask for them to provoke
        // failed loads.
        for (int16_t id : {1, 2, 3, 5}) image.files[0].stringSets.push_back({id, {"set"}});
        // Value 0 of each constants table is ten times its id, so a wrong or stale table shows at
        // once.
        for (int32_t id : {1, 2, 3, 4}) image.files[0].constants.push_back({id, {{int16_t(id * 10), "v"}}, "c", false});
        image.files[0].sounds = {{1, 100}, {2, 200}};
        Load(image);
        m_sel = m_folder.GetNamespaceSelector(0);
        ASSERT_NE(m_sel, nullptr);
    }

    static std::vector<std::pair<uint16_t, int32_t>> Entries(const NamespaceSelector::DataCacheList& cache)
    {
        std::vector<std::pair<uint16_t, int32_t>> entries;
        for (int32_t i = 0; i < cache.GetSize(); ++i) entries.emplace_back(cache[i].resID, cache[i].timesUsed);
        return entries;
    }

    NamespaceSelector* m_sel = nullptr;
};

using Cache = std::vector<std::pair<uint16_t, int32_t>>;

TEST_F(NamespaceSelectorTest, ASetAskedTwiceLoadsOnce)
{
    StringSet* const first = m_sel->GetStringSet(5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetID(), 5);
    EXPECT_EQ(m_sel->GetStringSet(5), first);
    // The load itself counts as the first use and the hit as the second, hence 2.
    EXPECT_EQ(Entries(m_sel->GetStringCache()), (Cache{{5, 2}}));
}

TEST_F(NamespaceSelectorTest, AFullCacheReloadsItsLeastUsedEntryInPlace)
{
    m_sel->GetStringSet(1);
    m_sel->GetStringSet(1);
    m_sel->GetStringSet(1);
    // The string cache has two slots. Set 1 has three uses and set 2 one, so set 3 takes over slot
    // 1, and its count starts again at 1.
    StringSet* const second = m_sel->GetStringSet(2);
    StringSet* const third = m_sel->GetStringSet(3);
    // Reloading in place means a pointer from an earlier request can come to show another set:
    // second now reads as set 3.
    EXPECT_EQ(third, second) << "the same object, loaded anew";
    EXPECT_EQ(third->GetID(), 3);
    EXPECT_EQ(Entries(m_sel->GetStringCache()), (Cache{{1, 3}, {3, 1}}));
}

TEST_F(NamespaceSelectorTest, AMissingSetIsNotTriedAgainUntilAFlush)
{
    EXPECT_EQ(m_sel->GetStringSet(9), nullptr);
    EXPECT_EQ(m_sel->GetMissingCount(9), 1u);
    EXPECT_EQ(m_sel->GetStringSet(9), nullptr);
    EXPECT_EQ(m_sel->GetMissingCount(9), 1u) << "answered without a load";
    EXPECT_TRUE(m_sel->GetStringCache().GetSize() == 0);
    m_sel->FlushAllCaches();
    EXPECT_EQ(m_sel->GetMissingCount(9), 0u);
    EXPECT_EQ(m_sel->GetStringSet(9), nullptr);
    EXPECT_EQ(m_sel->GetMissingCount(9), 1u) << "tried again";
}

TEST_F(NamespaceSelectorTest, AFailedReloadEmptiesTheEntryAndCountsTheSetMissing)
{
    m_sel->GetStringSet(1);
    m_sel->GetStringSet(2);
    EXPECT_EQ(m_sel->GetStringSet(9), nullptr);
    // Sets 1 and 2 are tied at one use each, and the first slot is chosen. Its old content is gone
    // before the load of 9 fails, so the slot ends as {0, 0} and set 1 is no longer cached.
    EXPECT_EQ(Entries(m_sel->GetStringCache()), (Cache{{0, 0}, {2, 1}}));
    EXPECT_EQ(m_sel->GetMissingCount(9), 1u);
}

TEST_F(NamespaceSelectorTest, ConstantsKeepThreeAndFailuresAreNotRemembered)
{
    for (int16_t id : {1, 2, 3}) EXPECT_EQ(m_sel->GetBehaviorConstants(id)->GetValue(0), id * 10);
    // Second uses of 1 and 3 leave 2 as the least used with one, so 4 must land in the middle
    // slot.
    m_sel->GetBehaviorConstants(1);
    m_sel->GetBehaviorConstants(3);
    EXPECT_EQ(m_sel->GetBehaviorConstants(4)->GetValue(0), 40);
    EXPECT_EQ(Entries(m_sel->GetConstantsCache()), (Cache{{1, 2}, {4, 1}, {3, 2}}));
    EXPECT_EQ(m_sel->GetBehaviorConstants(7), nullptr);
    EXPECT_EQ(m_sel->GetMissingCount(7), 0u);
}

TEST_F(NamespaceSelectorTest, SoundInformationKeepsOne)
{
    EXPECT_EQ(m_sel->GetSoundInfo(1)->GetSoundEventID(), 100u);
    EXPECT_EQ(m_sel->GetSoundInfo(2)->GetSoundEventID(), 200u);
    // With a single slot, sound 2 replaces sound 1 although both had one use.
    EXPECT_EQ(Entries(m_sel->GetSoundCache()), (Cache{{2, 1}}));
}

TEST_F(NamespaceSelectorTest, CopiesShareTheCachedObjects)
{
    StringSet* const set = m_sel->GetStringSet(5);
    NamespaceSelector copy(*m_sel);
    EXPECT_EQ(copy.GetID(), 0u);
    EXPECT_EQ(copy.GetStringSet(5), set);
    // Flushing the original drops its references only; the copy must still be able to reach set 5.
    m_sel->FlushAllCaches();
    EXPECT_EQ(copy.GetStringSet(5)->GetID(), 5) << "the copy holds its own reference";
}

TEST_F(NamespaceSelectorTest, HoldsOneReferenceToItsTreeSetUntilFlushed)
{
    EOrvelTreeSetMan manager;
    manager.Init("orveltreesets");
    auto* const set = new EROrvelTreeSet;
    ASSERT_TRUE(manager.AddResource(set, 1));
    ASSERT_EQ(set->GetNumRefs(), 1) << "the test's own";
    m_sel->SetTreeSetResource(set);
    // Setting the same set again must leave the count at 2, the test's reference plus the
    // selector's, and not raise it to 3.
    m_sel->SetTreeSetResource(set);
    EXPECT_EQ(set->GetNumRefs(), 2) << "the same set is referenced once";
    {
        // The inner scope ends the copy's life, so its extra reference is seen to come and go.
        const NamespaceSelector copy(*m_sel);
        EXPECT_EQ(set->GetNumRefs(), 3);
    }
    EXPECT_EQ(set->GetNumRefs(), 2);
    m_sel->FlushAllCaches();
    EXPECT_EQ(set->GetNumRefs(), 1);
    EXPECT_EQ(m_sel->GetTreeSetResource(), nullptr);
    // Gives back the test's own reference, the last one left, before the manager shuts down.
    manager.DelRef(set, DISABLE_CACHING);
    manager.Shutdown();
}

}  // namespace
