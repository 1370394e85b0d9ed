// What the game camera's source files share: player 0's tool, the camera
// director's two states, the vertical casts at the current lot's ground
// (every one with the same range) and the world grid's sizes. Only the
// camera's own files include it.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/object/cFixedWorld.h"

#include <cstdint>

namespace EVoksCamSupport {

inline constexpr float kCastRange = 1000.0f;

inline InteractorModule::Interactor* Player0Tool()
{
    return InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractor(0, -1);
}

inline bool IsPlayer0ToolActive(int32_t type)
{
    InteractorModule::Interactor* const any = Player0Tool();
    return any && any == InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractor(0, type);
}

inline const CameraDirector* Director()
{
    return GetULMGlobals()->m_pCameraDirector;
}
inline bool DirectorInControl()
{
    return Director() && Director()->IsInControl();
}
inline bool DirectorInSocialMode()
{
    return Director() && Director()->IsInSocialModePlayerControlledCameraMode();
}

inline EVec3 Flat(const EVec3& v)
{
    return EVec3(v.x, v.y, 0.0f);
}
inline float ClampFloat(float v, float lo, float hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// No house or no level: no ground anywhere.
inline bool CastDown(const EVec3& p, float& height, RaycastLastHit* cache)
{
    EHouse* const house = EGlobal::GetHouse();
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    return level && level->FindOuterLotIntersectionDown(p, kCastRange, height, cache);
}

// The grid's sizes; 0 without a world, so every bound excludes everything.
inline int32_t GridXSize()
{
    return cFixedWorld::GetTheWorld() ? cFixedWorld::GetTheWorld()->GetXSize() : 0;
}
inline int32_t GridYSize()
{
    return cFixedWorld::GetTheWorld() ? cFixedWorld::GetTheWorld()->GetYSize() : 0;
}

}  // namespace EVoksCamSupport
