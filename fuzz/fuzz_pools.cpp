// The small-block pools: a fixed pool (plain or guarded) over a buffer the
// input places and sizes, a pool manager with the input's block counts, and
// a grow pool with the input's object size, each driven by the operations
// the input spells out. Blocks handed out must be whole blocks of their pool,
// aligned as the pool says, distinct and keep their bytes; a pool is empty
// exactly when every block is out; a manager serves a request from the
// smallest pool that fits it, is aligned enough and has a block; and every
// free list must count what is not in use. Everything goes back at the end,
// leaving the main heap as it was.
#include "common/base/tovalloc/EGrowPool.h"
#include "common/base/tovalloc/FastAllocPool.h"
#include "common/base/tovalloc/HeapPoison.h"
#include "common/base/tovalloc/OvHeap.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSlots = 64;

struct Slot {
    uint8_t* p = nullptr;
    uint32_t size = 0;
    uint8_t fill = 0;
};

class Slots {
public:
    Slot& operator[](uint32_t i) { return m_slots[i % kSlots]; }
    int Live() const
    {
        int n = 0;
        for (const Slot& s : m_slots) n += s.p != nullptr;
        return n;
    }
    void Take(Slot& slot, void* p, uint32_t size)
    {
        auto* b = static_cast<uint8_t*>(p);
        for (const Slot& s : m_slots) {
            if (s.p && b < s.p + s.size && s.p < b + size) FuzzFail("two live blocks overlap");
        }
        slot = {b, size, m_nextFill++};
        if (!m_nextFill) m_nextFill = 1;
        std::memset(b, slot.fill, size);
    }
    static void CheckFill(const Slot& s)
    {
        if (s.size && (s.p[0] != s.fill || std::memcmp(s.p, s.p + 1, s.size - 1) != 0)) FuzzFail("a block lost its bytes");
    }
    Slot* begin() { return m_slots; }
    Slot* end() { return m_slots + kSlots; }

private:
    Slot m_slots[kSlots];
    uint8_t m_nextFill = 1;
};

// A fixed pool over a main-heap buffer placed off its start by the input.
void FixedPool(FuzzReader& in)
{
    const bool guarded = in.Byte() & 1;
    const uint32_t blockSize = 8 + 4 * (in.Byte() % 40);
    const uint32_t count = in.Byte() % 80;
    const uint32_t skew = 4 * (in.Byte() % 16);
    auto* buffer = static_cast<uint8_t*>(MainHeap()->MallocWrapper(size_t(blockSize) * count + skew + 1, OvHeap::kFlagNoPools));
    if (!buffer) FuzzFail("no buffer");
    uint8_t* const first = buffer + skew;
    ProtectedAllocPool pool;
    if (count == 0) {
        FuzzCheck(pool.Alloc() == nullptr && pool.CountFreeBlocks() == 0, "an empty pool gave a block");
    } else {
        pool.Init(first, blockSize, count);
    }
    FuzzCheck(pool.GetAlignment() == 0 || (reinterpret_cast<uintptr_t>(first) % pool.GetAlignment() == 0 &&
                                       blockSize % pool.GetAlignment() == 0),
          "a pool's alignment does not divide its blocks");
    Slots slots;
    uint32_t inUse = 0;
    while (!in.Empty()) {
        const uint32_t op = in.Byte();
        Slot& slot = slots[in.Byte()];
        if (op & 1) {
            if (slot.p) continue;
            void* p = guarded ? pool.AllocProtected() : pool.Alloc();
            if (!p) {
                FuzzCheck(inUse == count, "a pool with free blocks gave none");
                continue;
            }
            const size_t offset = size_t(static_cast<uint8_t*>(p) - first);
            FuzzCheck(pool.BlockIsInPool(p) && offset % blockSize == 0 && offset / blockSize < count, "not a whole block");
            FuzzCheck(reinterpret_cast<uintptr_t>(p) % pool.GetAlignment() == 0, "a block is misaligned");
            slots.Take(slot, p, blockSize);
            ++inUse;
        } else if (slot.p) {
            Slots::CheckFill(slot);
            if (guarded) pool.FreeProtected(slot.p);
            else pool.Free(slot.p);
            slot = {};
            --inUse;
        } else {
            pool.Free(nullptr);
        }
        if (count == 0) continue;
        FuzzCheck(pool.CountFreeBlocks() == int32_t(count - inUse), "the free list miscounts");
        if (guarded) FuzzCheck(pool.IsSound() && pool.GetBlocksInUse() == inUse, "a guarded pool miscounts");
        FuzzCheck(!pool.BlockIsInPool(first - 1) && !pool.BlockIsInPool(first + size_t(blockSize) * count),
              "a pool claims its neighbours");
    }
    for (Slot& slot : slots) {
        if (slot.p) Slots::CheckFill(slot);
    }
    // The pool poisoned its free blocks; the heap takes the buffer back whole.
    Ov::Allocator::UnpoisonMemory(buffer, size_t(blockSize) * count + skew + 1);
    MainHeap()->Free(buffer);
}

