/*
 * Serves requests from a family of heaps that share one set of small-block pools and lend each
 * other room. The wrappers try the pools, then Malloc and its kin try this heap, its parent's
 * chain and its sibling's. Freeing ignores the heap it is called on and finds the owner by
 * address, by way of the quarantine in poisoning builds. InitializeHeapStatics must run before the
 * pools can serve anything, and ResetHeapsForTest takes the set-up down again. Host-heap builds
 * send requests straight to the host.
 */
#include "common/base/tovalloc/OvHeap.h"

#include "common/base/tovalloc/HeapFullHooks.h"
#include "common/base/tovalloc/HeapPoison.h"
#include "common/base/tovalloc/HeapQuarantine.h"
#include "common/base/tovalloc/HeapRangeTable.h"
#include "common/base/tovalloc/HeapRouting.h"
#include "common/base/tovalloc/HostHeaps.h"
#include "platform/os/OSMemory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

using Ov::Allocator::GeneralAllocator;
using Ov::Allocator::HostHeapAllocate;
using Ov::Allocator::kHostHeaps;

uint8_t OvHeap::s_nNextHeapID = 1;
AllocPoolManager<ProtectedAllocPool>* OvHeap::s_protectedPoolManager = nullptr;
const uint32_t OvHeap::s_poolBlocks[kPoolCount] = {6500, 11000, 20000, 13000, 1300, 6000, 4000, 3700,
                                                   1200, 700,   200,   2000,  35,   2000, 500,  2500};
uint32_t OvHeap::s_WarnHeapFullCount = 0;
uint32_t OvHeap::s_WarnHeapFullFirstSize = 0;
double OvHeap::s_WarnHeapFullFirstTime = 0;
const void* OvHeap::s_WarnHeapFullFirstThread = nullptr;
uint32_t OvHeap::s_WarnHeapFullLastSize = 0;
double OvHeap::s_WarnHeapFullLastTime = 0;
const void* OvHeap::s_WarnHeapFullLastThread = nullptr;
std::atomic<bool> OvHeap::s_heapsUp{false};

namespace {

// Every heap built, in the order of construction, for the test reset.
constexpr int kMaxHeaps = 32;
OvHeap* s_heaps[kMaxHeaps];
int s_heapCount = 0;

std::atomic<OvHeap::HeapFullProbe> s_heapFullProbe{nullptr};

OSMutex& WarnHeapFullMutex()
{
    static OSMutex* const mutex = [] {
        static OSMutex m;
        OSInitMutex(&m);
        return &m;
    }();
    return *mutex;
}

// Goes through the wrapper, so a request for a core can also overflow from MainHeap into its
// parent and sibling.
void* SystemCoreFromMainHeap(size_t size)
{
    return MainHeap()->MallocWrapper(size, 0);
}

}  // namespace

OvHeap::OvHeap(const char* name, void* core, size_t coreSize, OvHeap* parent, OvHeap* sibling)
    : m_heapName(name), m_parent(parent), m_sibling(sibling)
{
    Clear();
    SetHeapID(s_nNextHeapID++);
    Init(core, coreSize);
    SetAllocatorName(m_heapName);
    if (s_heapCount < kMaxHeaps) s_heaps[s_heapCount++] = this;
}

OvHeap::~OvHeap()
{
    // Without this a later Free could find a dead heap. Closing the gap below keeps the other
    // heaps in construction order, which decides their ids after a reset.
    Ov::Allocator::UnregisterHeapRanges(this);
    for (int i = 0; i < s_heapCount; ++i) {
        if (s_heaps[i] != this) continue;
        for (int j = i + 1; j < s_heapCount; ++j) s_heaps[j - 1] = s_heaps[j];
        --s_heapCount;
        break;
    }
}

bool OvHeap::Init(void* core, size_t size)
{
    // Having no core counts as success: the named heaps are all built this way, before they have a
    // range.
    if (!core || !size) return true;
    if (!GeneralAllocator::AddCore(core, size, false, false, nullptr, nullptr)) return false;
    m_rangeStart = static_cast<uint8_t*>(core);
    m_rangeSize = size;
    // ReleaseBlock finds the heap only through this table, so a core that is added but not
    // registered would never get its blocks back.
    return Ov::Allocator::RegisterHeapRange(core, size, this);
}

void OvHeap::Clear()
{
    m_numAllocated = 0;
    SetOption(kOptionEnableSystemAlloc, 0);
    SetOption(kOptionMMapMaxAllowed, 0);
}

