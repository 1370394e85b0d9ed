#include "target/external/kel/source/Kel/KelValueGC_PoolManager.h"

#include "target/external/kel/source/Kel/KelValue/KelValueSizes.h"

#include <algorithm>
#include <iterator>

uint32_t KelValueGC_PoolManager::snMinAllocation = 12;

void KelValueGC_PoolManager::StaticInitialize()
{
    const auto smallest = *std::min_element(std::begin(KelValueSizesByVType), std::end(KelValueSizesByVType));
    snMinAllocation = std::max<uint32_t>(smallest, 12);
}

KelValueGC_PoolManager::KelValueGC_PoolManager(uint32_t initialPoolSize, uint32_t overflowPoolSize)
    : VORN_PoolManager(initialPoolSize, overflowPoolSize, snMinAllocation, snMaxAllocation, snOffsetToStoreNext, true,
                       snOffsetToStoreSize, false, snOffsetToStorePrev, true)
{
}

// The value's allocated flag lives in its header word, which its
// constructor writes, so the block itself is not marked here; and as no
// block is ever pooled there is no free block whose flag would need clearing.
void* KelValueGC_PoolManager::AllocateKelValueGC(uint32_t size)
{
    return Allocate(size);
}

void KelValueGC_PoolManager::DeallocateKelValueGC(void* value, uint32_t size)
{
    Deallocate(value, size);
}

// With nothing pooled, the pools hold no values: the walk is the outside list.
static_assert(KelValueGC_PoolManager::snMaxAllocation == 0);

KelValue* KelValueGC_PoolManager::GetFirstKelValue() const
{
    return static_cast<KelValue*>(GetFirstOutsideAllocation());
}

KelValue* KelValueGC_PoolManager::GetNextKelValue(const KelValue* value) const
{
    return static_cast<KelValue*>(GetNextOutsideAllocation(value));
}