// A manager of sixteen pools with the input's counts, as the heaps' own.
void Manager(FuzzReader& in)
{
    uint32_t counts[16];
    const bool large = in.Byte() % 8 == 0;
    // Now and then more than 4 MB of blocks, past the page table's reach.
    size_t blocks = 0;
    for (uint32_t& c : counts) blocks += c = large ? in.Byte() * 40 : in.Byte() % 24;
    static AllocPoolManager<ProtectedAllocPool> s_manager;
    AllocPoolManager<ProtectedAllocPool>& m = s_manager;
    m.ResetForTest();
    m.InitAllocPools(counts);
    const uint8_t* const buffer = m.GetPoolBuffer();
    if (!buffer) {
        FuzzCheck(blocks == 0, "no pool buffer");
        return;
    }
    m.InitAllocPools(counts);
    FuzzCheck(m.GetPoolBuffer() == buffer, "a second start-up moved the pools");
    Slots slots;
    while (!in.Empty()) {
        const uint32_t op = in.Byte();
        Slot& slot = slots[in.Byte()];
        const uint32_t size = in.Byte() % 140;
        if (op % 3 == 0) {
            // Any address: inside the buffer it has the pool that holds it.
            const uint8_t* at = buffer - 64 + (size_t(in.Word()) * (large ? 128 : 1)) % (m.GetPoolBufferEnd() - buffer + 128);
            const ProtectedAllocPool* pool = m.FindPoolForBlock(at);
            if (m.IsInPoolBuffer(at)) {
                FuzzCheck(pool && at >= pool->GetFirstBlock() && at <= pool->GetLastByte(), "an address found no pool");
            } else {
                FuzzCheck(pool == nullptr, "an address outside found a pool");
            }
        } else if (op % 3 == 1) {
            if (slot.p) continue;
            const uint32_t align = 1u << (in.Byte() % 9);
            void* p = m.AttemptPoolAlloc(size, align);
            const uint32_t firstFit = size ? (size - 1) / 8 : 16;
            int served = 16;
            if (p) {
                ProtectedAllocPool* pool = m.FindPoolForBlock(p);
                FuzzCheck(pool && pool->GetBlockSize() >= size && pool->GetAlignment() >= align, "a block does not fit");
                FuzzCheck(reinterpret_cast<uintptr_t>(p) % align == 0, "a block is misaligned");
                served = int(pool->GetBlockSize() / 8 - 1);
                slots.Take(slot, p, size);
            }
            for (int i = int(firstFit); i < served && size <= 128 && size; ++i) {
                const ProtectedAllocPool& pool = m.GetPool(i);
                if (pool.GetAlignment() >= align) FuzzCheck(pool.GetBlocksInUse() == pool.GetBlockCount(), "a fitting pool was passed over");
            }
        } else if (slot.p) {
            Slots::CheckFill(slot);
            m.FindPoolForBlock(slot.p)->FreeProtected(slot.p);
            slot = {};
        }
    }
    for (Slot& slot : slots) {
        if (!slot.p) continue;
        Slots::CheckFill(slot);
        m.FindPoolForBlock(slot.p)->FreeProtected(slot.p);
    }
    for (int i = 0; i < 16; ++i) {
        // IsSound takes the pool's lock, hence not const.
        auto& pool = const_cast<ProtectedAllocPool&>(m.GetPool(i));
        if (pool.GetBlockCount()) FuzzCheck(pool.IsSound() && pool.GetBlocksInUse() == 0, "a pool lost blocks");
    }
    Ov::Allocator::UnpoisonMemory(buffer, size_t(m.GetPoolBufferEnd() - buffer));
    MainHeap()->Free(const_cast<uint8_t*>(buffer));
}

