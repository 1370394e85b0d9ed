// The foundation's own array forms of operator new that name a heap request
// (flags, alignment, offset) beside the debugging texts the engine passes.
// The standard forms need no declaration: AllocationFunctions.cpp replaces
// them all for every program.
#pragma once

#include <cstddef>

void* operator new[](size_t size, const char* name, int flags, unsigned debugFlags, const char* file, int line);
// Null when the offset cannot be honoured (chunks start on 16-byte granules;
// the host allocator knows no offsets) or memory runs out.
void* operator new[](size_t size, size_t alignment, size_t alignmentOffset, const char* name, int flags,
                     unsigned debugFlags, const char* file, int line) noexcept;