void OvHeap::ResetForTest()
{
    GeneralAllocator::ResetForTest();
    Clear();
    // ResetHeapsForTest has put the counter back to 1, so the heaps get ids 1, 2, 3 and so on in
    // the order they were built.
    SetHeapID(s_nNextHeapID++);
    SetAllocatorName(m_heapName);
    m_rangeStart = nullptr;
    m_rangeSize = 0;
    m_nWarnHeapFullCount = 0;
}

// ---------------------------------------------------------------------------
// Entry points: the pools first, then the heap with its overflow chain

namespace {
// Negative: no test refusals. Otherwise how many wrapper requests are still served.
std::atomic<int32_t> s_wrapperBudget{-1};
}  // namespace

void OvHeap::FailWrappersAfterForTest(int32_t n) { s_wrapperBudget.store(n, std::memory_order_relaxed); }

// Takes one from the budget per call. With a budget of 2, two calls pass, 2 to 1 and 1 to 0, and
// each later one is refused while the budget stays 0. A failed exchange reloads n, so the loop
// tests the fresh value.
bool OvHeap::RefusedForTest()
{
    int32_t n = s_wrapperBudget.load(std::memory_order_relaxed);
    while (n >= 0) {
        if (n == 0) return true;
        if (s_wrapperBudget.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) return false;
    }
    return false;
}

void* OvHeap::MallocWrapper(size_t nSize, int nAllocationFlags)
{
    if (nSize == 0 || RefusedForTest()) return nullptr;
    if constexpr (kHostHeaps) return HostHeapAllocate(nSize, 0);
    if (!(nAllocationFlags & kFlagNoPools) && s_protectedPoolManager) {
        if (void* p = s_protectedPoolManager->AttemptPoolAlloc(nSize, 8)) return p;
    }
    return Malloc(nSize, nAllocationFlags);
}

void* OvHeap::MallocAlignedWrapper(size_t nSize, size_t nAlignment, size_t nAlignmentOffset, int nAllocationFlags)
{
    if (RefusedForTest()) return nullptr;
    if (nAlignment == 0) nAlignment = 1;
    if (nSize > kMaxRequest || nAlignment > kMaxRequest) return nullptr;
    const bool powerOfTwo = (nAlignment & (nAlignment - 1)) == 0;
    // 20 bytes become 32 at alignment 16, by masking 35, and 24 at alignment 12, where a mask
    // would not work and the division is needed.
    const size_t rounded =
        powerOfTwo ? (nSize + nAlignment - 1) & ~(nAlignment - 1) : (nSize + nAlignment - 1) / nAlignment * nAlignment;
    if (rounded == 0) return nullptr;
    // The promise is that p + offset is aligned; an offset the chunks cannot
    // honour fails rather than give a block that breaks it.
    if (!CanHonourOffset(nAlignment, nAlignmentOffset)) return nullptr;
    if constexpr (kHostHeaps) return nAlignmentOffset % nAlignment ? nullptr : HostHeapAllocate(rounded, nAlignment);
    // The offset is not passed on, so CanHonourOffset must have settled it first.
    if (nAlignment <= 8) return MallocWrapper(rounded, nAllocationFlags);
    // A pool block is aligned at its start, which serves only offsets that are multiples of the alignment.
    if (!(nAllocationFlags & kFlagNoPools) && s_protectedPoolManager && nAlignmentOffset % nAlignment == 0) {
        if (void* p = s_protectedPoolManager->AttemptPoolAlloc(rounded, uint32_t(nAlignment))) return p;
    }
    return MallocAligned(rounded, nAlignment, nAlignmentOffset, nAllocationFlags);
}

void* OvHeap::CallocWrapper(size_t nElementCount, size_t nElementSize, int nAllocationFlags)
{
    if (RefusedForTest()) return nullptr;
    // The console multiplied in 32 bits without a check; an overflowing product fails.
    if (nElementSize && nElementCount > kMaxRequest / nElementSize) return nullptr;
    const size_t total = nElementCount * nElementSize;
    if (total == 0) return nullptr;
    if constexpr (kHostHeaps) return Calloc(nElementCount, nElementSize, nAllocationFlags);
    if (!(nAllocationFlags & kFlagNoPools) && s_protectedPoolManager) {
        if (void* p = s_protectedPoolManager->AttemptPoolAlloc(total, 8)) {
            std::memset(p, 0, total);
            return p;
        }
    }
    return Calloc(nElementCount, nElementSize, nAllocationFlags);
}

