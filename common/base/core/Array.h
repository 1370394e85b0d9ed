// TArray: the engine's growable array, a block of elements with a separate
// size and capacity whose storage comes from the allocator policy's heap
// (the main heap here; the resource kinds' policies live with the resource
// managers). Elements move only by default construction, assignment and
// destruction, so elements that own memory stay correct; a fresh block is
// zero-filled, so scalar slots that are not yet assigned read as whatever the
// block held: zero when new, the old value when reused.
//
// When the allocator refuses, every operation leaves the array as it was.
// Indices are not checked (asserted in builds with assertions).
#pragma once

#include "common/base/core/ContainerAlloc.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <type_traits>

// A policy is stateless: Alloc(bytes), AllocAligned(bytes, alignment), Free(p).
struct TArrayDefaultAllocator {
    static void* Alloc(unsigned long bytes) { return ContainerMainAlloc(bytes); }
    static void* AllocAligned(unsigned long bytes, unsigned long alignment) { return ContainerMainAlloc(bytes, alignment); }
    static void Free(void* p) { ContainerMainFree(p); }
};

template <class T, class Allocator = TArrayDefaultAllocator>
class TArray {
    static_assert(alignof(T) <= 16, "array blocks are at most 16-byte aligned");

public:
    TArray() = default;
    ~TArray() { Deallocate(); }
    TArray(const TArray&) = delete;

    // The result holds copies of other's elements in a block of exactly
    // their number; when that block cannot be had nothing changes.
    TArray& operator=(const TArray& other)
    {
        SetSize(other.m_size, 0);
        if (m_size == other.m_size) Copy(m_p, other.m_p, m_size);
        return *this;
    }

    // Forgets the block without freeing it.
    void Init()
    {
        m_p = nullptr;
        m_size = 0;
        m_allocSize = 0;
    }

    void Deallocate()
    {
        Destruct(m_p, m_size);
        Allocator::Free(m_p);
        Init();
    }
    void RemoveAll() { Deallocate(); }

    // size elements in a block of allocSize slots (exactly size when 0). A
    // capacity below the size is raised to it.
    void SetSize(int32_t size, int32_t allocSize)
    {
        if (size < 0) return;
        if (allocSize < size) allocSize = size;
        const int32_t old = m_size;
        if (allocSize == 0) return Deallocate();
        if (allocSize == m_allocSize) {
            if (size < old) Destruct(m_p + size, old - size);
            else Construct(m_p + old, size - old);
            m_size = size;
            return;
        }
        const int32_t kept = size < old ? size : old;
        T* p = NewBlock(allocSize, kept);
        if (!p) return;
        if (size < old) Destruct(m_p + size, old - size);
        Construct(p, kept);
        Copy(p, m_p, kept);
        Destruct(m_p, kept);
        if (m_p) Allocator::Free(m_p);
        m_p = p;
        m_size = size;
        m_allocSize = allocSize;
        Construct(m_p + kept, size - kept);
    }

    // Copies of count elements from src, before position index (0..size).
    // Growth goes to the next power of two. src may lie inside this array.
    void Insert(const T* src, int32_t index, int32_t count)
    {
        if (count <= 0) return;
        const int32_t old = m_size;
        const int64_t need = int64_t(old) + count;
        if (need > std::numeric_limits<int32_t>::max()) return;
        // A source inside the array is followed by index: the block may be
        // replaced and the tail shifted before it is read.
        const bool bInside = m_p && !std::less<const T*>()(src, m_p) && std::less<const T*>()(src, m_p + old);
        const int32_t srcIndex = bInside ? int32_t(src - m_p) : 0;
        if (m_allocSize < need) {
            int64_t cap = 1;
            while (cap < need) cap <<= 1;
            if (cap > std::numeric_limits<int32_t>::max()) cap = std::numeric_limits<int32_t>::max();
            SetSize(int32_t(need), int32_t(cap));
            if (m_size != need) return;
        } else {
            Construct(m_p + old, count);
            m_size = int32_t(need);
        }
        if (index != old) CopyReverse(m_p + index + count, m_p + index, old - index);
        for (int32_t i = 0; i < count; ++i) {
            if (!bInside) {
                m_p[index + i] = src[i];
                continue;
            }
            const int32_t from = srcIndex + i;
            m_p[index + i] = m_p[from < index ? from : from + count];
        }
    }

