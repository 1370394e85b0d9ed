// A fixed-capacity stack whose array comes from the non-collected pool: the
// storage of the interpreter's operand stack (tagged words) and of its this-,
// with- and tell-target stacks (pointers). Its owner manages the references
// of the entries. It starts without an array (capacity 0) and gets one from
// Allocate, so it can live in a static object that exists before the pools
// do. A push onto a full stack is refused and writes nothing.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <algorithm>
#include <cstdint>

template <class E>
class KelPoolStack {
public:
    KelPoolStack() = default;
    ~KelPoolStack() { Free(); }
    KelPoolStack(const KelPoolStack&) = delete;
    KelPoolStack& operator=(const KelPoolStack&) = delete;

    // Replaces the array with an empty one of the capacity (a negative one is 0).
    void Allocate(int capacity)
    {
        Free();
        m_nCapacity = std::max(capacity, 0);
        m_aElements = static_cast<E*>(gpNonGCPoolManager->Allocate(ArrayBytes()));
        std::fill_n(m_aElements, m_nCapacity, E());
    }
    // Gives the array back; count and capacity become 0. Entries are not released.
    void Free()
    {
        if (m_aElements != nullptr) gpNonGCPoolManager->Deallocate(m_aElements, ArrayBytes());
        m_aElements = nullptr;
        m_nElements = 0;
        m_nCapacity = 0;
    }

    int GetNumElements() const { return m_nElements; }
    [[gnu::always_inline]] int GetCapacity() const { return m_nCapacity; }
    [[gnu::always_inline]] int size() const { return m_nElements; }
    [[gnu::always_inline]] bool IsFull() const { return m_nElements >= m_nCapacity; }

    // Entry i counted from the top; the caller knows there are more than i.
    [[gnu::always_inline]] E at(int i) const { return m_aElements[m_nElements - 1 - i]; }
    E top() const { return at(0); }
    [[gnu::always_inline]] E& slotAt(int i) { return m_aElements[m_nElements - 1 - i]; }

    // Appends without touching references; false when full.
    [[gnu::always_inline]] bool append(E value)
    {
        if (IsFull()) return false;
        m_aElements[m_nElements++] = value;
        return true;
    }
    // Appends without the capacity test or touching references; the caller
    // has made sure there is room.
    [[gnu::always_inline]] void appendUnchecked(E value) { m_aElements[m_nElements++] = value; }
    // Puts value in place of the top two entries without touching
    // references; the caller knows there are two.
    [[gnu::always_inline]] void replaceTopTwo(E value)
    {
        m_aElements[m_nElements - 2] = value;
        m_aElements[--m_nElements] = E();
    }
    // Removes the top two entries without touching references; the caller
    // knows there are two.
    [[gnu::always_inline]] void dropTopTwo()
    {
        m_aElements[--m_nElements] = E();
        m_aElements[--m_nElements] = E();
    }
    // Removes the top entry and hands it over; the caller knows there is one.
    [[gnu::always_inline]] E removeTop()
    {
        const E value = m_aElements[--m_nElements];
        m_aElements[m_nElements] = E();
        return value;
    }

private:
    uint32_t ArrayBytes() const { return static_cast<uint32_t>(m_nCapacity) * static_cast<uint32_t>(sizeof(E)); }

    int32_t m_nElements = 0;
    int32_t m_nCapacity = 0;
    E* m_aElements = nullptr;
};
