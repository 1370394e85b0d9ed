// An instance's light set and the direction of the planar shadow it casts
// indoors, both read from its level's light grid.
#include "target/game/level/EILight.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/ELightGrid.h"
#include "target/game/level/ERLevel.h"

#include "common/engine/graphics/ELights.h"

namespace {

// The term of one grid light seen from p: none for a light below the
// ground or exactly at p.
void AddShadowTerm(const ELightGrid& grid, int32_t id, const EVec3& p, float weight, EVec3& dir)
{
    // The term points from the light to p, with length intensity * weight * radius / distance,
    // because d is divided by its squared length. A white light of radius 4 standing 2 above p at
    // weight 1 has m = 4 and adds (0, 0, -2).
    const ELightGrid::LightData* const light = grid.GetLight(id);
    if (!light || light->m_position.z < 0.0f) return;
    const EVec3 d = p - light->m_position;
    const float m = d * d;
    if (m > 0.0f) dir = dir + d * (EInstance::CalcColorIntensity(light->m_color) * weight * light->m_radius / m);
}

}  // namespace

// Outside a level there is nothing to light the instance.
void CalcOutdoorLights(const ERLevel* level, const EVec3& pos, ELights& out)
{
    // Cleared before the early returns, so a caller gets a valid empty set even when there is no
    // level or no room 0.
    out.amb.vColor = EVec3(0.0f);
    out.numDir = 0;
    out.numPoint = 0;
    if (!level) return;
    const ELightGrid::RoomData* const outside = level->m_lightGrid.GetRoomData(0);
    if (!outside) return;
    if (outside->m_ambient.m_light) out.amb.vColor = outside->m_ambient.m_color;
    // Clamped to the room out.dir has; directional lights past kMaxDir are dropped.
    const int32_t n = outside->m_nNumDirectional < ELights::kMaxDir ? outside->m_nNumDirectional : ELights::kMaxDir;
    for (int32_t i = 0; i < n; ++i) {
        out.dir[i].vColor = outside->m_directional[i].m_color;
        // For a directional light m_position holds a direction, not a place.
        out.dir[i].vDir = outside->m_directional[i].m_position;
    }
    out.numDir = n;
    level->GetLightsAtLocation(pos, 0, out);
}

void EInstance::CalcLights(const EVec3& pos, ELights& out, bool, bool) const { CalcOutdoorLights(m_pLevel, pos, out); }

void EInstance::CalcShadowLight(EVec3& dir, int16_t lightingGroup) const
{
    // The early returns leave dir as the caller passed it, so it needs a usable value beforehand.
    if (lightingGroup < 0 || !m_pLevel) return;
    const ELightGrid::RoomData* const room = m_pLevel->m_lightGrid.GetRoomData(lightingGroup);
    if (!room) return;
    const int32_t strongest = room->GetStrongestDirectionalLightIndex();
    if (strongest >= 0) {
        const ELightGrid::LightData& light = room->m_directional[strongest];
        dir = light.m_position * light.m_light->GetIntensity();
    } else {
        // No directional light in the room: the direction is summed from grid lights at the middle
        // of the bounds, dropped to the ground. Bounds (0, 0, 0) to (2, 4, 3) give p = (1, 2, 0).
        EVec3 p = (m_bPos.vMin + m_bPos.vMax) * 0.5f;
        p.z = 0.0f;
        if (m_isShadowInterpolated)
            ShadowDirAtPointWeighted(p, dir, lightingGroup);
        else
            ShadowDirAtPoint(p, dir, lightingGroup);
    }
    TruncateLightDirection(dir);
}

void EInstance::ShadowDirAtPoint(const EVec3& p, EVec3& dir, int32_t group) const
{
    dir = EVec3(0.0f);
    if (!m_pLevel) return;
    const ELightGrid& grid = m_pLevel->m_lightGrid;
    const int16_t* const ids = grid.GetLightsAtLocation(p, group);
    // A slot's list ends at -1, or at kLightsPerSlot when it is full.
    for (int32_t k = 0; k < ELightGrid::kLightsPerSlot && ids[k] != -1; ++k) AddShadowTerm(grid, ids[k], p, 1.0f, dir);
}

void EInstance::ShadowDirAtPointWeighted(const EVec3& p, EVec3& dir, int32_t group) const
{
    dir = EVec3(0.0f);
    if (!m_pLevel) return;
    const ELightGrid& grid = m_pLevel->m_lightGrid;
    ELightGrid::LightWeight weights[ELightGrid::kMaxWeights];
    grid.GetLightWeightsAtLocation(p, group, weights);
    for (const ELightGrid::LightWeight& w : weights) {
        if (w.m_lightId == -1) break;
        AddShadowTerm(grid, w.m_lightId, p, w.m_weight, dir);
    }
}

void EInstance::TruncateLightDirection(EVec3& dir)
{
    // Pulls the direction downward so shadows stay short: (0.6, 0, 0) becomes (0.6, 0, -0.8). A
    // zero sum, where no light counted, becomes (0, 0, -1), straight down.
    dir.z -= 0.8f;
    dir.Normalize();
    // Reached when z came in as 0.8: (0.6, 0, 0.8) ends as (1, 0, -0.2), which is no longer unit
    // length.
    if (dir.z == 0.0f) dir.z = -0.2f;
}
