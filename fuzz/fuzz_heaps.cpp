// The nine named heaps as the game carves them, with their shared pools,
// driven by the operations the input spells out: requests through the
// wrappers (pools first, flags and alignments as given) and straight to a
// heap, frees through any heap, heap-full hooks that free a block for a
// retry, a heap-full probe, compaction and the wrappers' refusal budget.
// Every block must come back aligned as asked, keep its bytes, be found in
// the heap whose range holds it and go back there whichever heap frees it;
// a request no heap of the chain can serve counts a heap-full warning; and
// once every block is freed each heap and pool holds what it held before.
#include "common/base/tovalloc/HeapFullHooks.h"
#include "common/base/tovalloc/HeapRangeTable.h"
#include "common/base/tovalloc/OvHeap.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSlots = 64;
// Past the first and last bytes, a large block's fill is not written or read.
constexpr size_t kFilledEdge = 256;

struct Slot {
    uint8_t* p;
    size_t size;
    uint8_t fill;
};

void FillEdges(const Slot& s)
{
    if (s.size <= 2 * kFilledEdge) return (void)std::memset(s.p, s.fill, s.size);
    std::memset(s.p, s.fill, kFilledEdge);
    std::memset(s.p + s.size - kFilledEdge, s.fill, kFilledEdge);
}

bool AllAre(const uint8_t* p, size_t n, uint8_t value)
{
    return n == 0 || (p[0] == value && std::memcmp(p, p + 1, n - 1) == 0);
}

void CheckFill(const Slot& s)
{
    const bool kept = s.size <= 2 * kFilledEdge ? AllAre(s.p, s.size, s.fill)
                                                 : AllAre(s.p, kFilledEdge, s.fill) &&
                                                       AllAre(s.p + s.size - kFilledEdge, kFilledEdge, s.fill);
    FuzzCheck(kept, "a live block lost its bytes");
}

OvHeap* HeapAt(uint32_t i)
{
    OvHeap* const heaps[] = {MainHeap(),      ResourceHeap(), ModelHeap(),   TextureHeap(),           ShaderHeap(),
                             AnimationHeap(), FlashesHeap(),  AudioHeap(),   KelHeap()->GetBaseHeap()};
    return heaps[i % 9];
}

size_t PoolBlocksInUse()
{
    size_t n = 0;
    for (int i = 0; i < OvHeap::kPoolCount; ++i) n += OvHeap::s_protectedPoolManager->GetPool(i).GetBlocksInUse();
    return n;
}

class Run;
Run* s_run = nullptr;

class Run {
public:
    explicit Run(FuzzReader& in) : m_in(in) {}

    void Go()
    {
        OvHeap::FlushQuarantine();
        size_t before[9];
        for (uint32_t h = 0; h < 9; ++h) before[h] = HeapAt(h)->GetBytesInUse();
        const size_t poolsBefore = PoolBlocksInUse();
        s_run = this;
        while (!m_in.Empty()) Step();
        for (int i = 0; i < int(HeapFullHook::kCount); ++i) SetHeapFullHook(HeapFullHook(i), nullptr);
        OvHeap::SetWarnHeapFullProbe(nullptr);
        OvHeap::FailWrappersAfterForTest(-1);
        for (Slot& slot : m_slots) Release(slot, MainHeap());
        s_run = nullptr;
        OvHeap::FlushQuarantine();
        for (uint32_t h = 0; h < 9; ++h) {
            if (const char* fault = HeapAt(h)->ValidateHeap()) FuzzFail(fault);
            FuzzCheck(HeapAt(h)->GetBytesInUse() == before[h], "a heap lost blocks");
        }
        FuzzCheck(PoolBlocksInUse() == poolsBefore, "a pool lost blocks");
        // Walking a free list is long: only the pools this run used.
        for (ProtectedAllocPool* pool : m_poolsUsed) {
            if (pool) FuzzCheck(pool->IsSound(), "a pool's free list is unsound");
        }
    }

private:
    // Frees the slot the input names, not the one being served, and retries.
    static bool FreeForRetry(Ov::Allocator::GeneralAllocator*, size_t, size_t, void*)
    {
        Run* run = s_run;
        if (!run) return false;
        const uint32_t pick = run->m_in.Byte();
        if (pick & 0x80) return false;
        Slot& slot = run->m_slots[pick % kSlots];
        if (slot.p && &slot != run->m_serving) run->Release(slot, HeapAt(pick));
        return true;
    }

