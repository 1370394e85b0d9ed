/*
 * Passes work-buffer requests and frees straight to the main heap.
 */
#include "common/engine/utility/LZSSWork.h"

#include "common/base/tovalloc/OvHeap.h"

namespace lzss {

void* AllocWork(size_t bytes) { return MainHeap()->MallocWrapper(bytes, 0); }

void FreeWork(void* p) { MainHeap()->Free(p); }

}  // namespace lzss
