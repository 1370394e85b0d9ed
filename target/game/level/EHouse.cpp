/*
 * Runs one lot: its level, walls, objects, floors and room lights. The constructor obtains the
 * level, Init builds on it, Update drives time, weather and lighting, and Draw hands the scene to
 * the level. ReCalcHouse rebuilds walls, floors and lights in place, while Cleanup takes
 * everything down and lets the level go. The array of ambient lights is indexed by room id and its
 * length is m_roomCount, so the lights must be removed before that count changes. Floors belong to
 * EIFloor as a whole, and a static flag there asks the next Update to make them.
 */
#include "target/game/level/EHouse.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/QuickdataManager.h"
#include "common/engine/utility/InterestFades.h"
#include "platform/os/OSThread.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/level/EIFloor.h"
#include "target/game/level/EILight.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERoom.h"
#include "target/game/level/LevelLighting.h"
#include "target/game/level/LevelManager.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"

#include <cstdio>
#include <new>

namespace {

constexpr const char* kHouseNames[EHouse::kNumHouseNames] = {
    "house 01", "house 02", "house 03", "house 04", "house 05", "house 06", "house 07", "house 08", "house 09",
    "house 10", "house 11", "house 12", "house 13", "house 14", "house 15", "house 16", "house 17", "house 18",
    "house 19", "house 20", "house 21", "house 22", "house 23", "house 24", "house 25", "house 26", "house 27",
};

void FlushGraphics()
{
    if (_pGfx) _pGfx->Flush();
}

}  // namespace

const char* EHouse::GetHouseNameText(int32_t lot)
{
    // Lots count from 1. With ten houses, lot 12 gives index 11, is cut to 9 and yields "house
    // 10"; lot 0, or a neighbourhood without houses, ends at the first name.
    int32_t i = lot - 1;
    const int32_t last = int32_t(NghResFile::GetNumHouses()) - 1;
    if (i > last) i = last;
    // The neighbourhood may count more houses than there are names, or none.
    if (i > kNumHouseNames - 1) i = kNumHouseNames - 1;
    if (i < 0) i = 0;
    return kHouseNames[i];
}

EHouse::EHouse()
{
    ++s_Live;
    // This level is a member, not a counted reference, so m_bLevelRef is not set for it.
    m_pLevel = &m_ownLevel;
    m_cursorOrderTableData.SetDefaults();
}

EHouse::EHouse(const EVec2& vOff, int32_t lot, ERLevel* pLevel, bool bObjects, bool bWalls, bool,
               bool bForNeighborHoodMode)
    : m_vHouse_off(vOff.y, vOff.x), m_lotNum(lot)
{
    ++s_Live;
    // A failed allocation leaves a null manager, which the methods below test for before use.
    if (bWalls) m_pWallMan = new (std::nothrow) ERoom;
    if (bObjects) m_pObjectMan = new (std::nothrow) EIObjectMan(this);
    m_bForNeighborHoodMode = bForNeighborHoodMode;

    if (!pLevel) {
        const EGlobal* const hub = GetULMGlobals();
        if (hub && hub->ngh_offset != 0) {
            char name[16];
            // Lot 3 with an offset of 20 asks for "lot_23". The buffer holds the longest int: 4
            // characters, 11 for the number and the terminator make 16.
            std::snprintf(name, sizeof name, "lot_%02d", int(lot + hub->ngh_offset));
            pLevel = _levelman.AddRef(name);
        } else {
            pLevel = _levelman.AddRef(EGlobal::GetHouseLevelId(GetHouseName()));
        }
        m_pLevel = pLevel;
        // The level manager's AddRef has already taken the reference, so it is only noted here; a
        // level passed in by the caller goes through HoldLevel, which takes one of its own.
        m_bLevelRef = pLevel != nullptr;
        // Without its level the lot still plays, with no landscape drawn.
        if (!pLevel) ULMDbgTrace("EHouse: no level for lot %d, the lot plays without landscape\n", int(lot));
    } else {
        HoldLevel(pLevel);
    }
    if (_pEngine) _pEngine->SetCurrentLevel(m_pLevel);

    if (m_pLevel) {
        m_lightingSequence = EGlobal::GetHouseLightingSequence(lot);
        m_pLevel->SetDayNightLightTable(&m_lightingSequence);
        m_pLevel->SetSunYawOffset(0.0f);
        m_pLevelModel = static_cast<ERModel*>(_modelman.GetRef(m_pLevel->GetResId()));
        m_pLevel->SetDrawWallShadowsFunc(&EIWallPart::DrawOutsideShadows);
    }
    m_cursorOrderTableData.SetDefaults();
}

