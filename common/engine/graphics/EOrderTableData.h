// EOrderTableData: one entry of the level's draw-order table: where it
// sorts, what is set up before its callback runs, and the callback that
// draws it. Drawables fill one from the defaults and hand it to the level,
// which copies it.
#pragma once

#include <cstdint>

class EBaseInstance;
class ELevelDrawData;
struct ELights;
struct EMat4;
struct EVec3;

struct EOrderTableData {
    static constexpr int32_t kDefaultSortMode = 0x2000;

    using Callback = void (*)(ELevelDrawData&, EOrderTableData*);

    EOrderTableData* pNext = nullptr;
    int32_t sortMode = kDefaultSortMode;
    int32_t sortOffset = 0;
    float sortOrderValue1 = 0.0f;
    float sortOrderValue2 = 0.0f;
    const EVec3* pvPos = nullptr;
    const EMat4* pmOrient = nullptr;
    ELights* pLights = nullptr;
    // Mid-lot and branch instances are no EInstance: the entry keeps the base.
    EBaseInstance* pInstance = nullptr;
    float instanceAlpha = 1.0f;
    Callback pfnCallback = nullptr;
    // Pointers among them: pointer-wide here, never stored.
    uintptr_t callbackParam1 = 0;
    uintptr_t callbackParam2 = 0;
    uintptr_t callbackParam3 = 0;
    uint32_t m_flags = 0;

    // A new entry's values, but the link and the two sort values stay.
    void SetDefaults()
    {
        EOrderTableData fresh;
        fresh.pNext = pNext;
        fresh.sortOrderValue1 = sortOrderValue1;
        fresh.sortOrderValue2 = sortOrderValue2;
        *this = fresh;
    }
};
