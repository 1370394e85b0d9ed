/*
 * Manages heaps made of cores, large memory ranges that are cut into chunks with boundary tags so
 * that free neighbours can merge. An allocation tries the fast lists, the size bins, the unsorted
 * list and the top chunk in TryMallocChunk, and MallocChunk turns to a system core or the failure
 * function when these run dry. Freed chunks go to a fast list or through MergeAndPlace to the
 * unsorted list or the top, and a later search sorts them into bins. Init must come before any
 * allocation, and the methods that work on chunks expect the caller to hold the mutex.
 */
#include "common/base/tovalloc/GeneralAllocator.h"

#include "common/base/tovalloc/HeapPoison.h"
#include "platform/os/OSMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace Ov::Allocator {

namespace {

// Shared by the allocators of both granule sizes. While it is null, AddCoreInternal fails and
// heaps live on the cores given to them.
SystemCoreAllocFunction s_systemCoreAlloc = nullptr;

// Merged chunks below this size skip the trim test in FreeChunk.
constexpr uint32_t kTrimCheckSize = 65536;
// Smaller than any real chunk, so a walk over a core recognises its end by a size below
// kMinChunkSize.
constexpr uint32_t kFenceSize = 8;
constexpr uint32_t kFencesSize = 2 * kFenceSize;
constexpr uint32_t kMaxInitNotifications = 8;

// The sum is formed in 64 bits, so a value near the 32-bit limit does not wrap before the
// division. The multiple need not be a power of two.
constexpr uint32_t RoundUp(uint64_t n, uint32_t multiple)
{
    return uint32_t((n + multiple - 1) / multiple * multiple);
}

bool IsPowerOfTwo(size_t n)
{
    return n && !(n & (n - 1));
}

uint8_t* Bytes(void* p)
{
    return static_cast<uint8_t*>(p);
}

// Under AddressSanitizer the copy and the clear must see unpoisoned memory,
// since the library's own routines check every byte they touch.
void CopyUserBytes(void* to, const void* from, size_t n)
{
    UnpoisonMemory(to, n);
    UnpoisonMemory(from, n);
    std::memcpy(to, from, n);
}

}  // namespace

void SetSystemCoreAllocFunction(SystemCoreAllocFunction function)
{
    s_systemCoreAlloc = function;
}

int32_t TovallocMutexLock(OSMutex* mutex)
{
    OSLockMutex(mutex);
    return mutex->count;
}

int32_t TovallocMutexUnlock(OSMutex* mutex)
{
    // The count is read while the mutex is still held; after the unlock another thread may already
    // have changed it.
    const int32_t remaining = mutex->count - 1;
    OSUnlockMutex(mutex);
    return remaining;
}

// One table per granule size, shared by all allocators of that size. A null function marks a free
// slot.
template <uint32_t G>
struct InitNotificationTable {
    struct Entry {
        typename TGeneralAllocator<G>::InitNotificationFunction function;
        void* context;
    };
    static inline Entry s_entries[kMaxInitNotifications] = {};
};

// ---------------------------------------------------------------------------
// Construction, start-up and shut-down

template <uint32_t G>
TGeneralAllocator<G>::TGeneralAllocator(void* pInitialCore, size_t nInitialCoreSize, bool bShouldFreeInitialCore,
                                        bool bShouldTrimInitialCore, CoreFreeFunction pInitialCoreFreeFunction,
                                        void* pInitialCoreFreeFunctionContext)
{
    Init(pInitialCore, nInitialCoreSize, bShouldFreeInitialCore, bShouldTrimInitialCore, pInitialCoreFreeFunction,
         pInitialCoreFreeFunctionContext);
}

template <uint32_t G>
TGeneralAllocator<G>::~TGeneralAllocator()
{
    Shutdown();
}

// The state is set up once, but a core passed to a later call is still added. The result is true
// whether or not that core was accepted. After Shutdown both flags are clear, so a further call
// sets everything up again and reuses the link area.
template <uint32_t G>
bool TGeneralAllocator<G>::Init(void* pCore, size_t nCoreSize, bool bShouldFreeCore, bool bShouldTrimCore,
                                CoreFreeFunction pCoreFreeFunction, void* pCoreFreeFunctionContext)
{
    if (!mbInitialized) {
        mbInitialized = true;
        // Creates the mutex, which must exist before the Lock below can guard the state.
        SetOption(kOptionEnableThreadSafety, 1);
        Lock();
        InitState();
        Unlock();
    }
    if (pCore || nCoreSize)
        AddCore(pCore, nCoreSize, bShouldFreeCore, bShouldTrimCore, pCoreFreeFunction, pCoreFreeFunctionContext);
    // The notifications run after the mutex is released and the core is in place, so they can
    // allocate from this heap.
    if (mNotifyInitState == 0) {
        RunInitNotifications(true);
        mNotifyInitState = 1;
    }
    return true;
}

template <uint32_t G>
void TGeneralAllocator<G>::InitState()
{
    // The bin headers, the core sentinel and the initial top live in the link
    // area so that every link names a window offset. Taken once per allocator.
    if (!mpBinHeaders) {
        OSInit();
        constexpr size_t kHeadersSize = 8 + 8 * kBinCount;
        auto* area = Bytes(OSAllocFromLinkArea(kHeadersSize + sizeof(CoreBlock), 16));
        if (!area) {
            std::fprintf(stderr, "GeneralAllocator: the memory window's link area is full\n");
            std::abort();
        }
        mpWindowBase = OSGetWindowBase();
        mpBinHeaders = area;
        mpHeadCoreBlock = reinterpret_cast<CoreBlock*>(area + kHeadersSize);
    }
    std::memset(mpBinHeaders, 0, 8 + 8 * kBinCount);
    // An empty list is a header linked to itself. Unlink and InsertFront can then do without null
    // tests.
    for (uint32_t i = 1; i < kBinCount; ++i) {
        Chunk* bin = BinHeader(i);
        bin->mpPrevChunk = bin->mpNextChunk = Off(bin);
    }
    std::memset(mpFastBinArray, 0, sizeof mpFastBinArray);
    std::memset(mBinBitmap, 0, sizeof mBinBitmap);
    mpTopChunk = UnsortedBin();
    mpLastRemainderChunk = nullptr;
    CoreBlock* head = HeadCore();
    *head = CoreBlock{};
    head->mpPrevCoreBlock = head->mpNextCoreBlock = Off(head);
    // Bit 0 of this limit doubles as the flag that fast lists hold chunks: FreeChunk sets it and
    // ClearFastBinsInternal clears it. Chunk sizes are multiples of the granule, so the bit does
    // not affect comparisons with the limit.
    mnMaxFastBinChunkSize = RequestToChunkSize(64);
    mpHighFence = nullptr;
    mnMMapCount = 0;
    mnMMapMallocTotal = 0;
    mnMMapMaxAllowed = 65536;
    mnMMapThreshold = 131072;
    mbMMapTopDown = false;
    mnTrimThreshold = 262144;
    mnTopPad = 65536;
    mpInitialTopChunk = UnsortedBin();
    mnPageSize = kPageSize;
    mnBytesInUse = 0;
    mnBytesInUsePeak = 0;
}

