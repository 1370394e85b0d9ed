// The cache of unreferenced resources and the map it makes room in: eviction
// oldest first, resources that may not be deleted, the full cache and the
// full map. Resources are added by code, so no loader runs.
#include "common/base/core/ContainerAlloc.h"
#include "common/engine/resource/FreeResourceManager.h"
#include "tests/common/engine/resource/ResourceWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the cache through one test kind whose resources are made by code. An object enters the map
// with AddResource and moves to the cache when its last reference is released with ENABLE_CACHING;
// the tests then look at what an eviction leaves.
class ResourceCacheTest : public ResourceWorld {
protected:
    void SetUp() override
    {
        ResourceWorld::SetUp();
        m_kind.Init("testkind");
    }
    void TearDown() override
    {
        // Comes first so that a test which stopped early, with allocations still set to fail, does
        // not pass that state on to the shutdown or the next test.
        ContainerAllocFaultsOff();
        m_kind.Shutdown();
        ResourceWorld::TearDown();
    }

    // A resource of the given size, added under id and released into the cache.
    TestResource* AddCached(uint32_t id, uint32_t size = 0, bool safe = true)
    {
        auto* const res = new TestResource;
        res->SetResSize(size);
        res->m_safe = safe;
        EXPECT_TRUE(m_kind.AddResource(res, id));
        // A new object starts with one reference, so this single release takes it to zero and into
        // the cache. With a full cache that cannot make room the release deletes it, and the
        // pointer returned below must then not be used.
        m_kind.DelRef(res, ENABLE_CACHING);
        return res;
    }

    // Lists the cache from the next victim to the newest entry.
    std::vector<EResource*> Cached() const
    {
        std::vector<EResource*> list;
        const FreeResourceManager& cache = m_kind.GetFreeResourceManager();
        for (int32_t i = 0; i < cache.GetUnreferencedResourceCount(); ++i) list.push_back(cache.GetEntry(i));
        return list;
    }

    TestKindManager m_kind;
};

TEST_F(ResourceCacheTest, MakeSpaceDeletesOldestFirstAndCountsEachVictimsSizePlusOne)
{
    AddCached(1, 100);
    AddCached(2, 7);
    EXPECT_EQ(TestResource::s_live, 2);
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 2);
    // The extra one per victim lets resources of size 0 count as progress: here 100 + 1 and 7 + 1
    // make 109.
    EXPECT_EQ(m_kind.MakeSpace(), 100u + 7u + 2u);
    EXPECT_EQ(TestResource::s_live, 0);
    EXPECT_FALSE(m_kind.IsLoaded(1));
    EXPECT_FALSE(m_kind.IsLoaded(2));
    EXPECT_EQ(m_kind.MakeSpace(), 0u) << "an empty cache frees nothing";
}

TEST_F(ResourceCacheTest, AResourceThatMayNotBeDeletedSurvivesAndMovesToTheFront)
{
    TestResource* const b = AddCached(1, 10);
    TestResource* const unsafe = AddCached(2, 10, false);
    TestResource* const c = AddCached(3, 10);
    TestResource* const d = AddCached(4, 10);
    (void)b;
    const uint32_t passedOver = gUnsafeToFreeResourceEncountered;

    FreeResourceManager& cache = const_cast<FreeResourceManager&>(m_kind.GetFreeResourceManager());
    // The window covers the two oldest entries, b and unsafe. b goes and counts 10 + 1, unsafe is
    // passed over and raises the counter by one, and c stays although it could go, because it lies
    // outside the window.
    EXPECT_EQ(cache.MakeSpace(2), 11u) << "the window of two holds one victim";
    EXPECT_EQ(Cached(), (std::vector<EResource*>{unsafe, c, d}));
    EXPECT_EQ(gUnsafeToFreeResourceEncountered, passedOver + 1);

    EXPECT_TRUE(m_kind.FreeUnreferencedResources());
    EXPECT_EQ(Cached(), (std::vector<EResource*>{unsafe}));
    EXPECT_TRUE(m_kind.IsLoaded(2));
    EXPECT_FALSE(m_kind.FreeUnreferencedResources()) << "nothing left that may go";
    // Made deletable again so that the fixture's shutdown can clear it from the cache.
    unsafe->m_safe = true;
}

TEST_F(ResourceCacheTest, OneEvictionTakesAtMost256)
{
    for (uint32_t id = 1; id <= 800; ++id) AddCached(id);
    ASSERT_EQ(m_kind.GetUnreferencedResourceCount(), 800);
    FreeResourceManager& cache = const_cast<FreeResourceManager&>(m_kind.GetFreeResourceManager());
    // Each resource has size 0 and counts as 1, so 256 victims give 256. The window of 1000 is cut
    // to that limit, leaving 800 - 256 = 544, with id 257 now the oldest.
    EXPECT_EQ(cache.MakeSpace(1000), 256u);
    EXPECT_EQ(TestResource::s_live, 544);
    EXPECT_FALSE(m_kind.IsLoaded(256));
    EXPECT_TRUE(m_kind.IsLoaded(257));
}

TEST_F(ResourceCacheTest, AFullCacheEvictsFiveToTakeOneMore)
{
    for (uint32_t id = 1; id <= 800; ++id) AddCached(id);
    TestResource* const extra = AddCached(801);
    // Five go and one comes in: 800 - 5 + 1 = 796.
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 796);
    EXPECT_EQ(Cached().back(), extra);
    for (uint32_t id = 1; id <= 5; ++id) EXPECT_FALSE(m_kind.IsLoaded(id)) << id;
    EXPECT_TRUE(m_kind.IsLoaded(6));
}

