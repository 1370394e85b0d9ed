// Class-level operator new and delete for the types the console loaded in
// aligned pairs (EVec4, EMat4): every heap instance is 16-byte aligned and
// comes through the foundation's aligned allocation functions.
// A type inherits it as an empty base.
#pragma once

#include <cstddef>
#include <new>

struct EAlign16Alloc {
    static constexpr std::align_val_t kAlign{16};

    static void* operator new(std::size_t n) { return ::operator new(n, kAlign); }
    static void* operator new[](std::size_t n) { return ::operator new[](n, kAlign); }
    static void operator delete(void* p) noexcept { ::operator delete(p, kAlign); }
    static void operator delete[](void* p) noexcept { ::operator delete[](p, kAlign); }

    // The class forms above hide the global placement form; keep it usable.
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void* operator new[](std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
    static void operator delete[](void*, void*) noexcept {}
};