// Gives no core back. Clearing the header pointers makes InitState take a new link area, and
// clearing the mutex pointer makes SetOption initialise the mutex afresh.
template <uint32_t G>
void TGeneralAllocator<G>::ResetForTest()
{
    mbInitialized = false;
    mpBinHeaders = nullptr;
    mpHeadCoreBlock = nullptr;
    mpMutex = nullptr;
    mNotifyInitState = 0;
    mbOptionEnableFastBinAllocs = true;
    mbSystemAllocEnabled = true;
    mnMaxMallocFailureCount = 256;
    mpMallocFailureFunction = nullptr;
    mpMallocFailureFunctionContext = nullptr;
    Init();
}

// The notifications run first, while the heap still works. Cores are then taken oldest first;
// those that FreeCore may not give back are merely unlinked, and their owner keeps the memory.
template <uint32_t G>
bool TGeneralAllocator<G>::Shutdown()
{
    if (mNotifyInitState) {
        mNotifyInitState = 0;
        RunInitNotifications(false);
    }
    Lock();
    // Kept in a local because mpMutex is cleared before the unlock.
    OSMutex* mutex = mpMutex;
    if (mbInitialized) {
        mbInitialized = false;
        if (HaveFastChunks()) ClearFastBinsInternal();
        CoreBlock* head = HeadCore();
        while (head->mpNextCoreBlock != Off(head)) {
            CoreBlock* core = CorePtr(head->mpNextCoreBlock);
            // The record lies inside the core's own memory, so it must be off the list before
            // FreeCore hands that memory away.
            UnlinkCore(core);
            FreeCore(core, true);
        }
        mpTopChunk = mpInitialTopChunk;
        mpLastRemainderChunk = nullptr;
        mpHighFence = nullptr;
    }
    mpMutex = nullptr;
    if (mutex) OSUnlockMutex(mutex);
    return true;
}

// The same pair can be registered twice and is then called twice. Returns false once all eight
// slots are taken.
template <uint32_t G>
bool TGeneralAllocator<G>::AddInitNotification(InitNotificationFunction function, void* context)
{
    for (auto& entry : InitNotificationTable<G>::s_entries) {
        if (entry.function) continue;
        entry = {function, context};
        return true;
    }
    return false;
}

// Clears all entries that match both function and context, duplicates included. The freed slots
// are reused by later registrations.
template <uint32_t G>
void TGeneralAllocator<G>::RemoveInitNotification(InitNotificationFunction function, void* context)
{
    for (auto& entry : InitNotificationTable<G>::s_entries) {
        if (entry.function == function && entry.context == context) entry = {};
    }
}

template <uint32_t G>
void TGeneralAllocator<G>::RunInitNotifications(bool starting)
{
    for (const auto& entry : InitNotificationTable<G>::s_entries) {
        if (entry.function) entry.function(this, starting, entry.context);
    }
}

template <uint32_t G>
void TGeneralAllocator<G>::AssertionFailureFunctionDefault(const char* text, void* context)
{
    TraceFunctionDefault(text, context);
}

template <uint32_t G>
void TGeneralAllocator<G>::TraceFunctionDefault(const char*, void*)
{
}

// ---------------------------------------------------------------------------
// Locking

template <uint32_t G>
void TGeneralAllocator<G>::Lock()
{
    // With thread safety switched off the pointer is null and calls run unlocked.
    if (mpMutex) OSLockMutex(mpMutex);
}

template <uint32_t G>
void TGeneralAllocator<G>::Unlock()
{
    if (mpMutex) OSUnlockMutex(mpMutex);
}

// ---------------------------------------------------------------------------
// Lists

template <uint32_t G>
void TGeneralAllocator<G>::Unlink(Chunk* c)
{
    // The chunk's own links, its flags and the bin's bit in the bitmap stay as they were. Callers
    // fix the flags, and TakeFromBinMap drops a stale bit when it meets the empty bin.
    Chunk* next = Next(c);
    Chunk* prev = Prev(c);
    next->mpPrevChunk = Off(prev);
    prev->mpNextChunk = Off(next);
}

template <uint32_t G>
void TGeneralAllocator<G>::InsertFront(Chunk* bin, Chunk* c)
{
    // New chunks enter at the front while searches take from the back through Prev, so the oldest
    // chunk is used first.
    Chunk* first = Next(bin);
    c->mpPrevChunk = Off(bin);
    c->mpNextChunk = Off(first);
    first->mpPrevChunk = Off(c);
    bin->mpNextChunk = Off(c);
}

// The top is on no list and links to itself, so Unlink on it is harmless. MergeAndPlace and
// TrimCore rely on this when the chunk they unlink happens to be the top.
template <uint32_t G>
void TGeneralAllocator<G>::MakeTop(Chunk* c)
{
    c->mpPrevChunk = c->mpNextChunk = Off(c);
    mpTopChunk = c;
}

// A free chunk of `size` at c: header, footer, and its place (top or unsorted front).
template <uint32_t G>
void TGeneralAllocator<G>::PlaceFreeChunk(Chunk* c, uint32_t size, bool asTop)
{
    // The chunk before a free one is in use, because free neighbours are merged first. The
    // following chunk must have kPrevInUse clear by now, or the size written to its mnPriorSize
    // would never be consulted.
    c->mnSize = size | kPrevInUse;
    auto* following = reinterpret_cast<Chunk*>(Bytes(c) + size);
    following->mnPriorSize = size;
    if (asTop) {
        MakeTop(c);
    } else {
        InsertFront(UnsortedBin(), c);
    }
}

// Cuts nb off the front of a free chunk already unlinked; the rest becomes the
// only chunk of the unsorted list. Hands the whole chunk out when the rest
// would be too small to stand alone.
template <uint32_t G>
typename TGeneralAllocator<G>::Chunk* TGeneralAllocator<G>::SplitOff(Chunk* victim, uint32_t nb, bool lastRemainder)
{
    const uint32_t size = victim->mnSize & kSizeMask;
    const uint32_t remainderSize = size - nb;
    if (remainderSize < kMinChunkSize) {
        // The following chunk still recorded this one as free; without the flag a later free of
        // that chunk would merge backwards into memory in use.
        reinterpret_cast<Chunk*>(Bytes(victim) + size)->mnSize |= kPrevInUse;
        return victim;
    }
    auto* remainder = reinterpret_cast<Chunk*>(Bytes(victim) + nb);
    Chunk* unsorted = UnsortedBin();
    // Overwrites the header's links, so the unsorted list must be empty here or its chunks would
    // be lost. The callers ensure it: they have either drained the list or just unlinked its
    // single chunk.
    unsorted->mpPrevChunk = unsorted->mpNextChunk = Off(remainder);
    remainder->mpPrevChunk = remainder->mpNextChunk = Off(unsorted);
    victim->mnSize = nb | kPrevInUse;
    remainder->mnSize = remainderSize | kPrevInUse;
    // The chunk behind keeps kPrevInUse clear, since its neighbour is still free, but needs the
    // new, smaller size to find the remainder's start.
    reinterpret_cast<Chunk*>(Bytes(remainder) + remainderSize)->mnPriorSize = remainderSize;
    if (lastRemainder) mpLastRemainderChunk = remainder;
    return victim;
}

