// The scratch buffer and the prefetcher: who is told what when the buffer
// changes hands, reading an entry ahead block by block, a file view over the
// prefetched window, and a prefetcher that has no buffer to read into.
#include "common/base/core/ResourceIndexLayout.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/EResPrefetch.h"
#include "common/engine/core/EResPrefetchFile.h"
#include "common/engine/core/EScratchBuffMan.h"
#include "common/engine/core/HDDThread.h"
#include "tests/common/engine/resource/ResourceWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A scratch-buffer user that writes down what it is told.
class RecordingUser : public EScratchBuffUser {
public:
    // Both callbacks go into one log, so the order in which a user is told things can be checked
    // as well as the content.
    void AcquireBuffer(void* buffer, uint32_t reason) override { m_log.push_back({buffer, reason, nullptr}); }
    void ReleasedBuffer(EScratchBuffUser* by) override { m_log.push_back({nullptr, 99, by}); }

    struct Call {
        void* buffer;
        uint32_t reason;  // 99: ReleasedBuffer
        EScratchBuffUser* by;
        // Comparing all three fields lets a test check a whole log against a list in one step.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> m_log;
};

// An application asking for a scratch buffer and a prefetch block size.
class PrefetchApp : public EApp {
public:
    // The values are fixed at construction, so a test picks its buffer and block sizes by the
    // application it creates before the scratch buffer's Init.
    PrefetchApp(uint32_t scratch, uint32_t block) : m_scratch(scratch), m_block(block) {}
    uint32_t GetScratchBuffSize() const override { return m_scratch; }
    uint32_t GetPrefetchBlockSize() const override { return m_block; }

private:
    uint32_t m_scratch;
    uint32_t m_block;
};

// Gives each test a disc with one kind of three entries, a running loader and a prefetcher not yet
// started. The tests start the scratch buffer and the prefetcher themselves, after choosing the
// sizes.
class PrefetchTest : public ResourceWorld {
protected:
    void SetUp() override
    {
        ResourceWorld::SetUp();
        _scratchBuffMan.ResetForTest();
        // The sizes are chosen against blocks of 64 and a buffer of 256: 160 is two and a half
        // blocks, 300 does not fit the buffer, and 40 is less than one block.
        BuildDisc({Entry("bigkind", "twoandahalf", 160), Entry("bigkind", "toolong", 300), Entry("bigkind", "small", 40)});
        // The loader must run before the kind is initialised, which needs it to read from the
        // disc.
        StartLoader();
        m_kind.Init("bigkind");
    }
    void TearDown() override
    {
        // The prefetcher goes first because it reads through the kind, and the kind goes before
        // the base class takes down the world under it.
        m_prefetch.Shutdown();
        m_kind.Shutdown();
        _scratchBuffMan.ResetForTest();
        ResourceWorld::TearDown();
    }

    // Asks the manager each time, so it gives the current buffer. It is null until the manager's
    // Init has made one.
    const uint8_t* Buffer() const { return static_cast<const uint8_t*>(_scratchBuffMan.GetBuffer()); }

    // A window claiming the entry's first 64 bytes, filled differently so
    // that a byte read from the archive instead shows.
    static std::vector<uint8_t> WindowOver(const std::vector<uint8_t>& entry)
    {
        // The entry must have at least 64 bytes. Inverting changes all eight bits, 0x05 becoming
        // 0xFA for example, so no window byte can equal the archive's byte at the same place.
        std::vector<uint8_t> window(64);
        for (size_t i = 0; i < window.size(); ++i) window[i] = uint8_t(~entry[i]);
        return window;
    }

    TestKindManager m_kind;
    EResPrefetch m_prefetch;
};

TEST(ScratchBuffManTest, TakingTheBufferFromItsOwnerTellsThatOwnerFirst)
{
    // Created first, because Init takes the buffer's size from the application.
    PrefetchApp app(64, 16);
    EScratchBuffMan man;
    man.Init();
    void* const buffer = man.GetBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 16, 0u);
    RecordingUser a;
    RecordingUser b;
    man.TryAcquireBuffer(&a, "a.cpp", 1);
    EXPECT_EQ(a.m_log, (std::vector<RecordingUser::Call>{{buffer, 1, nullptr}}));
    // Logs are cleared between steps so that each comparison covers just the calls of that step.
    a.m_log.clear();

