#include "target/game/level/ELightGrid.h"

#include "common/base/core/Numeric.h"
#include "common/engine/graphics/ELights.h"
#include "target/game/level/EILight.h"

const int16_t ELightGrid::m_lightVertexDummy[kLightsPerSlot] = {-1, -1, -1, -1};

void ELightGrid::RoomData::Flush() { *this = RoomData(); }

int32_t ELightGrid::RoomData::GetStrongestDirectionalLightIndex() const
{
    int32_t best = -1;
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
                v.m_roomIds[s] = 0;
                for (int16_t& id : v.m_lightIds[s]) id = -1;
            }
        }
    for (RoomData& r : m_roomData) r.Flush();
    m_roomDataCount = 0;
    m_isOutdated = 1;
    m_isSetupCompleted = 0;
    m_numStableFrames = 0;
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
        const int32_t n = ConsoleFloatToS32(c + 0.5f);
        return n < 0 ? 0 : (n > kSide - 1 ? kSide - 1 : n);
    };
    const int16_t* const ids = SlotLights(clampIndex(pos.x), clampIndex(pos.y), room);
    return ids ? ids : m_lightVertexDummy;
}

void ELightGrid::GetLightWeightsAtLocation(const EVec3& pos, int32_t room, LightWeight* out) const
{
    const int32_t i = ConsoleFloatToS32(pos.x);
    const int32_t j = ConsoleFloatToS32(pos.y);
    if (i < 0 || i > kSide - 1 || j < 0 || j > kSide - 1) return;
    const float fx = pos.x - float(i);
    const float fy = pos.y - float(j);
    struct Corner {
        int32_t i, j;
        float w;
    };
    Corner corners[3];
    if (1.0f - fx - fy > 0.0f)
        corners[0] = {i, j, 1.0f - fx - fy};
    else
        corners[0] = {i + 1, j + 1, fx + fy - 1.0f};
    const bool lower = 1.0f - fx - fy > 0.0f;
    corners[1] = {i + 1, j, lower ? fx : 1.0f - fy};
    corners[2] = {i, j + 1, lower ? fy : 1.0f - fx};
    // A triangle on the lattice's last row or column reaches past it: those
    // vertices serve no room.
    for (const Corner& c : corners) {
        const int16_t* const ids = SlotLights(c.i, c.j, room);
        if (!ids) continue;
        for (int32_t k = 0; k < kLightsPerSlot && ids[k] != -1; ++k) {
            int32_t e = 0;
            while (e < kMaxWeights && out[e].m_lightId != -1 && out[e].m_lightId != ids[k]) ++e;
            if (e == kMaxWeights) break;
            if (out[e].m_lightId == ids[k]) {
                out[e].m_weight += c.w;
            } else {
                out[e].m_lightId = ids[k];
                out[e].m_weight = c.w;
            }
        }
    }
}

void ELightGrid::GetAmbient(EVec3& out, int32_t room) const
{
    const RoomData* const r = GetRoomData(room);
    out = r ? r->m_ambient.m_color : EVec3(0.0f);
}

void ELightGrid::GetDirectional(EDirLight& out, int32_t room) const
{
    const RoomData* const r = GetRoomData(room);
    const int32_t i = r ? r->GetStrongestDirectionalLightIndex() : -1;
    if (i < 0) {
        out.vColor = EVec3(0.0f);
        out.vDir = EVec3(0.0f, 0.0f, 1.0f);
        return;
    }
    out.vColor = r->m_directional[i].m_color;
    out.vDir = r->m_directional[i].m_position;
}