// This heap's allocator, then the parent's chain, then the sibling's; a visit
// that ends without memory counts one heap-full warning.
template <class Request>
void* OvHeap::WithOverflow(size_t warnSize, const Request& request)
{
    // A heap can be asked more than once. A request that TextureHeap cannot serve tries
    // ResourceHeap, then ModelHeap, then ResourceHeap again as ModelHeap's parent; if all fail,
    // the total count rises by four, two of them ResourceHeap's.
    void* p = request(this);
    if (!p && m_parent) p = m_parent->WithOverflow(warnSize, request);
    if (!p && m_sibling) p = m_sibling->WithOverflow(warnSize, request);
    if (!p) WarnHeapFull(warnSize);
    return p;
}

void* OvHeap::Malloc(size_t nSize, int nAllocationFlags)
{
    if constexpr (kHostHeaps) return HostHeapAllocate(nSize, 0);
    // The qualified call reaches the base allocator alone; a plain heap->Malloc would come back
    // here without end.
    return WithOverflow(nSize, [&](OvHeap* heap) { return heap->GeneralAllocator::Malloc(nSize, nAllocationFlags); });
}

void* OvHeap::MallocAligned(size_t nSize, size_t nAlignment, size_t nAlignmentOffset, int nAllocationFlags)
{
    if constexpr (kHostHeaps) {
        // A zero alignment is let through before the remainder is taken, which would otherwise
        // divide by zero.
        return nAlignment && nAlignmentOffset % nAlignment ? nullptr : HostHeapAllocate(nSize, nAlignment);
    }
    // Refused before the overflow chain: no heap could honour it, and no heap is full.
    if (!CanHonourOffset(nAlignment, nAlignmentOffset)) return nullptr;
    return WithOverflow(nSize, [&](OvHeap* heap) {
        return heap->GeneralAllocator::MallocAligned(nSize, nAlignment, nAlignmentOffset, nAllocationFlags);
    });
}

void* OvHeap::Calloc(size_t nElementCount, size_t nElementSize, int nAllocationFlags)
{
    // An overflowing product is replaced by kMaxRequest + 1, so the warning records an oversized
    // request and not a small wrapped number. The base allocator still gets the original factors.
    const size_t total =
        nElementSize && nElementCount > kMaxRequest / nElementSize ? kMaxRequest + 1 : nElementCount * nElementSize;
    if constexpr (kHostHeaps) {
        if (total > kMaxRequest) return nullptr;
        void* p = HostHeapAllocate(total, 0);
        if (p) std::memset(p, 0, total);
        return p;
    }
    return WithOverflow(total, [&](OvHeap* heap) {
        return heap->GeneralAllocator::Calloc(nElementCount, nElementSize, nAllocationFlags);
    });
}

// ---------------------------------------------------------------------------
// Freeing by address

void OvHeap::Free(void* p)
{
    FreeByAddress(p);
}

namespace {

void ReleaseBlock(void* p)
{
    AllocPoolManager<ProtectedAllocPool>* pools = OvHeap::s_protectedPoolManager;
    // The pools are asked first because their buffer may lie inside a heap's range, and the range
    // table would then name that heap. An address in the buffer that matches no pool is dropped.
    if (pools && pools->IsInPoolBuffer(p)) {
        if (ProtectedAllocPool* pool = pools->FindPoolForBlock(p)) pool->FreeProtected(p);
        return;
    }
    if (OvHeap* heap = Ov::Allocator::FindHeapByRange(p)) heap->GeneralAllocator::Free(p);
}

// A block already poisoned is being freed twice, which would corrupt its
// pool or heap. The sanitizer also poisons the element count the compiler
// keeps in a live array's first word, so the word after it decides.
[[maybe_unused]] void CheckNotFreed(void* p, size_t size)
{
    constexpr size_t kArrayCookie = sizeof(size_t);
    const auto* const bytes = static_cast<const unsigned char*>(p);
    if (!Ov::Allocator::IsPoisoned(p)) return;
    // A block no larger than the count has no further word to look at, so poison on its first byte
    // is enough to stop the program.
    if (size > kArrayCookie && !Ov::Allocator::IsPoisoned(bytes + kArrayCookie)) return;
    std::fprintf(stderr, "OvHeap::Free: block %p freed twice or never allocated\n", p);
    std::abort();
}

// Poisons a block on its way into quarantine.
[[maybe_unused]] bool PoisonForQuarantine(void* p)
{
    AllocPoolManager<ProtectedAllocPool>* pools = OvHeap::s_protectedPoolManager;
    if (pools && pools->IsInPoolBuffer(p)) {
        ProtectedAllocPool* pool = pools->FindPoolForBlock(p);
        if (!pool) return false;
        // Must come before the poisoning, which would make a live block look freed. The whole
        // block is poisoned, not just the bytes asked for, since the size of the request is not
        // known here.
        CheckNotFreed(p, pool->GetBlockSize());
        Ov::Allocator::PoisonMemory(p, pool->GetBlockSize());
        return true;
    }
    OvHeap* heap = Ov::Allocator::FindHeapByRange(p);
    if (!heap) return false;
    CheckNotFreed(p, heap->GetUsableSize(p));
    Ov::Allocator::PoisonMemory(p, heap->GetUsableSize(p));
    return true;
}

}  // namespace

