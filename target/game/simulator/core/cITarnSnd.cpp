/*
 * Gives sounds zero-filled main-heap memory; noexcept lets new return null on failure.
 */
#include "target/game/simulator/core/cITarnSnd.h"

#include "common/base/tovalloc/OvHeap.h"

void* cITarnSnd::operator new(size_t size) noexcept { return MainHeap()->CallocWrapper(1, size, 0); }

void cITarnSnd::operator delete(void* p) { MainHeap()->Free(p); }
