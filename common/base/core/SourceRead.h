// Big-endian values read from either kind of source the engine reads stored
// data from: an EStream or an EFile. Both have ReadExact, a sticky error and
// GetBytesLeft, so the plain-value, container and graph readers are written
// once for both.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/EBound.h"

#include <cstdint>

template <class Source>
bool ReadU8(Source& s, uint8_t& v)
{
    uint8_t b[1];
    const bool ok = s.ReadExact(b, 1);
    v = b[0];
    return ok;
}

template <class Source>
bool ReadBE16(Source& s, uint16_t& v)
{
    uint8_t b[2];
    const bool ok = s.ReadExact(b, 2);
    v = LoadBE16(b);
    return ok;
}

template <class Source>
bool ReadBE32(Source& s, uint32_t& v)
{
    uint8_t b[4];
    const bool ok = s.ReadExact(b, 4);
    v = LoadBE32(b);
    return ok;
}

template <class Source>
bool ReadBEF32(Source& s, float& v)
{
    uint8_t b[4];
    const bool ok = s.ReadExact(b, 4);
    v = LoadBEF32(b);
    return ok;
}

// Whether count records of recordSize bytes can still be in the source; the
// source's error is set when they cannot.
template <class Source>
bool CheckCountFits(Source& s, uint32_t count, uint32_t recordSize)
{
    if (uint64_t(count) * recordSize <= s.GetBytesLeft()) return true;
    s.SetError();
    return false;
}

template <class Source>
bool ReadVec3(Source& s, EVec3& v)
{
    const bool x = ReadBEF32(s, v.x);
    const bool y = ReadBEF32(s, v.y);
    const bool z = ReadBEF32(s, v.z);
    return x && y && z;
}

template <class Source>
bool ReadBound3(Source& s, EBound3& b)
{
    const bool min = ReadVec3(s, b.vMin);
    const bool max = ReadVec3(s, b.vMax);
    return min && max;
}

template <class Source>
bool ReadBoundSphere(Source& s, EBoundSphere& b)
{
    const bool centre = ReadVec3(s, b.vCenter);
    const bool radius = ReadBEF32(s, b.radius);
    return centre && radius;
}
