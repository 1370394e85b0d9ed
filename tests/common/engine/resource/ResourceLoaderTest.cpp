// The loader thread: cancelling queued loads, releases racing a load in
// hand, pausing, the queue limit that makes requests synchronous, requests
// made on the loader thread, the index files and the archives, and a
// shut-down that joins the thread.
#include "common/base/core/ByteOrder.h"
#include "tests/common/base/ngc/TraceCapture.h"
#include "tests/common/engine/resource/ResourceWorld.h"
#include "tools/ResourceIndexWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// True if any one of the texts contains the given words. An empty list gives false, so a check for
// a message fails when nothing was traced.
bool Mentions(const std::vector<std::string>& texts, const std::string& what)
{
    for (const std::string& text : texts) {
        if (text.find(what) != std::string::npos) return true;
    }
    return false;
}

// Fixture for what happens between a request and its load. The blocker is a resource loaded only
// to occupy the paused loader, so that commands sent after it stay in the queue and can be counted
// or cancelled.
class ResourceLoaderTest : public ResourceWorld {
protected:
    void SetUp() override
    {
        ResourceWorld::SetUp();
        BuildDisc({Entry("testkind", "blocker"), Entry("testkind", "alpha"), Entry("testkind", "beta"),
                   Entry("plainkind", "alpha"), ResourceEntry{"shaders", "served", EntryBytes("served"), 0x2D516CAF}});
        StartLoader();
        m_cached.Init("testkind");
        m_plain.Init("plainkind");
    }
    // The pause is lifted first because a manager's shut-down drains the queue: with the loader
    // still paused, as after a test that left early, it would wait for good.
    void TearDown() override
    {
        _pResLoader->UnPauseLoads();
        m_cached.Shutdown();
        m_plain.Shutdown();
        ResourceWorld::TearDown();
    }

    // Pauses the loader with the blocker's load in hand: later commands wait.
    void PauseWithBlockerInHand()
    {
        _pResLoader->PauseLoads();
        EXPECT_EQ(m_cached.AddRefAsync("blocker"), nullptr);
        // Gives the loader the chance to take the command off the queue; it then stops at the
        // pause before reading. That is why the queue count and the read count are both 0. Without
        // this step the blocker would still be queued and upset the counts that follow.
        LetOthersRun();
        EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 0) << "the blocker is in hand";
        EXPECT_EQ(m_cached.m_reads, 0);
    }

    // The flush comes after the pause is lifted, so on return the blocker and the commands queued
    // behind it have been carried out.
    void Resume()
    {
        _pResLoader->UnPauseLoads();
        _pResLoader->FlushCommandQueue();
    }

    TestKindManager m_cached{true};
    TestKindManager m_plain{false};
};

TEST_F(ResourceLoaderTest, AReleaseByIdCancelsALoadStillQueued)
{
    PauseWithBlockerInHand();
    EXPECT_EQ(m_cached.AddRefAsync("alpha"), nullptr);
    EXPECT_TRUE(_pResLoader->IsInQueue(&m_cached, Id("alpha")));
    // Nothing is mapped under this id yet, so the release finds its load in the queue and takes it
    // out. The reference is never taken, and the count needs no correction.
    m_cached.DelRef("alpha", ENABLE_CACHING);
    EXPECT_FALSE(_pResLoader->IsInQueue(&m_cached, Id("alpha")));
    Resume();
    EXPECT_EQ(m_cached.m_reads, 1) << "only the blocker was read";
    EXPECT_FALSE(m_cached.IsLoaded(Id("alpha")));
    // The blocker did load and holds the reference of its asynchronous request, which is given
    // back here.
    m_cached.DelRefAsync("blocker", DISABLE_CACHING);
}

