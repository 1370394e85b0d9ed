// The console's vector routines the foundation's vector and matrix types call,
// written as plain single-precision arithmetic (the console ran them on its
// paired-single unit; results here differ from it only in the last bits).
// Callers: EVec3 lengths, dot products and normalisation; EMat4 columns.
#pragma once

#include <cmath>
#include <limits>

struct PSVec {
    float x, y, z;
};

inline float PSVECSquareMag(const PSVec* v)
{
    return v->x * v->x + v->y * v->y + v->z * v->z;
}

inline float PSVECMag(const PSVec* v)
{
    return std::sqrt(PSVECSquareMag(v));
}

inline float PSVECDotProduct(const PSVec* a, const PSVec* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// dst may be src. The zero vector is copied unchanged: the console produced
// infinities and NaNs there, which no caller wants.
inline void PSVECNormalize(const PSVec* src, PSVec* dst)
{
    PSVec v = *src;
    float sq = PSVECSquareMag(&v);
    if (!(sq >= std::numeric_limits<float>::min() && sq <= std::numeric_limits<float>::max())) {
        // The square overflowed (components above about 1.8e19) or fell below
        // the normal range and lost its bits: scaling by a power of two, which
        // is exact, first brings the largest component near 1.
        const float largest = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
        if (largest == 0.0f) {
            *dst = *src;
            return;
        }
        if (std::isfinite(largest)) {
            const int exponent = std::ilogb(largest);
            v = PSVec{std::scalbn(v.x, -exponent), std::scalbn(v.y, -exponent), std::scalbn(v.z, -exponent)};
            sq = PSVECSquareMag(&v);
        }
    }
    const float inv = 1.0f / std::sqrt(sq);
    *dst = PSVec{v.x * inv, v.y * inv, v.z * inv};
}

inline void PSVECAdd(const PSVec* a, const PSVec* b, PSVec* ab) { *ab = PSVec{a->x + b->x, a->y + b->y, a->z + b->z}; }

inline void PSVECSubtract(const PSVec* a, const PSVec* b, PSVec* ab)
{
    *ab = PSVec{a->x - b->x, a->y - b->y, a->z - b->z};
}

inline void PSVECScale(const PSVec* src, PSVec* dst, float scale)
{
    *dst = PSVec{src->x * scale, src->y * scale, src->z * scale};
}
