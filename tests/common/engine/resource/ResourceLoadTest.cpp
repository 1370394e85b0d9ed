// A manager over archives built at test time, loading through the loader
// thread: shared references, the cache and revival, asynchronous loads,
// redirected ids, resources embedded in other files, the whole-kind
// operations, and the loader's way with ids mapped or refused meanwhile.
#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/EFileSystem.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tools/ResourceIndexWriter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixture with a running loader and two kinds that both have an entry named alpha, one kind
// caching and one not. The tests tell a read from a revival by the managers' read counts, and a
// deletion by the number of live TestResource objects.
class ResourceLoadTest : public ResourceWorld {
protected:
    // The steps depend on each other: the index and archives must be on the disc before the loader
    // starts, and the loader must run before the managers are set up, as index blocks are found
    // through it. The shaders entry is given its id outright because a test needs that very id.
    void SetUp() override
    {
        ResourceWorld::SetUp();
        BuildDisc({Entry("testkind", "alpha"), Entry("testkind", "beta", 64), Entry("testkind", "gamma"),
                   Entry("plainkind", "alpha"), Entry("emitters", "e1"), Entry("emitters", "e2"),
                   Entry("emitters", "e3"), Entry("emitters", "e4"), Entry("emitters", "e5"),
                   ResourceEntry{"shaders", "served", EntryBytes("served"), 0x2D516CAF}});
        StartLoader();
        m_cached.Init("testkind");
        m_plain.Init("plainkind");
    }
    // Allocation faults go off first, in case a test left early with them still armed; the
    // shut-downs should not run short of memory. The managers leave before the base class takes
    // its part down.
    void TearDown() override
    {
        ContainerAllocFaultsOff();
        m_cached.Shutdown();
        m_plain.Shutdown();
        ResourceWorld::TearDown();
    }

    // The constructor flag says whether the kind caches, that is, whether a resource may stay in
    // memory once its last reference is gone.
    TestKindManager m_cached{true};
    TestKindManager m_plain{false};
};

TEST_F(ResourceLoadTest, TwoReferencesToOneNameShareOneObject)
{
    EResource* const first = m_cached.AddRef("alpha");
    EResource* const second = m_cached.AddRef("alpha");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->GetNumRefs(), 2);
    EXPECT_EQ(m_cached.m_reads, 1);
    EXPECT_EQ(AsTest(first)->m_bytes, EntryBytes("alpha"));
    EXPECT_EQ(first->GetResId(), Id("alpha"));
    EXPECT_EQ(first->GetResSize(), 40u) << "the entry's length, as the kind recorded none";
    EXPECT_TRUE(first->IsLoadable());
    EXPECT_EQ(first->GetManager(), &m_cached);
    EXPECT_EQ(m_cached.m_readThreads.front(), Loader().GetThreadId()) << "read on the loader thread";
    // Each AddRef needs its own release. The first takes the count from 2 to 1, the second to 0,
    // which deletes the object as caching is disabled.
    m_cached.DelRef(first, DISABLE_CACHING);
    m_cached.DelRef(first, DISABLE_CACHING);
}

TEST_F(ResourceLoadTest, NoNameAndUnknownNamesGiveNullWithoutALoadForTheFirst)
{
    const uint32_t sent = TotalSent();
    // The typed zero selects the overload taking an id; a plain 0 would convert to a pointer just
    // as well and make the call ambiguous.
    EXPECT_EQ(m_cached.AddRef(uint32_t{0}), nullptr);
    // The name undefined, in any case, stands for no resource, just as a null name does, and is
    // turned away on the calling thread.
    EXPECT_EQ(m_cached.AddRef("undefined"), nullptr);
    EXPECT_EQ(m_cached.AddRef("UnDeFiNeD"), nullptr);
    EXPECT_EQ(m_cached.AddRefAsync(static_cast<const char*>(nullptr)), nullptr);
    EXPECT_EQ(TotalSent(), sent) << "id 0 never reaches the loader";
    EXPECT_EQ(m_cached.AddRef("nobody"), nullptr);
    EXPECT_EQ(m_cached.m_reads, 0) << "an id the index does not list is not read";
    EXPECT_FALSE(m_cached.IsValid(Id("nobody")));
    EXPECT_TRUE(m_cached.IsValid(Id("beta")));
    EXPECT_EQ(m_cached.GetSize(Id("beta")), 64u);
    // Entries begin on 32-byte boundaries within their archive.
    EXPECT_EQ(m_cached.GetPos(Id("beta")) % 32, 0u);
    EXPECT_FALSE(m_plain.IsValid(Id("beta"))) << "another kind's block";
}

