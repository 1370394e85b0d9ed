// Stored values read from either kind of source the engine reads data from:
// an EStream or an EFile. Both have ReadExact, a sticky error and
// GetBytesLeft, so the plain-value, container and graph readers, and the
// extraction operators of plain values and maths types, are written once for
// both. A short read leaves zeros and sets the source's error.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/EBound.h"
#include "common/base/core/EFile.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EStream.h"

#include <concepts>
#include <cstddef>
#include <cstdint>

template <class Source>
concept ReadSource = std::derived_from<Source, EStream> || std::derived_from<Source, EFile>;

namespace source_read_detail {

template <size_t N, class T, class Source, class Load>
bool ReadStored(Source& s, T& v, Load load)
{
    uint8_t bytes[N];
    const bool ok = s.ReadExact(bytes, N);
    v = static_cast<T>(load(bytes));
    return ok;
}

}  // namespace source_read_detail

template <ReadSource Source>
bool ReadU8(Source& s, uint8_t& v)
{
    return source_read_detail::ReadStored<1>(s, v, LoadU8);
}

template <ReadSource Source>
bool ReadBE16(Source& s, uint16_t& v)
{
    return source_read_detail::ReadStored<2>(s, v, LoadBE16);
}

template <ReadSource Source>
bool ReadBE32(Source& s, uint32_t& v)
{
    return source_read_detail::ReadStored<4>(s, v, LoadBE32);
}

template <ReadSource Source>
bool ReadBEF32(Source& s, float& v)
{
    return source_read_detail::ReadStored<4>(s, v, LoadBEF32);
}

template <ReadSource Source>
bool ReadBES32(Source& s, int32_t& v)
{
    uint32_t u = 0;
    const bool ok = ReadBE32(s, u);
    v = int32_t(u);
    return ok;
}

template <ReadSource Source>
bool ReadBEVec3(Source& s, EVec3& v)
{
    return ReadBEF32(s, v.x) && ReadBEF32(s, v.y) && ReadBEF32(s, v.z);
}

// Whether count records of recordSize bytes can still be in the source; the
// source's error is set when they cannot.
template <ReadSource Source>
bool CheckCountFits(Source& s, uint32_t count, uint32_t recordSize)
{
    if (uint64_t(count) * recordSize <= s.GetBytesLeft()) return true;
    s.SetError();
    return false;
}

template <ReadSource Source>
Source& operator>>(Source& s, uint8_t& v)
{
    ReadU8(s, v);
    return s;
}

template <ReadSource Source>
Source& operator>>(Source& s, uint16_t& v)
{
    ReadBE16(s, v);
    return s;
}

template <ReadSource Source>
Source& operator>>(Source& s, uint32_t& v)
{
    ReadBE32(s, v);
    return s;
}

template <ReadSource Source>
Source& operator>>(Source& s, int32_t& v)
{
    source_read_detail::ReadStored<4>(s, v, LoadBE32);
    return s;
}

template <ReadSource Source>
Source& operator>>(Source& s, float& v)
{
    ReadBEF32(s, v);
    return s;
}

// One byte; any non-zero byte is true.
template <ReadSource Source>
Source& operator>>(Source& s, bool& v)
{
    source_read_detail::ReadStored<1>(s, v, [](const void* p) { return LoadU8(p) != 0; });
    return s;
}

// x, y, z.
template <ReadSource Source>
Source& operator>>(Source& s, EVec3& v)
{
    return s >> v.x >> v.y >> v.z;
}

// The minimum corner, then the maximum corner.
template <ReadSource Source>
Source& operator>>(Source& s, EBound3& b)
{
    return s >> b.vMin >> b.vMax;
}

// The centre, then the radius.
template <ReadSource Source>
Source& operator>>(Source& s, EBoundSphere& b)
{
    return s >> b.vCenter >> b.radius;
}

// Sixteen floats in storage order.
template <ReadSource Source>
Source& operator>>(Source& s, EMat4& m)
{
    for (float& element : m.d) s >> element;
    return s;
}
