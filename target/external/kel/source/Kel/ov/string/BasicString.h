// The maker's string template, used by the runtime as a growable array:
// elements of any type, a terminator element kept behind the last one, one
// element held inside the object before the first heap buffer, and growth
// by doubling. Iterators carry their array's bounds; their checks go to an
// assertion hook that ignores them, and an insertion they reject does nothing.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace Ov::String {

struct DefaultPolicy {
    static void Assert(const char*) {}

    template <class T>
    static void Move(T* destination, const T* source, int count)
    {
        if (destination < source)
            std::copy(source, source + count, destination);
        else
            std::copy_backward(source, source + count, destination + count);
    }
};

template <class T>
struct StringAsVectorEncoding {
    using CharType = T;
};

struct StringAsVectorPolicy : DefaultPolicy {
    static constexpr float GrowthFactor() { return 2.0f; }

    // Byte arrays come from the non-collected pool, other elements from
    // their own array allocation.
    template <class T>
    static T* ReAlloc(int count)
    {
        if constexpr (sizeof(T) == 1 && std::is_trivial_v<T>) {
            return static_cast<T*>(gpNonGCPoolManager->Allocate(static_cast<uint32_t>(count)));
        } else {
            return new T[static_cast<size_t>(count)];
        }
    }

    template <class T>
    static void Free(T* buffer, int count)
    {
        if constexpr (sizeof(T) == 1 && std::is_trivial_v<T>) {
            gpNonGCPoolManager->Deallocate(buffer, static_cast<uint32_t>(count));
        } else {
            delete[] buffer;
        }
    }

    template <class T>
    static void Copy(T* destination, const T* source, int count)
    {
        std::copy(source, source + count, destination);
    }
};

namespace Impl {

// Element count, then capacity.
template <int>
struct UseCapacity {
    int32_t m_nSize = 0;
    int32_t m_nCapacity = 0;
};

}  // namespace Impl

template <class T>
class DbgIterator {
public:
    DbgIterator() = default;
    DbgIterator(T* element, T* first, T* last) : m_pElement(element), m_pFirst(first), m_pLast(last) {}

    T& operator*() const
    {
        if (m_pElement < m_pFirst || m_pElement >= m_pLast)
            DefaultPolicy::Assert("Trying to dereference an invalid iterator");
        return *m_pElement;
    }
    T* operator->() const { return &**this; }
    DbgIterator& operator++()
    {
        ++m_pElement;
        return *this;
    }
    DbgIterator& operator--()
    {
        --m_pElement;
        return *this;
    }
    DbgIterator operator+(int n) const { return DbgIterator(m_pElement + n, m_pFirst, m_pLast); }
    int operator-(const DbgIterator& other) const
    {
        if (!InSameRange(other)) DefaultPolicy::Assert("Iterators are not in same range");
        return static_cast<int>(m_pElement - other.m_pElement);
    }
    bool operator==(const DbgIterator& other) const { return m_pElement == other.m_pElement; }
    bool InSameRange(const DbgIterator& other) const { return m_pFirst == other.m_pFirst && m_pLast == other.m_pLast; }
    T* Get() const { return m_pElement; }

private:
    T* m_pElement = nullptr;
    T* m_pFirst = nullptr;
    T* m_pLast = nullptr;
};

template <class Encoding, class Policy>
class BasicString {
public:
    using T = typename Encoding::CharType;
    using Iterator = DbgIterator<T>;

    BasicString() : m_pData(m_aInline) {}
    ~BasicString()
    {
        if (!DoingSmallStringOptimization()) Policy::template Free<T>(m_pData, m_counts.m_nCapacity + 1);
    }
    BasicString(const BasicString&) = delete;
    BasicString& operator=(const BasicString&) = delete;

    int Size() const { return m_counts.m_nSize; }
    int Capacity() const { return m_counts.m_nCapacity; }
    bool DoingSmallStringOptimization() const { return m_pData == m_aInline; }
    const T* Data() const { return m_pData; }
    T& operator[](int index) { return m_pData[index]; }
    const T& operator[](int index) const { return m_pData[index]; }
    Iterator Begin() { return Iterator(m_pData, m_pData, m_pData + Size()); }
    Iterator End() { return Iterator(m_pData + Size(), m_pData, m_pData + Size()); }

    void PushBack(const T& element)
    {
        // A copy first: the element may live in this array, which may move.
        const T copy = element;
        Insert(End(), &copy, &copy + 1);
    }

    // Inserts [first, last) before position. The new size must stay below
    // the capacity, so a full array grows first.
    void Insert(Iterator position, const T* first, const T* last)
    {
        if (last < first) {
            DefaultPolicy::Assert("Can't pass negative ranges, c&b.");
            return;
        }
        if (!position.InSameRange(End()) || position.Get() < m_pData || position.Get() > m_pData + Size()) {
            DefaultPolicy::Assert("Iterators are not in same range");
            return;
        }
        const int count = static_cast<int>(last - first);
        if (count == 0) return;
        const int index = static_cast<int>(position.Get() - m_pData);
        const int size = Size();
        while (size + count >= Capacity()) {
            const auto grown = static_cast<int>(static_cast<float>(Capacity()) * Policy::GrowthFactor());
            Reserve(std::max(size + count, grown));
        }
        Policy::Move(m_pData + index + count, m_pData + index, size - index);
        Policy::Copy(m_pData + index, first, count);
        m_counts.m_nSize = size + count;
        m_pData[m_counts.m_nSize] = T();
    }

    void Reserve(int n)
    {
        if (n <= Capacity()) return;
        if (n == 1) {
            // The inline buffer holds one element and the terminator.
            m_counts.m_nCapacity = 1;
            return;
        }
        T* buffer = Policy::template ReAlloc<T>(n + 1);
        Policy::Copy(buffer, m_pData, Size());
        if (!DoingSmallStringOptimization()) Policy::template Free<T>(m_pData, Capacity() + 1);
        m_pData = buffer;
        m_counts.m_nCapacity = n;
        m_pData[Size()] = T();
    }

    void Swap(BasicString& other)
    {
        const bool inline_ = DoingSmallStringOptimization();
        const bool otherInline = other.DoingSmallStringOptimization();
        T* const data = m_pData;
        T* const otherData = other.m_pData;
        std::swap(m_counts, other.m_counts);
        for (int i = 0; i < 2; ++i) {
            T held = m_aInline[i];
            m_aInline[i] = other.m_aInline[i];
            other.m_aInline[i] = held;
        }
        m_pData = otherInline ? m_aInline : otherData;
        other.m_pData = inline_ ? other.m_aInline : data;
    }

private:
    Impl::UseCapacity<1> m_counts;
    T* m_pData;
    T m_aInline[2] = {};
};

}  // namespace Ov::String