    static OvHeap::HeapFullMoment Moment() { return {2.5, &s_run}; }

    void Release(Slot& slot, OvHeap* through)
    {
        if (!slot.p) return;
        CheckFill(slot);
        through->Free(slot.p);
        slot = {};
    }

    void Place(Slot& slot, void* p, size_t size)
    {
        slot = {static_cast<uint8_t*>(p), size, m_nextFill++};
        if (!m_nextFill) m_nextFill = 1;
        FillEdges(slot);
        const bool pooled = OvHeap::s_protectedPoolManager->IsInPoolBuffer(p);
        OvHeap* owner = Ov::Allocator::FindHeapByRange(p);
        FuzzCheck(owner != nullptr, "a block lies in no heap");
        FuzzCheck(owner->FindHeapForAddress(p) == owner, "a heap does not know its block");
        if (pooled) {
            FuzzCheck(size <= 128 && owner == MainHeap(), "a pool block is too small or outside the main heap");
            ProtectedAllocPool* pool = OvHeap::s_protectedPoolManager->FindPoolForBlock(p);
            FuzzCheck(pool && pool->BlockIsInPool(p) && pool->GetBlockSize() >= size, "a pool block has no pool");
            m_poolsUsed[pool->GetBlockSize() / 8 - 1] = pool;
        } else {
            FuzzCheck(owner->GetUsableSize(p) >= size, "a block is short");
        }
        // Every heap but the movie runtime's is reached from the main heap's chain.
        if (owner != KelHeap()->GetBaseHeap()) FuzzCheck(MainHeap()->FindHeapForAddress(p) == owner, "a chain misses a heap");
    }

    // A request straight to a heap that comes back empty has warned once on it.
    void Expect(OvHeap* heap, uint32_t warnings, void* p, size_t size)
    {
        if (p) return;
        FuzzCheck(heap->GetWarnHeapFullCount() == warnings + 1, "a failed request did not warn");
        FuzzCheck(OvHeap::s_WarnHeapFullLastSize == uint32_t(size), "the last failure's size is wrong");
    }

    static size_t Size(uint32_t raw, uint32_t scale)
    {
        switch (scale % 8) {
            case 0:
            case 1:
            case 2: return raw % 129;                          // the pools' sizes
            case 3: return raw % 4096;
            case 4:
            case 5: return size_t(raw) * 16;                   // up to a megabyte
            case 6: return size_t(raw) << 8;                   // past the small heaps
            default: return size_t(raw % 4 + 1) << 27;         // past every chain
        }
    }

