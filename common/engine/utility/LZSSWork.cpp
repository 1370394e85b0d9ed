#include "common/engine/utility/LZSSWork.h"

#include <new>

namespace lzss {

// The main heap takes these over once it exists; until then the host's nothrow
// forms keep the same contract: null on failure, nothing thrown.
void* AllocWork(size_t bytes)
{
    return ::operator new[](bytes, std::nothrow);
}

void FreeWork(void* p)
{
    ::operator delete[](p);
}

}  // namespace lzss