void OvHeap::FreeByAddress(void* p)
{
    if (!p) return;
    if constexpr (kHostHeaps) {
        // Only addresses outside the window go to the host; those inside it still go through the
        // owner lookup.
        if (!OSIsInWindow(p)) return Ov::Allocator::HostHeapFree(p);
    }
    if constexpr (Ov::Allocator::kHeapPoisoning) {
        if (!PoisonForQuarantine(p)) return;
        // From here p names a different block, the oldest one held. Starting empty, the ring lets
        // 256 frees pass without a release, and the 257th gives back the first.
        p = Ov::Allocator::QuarantineBlock(p);
        if (!p) return;
    }
    ReleaseBlock(p);
}

bool OvHeap::FlushQuarantine()
{
    bool released = false;
    while (void* p = Ov::Allocator::ReleaseQuarantinedBlock()) {
        // Calling FreeByAddress here would put the block straight back into quarantine and keep
        // this loop going for ever. The result tells the caller whether any block really went
        // back, and so whether a retry may find new room.
        ReleaseBlock(p);
        released = true;
    }
    return released;
}

// ---------------------------------------------------------------------------
// Statistics, maintenance and start-up

void OvHeap::SetWarnHeapFullProbe(HeapFullProbe probe)
{
    s_heapFullProbe.store(probe);
}

void OvHeap::WarnHeapFull(size_t nSize)
{
    // The probe runs before the mutex is taken, so locks it takes itself are not nested inside
    // this one.
    const HeapFullProbe probe = s_heapFullProbe.load(std::memory_order_acquire);
    const HeapFullMoment moment = probe ? probe() : HeapFullMoment{0.0, nullptr};
    OSMutex& mutex = WarnHeapFullMutex();
    OSLockMutex(&mutex);
    ++m_nWarnHeapFullCount;
    // The first-warning fields are written once, on the step from 0 to 1, and stay until
    // ResetHeapsForTest; the last-warning fields follow each warning.
    if (++s_WarnHeapFullCount == 1) {
        s_WarnHeapFullFirstSize = uint32_t(nSize);
        s_WarnHeapFullFirstTime = moment.seconds;
        s_WarnHeapFullFirstThread = moment.thread;
    }
    s_WarnHeapFullLastSize = uint32_t(nSize);
    s_WarnHeapFullLastTime = moment.seconds;
    s_WarnHeapFullLastThread = moment.thread;
    OSUnlockMutex(&mutex);
}

void OvHeap::Compact()
{
    ClearFastBins();
}

const OvHeap* OvHeap::FindHeapForAddress(const void* p) const
{
    // Same order as the overflow chain, but asking each heap for its own cores instead of the
    // range table; a heap outside this one's chain is not found.
    if (FindCoreBlockForAddress(p)) return this;
    if (m_parent) {
        if (const OvHeap* heap = m_parent->FindHeapForAddress(p)) return heap;
    }
    if (m_sibling) return m_sibling->FindHeapForAddress(p);
    return nullptr;
}

void OvHeap::AllocatorAssertionFailureFunction(const char*, void*) {}

