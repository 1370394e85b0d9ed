// Heap-full recovery: each heap's hook evicts the cached resources of the
// kind bound to it, to its target, and a heap that fills gets its request
// served after evicting a test kind's resources oldest first.
#include "common/engine/resource/ResourceHeapHooks.h"
#include "common/engine/resource/ResourceHeaps.h"
#include "tests/common/base/tovalloc/HeapFixture.h"
#include "tests/common/engine/resource/ResourceWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A cached resource whose data lies in a heap, freed with it.
class HeapResource : public TestResource {
public:
    // The allocation may fail or land in another heap, so whoever fills a heap with these has to
    // check m_data.
    HeapResource(OvHeap* heap, uint32_t size) : m_heap(heap), m_data(heap->MallocWrapper(size, 0))
    {
        SetResSize(size);
    }
    // Gives the block back to its heap, which is how evicting such a resource makes room for a
    // request.
    ~HeapResource() override { m_heap->Free(m_data); }

    OvHeap* m_heap;
    void* m_data;
};

// Adds two test kinds and a flush counter to the heap fixture. The tests bind a kind to a hook,
// fill its cache, and then either call the hook directly or let a full heap call it.
class ResourceHeapHooksTest : public HeapFixture {
protected:
    void SetUp() override
    {
        HeapFixture::SetUp();
        // When the heap fixture skips the test, nothing below is set up.
        if (IsSkipped()) return;
        EResourceLoaderImpl::ResetForTest();
        TestResource::s_live = 0;
        s_flushes = 0;
        // s_flushes is static so that the lambda can count without a capture.
        ResourceHeapHooks::SetGraphicsFlush([] { ++s_flushes; });
        m_kind.Init("testkind");
        m_other.Init("otherkind");
        ResourceHeapHooks::Install();
    }
    void TearDown() override
    {
        for (HeapFullHook which : {HeapFullHook::kTexture, HeapFullHook::kShader, HeapFullHook::kFlashes}) {
            // The bindings are static and would outlive the two managers, so they are cleared
            // before the managers go.
            ResourceHeapHooks::Bind(which, nullptr);
        }
        // Audio goes back to the sound event manager instead of null.
        ResourceHeapHooks::Bind(HeapFullHook::kAudio, &g_soundeventman);
        ResourceHeapHooks::SetGraphicsFlush(nullptr);
        // Shut down while the heaps still stand, since a cached HeapResource frees its data into
        // one of them when it is deleted.
        m_kind.Shutdown();
        m_other.Shutdown();
        EResourceLoaderImpl::ResetForTest();
        HeapFixture::TearDown();
    }

    // A resource added under id and released into the manager's cache.
    template <class Resource = TestResource, class... Args>
    Resource* AddCached(TestKindManager& manager, uint32_t id, Args... args)
    {
        auto* const res = new Resource(args...);
        EXPECT_TRUE(manager.AddResource(res, id));
        manager.DelRef(res, ENABLE_CACHING);
        return res;
    }

    static inline int s_flushes = 0;
    TestKindManager m_kind;
    TestKindManager m_other;
};

TEST_F(ResourceHeapHooksTest, AKindHookEvictsThreeAtATimeUpToThreeTimesTheRequest)
{
    ResourceHeapHooks::Bind(HeapFullHook::kTexture, &m_kind);
    for (uint32_t id = 1; id <= 10; ++id) AddCached(m_kind, id)->SetResSize(100);
    // The target is 3 x 250 = 750. Each victim counts 100 + 1, so a round of three gives 303; two
    // rounds give 606, which is short, and the third reaches 909. Nine of the ten are gone, and
    // the newest, id 10, stays.
    EXPECT_TRUE(ResourceHeapHooks::TextureHeapFreeMemory(nullptr, 250, 314, nullptr));
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 1) << "three rounds of three: 909 counted bytes reach 750";
    EXPECT_TRUE(m_kind.IsLoaded(10));
    EXPECT_EQ(s_flushes, 1) << "the texture hook flushes the graphics manager";

    // The last resource cannot come near this target, yet the hook returns true because it freed
    // something. The call after it finds nothing, returns false and does not flush.
    EXPECT_TRUE(ResourceHeapHooks::TextureHeapFreeMemory(nullptr, 1 << 20, 0, nullptr));
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 0);
    EXPECT_FALSE(ResourceHeapHooks::TextureHeapFreeMemory(nullptr, 250, 314, nullptr)) << "an empty cache";
    EXPECT_EQ(s_flushes, 2);
    EXPECT_EQ(TestResource::s_live, 0);
}

TEST_F(ResourceHeapHooksTest, EachHeapEvictsFromItsOwnKindOnly)
{
    ResourceHeapHooks::Bind(HeapFullHook::kShader, &m_kind);
    ResourceHeapHooks::Bind(HeapFullHook::kFlashes, &m_other);
    AddCached(m_kind, 1);
    AddCached(m_other, 2);
    EXPECT_FALSE(ResourceHeapHooks::ModelHeapFreeMemory(nullptr, 8, 0, nullptr)) << "the models' cache is empty";
    // The kel heap and the flashes heap share one binding, so this call also empties what the
    // flashes hook would find at the end of the test.
    EXPECT_TRUE(ResourceHeapHooks::KelHeapFreeMemory(nullptr, 8, 0, nullptr)) << "the kel heap frees the flashes";
    EXPECT_EQ(m_other.GetUnreferencedResourceCount(), 0);
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 1);
    EXPECT_TRUE(ResourceHeapHooks::ShaderHeapFreeMemory(nullptr, 8, 0, nullptr));
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 0);
    EXPECT_EQ(s_flushes, 0) << "neither flushes the graphics manager";
    EXPECT_FALSE(ResourceHeapHooks::FlashesHeapFreeMemory(nullptr, 8, 0, nullptr));
}

