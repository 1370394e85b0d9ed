/*
 * Moves plain values, maths types, strings and object references through an EStream, with scalars
 * in big-endian order. Scalar writes pass through Put, and the vector, bound and matrix writers
 * chain those scalar operators, so the order of each chain is the stored layout. Reads go through
 * helpers that return a success flag, which is dropped here: a short read shows only in the
 * stream's sticky error, so callers can chain reads and test once at the end.
 */
#include "common/base/core/StreamOperators.h"

#include "common/base/core/ByteOrder.h"
#include "common/base/core/EGraphWriter.h"
#include "common/base/core/SourceRead.h"

namespace {

// EString reads go through a buffer of this size.
constexpr int kStringReadBuffer = 1024;

// N is the stored width and must match what store writes, since exactly N bytes go out. A uint16_t
// of 0x1234 goes through StoreBE16 and leaves as 12 34 on any host.
template <size_t N, class Store, class T>
EStream& Put(EStream& s, Store store, T v)
{
    uint8_t bytes[N];
    store(bytes, v);
    s.WriteExact(bytes, N);
    return s;
}

}  // namespace

EStream& operator<<(EStream& s, uint8_t v) { return Put<1>(s, StoreU8, v); }
EStream& operator<<(EStream& s, uint16_t v) { return Put<2>(s, StoreBE16, v); }
// The cast keeps the bit pattern, so -1 is stored as FF FF FF FF and the signed read turns it
// back.
EStream& operator<<(EStream& s, int32_t v) { return Put<4>(s, StoreBE32, static_cast<uint32_t>(v)); }
EStream& operator<<(EStream& s, uint32_t v) { return Put<4>(s, StoreBE32, v); }
EStream& operator<<(EStream& s, float v) { return Put<4>(s, StoreBEF32, v); }
EStream& operator<<(EStream& s, bool v) { return Put<1>(s, StoreU8, static_cast<uint8_t>(v)); }

EStream& operator<<(EStream& s, const EVec3& v) { return s << v.x << v.y << v.z; }
EStream& operator<<(EStream& s, const EBound3& b) { return s << b.vMin << b.vMax; }
EStream& operator<<(EStream& s, const EBoundSphere& b) { return s << b.vCenter << b.radius; }

EStream& operator<<(EStream& s, const EMat4& m)
{
    for (float element : m.d) s << element;
    return s;
}

EStream& operator<<(EStream& s, const EString& text)
{
    s.WriteString(text.c_str());
    return s;
}

EStream& operator<<(EStream& s, const EStorable* object)
{
    // A null reference is one zero word and must be caught first, as both branches below
    // dereference object.
    if (object == nullptr) return s << uint32_t{0};
    if (EGraphWriter* writer = s.GetGraphWriter()) {
        writer->WriteReference(s, *object);
    } else {
        s.WriteStructure(*object);
    }
    return s;
}

EStream& operator>>(EStream& s, uint8_t& v)
{
    ReadU8(s, v);
    return s;
}

EStream& operator>>(EStream& s, uint16_t& v)
{
    ReadBE16(s, v);
    return s;
}

EStream& operator>>(EStream& s, int32_t& v)
{
    uint32_t u = 0;
    ReadBE32(s, u);
    v = static_cast<int32_t>(u);
    return s;
}

EStream& operator>>(EStream& s, uint32_t& v)
{
    ReadBE32(s, v);
    return s;
}

EStream& operator>>(EStream& s, float& v)
{
    ReadBEF32(s, v);
    return s;
}

EStream& operator>>(EStream& s, bool& v)
{
    // A short read leaves zero in byte, so v becomes false instead of keeping its old value.
    uint8_t byte = 0;
    ReadU8(s, byte);
    v = byte != 0;
    return s;
}

EStream& operator>>(EStream& s, EVec3& v)
{
    ReadVec3(s, v);
    return s;
}

EStream& operator>>(EStream& s, EBound3& b)
{
    ReadBound3(s, b);
    return s;
}

EStream& operator>>(EStream& s, EBoundSphere& b)
{
    ReadBoundSphere(s, b);
    return s;
}

EStream& operator>>(EStream& s, EMat4& m)
{
    for (float& element : m.d) ReadBEF32(s, element);
    return s;
}

EStream& operator>>(EStream& s, EString& text)
{
    char buffer[kStringReadBuffer];
    s.ReadString(buffer, sizeof buffer);
    text = buffer;
    return s;
}