EHouse::~EHouse()
{
    if (LotManager* const lots = LotManager::Instance()) lots->SetLotExitTimeNow();
    Cleanup();
    if (m_pLevel == &m_ownLevel) m_pLevel = nullptr;
    --s_Live;
}

void EHouse::HoldLevel(ERLevel* level)
{
    m_pLevel = level;
    m_bLevelRef = level != nullptr;
    if (level) level->AddRef();
}

void EHouse::ReleaseLevel()
{
    // Gives back a reference only if this house took one; otherwise the pointer is just dropped.
    if (m_bLevelRef && m_pLevel) m_pLevel->DelRef();
    m_bLevelRef = false;
    m_pLevel = nullptr;
}

int32_t EHouse::UsedRoomCount() const
{
    RoomManager* const rooms = GetRoomManager();
    // Room ids start at 0, so a highest id of 4 gives 5. The count covers unused ids in between,
    // because arrays are indexed by id. Without a room manager there is room 0 alone.
    return rooms ? int32_t(int16_t(rooms->GetMaxRoomId() + 1)) : 1;
}

void EHouse::Init()
{
    ++m_Inits;
    BuildHouse();
    // Set after the build, so that the first BuildHouse skips its Cleanup.
    m_bAmInit = true;
}

void EHouse::BuildHouse()
{
    FlushGraphics();
    m_forceLightUpdate = true;
    if (m_bAmInit) Cleanup();
    if (m_pObjectMan) m_pObjectMan->PostLoad();
    if (m_pLevel) m_pLevel->ClearWallIndexSaves();
    if (m_pWallMan) m_pWallMan->Init();
    if (m_pLevel) m_pLevel->CreateMidLotObjects();
    if (!m_bForNeighborHoodMode) {
        // The count comes first: both the level's rooms and the ambient light array are sized from
        // it.
        m_roomCount = UsedRoomCount();
        if (m_pLevel) m_pLevel->UpdateRooms(m_roomCount);
        InitRoomLighting();
        // A build makes the lot's floors too, but it runs on the background
        // thread and floors record display lists: the first update on the
        // application thread makes them.
        EIFloor::m_bRebuildFloors = true;
    }
    m_bIsBuilt = true;
    SAnimator2::SetIsRaining(false);
}

void EHouse::Cleanup()
{
    // Objects, lights and walls are all removed through m_pLevel, so the level is released only
    // after them.
    if (m_pObjectMan) m_pObjectMan->RemoveObjectsFromHouse(m_pLevel);
    CleanUpRoomLights();
    DestroyWalls();
    EIFloor::DestroyFloors();
    delete m_pObjectMan;
    m_pObjectMan = nullptr;
    if (m_pLevel) {
        m_pLevel->InitializeLightingGrid();
        m_pLevel->SetRoomCount(0);
    }
    ReleaseLevel();
    m_pLevelModel = nullptr;
    m_forceLightUpdate = true;
    m_bIsBuilt = false;
}

void EHouse::DestroyWalls()
{
    ++m_WallDestroys;
    ++s_WallGeneration;
    delete m_pWallMan;
    m_pWallMan = nullptr;
    if (m_pLevel) m_pLevel->ResetLightLocations();
}

