/*
 * Keeps a lot's light tables current and answers lookups by room and position. Update either
 * rebuilds the tables or refreshes the values in them. A rebuild files the lights room by room
 * into consecutive ranges of one shared array, links windows to lamps beyond them, records the
 * strongest ids at the lattice vertices and ends with the outdoor set; each step reads what the
 * earlier ones evaluated, so their order matters. A refresh keeps ranges, links and vertex ids and
 * renews the colours, positions and radii behind them.
 */
#include "target/game/level/ELightGrid.h"

#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/EVok.h"
#include "target/game/level/EILight.h"
#include "target/game/level/LevelLighting.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cmath>

// Stands in for a missing slot, so a caller of GetLightsAtLocation can read ids up to the first -1
// without testing for null.
const int16_t ELightGrid::m_lightVertexDummy[kLightsPerSlot] = {-1, -1, -1, -1};

namespace {

// The ceiling is 2, not 1, so summed light may exceed full white: 1.4 stays, 2.7 becomes 2.
float ClampColour(float c) { return c < 0.0f ? 0.0f : (c > 2.0f ? 2.0f : c); }

EVec3 ClampColour(const EVec3& c) { return EVec3(ClampColour(c.x), ClampColour(c.y), ClampColour(c.z)); }

int16_t LightingGroup(const EInstance& inst)
{
    // The room id is fetched because the call returns both, then dropped: the grid's room index is
    // the lighting group.
    int16_t room = 0;
    int16_t group = 0;
    inst.GetLocationId(room, group);
    return group;
}

int16_t OtherLightingGroup(const EInstance& inst)
{
    int16_t room = 0;
    int16_t group = 0;
    inst.GetOtherSide(room, group);
    return group;
}

int32_t RoomArea(int32_t room)
{
    const RoomManager* const rooms = RoomManager::GetRoomManager();
    const Room* const r = rooms ? rooms->GetRoom(room) : nullptr;
    // An area of 0 stands for an unknown room, and Rebuild tests for it before dividing.
    return r ? r->GetArea() : 0;
}

}  // namespace

// The defaults matter here: an empty point range begins and ends at kFirstPointLight, not at 0.
void ELightGrid::RoomData::Flush() { *this = RoomData(); }

int32_t ELightGrid::RoomData::GetStrongestDirectionalLightIndex() const
{
    int32_t best = -1;
    // Starting below zero lets a light of intensity 0 still be chosen over none.
    float bestIntensity = -10.0f;
    const int32_t n = m_nNumDirectional < kMaxDirectional ? m_nNumDirectional : kMaxDirectional;
    for (int32_t i = 0; i < n; ++i) {
        const EILight* const light = m_directional[i].m_light;
        if (light && light->GetIntensity() > bestIntensity) {
            bestIntensity = light->GetIntensity();
            best = i;
        }
    }
    return best;
}

void ELightGrid::Flush()
{
    for (auto& column : m_vertices)
        for (VertexData& v : column) {
            for (int32_t s = 0; s < kRoomSlots; ++s) {
                // All four slots name room 0 and none holds the -1 that ends the list, so a lookup
                // for room 0 stops at the first slot.
                v.m_roomIds[s] = 0;
                for (int16_t& id : v.m_lightIds[s]) id = -1;
            }
        }
    for (RoomData& r : m_roomData) r.Flush();
    m_roomDataCount = 0;
    // The light array itself is not cleared; empty ranges are what keep its old entries from being
    // evaluated.
    m_portalLightsBegin = 0;
    m_portalLightsEnd = 0;
    m_pointLightsBegin = kFirstPointLight;
    m_pointLightsEnd = kFirstPointLight;
    m_isOutdated = 1;
    m_isSetupCompleted = 0;
    m_numStableFrames = 0;
}

void ELightGrid::Update(const TNodeList<EILight*>& lights, EInstance**, int32_t, int32_t roomCount)
{
    if (!m_isOutdated && !EILight::HaveLightsChanged()) {
        EvaluateLights();
        // Setup counts as complete after at least two rebuilds followed by three quiet frames: the
        // first two raise the stable count from 0 to 2, and the third sets the flag. A later
        // rebuild restarts the count but leaves a completed setup completed.
        if (m_initStage > 1) {
            if (m_numStableFrames >= 2)
                m_isSetupCompleted = 1;
            else
                ++m_numStableFrames;
        }
        return;
    }
    // Both change marks are cleared before the rebuild, so a change raised while it runs would
    // still be seen next frame.
    m_isOutdated = 0;
    EILight::SetHaveLightsChanged(false);
    ++m_initStage;
    m_numStableFrames = 0;
    Rebuild(lights, roomCount);
}

