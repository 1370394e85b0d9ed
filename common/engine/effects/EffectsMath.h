// The effects' fast maths: a sine and cosine from a 5-degree table with
// linear interpolation, the emitter's rotation from three angles, and the
// cross product. Particle code and a few game parts call them every frame.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

namespace Effects {

// Entry i < 18: {sin 5i°, sin 5(i+1)° − sin 5i°, cos 5i°, cos 5(i+1)° − cos 5i°};
// entry 18 is {1, 0, 0, 0} and entry 19 zeros.
inline constexpr int kSinCosEntries = 20;
extern const float kSinCosTable[kSinCosEntries][4];
extern const float (*s_pSinCosTable)[4];

void InitEffectsMath();
// Exactly (0, 1) at 0; elsewhere to the table's precision.
void SinCosf(float angle, float& s, float& c);
// The upper 3×3 of dest from y (about the y axis), p (about x) and r (about
// z); the fourth column of rows 0 to 2 is zeroed and row 3 left alone.
void Mat4SetEulerAngles34(float y, float p, float r, EMat4& dest);
void Vec3CrossProduct(const EVec3& A, const EVec3& B, EVec3& dest);

// Row r's first three elements (row 3 is the translation).
inline EVec3 MatRow3(const EMat4& m, int r) { return {m[r][0], m[r][1], m[r][2]}; }
inline void SetMatRow(EMat4& m, int r, float a, float b, float c, float e)
{
    m[r][0] = a, m[r][1] = b, m[r][2] = c, m[r][3] = e;
}

}  // namespace Effects
