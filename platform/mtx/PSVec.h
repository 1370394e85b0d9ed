// The console's vector routines the foundation's vector and matrix types call,
// written as plain single-precision arithmetic (the console ran them on its
// paired-single unit; results here differ from it only in the last bits).
// Callers: EVec3 lengths, dot products and normalisation; EMat4 columns.
#pragma once

#include <cmath>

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

// dst may be src. A vector whose squared length is 0 (zero, or so small that
// its square underflows) is copied unchanged: the console produced infinities
// and NaNs there, which no caller wants.
inline void PSVECNormalize(const PSVec* src, PSVec* dst)
{
    const float sq = PSVECSquareMag(src);
    if (sq == 0.0f) {
        *dst = *src;
        return;
    }
    const float inv = 1.0f / std::sqrt(sq);
    *dst = PSVec{src->x * inv, src->y * inv, src->z * inv};
}