// ---------------------------------------------------------------------------
// Cores

template <uint32_t G>
void TGeneralAllocator<G>::LinkCoreBeforeSentinel(CoreBlock* core)
{
    // The newest core sits just before the sentinel. Walks through mpPrevCoreBlock therefore visit
    // the newest core first.
    CoreBlock* head = HeadCore();
    CoreBlock* last = CorePtr(head->mpPrevCoreBlock);
    core->mpNextCoreBlock = Off(head);
    core->mpPrevCoreBlock = Off(last);
    last->mpNextCoreBlock = Off(core);
    head->mpPrevCoreBlock = Off(core);
}

template <uint32_t G>
void TGeneralAllocator<G>::UnlinkCore(CoreBlock* core)
{
    CorePtr(core->mpPrevCoreBlock)->mpNextCoreBlock = core->mpNextCoreBlock;
    CorePtr(core->mpNextCoreBlock)->mpPrevCoreBlock = core->mpPrevCoreBlock;
}

// Writes the record, one free chunk and the two fences over [pCore, pCore + size),
// links the core and makes its chunk the top. The previous top, unless it is
// the initial pseudo-chunk, joins the unsorted list.
template <uint32_t G>
typename TGeneralAllocator<G>::Chunk* TGeneralAllocator<G>::LayOutCore(uint8_t* pCore, uint32_t size, bool shouldFree,
                                                                       bool shouldFreeOnShutdown, bool shouldTrim,
                                                                       CoreFreeFunction function, void* context)
{
    // Chunks sit granule - 8 past a granule boundary so that user pointers land on one.
    const uint32_t chunkPhase = G - kChunkHeaderSize;
    const uint32_t recordEnd = Off(pCore) + uint32_t(sizeof(CoreBlock));
    // With a 16-byte granule the phase is 8: a record ending at offset 0x10050 puts the first
    // chunk at 0x10058 and its user pointer at 0x10060.
    const uint32_t first = RoundUp(recordEnd - chunkPhase, G) + chunkPhase;
    const uint32_t end = Off(pCore) + size;
    // Rounded down so that both fences fit: with granule 16 and an end at 0x11000 the fences start
    // at 0x10FE8 and 0x10FF0.
    const uint32_t fence = ((end - kFencesSize - chunkPhase) & ~(G - 1)) + chunkPhase;
    // Nothing has been written yet, so a core that is too small is left untouched.
    if (fence < first + kMinChunkSize) return nullptr;

    PoisonMemory(pCore, size);
    auto* core = reinterpret_cast<CoreBlock*>(pCore);
    *core = CoreBlock{};
    core->mpCore = first;
    core->mnSize = core->mnReservedSize = size;
    core->mbShouldFree = shouldFree;
    core->mbShouldFreeOnShutdown = shouldFreeOnShutdown;
    core->mbShouldTrim = shouldTrim;
    core->mpCoreFreeFunction = function;
    core->mpCoreFreeFunctionContext = context;
    LinkCoreBeforeSentinel(core);

    const uint32_t chunkSize = fence - first;
    Chunk* chunk = Ptr(first);
    chunk->mnPriorSize = 0;
    // The flag claims a neighbour in use below the first chunk, which keeps a merge from running
    // backwards into the core record.
    chunk->mnSize = chunkSize | kPrevInUse;
    Chunk* fence1 = Ptr(fence);
    fence1->mnPriorSize = chunkSize;
    // The first fence has kPrevInUse clear because the chunk before it is free. The second has it
    // set, which marks the first fence as in use, so no merge runs past the end of the core.
    fence1->mnSize = kFenceSize;
    Chunk* fence2 = Ptr(fence + kFenceSize);
    fence2->mnPriorSize = kFenceSize;
    fence2->mnSize = kFenceSize | kPrevInUse;

    Chunk* oldTop = mpTopChunk;
    MakeTop(chunk);
    if (oldTop != mpInitialTopChunk) InsertFront(UnsortedBin(), oldTop);
    return chunk;
}

template <uint32_t G>
bool TGeneralAllocator<G>::AddCore(void* pCore, size_t nCoreSize, bool bShouldFreeCore, bool bShouldTrimCore,
                                   CoreFreeFunction pCoreFreeFunction, void* pCoreFreeFunctionContext)
{
    Lock();
    const bool added =
        AddCoreLocked(pCore, nCoreSize, bShouldFreeCore, bShouldTrimCore, pCoreFreeFunction, pCoreFreeFunctionContext);
    Unlock();
    return added;
}

template <uint32_t G>
bool TGeneralAllocator<G>::AddCoreLocked(void* pCore, size_t nCoreSize, bool bShouldFreeCore, bool bShouldTrimCore,
                                         CoreFreeFunction function, void* context)
{
    if (!mbInitialized) return false;
    // A null address with a size asks for a core from the system allocator.
    if (!pCore) return nCoreSize != 0 && AddCoreInternal(nCoreSize) != nullptr;
    if (nCoreSize < 64 || nCoreSize > kMaxRequest) return false;
    // The record holds host pointers, so the core starts on an 8-byte boundary.
    auto* core = Bytes(pCore);
    // The distance to the next multiple of 8: an address ending in 5 is moved by 3, an aligned one
    // by 0.
    const size_t skew = (8 - reinterpret_cast<uintptr_t>(core) % 8) % 8;
    const uint32_t size = uint32_t((nCoreSize - skew) / kPageSize * kPageSize) & ~15u;
    // A core of less than a page cannot hold a useful chunk; the heaps never
    // take memory from outside the window.
    if (size == 0 || !OSIsInWindow(core + skew, size)) return false;
    return LayOutCore(core + skew, size, bShouldFreeCore, bShouldFreeCore, bShouldTrimCore, function, context) !=
           nullptr;
}

// A core from the system allocator for a request of n bytes: at least the
// new-core size, shrinking by quarters while the system refuses.
template <uint32_t G>
void* TGeneralAllocator<G>::AddCoreInternal(size_t n)
{
    if (!s_systemCoreAlloc || n > kMaxRequest) return nullptr;
    const uint32_t minimum = RoundUp(n, kPageSize);
    uint32_t size = RoundUp(mnNewCoreSize, kPageSize);
    if (size < minimum) size = minimum;
    // From 8,388,608 the tries go to 6,291,456, then 4,718,592, and so on until the size falls
    // below the minimum. Callers pass a non-zero n, so the minimum is at least one page and the
    // loop ends.
    while (size >= minimum) {
        if (void* memory = s_systemCoreAlloc(size)) {
            // The first core is marked to stay until shutdown, later ones as free to go earlier.
            // No free function comes with either, and FreeCore gives back only cores that have
            // one.
            const bool first = HeadCore()->mpNextCoreBlock == Off(HeadCore());
            if (OSIsInWindow(memory, size) &&
                LayOutCore(Bytes(memory), size & ~15u, !first, true, !first, nullptr, nullptr)) {
                return memory;
            }
            return nullptr;
        }
        size = size / 4 * 3;
    }
    return nullptr;
}