// Follows one object through count 2, 1, 0, cached, revived and deleted. The pointer stays the
// same up to the final release, as caching keeps the object itself and not just its data.
TEST_F(ResourceLoadTest, ACachingKindKeepsItsLastReleaseAndRevivesTheSameObject)
{
    EResource* const res = m_cached.AddRef("alpha");
    m_cached.AddRef(res);
    m_cached.DelRef(res, ENABLE_CACHING);
    m_cached.DelRef(res, ENABLE_CACHING);
    EXPECT_TRUE(m_cached.IsLoaded(Id("alpha")));
    // IsLoaded counts cached objects, GetRef does not: it returns an object only while somebody
    // holds a reference.
    EXPECT_EQ(m_cached.GetRef("alpha"), nullptr);
    EXPECT_EQ(m_cached.GetUnreferencedResourceCount(), 1);
    // Two releases but one call: sub-resources are let go only when the last reference goes.
    EXPECT_EQ(AsTest(res)->m_delRefSubs, 1);
    m_cached.DelRef(res, ENABLE_CACHING);
    EXPECT_EQ(res->GetNumRefs(), 0) << "a count at 0 stays there";

    EXPECT_EQ(m_cached.AddRef("alpha"), res);
    EXPECT_EQ(res->GetNumRefs(), 1);
    EXPECT_EQ(m_cached.m_reads, 1) << "revived, not read again";
    EXPECT_EQ(AsTest(res)->m_tryIncrements, 1) << "off the loader thread its sub-resources must all be there";
    EXPECT_EQ(m_cached.GetUnreferencedResourceCount(), 0);

    m_cached.DelRef(res, DISABLE_CACHING);
    EXPECT_FALSE(m_cached.IsLoaded(Id("alpha"))) << "a release without caching deletes, caching kind or not";
    EXPECT_EQ(TestResource::s_live, 0);
}

TEST_F(ResourceLoadTest, AKindThatDoesNotCacheDeletesAtTheLastRelease)
{
    EResource* const res = m_plain.AddRef("alpha");
    ASSERT_NE(res, nullptr);
    // Caching needs both the kind and the release to allow it. Here the release does and the kind
    // does not, so the object is deleted.
    m_plain.DelRef(res, ENABLE_CACHING);
    EXPECT_FALSE(m_plain.IsLoaded(Id("alpha")));
    EXPECT_EQ(TestResource::s_live, 0);
}

TEST_F(ResourceLoadTest, ARevivalThatNeedsMissingSubResourcesGoesToTheLoader)
{
    EResource* const res = m_cached.AddRef("beta");
    m_cached.DelRef(res, ENABLE_CACHING);
    // Makes the attempt to take the sub-resources on the test thread fail, so the revival cannot
    // finish there.
    AsTest(res)->m_subResourcesLoaded = false;
    EXPECT_EQ(m_cached.AddRef("beta"), res);
    // Still 1 after the revival: the loader does not repeat the failed attempt but takes the
    // sub-resources outright, which the next check counts. The resource's own bytes are not read
    // again.
    EXPECT_EQ(AsTest(res)->m_tryIncrements, 1);
    EXPECT_EQ(AsTest(res)->m_addRefSubs, 1) << "revived on the loader thread, sub-resources taken there";
    EXPECT_EQ(m_cached.m_reads, 1);
    EXPECT_EQ(res->GetNumRefs(), 1);
    EXPECT_EQ(m_cached.GetUnreferencedResourceCount(), 0);
    m_cached.DelRef(res, DISABLE_CACHING);
}

TEST_F(ResourceLoadTest, AnAsynchronousLoadCompletesAndIsFoundByPolling)
{
    // Null means not in memory yet, not failed. The loader takes the reference when the load
    // completes, so the caller owes a release although it was handed no pointer.
    EXPECT_EQ(m_cached.AddRefAsync("gamma"), nullptr);
    _pResLoader->FlushCommandQueue();
    // GetRef only looks: the count of 1 belongs to the asynchronous request above.
    EResource* const res = m_cached.GetRef("gamma");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->GetNumRefs(), 1);
    EXPECT_EQ(m_cached.AddRefAsync("gamma"), res) << "in memory: referenced at once";
    EXPECT_EQ(res->GetNumRefs(), 2);
    // The two releases, by name and by id, match the two asynchronous requests and bring the count
    // from 2 to 0.
    m_cached.DelRefAsync("gamma", ENABLE_CACHING);
    m_cached.DelRefAsync(Id("gamma"), ENABLE_CACHING);
    EXPECT_EQ(m_cached.GetUnreferencedResourceCount(), 1);
    // Releasing a name that was never loaded must change nothing. The flush makes sure that
    // anything the call queued has run before the count is read.
    m_cached.DelRefAsync("never loaded", ENABLE_CACHING);
    _pResLoader->FlushCommandQueue();
    EXPECT_EQ(m_cached.GetUnreferencedResourceCount(), 1);
}