TEST_F(ResourceLoaderTest, AReleaseOfARedirectedIdCancelsTheLoadItQueued)
{
    TestKindManager shaders(true);
    shaders.Init("shaders");
    PauseWithBlockerInHand();
    EXPECT_EQ(shaders.AddRefAsync(0xCFADA744), nullptr);
    EXPECT_TRUE(_pResLoader->IsInQueue(&shaders, 0x2D516CAF)) << "the load is queued under the served id";
    // The release is given the old id while the queue holds the served one. It has to translate
    // before searching, or the load would go ahead and leave a reference nobody gives back.
    shaders.DelRef(0xCFADA744, ENABLE_CACHING);
    EXPECT_FALSE(_pResLoader->IsInQueue(&shaders, 0x2D516CAF));
    Resume();
    EXPECT_EQ(shaders.m_reads, 0);
    EXPECT_FALSE(shaders.IsLoaded(0x2D516CAF)) << "nothing left referenced";
    m_cached.DelRefAsync("blocker", DISABLE_CACHING);
    shaders.Shutdown();
}

TEST_F(ResourceLoaderTest, AReleaseOfTheObjectCancelsItsQueuedLoadAndKeepsTheCount)
{
    PauseWithBlockerInHand();
    EXPECT_EQ(m_plain.AddRefAsync("alpha"), nullptr);
    auto* const copy = new TestResource;
    // Maps an object under an id whose load is still queued. The id now has two claims, the
    // object's own reference and the one the queued load would add.
    ASSERT_TRUE(m_plain.AddResource(copy, Id("alpha")));
    // Releasing the object cancels the queued load instead of lowering the count, which leaves one
    // claim and one reference. Lowering the count as well would delete the copy while it is still
    // held.
    m_plain.DelRef(copy, ENABLE_CACHING);
    EXPECT_EQ(copy->GetNumRefs(), 1) << "the cancelled load's reference was the one released";
    Resume();
    EXPECT_EQ(m_plain.m_reads, 0);
    EXPECT_EQ(m_plain.GetRef("alpha"), copy);
    // With no load left to cancel this release does lower the count, from 1 to 0, and deletes the
    // copy as the kind does not cache.
    m_plain.DelRef(copy, ENABLE_CACHING);
    EXPECT_EQ(TestResource::s_live, 1) << "only the blocker is left";
    m_cached.DelRefAsync("blocker", DISABLE_CACHING);
}

// A load the loader has already taken can no longer be pulled from the queue. The release is
// therefore queued behind it and runs once the resource is mapped.
TEST_F(ResourceLoaderTest, AReleaseByIdOfTheLoadInHandWaitsBehindIt)
{
    _pResLoader->PauseLoads();
    EXPECT_EQ(m_cached.AddRefAsync("alpha"), nullptr);
    LetOthersRun();
    // Fatal, because the rest only makes sense once the load has left the queue; with it still
    // queued the release would cancel it.
    ASSERT_TRUE(Loader().IsLoadInHand(&m_cached, Id("alpha")));
    m_cached.DelRef("alpha", ENABLE_CACHING);
    EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 1) << "the release is queued, not lost";
    Resume();
    EXPECT_EQ(m_cached.m_reads, 1);
    EXPECT_TRUE(m_cached.IsLoaded(Id("alpha")));
    EXPECT_EQ(m_cached.GetRef("alpha"), nullptr) << "loaded and released into the cache";
    EXPECT_EQ(m_cached.GetUnreferencedResourceCount(), 1);

    m_cached.DelRef("beta", ENABLE_CACHING);
    EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 0) << "an id neither mapped nor loading is ignored";
}

TEST_F(ResourceLoaderTest, AnUnpauseNobodyWaitedForDoesNotLetALaterPauseThrough)
{
    // Lifts a pause twice that was never set. If such calls were saved up, the loader would pass
    // through the next pause without stopping.
    _pResLoader->UnPauseLoads();
    _pResLoader->UnPauseLoads();
    _pResLoader->PauseLoads();
    EXPECT_TRUE(_pResLoader->AreLoadsPaused());
    EXPECT_EQ(m_cached.AddRefAsync("alpha"), nullptr);
    LetOthersRun();
    EXPECT_EQ(m_cached.m_reads, 0) << "the pause holds until lifted";
    // The load is in hand, yet a loader held by a pause does not count as busy, so polling IsBusy
    // does not show that the work is done.
    EXPECT_FALSE(_pResLoader->IsBusy()) << "paused, it reports only a command being processed";
    Resume();
    EXPECT_EQ(m_cached.m_reads, 1);
    EXPECT_FALSE(_pResLoader->AreLoadsPaused());
    m_cached.DelRef("alpha", ENABLE_CACHING);
}

