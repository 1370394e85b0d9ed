// Which heap owns an address of the memory window. Filled as the heaps get
// their ranges at start-up and read, without a lock, by every Free, so a block
// returns to the heap that served it whichever heap or delete frees it.
#pragma once

#include <cstddef>

class OvHeap;

namespace Ov::Allocator {

// False when the table is full (it holds far more ranges than there are heaps).
bool RegisterHeapRange(const void* start, size_t size, OvHeap* heap);
void UnregisterHeapRanges(const OvHeap* heap);
OvHeap* FindHeapByRange(const void* p);
void ClearHeapRangesForTest();

}  // namespace Ov::Allocator
