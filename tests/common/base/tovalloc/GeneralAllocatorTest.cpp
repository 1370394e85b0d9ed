/*
 * Checks GeneralAllocator through its public calls, running most tests once for each of two chunk
 * geometries: an 8-byte granule with 16-byte minimum chunks, and a 16-byte granule with 32-byte
 * minimum chunks. Each test builds its own allocator over arena memory that SetUp resets, and then
 * infers where chunks were split, merged or parked from the addresses Malloc returns. ValidateHeap
 * closes many of the tests as a check on the whole structure. Helper structs with static members
 * stand in for callbacks, so tests clear them before use. A fixed-seed random walk near the end
 * mixes the operations.
 */
#include "common/base/tovalloc/GeneralAllocator.h"

#include "common/base/tovalloc/HeapPoison.h"
#include "platform/os/OSMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Ov::Allocator::GeneralAllocator;
using Ov::Allocator::TextGeneralAllocator;

uintptr_t Addr(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// The numbers each geometry gives: the console's (8-byte granule) and the
// host's (16-byte granule, chunks of at least 32 bytes).
template <class A>
struct Geometry;

// A chunk is the request plus a 4-byte header, rounded up to the granule of 8: 592 + 4 = 596 gives
// 600, and 624 + 4 = 628 gives 632. The two sizes must differ yet share a bin, or the best-fit
// test proves nothing.
template <>
struct Geometry<TextGeneralAllocator> {
    static constexpr size_t kLargestFastRequest = 64;     // chunk 72
    static constexpr size_t kSmallestSlowRequest = 72;    // chunk 80
    static constexpr size_t kCappedFastRequest = 80;      // option 6 at 200: chunk 88
    static constexpr size_t kLargeRequest = 592;          // chunk 600, bin 65
    static constexpr size_t kLargerSameBinRequest = 624;  // chunk 632, bin 65
    static constexpr size_t kOffset = 8;
};

// With a granule of 16 the limits fall elsewhere: 76 + 4 is exactly 80, while 77 + 4 = 81 already
// rounds up to 96. That is why the tests take their sizes from here instead of naming them.
template <>
struct Geometry<GeneralAllocator> {
    static constexpr size_t kLargestFastRequest = 76;      // chunk 80
    static constexpr size_t kSmallestSlowRequest = 77;     // chunk 96
    static constexpr size_t kCappedFastRequest = 92;       // option 6 at 200: chunk 96
    static constexpr size_t kLargeRequest = 1036;          // chunk 1040, bin 64
    static constexpr size_t kLargerSameBinRequest = 1068;  // chunk 1072, bin 64
    static constexpr size_t kOffset = 16;
};

// Fixture shared by both geometries. Tests reach its members through this->, because the base
// class depends on the type parameter.
template <class A>
class GeneralAllocatorTest : public testing::Test {
protected:
    static constexpr size_t kCoreSize = 1 << 20;

    void SetUp() override
    {
        // The core function is set for the whole process, not for one allocator, so it is cleared
        // here; one left over from an earlier test would let an allocator without a core grow.
        OSResetMemoryForTest(OSMemoryProfile::Console);
        Ov::Allocator::SetSystemCoreAllocFunction(nullptr);
    }
    // Offsets let a test place a second core at a distance from the first in the same arena.
    uint8_t* Arena(size_t offset = 0) const { return static_cast<uint8_t*>(OSGetMEM1ArenaLo()) + offset; }

    // Whether two freed chunks of this request stay unmerged, as fast-bin
    // chunks do: a request that only the merged pair could serve then comes
    // from the top instead of from the pair.
    static bool ParksInFastBins(A& a, size_t request)
    {
        void* first = a.Malloc(request);
        void* second = a.Malloc(request);
        // Without a live block after the pair, the second chunk would border the top and could
        // merge into it instead of only with the first.
        void* guard = a.Malloc(request);
        a.Free(first);
        a.Free(second);
        const uint32_t chunk = A::RequestToChunkSize(request);
        // One byte more than the chunk size cannot fit in either chunk alone, but fits in the two
        // merged. For a 64-byte request in the 8-byte geometry the chunks are 72 each, the probe
        // needs 80 and the pair offers 144, so a merged pair puts the probe at first.
        void* probe = a.Malloc(chunk + 1);
        const bool parked = probe != first;
        a.Free(probe);
        a.Free(guard);
        return parked;
    }
};

using Geometries = testing::Types<TextGeneralAllocator, GeneralAllocator>;
class GeometryNames {
public:
    template <class T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, TextGeneralAllocator> ? "Text" : "Host";
    }
};
TYPED_TEST_SUITE(GeneralAllocatorTest, Geometries, GeometryNames);