TEST_F(ResourceLoaderTest, AFlushWaitsForTheCommandInHandButNotForAnIdleLoader)
{
    _pResLoader->PauseLoads();
    const uint32_t sent = TotalSent();
    // Returns at once. Had the flush sent a command and waited for an answer, the paused loader
    // would never give one and the test would hang here.
    _pResLoader->FlushCommandQueue();
    EXPECT_EQ(TotalSent(), sent) << "with nothing queued or in hand, even a paused loader is not asked";

    PauseWithBlockerInHand();
    // Static because the thread function must be a plain function pointer, so its lambda cannot
    // capture. It is reset by hand since the initial value would hold only for the first run in a
    // process.
    static bool s_flushed;
    s_flushed = false;
    OSThread flusher;
    const auto flush = [](void*) -> void* {
        // Runs on a second thread: flushing on the test thread would block it, and nobody would be
        // left to lift the pause.
        _pResLoader->FlushCommandQueue();
        s_flushed = true;
        return nullptr;
    };
    ASSERT_TRUE(OSCreateThread(&flusher, flush, nullptr, nullptr, 0, kApplicationPriority, 0));
    // OSCreateThread leaves the new thread suspended, so it starts only here.
    OSResumeThread(&flusher);
    LetOthersRun();
    EXPECT_FALSE(s_flushed) << "the blocker is still in hand";
    _pResLoader->UnPauseLoads();
    LetOthersRun();
    EXPECT_TRUE(s_flushed);
    EXPECT_EQ(m_cached.m_reads, 1);
    m_cached.DelRef("blocker", DISABLE_CACHING);
}

TEST_F(ResourceLoaderTest, PastTheQueueLimitAnAsynchronousLoadWaitsForTheQueue)
{
    // More urgent than the loader, the test thread fills the queue unhindered.
    OSThread* const self = OSGetCurrentThread();
    // Lower numbers are more urgent. The loader cannot run until the test thread blocks, which
    // makes the queue counts below exact.
    OSSetThreadPriority(self, 5);
    // Unloads of ids that are not loaded serve as filler: they take up places in the queue without
    // reading anything.
    for (int i = 0; i < EResourceLoaderImpl::kAsyncQueueLimit; ++i) _pResLoader->Unload(&m_cached, 0x5000 + i);
    EXPECT_TRUE(_pResLoader->IsBusy());
    EXPECT_EQ(m_cached.AddRefAsync("alpha"), nullptr) << "243 queued: still asynchronous";
    EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 244);
    // The limit is checked against what is already queued. At 243 the load of alpha still went in
    // asynchronously as the 244th command; at 244 this call waits, which lets the loader run, and
    // comes back with the object and an empty queue.
    EResource* const beta = m_cached.AddRefAsync("beta");
    ASSERT_NE(beta, nullptr) << "244 queued: made synchronous";
    EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 0);
    EXPECT_EQ(beta->GetNumRefs(), 1);
    OSSetThreadPriority(self, kApplicationPriority);
    int32_t count = 0, maxCount = 0, size = 0;
    uint32_t total = 0;
    _pResLoader->GetQueueStats(count, maxCount, total, size);
    // 244 commands were queued before the call for beta, so that call added two more before
    // waiting.
    EXPECT_EQ(maxCount, 246);
    EXPECT_EQ(size, 1500);
    // Both loads took a reference, though only beta's came back as a pointer; alpha is released by
    // name.
    m_cached.DelRef(beta, ENABLE_CACHING);
    m_cached.DelRef("alpha", ENABLE_CACHING);
}