void ELightGrid::Rebuild(const TNodeList<EILight*>& lights, int32_t roomCount)
{
    m_portalLightsBegin = m_portalLightsEnd = 0;
    m_pointLightsBegin = m_pointLightsEnd = kFirstPointLight;
    // Nothing filed before may stay: a light that has left the list may be
    // gone, and evaluation would read it.
    for (RoomData& r : m_roomData) r.Flush();
    for (PortalData& p : m_portalData) p = PortalData();
    m_roomDataCount = 0;
    if (lights.IsEmpty() || roomCount <= 0) return;
    // The count is capped at 40, but FileRoomLights gets the full roomCount. A window into room 45
    // of 50 is therefore still filed, and GetRoomData's null then leaves the room beyond out of
    // its colour.
    m_roomDataCount = roomCount < kMaxRooms ? roomCount : kMaxRooms;
    // All rooms are filed before any window is connected, since a window may look into a room with
    // a higher number, whose point range and lamp positions must already be set.
    for (int32_t r = 0; r < m_roomDataCount; ++r) FileRoomLights(lights, r, roomCount);
    for (int32_t r = 0; r < m_roomDataCount; ++r) {
        RoomData& room = m_roomData[r];
        float lumina = 0.0f;
        for (int32_t i = room.m_portalLightsBegin; i < room.m_portalLightsEnd; ++i) {
            // The cast relies on FileRoomLights putting nothing but ePortalLight lights into the
            // portal range.
            const auto* const portal = static_cast<const EIPortalPointLight*>(m_lights[i].m_light);
            ConnectPortalLight(i);
            if (OtherLightingGroup(*portal) == 0) lumina += portal->GetLumina();
        }
        if (r == 0) {
            room.m_diffuseIntensity = 1.0f;
        } else {
            // A room's diffuse share is the lumina of its windows onto group 0 per unit of area,
            // capped at 1. Lumina 30 over area 60 gives half of m_roomDiffuseRange; 90 over 60
            // gives the whole range.
            const int32_t area = RoomArea(r);
            const float share = area > 0 ? lumina / float(area) : 0.0f;
            room.m_diffuseIntensity = (share < 1.0f ? share : 1.0f) * g_levelLightingTuning.m_roomDiffuseRange;
        }
        EvaluatePortalLights(room);
    }
    // Runs after the loop above, because choosing window lights needs the positions and radii that
    // EvaluatePortalLights has just written.
    AddLightsToVertices();
    EvaluateOuterLotLights();
}

void ELightGrid::FileRoomLights(const TNodeList<EILight*>& lights, int32_t r, int32_t roomCount)
{
    RoomData& room = m_roomData[r];
    // Rooms are filed in ascending order, so a range starts where the previous room's ended. With
    // three lamps in room 0 and two in room 1, the point ranges are 256 to 259 and 259 to 261, the
    // end not included.
    room.m_portalLightsBegin = m_portalLightsEnd;
    room.m_pointLightsBegin = m_pointLightsEnd;
    room.m_nNumDirectional = 0;
    for (auto it = lights.Head(); it; it = ENodeList::Next(it)) {
        EILight* const light = TNodeList<EILight*>::GetData(it);
        if (!light || LightingGroup(*light) != r) continue;
        switch (light->GetLightType()) {
            // A later ambient light of the same room replaces an earlier one, whereas directional
            // lights past the fourth are dropped.
            case EILight::eAmbientLight: room.m_ambient.m_light = light; break;
            case EILight::eDirectionalLight:
                if (room.m_nNumDirectional < kMaxDirectional) {
                    room.m_directional[room.m_nNumDirectional].Clear();
                    room.m_directional[room.m_nNumDirectional++].m_light = light;
                }
                break;
            case EILight::ePointLight:
                if (m_pointLightsEnd < kMaxLights) {
                    m_lights[m_pointLightsEnd].Clear();
                    m_lights[m_pointLightsEnd++].m_light = light;
                }
                break;
            case EILight::ePortalLight: {
                const int16_t other = OtherLightingGroup(*light);
                // A window must join two different groups, the far one below roomCount. The
                // capacity keeps window ids below kFirstPointLight, so the same id also indexes
                // m_portalData.
                if (m_portalLightsEnd < kMaxPortalLights && other != r && other >= 0 && other < roomCount) {
                    m_lights[m_portalLightsEnd].Clear();
                    m_lights[m_portalLightsEnd++].m_light = light;
                }
                break;
            }
            default: break;
        }
    }
    room.m_portalLightsEnd = m_portalLightsEnd;
    room.m_pointLightsEnd = m_pointLightsEnd;
    // Evaluated straight after filing, because the nearest-light searches later in the rebuild
    // compare positions and radii.
    EvaluatePointLights(room);
    EvaluateRoomLights(room);
}