    man.TryAcquireBuffer(&b, "b.cpp", 2);
    EXPECT_EQ(a.m_log, (std::vector<RecordingUser::Call>{{nullptr, 99, &b}})) << "a would write on into b's buffer";
    // A new owner taking the buffer from another gets two calls: reason 2 without a buffer, then
    // reason 1 with it.
    EXPECT_EQ(b.m_log, (std::vector<RecordingUser::Call>{{nullptr, 2, nullptr}, {buffer, 1, nullptr}}));
    EXPECT_EQ(man.GetCurrentOwner(), &b);
    EXPECT_STREQ(man.GetOwnerFile(), "b.cpp");
    // File and line are those passed with the latest successful acquire.
    EXPECT_EQ(man.GetOwnerLine(), 2);
    b.m_log.clear();

    man.TryAcquireBuffer(&b, "b.cpp", 3);
    // Taking it again as the owner puts a call with the buffer and reason 0 in front of the usual
    // two, and no ReleasedBuffer call appears.
    EXPECT_EQ(b.m_log, (std::vector<RecordingUser::Call>{{buffer, 0, nullptr}, {nullptr, 2, nullptr}, {buffer, 1, nullptr}}))
        << "an owner taking it again is not told it lost it";
    b.m_log.clear();

    // The caller need not be the owner: a releases what b holds, and b is told who did it.
    EXPECT_TRUE(man.ReleaseBuffer(&a));
    EXPECT_EQ(b.m_log, (std::vector<RecordingUser::Call>{{nullptr, 99, &a}})) << "the owner is told once";
    EXPECT_EQ(man.GetCurrentOwner(), nullptr);
    EXPECT_EQ(man.GetOwnerFile(), nullptr);
    // With no owner left, a release still succeeds and nobody is called.
    EXPECT_TRUE(man.ReleaseBuffer(&a));
    EXPECT_EQ(b.m_log.size(), 1u) << "nobody owns it now";
}

TEST(ScratchBuffManTest, AScratchSizeOfZeroGivesNoBuffer)
{
    // A size of 0 is a valid answer from the application, not a failure: Init simply leaves the
    // buffer null.
    PrefetchApp app(0, 16);
    EScratchBuffMan man;
    man.Init();
    EXPECT_EQ(man.GetBuffer(), nullptr);
    EXPECT_EQ(man.GetBufferSize(), 0u);
}

TEST_F(PrefetchTest, WithNoScratchBufferBeginChangesNothingAndFlushReturnsAtOnce)
{
    PrefetchApp app(0, 64);
    _scratchBuffMan.Init();
    // The prefetcher still starts without a buffer, so callers may use it as usual and only get no
    // reading ahead.
    ASSERT_TRUE(m_prefetch.Init());
    EXPECT_TRUE(m_prefetch.IsInitialized());
    // Taken after the start-up, so that only requests sent for the prefetch would change it.
    const uint32_t sent = TotalSent();
    m_prefetch.Begin(&m_kind, Id("twoandahalf"));
    // Flush waits for loading to end, so it must see that nothing was begun, or the test would
    // never return.
    m_prefetch.Flush();
    EXPECT_FALSE(m_prefetch.IsLoading());
    EXPECT_EQ(_scratchBuffMan.GetCurrentOwner(), nullptr);
    EXPECT_EQ(TotalSent(), sent) << "nothing was read";
    EXPECT_TRUE(m_prefetch.CanReleaseBuffer());
}

// BeginPrefetch and ReadOneMoreBlock are called directly here, so the reading goes one block at a
// time on the test's own thread and each step can be checked.
TEST_F(PrefetchTest, AnEntryOfTwoAndAHalfBlocksIsReadAsTwoBlocksAndAHalf)
{
    PrefetchApp app(256, 64);
    _scratchBuffMan.Init();
    ASSERT_TRUE(m_prefetch.Init());
    m_prefetch.BeginPrefetch(&m_kind, Id("twoandahalf"));
    EXPECT_EQ(_scratchBuffMan.GetCurrentOwner(), &m_prefetch);
    EXPECT_STREQ(_scratchBuffMan.GetOwnerFile(), "e_resprefetch");
    ASSERT_TRUE(m_prefetch.IsLoading());
    EXPECT_EQ(m_prefetch.GetLoadProgress(), 0.0f);
    // Progress counts whole blocks, and 160 / 64 gives 2. After the first block it is 1/2, after
    // the second 2/2, and the remaining 32 bytes still need a third step although progress already
    // reads 1.
    const struct {
        float progress;
        bool loading;
    } steps[] = {{0.5f, true}, {1.0f, true}, {1.0f, false}};
    for (const auto& step : steps) {
        m_prefetch.ReadOneMoreBlock();
        EXPECT_EQ(m_prefetch.GetLoadProgress(), step.progress);
        EXPECT_EQ(m_prefetch.IsLoading(), step.loading);
    }
    const std::vector<uint8_t> expected = EntryBytes("twoandahalf", 160);
    EXPECT_EQ(std::vector<uint8_t>(Buffer(), Buffer() + 160), expected);
    EXPECT_EQ(m_prefetch.GetBlocksRead(), 2u) << "the half block is not a block";
}

