// ELightGrid: the level's lights sorted by room and kind, and for every
// vertex of a 63 x 63 lattice over the lot the ids of the strongest point
// lights, so an instance finds its lights by a lookup at its position.
// Until the grid's building lands this is its least stand-in: the lights,
// rooms and lattice as the grid keeps them, its flush (which leaves every
// room without lights and every vertex serving room 0 with no light), the
// out-of-date flag the level raises when its lights change, and the lookups.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class EILight;
struct EDirLight;

class ELightGrid {
public:
    static constexpr int32_t kMaxLights = 512;
    static constexpr int32_t kFirstPointLight = 256;
    static constexpr int32_t kMaxRooms = 40;
    static constexpr int32_t kSide = 63;
    static constexpr int32_t kMaxDirectional = 4;
    static constexpr int32_t kRoomSlots = 4;
    static constexpr int32_t kLightsPerSlot = 4;
    // The entries a weighted lookup may fill.
    static constexpr int32_t kMaxWeights = 12;

    struct LightData {
        // A directional light's direction.
        EVec3 m_position{0.0f};
        float m_radius = 0.0f;
        EVec3 m_color{0.0f};
        EILight* m_light = nullptr;
        void Clear() { *this = LightData(); }
    };
    struct LightWeight {
        int16_t m_lightId = -1;
        float m_weight = -1.0f;
    };
    struct RoomData {
        LightData m_ambient;
        LightData m_directional[kMaxDirectional];
        int32_t m_nNumDirectional = 0;
        float m_diffuseIntensity = 0.0f;
        int32_t m_portalLightsBegin = 0;
        int32_t m_portalLightsEnd = 0;
        int32_t m_pointLightsBegin = kFirstPointLight;
        int32_t m_pointLightsEnd = kFirstPointLight;
        void Flush();
        // The brightest directional light with a source, the first on ties;
        // -1 when there is none.
        int32_t GetStrongestDirectionalLightIndex() const;
    };
    struct VertexData {
        // -1 ends the list.
        int8_t m_roomIds[kRoomSlots];
        // Per room slot, strongest first, -1 for none.
        int16_t m_lightIds[kRoomSlots][kLightsPerSlot];
    };

    ELightGrid() { Flush(); }
    ELightGrid(const ELightGrid&) = delete;
    ELightGrid& operator=(const ELightGrid&) = delete;

    void Flush();
    bool IsOutdated() const { return m_isOutdated != 0; }
    void SetOutdated() { m_isOutdated = 1; }

    // Null outside the rooms the grid has.
    RoomData* GetRoomData(int32_t room) { return room >= 0 && room < kMaxRooms ? &m_roomData[room] : nullptr; }
    const RoomData* GetRoomData(int32_t room) const
    {
        return room >= 0 && room < kMaxRooms ? &m_roomData[room] : nullptr;
    }
    // The room's ambient colour; 0 for a room the grid does not have.
    void GetAmbient(EVec3& out, int32_t room) const;
    // The colour and direction of the room's strongest directional light;
    // colour 0 and direction (0, 0, 1) without one.
    void GetDirectional(EDirLight& out, int32_t room) const;
    // Null for an id off the light array.
    const LightData* GetLight(int32_t id) const { return id >= 0 && id < kMaxLights ? &m_lights[id] : nullptr; }
    // The four ids of the nearest vertex's slot for room; four -1 when the
    // vertex does not serve the room.
    const int16_t* GetLightsAtLocation(const EVec3& pos, int32_t room) const;
    // Barycentric weights over the lattice triangle holding pos, merged
    // into out (kMaxWeights entries, which the caller fills with -1); nothing
    // off the lattice.
    void GetLightWeightsAtLocation(const EVec3& pos, int32_t room, LightWeight* out) const;

    LightData m_lights[kMaxLights];
    int32_t m_roomDataCount = 0;
    RoomData m_roomData[kMaxRooms];
    VertexData m_vertices[kSide][kSide];
    uint8_t m_isOutdated = 1;
    uint8_t m_isSetupCompleted = 0;
    int32_t m_numStableFrames = 0;

private:
    const int16_t* SlotLights(int32_t i, int32_t j, int32_t room) const;
    static const int16_t m_lightVertexDummy[kLightsPerSlot];
};
