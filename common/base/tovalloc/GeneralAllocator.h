// The general-purpose allocator behind every named heap: it carves the cores it
// is given into boundary-tagged chunks, keeps freed chunks in fast bins, an
// unsorted list and 128 size-ordered bins, and serves from a top chunk last.
// One recursive OS mutex per allocator guards it; a failure function may free
// memory elsewhere and let a request retry.
//
// The granule is a template parameter. With 8 bytes (TextGeneralAllocator)
// every chunk size and bin matches the console's; with 16 bytes (the heaps'
// GeneralAllocator) every user pointer is 16-aligned. Chunk words are 32-bit
// and free-chunk links are offsets into the memory window, so every chunk and
// every bin header lives in the window (the headers in its link area).
#pragma once

#include "platform/os/OSMutex.h"

#include <cstddef>
#include <cstdint>

namespace Ov::Allocator {

// Where a core comes from when a request finds no memory and system
// allocation is on (the console's global malloc, that is, the main heap).
using SystemCoreAllocFunction = void* (*)(size_t size);
void SetSystemCoreAllocFunction(SystemCoreAllocFunction function);

template <uint32_t kGranule>
class TGeneralAllocator {
public:
    static_assert(kGranule == 8 || kGranule == 16, "the chunk format supports 8- and 16-byte granules");

    // The words at the start of every chunk; the two links exist only while it is free.
    struct Chunk {
        uint32_t mnPriorSize;
        uint32_t mnSize;
        uint32_t mpPrevChunk;  // window offset, 0 for none
        uint32_t mpNextChunk;
    };

    using CoreFreeFunction = uint32_t (*)(TGeneralAllocator* allocator, void* core, size_t size, void* context);
    using MallocFailureFunction = bool (*)(TGeneralAllocator* allocator, size_t requested, size_t requestedPlus64,
                                           void* context);
    using AssertionFailureFunction = void (*)(const char* text, void* context);
    using TraceFunction = void (*)(const char* text, void* context);
    using InitNotificationFunction = void (*)(TGeneralAllocator* allocator, bool starting, void* context);

    // The record at the start of each core; the core list runs through it.
    struct CoreBlock {
        uint32_t mpCore;  // window offset of the core's first chunk
        uint32_t mnSize;
        uint32_t mnReservedSize;
        bool mbMMappedMemory;
        bool mbShouldFree;
        bool mbShouldFreeOnShutdown;
        bool mbShouldTrim;
        CoreFreeFunction mpCoreFreeFunction;
        void* mpCoreFreeFunctionContext;
        uint32_t mpPrevCoreBlock;  // window offsets
        uint32_t mpNextCoreBlock;
    };

    enum HeapValidationLevel {
        kHeapValidationLevelNone = 0,
        kHeapValidationLevelBasic = 1,
        kHeapValidationLevelDetail = 2,
        kHeapValidationLevelFull = 3,
    };

    enum Option {
        kOptionEnableThreadSafety = 1,
        kOptionEnableHighFence = 2,
        kOptionEnableSystemAlloc = 3,
        kOptionNewCoreSize = 4,
        kOptionCoreIncrementSize = 5,
        kOptionMaxFastBinRequestSize = 6,
        kOptionTrimThreshold = 7,
        kOptionTopPad = 8,
        kOptionMMapThreshold = 9,
        kOptionMMapMaxAllowed = 10,
        kOptionMMapTopDown = 11,
        kOptionTraceInternalMemory = 12,
        kOptionMaxMallocFailureCount = 13,
        kOptionEnableFastBinAllocs = 14,
    };

    static constexpr uint32_t kMinChunkSize = 2 * kGranule;
    static constexpr uint32_t kChunkHeaderSize = 8;
    static constexpr uint32_t kSizeMask = 0x7FFFFFF8;
    static constexpr uint32_t kPrevInUse = 1;
    static constexpr uint32_t kNoMerge = 2;
    static constexpr uint32_t kFastBinFlags = 0x80000004;
    static constexpr uint32_t kFastBinCount = 10;
    static constexpr uint32_t kBinCount = 128;
    static constexpr uint32_t kSmallLimit = 64 * kGranule;
    static constexpr uint32_t kPageSize = 4096;
    // Larger requests would wrap the 32-bit chunk arithmetic; they fail.
    static constexpr size_t kMaxRequest = 0x7FFF0000;

