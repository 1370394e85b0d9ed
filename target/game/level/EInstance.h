// The base of everything the level draws. The engine's interest fades ask an
// instance one question: whether the player can interact with it, which keeps
// it opaque while only non-interactable scenery may fade.
// Until the level's instances land this is their least stand-in beyond that:
// the flag word the level files an instance by, the side function that
// places it in a room for lighting and the function that hides it, each with
// the data it is called with, and the level that holds it (kept by the
// level itself). An instance leaves that level when it goes.
#pragma once

#include "common/base/core/EBound.h"

#include <cstdint>
#include <vector>

class ERLevel;
struct EOrderTableData;

class EInstance {
public:
    // Places data in a room: its room id and lighting group; reset asks the
    // function to forget what it cached.
    using SideFn = void (*)(uintptr_t data, bool reset, int16_t& roomId, int16_t& lightingGroup);
    using HiddenFn = bool (*)(uintptr_t data);

    virtual ~EInstance()
    {
        if (m_pLevelInstances) std::erase(*m_pLevelInstances, this);
    }

    virtual bool HasInteractions() const { return false; }

    void RegisterThisSideFn(uintptr_t data, SideFn fn)
    {
        m_thisSideData = data;
        m_thisSideFn = fn;
    }
    SideFn GetThisSideFn() const { return m_thisSideFn; }
    uintptr_t GetThisSideData() const { return m_thisSideData; }
    // Outside (0, 0) without a side function.
    void GetLocationId(int16_t& roomId, int16_t& lightingGroup) const
    {
        roomId = 0;
        lightingGroup = 0;
        if (m_thisSideFn) m_thisSideFn(m_thisSideData, false, roomId, lightingGroup);
    }
    void RegisterHiddenFn(uintptr_t data, HiddenFn fn)
    {
        m_hiddenData = data;
        m_hiddenFn = fn;
    }
    bool IsHidden() const { return m_hiddenFn && m_hiddenFn(m_hiddenData); }
    void RegisterOtherSideFn(uintptr_t data, SideFn fn)
    {
        m_otherSideData = data;
        m_otherSideFn = fn;
    }
    // (-1, -1) without an other-side function.
    void GetOtherSide(int16_t& roomId, int16_t& lightingGroup) const
    {
        roomId = -1;
        lightingGroup = -1;
        if (m_otherSideFn) m_otherSideFn(m_otherSideData, false, roomId, lightingGroup);
    }

    // Opacity, kept within [0, 1].
    void SetInstAlpha(float a) { m_instanceAlpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
    float GetInstAlpha() const { return m_instanceAlpha; }
    virtual const EBound3* GetBounds() const { return &m_bPos; }
    // Through the instance's level; nothing without one.
    void InsertInOrderTable(EOrderTableData& d);

    ERLevel* GetLevel() const { return m_pLevel; }

    uint32_t m_instanceFlags = 0xF;
    uint8_t m_isLitFromBothSides = 0;
    EBound3 m_bPos{EVec3(0.0f), EVec3(0.0f)};
    int32_t m_levelRoomIx = -1;

private:
    friend class ERLevel;
    // Set and cleared by the level as it takes the instance in and out.
    ERLevel* m_pLevel = nullptr;
    std::vector<EInstance*>* m_pLevelInstances = nullptr;
    SideFn m_thisSideFn = nullptr;
    uintptr_t m_thisSideData = 0;
    HiddenFn m_hiddenFn = nullptr;
    uintptr_t m_hiddenData = 0;
    SideFn m_otherSideFn = nullptr;
    uintptr_t m_otherSideData = 0;
    float m_instanceAlpha = 1.0f;
};