    void Step()
    {
        const uint32_t op = m_in.Byte() % 16;
        Slot& slot = m_slots[m_in.Byte() % kSlots];
        m_serving = &slot;
        OvHeap* heap = HeapAt(m_in.Byte());
        const uint32_t scale = m_in.Byte();
        const size_t size = Size(m_in.Word(), scale);
        const int flags = scale & 0x10 ? OvHeap::kFlagNoPools : int(scale >> 5);
        const uint32_t warnings = heap->GetWarnHeapFullCount();
        switch (op) {
            case 0:
            case 1:
                if (slot.p) break;
                if (void* p = heap->MallocWrapper(size, flags)) Place(slot, p, size);
                break;
            case 2: {
                if (slot.p) break;
                void* p = heap->Malloc(size, flags);
                Expect(heap, warnings, p, size);
                if (p) Place(slot, p, size);
                break;
            }
            case 3:
            case 4: {
                if (slot.p) break;
                const uint32_t a = m_in.Byte();
                // Powers of two up to 4 KB, now and then none or an odd one.
                const size_t alignment = a & 0x80 ? a % 100 : size_t(1) << (a % 13);
                const size_t offset = size_t(m_in.Byte() % 9) * 4;
                void* p = op == 3 ? heap->MallocAlignedWrapper(size, alignment, offset, flags)
                                  : heap->MallocAligned(size, alignment, offset & ~size_t(15), flags);
                if (!p) break;
                const size_t asked = op == 3 ? offset : offset & ~size_t(15);
                if (alignment && !(alignment & (alignment - 1))) {
                    FuzzCheck((reinterpret_cast<uintptr_t>(p) + asked) % alignment == 0, "an aligned block is misaligned");
                }
                Place(slot, p, size);
                break;
            }
            case 5:
            case 6: {
                if (slot.p) break;
                const size_t count = m_in.Byte() % 9;
                const size_t each = scale & 0x40 ? size : size % 64;
                auto* p = static_cast<uint8_t*>(op == 5 ? heap->CallocWrapper(count, each, flags)
                                                        : heap->Calloc(count, each, flags));
                // A product past the largest request is recorded as just past it.
                const size_t recorded = count * each > OvHeap::kMaxRequest ? OvHeap::kMaxRequest + 1 : count * each;
                if (op == 6 && count * each) Expect(heap, warnings, p, recorded);
                if (!p) break;
                const size_t total = count * each;
                FuzzCheck(AllAre(p, total < 2 * kFilledEdge ? total : 2 * kFilledEdge, 0), "a cleared block is not clear");
                Place(slot, p, total);
                break;
            }
            case 7:
            case 8:
                if (slot.p) Release(slot, heap);
                else heap->Free(nullptr);
                break;
            case 9:
                // The movie runtime's heap tries the pools whatever the flags.
                if (slot.p) {
                    CheckFill(slot);
                    KelHeap()->Free(slot.p);
                    slot = {};
                } else if (void* p = KelHeap()->MallocWrapper(size, flags)) {
                    Place(slot, p, size);
                } else {
                    KelHeap()->Free(nullptr);
                }
                break;
            case 10: {
                uint8_t outside = 0;
                OvHeap::FreeByAddress(&outside);  // no heap owns it: ignored
                OvHeap::FreeByAddress(nullptr);
                heap->Compact();
                if (const char* fault = heap->ValidateHeap()) FuzzFail(fault);
                break;
            }
            case 11:
                SetHeapFullHook(HeapFullHook(scale % uint32_t(HeapFullHook::kCount)), scale & 0x80 ? FreeForRetry : nullptr);
                break;
            case 12:
                OvHeap::SetWarnHeapFullProbe(scale & 1 ? Moment : nullptr);
                if (!heap->Malloc(size_t(1) << 30, 0) && (scale & 1)) {
                    FuzzCheck(OvHeap::s_WarnHeapFullLastTime == 2.5 && OvHeap::s_WarnHeapFullLastThread == &s_run,
                          "the probe's moment was not kept");
                }
                break;
            case 13:
                // Some wrapper requests served, the rest refused, until lifted.
                OvHeap::FailWrappersAfterForTest(scale & 0x80 ? int32_t(scale % 4) : -1);
                break;
            case 14: {
                // A burst of small blocks freed at once: enough to fill the
                // sanitizer build's quarantine, so blocks leave it for their pools.
                void* burst[300];
                const int n = int(scale + 45);
                for (int i = 0; i < n; ++i) burst[i] = heap->MallocWrapper(size % 129 + 1, 0);
                for (int i = 0; i < n; ++i) OvHeap::FreeByAddress(burst[i]);
                break;
            }
            default:
                OvHeap::FlushQuarantine();
                break;
        }
        m_serving = nullptr;
    }

    FuzzReader& m_in;
    Slot m_slots[kSlots] = {};
    Slot* m_serving = nullptr;
    uint8_t m_nextFill = 1;
    ProtectedAllocPool* m_poolsUsed[OvHeap::kPoolCount] = {};
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    Run(in).Go();
    return 0;
}