// Adds a system core big enough for a chunk of nb and cuts the chunk from it.
template <uint32_t G>
typename TGeneralAllocator<G>::Chunk* TGeneralAllocator<G>::ExtendCoreInternal(uint32_t nb)
{
    // Room for the core record, for rounding at both ends, for the fences and for a remainder that
    // can stand as the new top.
    const size_t overhead = sizeof(CoreBlock) + 2 * G + kFencesSize + kMinChunkSize;
    if (!AddCoreInternal(size_t(nb) + overhead)) return nullptr;
    // LayOutCore has just made the new core's single chunk the top, so the request is cut from its
    // front.
    Chunk* top = mpTopChunk;
    const uint32_t topSize = top->mnSize & kSizeMask;
    if (topSize < nb + kMinChunkSize) return nullptr;
    auto* rest = reinterpret_cast<Chunk*>(Bytes(top) + nb);
    top->mnSize = nb | (top->mnSize & kPrevInUse);
    rest->mnSize = (topSize - nb) | kPrevInUse;
    reinterpret_cast<Chunk*>(Bytes(rest) + topSize - nb)->mnPriorSize = topSize - nb;
    MakeTop(rest);
    return top;
}

// The callback receives the whole core including its record, so the caller must have unlinked the
// core and must not touch it afterwards.
template <uint32_t G>
bool TGeneralAllocator<G>::FreeCore(CoreBlock* core, bool shuttingDown)
{
    const bool allowed = core->mbShouldFree || (shuttingDown && core->mbShouldFreeOnShutdown);
    if (!allowed || !core->mpCoreFreeFunction) return false;
    UnpoisonMemory(core, core->mnSize);
    core->mpCoreFreeFunction(this, core, core->mnSize, core->mpCoreFreeFunctionContext);
    return true;
}

// The argument has no effect: a core is released whole or not at all. Returns the total size of
// the released cores.
template <uint32_t G>
size_t TGeneralAllocator<G>::TrimCore(size_t)
{
    Lock();
    size_t released = 0;
    CoreBlock* head = HeadCore();
    for (CoreBlock* core = CorePtr(head->mpPrevCoreBlock); core != head;) {
        // Read before the core may be freed, because the link lies in the core's own memory.
        CoreBlock* older = CorePtr(core->mpPrevCoreBlock);
        Chunk* chunk = Ptr(core->mpCore);
        const uint32_t size = chunk->mnSize & kSizeMask;
        Chunk* after = reinterpret_cast<Chunk*>(Bytes(chunk) + size);
        // True when the first chunk reaches the fence and the fence records it as free. A chunk on
        // a fast list still counts as in use here, so it keeps its core alive until the fast lists
        // are cleared.
        const bool wholeCoreFree = (after->mnSize & kSizeMask) < kMinChunkSize && !(after->mnSize & kPrevInUse);
        // Only a core that may be given back is unlinked, so nothing needs relinking.
        if (core->mbShouldFree && core->mpCoreFreeFunction && wholeCoreFree) {
            const bool wasTop = chunk == mpTopChunk;
            Unlink(chunk);
            UnlinkCore(core);
            const uint32_t coreSize = core->mnSize;
            const uint8_t* coreEnd = Bytes(core) + coreSize;
            // A last remainder inside this core would otherwise stay behind as a pointer into
            // released memory.
            if (mpLastRemainderChunk && Bytes(mpLastRemainderChunk) >= Bytes(core) &&
                Bytes(mpLastRemainderChunk) < coreEnd) {
                mpLastRemainderChunk = nullptr;
            }
            FreeCore(core, false);
            released += coreSize;
            if (wasTop) {
                // The pseudo-chunk stands in first, so the heap has a valid top even when no free
                // chunk is found.
                mpTopChunk = mpInitialTopChunk;
                FindAndSetNewTopChunk();
            }
        }
        core = older;
    }
    Unlock();
    return released;
}

// Walks the cores newest first and returns the first free chunk that is larger than 8,192 bytes or
// ends at its core's fence. Failing that, the largest free chunk is chosen, or null when there is
// none.
template <uint32_t G>
typename TGeneralAllocator<G>::Chunk* TGeneralAllocator<G>::ChooseNewTopChunk() const
{
    Chunk* largest = nullptr;
    uint32_t largestSize = 0;
    const CoreBlock* head = HeadCore();
    for (const CoreBlock* core = CorePtr(head->mpPrevCoreBlock); core != head; core = CorePtr(core->mpPrevCoreBlock)) {
        for (Chunk* c = Ptr(core->mpCore);;) {
            const uint32_t size = c->mnSize & kSizeMask;
            if (size < kMinChunkSize) break;  // the fences
            auto* after = reinterpret_cast<Chunk*>(Bytes(c) + size);
            // A chunk's own header does not say whether it is free; the following chunk's
            // kPrevInUse does.
            if (!(after->mnSize & kPrevInUse)) {
                if (size > 8192 || (after->mnSize & kSizeMask) < kMinChunkSize) return c;
                if (size > largestSize) {
                    largest = c;
                    largestSize = size;
                }
            }
            c = after;
        }
    }
    return largest;
}

template <uint32_t G>
void TGeneralAllocator<G>::FindAndSetNewTopChunk()
{
    Chunk* chosen = ChooseNewTopChunk();
    if (!chosen) return;
    // The chosen chunk is on a list and must leave it, since the top belongs to none.
    Unlink(chosen);
    MakeTop(chosen);
}

// ---------------------------------------------------------------------------
// Allocation

template <uint32_t G>
void TGeneralAllocator<G>::CountHandedOut(const Chunk* c)
{
    // Whole chunk sizes are counted, headers and rounding included, so the total exceeds the sum
    // of the requests.
    mnBytesInUse += c->mnSize & kSizeMask;
    if (mnBytesInUse > mnBytesInUsePeak) mnBytesInUsePeak = mnBytesInUse;
}

// Must run before the chunk is merged or cut, while its header still holds the size that was
// counted.
template <uint32_t G>
void TGeneralAllocator<G>::CountReturned(const Chunk* c)
{
    mnBytesInUse -= c->mnSize & kSizeMask;
}

template <uint32_t G>
void* TGeneralAllocator<G>::Malloc(size_t nSize, int)
{
    Lock();
    void* p = MallocInternal(nSize);
    // Only the requested bytes become accessible. A request for zero bytes still gets a real
    // chunk, with one byte open.
    if (p) UnpoisonMemory(p, nSize ? nSize : 1);
    Unlock();
    return p;
}

template <uint32_t G>
void* TGeneralAllocator<G>::MallocInternal(size_t nSize)
{
    if (nSize > kMaxRequest) return nullptr;
    // Counting is done here and not in MallocChunk, because ReallocInternal calls that directly
    // and keeps its own count.
    Chunk* c = MallocChunk(RequestToChunkSize(nSize), nSize);
    if (!c) return nullptr;
    CountHandedOut(c);
    return Bytes(c) + kChunkHeaderSize;
}