TEST_F(PrefetchTest, AnEntryLargerThanTheBufferStopsWhenTheBufferIsFull)
{
    PrefetchApp app(256, 64);
    _scratchBuffMan.Init();
    ASSERT_TRUE(m_prefetch.Init());
    m_prefetch.BeginPrefetch(&m_kind, Id("toolong"));
    int steps = 0;
    // The limit of 10 ends the loop if loading never stops, and the step count below then fails.
    while (m_prefetch.IsLoading() && steps < 10) {
        m_prefetch.ReadOneMoreBlock();
        ++steps;
        // The buffer sets the total here, not the entry: 256 / 64 = 4 blocks, so progress rises by
        // a quarter at each step.
        EXPECT_EQ(m_prefetch.GetLoadProgress(), float(m_prefetch.GetBlocksRead()) / 4.0f);
    }
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(m_prefetch.GetBlocksRead(), 4u);
    const std::vector<uint8_t> expected = EntryBytes("toolong", 300);
    // The last 300 - 256 = 44 bytes of the entry are never read ahead.
    EXPECT_EQ(std::vector<uint8_t>(Buffer(), Buffer() + 256), std::vector<uint8_t>(expected.begin(), expected.begin() + 256));
}

TEST_F(PrefetchTest, AnArchiveEndingInsideTheEntryLeavesOnlyTheBytesItGave)
{
    // The archive is cut 100 bytes into "toolong": its second block comes
    // back short, and the buffer must not claim the rest.
    const uint32_t pos = m_kind.GetPos(Id("toolong"));
    char archive[kResourceArchivePathSize];
    CalcResourceArchivePath("bigkind", archive);
    // The kind and the loader are stopped before the file is changed, and the disc is mounted
    // afresh afterwards, so that nothing goes on with the old file size.
    m_kind.Shutdown();
    _pResLoader->Shutdown();
    std::filesystem::resize_file(m_disc.Root() / archive, pos + 100);
    DVDResetForTest();
    MountDisc();
    StartLoader();
    m_kind.Init("bigkind");

    PrefetchApp app(256, 64);
    _scratchBuffMan.Init();
    ASSERT_TRUE(m_prefetch.Init());
    m_prefetch.BeginPrefetch(&m_kind, Id("toolong"));
    int steps = 0;
    while (m_prefetch.IsLoading() && steps < 10) {
        m_prefetch.ReadOneMoreBlock();
        ++steps;
    }
    // The first block brings 64 bytes and the second only 36. The short read ends the loading, so
    // there is no third step.
    EXPECT_EQ(steps, 2);
    ASSERT_EQ(m_prefetch.GetBytesInBuffer(), 100u);
    const std::vector<uint8_t> expected = EntryBytes("toolong", 300);
    EXPECT_EQ(std::vector<uint8_t>(Buffer(), Buffer() + 100), std::vector<uint8_t>(expected.begin(), expected.begin() + 100));
}

TEST_F(PrefetchTest, ABlockSizeOfZeroReadsNothingAndLeavesTheBufferFree)
{
    PrefetchApp app(256, 0);
    _scratchBuffMan.Init();
    ASSERT_TRUE(m_prefetch.Init());
    // With a block size of 0 there is no amount to read, so BeginPrefetch gives up without keeping
    // the buffer, even for an entry that would fit.
    m_prefetch.BeginPrefetch(&m_kind, Id("small"));
    EXPECT_FALSE(m_prefetch.IsLoading());
    EXPECT_EQ(_scratchBuffMan.GetCurrentOwner(), nullptr);
    EXPECT_EQ(m_prefetch.GetBytesInBuffer(), 0u);
}

TEST_F(PrefetchTest, TheThreadReadsAheadUntilFlushedAndCancelGivesTheBufferBack)
{
    PrefetchApp app(256, 64);
    _scratchBuffMan.Init();
    ASSERT_TRUE(m_prefetch.Init());
    // Unlike BeginPrefetch in the tests above, Begin leaves the reading to the prefetcher's
    // thread; Flush then waits until the whole entry is in.
    m_prefetch.Begin(&m_kind, Id("twoandahalf"));
    m_prefetch.Flush();
    EXPECT_FALSE(m_prefetch.IsLoading());
    EXPECT_EQ(m_prefetch.GetLoadProgress(), 1.0f);
    // The finished data stays in the buffer, still owned by the prefetcher, but another user may
    // now take it.
    EXPECT_TRUE(m_prefetch.CanReleaseBuffer());
    EXPECT_EQ(std::vector<uint8_t>(Buffer(), Buffer() + 160), EntryBytes("twoandahalf", 160));
    // Cancel gives up ownership and the progress made, so the contents are compared before it.
    m_prefetch.Cancel();
    EXPECT_EQ(_scratchBuffMan.GetCurrentOwner(), nullptr);
    EXPECT_EQ(m_prefetch.GetLoadProgress(), 0.0f);
}