TEST_F(ResourceLoaderTest, ARequestMadeOnTheLoaderThreadIsServedOnTheSpot)
{
    EResource* sub = nullptr;
    uint32_t sentDuringRead = 0;
    // Runs on the loader thread in the middle of a read, as a resource does that needs another
    // one. A queued request or a real flush would have the loader wait for itself, so both must be
    // handled without sending anything.
    m_cached.m_reader = [&](EFile* f, uint32_t length, uint32_t id) {
        if (id == Id("alpha")) {
            const uint32_t before = TotalSent();
            sub = m_plain.AddRef("alpha");
            _pResLoader->FlushCommandQueue();
            sentDuringRead = TotalSent() - before;
        }
        return TestKindManager::ReadWhole(f, length, id);
    };
    EResource* const res = m_cached.AddRef("alpha");
    ASSERT_NE(res, nullptr);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sentDuringRead, 0u) << "nothing queued, no flush waited for";
    EXPECT_EQ(m_plain.m_readThreads.front(), Loader().GetThreadId());
    m_plain.DelRef(sub, ENABLE_CACHING);
    m_cached.DelRef(res, DISABLE_CACHING);
}

TEST_F(ResourceLoaderTest, RawReadsOfAnArchiveGoThroughTheLoader)
{
    const uint32_t pos = m_cached.GetPos(Id("beta"));
    std::vector<uint8_t> bytes(40, 0);
    // This read waits and returns the byte count; the position is counted from the start of the
    // archive, as the index gives it.
    EXPECT_EQ(m_cached.ReadData(bytes.data(), pos, 40), 40u);
    EXPECT_EQ(bytes, EntryBytes("beta"));

    EResLoadCmdResult result;
    std::vector<uint8_t> later(8, 0);
    // The call does not wait, so it returns 0 and the outcome arrives in the result structure.
    // Buffer and structure both have to outlive the command, and neither may be read before the
    // flush.
    EXPECT_EQ(_pResLoader->ReadData(&m_cached, later.data(), pos, 8, false, &result), 0u);
    _pResLoader->FlushCommandQueue();
    EXPECT_TRUE(result.bFinished);
    EXPECT_EQ(result.uLength, 8u);
    EXPECT_EQ(later, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8));

    // Closing only drops the open file. The manager stays usable, and its next load opens the
    // archive again.
    _pResLoader->CloseArchiveFile(&m_cached);
    EResource* const res = m_cached.AddRef("beta");
    ASSERT_NE(res, nullptr) << "a closed archive opens again on use";
    m_cached.DelRef(res, DISABLE_CACHING);
}

TEST_F(ResourceLoaderTest, ManagersAreFoundByKindInAnyCase)
{
    EXPECT_EQ(_pResLoader->FindResourceManager("TESTKIND"), &m_cached);
    EXPECT_EQ(_pResLoader->FindResourceManager("plainKind"), &m_plain);
    EXPECT_EQ(_pResLoader->FindResourceManager("nokind"), nullptr);
    // Leaves one cached resource behind for the counts below. Called without a kind, the count and
    // the freeing cover the managers together; an unknown kind gives false.
    m_cached.DelRef(m_cached.AddRef("alpha"), ENABLE_CACHING);
    EXPECT_EQ(_pResLoader->GetUnreferencedResourceCount("testkind"), 1);
    EXPECT_EQ(_pResLoader->GetUnreferencedResourceCount(), 1);
    EXPECT_FALSE(_pResLoader->FreeUnreferencedResources("nokind"));
    EXPECT_TRUE(_pResLoader->FreeUnreferencedResources());
    EXPECT_EQ(_pResLoader->GetUnreferencedResourceCount(), 0);
}

