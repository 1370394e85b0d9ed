// A named heap: one general allocator over a fixed range of the memory window,
// with a parent and a sibling heap to borrow from when it is full. Requests of
// up to 128 bytes go first to the sixteen shared pools, whatever the heap, and
// any heap's Free returns a pool or heap block to its owner, found by address.
// The nine heaps are reached through their getters; the console start-up gives
// them their ranges and then calls InitializeHeapStatics.
#pragma once

#include "common/base/tovalloc/FastAllocPool.h"
#include "common/base/tovalloc/GeneralAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace Ov {

// Rounds x up to a multiple of the power of two n.
template <class T, T n>
constexpr T RoundUpTo(T x)
{
    static_assert(n > 0 && (n & (n - 1)) == 0, "a power of two");
    return (x + (n - 1)) & ~(n - 1);
}

}  // namespace Ov

class OvHeap : public Ov::Allocator::GeneralAllocator {
public:
    static constexpr int kFlagNoPools = 0x10;
    static constexpr int kPoolCount = 16;
    // What WarnHeapFull records besides the size: the clock's seconds and the thread.
    struct HeapFullMoment {
        double seconds;
        const void* thread;
    };
    using HeapFullProbe = HeapFullMoment (*)();

    OvHeap(const char* name, void* core, size_t coreSize, OvHeap* parent, OvHeap* sibling);
    ~OvHeap();

    bool Init(void* core, size_t size);
    void Clear();
    bool IsInitialized() const { return Ov::Allocator::GeneralAllocator::IsInitialized(); }

    void* MallocWrapper(size_t nSize, int nAllocationFlags);
    void* MallocAlignedWrapper(size_t nSize, size_t nAlignment, size_t nAlignmentOffset, int nAllocationFlags);
    void* CallocWrapper(size_t nElementCount, size_t nElementSize, int nAllocationFlags);
    void* Malloc(size_t nSize, int nAllocationFlags);
    void* MallocAligned(size_t nSize, size_t nAlignment, size_t nAlignmentOffset, int nAllocationFlags);
    void* Calloc(size_t nElementCount, size_t nElementSize, int nAllocationFlags);
    void Free(void* p);
    void WarnHeapFull(size_t nSize);
    void Compact();
    const OvHeap* FindHeapForAddress(const void* p) const;

    const char* GetHeapName() const { return m_heapName; }
    OvHeap* GetParent() const { return m_parent; }
    OvHeap* GetSibling() const { return m_sibling; }
    const uint8_t* GetRangeStart() const { return m_rangeStart; }
    size_t GetRangeSize() const { return m_rangeSize; }
    uint32_t GetWarnHeapFullCount() const { return m_nWarnHeapFullCount; }

    static void AllocatorAssertionFailureFunction(const char* text, void* context);
    static void InitializeHeapStatics();

    // Frees a pool or heap block by its address alone: the range table names
    // the owner. Null and addresses no heap owns are ignored.
    static void FreeByAddress(void* p);
    // True once the pools exist; the allocation functions use the heaps from then on.
    static bool AreHeapsUp() { return s_heapsUp.load(std::memory_order_acquire); }
    static void SetWarnHeapFullProbe(HeapFullProbe probe);
    // Each heap's range, bytes in use and high-water mark, WarnHeapFull counts,
    // the pools' peaks and the allocation functions' host fall-backs.
    static void PrintUsageReport(std::FILE* out);
    // Blocks kept until the program ends (the pools' buffer, the video's frame
    // buffers), by name: the report tells them from what a heap holds that was
    // never given back. Noting a name again replaces its bytes, 0 withdraws
    // it; names beyond kKeptNotes are not kept. Names are static strings.
    static constexpr int kKeptNotes = 8;
    static void NoteKeptForLife(const OvHeap* heap, const char* what, size_t bytes);
    // Sanitizer builds hold freed blocks back for a while; this releases them
    // all. True when there was any.
    static bool FlushQuarantine();
    // Rebuilds every heap empty and without range in a window laid out
    // afresh. Only for test fixtures, with no heap block in use.
    static void ResetHeapsForTest();
    // The next n wrapper requests of any heap are served, every later one
    // refused, until called with a negative n. Only for tests of the paths
    // where memory runs out.
    static void FailWrappersAfterForTest(int32_t n);

    static uint8_t s_nNextHeapID;
    static AllocPoolManager<ProtectedAllocPool>* s_protectedPoolManager;
    static const uint32_t s_poolBlocks[kPoolCount];
    static uint32_t s_WarnHeapFullCount;
    static uint32_t s_WarnHeapFullFirstSize;
    static double s_WarnHeapFullFirstTime;
    static const void* s_WarnHeapFullFirstThread;
    static uint32_t s_WarnHeapFullLastSize;
    static double s_WarnHeapFullLastTime;
    static const void* s_WarnHeapFullLastThread;

private:
    static bool RefusedForTest();
    template <class Request>
    void* WithOverflow(size_t warnSize, const Request& request);
    void ResetForTest();

    const char* m_heapName;
    OvHeap* m_parent;
    OvHeap* m_sibling;
    uint32_t m_numAllocated = 0;

    // The host's additions: the range this heap was given, and its own share of heap-full warnings.
    uint8_t* m_rangeStart = nullptr;
    size_t m_rangeSize = 0;
    uint32_t m_nWarnHeapFullCount = 0;

    static std::atomic<bool> s_heapsUp;
};

// The movie runtime's heap: an OvHeap whose Malloc tries the pools whatever the flags.
class FPHeap {
public:
    FPHeap(const char* name, void* core, size_t coreSize, OvHeap* parent, OvHeap* sibling);

    bool Init(void* core, size_t size) { return m_baseHeap.Init(core, size); }
    void* Malloc(size_t nSize, int nAllocationFlags);
    void* MallocWrapper(size_t nSize, int nAllocationFlags) { return Malloc(nSize, nAllocationFlags); }
    void Free(void* p);
    OvHeap* GetBaseHeap() { return &m_baseHeap; }
    const OvHeap* GetBaseHeap() const { return &m_baseHeap; }

    static void AllocatorAssertionFailureFunction(const char* text, void* context);
    static void InitializeHeapStatics();

private:
    OvHeap m_baseHeap;
};

OvHeap* ResourceHeap();
OvHeap* MainHeap();
OvHeap* AudioHeap();
OvHeap* ShaderHeap();
OvHeap* AnimationHeap();
OvHeap* FlashesHeap();
OvHeap* TextureHeap();
OvHeap* ModelHeap();
FPHeap* KelHeap();

extern OvHeap* g_ResourceHeap;
extern OvHeap* g_MainHeap;
extern OvHeap* g_AudioHeap;
extern OvHeap* g_ShaderHeap;
extern OvHeap* g_AnimationHeap;
extern OvHeap* g_FlashesHeap;
extern OvHeap* g_TextureHeap;
extern OvHeap* g_ModelHeap;
extern FPHeap* g_KelHeap;