    // The chunk size that serves a request of n bytes.
    static constexpr uint32_t RequestToChunkSize(size_t n)
    {
        const uint32_t size = uint32_t((n + 4 + kGranule - 1) & ~size_t(kGranule - 1));
        return size < kMinChunkSize ? kMinChunkSize : size;
    }

    // The bin that holds free chunks of a size: small bins one per granule
    // multiple below 64 granules, then the large bins, each a size range.
    static constexpr uint32_t BinIndex(uint32_t size)
    {
        if (size < kSmallLimit) return size / kGranule;
        // The first large bin follows the last small one: 512 bytes in the
        // console's geometry, 1,024 in the host's.
        constexpr uint32_t kBase = kGranule == 8 ? 56 : 48;
        constexpr uint32_t kLimit = kGranule == 8 ? 32 : 48;
        if (size / 64 <= kLimit) return kBase + size / 64;
        if (size / 512 <= 20) return 91 + size / 512;
        if (size / 4096 <= 10) return 110 + size / 4096;
        if (size / 32768 <= 4) return 119 + size / 32768;
        if (size / 262144 <= 2) return 124 + size / 262144;
        return 126;
    }
    static constexpr uint32_t FastBinIndex(uint32_t size) { return size / kGranule - 2; }

    // Chunks start on granules, so p + offset can be aligned only when the
    // offset is a whole number of granules, or of the alignment when that is
    // smaller. MallocAligned refuses any other offset.
    static constexpr bool CanHonourOffset(size_t nAlignment, size_t nAlignmentOffset)
    {
        const size_t step = nAlignment == 0 ? 1 : nAlignment < kGranule ? nAlignment : kGranule;
        return nAlignmentOffset % step == 0;
    }

    TGeneralAllocator(void* pInitialCore = nullptr, size_t nInitialCoreSize = 0, bool bShouldFreeInitialCore = true,
                      bool bShouldTrimInitialCore = false, CoreFreeFunction pInitialCoreFreeFunction = nullptr,
                      void* pInitialCoreFreeFunctionContext = nullptr);
    ~TGeneralAllocator();
    TGeneralAllocator(const TGeneralAllocator&) = delete;
    TGeneralAllocator& operator=(const TGeneralAllocator&) = delete;

    bool Init(void* pCore = nullptr, size_t nCoreSize = 0, bool bShouldFreeCore = true, bool bShouldTrimCore = false,
              CoreFreeFunction pCoreFreeFunction = nullptr, void* pCoreFreeFunctionContext = nullptr);
    bool Shutdown();

    void* Malloc(size_t nSize, int nAllocationFlags = 0);
    void* MallocAligned(size_t nSize, size_t nAlignment, size_t nAlignmentOffset = 0, int nAllocationFlags = 0);
    void* Calloc(size_t nElementCount, size_t nElementSize, int nAllocationFlags = 0);
    void* Realloc(void* pData, size_t nSize, int nAllocationFlags = 0);
    void Free(void* pData);

    bool AddCore(void* pCore, size_t nCoreSize, bool bShouldFreeCore = true, bool bShouldTrimCore = false,
                 CoreFreeFunction pCoreFreeFunction = nullptr, void* pCoreFreeFunctionContext = nullptr);
    size_t TrimCore(size_t nPadding);
    const CoreBlock* FindCoreBlockForAddress(const void* p) const;
    void ClearFastBins();

    void SetOption(int option, int32_t nValue);
    void SetMallocFailureFunction(MallocFailureFunction function, void* context);
    void SetAssertionFailureFunction(AssertionFailureFunction function, void* context);
    void SetAllocatorName(const char* name);
    const char* GetAllocatorName() const { return mszAllocatorName; }
    void SetHeapID(uint8_t id) { mnHeapID = id; }
    uint8_t GetHeapID() const { return mnHeapID; }
    static uint32_t GetPageSize() { return kPageSize; }
    bool IsInitialized() const { return mbInitialized; }

