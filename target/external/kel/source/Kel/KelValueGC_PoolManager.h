// The pool manager of garbage-collected values. It never pools: every value
// is an outside block, so the collector's walk of every live value is the
// walk of the outside list, newest first. The class settings are computed
// once (StaticInitialize) before the manager is built.
#pragma once

#include "target/external/kel/source/Kel/VORN_PoolManager.h"

class KelValue;

class KelValueGC_PoolManager : public VORN_PoolManager {
public:
    static constexpr uint32_t snMaxAllocation = 0;
    // Byte offsets of the links in a free block, one host link apart.
    static constexpr uint8_t snOffsetToStoreNext = 0;
    static constexpr uint8_t snOffsetToStoreSize = 8;
    static constexpr uint8_t snOffsetToStorePrev = 16;
    // The smallest entry of the value size table, at least 12.
    static uint32_t snMinAllocation;

    static void StaticInitialize();

    KelValueGC_PoolManager(uint32_t initialPoolSize, uint32_t overflowPoolSize);

    // Memory for a value about to be constructed, and its return after destruction.
    void* AllocateKelValueGC(uint32_t size);
    void DeallocateKelValueGC(void* value, uint32_t size);

    // Every live value, newest first; null after the last. Take the
    // successor before deleting the current value.
    KelValue* GetFirstKelValue() const;
    KelValue* GetNextKelValue(const KelValue* value) const;
};
