// The collector: what survives a collection and what dies, in which order
// the dying values let go, the recycling lists, long chains on a small
// stack, and the final pass of shut-down.
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSThread.h"
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <vector>

namespace {

// A plain object that records, when it is deleted, how many dying probes
// had already dropped their references, and what a string it watches looked like.
class GCProbe final : public KelObject {
public:
    GCProbe() : KelObject(KelVFT_Object, 8) {}
    ~GCProbe() override
    {
        // The values are read here, at deletion, and not later by the test, because the string may
        // be freed soon after its owner and the free list changes as the collection goes on.
        sDeaths.push_back({this, sTornDown, mpWatched ? mpWatched->getRefCount() : 0,
                           mpWatched ? mpWatched->IsReleaseAtEnd() : false, StringPool::spFirstFree});
    }
    // Counts this probe before the base class does its own work. When a destructor later copies
    // the counter, it tells whether other probes had reached this step by then.
    void DestroyGCPointers() override
    {
        ++sTornDown;
        KelObject::DestroyGCPointers();
    }

    struct Death {
        // Kept only to be compared as an address. The probe is already being deleted when the
        // record is made, so a test must not read through this pointer.
        const GCProbe* probe;
        int tornDownBefore;
        uint32_t watchedCount;
        bool watchedQueued;
        const KelString* recycledHead;
    };
    static inline std::vector<Death> sDeaths;
    static inline int sTornDown = 0;

