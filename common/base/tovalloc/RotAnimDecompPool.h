// The protected pool of the animation decompressor's rotation objects: 1,050
// blocks of one ERotDecomp each over a static buffer of the base library,
// used from its first 64-byte boundary, with a mutex of its own. Built during start-up; the
// animation code takes and returns its objects with AllocProtected and
// FreeProtected.
#pragma once

#include "common/base/tovalloc/FastAllocPool.h"

#include <cstdint>

// sizeof(ERotDecomp) on the host (the console's object took 284 bytes); the
// decoder, declared above this library, checks that the two agree.
inline constexpr uint32_t kRotAnimDecompObjectSize = 400;
inline constexpr uint32_t kRotAnimDecompObjectCount = 1'050;
// Room for every block after the start is rounded up to 64 bytes.
inline constexpr uint32_t kDecompPoolRotBufferSize = kRotAnimDecompObjectSize * kRotAnimDecompObjectCount + 63;

extern uint8_t g_rbDecompPoolRotBuffer[kDecompPoolRotBufferSize];
extern ProtectedAllocPool& g_poolRotAnimDecompObjects;