void ELightGrid::EvaluatePointLights(const RoomData& room)
{
    for (int32_t i = room.m_pointLightsBegin; i < room.m_pointLightsEnd; ++i) {
        LightData& d = m_lights[i];
        if (!d.m_light) continue;
        EVec3 direction(0.0f);
        d.m_light->LightingParameters(direction, d.m_radius, d.m_position, d.m_color);
        d.m_color = ClampColour(d.m_color);
    }
}

void ELightGrid::EvaluateRoomLights(RoomData& room)
{
    if (room.m_ambient.m_light) {
        float radius = 0.0f;
        // An ambient light's colour is all that is read here, so its direction and position may
        // share one field.
        room.m_ambient.m_light->LightingParameters(room.m_ambient.m_position, radius, room.m_ambient.m_position,
                                                   room.m_ambient.m_color);
    }
    for (int32_t i = 0; i < room.m_nNumDirectional; ++i) {
        LightData& d = room.m_directional[i];
        if (!d.m_light) continue;
        EVec3 position(0.0f);
        // The direction goes into m_position and the real position is discarded; GetDirectional
        // and EvaluateOuterLotLights read m_position back as the direction.
        d.m_light->LightingParameters(d.m_position, d.m_radius, position, d.m_color);
    }
}

void ELightGrid::ConnectPortalLight(int32_t id)
{
    LightData& d = m_lights[id];
    PortalData& portal = m_portalData[id];
    // Emptied first, so a window without a known room beyond keeps no links.
    portal = PortalData();
    const RoomData* const beyond = GetRoomData(OtherLightingGroup(*d.m_light));
    if (!beyond) return;
    EVec3 pos;
    d.m_light->GetPosition(pos);
    int16_t ids[kPortalConnections];
    float weights[kPortalConnections];
    FindClosestPointLights(*beyond, pos, ids, weights, kPortalConnections);
    // The links point into the fixed light array, so later refreshes of a lamp's colour reach the
    // window without reconnecting. They hold until the next rebuild refiles the array.
    for (int32_t k = 0; k < kPortalConnections; ++k) portal.m_lights[k] = ids[k] >= 0 ? &m_lights[ids[k]] : nullptr;
}

// A window passes on what lights the room beyond it: that room's ambient,
// its strongest directional light and the lamps nearest the window.
void ELightGrid::EvaluatePortalLights(const RoomData& room)
{
    for (int32_t i = room.m_portalLightsBegin; i < room.m_portalLightsEnd; ++i) {
        LightData& d = m_lights[i];
        EVec3 direction(0.0f);
        d.m_light->LightingParameters(direction, d.m_radius, d.m_position, d.m_color);
        // Contributions are added per channel and clamped once at the end: 0.2 of its own, 0.3
        // ambient, 0.9 directional and 0.8 from one lamp make 2.2, stored as 2. Other windows'
        // colours are not read, so the order of rooms does not matter.
        EVec3 sum = d.m_color;
        if (const RoomData* const beyond = GetRoomData(OtherLightingGroup(*d.m_light))) {
            sum = sum + beyond->m_ambient.m_color;
            const int32_t strongest = beyond->GetStrongestDirectionalLightIndex();
            if (strongest >= 0) sum = sum + beyond->m_directional[strongest].m_color;
        }
        for (const LightData* connected : m_portalData[i].m_lights)
            if (connected) sum = sum + connected->m_color;
        d.m_color = ClampColour(sum);
    }
}

void ELightGrid::EvaluateLights()
{
    for (int32_t r = 0; r < m_roomDataCount; ++r) {
        EvaluatePointLights(m_roomData[r]);
        EvaluateRoomLights(m_roomData[r]);
    }
    // A separate loop, because a window reads the ambient, directional and lamp colours of another
    // room, which must be this frame's.
    for (int32_t r = 0; r < m_roomDataCount; ++r) EvaluatePortalLights(m_roomData[r]);
    EvaluateOuterLotLights();
}