void EHouse::ReCalcHouse()
{
    ++m_Recalcs;
    // Before the first build, and after Cleanup, there is nothing to recalculate.
    if (!m_pLevel || !m_bIsBuilt) return;
    FlushGraphics();
    // Must run while m_roomCount still has its old value, as that is the length of the array it
    // walks. Counting the rooms first could skip lights or read past the end.
    CleanUpRoomLights();
    DestroyWalls();
    EIFloor::DestroyFloors();
    m_roomCount = UsedRoomCount();
    m_pLevel->ClearWallIndexSaves();
    m_pWallMan = new (std::nothrow) ERoom;
    if (m_pWallMan) m_pWallMan->Init();
    if (!m_bForNeighborHoodMode) {
        m_pLevel->ResetLightLocations();
        m_pLevel->UpdateRooms(m_roomCount);
        InitRoomLighting();
        // Floors are made at once here, not left to the next Update as in BuildHouse, so the
        // display-list rule given there falls on the caller.
        EIFloor::CreateFloors(this);
        if (ObjectModule* const objects = GetObjectModule()) objects->UpdateInteractionInfluences();
    }
    if (m_pObjectMan) m_pObjectMan->ReOrientHouse(false);
    SAnimator2::SetWallArrayDirty();
}

void EHouse::Update()
{
    ++m_Updates;
    if (EIFloor::m_bRebuildFloors) {
        EIFloor::DestroyFloors();
        EIFloor::CreateFloors(this);
        EIFloor::m_bRebuildFloors = false;
    }
    m_binUpdate = true;
    const cSimulator* const sim = GetSimulator();
    if (sim) {
        // 14:30:36 becomes 14 + 0.5 + 0.01 = 14.51. Without a simulator the previous time stays in
        // use.
        m_timeInHours = float(sim->GetGlobal(cSimulator::kGlobalHour)) +
                        float(sim->GetGlobal(cSimulator::kGlobalMinute)) / 60.0f +
                        float(sim->GetGlobal(cSimulator::kGlobalSecond)) / 3600.0f;
        if (WeatherManager* const weather = GetWeatherManager()) weather->Update(sim->GetCurrentGameTime());
    }
    Level::CreatedLightingEntry entry;
    // Fills entry with the lighting for this hour, which UpdateRoomAmbient then reads for the
    // rooms, so the order matters.
    if (m_pLevel) m_pLevel->OutsideLightsUpdate(m_timeInHours, entry, true);
    UpdateRoomAmbient(entry);
    UpdateRoomLights();
    if (m_pLevel) m_pLevel->Update();
    m_binUpdate = false;
}

void EHouse::UpdateRoomAmbient(const Level::CreatedLightingEntry& entry) const
{
    const RoomManager* const rooms = GetRoomManager();
    const float intensity = entry.Get<LevelLightingEntryLayout::insideAmbientIntensity>();
    const EVec3 colour = entry.Color<LevelLightingEntryLayout::insideAmbientColor>();
    for (int32_t r = 1; r < m_roomCount; ++r) {
        EIAmbLight* const light = m_roomAmbientLights ? m_roomAmbientLights[r] : nullptr;
        if (!light) continue;
        const Room* const room = rooms ? rooms->GetRoom(uint16_t(r)) : nullptr;
        // A room that cannot be found keeps the plain inside intensity, with a multiplier of 1.
        light->SetIntensity(intensity * (room ? room->GetAmbientLightMultiplier() : 1.0f));
        light->SetColor(colour);
    }
}

void EHouse::UpdateRoomLights()
{
    if (!m_pLevel) return;
    // Only a nonzero flag is touched: it is cleared if the tuning wants floor lighting updated
    // constantly, and set to 1 otherwise. A zero stays, so unfinished lighting is not marked as
    // complete.
    if (m_pLevel->m_isFloorLightingCompleted)
        m_pLevel->m_isFloorLightingCompleted = g_levelLightingTuning.m_alwaysUpdateFloorLighting ? 0 : 1;
    RoomManager* const rooms = GetRoomManager();
    if (!rooms) return;
    for (const auto& [id, room] : rooms->GetRoomCollection()) {
        if (!room) continue;
        room->SetPointLightDimmer(m_pLevel->GetPointLightDimmer());
        Room* const group = rooms->GetRoom(room->GetLightingGroup());
        // The dirty mark sits on the lighting group's room, not on each member. The first used
        // member passes the scale on and clears the mark, so later members of that group skip the
        // work.
        if (!room->Used() || !group || !group->IsRoomIntensityScaleDirty()) continue;
        const EVec3& scale = group->GetRoomIntensityScale();
        // Group 0 is the one lit by the sun and the moon, so its scale goes to them as well.
        if (group->GetRoomID() == 0) {
            m_pLevel->GetSun()->SetIntensityScale(scale);
            m_pLevel->GetMoon()->SetIntensityScale(scale);
        }
        m_pLevel->UpdateLightsIntensityScale(group->GetRoomID(), scale);
        group->ClearRoomIntensityScaleDirty();
    }
}

