// One declaration per stored record type: a constexpr table naming each field,
// its offset and how it is stored (a scalar of a width and signedness, a
// float, a pointer slot, a VECTOR slot or a localised-text slot), with the
// record's size and byte order. A scalar or float field may be a fixed array
// of elements laid end to end. Views read through it, host-made instances
// (TStoredRecord) and the writers in tools/ write through it, so the three
// cannot drift apart. A declaration looks like:
//
//   struct PairLayout {
//       enum Field : uint32_t { id, weight };
//       static constexpr std::endian kOrder = std::endian::big;
//       static constexpr uint32_t kStoredSize = 8;
//       static constexpr EStoredField kFields[] = {
//           StoredScalar<uint32_t>(id, "id", 0),
//           StoredScalar<float>(weight, "weight", 4),
//       };
//   };
//   static_assert(StoredRecordIsSound<PairLayout>());
#pragma once

#include "common/base/core/ByteOrder.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

enum class EStoredKind : uint8_t {
    Scalar,   // integer of width bytes, signed or not
    Float,    // IEEE float of width bytes
    Pointer,  // 32-bit pointer slot laid out for the image's load address
    Vector,   // pointer slot of a VECTOR: the count word sits before the elements
    LocText,  // pointer slot of a localised-text handle: it addresses a text slot
};

struct EStoredField {
    uint32_t id;  // the field's index in its record's table
    const char* name;
    uint32_t offset;
    EStoredKind kind;
    uint8_t width;
    bool isSigned;
    uint32_t elementStride;  // Vector only
    uint32_t count = 1;      // elements of a scalar or float array, else 1
};

constexpr bool IsPointerSlot(EStoredKind kind)
{
    return kind == EStoredKind::Pointer || kind == EStoredKind::Vector || kind == EStoredKind::LocText;
}

template <class T>
constexpr EStoredField StoredScalar(uint32_t id, const char* name, uint32_t offset)
{
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>, "stored booleans take an integer width");
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
    return {id, name, offset, std::is_floating_point_v<T> ? EStoredKind::Float : EStoredKind::Scalar,
            uint8_t(sizeof(T)), std::is_signed_v<T>, 0, 1};
}
// A fixed array of count scalars (or floats) of type T from offset on.
template <class T>
constexpr EStoredField StoredScalarArray(uint32_t id, const char* name, uint32_t offset, uint32_t count)
{
    EStoredField field = StoredScalar<T>(id, name, offset);
    field.count = count;
    return field;
}
constexpr EStoredField StoredPointer(uint32_t id, const char* name, uint32_t offset)
{
    return {id, name, offset, EStoredKind::Pointer, 4, false, 0, 1};
}
constexpr EStoredField StoredVector(uint32_t id, const char* name, uint32_t offset, uint32_t elementStride)
{
    return {id, name, offset, EStoredKind::Vector, 4, false, elementStride, 1};
}
constexpr EStoredField StoredLocText(uint32_t id, const char* name, uint32_t offset)
{
    return {id, name, offset, EStoredKind::LocText, 4, false, 0, 1};
}

// Compile-time check of a declaration: fields in id order, ascending and not
// overlapping, each inside the record, widths that their kind allows.
template <class Layout>
constexpr bool StoredRecordIsSound()
{
    uint32_t end = 0;
    uint32_t id = 0;
    for (const EStoredField& f : Layout::kFields) {
        if (f.id != id++) return false;
        if (f.offset < end) return false;
        if (f.count == 0 || (f.count > 1 && f.kind != EStoredKind::Scalar && f.kind != EStoredKind::Float)) {
            return false;
        }
        end = f.offset + f.width * f.count;
        if (end > Layout::kStoredSize) return false;
        if (f.kind == EStoredKind::Float && f.width != 4 && f.width != 8) return false;
        if (IsPointerSlot(f.kind) && f.width != 4) return false;
        if (f.kind == EStoredKind::Vector && f.elementStride == 0) return false;
    }
    return Layout::kOrder == std::endian::big || Layout::kOrder == std::endian::little;
}

template <class Layout, auto F>
inline constexpr EStoredField kStoredFieldOf = Layout::kFields[static_cast<uint32_t>(F)];

