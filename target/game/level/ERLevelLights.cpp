// The level's light list, the outdoor lights' side function and the
// lookups into the light grid.
#include "target/game/level/EIFloor.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/RoomManager.h"

// Portal lights are kept out of the list, and so out of what UpdateLightingEtc hands to the grid.
void ERLevel::InsertLight(EILight* light)
{
    if (!light || light->GetLightType() == EILight::ePortalLight) return;
    light->m_iLevelList = m_lightList.AddTail(light);
    m_lightGrid.SetOutdated(true);
}

// The light is searched for instead of trusting its link, so one that was never listed passes
// through. The grid is marked outdated even for null.
void ERLevel::RemoveLight(EILight* light)
{
    if (light) {
        if (const auto it = m_lightList.Search(light)) m_lightList.Remove(it);
        light->m_iLevelList = nullptr;
    }
    m_lightGrid.SetOutdated(true);
}

// The id and reset arguments are ignored. Without a room manager or a room 0 the lighting group
// stays 0.
void ERLevel::Outside(uintptr_t /*id*/, bool /*reset*/, int16_t& roomId, int16_t& lightingGroup)
{
    roomId = 0;
    lightingGroup = 0;
    const RoomManager* const rooms = RoomManager::GetRoomManager();
    if (const Room* const outside = rooms ? rooms->GetRoom(0) : nullptr) lightingGroup = outside->GetLightingGroup();
}

void ERLevel::ResetLightLocations()
{
    for (auto it = m_lightList.Head(); it; it = ENodeList::Next(it)) TNodeList<EILight*>::GetData(it)->ResetLocation();
}

void ERLevel::UpdateLightsIntensityScale(int32_t room, const EVec3& scale)
{
    // The room equal to m_roomCount is allowed: it is the extra slot for what lies outside the
    // rooms.
    if (room < 0 || room > m_roomCount) return;
    const ELightGrid::RoomData* const data = m_lightGrid.GetRoomData(room);
    if (!data) return;
    // The end is exclusive: a range of 4 to 7 covers lights 4, 5 and 6.
    for (int32_t i = data->m_pointLightsBegin; i < data->m_pointLightsEnd; ++i) {
        const ELightGrid::LightData* const light = m_lightGrid.GetLight(i);
        if (!light || !light->m_light) continue;
        light->m_light->SetIntensityScale(scale);
        light->m_light->UseScaleIntensity(true);
    }
}

void ERLevel::GetSunLight(EVec3& ambient, EDirLight& sun) const
{
    m_lightGrid.GetAmbient(ambient, 0);
    m_lightGrid.GetDirectional(sun, 0);
}

void ERLevel::GetLightsAtLocation(const EVec3& pos, int32_t room, ELights& out) const
{
    const int16_t* const ids = m_lightGrid.GetLightsAtLocation(pos, room);
    out.numPoint = 0;
    // The ids end at -1 or at the limit, and the limit is tested first so that no id past it is
    // read. A missing light is skipped without leaving a gap, since numPoint grows only for an
    // entry that gets filled.
    for (int32_t k = 0; k < ELights::kMaxPoint && ids[k] != -1; ++k) {
        const ELightGrid::LightData* const light = m_lightGrid.GetLight(ids[k]);
        if (!light) continue;
        EPointLight& p = out.point[out.numPoint++];
        p.vPos = light->m_position;
        p.radius = light->m_radius;
        p.vColor = light->m_color;
        p.pLight = nullptr;
    }
}

void ERLevel::UpdateLightingEtc()
{
    m_lightGrid.Update(m_lightList, m_instances, m_numInstances, m_roomCount);
    UpdatePerRoomData();
}

void ERLevel::UpdateFloorLighting()
{
    // The array is missing before SetRoomCount or after a failed allocation. The loop leaves out
    // the extra last slot, so a floor outside the rooms is not calculated here.
    if (!m_floorPerRoom) return;
    for (int32_t r = 0; r < m_roomCount; ++r)
        if (m_floorPerRoom[r]) m_floorPerRoom[r]->DoLightingCalculation();
}
