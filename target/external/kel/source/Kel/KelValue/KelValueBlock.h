// Blocks of value pointers in the non-collected pool, as the runtime's
// growable tables (array slots, movie item tables) keep them: every slot of
// a new block is null, and a block goes back to the pool with its size.
#pragma once

#include "target/external/kel/source/Kel/KelPoolManagers.h"

#include <algorithm>
#include <cstdint>

class KelValue;

inline uint32_t KelValueBlockBytes(uint32_t count)
{
    return count * static_cast<uint32_t>(sizeof(KelValue*));
}

inline void KelFreeValueBlock(KelValue** block, uint32_t count)
{
    if (block != nullptr) gpNonGCPoolManager->Deallocate(block, KelValueBlockBytes(count));
}

// A block of newCount slots that starts with the first oldCount slots of
// old (which goes back to the pool; null for none), the rest null.
inline KelValue** KelRegrowValueBlock(KelValue** old, uint32_t oldCount, uint32_t newCount)
{
    auto** const block = static_cast<KelValue**>(gpNonGCPoolManager->Allocate(KelValueBlockBytes(newCount)));
    std::fill_n(block, newCount, nullptr);
    if (old != nullptr) std::copy_n(old, std::min(oldCount, newCount), block);
    KelFreeValueBlock(old, oldCount);
    return block;
}