// The whole request: the bins, then a system core, then the failure function
// with every level of the mutex released, starting over while it says so.
template <uint32_t G>
typename TGeneralAllocator<G>::Chunk* TGeneralAllocator<G>::MallocChunk(uint32_t nb, size_t requested)
{
    if (!mbInitialized) return nullptr;
    uint32_t failureCalls = 0;
    for (;;) {
        if (Chunk* c = TryMallocChunk(nb)) return c;
        // A system core is tried only while no failure function is set, and its result is final.
        // With a function set, that function decides instead.
        if (mbSystemAllocEnabled && !mpMallocFailureFunction) return ExtendCoreInternal(nb);
        // The limit is tested before the call: with a maximum of 256 the function runs at most 255
        // times for one request.
        if (!mpMallocFailureFunction || ++failureCalls >= mnMaxMallocFailureCount) return nullptr;
        OSMutex* mutex = mpMutex;
        // The mutex may be held several levels deep. All levels are released so that other threads
        // can free memory during the callback, and the same number is taken again to match the
        // callers' later unlocks.
        const int32_t depth = mutex ? mutex->count : 0;
        for (int32_t i = 0; i < depth; ++i) OSUnlockMutex(mutex);
        const bool retry = mpMallocFailureFunction(this, requested, requested + 64, mpMallocFailureFunctionContext);
        for (int32_t i = 0; i < depth; ++i) OSLockMutex(mutex);
        if (!retry) return nullptr;
    }
}

template <uint32_t G>
typename TGeneralAllocator<G>::Chunk* TGeneralAllocator<G>::TryMallocChunk(uint32_t nb)
{
    if (mbOptionEnableFastBinAllocs && nb <= mnMaxFastBinChunkSize) {
        uint32_t& list = mpFastBinArray[FastBinIndex(nb)];
        // The list is last in, first out. Only the chunk's own flags need clearing, since the
        // following chunk was never told that this one had been freed.
        if (Chunk* c = Ptr(list)) {
            list = c->mpNextChunk;
            c->mnSize &= ~kFastBinFlags;
            return c;
        }
    }

    const bool small = nb < kSmallLimit;
    const uint32_t index = BinIndex(nb);
    if (small) {
        Chunk* bin = BinHeader(index);
        // Chunks in a small bin all have the same size, so the oldest one fits exactly and needs
        // no split.
        Chunk* victim = Prev(bin);
        if (victim != bin) {
            Unlink(victim);
            reinterpret_cast<Chunk*>(Bytes(victim) + nb)->mnSize |= kPrevInUse;
            return victim;
        }
    } else if (HaveFastChunks()) {
        // A large request merges the fast chunks first, so that small leftovers can join into a
        // chunk big enough for it.
        ClearFastBinsInternal();
    }

    for (;;) {
        Chunk* unsorted = UnsortedBin();
        // Empties the unsorted list from the oldest end. Each chunk is either handed out or sorted
        // into its bin.
        for (Chunk* victim = Prev(unsorted); victim != unsorted; victim = Prev(unsorted)) {
            const uint32_t size = victim->mnSize & kSizeMask;
            // When the remainder of the last small split is the only unsorted chunk, it is cut
            // again. A run of small requests thus gets neighbouring memory.
            if (small && Prev(victim) == unsorted && victim == mpLastRemainderChunk && size > nb + kMinChunkSize) {
                Unlink(victim);
                return SplitOff(victim, nb, true);
            }
            Unlink(victim);
            if (size == nb) {
                reinterpret_cast<Chunk*>(Bytes(victim) + size)->mnSize |= kPrevInUse;
                return victim;
            }
            const uint32_t victimIndex = BinIndex(size);
            Chunk* bin = BinHeader(victimIndex);
            Chunk* before = bin;
            Chunk* after = Next(bin);
            // Large bins are kept in falling size from the front, so the smallest chunk is at the
            // back. A chunk no larger than that one goes straight to the back without a walk.
            if (size >= kSmallLimit && after != bin) {
                Chunk* smallest = Prev(bin);
                if (size <= (smallest->mnSize & kSizeMask)) {
                    before = smallest;
                    after = bin;
                } else {
                    while (size < (after->mnSize & kSizeMask)) after = Next(after);
                    before = Prev(after);
                }
            }
            victim->mpPrevChunk = Off(before);
            victim->mpNextChunk = Off(after);
            before->mpNextChunk = Off(victim);
            after->mpPrevChunk = Off(victim);
            MarkBin(victimIndex);
        }

        if (!small) {
            Chunk* bin = BinHeader(index);
            // Runs from the smallest chunk upward, so the first one that is large enough is also
            // the tightest fit in this bin.
            for (Chunk* victim = Prev(bin); victim != bin; victim = Prev(victim)) {
                if ((victim->mnSize & kSizeMask) < nb) continue;
                Unlink(victim);
                return SplitOff(victim, nb, false);
            }
        }

        // Starts one bin higher, where a chunk is big enough whatever its exact size.
        if (Chunk* c = TakeFromBinMap(index + 1, nb, small)) return c;

        Chunk* top = mpTopChunk;
        const uint32_t topSize = top->mnSize & kSizeMask;
        // The top must keep at least kMinChunkSize after the cut, so it is never used up
        // completely.
        if (topSize >= nb + kMinChunkSize) {
            auto* rest = reinterpret_cast<Chunk*>(Bytes(top) + nb);
            top->mnSize = nb | kPrevInUse;
            rest->mnSize = (topSize - nb) | kPrevInUse;
            // The footer keeps a top chosen after a trim mergeable from behind.
            reinterpret_cast<Chunk*>(Bytes(rest) + topSize - nb)->mnPriorSize = topSize - nb;
            MakeTop(rest);
            return top;
        }

        // The last resort is to merge the fast chunks and search once more. Clearing them also
        // clears the flag, so the next pass ends here if it finds nothing.
        if (!HaveFastChunks()) return nullptr;
        ClearFastBinsInternal();
    }
}

// The bin-map search from bin `index` up: the first non-empty bin's oldest
// chunk, handed out whole or split. Empty bins found on the way lose their bit.
template <uint32_t G>
typename TGeneralAllocator<G>::Chunk* TGeneralAllocator<G>::TakeFromBinMap(uint32_t index, uint32_t nb, bool small)
{
    while (index < kBinCount) {
        // For index 37 this is word 1 shifted right by 5. If bit 3 is then the lowest set, the
        // next candidate is bin 40; if the word is zero, the search goes on at bin 64.
        const uint32_t word = mBinBitmap[index / 32] >> (index % 32);
        if (!word) {
            index = (index / 32 + 1) * 32;
            continue;
        }
        index += uint32_t(__builtin_ctz(word));
        Chunk* bin = BinHeader(index);
        Chunk* victim = Prev(bin);
        if (victim == bin) {
            mBinBitmap[index / 32] &= ~(1u << (index % 32));
            ++index;
            continue;
        }
        Unlink(victim);
        return SplitOff(victim, nb, small);
    }
    return nullptr;
}

template <uint32_t G>
void* TGeneralAllocator<G>::Calloc(size_t nElementCount, size_t nElementSize, int)
{
    // An overflowing product fails instead of handing out a short block.
    if (nElementSize && nElementCount > kMaxRequest / nElementSize) return nullptr;
    const size_t total = nElementCount * nElementSize;
    Lock();
    void* p = MallocInternal(total);
    if (p) {
        // The whole usable size is cleared, not just the product, and the part beyond the request
        // is then closed to access again.
        const size_t usable = GetUsableSize(p);
        UnpoisonMemory(p, usable);
        std::memset(p, 0, usable);
        PoisonMemory(p, usable);
        UnpoisonMemory(p, total ? total : 1);
    }
    Unlock();
    return p;
}