TEST_F(ResourceLoaderTest, ShutdownDrainsTheQueueAndJoinsTheThread)
{
    EResource* const held = m_plain.AddRef("alpha");
    ASSERT_NE(held, nullptr);
    EResource* queued = nullptr;
    // Keeps the pointer of the object read, since the asynchronous request returns null and the
    // manager is gone when the object is checked.
    m_cached.m_reader = [&queued](EFile* f, uint32_t length, uint32_t id) {
        return queued = TestKindManager::ReadWhole(f, length, id);
    };
    // Taken now because the test asks after the loader's shut-down whether this thread has ended.
    OSThread* const thread = Loader().GetThreadId();
    // More urgent than the loader, the test thread leaves a load queued.
    OSSetThreadPriority(OSGetCurrentThread(), 5);
    EXPECT_EQ(m_cached.AddRefAsync("alpha"), nullptr);
    EXPECT_EQ(_pResLoader->GetQueuedCommandCount(), 1);
    // Commands in the queue refer to their manager, so it may not leave while one is pending.
    // Shutting down runs the waiting load first, then lets go of the referenced object without
    // deleting it.
    m_cached.Shutdown();
    ASSERT_NE(queued, nullptr) << "the manager leaving drained the queue while it could still load";
    m_plain.Shutdown();
    EXPECT_FALSE(held->IsManaged()) << "referenced resources outlive their manager, unmanaged";
    EXPECT_FALSE(queued->IsManaged());
    // The managers leave before the loader, as their shut-down needs it to empty the queue. The
    // thread has ended when this returns. TearDown shuts both managers down once more, so a second
    // call has to be harmless.
    _pResLoader->Shutdown();
    OSSetThreadPriority(OSGetCurrentThread(), kApplicationPriority);
    EXPECT_TRUE(OSIsThreadTerminated(thread));
    EXPECT_FALSE(Loader().IsInitialized());
    EXPECT_EQ(m_cached.AddRef("beta"), nullptr) << "no loader: nothing loads";
    // Without a manager the object is released directly, and its last reference deletes it.
    held->DelRef();
    queued->DelRef();
    EXPECT_EQ(TestResource::s_live, 0) << "their holders' releases delete them";
}

// Index and archive files that are missing, doubled or damaged.
class ResourceFilesTest : public ResourceWorld {
protected:
    void TearDown() override
    {
        m_kind.Shutdown();
        ResourceWorld::TearDown();
    }

    // Lets a test write its index blocks in place. A refused build is reported but does not stop
    // the test.
    std::vector<uint8_t> Index(const std::vector<IndexKindBlock>& blocks)
    {
        std::vector<uint8_t> file;
        EXPECT_TRUE(BuildResourceIndex(blocks, file).Ok());
        return file;
    }

    TestKindManager m_kind;
    // Being a member, it exists before the test body starts the loader, so messages about the
    // index files are caught too.
    TraceCapture m_trace;
};

TEST_F(ResourceFilesTest, AKindInBothIndexFilesIsServedFromTheFirst)
{
    m_disc.Add("DATA/INDEX.IND", Index({{"testkind", {{7, 0, 4}}, IndexBlockForm::Short}}));
    m_disc.Add("DATA/INDEX1.IND", Index({{"testkind", {{7, 32, 4}}, IndexBlockForm::Long},
                                         {"otherkind", {{8, 32, 4}}, IndexBlockForm::Long}}));
    std::vector<uint8_t> archive(64, 0);
    // Entry 7 reads as A where the first index places it and as B where the second does, so the
    // bytes loaded show which file was used.
    for (int i = 0; i < 4; ++i) archive[i] = 'A', archive[32 + i] = 'B';
    m_disc.Add("DATA/TESTKIND.ARC", archive);
    MountDisc();
    StartLoader();
    m_kind.Init("testkind");
    TestKindManager other;
    other.Init("otherkind");
    EXPECT_EQ(m_kind.GetPos(7), 0u);
    EXPECT_EQ(other.GetPos(8), 32u) << "a kind only the second file lists";
    EResource* const res = m_kind.AddRef(7u);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(AsTest(res)->m_bytes, (std::vector<uint8_t>{'A', 'A', 'A', 'A'}));
    m_kind.DelRef(res, DISABLE_CACHING);
    other.Shutdown();
}