    // Insert(&value, size, 1); with room to spare nothing moves, so value
    // is read in place even when it lies in the array.
    void Add(const T& value)
    {
        if constexpr (!std::is_trivial_v<T>) {
            if (m_size == m_allocSize) return Insert(&value, m_size, 1);
            Construct(m_p + m_size, 1);
            m_p[m_size++] = value;
        } else {
            // Plain elements grow without this array's address or the value's
            // being taken, and the fields are stored back after the element:
            // in a loop of Adds the compiler then keeps them in registers
            // rather than reading them back past a store that might alias.
            T* p = m_p;
            const int32_t size = m_size;
            int32_t allocSize = m_allocSize;
            if (size == allocSize) {
                const Grown grown = GrowPlain(p, size);
                if (!grown.p) return;
                p = grown.p;
                allocSize = grown.allocSize;
            }
            p[size] = value;
            m_p = p;
            m_size = size + 1;
            m_allocSize = allocSize;
        }
    }

    T& operator[](int32_t i) { return At(i); }
    const T& operator[](int32_t i) const { return At(i); }
    T& operator[](uint32_t i) { return At(int32_t(i)); }
    const T& operator[](uint32_t i) const { return At(int32_t(i)); }

    int32_t GetSize() const { return m_size; }
    int32_t GetAllocSize() const { return m_allocSize; }
    operator T*() { return m_p; }
    operator const T*() const { return m_p; }

    // Index of the first element equal to value, -1 when none.
    int32_t Search(const T& value) const
    {
        for (int32_t i = 0; i < m_size; ++i) {
            if (m_p[i] == value) return i;
        }
        return -1;
    }

    // Deletes every non-null element in index order, then releases the block.
    void DeleteAll()
        requires std::is_pointer_v<T>
    {
        for (int32_t i = 0; i < m_size; ++i) delete m_p[i];
        RemoveAll();
    }

    // Each element's own SafeDelete, in index order; a null element is
    // skipped (the console called through it).
    void SafeDeleteAll()
        requires std::is_pointer_v<T>
    {
        for (int32_t i = 0; i < m_size; ++i) {
            if (m_p[i]) m_p[i]->SafeDelete();
        }
        Deallocate();
    }

    // Returns every listed block to the main heap, then releases the array.
    void FreeAll()
        requires std::is_pointer_v<T>
    {
        for (int32_t i = 0; i < m_size; ++i) ContainerMainFree(m_p[i]);
        Deallocate();
    }

private:
    struct Grown {
        T* p;
        int32_t allocSize;
    };
    // What Insert does to add one plain element to a full array: a block of
    // the next power of two, the elements copied, the rest zero, the old
    // block freed. A null block when the size cannot grow or memory is refused.
    [[gnu::noinline]] static Grown GrowPlain(T* old, int32_t size)
    {
        const int64_t need = int64_t(size) + 1;
        if (need > std::numeric_limits<int32_t>::max()) return {nullptr, 0};
        int64_t cap = 1;
        while (cap < need) cap <<= 1;
        if (cap > std::numeric_limits<int32_t>::max()) cap = std::numeric_limits<int32_t>::max();
        T* const p = NewBlock(int32_t(cap), size);
        if (!p) return {nullptr, 0};
        Copy(p, old, size);
        if (old) Allocator::Free(old);
        return {p, int32_t(cap)};
    }

    T& At(int32_t i) const
    {
        assert(i >= 0 && i < m_size);
        return m_p[i];
    }

    // Records of 16 bytes or more start on a 16-byte boundary. The block is
    // zero-filled but for its first `copied` slots, which plain elements have
    // copied over them at once.
    static T* NewBlock(int32_t count, int32_t copied = 0)
    {
        const unsigned long bytes = static_cast<unsigned long>(count) * sizeof(T);
        void* p = sizeof(T) >= 16 ? Allocator::AllocAligned(bytes, 16) : Allocator::Alloc(bytes);
        if (!p) return nullptr;
        const unsigned long skipped = std::is_trivially_copyable_v<T> ? static_cast<unsigned long>(copied) * sizeof(T) : 0;
        std::memset(static_cast<char*>(p) + skipped, 0, bytes - skipped);
        return static_cast<T*>(p);
    }

    // Default construction: scalars and pointers keep what the block held.
    static void Construct(T* p, int32_t n)
    {
        if constexpr (!std::is_trivially_default_constructible_v<T>) {
            for (int32_t i = 0; i < n; ++i) ::new (static_cast<void*>(p + i)) T;
        }
    }
    static void Destruct(T* p, int32_t n)
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int32_t i = 0; i < n; ++i) p[i].~T();
        }
    }
    static void Copy(T* dst, const T* src, int32_t n)
    {
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (n > 0) std::memmove(static_cast<void*>(dst), src, sizeof(T) * size_t(n));
        } else {
            for (int32_t i = 0; i < n; ++i) dst[i] = src[i];
        }
    }
    // Highest first, so a range can move up within one block.
    static void CopyReverse(T* dst, const T* src, int32_t n)
    {
        for (int32_t i = n - 1; i >= 0; --i) dst[i] = src[i];
    }

    T* m_p = nullptr;
    int32_t m_size = 0;
    int32_t m_allocSize = 0;
};
