/*
 * Packs vector components into bytes and back, scaling and clamping each one as a float before a
 * console conversion helper narrows it.
 */
#include "common/base/core/EVec.h"

#include "common/base/core/Numeric.h"

namespace {

unsigned char ToU8(float c)
{
    float v = 255.0f * c;
    if (v < 0.0f) v = 0.0f;
    if (v > 255.0f) v = 255.0f;
    return ConsoleFloatToU8(v);
}

signed char ToS8(float c)
{
    float v = 127.0f * c;
    // Stopping at -127 keeps -128 out of the output, so 1 and -1 pack symmetrically to 127 and
    // -127.
    if (v < -127.0f) v = -127.0f;
    if (v > 127.0f) v = 127.0f;
    return ConsoleFloatToS8(v);
}

// 1/127 as the console stored it.
constexpr float kS8ToUnit = 0.007874016f;

} // namespace

void EVec3::ToU8s(unsigned char out[3]) const
{
    out[0] = ToU8(x);
    out[1] = ToU8(y);
    out[2] = ToU8(z);
}

void EVec3::ToS8s(signed char out[3]) const
{
    out[0] = ToS8(x);
    out[1] = ToS8(y);
    out[2] = ToS8(z);
}

EVec3& EVec3::FromS8s(const signed char in[3])
{
    Set(in[0] * kS8ToUnit, in[1] * kS8ToUnit, in[2] * kS8ToUnit);
    return *this;
}

void EVec4::ToU8s(unsigned char out[4]) const
{
    EVec3::ToU8s(out);
    out[3] = ToU8(w);
}
