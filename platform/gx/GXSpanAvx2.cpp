// The span shaders' lanes in AVX2's encoding: the same SSE2 operations with
// three operands, which spares the copies the two-operand forms need. Only
// the lanes' own code takes the encoding; the headers it shares with the
// rest of the rasteriser are read first, so nothing built here in AVX2 can
// stand in for their code on a CPU without it.
#include "platform/gx/GXCapture.h"
#include "platform/gx/GXLanes.h"
#include "platform/gx/GXPixelMath.h"
#include "platform/gx/GXSpan.h"
#include "platform/gx/GXTexelRead.h"
#include "platform/gx/GXTiles.h"

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "platform/gx/GXSpanLanes.h"

void gx_internal::SpanInLanesAvx2(const PixelProgram& prog, const SpanPlanes& planes, int32_t y, int32_t xa,
                                  int32_t xb)
{
    SpanInLanes(prog, planes, y, xa, xb);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
