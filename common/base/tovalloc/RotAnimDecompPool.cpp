#include "common/base/tovalloc/RotAnimDecompPool.h"

#include "common/base/tovalloc/OvHeap.h"

uint8_t g_rbDecompPoolRotBuffer[kDecompPoolRotBufferSize];

namespace {

// A class pool is a function-local static, so it is built before its first
// use whatever the order in which translation units start.
ProtectedAllocPool& RotAnimDecompObjects()
{
    static ProtectedAllocPool pool(
        "g_poolRotAnimDecompObjects",
        reinterpret_cast<uint8_t*>(Ov::RoundUpTo<uintptr_t, 64>(reinterpret_cast<uintptr_t>(g_rbDecompPoolRotBuffer))),
        kRotAnimDecompObjectSize, kRotAnimDecompObjectCount);
    return pool;
}

}  // namespace

// Bound, and so the pool built, during start-up as the console did.
ProtectedAllocPool& g_poolRotAnimDecompObjects = RotAnimDecompObjects();