TEST_F(ResourceLoadTest, TheShaderKindServesARetiredIdAsAnother)
{
    TestKindManager shaders;
    shaders.Init("shaders");
    // The shaders kind maps this id to 0x2D516CAF before loading, so the object carries the served
    // id. AddRef and DelRef by id both translate, which keeps a caller that knows only the old id
    // balanced.
    EResource* const res = shaders.AddRef(0xCFADA744);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->GetResId(), 0x2D516CAFu);
    EXPECT_EQ(shaders.GetManagerType(), 1u);
    EXPECT_EQ(shaders.GetRef(0xCFADA744), nullptr) << "GetRef does not translate";
    shaders.DelRef(0xCFADA744, DISABLE_CACHING);
    EXPECT_FALSE(shaders.IsLoaded(0x2D516CAF)) << "a release by id translates";
    shaders.Shutdown();
}

TEST_F(ResourceLoadTest, AResourceInAnotherFileLeavesThatFileJustBehindItsEntry)
{
    // Two entries back to back behind 8 bytes of something else.
    std::vector<uint8_t> bundle(8, 0xAA);
    const std::vector<uint8_t> first = EntryBytes("first", 20), second = EntryBytes("second", 30);
    bundle.insert(bundle.end(), first.begin(), first.end());
    bundle.insert(bundle.end(), second.begin(), second.end());
    m_disc.Add("DATA/BUNDLE.BIN", bundle);
    // SetUp has already mounted a disc without the bundle, so the drive is reset and the disc
    // mounted again with the new file on it.
    DVDResetForTest();
    MountDisc();
    EFile* file = nullptr;
    ASSERT_TRUE(UlmFileSys().Create(file, "DATA/BUNDLE.BIN", "rb", EFile::DT_UNSPECIFIED, EFile::AM_UNSPECIFIED, 0));

    // The reader stops short of the first entry and runs past the second.
    m_plain.m_reader = [](EFile* f, uint32_t length, uint32_t id) {
        auto* const res = new TestResource;
        res->SetResId(id);
        res->m_bytes.resize(length == 20 ? 5 : length + 4);
        f->Read(res->m_bytes.data(), uint32_t(res->m_bytes.size()));
        return res;
    };
    file->Seek(8, EFile::ST_SET);
    EResource* const a = m_plain.AddRef("first", file, 20);
    // The entry began at 8 and is 20 long, so the file stands at 28 although the reader stopped at
    // 13. The second entry then ends at 28 + 30 = 58.
    EXPECT_EQ(file->Tell(), 28);
    EResource* const b = m_plain.AddRef("second", file, 30);
    EXPECT_EQ(file->Tell(), 58);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(AsTest(a)->m_bytes, std::vector<uint8_t>(first.begin(), first.begin() + 5));

    // Already loaded: the entry's bytes are stepped over.
    file->Seek(8, EFile::ST_SET);
    // The name is found in memory and the reader does not run, yet the file must still move from 8
    // to 28, or a caller reading entries in a row would lose its place.
    EXPECT_EQ(m_plain.AddRef("first", file, 20), a);
    EXPECT_EQ(file->Tell(), 28);
    EXPECT_EQ(m_plain.m_reads, 2);
    // The first entry was requested twice and the second once, hence three releases.
    m_plain.DelRef(a, ENABLE_CACHING);
    m_plain.DelRef(a, ENABLE_CACHING);
    m_plain.DelRef(b, ENABLE_CACHING);
    EFileSystem::Destroy(file);
}

// The loader drops its own reference once the load is done, so the resource ends in the cache,
// where the next AddRef can revive it.
TEST_F(ResourceLoadTest, PreloadingLeavesTheResourceCachedWithoutAReference)
{
    EXPECT_TRUE(m_cached.PreloadResource("beta"));
    _pResLoader->FlushCommandQueue();
    EXPECT_TRUE(m_cached.IsLoaded(Id("beta")));
    EXPECT_EQ(m_cached.GetRef("beta"), nullptr);
    EXPECT_EQ(m_cached.GetUnreferencedResourceCount(), 1);
    const uint32_t sent = TotalSent();
    EXPECT_TRUE(m_cached.PreloadResource("beta"));
    EXPECT_EQ(TotalSent(), sent) << "mapped already: nothing queued";
}