namespace stored_detail {

template <EStoredKind Kind, uint8_t Width, bool Signed>
struct ValueType {
    using type = uint32_t;  // every pointer slot reads as its stored 32-bit value
};
// clang-format off
template <> struct ValueType<EStoredKind::Scalar, 1, false> { using type = uint8_t; };
template <> struct ValueType<EStoredKind::Scalar, 1, true> { using type = int8_t; };
template <> struct ValueType<EStoredKind::Scalar, 2, false> { using type = uint16_t; };
template <> struct ValueType<EStoredKind::Scalar, 2, true> { using type = int16_t; };
template <> struct ValueType<EStoredKind::Scalar, 4, false> { using type = uint32_t; };
template <> struct ValueType<EStoredKind::Scalar, 4, true> { using type = int32_t; };
template <> struct ValueType<EStoredKind::Scalar, 8, false> { using type = uint64_t; };
template <> struct ValueType<EStoredKind::Scalar, 8, true> { using type = int64_t; };
template <> struct ValueType<EStoredKind::Float, 4, true> { using type = float; };
template <> struct ValueType<EStoredKind::Float, 8, true> { using type = double; };
// clang-format on

template <class Bits, std::endian Order>
Bits LoadBits(const uint8_t* p)
{
    if constexpr (sizeof(Bits) == 1) return LoadU8(p);
    else if constexpr (Order == std::endian::big) {
        if constexpr (sizeof(Bits) == 2) return LoadBE16(p);
        else if constexpr (sizeof(Bits) == 4) return LoadBE32(p);
        else return LoadBE64(p);
    } else {
        if constexpr (sizeof(Bits) == 2) return LoadLE16(p);
        else if constexpr (sizeof(Bits) == 4) return LoadLE32(p);
        else return LoadLE64(p);
    }
}

template <class Bits, std::endian Order>
void StoreBits(uint8_t* p, Bits v)
{
    if constexpr (sizeof(Bits) == 1) StoreU8(p, v);
    else if constexpr (Order == std::endian::big) {
        if constexpr (sizeof(Bits) == 2) StoreBE16(p, v);
        else if constexpr (sizeof(Bits) == 4) StoreBE32(p, v);
        else StoreBE64(p, v);
    } else {
        if constexpr (sizeof(Bits) == 2) StoreLE16(p, v);
        else if constexpr (sizeof(Bits) == 4) StoreLE32(p, v);
        else StoreLE64(p, v);
    }
}

template <size_t Width>
using UnsignedOfWidth = std::conditional_t<
    Width == 1, uint8_t,
    std::conditional_t<Width == 2, uint16_t, std::conditional_t<Width == 4, uint32_t, uint64_t>>>;

}  // namespace stored_detail

// The host type a field reads as: its integer or float type, or uint32_t for
// a pointer slot (the stored address, unresolved).
template <class Layout, auto F>
using StoredValue = typename stored_detail::ValueType<kStoredFieldOf<Layout, F>.kind, kStoredFieldOf<Layout, F>.width,
                                                      kStoredFieldOf<Layout, F>.kind == EStoredKind::Float ||
                                                          kStoredFieldOf<Layout, F>.isSigned>::type;

// Field F of the record whose stored bytes start at record.
template <class Layout, auto F>
StoredValue<Layout, F> StoredGet(const uint8_t* record)
{
    constexpr EStoredField field = kStoredFieldOf<Layout, F>;
    using Bits = stored_detail::UnsignedOfWidth<field.width>;
    return std::bit_cast<StoredValue<Layout, F>>(stored_detail::LoadBits<Bits, Layout::kOrder>(record + field.offset));
}

template <class Layout, auto F>
void StoredSet(uint8_t* record, StoredValue<Layout, F> value)
{
    constexpr EStoredField field = kStoredFieldOf<Layout, F>;
    using Bits = stored_detail::UnsignedOfWidth<field.width>;
    stored_detail::StoreBits<Bits, Layout::kOrder>(record + field.offset, std::bit_cast<Bits>(value));
}

// Element i of the array field F; 0 outside the array, whose bytes belong
// to other fields.
template <class Layout, auto F>
StoredValue<Layout, F> StoredGetAt(const uint8_t* record, uint32_t i)
{
    constexpr EStoredField field = kStoredFieldOf<Layout, F>;
    using Bits = stored_detail::UnsignedOfWidth<field.width>;
    if (i >= field.count) return StoredValue<Layout, F>(0);
    return std::bit_cast<StoredValue<Layout, F>>(
        stored_detail::LoadBits<Bits, Layout::kOrder>(record + field.offset + i * field.width));
}

// Writes element i of the array field F; nothing outside the array.
template <class Layout, auto F>
void StoredSetAt(uint8_t* record, uint32_t i, StoredValue<Layout, F> value)
{
    constexpr EStoredField field = kStoredFieldOf<Layout, F>;
    using Bits = stored_detail::UnsignedOfWidth<field.width>;
    if (i >= field.count) return;
    stored_detail::StoreBits<Bits, Layout::kOrder>(record + field.offset + i * field.width, std::bit_cast<Bits>(value));
}

// A record made in host memory, kept in its stored form: zero-filled bytes in
// the record's byte order. Its pointer slots resolve to nothing, as it lies in
// no loaded block; writers fill them with the addresses they lay out.
template <class Layout>
class TStoredRecord {
public:
    TStoredRecord() = default;
    explicit TStoredRecord(const uint8_t* stored)
    {
        for (uint32_t i = 0; i < Layout::kStoredSize; ++i) m_bytes[i] = stored[i];
    }

    template <auto F>
    StoredValue<Layout, F> Get() const
    {
        return StoredGet<Layout, F>(m_bytes.data());
    }
    template <auto F>
    void Set(StoredValue<Layout, F> value)
    {
        StoredSet<Layout, F>(m_bytes.data(), value);
    }
    template <auto F>
    StoredValue<Layout, F> GetAt(uint32_t i) const
    {
        return StoredGetAt<Layout, F>(m_bytes.data(), i);
    }
    template <auto F>
    void SetAt(uint32_t i, StoredValue<Layout, F> value)
    {
        StoredSetAt<Layout, F>(m_bytes.data(), i, value);
    }

    const uint8_t* Bytes() const { return m_bytes.data(); }
    uint8_t* Bytes() { return m_bytes.data(); }
    static constexpr uint32_t Size() { return Layout::kStoredSize; }

private:
    std::array<uint8_t, Layout::kStoredSize> m_bytes{};
};
