// Scalar maths for the vector, matrix and bounds types and their callers: the
// fast square root, the one place transcendentals are computed, angle
// conversion and the blend curves. Every transcendental is taken in double
// precision and rounded to float, so every build gives one answer.
#pragma once

#include <cmath>

// The engine's fast square root. The console paired two hardware estimates
// (reciprocal square root, then reciprocal) for about 12 good bits; here it is
// the correctly rounded sqrtf, within half an ulp (relative error at most
// 2^-24) and a fixed result on every machine. 0 gives 0, and callers written
// for the coarse value are unaffected by the finer one.
inline float fastsqrtf(float x) { return std::sqrt(x); }

float MathSin(float a);
float MathCos(float a);
float MathAcos(float x);
float MathAsin(float x);
float MathAtan2(float y, float x);
float MathTan(float a);
float MathAtan(float x);
float MathExp(float x);
float MathLog(float x);
float MathPow(float x, float y);

// acos of a cosine that rounding may have pushed just outside [-1, 1].
float MathAcosClamped(float x);
// asin of a sine that rounding may have pushed just outside [-1, 1].
float MathAsinClamped(float x);

// Writes sin a into s and cos a into c.
void SinCos(float a, float& s, float& c);

constexpr float ANGLE_DTOR(float deg) { return deg * 0.017453292f; }
constexpr float ANGLE_RTOD(float rad) { return rad * 57.295776f; }

constexpr float Sqr(float x) { return x * x; }

constexpr float BlendFloat(float t, float a, float b) { return a + t * (b - a); }

// Cubic from 0 at t = 0 to 1 at t = 1 with slope s0 at the start and s1 at
// the end; evaluated term by term in this order.
constexpr float HermiteBlend(float t, float s0, float s1)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return s0 * t + (3.0f - 2.0f * s0 - s1) * t2 + (s0 + s1 - 2.0f) * t3;
}
