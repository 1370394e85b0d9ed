// A fixed-capacity stack of counted value pointers, the storage of the
// interpreter's this-, with- and tell-target stacks: each entry holds one
// reference. A push onto a full stack is refused and writes nothing.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <algorithm>
#include <cstdint>

template <class T>
class KelValuePtrStack : public KelNonGCAllocated {
public:
    // A negative capacity is taken as 0.
    explicit KelValuePtrStack(int capacity)
        : m_nElements(0),
          m_nSize(std::max(capacity, 0)),
          m_aElements(static_cast<T**>(gpNonGCPoolManager->Allocate(ArrayBytes())))
    {
        std::fill_n(m_aElements, m_nSize, nullptr);
    }
    ~KelValuePtrStack() { gpNonGCPoolManager->Deallocate(m_aElements, ArrayBytes()); }
    KelValuePtrStack(const KelValuePtrStack&) = delete;
    KelValuePtrStack& operator=(const KelValuePtrStack&) = delete;

    int GetNumElements() const { return m_nElements; }
    int GetCapacity() const { return m_nSize; }
    int size() const { return m_nElements; }

    // Takes a reference; false, with nothing written, when the stack is full.
    bool push(T* value)
    {
        if (m_nElements >= m_nSize) return false;
        m_aElements[m_nElements++] = value;
        value->AddRef();
        return true;
    }
    // Releases and removes the top entry; the caller knows there is one.
    void pop()
    {
        T* const value = m_aElements[--m_nElements];
        m_aElements[m_nElements] = nullptr;
        value->Release();
    }
    // Entry i counted from the top; the caller knows there are more than i.
    T* at(int i) const { return m_aElements[m_nElements - 1 - i]; }
    T* top() const { return at(0); }

protected:
    uint32_t ArrayBytes() const { return static_cast<uint32_t>(m_nSize) * static_cast<uint32_t>(sizeof(T*)); }

    int32_t m_nElements;
    int32_t m_nSize;
    T** m_aElements;
};
