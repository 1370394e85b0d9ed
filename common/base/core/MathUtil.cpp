/*
 * Wraps the standard double-precision functions for float callers, rounding once on return; the
 * clamped and paired forms go through the plain wrappers, so their results agree with them
 * exactly.
 */
#include "common/base/core/MathUtil.h"

#include <algorithm>

float MathSin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

float MathCos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }

// Gives NaN outside [-1, 1]; MathAcosClamped turns an input such as 1.0000001 into 1 first and
// returns 0.
float MathAcos(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }

float MathAsin(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }

float MathAtan2(float y, float x)
{
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

float MathTan(float a) { return static_cast<float>(std::tan(static_cast<double>(a))); }

float MathAtan(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }

float MathExp(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }

float MathLog(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }

float MathPow(float x, float y)
{
    return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y)));
}

float MathAcosClamped(float x)
{
    // NaN passes through std::clamp and gives NaN, as acos would.
    return MathAcos(std::clamp(x, -1.0f, 1.0f));
}

float MathAsinClamped(float x) { return MathAsin(std::clamp(x, -1.0f, 1.0f)); }

void SinCos(float a, float& s, float& c)
{
    // The angle is passed by value, so s may be the caller's own angle variable without spoiling
    // the cosine.
    s = MathSin(a);
    c = MathCos(a);
}
