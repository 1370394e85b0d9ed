// Releases and revivals that let a manager's lock go before running a kind's
// code, so that a kind's destructor, or a revival that waits for another
// thread, cannot deadlock against a thread that holds one manager's lock and
// wants the other's. Each case runs its threads while the test thread waits
// with a time limit: a deadlock shows as a wait that runs out.
#include "platform/os/OSSemaphore.h"
#include "tests/common/engine/resource/ResourceWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int32_t kHolderPriority = 20;
constexpr int32_t kReleaserPriority = 22;
constexpr int32_t kBeforeTheLoader = 16;

OSSemaphore s_go;
OSSemaphore s_done;

// Runs body on a console thread of the given priority, then signals s_done.
struct Runner {
    OSThread thread;
    std::function<void()> body;

    static void* Main(void* param)
    {
        auto* const self = static_cast<Runner*>(param);
        self->body();
        OSSignalSemaphore(&s_done);
        return nullptr;
    }
    void Start(int32_t priority, std::function<void()> work)
    {
        body = std::move(work);
        ASSERT_TRUE(OSCreateThread(&thread, Main, this, nullptr, 0, priority, 0));
        OSResumeThread(&thread);
    }
};

bool AwaitRunners(int count)
{
    for (int i = 0; i < count; ++i) {
        if (!OSTestWaitSemaphore(&s_done, kTestLimit)) return false;
    }
    return true;
}

// Its destructor releases a resource of another kind.
class ReleasesOnDelete : public TestResource {
public:
    ReleasesOnDelete(EResourceManager& other, EResource* held) : m_other(other), m_held(held) {}
    ~ReleasesOnDelete() override
    {
        OSSignalSemaphore(&s_go);
        m_other.DelRef(m_held, DISABLE_CACHING);
    }

    EResourceManager& m_other;
    EResource* m_held;
};

// Set up under its manager's lock: waits for the go, then asks another kind.
class AsksOnInit : public TestResource {
public:
    explicit AsksOnInit(EResourceManager& other) : m_other(other) {}
    void Init() override
    {
        OSWaitSemaphore(&s_go);
        m_other.IsLoaded(0x77);
    }

    EResourceManager& m_other;
};

class ResourceReleaseTest : public ResourceWorld {
protected:
    void SetUp() override
    {
        ResourceWorld::SetUp();
        OSInitSemaphore(&s_go, 0);
        OSInitSemaphore(&s_done, 0);
    }
};

TEST_F(ResourceReleaseTest, ADestructorReleasingAKindWhoseLockAnotherThreadHoldsGoesOn)
{
    const struct {
        const char* what;
        std::function<void(EResourceManager&, uint32_t)> release;
    } paths[] = {
        {"DelRef by id", [](EResourceManager& m, uint32_t id) { m.DelRef(id, DISABLE_CACHING); }},
        {"DelRefAsync", [](EResourceManager& m, uint32_t id) { m.DelRefAsync(id, DISABLE_CACHING); }},
        {"ReleaseById", [](EResourceManager& m, uint32_t id) { m.ReleaseById(id, DISABLE_CACHING); }},
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.what);
        TestKindManager holder(false);
        TestKindManager other(false);
        holder.Init("holderkind");
        other.Init("otherkind");
        auto* const held = new TestResource;
        ASSERT_TRUE(other.AddResource(held, 2));
        ASSERT_TRUE(holder.AddResource(new ReleasesOnDelete(other, held), 1));

        // Holds the other kind's lock until the holder's resource is deleted,
        // then wants the holder's lock.
        auto* const asking = new AsksOnInit(holder);
        Runner lockHolder;
        lockHolder.Start(kHolderPriority, [&] { other.AddResource(asking, 3); });
        Runner releaser;
        releaser.Start(kReleaserPriority, [&] { path.release(holder, 1); });
        EXPECT_TRUE(AwaitRunners(2)) << "the two threads deadlocked";
        EXPECT_FALSE(holder.IsLoaded(1));
        EXPECT_FALSE(other.IsLoaded(2)) << "the destructor's release went through";
        other.DelRef(asking, DISABLE_CACHING);
        EXPECT_EQ(TestResource::s_live, 0);
        holder.Shutdown();
        other.Shutdown();
    }
}

// Revived on the loader thread: its sub-resources wait for a thread that
// needs the manager's lock.
class RevivesWithHelp : public TestResource {
public:
    void AddRefSubResources() override
    {
        OSSignalSemaphore(&s_go);
        OSWaitSemaphore(&m_helped);
        ++m_addRefSubs;
    }

    OSSemaphore m_helped;
};

// Set up under its manager's lock, it takes a cached resource of its kind.
class TakesOnInit : public TestResource {
public:
    TakesOnInit(EResourceManager& kind, uint32_t id) : m_kind(kind), m_id(id) {}
    void Init() override { m_taken = m_kind.AddRef(m_id); }

    EResourceManager& m_kind;
    uint32_t m_id;
    EResource* m_taken = nullptr;
};

TEST_F(ResourceReleaseTest, ARevivalOnTheLoaderLetsTheLockGoAtEveryDepth)
{
    BuildDisc({Entry("testkind", "alpha")});
    StartLoader();
    TestKindManager kind(true);
    kind.Init("testkind");
    auto* const cached = new RevivesWithHelp;
    OSInitSemaphore(&cached->m_helped, 0);
    ASSERT_TRUE(kind.AddResource(cached, 9));
    kind.DelRef(cached, ENABLE_CACHING);
    ASSERT_EQ(kind.GetUnreferencedResourceCount(), 1);
    TakesOnInit* taker = nullptr;
    kind.m_reader = [&](EFile*, uint32_t, uint32_t id) {
        taker = new TakesOnInit(kind, 9);
        taker->SetResId(id);
        return taker;
    };

    Runner helper;
    helper.Start(kBeforeTheLoader, [&] {
        OSWaitSemaphore(&s_go);
        kind.IsLoaded(0x77);
        OSSignalSemaphore(&cached->m_helped);
    });
    EXPECT_EQ(kind.AddRefAsync("alpha"), nullptr);
    ASSERT_TRUE(AwaitRunners(1)) << "the helper never got the lock the revival held";
    _pResLoader->FlushCommandQueue();
    ASSERT_NE(taker, nullptr);
    EXPECT_EQ(taker->m_taken, cached);
    EXPECT_EQ(cached->GetNumRefs(), 1);
    EXPECT_EQ(cached->m_addRefSubs, 1);
    kind.DelRef(taker, DISABLE_CACHING);
    kind.DelRef(cached, DISABLE_CACHING);
    kind.Shutdown();
}

}  // namespace