template <uint32_t G>
size_t TGeneralAllocator<G>::GetUsableSize(const void* pData) const
{
    const auto* c = reinterpret_cast<const Chunk*>(static_cast<const uint8_t*>(pData) - kChunkHeaderSize);
    // A 32-byte chunk offers 28 bytes: 8 go to the header, but the block runs 4 bytes into the
    // following chunk's mnPriorSize. That field is needed only while this chunk is free. The
    // pointer must be to a live block.
    return (c->mnSize & kSizeMask) - 4;
}

// ---------------------------------------------------------------------------
// Aligned allocation

template <uint32_t G>
void* TGeneralAllocator<G>::MallocAligned(size_t nSize, size_t nAlignment, size_t nAlignmentOffset,
                                          int nAllocationFlags)
{
    Lock();
    void* p = MallocAlignedInternal(nSize, nAlignment, nAlignmentOffset, nAllocationFlags);
    if (p) UnpoisonMemory(p, nSize ? nSize : 1);
    Unlock();
    return p;
}

// Looks only for a free chunk of exactly nb bytes that already sits at the right address, in the
// unsorted list and then in the bin for that size. A hit avoids the larger request and the cutting
// that follows it; null means the caller goes on with that.
template <uint32_t G>
typename TGeneralAllocator<G>::Chunk* TGeneralAllocator<G>::FindExactAlignedFit(uint32_t nb, uint32_t alignment,
                                                                                uint32_t offset)
{
    const auto fits = [&](const Chunk* c) {
        return (c->mnSize & kSizeMask) == nb &&
               (reinterpret_cast<uintptr_t>(c) + kChunkHeaderSize + offset) % alignment == 0;
    };
    for (Chunk* list : {UnsortedBin(), BinHeader(BinIndex(nb))}) {
        for (Chunk* c = Next(list); c != list; c = Next(c)) {
            if (!fits(c)) continue;
            Unlink(c);
            reinterpret_cast<Chunk*>(Bytes(c) + nb)->mnSize |= kPrevInUse;
            return c;
        }
    }
    return nullptr;
}

template <uint32_t G>
void* TGeneralAllocator<G>::MallocAlignedInternal(size_t nSize, size_t nAlignment, size_t nAlignmentOffset,
                                                  int nAllocationFlags)
{
    // Ordinary chunks already give user pointers on a granule boundary.
    if (nAlignment <= G && nAlignmentOffset == 0) return MallocInternal(nSize);
    if (nSize > kMaxRequest || nAlignment > kMaxRequest || nAlignmentOffset > kMaxRequest) return nullptr;
    // The console rounded any offset up to whole granules and handed out a
    // block that broke the promise; such a request now fails.
    if (!CanHonourOffset(nAlignment, nAlignmentOffset)) return nullptr;
    // The loop rounds up to a power of two: 48 becomes (48 | 47) + 1 = 64.
    size_t alignment = nAlignment < kMinChunkSize ? kMinChunkSize : nAlignment;
    while (!IsPowerOfTwo(alignment)) alignment = (alignment | (alignment - 1)) + 1;
    // An offset below a granule is a multiple of an alignment smaller still:
    // placing the next granule boundary keeps p + offset aligned for it.
    const uint32_t offset = RoundUp(nAlignmentOffset, G);
    const uint32_t nb = RequestToChunkSize(nSize);

    if (nAllocationFlags & 4) {
        if (Chunk* c = FindExactAlignedFit(nb, uint32_t(alignment), offset)) {
            CountHandedOut(c);
            return Bytes(c) + kChunkHeaderSize;
        }
    }

    // Enough extra space to move the start to an aligned address and still leave a front piece
    // that can stand as a free chunk.
    const uint64_t request = uint64_t(nb) + alignment + offset + kMinChunkSize;
    if (request > kMaxRequest) return nullptr;
    uint8_t* m = static_cast<uint8_t*>(MallocInternal(size_t(request)));
    if (!m) return nullptr;
    auto* p = reinterpret_cast<Chunk*>(m - kChunkHeaderSize);
    // MallocInternal counted the oversized chunk; the trimmed one is counted at the end.
    CountReturned(p);

    const uintptr_t address = reinterpret_cast<uintptr_t>(m);
    if ((address + offset) % alignment != 0) {
        // With m at 0x1010, alignment 64 and offset 0, the aligned address is 0x1040 and the new
        // chunk starts at 0x1038, 48 bytes after the old one at 0x1008.
        const uintptr_t aligned = (address + offset + alignment - 1) / alignment * alignment;
        uintptr_t start = aligned - offset - kChunkHeaderSize;
        // A front piece too small to be a chunk cannot be freed, so the start moves on by one more
        // alignment step.
        if (start - reinterpret_cast<uintptr_t>(p) < kMinChunkSize) start += alignment;
        auto* newp = reinterpret_cast<Chunk*>(start);
        const uint32_t leadSize = uint32_t(start - reinterpret_cast<uintptr_t>(p));
        const uint32_t newSize = (p->mnSize & kSizeMask) - leadSize;
        // Both headers must be complete before the front piece is freed. FreeChunk reads the new
        // chunk's size to find its neighbour, and may clear kPrevInUse in it.
        newp->mnSize = newSize | kPrevInUse;
        p->mnSize = leadSize | (p->mnSize & kPrevInUse);
        FreeChunk(p);
        p = newp;
    }

    const uint32_t size = p->mnSize & kSizeMask;
    if (size > nb + kMinChunkSize) {
        auto* tail = reinterpret_cast<Chunk*>(Bytes(p) + nb);
        uint32_t tailSize = size - nb;
        p->mnSize = nb | (p->mnSize & kPrevInUse);
        tail->mnSize = tailSize | kPrevInUse;
        auto* after = reinterpret_cast<Chunk*>(Bytes(tail) + tailSize);
        const bool afterInUse =
            reinterpret_cast<Chunk*>(Bytes(after) + (after->mnSize & kSizeMask))->mnSize & kPrevInUse;
        if (afterInUse) {
            FreeChunk(tail);
        } else {
            // The chunk behind the tail is free, so the two are joined directly and the tail takes
            // over as top if its neighbour was the top. The chunk after them already has
            // kPrevInUse clear.
            const bool wasTop = after == mpTopChunk;
            Unlink(after);
            tailSize += after->mnSize & kSizeMask;
            PlaceFreeChunk(tail, tailSize, wasTop);
        }
    }
    CountHandedOut(p);
    return Bytes(p) + kChunkHeaderSize;
}

// ---------------------------------------------------------------------------
// Resizing

template <uint32_t G>
void* TGeneralAllocator<G>::Realloc(void* pData, size_t nSize, int)
{
    Lock();
    // Read before the resize, which may rewrite or merge the old header.
    const size_t oldUsable = pData ? GetUsableSize(pData) : 0;
    void* p = ReallocInternal(pData, nSize);
    if (p) {
        // The old block is closed before the new one is opened, because both may be the same
        // memory. On failure neither is touched and the old block stays usable.
        if (pData) PoisonMemory(pData, oldUsable);
        PoisonMemory(p, GetUsableSize(p));
        UnpoisonMemory(p, nSize ? nSize : 1);
    }
    Unlock();
    return p;
}

