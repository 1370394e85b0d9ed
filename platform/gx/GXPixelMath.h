// The arithmetic of a pixel that the full pipeline and the span shaders
// share, so both give the same bytes: the rasterised colour's bytes, the
// depth value and its compare, and the packed write with the blend by the
// source's alpha or the subtraction of the source. Internal to platform/gx.
#pragma once

#include "platform/gx/GX.h"

#include <algorithm>
#include <cstdint>

namespace gx_internal {

// Clamped before the conversion, where truncation is the floor.
inline int32_t ToByte(float v) { return int32_t(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

inline uint32_t DepthValue(float depth) { return uint32_t(std::clamp(depth, 0.0f, 1.0f) * 16777215.0f + 0.5f); }

inline bool Compare(uint8_t func, uint32_t v, uint32_t ref)
{
    switch (func) {
    case GX_NEVER: return false;
    case GX_LESS: return v < ref;
    case GX_EQUAL: return v == ref;
    case GX_LEQUAL: return v <= ref;
    case GX_GREATER: return v > ref;
    case GX_NEQUAL: return v != ref;
    case GX_GEQUAL: return v >= ref;
    default: return true;
    }
}

inline uint32_t Pack(const int32_t c[4])
{
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | uint32_t(c[3]);
}

// The blend's sum for a source alpha and its inverse, every channel of the
// pixel read before any is written.
inline uint32_t AlphaBlend(uint32_t pixel, const int32_t src[4])
{
    const int32_t a = src[3];
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const uint32_t shift = 24 - 8 * c;
        const int32_t dst = int32_t(pixel >> shift & 255);
        out |= uint32_t(std::min((src[c] * a + dst * (255 - a) + 127) / 255, 255)) << shift;
    }
    return out;
}

// Each channel of the pixel less the source's, down to zero.
inline uint32_t SubtractBlend(uint32_t pixel, const int32_t src[4])
{
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const uint32_t shift = 24 - 8 * c;
        out |= uint32_t(std::max(int32_t(pixel >> shift & 255) - src[c], 0)) << shift;
    }
    return out;
}

}  // namespace gx_internal