    // The usable bytes of a block handed out (its chunk size less 4).
    size_t GetUsableSize(const void* pData) const;
    // Bytes of chunks handed out now and at most since start, fast-bin chunks not counted.
    size_t GetBytesInUse() const { return mnBytesInUse; }
    size_t GetBytesInUsePeak() const { return mnBytesInUsePeak; }
    // Walks every core, bin and fast bin; null when the heap is sound, else what is wrong.
    const char* ValidateHeap() const;

    // Start-up notifications: called with (allocator, true) after the first
    // Init and (allocator, false) by Shutdown. At most eight entries.
    static bool AddInitNotification(InitNotificationFunction function, void* context);
    static void RemoveInitNotification(InitNotificationFunction function, void* context);

    static void AssertionFailureFunctionDefault(const char* text, void* context);
    static void TraceFunctionDefault(const char* text, void* context);

protected:
    // Forgets every core and builds the empty state again in a window laid out
    // afresh. Only for test fixtures, with no block of this allocator in use.
    void ResetForTest();

private:
    uint8_t* Base() const { return mpWindowBase; }
    uint32_t Off(const void* p) const { return p ? uint32_t(static_cast<const uint8_t*>(p) - Base()) : 0; }
    Chunk* Ptr(uint32_t offset) const { return offset ? reinterpret_cast<Chunk*>(Base() + offset) : nullptr; }
    Chunk* BinHeader(uint32_t index) const { return reinterpret_cast<Chunk*>(mpBinHeaders + 8 * index); }
    Chunk* UnsortedBin() const { return BinHeader(1); }
    Chunk* Next(const Chunk* c) const { return Ptr(c->mpNextChunk); }
    Chunk* Prev(const Chunk* c) const { return Ptr(c->mpPrevChunk); }
    CoreBlock* CorePtr(uint32_t offset) const { return reinterpret_cast<CoreBlock*>(Base() + offset); }
    CoreBlock* HeadCore() const { return mpHeadCoreBlock; }

    void Lock();
    void Unlock();
    bool HaveFastChunks() const { return (mnMaxFastBinChunkSize & 1) != 0; }
    void MarkBin(uint32_t index) { mBinBitmap[index / 32] |= 1u << (index % 32); }
    void Unlink(Chunk* c);
    void InsertFront(Chunk* bin, Chunk* c);
    void MakeTop(Chunk* c);
    void PlaceFreeChunk(Chunk* c, uint32_t size, bool asTop);
    Chunk* SplitOff(Chunk* victim, uint32_t nb, bool lastRemainder);

    void InitState();
    bool AddCoreLocked(void* pCore, size_t nCoreSize, bool bShouldFreeCore, bool bShouldTrimCore,
                       CoreFreeFunction function, void* context);
    Chunk* LayOutCore(uint8_t* pCore, uint32_t size, bool shouldFree, bool shouldFreeOnShutdown, bool shouldTrim,
                      CoreFreeFunction function, void* context);
    void* AddCoreInternal(size_t n);
    Chunk* ExtendCoreInternal(uint32_t nb);
    bool FreeCore(CoreBlock* core, bool shuttingDown);
    Chunk* ChooseNewTopChunk() const;
    void FindAndSetNewTopChunk();
    void LinkCoreBeforeSentinel(CoreBlock* core);
    void UnlinkCore(CoreBlock* core);

    Chunk* MallocChunk(uint32_t nb, size_t requested);
    Chunk* TryMallocChunk(uint32_t nb);
    Chunk* TakeFromBinMap(uint32_t index, uint32_t nb, bool small);
    void* MallocInternal(size_t nSize);
    void* MallocAlignedInternal(size_t nSize, size_t nAlignment, size_t nAlignmentOffset, int nAllocationFlags);
    Chunk* FindExactAlignedFit(uint32_t nb, uint32_t alignment, uint32_t offset);
    void* ReallocInternal(void* pData, size_t nSize);
    void FreeChunk(Chunk* p);
    Chunk* MergeAndPlace(Chunk* p);
    void ClearFastBinsInternal();
    void SetFastBinLimit(int32_t nValue);
    void RunInitNotifications(bool starting);

