/*
 * Exercises the named heaps from the outside: which pool or heap serves a request, where a failed
 * request is tried next, how a freed block finds its way home, and what the counters and the usage
 * report say afterwards. The tests share process-wide heaps, pools and static counters, so many of
 * them read a baseline first and compare against it. Where a test checks usage after freeing, it
 * calls FlushQuarantine before reading the count. Block sizes are chosen against the heaps'
 * ranges, so resizing a heap can change which heap answers.
 */
#include "HeapFixture.h"

#include "common/base/tovalloc/HeapPoison.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using OvHeapTest = HeapFixture;

TEST_F(OvHeapTest, ZeroSizedRequestsGiveNull)
{
    EXPECT_EQ(MainHeap()->MallocWrapper(0, 0), nullptr);
    EXPECT_EQ(MainHeap()->MallocAlignedWrapper(0, 16, 0, 0), nullptr);
    // A count of 0 makes the product 0, whatever the element size.
    EXPECT_EQ(MainHeap()->CallocWrapper(0, 8, 0), nullptr);
    EXPECT_EQ(KelHeap()->Malloc(0, 0), nullptr);
}

TEST_F(OvHeapTest, SmallRequestsComeFromTheSmallestFittingPoolThenFromLargerOnes)
{
    // Pool sizes step by 8 bytes, so 100 rounds up to 13 * 8 = 104.
    void* p = MainHeap()->MallocWrapper(100, 0);
    EXPECT_EQ(PoolBlockSize(p), 104u);
    std::vector<void*> taken{p};
    // One block is already taken, so counting from 1 brings the total to 35, the last that the
    // 104-byte pool can give.
    for (int i = 1; i < 35; ++i) taken.push_back(MainHeap()->MallocWrapper(100, 0));
    EXPECT_EQ(PoolBlockSize(taken.back()), 104u);
    // The 36th request finds the 104-byte pool empty and moves up one size instead of going to the
    // heap.
    void* overflow = MainHeap()->MallocWrapper(100, 0);
    EXPECT_EQ(PoolBlockSize(overflow), 112u);

    // Freed through any heap, a pool block goes back to its pool.
    AudioHeap()->Free(overflow);
    for (void* block : taken) TextureHeap()->Free(block);
    // Freed blocks may still wait in the quarantine, so it is flushed before the in-use counts are
    // read.
    OvHeap::FlushQuarantine();
    // Pool n holds blocks of (n + 1) * 8 bytes, so index 12 is the 104-byte pool and index 13 the
    // 112-byte one.
    EXPECT_EQ(Pools().GetPool(12).GetBlocksInUse(), 0u);
    EXPECT_EQ(Pools().GetPool(13).GetBlocksInUse(), 0u);
}

TEST_F(OvHeapTest, RequestsAbove128BytesOrWithTheNoPoolFlagGoToTheHeap)
{
    // The main heap is not empty at the start, because the pools' buffer is carved from it, so
    // usage is compared with a baseline.
    const size_t before = MainHeap()->GetBytesInUse();
    void* p = MainHeap()->MallocWrapper(129, 0);
    EXPECT_EQ(PoolBlockSize(p), 0u);
    // Usage counts whole chunks, not requested bytes, hence the conversion of 129 to its chunk
    // size.
    EXPECT_EQ(MainHeap()->GetBytesInUse(), before + Ov::Allocator::GeneralAllocator::RequestToChunkSize(129));
    void* q = MainHeap()->MallocWrapper(8, OvHeap::kFlagNoPools);
    EXPECT_EQ(PoolBlockSize(q), 0u);
    // A pool block size of 0 only says that no pool served the request, so success is checked
    // separately.
    EXPECT_NE(q, nullptr);
    // The movie runtime's heap tries the pools whatever the flags.
    void* k = KelHeap()->Malloc(8, OvHeap::kFlagNoPools);
    EXPECT_EQ(PoolBlockSize(k), 8u);
    MainHeap()->Free(p);
    MainHeap()->Free(q);
    KelHeap()->Free(k);
    OvHeap::FlushQuarantine();
    EXPECT_EQ(MainHeap()->GetBytesInUse(), before);
}

