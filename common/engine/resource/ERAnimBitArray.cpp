/*
 * Routes the base bit array's storage through _animman, refusing a size over 32 bits rather than
 * truncating it to a smaller block.
 */
#include "common/engine/resource/ERAnimBitArray.h"

#include "common/engine/resource/KindManagers.h"

#include <cstdint>

ERAnimBitArray::~ERAnimBitArray() { Deallocate(); }

void* ERAnimBitArray::AllocateMemory(unsigned long bytes)
{
    if (bytes > UINT32_MAX) return nullptr;
    return _animman.Alloc(uint32_t(bytes), 8);
}

void ERAnimBitArray::FreeMemory(void* block)
{
    if (block) _animman.Free(block);
}