TEST_F(PrefetchTest, TheFileViewReadsTheWindowFromMemoryAndTheRestFromTheArchive)
{
    const uint32_t pos = m_kind.GetPos(Id("toolong"));
    const std::vector<uint8_t> entry = EntryBytes("toolong", 300);
    const std::vector<uint8_t> window = WindowOver(entry);
    EResPrefetchFile file;
    // The window stands for the 64 bytes from pos on. Positions in this view are archive offsets,
    // not offsets into the entry, so Tell gives pos + 16 after 16 bytes.
    file.Open(&m_kind, window.data(), uint32_t(window.size()), pos);

    std::vector<uint8_t> got(16);
    EXPECT_EQ(file.Read(got.data(), 16), 16u);
    EXPECT_EQ(got, std::vector<uint8_t>(window.begin(), window.begin() + 16));
    EXPECT_EQ(file.Tell(), int32_t(pos + 16));

    // An absolute seek moves the position it reports, and the reads after it.
    EXPECT_EQ(file.Seek(int32_t(pos + 40), EFile::ST_SET), int32_t(pos + 40));
    EXPECT_EQ(file.Read(got.data(), 8), 8u);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 8), std::vector<uint8_t>(window.begin() + 40, window.begin() + 48));
    // The read of 8 left the position at pos + 48, and a relative seek counts from there.
    EXPECT_EQ(file.Seek(-8, EFile::ST_CURRENT), int32_t(pos + 40));

    // This read crosses the end of the window: from offset 40 it has 64 - 40 = 24 bytes there, and
    // the other 16 are entry bytes 64 to 79.
    got.assign(40, 0);
    EXPECT_EQ(file.Read(got.data(), 40), 40u);
    std::vector<uint8_t> expected(window.begin() + 40, window.end());
    expected.insert(expected.end(), entry.begin() + 64, entry.begin() + 80);
    EXPECT_EQ(got, expected) << "the window's last 24 bytes, then 16 from the archive";
    EXPECT_EQ(file.Tell(), int32_t(pos + 80));
    EXPECT_EQ(file.Read(got.data(), 0), 0u);
    // The view is for reading only, so a write takes no bytes.
    EXPECT_EQ(file.Write(got.data(), 4), 0u);
}

TEST_F(PrefetchTest, TheFileViewKeepsToTheArchiveAfterReadingPastTheWindow)
{
    const uint32_t pos = m_kind.GetPos(Id("toolong"));
    const std::vector<uint8_t> entry = EntryBytes("toolong", 300);
    const std::vector<uint8_t> window = WindowOver(entry);
    EResPrefetchFile file;
    file.Open(&m_kind, window.data(), uint32_t(window.size()), pos);
    std::vector<uint8_t> got(80);
    // Reads through the end of the window, which leaves the position at pos + 80, outside it.
    ASSERT_EQ(file.Read(got.data(), 80), 80u);

    // Back 8 from pos + 80 is still past the window: the archive's bytes.
    EXPECT_EQ(file.Seek(-8, EFile::ST_CURRENT), int32_t(pos + 72));
    ASSERT_EQ(file.Read(got.data(), 8), 8u);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 8), std::vector<uint8_t>(entry.begin() + 72, entry.begin() + 80));
    // Back into the window: its bytes again.
    EXPECT_EQ(file.Seek(-70, EFile::ST_CURRENT), int32_t(pos + 10));
    ASSERT_EQ(file.Read(got.data(), 4), 4u);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 4), std::vector<uint8_t>(window.begin() + 10, window.begin() + 14));
}

TEST(HDDThreadTest, NoArchiveIsCachedOnAConsoleWithoutADisk)
{
    EXPECT_FALSE(g_hddThread.ArcIsCurrent("DATA/MODELS.ARC"));
    // A null name is accepted and gets the same answer.
    EXPECT_FALSE(g_hddThread.ArcIsCurrent(nullptr));
    // Raising the priority must work without a thread and must not create one.
    g_hddThread.SetPriorityHigh();
    EXPECT_EQ(g_hddThread.GetThreadId(), nullptr) << "never created";
}

}  // namespace
