/*
 * Runs the stage by rebuilding room and mirror in Reload, starting the weather in DoFirstUpdate
 * and drawing both room and mirror in DrawRoom. Reload must read the game time before LoadRoom,
 * which takes its hour; DoFirstUpdate later resumes the weather at the same time.
 */
#include "target/game/dov/DovSceneInGame.h"

#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/weather/WeatherManager.h"

DovSceneInGame::~DovSceneInGame()
{
    // DoFirstUpdate forces rain on a manager this stage does not own, so the setting would outlast
    // the stage if it were not cleared here.
    if (WeatherManager* const weather = GetWeatherManager()) weather->SetForceRain(false);
    m_mirror.Release();
}

bool DovSceneInGame::GetMirrorCorners(EVec3* out) const
{
    return DovSceneMirror::CopyCorners(out);
}

void DovSceneInGame::Reload()
{
    SetProjectionParams(45.0f, kNearPlane, kFarPlane);
    m_bAdvanceWeatherTime = false;
    ReleaseRoom();
    m_mirror.Release();
    m_nCurrentGameTime = GameTime(UIDB::UIDBGetInt("DOV_CurrentGameTime"));
    LoadRoom(m_nCurrentGameTime.GetTimeInHours());
    EVec3 corners[DovSceneMirror::kNumCorners];
    m_mirror.Load(kMirrorModelId, GetMirrorCorners(corners) ? corners : nullptr);
}

void DovSceneInGame::DoFirstUpdate()
{
    WeatherManager* const weather = GetWeatherManager();
    if (!weather) return;
    weather->Resume(m_nCurrentGameTime);
    weather->SetForceRain(true);
}

void DovSceneInGame::DrawRoom(ERC* rc, const EMat4& m)
{
    DrawRoomWithMirror(rc, m, m_mirror);
}