TEST_F(OvHeapTest, AlignedRequestsUseAlignedPoolsAndHonourOffsetsOrFail)
{
    void* p = MainHeap()->MallocAlignedWrapper(10, 16, 0, 0);
    EXPECT_EQ(PoolBlockSize(p), 16u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    // The 40, 48 and 56-byte pools would hold the request, but their sizes are not multiples of
    // 32. The 64-byte pool is the first that keeps each block on the boundary.
    void* q = MainHeap()->MallocAlignedWrapper(40, 32, 0, 0);
    EXPECT_EQ(PoolBlockSize(q), 64u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(q) % 32, 0u);

    // An offset that is not a multiple of the alignment skips the pools.
    void* r = MainHeap()->MallocAlignedWrapper(40, 64, 16, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(PoolBlockSize(r), 0u);
    // The offset names the byte that must be aligned: r + 16 lies on a 64-byte boundary, so r
    // itself is 48 past one. That is still a multiple of 16, which a chunk can provide.
    EXPECT_EQ((reinterpret_cast<uintptr_t>(r) + 16) % 64, 0u);
    // 16-byte chunks cannot put p + 8 on a 32-byte boundary: no block rather than a wrong one.
    EXPECT_EQ(MainHeap()->MallocAlignedWrapper(40, 32, 8, 0), nullptr);
    // Here p + 4 would have to be a multiple of 8, leaving p at 4 past one, which 16-byte chunks
    // cannot give either.
    EXPECT_EQ(MainHeap()->MallocAlignedWrapper(40, 8, 4, 0), nullptr);
    for (void* block : {p, q, r}) MainHeap()->Free(block);
}

TEST_F(OvHeapTest, AnOffsetTheGranuleCannotHonourFailsOnEveryAlignedPathWithoutAHeapFullWarning)
{
    // The request is impossible however empty the heaps are, so it must leave the heap-full count
    // as it was.
    const uint32_t warnings = OvHeap::s_WarnHeapFullCount;
    // At 200 bytes the request is too large for the pools, so this and the wrapper below both test
    // the heap's own path.
    EXPECT_EQ(MainHeap()->MallocAligned(200, 32, 8, 0), nullptr);
    EXPECT_EQ(MainHeap()->MallocAlignedWrapper(200, 32, 8, 0), nullptr);
    // With p + 40 on a 64-byte boundary, p would lie 24 past one, again no multiple of 16.
    EXPECT_EQ(MainHeap()->MallocAligned(5000, 64, 40, 0), nullptr);
    EXPECT_EQ(OvHeap::s_WarnHeapFullCount, warnings) << "a refused offset is not a full heap";

    // Offset 16 puts p at 16 past a 32-byte boundary, which the granule can reach, so the same
    // size and alignment now succeed.
    void* p = MainHeap()->MallocAligned(200, 32, 16, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ((reinterpret_cast<uintptr_t>(p) + 16) % 32, 0u);
    MainHeap()->Free(p);
}

TEST_F(OvHeapTest, CallocClearsPoolAndHeapBlocksAndRefusesOverflow)
{
    // 3 * 4 = 12 bytes come from a pool and 300 * 4 = 1200 bytes from the heap, so both clearing
    // paths are run.
    for (size_t count : {size_t(3), size_t(300)}) {
        auto* p = static_cast<uint8_t*>(MainHeap()->MallocWrapper(count * 4, 0));
        // The block is dirtied before it is freed, so that memory which happened to be zero cannot
        // pass for cleared memory.
        std::memset(p, 0xEE, count * 4);
        MainHeap()->Free(p);
        OvHeap::FlushQuarantine();
        auto* z = static_cast<uint8_t*>(MainHeap()->CallocWrapper(count, 4, 0));
        // Getting the same block back is a precondition of the check: zeros in a different block
        // would not show that the dirt was cleared.
        ASSERT_EQ(z, p) << count;
        for (size_t i = 0; i < count * 4; ++i) ASSERT_EQ(z[i], 0) << count << " " << i;
        MainHeap()->Free(z);
    }
    // 65536 * 65537 is 4295032832, which cut to 32 bits is 65536. Without an overflow check the
    // caller would get 64 KB for a request of over 4 GB.
    EXPECT_EQ(MainHeap()->CallocWrapper(0x10000, 0x10001, 0), nullptr);
}

// Records the names of the heaps that report themselves full, in the order in which a failing
// request reaches them. The list is static because the hooks are plain static functions with no
// test object to write to, so it has to be cleared before each request that is checked.
struct SearchLog {
    static inline std::vector<std::string> visits;
    static bool Note(Ov::Allocator::GeneralAllocator* allocator, size_t, size_t, void*)
    {
        visits.push_back(allocator->GetAllocatorName());
        // False means that nothing was freed, so the heap does not retry and the search moves on
        // to the next one.
        return false;
    }
    static void InstallEverywhere()
    {
        visits.clear();
        // Relies on the hook enumerators running without gaps from 0 up to kCount.
        for (int i = 0; i < int(HeapFullHook::kCount); ++i) SetHeapFullHook(HeapFullHook(i), &Note);
    }
};

TEST_F(OvHeapTest, AFailedRequestSearchesTheHeapsInTheTabulatedOrder)
{
    SearchLog::InstallEverywhere();
    const uint32_t warnings = OvHeap::s_WarnHeapFullCount;
    // 16 MB is more than any heap on the route can give, so the search runs to its end and visits
    // each stop.
    EXPECT_EQ(MainHeap()->MallocWrapper(16 << 20, 0), nullptr);
    // The resource heap comes up after every other heap, seven times in 14 visits, because each
    // heap's search ends by falling back on it. The movie runtime's heap is not on this route.
    const std::vector<std::string> mainOrder = {
        "MainHeap",     "ResourceHeap", "AudioHeap",    "ResourceHeap", "ShaderHeap",   "ResourceHeap", "AnimationHeap",
        "ResourceHeap", "FlashesHeap",  "ResourceHeap", "TextureHeap",  "ResourceHeap", "ModelHeap",    "ResourceHeap"};
    EXPECT_EQ(SearchLog::visits, mainOrder);
    // Each visit counts as one warning, repeated visits to the resource heap included, so a single
    // request adds 14.
    EXPECT_EQ(OvHeap::s_WarnHeapFullCount, warnings + mainOrder.size());
    EXPECT_EQ(OvHeap::s_WarnHeapFullLastSize, 16u << 20);

    SearchLog::visits.clear();
    EXPECT_EQ(KelHeap()->Malloc(16 << 20, 0), nullptr);
    // This route starts at its own heap and joins the other at the flashes heap, so the main,
    // audio, shader and animation heaps are not asked.
    const std::vector<std::string> kelOrder = {"KelHeap",      "FlashesHeap", "ResourceHeap", "TextureHeap",
                                               "ResourceHeap", "ModelHeap",   "ResourceHeap"};
    EXPECT_EQ(SearchLog::visits, kelOrder);

    SearchLog::visits.clear();
    EXPECT_EQ(ResourceHeap()->MallocAlignedWrapper(16 << 20, 64, 0, 0), nullptr);
    // The resource heap is the last resort of the others and has none itself, so its failure ends
    // the search after one visit.
    EXPECT_EQ(SearchLog::visits, std::vector<std::string>{"ResourceHeap"});
}

TEST_F(OvHeapTest, AFullModelHeapBorrowsFromTheResourceHeapAndFailsWhenBothAreFull)
{
    void* own = ModelHeap()->MallocWrapper(40 << 10, 0);
    // The model heap has room for one block of 40 KB but not for two, so the second comes from the
    // resource heap.
    void* borrowed = ModelHeap()->MallocWrapper(40 << 10, 0);
    EXPECT_EQ(ModelHeap()->FindHeapForAddress(own), ModelHeap());
    EXPECT_EQ(ModelHeap()->FindHeapForAddress(borrowed), ResourceHeap());
    // Together with the borrowed block this leaves the resource heap less than 40 KB.
    void* filler = ResourceHeap()->MallocWrapper(200 << 10, 0);
    ASSERT_NE(filler, nullptr);

    const uint32_t warnings = OvHeap::s_WarnHeapFullCount;
    EXPECT_EQ(ModelHeap()->MallocWrapper(40 << 10, 0), nullptr);
    // One warning comes from the model heap and one from the resource heap.
    EXPECT_EQ(OvHeap::s_WarnHeapFullCount, warnings + 2);
    EXPECT_EQ(ResourceHeap()->GetWarnHeapFullCount(), 1u);
    // This is a total, not a difference, so the borrowed block added nothing to it: a request that
    // another heap meets is not counted as a failure.
    EXPECT_EQ(ModelHeap()->GetWarnHeapFullCount(), 1u);
}

TEST_F(OvHeapTest, WithMainAndResourceFullAMainRequestComesFromTheAudioHeap)
{
    std::vector<const OvHeap*> owners;
    // The empty check has to come first, since back() on an empty vector is undefined.
    while (owners.empty() || owners.back() != AudioHeap()) {
        void* p = MainHeap()->MallocWrapper(40 << 10, 0);
        ASSERT_NE(p, nullptr);
        owners.push_back(MainHeap()->FindHeapForAddress(p));
        // Stops the test after 39 blocks, just under 1.6 MB, if the audio heap is not reached.
        ASSERT_LT(owners.size(), 40u);
    }
    EXPECT_EQ(owners.front(), MainHeap());
    // The loop ends at the first audio block, so the entry before it shows which heap ran out
    // last.
    EXPECT_EQ(owners[owners.size() - 2], ResourceHeap());
}

TEST_F(OvHeapTest, ABlockBorrowedFromAnotherHeapReturnsToItWhicheverHeapFreesIt)
{
    // 1.5 MB is too large for the heaps that come before the texture heap in the main heap's
    // search order.
    void* borrowed = MainHeap()->MallocWrapper(1536 << 10, 0);
    ASSERT_NE(borrowed, nullptr);
    EXPECT_EQ(MainHeap()->FindHeapForAddress(borrowed), TextureHeap());
    // Strictly greater, because the chunk takes some bytes beyond the request.
    EXPECT_GT(TextureHeap()->GetBytesInUse(), size_t(1536) << 10);
    MainHeap()->Free(borrowed);
    OvHeap::FlushQuarantine();
    EXPECT_EQ(TextureHeap()->GetBytesInUse(), 0u);

    // The movie runtime's own blocks cannot be found from the main heap's
    // chain, yet they still go back to it.
    void* kel = KelHeap()->Malloc(1000, 0);
    EXPECT_EQ(MainHeap()->FindHeapForAddress(kel), nullptr);
    EXPECT_GT(KelHeap()->GetBaseHeap()->GetBytesInUse(), 0u);
    MainHeap()->Free(kel);
    OvHeap::FlushQuarantine();
    EXPECT_EQ(KelHeap()->GetBaseHeap()->GetBytesInUse(), 0u);
    // Null means that no heap failed its consistency check.
    EXPECT_EQ(ValidateAllHeaps(), nullptr);
}

TEST_F(OvHeapTest, FreeIgnoresNullAndAddressesNoHeapOwns)
{
    MainHeap()->Free(nullptr);
    KelHeap()->Free(nullptr);
    // A static variable lies in the program's own data, outside the range of each heap.
    static int outside;
    MainHeap()->Free(&outside);
    OvHeap::FlushQuarantine();
    EXPECT_EQ(ValidateAllHeaps(), nullptr);
}

TEST_F(OvHeapTest, HeapFullStatisticsRecordTheFirstAndLastFailures)
{
    static int thread;
    // The probe supplies the time and thread stored with a failure. The address of a static stands
    // in for a thread, and being static it needs no capture.
    OvHeap::SetWarnHeapFullProbe([] { return OvHeap::HeapFullMoment{12.5, &thread}; });
    EXPECT_EQ(ResourceHeap()->MallocWrapper(1 << 20, 0), nullptr);
    // The recorded size is the product, 3 * 1 MB. The resource heap searches no further, so each
    // of the two requests adds exactly one warning.
    EXPECT_EQ(ResourceHeap()->CallocWrapper(3, 1 << 20, 0), nullptr);
    EXPECT_EQ(OvHeap::s_WarnHeapFullCount, 2u);
    EXPECT_EQ(OvHeap::s_WarnHeapFullFirstSize, 1u << 20);
    EXPECT_EQ(OvHeap::s_WarnHeapFullLastSize, 3u << 20);
    EXPECT_EQ(OvHeap::s_WarnHeapFullFirstTime, 12.5);
    EXPECT_EQ(OvHeap::s_WarnHeapFullLastThread, &thread);
}

// Any thread may reach a heap through its getter or its global at any time:
// the globals are written once, when their heaps are built, so this runs
// without a data race under ThreadSanitizer.
TEST_F(OvHeapTest, GettersAndGlobalsAgreeWhileManyThreadsUseThem)
{
    const auto agree = [] {
        return g_ResourceHeap == ResourceHeap() && g_MainHeap == MainHeap() && g_AudioHeap == AudioHeap() &&
               g_ShaderHeap == ShaderHeap() && g_AnimationHeap == AnimationHeap() &&
               g_FlashesHeap == FlashesHeap() && g_TextureHeap == TextureHeap() && g_ModelHeap == ModelHeap() &&
               g_KelHeap == KelHeap();
    };
    // The threads only count mismatches, and the expectation is made once after all of them have
    // been joined.
    std::atomic<int> disagreements{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                if (!agree()) disagreements.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(disagreements.load(), 0);
    EXPECT_TRUE(agree());
}

// A heap takes its id when it is built, so the order matters; the game asks
// for the main heap first. Checked in a fresh process of this program,
// where no heap is built before the test's first getter call.
TEST(NamedHeapIdsTest, FollowTheTablesOrderWhenTheMainHeapIsAskedForFirst)
{
    // The threadsafe style runs the program anew for the child process. The fast style would only
    // fork, and the child would inherit heaps that earlier tests had built.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The main heap is asked for in a statement of its own because C++ leaves the evaluation order
    // of function arguments open. It prints 9, so the first call builds the other eight before the
    // main heap takes its id. _Exit then ends the child without running static destructors.
    EXPECT_EXIT(
        {
            const unsigned main = MainHeap()->GetHeapID();
            std::fprintf(stderr, "ids %u %u %u %u %u %u %u %u %u\n", unsigned(ResourceHeap()->GetHeapID()),
                         unsigned(ModelHeap()->GetHeapID()), unsigned(TextureHeap()->GetHeapID()),
                         unsigned(FlashesHeap()->GetHeapID()), unsigned(AnimationHeap()->GetHeapID()),
                         unsigned(ShaderHeap()->GetHeapID()), unsigned(KelHeap()->GetBaseHeap()->GetHeapID()),
                         unsigned(AudioHeap()->GetHeapID()), main);
            std::fflush(stderr);
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "ids 1 2 3 4 5 6 7 8 9\n");
}

TEST_F(OvHeapTest, TheHeapsStartWithTheirHooksAndOptions)
{
    EXPECT_TRUE(MainHeap()->IsInitialized());
    EXPECT_STREQ(MainHeap()->GetAllocatorName(), "MainHeap");
    EXPECT_STREQ(KelHeap()->GetBaseHeap()->GetHeapName(), "KelHeap");
    // Parent and sibling explain the search order seen above: a main request goes to the resource
    // heap, then to the audio heap.
    EXPECT_EQ(MainHeap()->GetParent(), ResourceHeap());
    EXPECT_EQ(MainHeap()->GetSibling(), AudioHeap());
    EXPECT_EQ(g_MainHeap, MainHeap());
    EXPECT_EQ(g_KelHeap, KelHeap());
    // A hook that frees memory lets the failed request retry in the same heap.
    static void* hog;
    // Two blocks of 60 KB do not fit in the shader heap together, so the next request must fail at
    // first and call the hook.
    hog = ShaderHeap()->MallocWrapper(60 << 10, 0);
    ASSERT_NE(hog, nullptr);
    SetHeapFullHook(HeapFullHook::kShader, [](Ov::Allocator::GeneralAllocator*, size_t, size_t, void*) {
        ShaderHeap()->Free(hog);
        // Without the flush the freed block might still be held back when the heap retries.
        OvHeap::FlushQuarantine();
        return true;
    });
    void* p = ShaderHeap()->MallocWrapper(60 << 10, 0);
    // The owner shows that the retry worked, since without it the search would have moved on to
    // another heap.
    EXPECT_EQ(ShaderHeap()->FindHeapForAddress(p), ShaderHeap());
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((Ov::RoundUpTo<int, 8192>(8193)), 16384);
}

}  // namespace

namespace {

using PoisonedHeapTest = HeapFixture;

TEST_F(PoisonedHeapTest, OverrunsUseAfterFreeAndDoubleFreesAreCaught)
{
    if (!Ov::Allocator::kHeapPoisoning) GTEST_SKIP() << "heaps are poisoned only in sanitizer builds";
    // Volatile keeps the compiler from dropping reads and writes whose results are not used.
    auto* pooled = static_cast<volatile uint8_t*>(MainHeap()->MallocWrapper(100, 0));
    auto* heaped = static_cast<volatile uint8_t*>(TextureHeap()->MallocWrapper(1000, 0));
    pooled[99] = 1;
    heaped[999] = 1;
    // The block is 104 bytes long, so byte 100 still lies inside it. Poisoning therefore has to
    // follow the requested size, not the pool's.
    EXPECT_DEATH(pooled[100] = 1, "");
    EXPECT_DEATH(heaped[1000] = 1, "");
    EXPECT_DEATH((void)heaped[-1], "");
    // The statements in EXPECT_DEATH run in a child process, so the blocks are still intact here
    // and can be freed normally.
    MainHeap()->Free(const_cast<uint8_t*>(pooled));
    TextureHeap()->Free(const_cast<uint8_t*>(heaped));
    EXPECT_DEATH((void)pooled[0], "");
    EXPECT_DEATH((void)heaped[500], "");
    // The second free goes through the main heap although the texture heap owns the block, so
    // detection does not depend on which heap is asked.
    EXPECT_DEATH(MainHeap()->Free(const_cast<uint8_t*>(heaped)), "freed twice");
}

}  // namespace

namespace {

// Captures the report by letting it print into a memory stream. ftell gives the length and must be
// called before the stream is closed. The text is copied out of a static buffer, so calls must not
// overlap, and a report beyond 8192 bytes would not fit.
std::string UsageReport()
{
    static char text[8192];
    std::FILE* const out = fmemopen(text, sizeof(text), "w");
    OvHeap::PrintUsageReport(out);
    const long size = std::ftell(out);
    std::fclose(out);
    return std::string(text, size_t(size));
}

// Returns the report from the first match of the text up to the end of that line, or an empty
// string without a match. On a last line without a newline, the oversized length makes substr stop
// at the end of the report.
std::string LineWith(const std::string& report, const std::string& start)
{
    const size_t at = report.find(start);
    return at == std::string::npos ? std::string() : report.substr(at, report.find('\n', at) - at);
}

TEST_F(OvHeapTest, TheReportWarnsOfAHeapWhosePeakPassedNinetyPercent)
{
    OvHeap* const heap = ShaderHeap();
    const size_t range = heap->GetRangeSize();
    EXPECT_EQ(LineWith(UsageReport(), "warning: ShaderHeap"), "");
    std::vector<void*> blocks;
    // Comparing products avoids the rounding of an integer division. With a range of 100000 the
    // loop would end once the peak exceeds 90000.
    while (heap->GetBytesInUsePeak() * 100 <= range * 90) {
        void* const block = heap->MallocWrapper(4096, 0);
        ASSERT_NE(block, nullptr);
        blocks.push_back(block);
    }
    // The blocks are freed before the report is made, so the warning can only come from the
    // recorded peak, not from current use.
    for (void* block : blocks) heap->Free(block);
    const std::string warning = LineWith(UsageReport(), "warning: ShaderHeap");
    EXPECT_NE(warning.find("is past 90 % of its "), std::string::npos) << UsageReport();
    EXPECT_EQ(LineWith(UsageReport(), "warning: MainHeap"), "") << "a heap below the mark is not named";
}

TEST_F(OvHeapTest, TheReportTellsTheBlocksKeptForLifeFromTheRest)
{
    // The pools' buffer is noted by the pools themselves when they are carved.
    const std::string pools = LineWith(UsageReport(), "  MainHeap keeps small-block pools ");
    ASSERT_FALSE(pools.empty()) << UsageReport();
    // Kept items are separated by commas, so a line without one lists the pools alone.
    EXPECT_EQ(pools.find(','), std::string::npos) << pools;

    void* const frames = MainHeap()->MallocWrapper(40 * 1024, 0);
    ASSERT_NE(frames, nullptr);
    static const char kFrames[] = "frame buffers";
    // The note is only bookkeeping: the block is allocated separately, and its size has to be
    // passed again.
    OvHeap::NoteKeptForLife(MainHeap(), kFrames, 40 * 1024);
    const std::string both = LineWith(UsageReport(), "  MainHeap keeps ");
    EXPECT_NE(both.find(", frame buffers 40.0 KB; other blocks "), std::string::npos) << both;
    EXPECT_EQ(LineWith(UsageReport(), "  AudioHeap keeps"), "") << "a heap with nothing kept says nothing";

    // Noting a size of 0 under the same label takes the entry off the report.
    OvHeap::NoteKeptForLife(MainHeap(), kFrames, 0);
    MainHeap()->Free(frames);
    EXPECT_EQ(LineWith(UsageReport(), "  MainHeap keeps ").find("frame buffers"), std::string::npos);
}

}  // namespace
