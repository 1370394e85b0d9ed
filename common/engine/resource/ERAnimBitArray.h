// ERAnimBitArray: the animation resource's bit array. Its words come from the
// animation manager (_animman, so the animation heap), 8-byte aligned, and go
// back to it; its destructor releases them through these operations before
// the base class's destructor runs.
#pragma once

#include "common/base/core/BitArray.h"

class ERAnimBitArray : public EBitArray {
public:
    ERAnimBitArray() = default;
    ~ERAnimBitArray() override;

    // Null when refused, or when the size exceeds the manager's 32-bit counts.
    void* AllocateMemory(unsigned long bytes) override;
    void FreeMemory(void* block) override;
};