TEST_F(ResourceCacheTest, AFullCacheThatCannotMakeRoomDeletesTheNewcomer)
{
    for (uint32_t id = 1; id <= 800; ++id) AddCached(id, 0, false);
    // None of the 800 may be deleted, so the newcomer has no place and is deleted as it is
    // released. Its returned pointer is already dead and is ignored.
    AddCached(801);
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 800);
    EXPECT_FALSE(m_kind.IsLoaded(801));
    EXPECT_EQ(TestResource::s_live, 800);
    for (EResource* res : Cached()) AsTest(res)->m_safe = true;
}

TEST_F(ResourceCacheTest, AFullMapGrowsByHalfOrElseEvictsFromTheCacheOrElseRefuses)
{
    // A separate manager, because the map of this kind starts with room for only 4 entries and is
    // quickly filled.
    TestKindManager emitters;
    emitters.Init("emitters");
    const EResourceMap& map = emitters.GetResourceMap();
    ASSERT_EQ(map.GetCapacity(), 4);
    std::vector<TestResource*> held;
    const auto add = [&](uint32_t id) {
        auto* const res = new TestResource;
        const bool added = emitters.AddResource(res, id);
        if (added) held.push_back(res);
        return added ? res : nullptr;
    };
    for (uint32_t id = 1; id <= 5; ++id) ASSERT_NE(add(id), nullptr);
    // The fifth entry does not fit in 4, so the map grows by half, 4 + 2 = 6. The sixth then fills
    // it exactly.
    EXPECT_EQ(map.GetCapacity(), 6);
    ASSERT_NE(add(6), nullptr);

    // No memory to grow: the cached resource makes room.
    emitters.DelRef(held[0], ENABLE_CACHING);
    // From here the next container allocation fails, so the seventh entry cannot grow the map and
    // has to take the place of id 1. held[0] points to a deleted object afterwards.
    ContainerAllocFailAfter(0);
    ASSERT_NE(add(7), nullptr);
    EXPECT_EQ(map.GetCapacity(), 6);
    EXPECT_FALSE(emitters.IsLoaded(1));
    EXPECT_TRUE(emitters.IsLoaded(7));

    // A cache of nothing that may go leaves the map full: refused, no room made up.
    held[1]->m_safe = false;
    emitters.DelRef(held[1], ENABLE_CACHING);
    auto* const refused = new TestResource;
    EXPECT_FALSE(emitters.AddResource(refused, 8));
    EXPECT_EQ(map.GetNumEntries(), 6);
    EXPECT_FALSE(refused->IsManaged());
    EXPECT_EQ(refused->GetNumRefs(), 1);
    // A refused resource still belongs to its caller with its one reference, so releasing it here
    // deletes it.
    refused->DelRef();
    ContainerAllocFaultsOff();

    EXPECT_EQ(map.GetMaxLoaded(), 6);
    EXPECT_EQ(map.GetMaxUsed(), 6);
    held[1]->m_safe = true;
    // Starts at 2 because held[0] was evicted and held[1] sits in the cache without a reference;
    // the shutdown deletes that one.
    for (size_t i = 2; i < held.size(); ++i) emitters.DelRef(held[i], DISABLE_CACHING);
    emitters.Shutdown();
    EXPECT_EQ(TestResource::s_live, 0) << "the shut-down deletes what was cached";
}

TEST_F(ResourceCacheTest, AddingAnIdTwiceByCodeLeavesTheSecondObjectToItsCaller)
{
    auto* const first = new TestResource;
    auto* const second = new TestResource;
    ASSERT_TRUE(m_kind.AddResource(first, 42));
    EXPECT_TRUE(first->IsManaged());
    EXPECT_EQ(first->GetResId(), 42u);
    EXPECT_FALSE(first->IsLoadable()) << "made by code";
    EXPECT_FALSE(m_kind.AddResource(second, 42));
    EXPECT_FALSE(second->IsManaged());
    EXPECT_EQ(second->GetNumRefs(), 1);
    // GetRef adds no reference: the single DelRef below is enough to delete the object.
    EXPECT_EQ(m_kind.GetRef(42), first);
    EXPECT_FALSE(m_kind.AddResource(nullptr, 43));
    second->DelRef();
    m_kind.DelRef(first, DISABLE_CACHING);
    EXPECT_EQ(TestResource::s_live, 0);
}

TEST_F(ResourceCacheTest, ADetachedResourceLeavesTheMapAndTheCache)
{
    auto* const held = new TestResource;
    ASSERT_TRUE(m_kind.AddResource(held, 1));
    TestResource* const cached = AddCached(2);
    // Detaching removes the object from the manager but leaves its reference count alone. held
    // still has its one reference and goes through DelRef, while cached has none and must be
    // deleted directly.
    held->Detach();
    cached->Detach();
    EXPECT_FALSE(held->IsManaged());
    EXPECT_FALSE(m_kind.IsLoaded(1));
    EXPECT_FALSE(m_kind.IsLoaded(2));
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 0) << "an eviction will not reach it";
    EXPECT_EQ(held->GetNumRefs(), 1);
    held->DelRef();
    delete cached;
    EXPECT_EQ(TestResource::s_live, 0);
}

}  // namespace