    // A string whose state this probe reports at its death; not a reference.
    const KelString* mpWatched = nullptr;
};

// The member counts as one reference on the value: in the rooted test below, the child's count of
// 1 comes from this call alone.
void SetMember(KelObject* owner, const char* name, KelValue* value)
{
    const OvStringC key(name);
    owner->Set(&key, value);
}

// Compares addresses without touching the probe, so it can be asked about a deleted one. A probe
// created later at the same address would match too, so ask before making new ones.
bool ProbeDied(const GCProbe* probe)
{
    for (const GCProbe::Death& death : GCProbe::sDeaths) {
        if (death.probe == probe) return true;
    }
    return false;
}

class KelGCTest : public KelRuntimeTest {
protected:
    void SetUp() override
    {
        KelRuntimeTest::SetUp();
        // The records are static and outlive a test, and probes may also die in the tear-down of
        // the test before. They are cleared here so that each test counts only its own.
        GCProbe::sDeaths.clear();
        GCProbe::sTornDown = 0;
    }
};

TEST_F(KelGCTest, TwoUnrootedObjectsThatHoldEachOtherDieTogetherAfterBothLetGo)
{
    auto* a = new GCProbe();
    auto* b = new GCProbe();
    SetMember(a, "b", b);
    SetMember(b, "a", a);
    // Each probe has a count of 1, held by the other's member, so draining the queue leaves both
    // alive and only the collector can tell that they are garbage.
    gpValuesToRelease->ReleaseValues();
    ASSERT_TRUE(GCProbe::sDeaths.empty()) << "counting alone cannot free a cycle";

    KelGC::CleanUnreachable();
    ASSERT_EQ(GCProbe::sDeaths.size(), 2u);
    for (const GCProbe::Death& death : GCProbe::sDeaths) {
        // A collector that let go of and deleted one value at a time would record 1 for the first
        // probe. Two in both records shows two passes over the dying values.
        EXPECT_EQ(death.tornDownBefore, 2) << "both released their references before either was deleted";
    }
}

TEST_F(KelGCTest, AnObjectReachableOnlyThroughARootSurvivesWithItsMarkClear)
{
    auto* root = new KelObject(KelVFT_Object, 8);
    auto* child = new GCProbe();
    KelInteger* number = KelInteger::Create(7);
    root->AddRef();
    root->setGCRoot(1);
    SetMember(root, "child", child);
    SetMember(child, "n", number);
    auto* stray = new GCProbe();
    // The reference keeps the stray from being freed by the drain two steps on, so its death can
    // only be the work of the collector.
    stray->AddRef();
    gpValuesToRelease->ReleaseValues();

    KelGC::CleanUnreachable();
    EXPECT_FALSE(ProbeDied(child));
    EXPECT_TRUE(ProbeDied(stray)) << "a counted reference from outside the graph does not keep a value";
    EXPECT_FALSE(child->getGCMark());
    EXPECT_FALSE(root->getGCMark());
    EXPECT_TRUE(number->getGCMark()) << "numbers reached while marking keep their mark";
    EXPECT_EQ(child->getRefCount(), 1u);
    // Takes back the root flag and the reference from the start of the test, after which nothing
    // here holds on to the root.
    root->setGCRoot(0);
    root->Release();
}

TEST_F(KelGCTest, UnreachableImmortalValuesAreStillCollected)
{
    auto* immortal = new GCProbe();
    // This many references set the flag for a count that hit its maximum, as the next check
    // confirms. The collector has to judge by reachability and not by the count.
    for (int i = 0; i < 4096; ++i) immortal->AddRef();
    ASSERT_TRUE(immortal->GetMaxRefCountHit());
    KelGC::CleanUnreachable();
    EXPECT_TRUE(ProbeDied(immortal));
}

TEST_F(KelGCTest, AStringMemberOfADeadObjectIsReleasedThenRecycledThenFreed)
{
    // Held from outside the graph, which keeps it from the drain but not from the collector.
    auto* dead = new GCProbe();
    dead->AddRef();
    KelString* text = KelString::Create("hello");
    SetMember(dead, "text", text);
    dead->mpWatched = text;
    gpValuesToRelease->ReleaseValues();
    // The list must start out empty, or a head seen at the probe's death or after the collection
    // could belong to some earlier string.
    ASSERT_EQ(StringPool::spFirstFree, nullptr);
    const uint32_t nonGC = gpNonGCPoolManager->GetItemsAllocated();
    const uint32_t gc = gpGCPoolManager->GetItemsAllocated();

    KelGC::CleanUnreachable();
    ASSERT_EQ(GCProbe::sDeaths.size(), 1u);
    const GCProbe::Death& death = GCProbe::sDeaths[0];
    EXPECT_EQ(death.watchedCount, 0u) << "released while the dying values let go";
    EXPECT_TRUE(death.watchedQueued) << "waiting for the drain when its owner is deleted";
    EXPECT_EQ(death.recycledHead, nullptr) << "not yet recycled when its owner is deleted";
    EXPECT_EQ(StringPool::spFirstFree, nullptr) << "the recycled value was freed";
    // The only collected item is the probe itself. The string and the rest of what it owned are
    // counted in the other pool, by the next check.
    EXPECT_EQ(gpGCPoolManager->GetItemsAllocated(), gc - 1);
    EXPECT_EQ(gpNonGCPoolManager->GetItemsAllocated(), nonGC - 4)
        << "the slots, the member's name, the string value and its text";
}

TEST_F(KelGCTest, TheRecyclingListsEndEmpty)
{
    KelInteger::Create(1);
    KelFloat::Create(1.5f);
    KelBoolean::Create(true);
    KelString::Create("temporary");
    gpValuesToRelease->ReleaseValues();
    // Makes sure that the drain really filled the lists with the unreferenced values created
    // above. Without this, the empty lists after the collection would prove nothing.
    ASSERT_NE(KelInteger::GetFirstFree(), nullptr);
    ASSERT_NE(StringPool::spFirstFree, nullptr);

    KelGC::CleanUnreachable();
    EXPECT_EQ(KelInteger::GetFirstFree(), nullptr);
    EXPECT_EQ(KelFloat::GetFirstFree(), nullptr);
    EXPECT_EQ(KelBoolean::GetFirstFree(), nullptr);
    EXPECT_EQ(StringPool::spFirstFree, nullptr);
}

TEST_F(KelGCTest, TheRegistrationTableKeepsWhatItHolds)
{
    auto* registered = new GCProbe();
    gpObjRegistrationHash = new KelNativeHash(8);
    const OvStringC name("Widget");
    // The table is the probe's only holder: it gets no extra reference and no root flag, so its
    // survival shows that the collector also marks from the table.
    gpObjRegistrationHash->Set(&name, registered);
    KelGC::CleanUnreachable();
    EXPECT_FALSE(ProbeDied(registered));
    EXPECT_FALSE(registered->getGCMark());
}

TEST_F(KelGCTest, TheStartUpValuesSurviveACollection)
{
    const uint32_t gc = gpGCPoolManager->GetItemsAllocated();
    KelGC::CleanUnreachable();
    EXPECT_EQ(gpGCPoolManager->GetItemsAllocated(), gc);
}

TEST_F(KelGCTest, APartialCollectionOnlyRaisesTheRequest)
{
    auto* garbage = new GCProbe();
    // Holds the probe against the drain, so that finding it alive after the call means that no
    // collection took place there and then.
    garbage->AddRef();
    EXPECT_EQ(gbGarbageCollectThisFrame, 0);
    KelPartialGarbageCollection();
    EXPECT_EQ(gbGarbageCollectThisFrame, 1);
    EXPECT_FALSE(ProbeDied(garbage));
    garbage->Release();
}

TEST_F(KelGCTest, ShutDownFreesCyclesAndEverythingTheRuntimeMade)
{
    auto* a = new GCProbe();
    auto* b = new GCProbe();
    SetMember(a, "b", b);
    SetMember(b, "a", a);
    SetMember(a, "text", KelString::Create("kept until the end"));
    // The cycle is rooted and also registered below, which are the two things that keep a value
    // through a normal collection. Neither may keep it past shut-down.
    a->setGCRoot(1);
    gpObjRegistrationHash = new KelNativeHash(8);
    const OvStringC name("A");
    gpObjRegistrationHash->Set(&name, a);
    // The fixture's tear-down runs the runtime's shut-down and checks that
    // every pool item and host block came back.
}

// The collection runs on a console thread whose stack is the smallest a
// console thread gets.
void CollectOnASmallStack()
{
    OSTestWorld world(5);
    OSThread thread;
    auto collect = [](void*) -> void* {
        KelGC::CleanUnreachable();
        return nullptr;
    };
    // The stack is 1 << 20 bytes, that is 1 MiB. A failed assertion returns from this helper only,
    // and the calling test goes on to its own checks.
    ASSERT_TRUE(OSCreateThread(&thread, collect, nullptr, nullptr, 1 << 20, 4, 0));
    OSResumeThread(&thread);
    // Waits for the collection to end, so the caller can read the pool counts without racing the
    // thread.
    OSJoinThread(&thread);
    EXPECT_TRUE(world.Close());
}

TEST_F(KelGCTest, ALongRootedChainSurvivesOnASmallStackAndTheNextCollectionFreesItOnceUnrooted)
{
    // With 1 MiB of stack, a collector that recursed once per link would have about 5 bytes for
    // each of the 200000 calls, so any recursion along the chain overflows.
    constexpr int kLength = 200000;
    // Too many values for the runtime's heap: the host serves them.
    Restart(KelInitParmsT(), false, true);
    const uint32_t before = gpGCPoolManager->GetItemsAllocated();
    KelObject* first = new KelObject(KelVFT_Object, 1);
    first->AddRef();
    KelObject* head = first;
    for (int i = 1; i < kLength; ++i) {
        auto* next = new KelObject(KelVFT_Object, 1);
        next->AddRef();
        SetMember(next, "next", head);
        // The new object's member now holds the old head, so the reference taken at its creation
        // is given back. Each link is left with a count of 1.
        head->Release();
        head = next;
        if (i % 128 == 0) gpValuesToRelease->ReleaseValues();
    }
    // The oldest refers back to the newest, so counting alone never frees the chain.
    SetMember(first, "next", head);
    // Every "next" points from a newer object to an older one, so rooting the newest makes the
    // whole chain reachable.
    head->setGCRoot(1);
    gpValuesToRelease->ReleaseValues();
    ASSERT_EQ(gpGCPoolManager->GetItemsAllocated(), before + kLength);

    CollectOnASmallStack();
    EXPECT_EQ(gpGCPoolManager->GetItemsAllocated(), before + kLength);

    head->setGCRoot(0);
    // The head still has the reference from the oldest object's member, so this release frees
    // nothing and all 200000 objects are left to the second collection.
    head->Release();
    CollectOnASmallStack();
    EXPECT_EQ(gpGCPoolManager->GetItemsAllocated(), before);
}

}  // namespace