void ELightGrid::FindClosestLights(const EVec3& pos, int32_t begin, int32_t end, int16_t* ids, float* weights,
                                   int32_t n) const
{
    for (int32_t k = 0; k < n; ++k) {
        ids[k] = -1;
        // Real weights are 0 or more, so -1 lets even a light of radius 0 take an empty entry.
        weights[k] = -1.0f;
    }
    for (int32_t a = begin < 0 ? 0 : begin; a < end && a < kMaxLights; ++a) {
        const LightData& d = m_lights[a];
        float d2 = Sqr(pos.x - d.m_position.x) + Sqr(pos.y - d.m_position.y);
        // A light exactly at pos would divide by zero; with this floor a radius of 5 weighs 25 /
        // 0.0001 = 250000.
        if (d2 == 0.0f) d2 = 0.0001f;
        // Radius 4 at distance 1 weighs 16 and beats radius 6 at distance 3, which weighs 4.
        const float w = Sqr(d.m_radius) / d2;
        for (int32_t k = 0; k < n; ++k) {
            if (!(w > weights[k])) continue;
            // Shifts the lighter entries down from the end, losing the last, to open place k.
            for (int32_t m = n - 1; m > k; --m) {
                ids[m] = ids[m - 1];
                weights[m] = weights[m - 1];
            }
            ids[k] = int16_t(a);
            weights[k] = w;
            break;
        }
    }
}

void ELightGrid::AddLightsToVertices()
{
    constexpr int32_t kMaxPointPerSlot = 2;
    // Covers 2 to 61, so rows and columns 0, 1 and 62 keep the -1 ids that Flush gave them.
    for (int32_t i = 2; i < kSide - 1; ++i)
        for (int32_t j = 2; j < kSide - 1; ++j) {
            VertexData& v = m_vertices[i][j];
            const EVec3 pos(float(i), float(j), 0.0f);
            for (int32_t s = 0; s < kRoomSlots && v.m_roomIds[s] != -1; ++s) {
                int16_t* const out = v.m_lightIds[s];
                for (int32_t k = 0; k < kLightsPerSlot; ++k) out[k] = -1;
                // A slot naming a room without filed data stays at the four -1 just written.
                if (v.m_roomIds[s] >= m_roomDataCount) continue;
                const RoomData& room = m_roomData[v.m_roomIds[s]];
                int16_t ids[kLightsPerSlot];
                float weights[kLightsPerSlot];
                FindClosestPointLights(room, pos, ids, weights, kLightsPerSlot);
                // At most two lamps are kept, and windows overwrite the entries from there on.
                // Three lamps and one window give two lamps, the window and a -1; without lamps,
                // four windows can fill the slot.
                int32_t used = 0;
                while (used < kMaxPointPerSlot && ids[used] != -1) ++used;
                FindClosestPortalLights(room, pos, ids + used, weights + used, kLightsPerSlot - used);
                // Strongest first, the earlier on equal weights: a stable
                // insertion of the two sorted runs.
                for (int32_t k = 1; k < kLightsPerSlot; ++k) {
                    const int16_t id = ids[k];
                    const float w = weights[k];
                    int32_t m = k;
                    for (; m > 0 && weights[m - 1] < w; --m) {
                        ids[m] = ids[m - 1];
                        weights[m] = weights[m - 1];
                    }
                    ids[m] = id;
                    weights[m] = w;
                }
                // Empty entries weigh -1 and have sunk to the end, which readers that stop at the
                // first -1 depend on.
                for (int32_t k = 0; k < kLightsPerSlot; ++k) out[k] = ids[k];
            }
        }
}

const int16_t* ELightGrid::SlotLights(int32_t i, int32_t j, int32_t room) const
{
    if (i < 0 || i >= kSide || j < 0 || j >= kSide) return nullptr;
    const VertexData& v = m_vertices[i][j];
    for (int32_t s = 0; s < kRoomSlots && v.m_roomIds[s] != -1; ++s)
        if (v.m_roomIds[s] == room) return v.m_lightIds[s];
    return nullptr;
}

const int16_t* ELightGrid::GetLightsAtLocation(const EVec3& pos, int32_t room) const
{
    const auto clampIndex = [](float c) {
        // Adding a half picks the nearest vertex: 10.6 becomes 11.1 and index 11. Positions off
        // the lattice use its edge.
        const int32_t n = ConsoleFloatToS32(c + 0.5f);
        return n < 0 ? 0 : (n > kSide - 1 ? kSide - 1 : n);
    };
    const int16_t* const ids = SlotLights(clampIndex(pos.x), clampIndex(pos.y), room);
    return ids ? ids : m_lightVertexDummy;
}

