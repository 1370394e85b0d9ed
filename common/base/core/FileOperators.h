// Extraction operators that read plain values, maths types, strings and
// object graphs straight from a file, as stored (big-endian). Resource
// loaders that read without a stream use these; a short read sets the file's
// sticky error (EFile::HasError) and leaves zeros.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EFile.h"
#include "common/base/core/EStorable.h"
#include "common/base/core/EString.h"
#include "common/base/core/GraphReader.h"

#include <concepts>
#include <cstdint>

EFile& operator>>(EFile& f, uint32_t& v);
EFile& operator>>(EFile& f, int32_t& v);
EFile& operator>>(EFile& f, float& v);
EFile& operator>>(EFile& f, EVec3& v);
EFile& operator>>(EFile& f, EBound3& b);
EFile& operator>>(EFile& f, EBoundSphere& b);
// Bytes up to and including a zero byte, of any length; the end of the file
// stops it with the error set.
EFile& operator>>(EFile& f, EString& text);

// One object that is not a graph: for its class and then each base class up
// to the root, a 16-bit version that becomes that class's read version; then
// the object's Load.
EFile& operator>>(EFile& f, EStorable& object);

// An object reference: outside a graph, a whole graph whose objects Load
// themselves from the file.
template <class T>
    requires std::derived_from<T, EStorable>
EFile& operator>>(EFile& f, T*& object)
{
    object = static_cast<T*>(ReadReference(f, T::m_typeInfo));
    return f;
}
