/*
 * Maps address ranges to heaps in a fixed table of 32 slots that readers scan without a lock.
 * Registration publishes a slot through its heap pointer and a longer table through s_used, each
 * stored after what it covers; a null heap marks a slot as vacant. Nothing here orders writers
 * among themselves, so registrations must not overlap in time.
 */
#include "common/base/tovalloc/HeapRangeTable.h"

#include <atomic>
#include <cstdint>

namespace Ov::Allocator {

namespace {

struct Range {
    std::atomic<const uint8_t*> start{nullptr};
    std::atomic<const uint8_t*> end{nullptr};
    std::atomic<OvHeap*> heap{nullptr};
};

constexpr int kMaxRanges = 32;
Range s_ranges[kMaxRanges];
std::atomic<int> s_used{0};

}  // namespace

bool RegisterHeapRange(const void* start, size_t size, OvHeap* heap)
{
    const int used = s_used.load(std::memory_order_relaxed);
    for (int i = 0; i < used; ++i) {
        // Vacated slots are used again first, so the table is full only with 32 live ranges.
        if (s_ranges[i].heap.load(std::memory_order_relaxed)) continue;
        s_ranges[i].start.store(static_cast<const uint8_t*>(start), std::memory_order_relaxed);
        s_ranges[i].end.store(static_cast<const uint8_t*>(start) + size, std::memory_order_relaxed);
        s_ranges[i].heap.store(heap, std::memory_order_release);
        return true;
    }
    if (used == kMaxRanges) return false;
    s_ranges[used].start.store(static_cast<const uint8_t*>(start), std::memory_order_relaxed);
    s_ranges[used].end.store(static_cast<const uint8_t*>(start) + size, std::memory_order_relaxed);
    s_ranges[used].heap.store(heap, std::memory_order_release);
    // Raised only after the slot is filled, so a reader that sees the new length also sees the
    // range.
    s_used.store(used + 1, std::memory_order_release);
    return true;
}

void UnregisterHeapRanges(const OvHeap* heap)
{
    const int used = s_used.load(std::memory_order_relaxed);
    for (int i = 0; i < used; ++i) {
        if (s_ranges[i].heap.load(std::memory_order_relaxed) == heap) s_ranges[i].heap.store(nullptr);
    }
}

OvHeap* FindHeapByRange(const void* p)
{
    const auto* b = static_cast<const uint8_t*>(p);
    const int used = s_used.load(std::memory_order_acquire);
    for (int i = 0; i < used; ++i) {
        const Range& r = s_ranges[i];
        // The end is exclusive: a range at 0x1000 of size 0x100 owns 0x10FF but not 0x1100.
        if (b < r.start.load(std::memory_order_relaxed) || b >= r.end.load(std::memory_order_relaxed)) continue;
        if (OvHeap* heap = r.heap.load(std::memory_order_acquire)) return heap;
    }
    return nullptr;
}

void ClearHeapRangesForTest()
{
    for (Range& r : s_ranges) r.heap.store(nullptr);
    s_used.store(0);
}

}  // namespace Ov::Allocator
