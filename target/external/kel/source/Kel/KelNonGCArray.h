// A runtime array sized once at start-up: its elements, default-made, live
// in one block of the non-collected pool, which the destructor returns. A
// count of 0 or less gives no block and no elements, and a count whose
// bytes pass 32 bits is cut to what they hold. The owner bounds every index.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <algorithm>
#include <cstdint>
#include <new>

template <class T>
class KelNonGCArray {
public:
    explicit KelNonGCArray(int32_t count)
        : m_nCount(static_cast<int32_t>(std::clamp<int64_t>(count, 0, UINT32_MAX / sizeof(T))))
    {
        if (m_nCount == 0) return;
        m_aElements = static_cast<T*>(gpNonGCPoolManager->Allocate(Bytes()));
        for (int32_t i = 0; i < m_nCount; ++i) new (&m_aElements[i]) T();
    }

    ~KelNonGCArray()
    {
        if (m_aElements == nullptr) return;
        for (int32_t i = 0; i < m_nCount; ++i) m_aElements[i].~T();
        gpNonGCPoolManager->Deallocate(m_aElements, Bytes());
    }

    KelNonGCArray(const KelNonGCArray&) = delete;
    KelNonGCArray& operator=(const KelNonGCArray&) = delete;

    int32_t size() const { return m_nCount; }
    T* data() { return m_aElements; }
    const T* data() const { return m_aElements; }
    T& operator[](int32_t i) { return m_aElements[i]; }
    const T& operator[](int32_t i) const { return m_aElements[i]; }

private:
    uint32_t Bytes() const { return static_cast<uint32_t>(m_nCount) * static_cast<uint32_t>(sizeof(T)); }

    int32_t m_nCount;
    T* m_aElements = nullptr;
};
