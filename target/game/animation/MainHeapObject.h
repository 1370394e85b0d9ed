// MainHeapObject: the base of the views that the console kept in its main
// heap, 16-byte aligned and zero-filled before construction (the head, the
// inset, the showcase). Before the heaps are up (tools, tests without them)
// the host's memory serves; delete tells the two apart by address.
#pragma once

#include <cstddef>
#include <new>

struct MainHeapObject {
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
};