void ELightGrid::GetLightWeightsAtLocation(const EVec3& pos, int32_t room, LightWeight* out) const
{
    // The triangle's far corner is [i + 1][j + 1]: cells on the last row or
    // column, or left of the first (rounded down, so -0.5 is cell -1), have
    // no whole triangle.
    const int32_t i = ConsoleFloatToS32(std::floor(pos.x));
    const int32_t j = ConsoleFloatToS32(std::floor(pos.y));
    if (i < 0 || i > kSide - 2 || j < 0 || j > kSide - 2) return;
    const float fx = pos.x - float(i);
    const float fy = pos.y - float(j);
    struct Corner {
        int32_t i, j;
        float w;
    };
    Corner corners[3];
    // The cell is split along the diagonal from [i + 1][j] to [i][j + 1]. At (10.25, 20.5) the
    // weights are 0.25, 0.25 and 0.5; at (10.75, 20.5), past the diagonal, they are 0.25 for the
    // far corner, then 0.5 and 0.25. They sum to 1 either way.
    if (1.0f - fx - fy > 0.0f) {
        corners[0] = {i, j, 1.0f - fx - fy};
        corners[1] = {i + 1, j, fx};
        corners[2] = {i, j + 1, fy};
    } else {
        corners[0] = {i + 1, j + 1, fx + fy - 1.0f};
        corners[1] = {i + 1, j, 1.0f - fy};
        corners[2] = {i, j + 1, 1.0f - fx};
    }
    for (const Corner& c : corners) {
        const int16_t* const ids = SlotLights(c.i, c.j, room);
        // The other corners are not scaled up to make good a skipped one, so the total may stay
        // below 1.
        if (!ids) continue;
        for (int32_t k = 0; k < kLightsPerSlot && ids[k] != -1; ++k) {
            int32_t e = 0;
            while (e < kMaxWeights && out[e].m_lightId != -1 && out[e].m_lightId != ids[k]) ++e;
            if (e == kMaxWeights) break;
            if (out[e].m_lightId == ids[k]) {
                // A light found at two corners gets the sum, such as 0.25 + 0.5 = 0.75. A new
                // entry is assigned instead, because its weight still holds the -1 filler.
                out[e].m_weight += c.w;
            } else {
                out[e].m_lightId = ids[k];
                out[e].m_weight = c.w;
            }
        }
    }
}

void ELightGrid::EvaluateOuterLotLights()
{
    if (m_roomDataCount <= 0) return;
    const RoomData& outside = m_roomData[0];
    m_outerLotLights.amb.vColor = outside.m_ambient.m_color;
    m_outerLotLights.numDir = outside.m_nNumDirectional;
    for (int32_t i = 0; i < outside.m_nNumDirectional; ++i) {
        m_outerLotLights.dir[i].vColor = outside.m_directional[i].m_color;
        m_outerLotLights.dir[i].vDir = outside.m_directional[i].m_position;
    }
    // Reset before the early return, so that without a selected person the set carries no point
    // lights from an earlier frame.
    m_outerLotLights.numPoint = 0;
    const cXPerson* const person = GetULMGlobals()->_pSelectedVok;
    EVok* const drawable = person ? person->GetEVok() : nullptr;
    if (!drawable) return;
    EVec3 pos;
    drawable->GetPos(pos);
    // The lookup asks for room 0 whichever room the person is in, as the set describes the
    // outdoors.
    const int16_t* const ids = GetLightsAtLocation(pos, 0);
    for (int32_t k = 0; k < kLightsPerSlot && ids[k] != -1; ++k) {
        const LightData& d = m_lights[ids[k]];
        EPointLight& p = m_outerLotLights.point[m_outerLotLights.numPoint++];
        p.vPos = d.m_position;
        p.radius = d.m_radius;
        p.vColor = d.m_color;
        p.pLight = nullptr;
    }
}

void ELightGrid::GetAmbient(EVec3& out, int32_t room) const
{
    // The index is checked against the 40 room slots, not the rooms in use; a room past the count
    // holds flushed data and gives colour 0.
    const RoomData* const r = GetRoomData(room);
    out = r ? r->m_ambient.m_color : EVec3(0.0f);
}

void ELightGrid::GetDirectional(EDirLight& out, int32_t room) const
{
    const RoomData* const r = GetRoomData(room);
    const int32_t i = r ? r->GetStrongestDirectionalLightIndex() : -1;
    if (i < 0) {
        out.vColor = EVec3(0.0f);
        // The direction stays a unit vector even when there is no light to give one.
        out.vDir = EVec3(0.0f, 0.0f, 1.0f);
        return;
    }
    out.vColor = r->m_directional[i].m_color;
    out.vDir = r->m_directional[i].m_position;
}
