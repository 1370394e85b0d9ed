// ELightGrid: a draw takes one ambient, four directional and four point
// lights, while a lot holds hundreds of lamps. The grid files the level's
// lights by room and kind, evaluates their colours and positions once, and
// records at every vertex of a 63 x 63 lattice over the lot the strongest
// lights of each room the vertex serves, so an instance finds its lights by
// a lookup at its position. It rebuilds only when a light is added, removed
// or moved to another tile or lighting group, and re-evaluates otherwise.
// Every vertex serves room 0 alone; the two outer rows and columns hold no
// lights. Lights beyond the capacities (4 directional per room, 256 window
// and 256 point light slots, 40 rooms) are ignored.
#pragma once

#include "common/base/core/EVec.h"
#include "common/base/core/NodeList.h"
#include "common/engine/graphics/ELights.h"

#include <cstdint>

class EILight;
class EInstance;

class ELightGrid {
public:
    static constexpr int32_t kMaxLights = 512;
    static constexpr int32_t kMaxPortalLights = 256;
    static constexpr int32_t kFirstPointLight = 256;
    static constexpr int32_t kMaxRooms = 40;
    static constexpr int32_t kSide = 63;
    static constexpr int32_t kMaxDirectional = 4;
    static constexpr int32_t kRoomSlots = 4;
    static constexpr int32_t kLightsPerSlot = 4;
    static constexpr int32_t kPortalConnections = 8;
    // The entries a weighted lookup may fill: three vertices' four lights.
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
    struct PortalData {
        // The point lights of the room beyond the window, strongest first.
        LightData* m_lights[kPortalConnections] = {};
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

    // Every room empty, every vertex serving room 0 with no light, a
    // rebuild due.
    void Flush();
    bool IsOutdated() const { return m_isOutdated != 0; }
    void SetOutdated(bool b) { m_isOutdated = b ? 1 : 0; }
    bool IsSetupCompleted() const { return m_isSetupCompleted != 0; }

    // Once a frame: a rebuild when due or when a light reports a change,
    // else a re-evaluation. The instances are not read.
    void Update(const TNodeList<EILight*>& lights, EInstance** instances, int32_t numInstances, int32_t roomCount);
    // Colours and positions of every filed light, then the outer lot's set.
    void EvaluateLights();

    // Null outside the rooms the grid has.
    RoomData* GetRoomData(int32_t room) { return room >= 0 && room < kMaxRooms ? &m_roomData[room] : nullptr; }
    const RoomData* GetRoomData(int32_t room) const
    {
        return room >= 0 && room < kMaxRooms ? &m_roomData[room] : nullptr;
    }
    const LightData* GetLights() const { return m_lights; }
    const ELights& GetOuterLotLights() const { return m_outerLotLights; }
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
    // where the triangle would reach off the lattice.
    void GetLightWeightsAtLocation(const EVec3& pos, int32_t room, LightWeight* out) const;

    // The n lights of begin..end - 1 weighing most at pos (radius squared
    // over the horizontal distance squared), heaviest first, the earlier on
    // ties; ids -1 and weights -1 fill the rest.
    void FindClosestLights(const EVec3& pos, int32_t begin, int32_t end, int16_t* ids, float* weights,
                           int32_t n) const;
    void FindClosestPointLights(const RoomData& room, const EVec3& pos, int16_t* ids, float* weights,
                                int32_t n) const
    {
        FindClosestLights(pos, room.m_pointLightsBegin, room.m_pointLightsEnd, ids, weights, n);
    }
    void FindClosestPortalLights(const RoomData& room, const EVec3& pos, int16_t* ids, float* weights,
                                 int32_t n) const
    {
        FindClosestLights(pos, room.m_portalLightsBegin, room.m_portalLightsEnd, ids, weights, n);
    }
    void AddLightsToVertices();
    // Room 0's ambient and directional lights, and the point lights at the
    // selected person's drawable.
    void EvaluateOuterLotLights();

    int32_t m_initStage = 0;
    int32_t m_numStableFrames = 0;
    int32_t m_portalLightsBegin = 0;
    int32_t m_portalLightsEnd = 0;
    int32_t m_pointLightsBegin = kFirstPointLight;
    int32_t m_pointLightsEnd = kFirstPointLight;
    LightData m_lights[kMaxLights];
    PortalData m_portalData[kMaxPortalLights];
    int32_t m_roomDataCount = 0;
    RoomData m_roomData[kMaxRooms];
    VertexData m_vertices[kSide][kSide];
    ELights m_outerLotLights;
    uint8_t m_isOutdated = 1;
    uint8_t m_isSetupCompleted = 0;

private:
    void Rebuild(const TNodeList<EILight*>& lights, int32_t roomCount);
    void FileRoomLights(const TNodeList<EILight*>& lights, int32_t room, int32_t roomCount);
    void EvaluatePointLights(const RoomData& room);
    void EvaluateRoomLights(RoomData& room);
    void ConnectPortalLight(int32_t id);
    void EvaluatePortalLights(const RoomData& room);
    const int16_t* SlotLights(int32_t i, int32_t j, int32_t room) const;
    static const int16_t m_lightVertexDummy[kLightsPerSlot];
};
