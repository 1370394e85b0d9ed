// The memory of a kind whose objects live in its manager's heap, 8-aligned
// (the kind's "kind heap, 8-aligned"): the kind's class derives from this
// with its manager's global, and its new and delete go through the manager's
// Alloc and Free. Its new (plain or nothrow) gives null when the heap
// refuses, so a manager's create-and-load returns null then; placement new
// builds in place, as the type system's Construct does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

template <auto& Manager>
class TKindHeapObject {
public:
    static constexpr uint32_t kObjectAlignment = 8;

    static void* operator new(size_t size) noexcept
    {
        return size > UINT32_MAX ? nullptr : Manager.Alloc(uint32_t(size), kObjectAlignment);
    }
    static void* operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }
    // Building in place (a stored type's in-place constructor) takes no memory.
    static void* operator new(size_t, void* p) noexcept { return p; }
    static void operator delete(void* p) noexcept { Manager.Free(p); }
    static void operator delete(void* p, const std::nothrow_t&) noexcept { Manager.Free(p); }
    static void operator delete(void*, void*) noexcept {}
};