TEST(GeneralAllocatorSizes, RequestsRoundToTheGeometrysChunkSizes)
{
    struct Case {
        size_t request;
        uint32_t text;
        uint32_t host;
    };
    // Both geometries add 4 bytes and round up. 13 + 4 = 17 becomes 24 with the 8-byte granule,
    // while the other geometry lifts it to its minimum of 32. 29 + 4 = 33 is the first request
    // here to pass that minimum, giving 40 and 48.
    const Case cases[] = {{0, 16, 32},  {1, 16, 32},  {12, 16, 32}, {13, 24, 32}, {20, 24, 32},
                          {21, 32, 32}, {28, 32, 32}, {29, 40, 48}, {64, 72, 80}, {72, 80, 80}};
    for (const Case& c : cases) {
        EXPECT_EQ(TextGeneralAllocator::RequestToChunkSize(c.request), c.text) << c.request;
        EXPECT_EQ(GeneralAllocator::RequestToChunkSize(c.request), c.host) << c.request;
    }
}

TYPED_TEST(GeneralAllocatorTest, ConsecutiveBlocksFromTheTopAreOneChunkApart)
{
    TypeParam a(this->Arena(), this->kCoreSize, false);
    constexpr uint32_t kGranule = TypeParam::kMinChunkSize / 2;
    // Nothing is freed in this loop, so each request is cut from the top and the distance between
    // two neighbours is exactly one chunk. 12 and 13 sit on either side of a rounding step in the
    // 8-byte geometry.
    for (size_t request : {size_t(1), size_t(12), size_t(13), size_t(20), size_t(100)}) {
        uint8_t* p = static_cast<uint8_t*>(a.Malloc(request));
        uint8_t* q = static_cast<uint8_t*>(a.Malloc(request));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(q - p, TypeParam::RequestToChunkSize(request)) << request;
        EXPECT_EQ(Addr(p) % kGranule, 0u);
        EXPECT_EQ(a.GetUsableSize(p), TypeParam::RequestToChunkSize(request) - 4);
    }
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

TYPED_TEST(GeneralAllocatorTest, FastBinsTakeChunksUpToTheDefaultLimitOnly)
{
    TypeParam a(this->Arena(), this->kCoreSize, false);
    // The two sizes straddle the default limit: chunks of 72 park and 80 merge in one geometry, 80
    // park and 96 merge in the other.
    EXPECT_TRUE(this->ParksInFastBins(a, Geometry<TypeParam>::kLargestFastRequest));
    EXPECT_FALSE(this->ParksInFastBins(a, Geometry<TypeParam>::kSmallestSlowRequest));
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

TYPED_TEST(GeneralAllocatorTest, OptionSixMovesTheFastBinLimit)
{
    TypeParam a(this->Arena(), this->kCoreSize, false);
    a.SetOption(TypeParam::kOptionMaxFastBinRequestSize, 200);  // capped at 80-byte requests
    EXPECT_TRUE(this->ParksInFastBins(a, Geometry<TypeParam>::kCappedFastRequest));
    // Eight bytes more move the request into the next chunk size, from 88 to 96 or from 96 to 112,
    // which is just past the cap.
    EXPECT_FALSE(this->ParksInFastBins(a, Geometry<TypeParam>::kCappedFastRequest + 8));
    // A limit of 0 leaves no size that may park, so even the smallest chunks merge at once.
    a.SetOption(TypeParam::kOptionMaxFastBinRequestSize, 0);
    EXPECT_FALSE(this->ParksInFastBins(a, 8));
    // The limit is raised again first, so that the enable option alone must account for the chunks
    // merging.
    a.SetOption(TypeParam::kOptionMaxFastBinRequestSize, 64);
    a.SetOption(TypeParam::kOptionEnableFastBinAllocs, 0);
    EXPECT_FALSE(this->ParksInFastBins(a, 8));
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

TYPED_TEST(GeneralAllocatorTest, SmallRequestsAreCutFromTheLastRemainderInTurn)
{
    TypeParam a(this->Arena(), this->kCoreSize, false);
    uint8_t* big = static_cast<uint8_t*>(a.Malloc(4000));
    // Keeps the big chunk apart from the top when it is freed; otherwise the small requests would
    // simply be cut from the top.
    void* guard = a.Malloc(16);
    a.Free(big);
    // The first small request sorts the big chunk into its bin and splits it
    // there; the rest come off the remainder, one after the other.
    uint8_t* previous = static_cast<uint8_t*>(a.Malloc(40));
    EXPECT_EQ(previous, big);
    const uint32_t chunk = TypeParam::RequestToChunkSize(40);
    // With the first request this makes 21 chunks of 48 bytes, 1008 in all, so the 4000-byte block
    // cannot run out during the loop.
    for (int i = 0; i < 20; ++i) {
        uint8_t* p = static_cast<uint8_t*>(a.Malloc(40));
        EXPECT_EQ(p, previous + chunk) << i;
        previous = p;
    }
    a.Free(guard);
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

TYPED_TEST(GeneralAllocatorTest, EqualLargeChunksAreTakenFromTheSmallestEndOfTheirBin)
{
    using G = Geometry<TypeParam>;
    TypeParam a(this->Arena(), this->kCoreSize, false);
    // The small blocks between the three keep them from merging once freed, so that three separate
    // chunks reach the bin.
    void* larger = a.Malloc(G::kLargerSameBinRequest);
    void* g1 = a.Malloc(16);
    void* first = a.Malloc(G::kLargeRequest);
    void* g2 = a.Malloc(16);
    void* second = a.Malloc(G::kLargeRequest);
    void* g3 = a.Malloc(16);
    a.Free(larger);
    a.Free(first);
    a.Free(second);
    // A request served by the top sorts all three into their bin in order.
    void* sorter = a.Malloc(20000);
    ASSERT_NE(sorter, nullptr);
    // Of two equal chunks the one freed later is handed out first, so second comes before first.
    EXPECT_EQ(a.Malloc(G::kLargeRequest), second);
    EXPECT_EQ(a.Malloc(G::kLargeRequest), first);
    EXPECT_EQ(a.Malloc(G::kLargeRequest), larger);  // best fit: the larger one only when no exact one is left
    for (void* p : {g1, g2, g3, sorter}) a.Free(p);
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

TYPED_TEST(GeneralAllocatorTest, AlignedBlocksHonourAlignmentAndOffsetAndGiveTheRestBack)
{
    // The console's example asks for offset 4, which 8-aligned chunks cannot
    // honour (it is rounded up to 8); offset 8 is the case that holds. The
    // host geometry honours whole 16-byte granules.
    const size_t offset = Geometry<TypeParam>::kOffset;
    TypeParam a(this->Arena(), this->kCoreSize, false);
    for (size_t alignment : {size_t(32), size_t(64), size_t(256), size_t(4096)}) {
        // The offsets are zero, one and three granules: 0, 8 and 24 in one geometry, 0, 16 and 48
        // in the other. It is p plus the offset that must be aligned, not p itself.
        for (size_t off : {size_t(0), offset, 3 * offset}) {
            void* guard = a.Malloc(24);  // keeps each case off a fresh top
            void* p = a.MallocAligned(100, alignment, off);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ((Addr(p) + off) % alignment, 0u) << alignment << " " << off;
            // A tail of exactly one minimum chunk stays with the block.
            const size_t kept = a.GetBytesInUse() - TypeParam::RequestToChunkSize(24);
            // The bounds show that the padding cut off in front and behind went back to the heap.
            // In the 8-byte geometry a 100-byte request has a chunk of 104 and may keep at most
            // 104 + 16 = 120 bytes, even at an alignment of 4096.
            EXPECT_GE(kept, TypeParam::RequestToChunkSize(100));
            EXPECT_LE(kept, TypeParam::RequestToChunkSize(100) + TypeParam::kMinChunkSize);
            EXPECT_EQ(a.ValidateHeap(), nullptr);
            a.Free(p);
            a.Free(guard);
        }
    }
    // The guards' chunks are small enough to park in fast bins, and parked chunks must not count
    // as in use.
    EXPECT_EQ(a.GetBytesInUse(), 0u);
}

// Chunks start on granules: p + offset can be aligned only when the offset is
// a whole number of granules, or of the alignment when that is smaller.
// Anything else fails rather than give a block that breaks the promise.
TYPED_TEST(GeneralAllocatorTest, AnOffsetTheGranuleCannotHonourFails)
{
    constexpr size_t g = TypeParam::kMinChunkSize / 2;  // text 8, host 16
    struct Case {
        size_t alignment, offset;
        bool honoured;
    };
    // An offset is honoured when it is a multiple of the smaller of granule and alignment. With a
    // granule of 8, offset 12 leaves 12 % 8 = 4 and is refused, while alignment 4 at offset 4
    // leaves 0 and works.
    const Case cases[] = {
        {32, g / 2, false},      // text 32 at 4, host 32 at 8
        {64, g + g / 2, false},  // text 64 at 12, host 64 at 24
        {8, 4, false},
        {g / 2, g / 2, true},  // text 4 at 4, host 8 at 8: a smaller alignment needs fewer bytes
        {64, 3 * g, true},
    };
    TypeParam a(this->Arena(), this->kCoreSize, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alignment << " at " << c.offset);
        void* p = a.MallocAligned(200, c.alignment, c.offset);
        if (!c.honoured) {
            EXPECT_EQ(p, nullptr);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((Addr(p) + c.offset) % c.alignment, 0u);
        a.Free(p);
    }
    // The refused requests must not have kept a chunk either, since p was null and nothing could
    // free it.
    EXPECT_EQ(a.GetBytesInUse(), 0u);
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

TYPED_TEST(GeneralAllocatorTest, TheLeadingPieceOfAnAlignedBlockIsReusable)
{
    TypeParam a(this->Arena(), this->kCoreSize, false);
    // With fast bins off the first small chunk merges back into the top when freed. Were it
    // parked, the last Malloc(8) would get it back whatever became of the leading piece.
    a.SetOption(TypeParam::kOptionEnableFastBinAllocs, 0);
    uint8_t* start = static_cast<uint8_t*>(a.Malloc(8));
    a.Free(start);
    // The block lands on the next suitable 4096 boundary, which leaves a gap from start up to it.
    void* p = a.MallocAligned(64, 4096);
    ASSERT_NE(p, nullptr);
    EXPECT_GT(Addr(p), Addr(start) + 64);
    // The gap is a free chunk that begins at start, so a small request is served from there and
    // not from beyond the aligned block.
    EXPECT_EQ(a.Malloc(8), start);
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

TYPED_TEST(GeneralAllocatorTest, ExactFitFlagReusesAnAlignedFreeChunkOfTheSameSize)
{
    TypeParam a(this->Arena(), this->kCoreSize, false);
    std::vector<void*> blocks;
    void* aligned = nullptr;
    // Blocks of 200 bytes lie 208 apart, which is 16 more modulo 64, so from a 16-byte boundary an
    // aligned one turns up within four tries. If none does, the core runs out and the assertion
    // ends the loop.
    while (!aligned) {
        void* p = a.Malloc(200);
        ASSERT_NE(p, nullptr);
        if (Addr(p) % 64 == 0) aligned = p;
        blocks.push_back(p);
    }
    // A live block behind the last one keeps the aligned chunk from merging into the top, so it
    // stays a free chunk of exactly this size.
    blocks.push_back(a.Malloc(200));
    a.Free(aligned);
    // Only the last argument differs between the two aligned requests: 4 takes the exact free
    // chunk, 0 passes it by and cuts the block elsewhere.
    EXPECT_EQ(a.MallocAligned(200, 64, 0, 4), aligned);
    a.Free(aligned);
    EXPECT_NE(a.MallocAligned(200, 64, 0, 0), aligned);
}

TYPED_TEST(GeneralAllocatorTest, ReallocGrowsInPlaceWhenTheNeighbourAllowsAndMovesOtherwise)
{
    TypeParam a(this->Arena(), this->kCoreSize, false);
    auto* p = static_cast<uint8_t*>(a.Malloc(100));
    std::memset(p, 0x5A, 100);
    EXPECT_EQ(a.Realloc(p, 3000), p);  // into the top

    auto* q = static_cast<uint8_t*>(a.Malloc(2000));
    auto* r = static_cast<uint8_t*>(a.Malloc(2000));
    // Stops r from merging into the top, so the growth of q below has to come from r alone. The
    // two chunks together offer a little over 4000 bytes, enough for 3500.
    void* guard = a.Malloc(16);
    a.Free(r);
    EXPECT_EQ(a.Realloc(q, 3500), q);  // absorbs its free neighbour

    // The live q now follows p directly, so p cannot grow where it is and its contents have to be
    // copied.
    auto* moved = static_cast<uint8_t*>(a.Realloc(p, 9000));
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, p);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(moved[i], 0x5A) << i;

    EXPECT_EQ(a.Realloc(moved, 50), moved);  // shrinking keeps the block
    // Resizing null acts as a plain allocation.
    EXPECT_EQ(a.Realloc(nullptr, 10) != nullptr, true);
    a.Free(guard);
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

TYPED_TEST(GeneralAllocatorTest, CallocClearsAndRefusesAnOverflowingProduct)
{
    TypeParam a(this->Arena(), this->kCoreSize, false);
    auto* p = static_cast<uint8_t*>(a.Malloc(64));
    std::memset(p, 0xFF, 64);
    a.Free(p);
    auto* z = static_cast<uint8_t*>(a.Calloc(8, 8));
    // Getting the same chunk back is what gives the zero check its force: these bytes were 0xFF a
    // moment ago, so zeros must have been written by Calloc.
    ASSERT_EQ(z, p);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(z[i], 0) << i;
    // The product is 0x100010000. Cut to 32 bits it would be 0x10000, a size this core could
    // serve, so a wrapped multiplication would hand out a block far too small.
    EXPECT_EQ(a.Calloc(0x10000, 0x10001), nullptr);
    // The product 2^34 fits in 64 bits, but its low 32 bits are zero; a truncated size would pass
    // as a tiny request.
    EXPECT_EQ(a.Calloc(size_t(1) << 33, 2), nullptr);
}

TYPED_TEST(GeneralAllocatorTest, WithNoCoreAndNoFailureFunctionEveryRequestFails)
{
    TypeParam a;
    EXPECT_EQ(a.Malloc(1), nullptr);
    EXPECT_EQ(a.MallocAligned(64, 64), nullptr);
    EXPECT_EQ(a.Calloc(2, 2), nullptr);
    // Being initialized says only that the allocator has set itself up, not that it owns any
    // memory.
    EXPECT_TRUE(a.IsInitialized());
}

TYPED_TEST(GeneralAllocatorTest, RequestsTooLargeForTheChunkWordsFail)
{
    TypeParam a(this->Arena(), this->kCoreSize, false);
    // With the 4-byte header this is 0xFFFFFFF4, which the 16-byte granule rounds up to 2^32, or 0
    // in a 32-bit word. The size has to be refused before it is rounded.
    EXPECT_EQ(a.Malloc(size_t(0xFFFFFFF0)), nullptr);
    EXPECT_EQ(a.Malloc(size_t(1) << 40), nullptr);
    // Padding for the alignment can wrap as well: 0xFFFFFFF0 + 64 is 0x30 in 32 bits.
    EXPECT_EQ(a.MallocAligned(size_t(0xFFFFFFF0), 64), nullptr);
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

TYPED_TEST(GeneralAllocatorTest, CoresOutsideTheWindowOrBelowAPageAreRefused)
{
    TypeParam a;
    static uint8_t outside[8192];
    EXPECT_FALSE(a.AddCore(outside, sizeof outside));
    EXPECT_FALSE(a.AddCore(this->Arena(), 63));
    EXPECT_FALSE(a.AddCore(this->Arena(), 4095));
    // 4096 bytes is the smallest core accepted, and the refusals before it leave the allocator
    // able to take one.
    EXPECT_TRUE(a.AddCore(this->Arena(), 4096));
    EXPECT_NE(a.Malloc(1000), nullptr);
}

// Shared between a test and RecordFailure through the context pointer. The test sets release and
// answer beforehand, and the callback fills in the rest.
struct FailureLog {
    int calls = 0;
    size_t requested = 0;
    size_t requestedPlus64 = 0;
    void* context = nullptr;
    void* release = nullptr;  // freed on the first call, when set
    bool answer = true;
    bool otherThreadGotIn = false;
};

// Serves as the malloc failure function: returning true makes the allocator try the request again,
// false makes it give up.
template <class A>
bool RecordFailure(A* allocator, size_t requested, size_t plus64, void* context)
{
    auto* log = static_cast<FailureLog*>(context);
    ++log->calls;
    log->requested = requested;
    log->requestedPlus64 = plus64;
    log->context = context;
    // The mutex is released around the call: another thread can use the allocator.
    std::thread other([&] { log->otherThreadGotIn = allocator->ValidateHeap() == nullptr; });
    // Joining before the function returns makes the test strict: with the mutex still held here,
    // the other thread could not finish and the join would hang.
    other.join();
    if (log->release) {
        allocator->Free(log->release);
        // Cleared so that a further call for the same request does not free the block twice.
        log->release = nullptr;
    }
    return log->answer;
}

TYPED_TEST(GeneralAllocatorTest, TheFailureFunctionIsCalledAtMost255TimesPerRequest)
{
    TypeParam a(this->Arena(), 64 * 1024, false);
    FailureLog log;
    a.SetMallocFailureFunction(&RecordFailure<TypeParam>, &log);
    // The core is 64 KiB, so this can never succeed, and the function keeps answering true without
    // freeing anything. Only the allocator's own limit ends the retries.
    EXPECT_EQ(a.Malloc(100000), nullptr);
    EXPECT_EQ(log.calls, 255);
    EXPECT_EQ(log.requested, 100000u);
    EXPECT_EQ(log.requestedPlus64, 100064u);
    EXPECT_EQ(log.context, &log);
    EXPECT_TRUE(log.otherThreadGotIn);

    log = FailureLog{};
    log.answer = false;
    EXPECT_EQ(a.Malloc(100000), nullptr);
    EXPECT_EQ(log.calls, 1);
}

TYPED_TEST(GeneralAllocatorTest, ARequestRetriesAfterTheFailureFunctionFreesMemory)
{
    TypeParam a(this->Arena(), 64 * 1024, false);
    // Takes more than half of the 65536-byte core, so a second block of 40000 fits only after this
    // one is freed.
    void* hog = a.Malloc(40000);
    ASSERT_NE(hog, nullptr);
    FailureLog log;
    log.release = hog;
    a.SetMallocFailureFunction(&RecordFailure<TypeParam>, &log);
    EXPECT_NE(a.Malloc(40000), nullptr);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

// The core function receives no context, so its log and the next free address are static. Take
// hands out consecutive ranges and remembers each size asked for.
struct SystemCores {
    static inline std::vector<size_t> asked;
    static inline uint8_t* next = nullptr;
    static void* Take(size_t size)
    {
        asked.push_back(size);
        uint8_t* p = next;
        next += size;
        return p;
    }
};

TYPED_TEST(GeneralAllocatorTest, AnEmptyAllocatorGrowsBySystemCoresOnlyWithoutAFailureFunction)
{
    SystemCores::asked.clear();
    SystemCores::next = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    Ov::Allocator::SetSystemCoreAllocFunction(&SystemCores::Take);
    TypeParam a;
    void* p = a.Malloc(100);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(SystemCores::asked.size(), 1u);
    EXPECT_EQ(SystemCores::asked[0], 8u << 20);      // the new-core size
    // 9 MiB exceed the standard new core of 8 MiB, so the allocator must ask for one sized to the
    // request.
    EXPECT_EQ(a.Malloc(9u << 20) != nullptr, true);  // a second, larger core
    EXPECT_EQ(SystemCores::asked.size(), 2u);

    TypeParam b;
    FailureLog log;
    log.answer = false;
    b.SetMallocFailureFunction(&RecordFailure<TypeParam>, &log);
    // With a failure function set, that function decides: it answers false, the request fails, and
    // the count of system cores stays at 2.
    EXPECT_EQ(b.Malloc(100), nullptr);
    EXPECT_EQ(SystemCores::asked.size(), 2u);
    Ov::Allocator::SetSystemCoreAllocFunction(nullptr);
}

struct GivenBack {
    static inline int calls = 0;
    static inline void* core = nullptr;
    static inline size_t size = 0;
    template <class A>
    static uint32_t Take(A*, void* c, size_t s, void*)
    {
        ++calls;
        core = c;
        size = s;
        return 1;
    }
};

TYPED_TEST(GeneralAllocatorTest, FreeingAWholeTrimmableCoreGivesItBack)
{
    // The round with false is the control: the same steps on a core that may not be freed must not
    // call the hook.
    for (bool mayFree : {false, true}) {
        GivenBack::calls = 0;
        TypeParam a;
        ASSERT_TRUE(a.AddCore(this->Arena(), 1 << 20, false));
        uint8_t* second = this->Arena(2 << 20);
        ASSERT_TRUE(a.AddCore(second, 1 << 20, mayFree, false, &GivenBack::Take<TypeParam>));
        // This comes from the core added last, so freeing it leaves that core entirely free, which
        // is the condition for giving it back.
        void* p = a.Malloc(300000);
        ASSERT_NE(p, nullptr);
        EXPECT_NE(a.FindCoreBlockForAddress(p), nullptr);
        a.Free(p);
        EXPECT_EQ(GivenBack::calls, mayFree ? 1 : 0);
        if (mayFree) {
            EXPECT_EQ(GivenBack::core, second);
            EXPECT_EQ(GivenBack::size, size_t(1) << 20);
            EXPECT_EQ(a.FindCoreBlockForAddress(second + 100), nullptr);
        }
        // The first core's chunk serves as the top from then on.
        EXPECT_NE(a.Malloc(500000), nullptr);
        EXPECT_EQ(a.ValidateHeap(), nullptr);
    }
}

TYPED_TEST(GeneralAllocatorTest, TheValidatorSeesADamagedHeader)
{
    if (Ov::Allocator::kHeapPoisoning) GTEST_SKIP() << "headers are poisoned in this build";
    TypeParam a(this->Arena(), this->kCoreSize, false);
    auto* p = static_cast<uint8_t*>(a.Malloc(100));
    // A second block gives the walk a chunk boundary after p to check; freeing it also leaves a
    // free chunk there.
    void* q = a.Malloc(100);
    a.Free(q);
    EXPECT_EQ(a.ValidateHeap(), nullptr);
    uint32_t size;
    std::memcpy(&size, p - 4, 4);
    // Adding a whole minimum chunk leaves the low bits of the word as they were, so the size still
    // looks well formed. The walk then expects the next header 16 or 32 bytes too far on, where
    // none was written.
    size += TypeParam::kMinChunkSize;
    std::memcpy(p - 4, &size, 4);
    EXPECT_NE(a.ValidateHeap(), nullptr);
}

struct Notices {
    static inline std::vector<bool> seen;
    template <class A>
    static void Note(A*, bool starting, void*)
    {
        seen.push_back(starting);
    }
};

TYPED_TEST(GeneralAllocatorTest, StartAndShutdownNotifyTheRegisteredEntries)
{
    Notices::seen.clear();
    // Entries belong to the allocator type, not to one object, so this has to happen before
    // construction to see the start. It is removed at the end, or later allocators of this type
    // would go on calling it.
    ASSERT_TRUE(TypeParam::AddInitNotification(&Notices::Note<TypeParam>, nullptr));
    {
        TypeParam a(this->Arena(), this->kCoreSize, false);
        a.Init(this->Arena(2 << 20), this->kCoreSize, false);
        // The second Init on a running allocator must not notify again.
        EXPECT_EQ(Notices::seen, std::vector<bool>{true});
    }
    EXPECT_EQ(Notices::seen, (std::vector<bool>{true, false}));
    TypeParam::RemoveInitNotification(&Notices::Note<TypeParam>, nullptr);
}

}  // namespace

namespace {

// A fixed-seed walk of allocations, resizes, aligned requests and frees: the
// heap validates after every step and every live block keeps its bytes.
TYPED_TEST(GeneralAllocatorTest, RandomOperationsKeepTheHeapSoundAndTheBlocksIntact)
{
    constexpr uint32_t kSeed = 0x2545F491;
    TypeParam a(this->Arena(), 2 << 20, false);
    struct Live {
        uint8_t* p;
        size_t size;
        uint8_t fill;
    };
    std::vector<Live> live;
    uint32_t state = kSeed;
    // An xorshift generator: it repeats exactly for a given seed, and a nonzero state never
    // becomes zero.
    const auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    // The low two bits choose a size class and the bits from 8 up the size, so the two choices do
    // not share bits. Sizes run up to 63, 599, 4999 or 69999 bytes, and 0 can occur.
    const auto pickSize = [&] {
        const uint32_t r = next();
        switch (r % 4) {
            case 0:
                return size_t(r >> 8) % 64;
            case 1:
                return size_t(r >> 8) % 600;
            case 2:
                return size_t(r >> 8) % 5000;
            default:
                return size_t(r >> 8) % 70000;
        }
    };
    const auto check = [](const Live& b) {
        for (size_t i = 0; i < b.size; ++i) {
            if (b.p[i] != b.fill) return false;
        }
        return true;
    };
    for (int step = 0; step < 20000; ++step) {
        const uint32_t op = next() % 10;
        // Of ten values four allocate, two resize and four free. With no live block the step
        // allocates whatever was drawn.
        if (op < 4 || live.empty()) {
            const size_t size = pickSize();
            uint8_t* p;
            if (op == 3) {
                // Gives alignments from 16 to 16 << 5 = 512.
                const size_t alignment = size_t(16) << (next() % 6);
                p = static_cast<uint8_t*>(a.MallocAligned(size, alignment));
                if (p) {
                    ASSERT_EQ(Addr(p) % alignment, 0u);
                }
            } else {
                p = static_cast<uint8_t*>(a.Malloc(size));
            }
            // Running out is expected with a 2 MiB core and requests of up to 70000 bytes, so a
            // failed request just ends the step.
            if (!p) continue;
            const auto fill = uint8_t(next());
            std::memset(p, fill, size);
            live.push_back({p, size, fill});
        } else if (op < 6) {
            Live& b = live[next() % live.size()];
            const size_t size = pickSize();
            auto* p = static_cast<uint8_t*>(a.Realloc(b.p, size));
            // A failed resize leaves the old block valid and unchanged, so its entry stays as it
            // is and is checked later.
            if (!p) continue;
            // Only the smaller of the two sizes is sure to be preserved; bytes gained by growing
            // have no defined value until the fill below.
            const size_t kept = size < b.size ? size : b.size;
            for (size_t i = 0; i < kept; ++i) ASSERT_EQ(p[i], b.fill) << "seed " << kSeed << " step " << step;
            std::memset(p, b.fill, size);
            b = {p, size, b.fill};
        } else {
            const size_t i = next() % live.size();
            ASSERT_TRUE(check(live[i])) << "seed " << kSeed << " step " << step;
            a.Free(live[i].p);
            // The last entry fills the hole, so removal needs no shifting; the order of live
            // blocks does not matter.
            live[i] = live.back();
            live.pop_back();
        }
        const char* fault = a.ValidateHeap();
        ASSERT_EQ(fault, nullptr) << fault << " at step " << step << ", seed " << kSeed;
    }
    for (const Live& b : live) {
        ASSERT_TRUE(check(b));
        a.Free(b.p);
    }
    EXPECT_EQ(a.GetBytesInUse(), 0u);
    EXPECT_EQ(a.ValidateHeap(), nullptr);
}

}  // namespace

namespace {

TYPED_TEST(GeneralAllocatorTest, PoisonedBuildsCatchOverrunsAndUseAfterFree)
{
    if (!Ov::Allocator::kHeapPoisoning) GTEST_SKIP() << "heaps are poisoned only in sanitizer builds";
    TypeParam a(this->Arena(), this->kCoreSize, false);
    auto* p = static_cast<volatile uint8_t*>(a.Malloc(24));
    p[23] = 1;
    // A 24-byte request gets a 32-byte chunk, of which 28 are usable, so byte 24 lies inside the
    // chunk. Dying here shows that poisoning follows the requested size and not the chunk. The
    // write happens in a child process, so this heap is not touched.
    EXPECT_DEATH(p[24] = 1, "");
    a.Free(const_cast<uint8_t*>(p));
    EXPECT_DEATH((void)p[0], "");
}

}  // namespace
