// The stream operators of plain values, maths types, strings and object
// references: every value goes through the stream big-endian, the console's
// own order. Resource kinds write and read their bodies with these.
//
// An object reference outside a graph starts one (EStream::WriteStructure,
// ReadStructure); inside a graph it is the referenced object's position.
// Reading a reference into a T* checks that the object is a T.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EStorable.h"
#include "common/base/core/EStream.h"
#include "common/base/core/EString.h"
#include "common/base/core/GraphReader.h"

#include <concepts>
#include <cstdint>

EStream& operator<<(EStream& s, uint8_t v);
EStream& operator<<(EStream& s, uint16_t v);
EStream& operator<<(EStream& s, int32_t v);
EStream& operator<<(EStream& s, uint32_t v);
EStream& operator<<(EStream& s, float v);
// One byte, the value as stored.
EStream& operator<<(EStream& s, bool v);
EStream& operator<<(EStream& s, const EVec3& v);
EStream& operator<<(EStream& s, const EBound3& b);
EStream& operator<<(EStream& s, const EBoundSphere& b);
// Sixteen floats in storage order.
EStream& operator<<(EStream& s, const EMat4& m);
// The text and its zero byte.
EStream& operator<<(EStream& s, const EString& text);
EStream& operator<<(EStream& s, const EStorable* object);

EStream& operator>>(EStream& s, uint8_t& v);
EStream& operator>>(EStream& s, uint16_t& v);
EStream& operator>>(EStream& s, int32_t& v);
EStream& operator>>(EStream& s, uint32_t& v);
EStream& operator>>(EStream& s, float& v);
// Any non-zero byte is true.
EStream& operator>>(EStream& s, bool& v);
EStream& operator>>(EStream& s, EVec3& v);
EStream& operator>>(EStream& s, EBound3& b);
EStream& operator>>(EStream& s, EBoundSphere& b);
EStream& operator>>(EStream& s, EMat4& m);
// Through ReadString with a 1,024-byte buffer.
EStream& operator>>(EStream& s, EString& text);

template <class T>
    requires std::derived_from<T, EStorable>
EStream& operator>>(EStream& s, T*& object)
{
    object = static_cast<T*>(ReadReference(s, T::m_typeInfo));
    return s;
}
