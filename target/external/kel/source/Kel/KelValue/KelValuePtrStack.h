// A fixed-capacity stack of value pointers, the storage of the
// interpreter's value stacks; pushing and popping, with their counting,
// belong to the interpreter.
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

protected:
    uint32_t ArrayBytes() const { return static_cast<uint32_t>(m_nSize) * static_cast<uint32_t>(sizeof(T*)); }

    int32_t m_nElements;
    int32_t m_nSize;
    T** m_aElements;
};