template <uint32_t G>
void* TGeneralAllocator<G>::ReallocInternal(void* pData, size_t nSize)
{
    if (!pData) return MallocInternal(nSize);
    auto* oldp = reinterpret_cast<Chunk*>(Bytes(pData) - kChunkHeaderSize);
    // A marked chunk cannot be resized, just as Free ignores one. A size of zero does not free the
    // block but shrinks it.
    if ((oldp->mnSize & kNoMerge) || nSize > kMaxRequest) return nullptr;
    const uint32_t nb = RequestToChunkSize(nSize);
    const uint32_t oldSize = oldp->mnSize & kSizeMask;
    // Taken out of the count before the header changes; each way out below counts the resulting
    // chunk again, or the old one on failure.
    CountReturned(oldp);
    Chunk* newp = oldp;
    uint32_t newSize = oldSize;

    if (nb > oldSize) {
        auto* next = reinterpret_cast<Chunk*>(Bytes(oldp) + oldSize);
        const uint32_t nextSize = next->mnSize & kSizeMask;
        // The fences are never free by this test. Chunks on a fast list also look in use, so they
        // are not absorbed.
        const bool nextFree =
            !(reinterpret_cast<Chunk*>(Bytes(next) + nextSize)->mnSize & kPrevInUse) && nextSize >= kMinChunkSize;
        // Grows in place by moving the top's start. With an old size of 64, a top of 4,096 and a
        // need of 128, the top keeps 4,032 bytes.
        if (next == mpTopChunk && oldSize + nextSize >= nb + kMinChunkSize) {
            auto* rest = reinterpret_cast<Chunk*>(Bytes(oldp) + nb);
            const uint32_t restSize = oldSize + nextSize - nb;
            oldp->mnSize = nb | (oldp->mnSize & kPrevInUse);
            rest->mnSize = restSize | kPrevInUse;
            reinterpret_cast<Chunk*>(Bytes(rest) + restSize)->mnPriorSize = restSize;
            MakeTop(rest);
            CountHandedOut(oldp);
            return pData;
        }
        if (next != mpTopChunk && nextFree && oldSize + nextSize >= nb) {
            Unlink(next);
            newSize += nextSize;
        } else {
            Chunk* fresh = MallocChunk(nb, nSize);
            if (!fresh) {
                CountHandedOut(oldp);
                return nullptr;
            }
            // The new chunk can turn out to be the one right behind the old block. The two are
            // then joined in place and no copy is needed.
            if (fresh != next) {
                // Copies the old block's full usable size, which fits because nb is larger than
                // the old chunk. The old chunk is freed only after that.
                CopyUserBytes(Bytes(fresh) + kChunkHeaderSize, pData, oldSize - 4);
                CountHandedOut(fresh);
                FreeChunk(oldp);
                return Bytes(fresh) + kChunkHeaderSize;
            }
            newSize += fresh->mnSize & kSizeMask;
        }
    }

    // All paths to this point have newSize at least nb, so the subtraction cannot wrap.
    if (newSize - nb >= kMinChunkSize) {
        auto* tail = reinterpret_cast<Chunk*>(Bytes(newp) + nb);
        const uint32_t tailSize = newSize - nb;
        newp->mnSize = nb | (newp->mnSize & kPrevInUse);
        tail->mnSize = tailSize | kPrevInUse;
        // The tail has to look in use before it is freed: FreeChunk may put it on a fast list,
        // whose chunks keep that look, or else clears the flag itself.
        reinterpret_cast<Chunk*>(Bytes(tail) + tailSize)->mnSize |= kPrevInUse;
        FreeChunk(tail);
    } else {
        newp->mnSize = newSize | (newp->mnSize & kPrevInUse);
        reinterpret_cast<Chunk*>(Bytes(newp) + newSize)->mnSize |= kPrevInUse;
    }
    CountHandedOut(newp);
    return pData;
}

// ---------------------------------------------------------------------------
// Freeing

template <uint32_t G>
void TGeneralAllocator<G>::Free(void* pData)
{
    if (!pData) return;
    Lock();
    auto* p = reinterpret_cast<Chunk*>(Bytes(pData) - kChunkHeaderSize);
    if (!(p->mnSize & kNoMerge)) {
        PoisonMemory(pData, GetUsableSize(pData));
        // Has to come before FreeChunk, which may merge the chunk and change its size.
        CountReturned(p);
        FreeChunk(p);
    }
    Unlock();
}

template <uint32_t G>
void TGeneralAllocator<G>::FreeChunk(Chunk* p)
{
    // Small chunks go on a fast list unmerged, and the following chunk keeps kPrevInUse set, so
    // neighbours treat them as in use until ClearFastBinsInternal collects them.
    const uint32_t size = p->mnSize & kSizeMask;
    if (mbOptionEnableFastBinAllocs && size <= mnMaxFastBinChunkSize) {
        mnMaxFastBinChunkSize |= 1;
        uint32_t& list = mpFastBinArray[FastBinIndex(size)];
        p->mpNextChunk = list;
        list = Off(p);
        p->mnSize |= kFastBinFlags;
        return;
    }
    if (p->mnSize & kNoMerge) return;
    Chunk* merged = MergeAndPlace(p);
    const uint32_t mergedSize = merged->mnSize & kSizeMask;
    if (mergedSize < kTrimCheckSize) return;
    const auto* after = reinterpret_cast<const Chunk*>(Bytes(merged) + mergedSize);
    // Trims only when the merged chunk runs up to its core's fence and reaches the threshold,
    // 262,144 bytes by default. The core may be gone afterwards, so the chunk is not touched
    // again.
    if ((after->mnSize & kSizeMask) < kMinChunkSize && mergedSize >= mnTrimThreshold) TrimCore(mnTopPad);
}

// Merges a chunk with a free neighbour on either side and places the result
// as the top or at the front of the unsorted list; then the trim check.
template <uint32_t G>
typename TGeneralAllocator<G>::Chunk* TGeneralAllocator<G>::MergeAndPlace(Chunk* p)
{
    uint32_t size = p->mnSize & kSizeMask;
    if (!(p->mnSize & kPrevInUse)) {
        // mnPriorSize is valid only while kPrevInUse is clear; otherwise the word belongs to the
        // neighbour's user data. A chunk of 48 bytes between free ones of 64 and 32 becomes one of
        // 144.
        const uint32_t priorSize = p->mnPriorSize;
        p = reinterpret_cast<Chunk*>(Bytes(p) - priorSize);
        size += priorSize;
        Unlink(p);
    }
    auto* next = reinterpret_cast<Chunk*>(Bytes(p) + size);
    const uint32_t nextSize = next->mnSize & kSizeMask;
    // The top can also be the chunk in front, since one chosen after a trim need not end at a
    // fence. The merged chunk then stays the top.
    bool asTop = p == mpTopChunk;
    const bool nextInUse = reinterpret_cast<Chunk*>(Bytes(next) + nextSize)->mnSize & kPrevInUse;
    if (nextInUse) {
        // Records the freed chunk in its neighbour, so that a later free there can merge
        // backwards.
        next->mnSize &= ~kPrevInUse;
        next->mnPriorSize = size;
    } else {
        asTop = asTop || next == mpTopChunk;
        Unlink(next);
        size += nextSize;
    }
    PlaceFreeChunk(p, size, asTop);
    return p;
}