    void CountHandedOut(const Chunk* c);
    void CountReturned(const Chunk* c);

    // The console's members, in their order; those marked "recorded only" are read by nothing.
    bool mbInitialized = false;
    uint32_t mnMaxFastBinChunkSize = 0;
    bool mbOptionEnableFastBinAllocs = true;
    uint32_t mpFastBinArray[kFastBinCount] = {};
    uint8_t* mpBinHeaders = nullptr;  // link area: 128 header pseudo-chunks over the 256 link words
    uint32_t mBinBitmap[4] = {};
    Chunk* mpTopChunk = nullptr;
    Chunk* mpLastRemainderChunk = nullptr;
    CoreBlock* mpHeadCoreBlock = nullptr;  // link area: the core list's sentinel
    void* mpHighFence = nullptr;
    bool mbHighFenceInternallyDisabled = false;
    bool mbSystemAllocEnabled = true;
    int32_t mnCheckChunkReentrancyCount = 0;
    char mcTraceFieldDelimiter = '\t';
    char mcTraceRecordDelimiter = '\n';
    HeapValidationLevel mAutoHeapValidationLevel = kHeapValidationLevelNone;
    uint32_t mnAutoHeapValidationFrequency = 0;
    uint32_t mnAutoHeapValidationEventCount = 0;
    bool mbHeapValidationActive = false;
    int32_t mnMMapCount = 0;
    uint32_t mnMMapMallocTotal = 0;
    int32_t mnMMapMaxAllowed = 0;
    uint32_t mnMMapThreshold = 0;
    bool mbMMapTopDown = false;
    MallocFailureFunction mpMallocFailureFunction = nullptr;
    void* mpMallocFailureFunctionContext = nullptr;
    uint32_t mnMaxMallocFailureCount = 256;
    AssertionFailureFunction mpAssertionFailureFunction = &AssertionFailureFunctionDefault;
    void* mpAssertionFailureFunctionContext = this;
    TraceFunction mpTraceFunction = &TraceFunctionDefault;
    void* mpTraceFunctionContext = this;
    uint32_t mnTrimThreshold = 0;
    uint32_t mnTopPad = 0;
    Chunk* mpInitialTopChunk = nullptr;
    uint32_t mnPageSize = kPageSize;
    uint32_t mnNewCoreSize = 8388608;
    uint32_t mnCoreIncrementSize = 2097152;
    bool mbTraceInternalMemory = false;
    char mszAllocatorName[64] = {};
    uint8_t mnHeapID = 0;
    OSMutex* mpMutex = nullptr;
    OSMutex mpMutexData = {};
    uint8_t mnFillFree = 0xDD;
    uint8_t mnFillDelayedFree = 0xDE;
    uint8_t mnFillNew = 0xCD;
    uint8_t mnFillGuard = 0xAB;
    uint8_t mnFillUnusedCore = 0xFE;
    int8_t mNotifyInitState = 0;

    // The host's additions: the window base every link is relative to, and usage figures.
    uint8_t* mpWindowBase = nullptr;
    size_t mnBytesInUse = 0;
    size_t mnBytesInUsePeak = 0;
};

// The console's geometry, for the allocator's own tests and tools.
using TextGeneralAllocator = TGeneralAllocator<8>;
// The heaps' geometry: every user pointer 16-aligned.
using GeneralAllocator = TGeneralAllocator<16>;

extern template class TGeneralAllocator<8>;
extern template class TGeneralAllocator<16>;

// Lock helpers over the console OS mutex: the depth after locking, and the
// depth that remains after unlocking.
int32_t TovallocMutexLock(OSMutex* mutex);
int32_t TovallocMutexUnlock(OSMutex* mutex);

}  // namespace Ov::Allocator