void EHouse::InitRoomLighting()
{
    CleanUpRoomLights();
    m_forceLightUpdate = true;
    if (m_roomCount <= 0) return;
    // The empty parentheses set every slot to null. Rooms skipped below, or whose light could not
    // be allocated, stay null, and readers test for that.
    m_roomAmbientLights = new (std::nothrow) EIAmbLight*[size_t(m_roomCount)]();
    if (!m_roomAmbientLights) return;
    const RoomManager* const rooms = GetRoomManager();
    for (int32_t r = 0; r < m_roomCount; ++r) {
        const Room* const room = rooms ? rooms->GetRoom(uint16_t(r)) : nullptr;
        // Rooms in lighting group 0 get no ambient light of their own.
        if (!room || room->GetLightingGroup() == 0) continue;
        EIAmbLight* const light = new (std::nothrow) EIAmbLight;
        if (!light) continue;
        light->Init();
        m_roomAmbientLights[r] = light;
        // The room id is registered with the callback, so LightLocation can look up the room's
        // current group whenever it is asked.
        light->RegisterThisSideFn(uintptr_t(r), &LightLocation);
        if (m_pLevel) m_pLevel->InsertLight(light);
        // The rooms are many on a big lot: let the other fibers run.
        OSPreemptionPoint();
    }
    Level::CreatedLightingEntry entry;
    if (m_pLevel) m_pLevel->OutsideLightsInit(m_timeInHours, entry);
    UpdateRoomAmbient(entry);
    if (m_pLevel) {
        m_pLevel->ResetLightLocations();
        m_pLevel->InitializeLightingGrid();
    }
}

void EHouse::CleanUpRoomLights()
{
    if (!m_roomAmbientLights) return;
    for (int32_t r = 1; r < m_roomCount; ++r) {
        EIAmbLight* const light = m_roomAmbientLights[r];
        if (!light) continue;
        // The level must forget the light before it is deleted, or it would keep a dangling
        // pointer.
        if (m_pLevel) m_pLevel->RemoveLight(light);
        delete light;
    }
    delete[] m_roomAmbientLights;
    m_roomAmbientLights = nullptr;
}

void EHouse::LightLocation(uintptr_t id, bool, int16_t& room, int16_t& group)
{
    // Both default to the id itself; the group changes only if the id is valid and its room
    // exists.
    room = int16_t(id);
    group = int16_t(id);
    const RoomManager* const rooms = GetRoomManager();
    if (!rooms || !VALIDROOMID(uint16_t(id))) return;
    if (const Room* const r = rooms->GetRoom(uint16_t(id))) group = int16_t(r->GetLightingGroup());
}

void EHouse::Refresh() const { _quickdataman.MakeSpace(); }

void EHouse::SetNextWallMode()
{
    // WallFade becomes WallDown, and any other state becomes WallFade.
    m_wallUpDownState = m_wallUpDownState == WallFade ? WallDown : WallFade;
    g_heightFade.SetCeilingForceInvisible(m_wallUpDownState == WallDown);
    if (m_pWallMan) {
        m_pWallMan->SetWallState(m_wallUpDownState);
        if (m_pLevel) m_pLevel->SetWallFadeState(m_wallUpDownState);
    }
    FlushGraphics();
}

void EHouse::Draw(ERC* rc)
{
    ++m_Draws;
    if (!m_pLevel) return;
    // The fades are prepared before the level draws, so they apply to this frame.
    SetupInterestFade();
    if (m_pWallMan) m_pWallMan->UpdateWallFade(0);
    m_pLevel->Draw(rc);
}

void EHouse::InsertHouseObject(EOrderTableData* entry)
{
    if (!m_pLevel || !entry) return;
    // The entry keeps a pointer to a member of this house, so it must not be used after the house
    // is gone.
    entry->pInstance = &m_cursorInstance;
    m_pLevel->InsertHouseObject(entry);
}