TEST_F(ResourceLoadTest, AnIdMappedWhileItWasReadKeepsTheMappedCopy)
{
    auto* const byCode = new TestResource;
    // Plays the part of code that maps an object under the same id while the loader is reading it.
    // The copy mapped first wins, and the one read afterwards is thrown away.
    m_cached.m_reader = [&](EFile* f, uint32_t length, uint32_t id) {
        EXPECT_TRUE(m_cached.AddResource(byCode, id));
        return TestKindManager::ReadWhole(f, length, id);
    };
    EResource* const res = m_cached.AddRef("alpha");
    EXPECT_EQ(res, byCode);
    EXPECT_EQ(byCode->GetNumRefs(), 2) << "its own and the requester's";
    EXPECT_EQ(TestResource::s_live, 1) << "the object read has no owner and is gone";
    // Two releases are needed, one for the reference AddResource gave the object and one for the
    // request.
    m_cached.DelRef(res, DISABLE_CACHING);
    m_cached.DelRef(res, DISABLE_CACHING);
    EXPECT_EQ(TestResource::s_live, 0);
}

TEST_F(ResourceLoadTest, AnObjectReadIntoAFullMapIsDeleted)
{
    TestKindManager emitters(false);
    emitters.Init("emitters");
    std::vector<EResource*> held;
    for (const char* name : {"e1", "e2", "e3", "e4"}) held.push_back(emitters.AddRef(name));
    // Four resources are mapped by now and the fifth insertion needs memory, which is refused from
    // the next allocation on. Five reads with four live objects show that the entry was read and
    // then deleted, not leaked.
    ContainerAllocFailAfter(0);
    EXPECT_EQ(emitters.AddRef("e5"), nullptr);
    // Turned off before the releases and the shut-down, so that these run with memory available.
    ContainerAllocFaultsOff();
    EXPECT_EQ(emitters.m_reads, 5);
    EXPECT_EQ(TestResource::s_live, 4);
    for (EResource* res : held) emitters.DelRef(res, ENABLE_CACHING);
    emitters.Shutdown();
}

// One kind whose archive lies in an order other than its ids': id 1 last,
// id 2 first, id 3 between.
class WholeKindTest : public ResourceWorld {
protected:
    // The index is written by hand because the test needs positions that disagree with the id
    // order; three 32-byte entries fill the 96 bytes of the archive.
    void SetUp() override
    {
        ResourceWorld::SetUp();
        std::vector<uint8_t> archive(96, 0);
        std::vector<uint8_t> index;
        ASSERT_TRUE(BuildResourceIndex({{"testkind", {{1, 64, 32}, {2, 0, 32}, {3, 32, 32}}, IndexBlockForm::Short}},
                                       index)
                        .Ok());
        m_disc.Add("DATA/TESTKIND.ARC", archive);
        m_disc.Add("DATA/INDEX.IND", index);
        MountDisc();
        StartLoader();
        m_kind.Init("testkind");
        // Notes the ids in the order the loader reads them, then reads as usual.
        m_kind.m_reader = [this](EFile* f, uint32_t length, uint32_t id) {
            m_order.push_back(id);
            return TestKindManager::ReadWhole(f, length, id);
        };
    }
    void TearDown() override
    {
        m_kind.Shutdown();
        ResourceWorld::TearDown();
    }

    TestKindManager m_kind;
    std::vector<uint32_t> m_order;
};

TEST_F(WholeKindTest, AddRefAllLoadsInArchiveOrderAndDelRefAllReleasesWhatIsMapped)
{
    const uint32_t sent = TotalSent();
    m_kind.DelRefAll();
    EXPECT_EQ(TotalSent(), sent) << "nothing loaded: nothing released, nothing queued";
    m_kind.AddRefAll();
    // Positions 0, 32 and 64 belong to ids 2, 3 and 1. The order can be checked without a flush,
    // so AddRefAll returns only when its loads are done.
    EXPECT_EQ(m_order, (std::vector<uint32_t>{2, 3, 1}));
    for (uint32_t id : {1u, 2u, 3u}) EXPECT_EQ(m_kind.GetRef(id)->GetNumRefs(), 1) << id;
    // Takes one reference from each mapped resource, so all three drop from 1 to 0 and stay
    // cached.
    m_kind.DelRefAll();
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 3);
    m_kind.DelRefAll();
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 3) << "cached ones are not released twice";
}

TEST_F(WholeKindTest, AddDelRefAllLeavesTheWholeKindCached)
{
    // Each resource is loaded and released at once, so nothing is left referenced and the kind can
    // be freed as a whole. Freeing finds the kind by name in any case.
    m_kind.AddDelRefAll();
    EXPECT_EQ(m_order, (std::vector<uint32_t>{2, 3, 1}));
    EXPECT_EQ(m_kind.GetUnreferencedResourceCount(), 3);
    EXPECT_EQ(m_kind.GetRef(2u), nullptr);
    EXPECT_TRUE(_pResLoader->FreeUnreferencedResources("TESTKIND"));
    EXPECT_EQ(TestResource::s_live, 0);
}

}  // namespace