void OvHeap::InitializeHeapStatics()
{
    Ov::Allocator::WatchWindowForLeaks();
    ResourceHeap()->SetOption(kOptionEnableFastBinAllocs, 0);
    ModelHeap()->SetOption(kOptionEnableFastBinAllocs, 0);
    // MainHeap uses ResourceHeap's function. KelHeap is not listed because
    // FPHeap::InitializeHeapStatics sets its own.
    const struct {
        OvHeap* heap;
        MallocFailureFunction freeMemory;
    } hooks[] = {
        {MainHeap(), &ResourceHeapFreeMemory},       {ResourceHeap(), &ResourceHeapFreeMemory},
        {AudioHeap(), &AudioHeapFreeMemory},         {TextureHeap(), &TextureHeapFreeMemory},
        {ModelHeap(), &ModelHeapFreeMemory},         {ShaderHeap(), &ShaderHeapFreeMemory},
        {AnimationHeap(), &AnimationHeapFreeMemory}, {FlashesHeap(), &FlashesHeapFreeMemory},
    };
    for (const auto& hook : hooks) {
        hook.heap->SetMallocFailureFunction(hook.freeMemory, nullptr);
        hook.heap->SetAssertionFailureFunction(&AllocatorAssertionFailureFunction, hook.heap);
    }

    // Like the heaps, the pool manager lives until the process ends.
    static AllocPoolManager<ProtectedAllocPool>* const manager = [] {
        alignas(AllocPoolManager<ProtectedAllocPool>) static unsigned char
            storage[sizeof(AllocPoolManager<ProtectedAllocPool>)];
        return new (storage) AllocPoolManager<ProtectedAllocPool>();
    }();
    // Assigned on every call, outside the one-time construction, because ResetHeapsForTest clears
    // the pointer and the construction does not run twice.
    s_protectedPoolManager = manager;
    // The leak-hunting build has no pools: each small block is a host block of its own.
    if constexpr (!kHostHeaps) manager->InitAllocPools(s_poolBlocks);
    Ov::Allocator::SetSystemCoreAllocFunction(&SystemCoreFromMainHeap);
    // Stored last and with release, so a thread that reads true with acquire also sees the hooks
    // and pools set up. If the pools got no buffer it stays false, except in host builds, which
    // have no pools.
    s_heapsUp.store(kHostHeaps || manager->GetPoolBuffer() != nullptr, std::memory_order_release);
}

void OvHeap::ResetHeapsForTest()
{
    s_heapsUp.store(false);
    Ov::Allocator::ForgetQuarantineForTest();
    Ov::Allocator::ClearHeapRangesForTest();
    Ov::Allocator::SetSystemCoreAllocFunction(nullptr);
    Ov::Allocator::ResetHostFallbackCountForTest();
    if (s_protectedPoolManager) s_protectedPoolManager->ResetForTest();
    s_protectedPoolManager = nullptr;
    s_WarnHeapFullCount = s_WarnHeapFullFirstSize = s_WarnHeapFullLastSize = 0;
    s_WarnHeapFullFirstTime = s_WarnHeapFullLastTime = 0;
    s_WarnHeapFullFirstThread = s_WarnHeapFullLastThread = nullptr;
    // Must precede the loop, since each heap's reset takes the next id.
    s_nNextHeapID = 1;
    for (int i = 0; i < s_heapCount; ++i) s_heaps[i]->ResetForTest();
}

// ---------------------------------------------------------------------------
// FPHeap

FPHeap::FPHeap(const char* name, void* core, size_t coreSize, OvHeap* parent, OvHeap* sibling)
    : m_baseHeap(name, core, coreSize, parent, sibling)
{
}

void* FPHeap::Malloc(size_t nSize, int nAllocationFlags)
{
    if (nSize == 0) return nullptr;
    if (OvHeap::s_protectedPoolManager && OvHeap::s_protectedPoolManager->GetPoolBuffer()) {
        if (void* p = OvHeap::s_protectedPoolManager->AttemptPoolAlloc(nSize, 8)) return p;
    }
    // Goes to the base heap's Malloc and not its wrapper, which would ask the pools a second time.
    return m_baseHeap.Malloc(nSize, nAllocationFlags);
}

void FPHeap::Free(void* p)
{
    if (!p) return;
    m_baseHeap.Free(p);
}

void FPHeap::AllocatorAssertionFailureFunction(const char*, void*) {}

void FPHeap::InitializeHeapStatics()
{
    // If no named heap was asked for before, this call builds all nine of them.
    OvHeap* heap = KelHeap()->GetBaseHeap();
    heap->SetMallocFailureFunction(&KelHeapFreeMemory, nullptr);
    heap->SetAssertionFailureFunction(&AllocatorAssertionFailureFunction, heap);
}
