// TStoredFieldRef: a typed reference to one scalar field of a stored record,
// handed out where the system gives a caller a field to read or write in
// place (an interaction entry's advertisement fields). It reads and writes in
// the record's byte order. A reference into a loaded image is read-only: a
// write through it does nothing and is counted, as is a write through the
// null reference, which reads as 0.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

namespace stored_detail {
inline uint32_t g_refusedFieldWrites = 0;
}  // namespace stored_detail

// Writes refused through read-only or null references since start, or since
// the last reset (test fixtures only).
inline uint32_t StoredFieldRefRefusedWrites() { return stored_detail::g_refusedFieldWrites; }
inline void ResetStoredFieldRefRefusedWritesForTest() { stored_detail::g_refusedFieldWrites = 0; }

template <class T, std::endian Order>
class TStoredFieldRef {
    using Bits = stored_detail::UnsignedOfWidth<sizeof(T)>;

public:
    // The null reference.
    TStoredFieldRef() = default;
    static TStoredFieldRef Writable(uint8_t* pField) { return TStoredFieldRef(pField, pField); }
    static TStoredFieldRef ReadOnly(const uint8_t* pField) { return TStoredFieldRef(pField, nullptr); }

    bool IsNull() const { return m_pField == nullptr; }
    bool IsWritable() const { return m_pWritable != nullptr; }

    T Get() const { return m_pField ? std::bit_cast<T>(stored_detail::LoadBits<Bits, Order>(m_pField)) : T(0); }
    // False, with nothing written, through a read-only or null reference.
    bool Set(T value) const
    {
        if (!m_pWritable) {
            ++stored_detail::g_refusedFieldWrites;
            return false;
        }
        stored_detail::StoreBits<Bits, Order>(m_pWritable, std::bit_cast<Bits>(value));
        return true;
    }

private:
    TStoredFieldRef(const uint8_t* pField, uint8_t* pWritable) : m_pField(pField), m_pWritable(pWritable) {}

    const uint8_t* m_pField = nullptr;
    uint8_t* m_pWritable = nullptr;
};

template <class Layout, auto F>
using TStoredFieldRefOf = TStoredFieldRef<StoredValue<Layout, F>, Layout::kOrder>;

// The reference to scalar field F of the record at pRecord: writable over
// host-owned bytes, read-only over a loaded image; null for a null record.
template <class Layout, auto F>
TStoredFieldRefOf<Layout, F> WritableFieldRef(uint8_t* pRecord)
{
    static_assert(!IsPointerSlot(kStoredFieldOf<Layout, F>.kind), "only scalars are handed out");
    return pRecord ? TStoredFieldRefOf<Layout, F>::Writable(pRecord + kStoredFieldOf<Layout, F>.offset)
                   : TStoredFieldRefOf<Layout, F>();
}

template <class Layout, auto F>
TStoredFieldRefOf<Layout, F> ReadOnlyFieldRef(const uint8_t* pRecord)
{
    static_assert(!IsPointerSlot(kStoredFieldOf<Layout, F>.kind), "only scalars are handed out");
    return pRecord ? TStoredFieldRefOf<Layout, F>::ReadOnly(pRecord + kStoredFieldOf<Layout, F>.offset)
                   : TStoredFieldRefOf<Layout, F>();
}