template <uint32_t G>
void TGeneralAllocator<G>::ClearFastBins()
{
    Lock();
    ClearFastBinsInternal();
    Unlock();
}

template <uint32_t G>
void TGeneralAllocator<G>::ClearFastBinsInternal()
{
    if (!mbOptionEnableFastBinAllocs) return;
    // A zero limit means the flag bit is clear as well, so no fast list holds a chunk.
    if (mnMaxFastBinChunkSize == 0) {
        Init();
        return;
    }
    const uint32_t limit = mnMaxFastBinChunkSize & ~1u;
    for (uint32_t size = kMinChunkSize; size <= limit; size += G) {
        uint32_t& list = mpFastBinArray[FastBinIndex(size)];
        Chunk* c = Ptr(list);
        list = 0;
        while (c) {
            // Read first, because MergeAndPlace overwrites the chunk's links.
            Chunk* following = Ptr(c->mpNextChunk);
            c->mnSize &= ~kFastBinFlags;
            // FreeChunk would put the chunk back on the fast list it came from.
            MergeAndPlace(c);
            c = following;
        }
    }
    mnMaxFastBinChunkSize &= ~1u;
}

// ---------------------------------------------------------------------------
// Options

template <uint32_t G>
void TGeneralAllocator<G>::SetFastBinLimit(int32_t nValue)
{
    // The flag bit is carried over, so changing the limit does not lose track of waiting chunks.
    // Requests above 80 are cut to 80, and a negative value does the same because it is compared
    // as unsigned.
    const uint32_t flag = mnMaxFastBinChunkSize & 1;
    if (nValue == 0) {
        mnMaxFastBinChunkSize = flag;
        return;
    }
    const uint32_t request = uint32_t(nValue) < 80 ? uint32_t(nValue) : 80;
    mnMaxFastBinChunkSize = flag | RequestToChunkSize(request);
}

template <uint32_t G>
void TGeneralAllocator<G>::SetOption(int option, int32_t nValue)
{
    const uint32_t value = uint32_t(nValue);
    switch (option) {
        case kOptionEnableThreadSafety:
            if (nValue) {
                if (!mpMutex) {
                    OSInitMutex(&mpMutexData);
                    mpMutex = &mpMutexData;
                }
            } else if (OSMutex* mutex = mpMutex) {
                // Waits for a thread that is still inside the heap before the pointer is cleared.
                OSLockMutex(mutex);
                mpMutex = nullptr;
                OSUnlockMutex(mutex);
            }
            break;
        case kOptionEnableHighFence:
            Lock();
            if (!nValue) {
                mpHighFence = nullptr;
            } else if (!mbHighFenceInternallyDisabled && !mpHighFence) {
                // The high fence is only ever marked as wanted; adjusting it does nothing.
                mpHighFence = this;
            }
            Unlock();
            break;
        case kOptionEnableSystemAlloc:
            mbSystemAllocEnabled = nValue != 0;
            break;
        case kOptionNewCoreSize:
            // A value below one page becomes one page, and zero selects 8,388,608 bytes.
            mnNewCoreSize = value ? RoundUp(value > kPageSize ? value : kPageSize, kPageSize) : 8388608;
            break;
        case kOptionCoreIncrementSize: {
            uint32_t size = value ? RoundUp(value > kPageSize ? value : kPageSize, kPageSize) : 2097152;
            // An explicit increment is capped at the new-core size; the default chosen by zero is
            // not.
            if (value && size > mnNewCoreSize) size = mnNewCoreSize;
            mnCoreIncrementSize = size;
            break;
        }
        case kOptionMaxFastBinRequestSize:
            Lock();
            // ClearFastBinsInternal walks sizes only up to the current limit, so the lists must be
            // emptied before the limit drops, or chunks above the new one would be left behind.
            ClearFastBinsInternal();
            SetFastBinLimit(nValue);
            Unlock();
            break;
        case kOptionTrimThreshold:
            mnTrimThreshold = value;
            break;
        case kOptionTopPad:
            mnTopPad = value;
            break;
        case kOptionMMapThreshold:
            mnMMapThreshold = value;
            break;
        case kOptionMMapMaxAllowed:
            mnMMapMaxAllowed = nValue;
            break;
        case kOptionMMapTopDown:
            mbMMapTopDown = nValue != 0;
            break;
        case kOptionTraceInternalMemory:
            mbTraceInternalMemory = nValue != 0;
            break;
        case kOptionMaxMallocFailureCount:
            mnMaxMallocFailureCount = value;
            break;
        case kOptionEnableFastBinAllocs:
            Lock();
            if (nValue) {
                mbOptionEnableFastBinAllocs = true;
            } else {
                // Has to come before the option is switched off, since ClearFastBinsInternal
                // returns at once when it is off.
                ClearFastBinsInternal();
                mbOptionEnableFastBinAllocs = false;
            }
            Unlock();
            break;
        default:
            break;
    }
}

// A function set here also stops MallocChunk from asking for system cores; passing null brings
// that back.
template <uint32_t G>
void TGeneralAllocator<G>::SetMallocFailureFunction(MallocFailureFunction function, void* context)
{
    mpMallocFailureFunction = function;
    mpMallocFailureFunctionContext = context;
}

template <uint32_t G>
void TGeneralAllocator<G>::SetAssertionFailureFunction(AssertionFailureFunction function, void* context)
{
    mpAssertionFailureFunction = function;
    mpAssertionFailureFunctionContext = context;
}

template <uint32_t G>
void TGeneralAllocator<G>::SetAllocatorName(const char* name)
{
    if (!name) return;
    std::strncpy(mszAllocatorName, name, sizeof mszAllocatorName - 1);
    // strncpy writes no terminator when the name fills the space, so a long name is cut and ended
    // here.
    mszAllocatorName[sizeof mszAllocatorName - 1] = '\0';
}

// Matches the whole range of a core, record and fences included, so a hit does not prove that the
// address is a user block. Returns null before the first Init. It takes no lock itself.
template <uint32_t G>
const typename TGeneralAllocator<G>::CoreBlock* TGeneralAllocator<G>::FindCoreBlockForAddress(const void* p) const
{
    if (!mpHeadCoreBlock) return nullptr;
    const CoreBlock* head = HeadCore();
    for (const CoreBlock* core = CorePtr(head->mpPrevCoreBlock); core != head; core = CorePtr(core->mpPrevCoreBlock)) {
        const auto* start = reinterpret_cast<const uint8_t*>(core);
        const auto* b = static_cast<const uint8_t*>(p);
        if (b >= start && b < start + core->mnSize) return core;
    }
    return nullptr;
}

// The method bodies live in this source file, so only these two granule sizes are available to
// other code.
template class TGeneralAllocator<8>;
template class TGeneralAllocator<16>;

}  // namespace Ov::Allocator
