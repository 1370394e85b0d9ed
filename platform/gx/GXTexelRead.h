// Reading a decoded texture level: the wrap of a texel index, the folding
// and flooring of a coordinate and the bilinear blend of four texels. The
// texture sampler and the span shaders share these, so a texel read either
// way comes out the same. Internal to platform/gx.
#pragma once

#include "platform/gx/GXState.h"

#include <cmath>

namespace gx_internal {

// The wrap mode's arithmetic for an index outside the level.
uint32_t WrapOutside(int32_t v, uint32_t size, uint8_t mode);

// Every mode keeps a texel inside, where most reads fall: that test is
// inlined into the fetches, the modes' arithmetic is not.
[[gnu::always_inline]] inline uint32_t Wrap(int32_t v, uint32_t size, uint8_t mode)
{
    return uint32_t(v) < size ? uint32_t(v) : WrapOutside(v, size, mode);
}

// Coordinates past this many texture widths are folded back by whole
// periods first, so the integer texel index cannot overflow.
inline constexpr float kCoordLimit = 4096.0f;

[[gnu::always_inline]] inline float Fold(float v)
{
    if (std::fabs(v) < kCoordLimit) return v;  // what fmod gives back, without its cost
    return std::isfinite(v) ? std::fmod(v, kCoordLimit) : 0.0f;
}

// The floor of a folded coordinate in texels, whose size keeps it well
// inside the integer range.
[[gnu::always_inline]] inline int32_t FloorOf(float v)
{
    const auto i = int32_t(v);
    return i - (float(i) > v ? 1 : 0);
}

// A decoded texel's channels side by side, 16 bits each, red lowest.
[[gnu::always_inline]] inline void Unlane(uint64_t q, int32_t out[4])
{
    out[0] = int32_t(q & 0xFFFF), out[1] = int32_t(q >> 16 & 0xFFFF);
    out[2] = int32_t(q >> 32 & 0xFFFF), out[3] = int32_t(q >> 48);
}

// Each channel's (top * (256 - wy) + bottom * wy + 2^15) >> 16, where top
// and bottom blend the upper and lower pairs by wx, worked out for all four
// channels at once in lanes of one word: with channels of 0..255 and weights
// of 0..256 a row's blend stays within 16 bits and the final sum within 32,
// so no lane carries into the next and every channel gets the value it
// would get alone.
[[gnu::always_inline]] inline void Bilinear(const uint64_t q[4], uint32_t wx, uint32_t wy, int32_t out[4])
{
    const uint64_t top = q[0] * (256 - wx) + q[1] * wx;
    const uint64_t bottom = q[2] * (256 - wx) + q[3] * wx;
    constexpr uint64_t kEven = 0x0000FFFF0000FFFFull, kHalf = 0x0000800000008000ull;
    const uint64_t rb = (top & kEven) * (256 - wy) + (bottom & kEven) * wy + kHalf;
    const uint64_t ga = (top >> 16 & kEven) * (256 - wy) + (bottom >> 16 & kEven) * wy + kHalf;
    out[0] = int32_t(rb >> 16 & 0xFFFF), out[2] = int32_t(rb >> 48);
    out[1] = int32_t(ga >> 16 & 0xFFFF), out[3] = int32_t(ga >> 48);
}

// Texel (x, y) of a level, inside it, in lanes: from its decoded texels, or
// where it holds only its bordered table (a copy drawn back filtered), the
// upper of the pair at position (x + 1, y + 1), bytes r, g, b, a.
[[gnu::always_inline]] inline uint64_t DecodedTexel(const TextureLevel& level, uint32_t x, uint32_t y)
{
    if (level.texels) return level.texels[size_t(y) * level.width + x];
    const uint64_t pair = level.bordered[size_t(y + 1) * (level.width + 2) + x + 1];
    return (pair & 0xFF) | (pair >> 8 & 0xFF) << 16 | (pair >> 16 & 0xFF) << 32 | (pair >> 24 & 0xFF) << 48;
}

// The texel of a decoded level at a coordinate, nearest or bilinear.
template <bool kLinear>
[[gnu::always_inline]] inline void SampleDecoded(const TextureLevel& level, uint8_t wrapS, uint8_t wrapT, float s,
                                                 float t, int32_t out[4])
{
    const float u = Fold(s) * float(level.width), v = Fold(t) * float(level.height);
    if constexpr (!kLinear) {
        const uint32_t x = Wrap(FloorOf(u), level.width, wrapS), y = Wrap(FloorOf(v), level.height, wrapT);
        Unlane(DecodedTexel(level, x, y), out);
    } else {
        const float fu = u - 0.5f, fv = v - 0.5f;
        const int32_t x0 = FloorOf(fu), y0 = FloorOf(fv);
        const int32_t wx = int32_t((fu - float(x0)) * 256.0f), wy = int32_t((fv - float(y0)) * 256.0f);
        const uint32_t xs[2] = {Wrap(x0, level.width, wrapS), Wrap(x0 + 1, level.width, wrapS)};
        const uint32_t ys[2] = {Wrap(y0, level.height, wrapT), Wrap(y0 + 1, level.height, wrapT)};
        const uint64_t q[4] = {DecodedTexel(level, xs[0], ys[0]), DecodedTexel(level, xs[1], ys[0]),
                               DecodedTexel(level, xs[0], ys[1]), DecodedTexel(level, xs[1], ys[1])};
        Bilinear(q, uint32_t(wx), uint32_t(wy), out);
    }
}

}  // namespace gx_internal
