/*
 * Connects the string core to the main heap and instantiates it once for each of the two character
 * widths.
 */
#include "target/game/simulator/utility/BStringCore.h"

#include "common/base/tovalloc/OvHeap.h"

namespace bstring_detail {

void* AllocBlock(size_t bytes) { return MainHeap()->MallocWrapper(bytes, 0); }

void FreeBlock(void* p)
{
    if (p != nullptr) MainHeap()->Free(p);
}

}  // namespace bstring_detail

template class TBStringCore<char>;
template class TBStringCore<char16_t>;