TEST_F(ResourceHeapHooksTest, TheAudioHookAimsAtTheRequestAndSaysWhetherItFreedAnything)
{
    ResourceHeapHooks::Bind(HeapFullHook::kAudio, &m_kind);
    for (uint32_t id = 1; id <= 5; ++id) AddCached(m_kind, id)->SetResSize(100);
    EXPECT_TRUE(ResourceHeapHooks::AudioHeapFreeMemory(nullptr, 150, 0, nullptr));
    // One round counts 303, enough for a target of 150. Aiming at three times the request, 450,
    // would have taken a second round and emptied the cache.
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 2) << "one round of three reaches 150";
    m_kind.FreeUnreferencedResources();
    EXPECT_FALSE(ResourceHeapHooks::AudioHeapFreeMemory(nullptr, 150, 0, nullptr));
}

TEST_F(ResourceHeapHooksTest, TheResourceHeapHookEvictsWhatLiesOutsideEachKindsHeap)
{
    // Both kinds live in ResourceHeap. An object made there stays; one that
    // spilled into the main heap goes, as do objects of the host's.
    const auto placed = [](OvHeap* heap) {
        // Placement new into a block from a chosen heap fixes where the object itself lies, which
        // is what this hook judges by.
        void* const at = heap->MallocWrapper(sizeof(TestResource), OvHeap::kFlagNoPools);
        EXPECT_NE(at, nullptr);
        return at ? new (at) TestResource : nullptr;
    };
    const auto cache = [](TestKindManager& manager, TestResource* res, uint32_t id) {
        ASSERT_TRUE(manager.AddResource(res, id));
        manager.DelRef(res, ENABLE_CACHING);
    };
    TestResource* const inside = placed(ResourceHeap());
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(ResourceLiesInHeap(inside, ResourceHeap()));
    cache(m_kind, inside, 1);
    cache(m_kind, placed(MainHeap()), 2);
    cache(m_kind, new TestResource, 3);
    cache(m_other, new TestResource, 4);

    // No kind was bound for this: the hook goes through the caches of both managers. Id 1 is also
    // the oldest, so its survival shows that place decides and not age.
    EXPECT_TRUE(ResourceHeapHooks::ResourceHeapFreeMemory(nullptr, 100, 0, nullptr));
    EXPECT_TRUE(m_kind.IsLoaded(1));
    EXPECT_FALSE(m_kind.IsLoaded(2));
    EXPECT_FALSE(m_kind.IsLoaded(3));
    EXPECT_FALSE(m_other.IsLoaded(4));
    EXPECT_EQ(s_flushes, 1);
    EXPECT_FALSE(ResourceHeapHooks::ResourceHeapFreeMemory(nullptr, 100, 0, nullptr)) << "nothing outside is left";
    EXPECT_EQ(s_flushes, 1);
    m_kind.FreeUnreferencedResources();
    EXPECT_EQ(TestResource::s_live, 0);
}

TEST_F(ResourceHeapHooksTest, AFullHeapEvictsTheOldestCachedResourcesAndThenServesTheRequest)
{
    // Unbound while the heap is being filled. Otherwise the first allocation that did not fit
    // would evict the resources just cached, and the loop would not see the heap as full.
    ResourceHeapHooks::Bind(HeapFullHook::kTexture, nullptr);
    constexpr uint32_t kBlock = 64 << 10;
    std::vector<HeapResource*> cached;
    for (uint32_t id = 1;; ++id) {
        auto* const res = new HeapResource(TextureHeap(), kBlock);
        // Full means either no block at all or one that came from another heap. That last resource
        // was never added to the manager, so it is deleted here.
        if (!res->m_data || TextureHeap()->FindHeapForAddress(res->m_data) != TextureHeap()) {
            delete res;
            break;
        }
        ASSERT_TRUE(m_kind.AddResource(res, id));
        m_kind.DelRef(res, ENABLE_CACHING);
        cached.push_back(res);
    }
    // Six are going to be evicted, and ids 7 and up must be left to show that the eviction
    // stopped.
    ASSERT_GE(cached.size(), 8u);
    OvHeap::FlushQuarantine();

    ResourceHeapHooks::Bind(HeapFullHook::kTexture, &m_kind);
    // In counted bytes the target is 3 x 131072 = 393216. A victim counts 65536 + 1, so three give
    // 196611 and six give 393222, just past it.
    void* const big = TextureHeap()->MallocWrapper(2 * kBlock, 0);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(TextureHeap()->FindHeapForAddress(big), TextureHeap()) << "served by the texture heap itself";
    // Three times the request is six blocks' worth: two rounds of three.
    for (uint32_t id = 1; id <= 6; ++id) EXPECT_FALSE(m_kind.IsLoaded(id)) << id;
    EXPECT_TRUE(m_kind.IsLoaded(7));
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), int32_t(cached.size()) - 6);
    EXPECT_EQ(s_flushes, 1);
    TextureHeap()->Free(big);
    m_kind.FreeUnreferencedResources();
}

}  // namespace
