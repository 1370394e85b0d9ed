// EIFloor: the level's floors. Until the floors land this is their least
// stand-in: a floor instance (flag 0x10000) that answers culled to every
// view and draws no stencil, with the culled mark and the height below
// which the frame hides one-sided instances of its room, the mark of its
// ceiling pass, the request to rebuild the
// floors, which object code sets when an object's floor-relevant flag
// changes and the level clears, a count of the times the floors were let go
// before a save and made for a house, and whether the shared ceiling shader is held.
#pragma once

#include "target/game/level/EInstance.h"

#include <cstdint>

class EHouse;

class EIFloor : public EInstance {
public:
    static constexpr uint32_t kFloorFlag = 0x10000;
    EIFloor() { m_instanceFlags |= kFloorFlag; }

    // The ceiling's stencil is drawn in rain only, once the floors land.
    void DrawStencil(ELevelDrawData&, int) { ++m_StencilDraws; }

    uint8_t m_isCulled = 1;
    uint8_t m_bCeilingPass = 0;
    float m_occludeHeight = -100.0f;
    int32_t m_StencilDraws = 0;
    static inline bool m_bRebuildFloors = false;
    static void DestroyFloors() { ++s_FloorDestroys; }
    static inline int32_t s_FloorDestroys = 0;
    // The house's floors; counted until the floors land.
    static void CreateFloors(EHouse*) { ++s_FloorCreations; }
    static inline int32_t s_FloorCreations = 0;
    static void LoadCeilingShader() { s_bCeilingShaderHeld = true; }
    static void UnloadCeilingShader() { s_bCeilingShaderHeld = false; }
    static inline bool s_bCeilingShaderHeld = false;
};