TEST_F(ResourceFilesTest, WithoutIndexFilesEveryLoadFails)
{
    MountDisc();
    StartLoader();
    m_kind.Init("testkind");
    // Without a block for the kind there is no position to read from, so loads end with null
    // before the reader is called.
    EXPECT_EQ(m_kind.GetIndex(), nullptr);
    EXPECT_EQ(m_kind.AddRef(7u), nullptr);
    EXPECT_FALSE(m_kind.IsValid(7));
    EXPECT_EQ(m_kind.m_reads, 0);
}

TEST_F(ResourceFilesTest, ADamagedIndexIsSkippedWithAMessage)
{
    std::vector<uint8_t> index = Index({{"testkind", {{7, 0, 4}}, IndexBlockForm::Short}});
    // Only the directory count is spoilt, which is enough to have the whole file refused. The kind
    // it listed is then unknown, while kinds of the other index file remain.
    StoreBE32(&index[0], 74);  // a directory past 72 words
    m_disc.Add("DATA/INDEX.IND", index);
    m_disc.Add("DATA/INDEX1.IND", Index({{"otherkind", {{8, 0, 4}}, IndexBlockForm::Short}}));
    MountDisc();
    StartLoader();
    m_kind.Init("testkind");
    EXPECT_EQ(m_kind.GetIndex(), nullptr);
    // The name of the second index file, DATA/INDEX1.IND, does not contain this text, so a message
    // about that file could not satisfy the check.
    EXPECT_TRUE(Mentions(m_trace.Take(), "DATA/INDEX.IND")) << "the message names the file";
    EXPECT_NE(Loader().getIndexPointer("otherkind"), nullptr) << "the other file is still read";
}

TEST_F(ResourceFilesTest, AnArchiveThatDoesNotOpenFailsTheLoadAfterItsTries)
{
    m_disc.Add("DATA/INDEX.IND", Index({{"testkind", {{7, 0, 4}}, IndexBlockForm::Short}}));
    MountDisc();
    StartLoader();
    m_kind.Init("testkind");
    // Set through a static call, so it is not tied to this one manager, and made before the load
    // it is to limit. The archive was never put on the disc, so all three tries fail.
    EResourceManager::SetArchiveOpenTries(3);
    EXPECT_EQ(m_kind.AddRef(7u), nullptr);
    EXPECT_TRUE(Mentions(m_trace.Take(), "\"DATA/TESTKIND.ARC\" of kind \"testkind\" did not open in 3 tries"));
    EXPECT_EQ(m_kind.m_reads, 0);
}

TEST_F(ResourceFilesTest, AnEntryPastTheEndOfItsArchiveIsNotRead)
{
    // The archive has 32 bytes. Entry 9 ends at 30 + 4 = 34, just outside. Entry 11 ends at
    // 0x100000010, which cut to 32 bits is 16 and would seem to lie inside. Entry 7 fits.
    m_disc.Add("DATA/INDEX.IND", Index({{"testkind", {{7, 0, 4}, {9, 30, 4}, {11, 0xFFFFFFF0, 0x20}}}}));
    m_disc.Add("DATA/TESTKIND.ARC", std::vector<uint8_t>(32, 'x'));
    MountDisc();
    StartLoader();
    m_kind.Init("testkind");
    EXPECT_EQ(m_kind.AddRef(9u), nullptr);
    EXPECT_EQ(m_kind.AddRef(11u), nullptr);
    EXPECT_EQ(m_kind.m_reads, 0);
    EXPECT_TRUE(Mentions(m_trace.Take(), "lies past the end of \"DATA/TESTKIND.ARC\""));
    // The refused entries must not spoil the kind: a sound entry of the same archive still loads.
    EResource* const res = m_kind.AddRef(7u);
    ASSERT_NE(res, nullptr);
    m_kind.DelRef(res, DISABLE_CACHING);
}

}  // namespace
