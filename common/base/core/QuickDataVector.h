// VECTOR: a read-only view of an array inside a loaded quick-data image. The
// record holds a pointer slot to the first element; the element count is the
// big-endian 32-bit word just before it. The view resolves the slot within
// its block and takes the array only when the count word and count x stride
// bytes all lie inside the block; otherwise it is empty. It owns, allocates
// and converts nothing: elements are read on access in the stored byte order.
//
// The element type says how it is stored through TQuickDataElement: its
// stride and how one element is read from its bytes. Scalars are provided
// here; a record view declares kStoredSize and a constructor from the block
// and its bytes, and gets the same.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/LoadedBlock.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

template <class T>
struct TQuickDataElement {
    static constexpr uint32_t kStride = T::kStoredSize;
    static T Read(const ELoadedBlock& block, const uint8_t* p) { return T(block, p); }
};

template <class T, uint32_t Stride, T (*Load)(const void*)>
struct TQuickDataScalar {
    static constexpr uint32_t kStride = Stride;
    static T Read(const ELoadedBlock&, const uint8_t* p) { return Load(p); }
};

namespace quickdata_detail {
inline int8_t LoadS8(const void* p) { return static_cast<int8_t>(LoadU8(p)); }
inline int16_t LoadS16(const void* p) { return static_cast<int16_t>(LoadBE16(p)); }
inline int32_t LoadS32(const void* p) { return static_cast<int32_t>(LoadBE32(p)); }
}  // namespace quickdata_detail

// clang-format off
template <> struct TQuickDataElement<uint8_t> : TQuickDataScalar<uint8_t, 1, LoadU8> {};
template <> struct TQuickDataElement<int8_t> : TQuickDataScalar<int8_t, 1, quickdata_detail::LoadS8> {};
template <> struct TQuickDataElement<uint16_t> : TQuickDataScalar<uint16_t, 2, LoadBE16> {};
template <> struct TQuickDataElement<int16_t> : TQuickDataScalar<int16_t, 2, quickdata_detail::LoadS16> {};
template <> struct TQuickDataElement<uint32_t> : TQuickDataScalar<uint32_t, 4, LoadBE32> {};
template <> struct TQuickDataElement<int32_t> : TQuickDataScalar<int32_t, 4, quickdata_detail::LoadS32> {};
template <> struct TQuickDataElement<float> : TQuickDataScalar<float, 4, LoadBEF32> {};
// clang-format on

template <class T>
class VECTOR {
public:
    using Element = TQuickDataElement<T>;
    static constexpr uint32_t kStride = Element::kStride;

    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = ptrdiff_t;
        using pointer = void;
        using reference = T;

        Iterator() = default;
        Iterator(const VECTOR* pVector, uint32_t index) : m_pVector(pVector), m_index(index) {}
        T operator*() const { return (*m_pVector)[m_index]; }
        Iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++m_index;
            return old;
        }
        bool operator==(const Iterator& other) const = default;
        ptrdiff_t operator-(const Iterator& other) const { return ptrdiff_t(m_index) - ptrdiff_t(other.m_index); }

    private:
        const VECTOR* m_pVector = nullptr;
        uint32_t m_index = 0;
    };

    // The empty view.
    VECTOR() = default;

    // The array that the stored pointer slot value addresses within block.
    VECTOR(const ELoadedBlock& block, uint32_t slot) : m_block(block)
    {
        if (slot < 4) return;
        const uint8_t* pCount = block.Resolve(slot - 4, 4);
        if (!pCount) return;
        const uint32_t count = LoadBE32(pCount);
        if (!block.Resolve(slot - 4, 4 + uint64_t(count) * kStride)) return;
        pData = pCount + 4;
        m_nCount = count;
    }

    // The view of the big-endian pointer slot stored at pSlot.
    static VECTOR FromSlot(const ELoadedBlock& block, const uint8_t* pSlot) { return VECTOR(block, LoadBE32(pSlot)); }

    uint32_t size() const { return m_nCount; }
    bool empty() const { return m_nCount == 0; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, m_nCount); }

    // An index past the end reads as an all-zero element rather than bytes
    // outside the array.
    T operator[](unsigned long i) const
    {
        static constexpr uint8_t kZeros[kStride] = {};
        return Element::Read(m_block, i < m_nCount ? pData + i * kStride : kZeros);
    }

    // The stored bytes of element i (a row view), null past the end.
    const uint8_t* ElementBytes(unsigned long i) const { return i < m_nCount ? pData + i * kStride : nullptr; }
    const ELoadedBlock& Block() const { return m_block; }

private:
    ELoadedBlock m_block;
    const uint8_t* pData = nullptr;
    uint32_t m_nCount = 0;
};