// A grow pool of the input's object size.
void Grow(FuzzReader& in)
{
    const uint32_t raw = in.Word();
    // Mostly segmented objects, now and then ones that are blocks of their own.
    const int32_t objectSize = raw & 0x8000 ? int32_t(raw % 3000) : int32_t(raw % 300);
    EGrowPool pool(objectSize);
    int32_t size = pool.GetBlockSize();
    FuzzCheck(size == (objectSize < 4 ? 4 : objectSize), "the object size was not kept");
    bool segmented = size <= EGrowPool::kLargestSegmentedBlock;
    uint32_t perSegment = uint32_t((EGrowPool::kSegmentSize - EGrowPool::kSegmentHeaderSize) / size);
    Slots slots;
    while (!in.Empty()) {
        const uint32_t op = in.Byte() % 8;
        Slot& slot = slots[in.Byte()];
        switch (op) {
            case 0:
            case 1:
            case 2:
                if (slot.p) break;
                if (void* p = pool.Alloc()) slots.Take(slot, p, uint32_t(size));
                break;
            case 3:
            case 4:
                if (!slot.p) break;
                Slots::CheckFill(slot);
                pool.Free(slot.p);
                slot = {};
                break;
            case 5:
                pool.FreeUnusedSegments();
                if (slots.Live() == 0) FuzzCheck(pool.CountSegments() == 0, "a free segment was kept");
                break;
            case 6:
                // Segmented objects do not outlive their segments.
                pool.Reset();
                if (segmented) {
                    for (Slot& s : slots) s = {};
                }
                break;
            default: {
                // Live objects of their own are the owner's to account for:
                // the size changes only while the pool holds nothing.
                const int32_t wanted = int32_t(in.Word() % 3000);
                if (!segmented && slots.Live()) break;
                const bool empty = pool.CountSegments() == 0 && pool.CountFreeObjects() == 0;
                pool.SetBlockSize(wanted);
                FuzzCheck(pool.GetBlockSize() == (empty ? (wanted < 4 ? 4 : wanted) : size), "the size was not kept");
                size = pool.GetBlockSize();
                segmented = size <= EGrowPool::kLargestSegmentedBlock;
                perSegment = uint32_t((EGrowPool::kSegmentSize - EGrowPool::kSegmentHeaderSize) / size);
                break;
            }
        }
        for (Slot& s : slots) {
            if (s.p) Slots::CheckFill(s);
        }
        if (segmented) {
            FuzzCheck(pool.CountSegments() * perSegment == pool.CountFreeObjects() + uint32_t(slots.Live()),
                  "segments and objects disagree");
        } else {
            FuzzCheck(pool.CountSegments() == 0, "a large object made a segment");
        }
    }
    for (Slot& slot : slots) {
        if (!slot.p) continue;
        Slots::CheckFill(slot);
        pool.Free(slot.p);
    }
    pool.FreeUnusedSegments();
    FuzzCheck(pool.CountSegments() == 0 && pool.CountFreeObjects() == 0, "objects outlived the pool");
    EGrowPool empty;
    FuzzCheck(empty.Alloc() == nullptr, "a pool without a size gave an object");
    empty.FreeUnusedSegments();
    empty.Free(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReader in(data, size);
    OvHeap::FlushQuarantine();
    const size_t before = MainHeap()->GetBytesInUse();
    switch (in.Byte() % 3) {
        case 0: FixedPool(in); break;
        case 1: Manager(in); break;
        default: Grow(in); break;
    }
    OvHeap::FlushQuarantine();
    FuzzCheck(MainHeap()->GetBytesInUse() == before, "the main heap lost blocks");
    return 0;
}
