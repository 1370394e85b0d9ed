// The sound-event player's life and frame: making and dropping the hit
// manager, the sequencer's timer and the ambient player, the per-frame
// sequencer tick with the ambient score heard from the camera, the ambient
// score chosen by mode, and the nested pauses of the effects, music and
// ambient groups.
#include "target/game/simulator/core/cBoxX.h"

#include "common/base/core/EAutoMutex.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/hub/GameData.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/AmbientScorePlayer.h"
#include "target/game/simulator/core/cAudioInfo.h"
#include "target/game/simulator/core/SoundLevels.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cHitTimer.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundCache.h"

#include <cstdio>

cBoxX* g_pBoxX = nullptr;
bool g_bBoxXIsInitted = false;
EThreadMutex g_eventMutex;

namespace {

// Equals the last index of cAudioInfo::DataIdx, so the two must change together.
constexpr int kMaxSourceParam = 20;
constexpr int kHourGlobal = 0;
constexpr int kMinuteGlobal = 5;
// About 1/60, which turns the clock into fractional hours: 9:30 becomes 9 + 30 × 0.016667, or
// about 9.5.
constexpr float kHoursPerMinute = 0.016667f;
// Groups that pause with the effects: 0 goes with them.
constexpr int kEffectsGroups[] = {0, 1, 3};

// Null before Init and after Shutdown, so callers test the result.
cSoundCache* Cache() { return g_pHitMan ? g_pHitMan->GetSoundCache() : nullptr; }

// The sound cache's hook is a plain function pointer, so this passes the call on to whichever
// player is current.
void ForgetInstances(const ERSoundEvent* sndEvent)
{
    if (g_pBoxX) g_pBoxX->RemoveInstanceIds(sndEvent);
}

bool LiveModeRunning()
{
    const ELiveMode* const live = GetGameData()->m_pLiveMode;
    return live && !live->m_bSettingUp;
}

}  // namespace

bool BoxxGlobalGetSourceParamValue(int source, int index, int* plValue)
{
    // When the index is refused, *plValue keeps its old value.
    if (index > kMaxSourceParam) return false;
    *plValue = cAudioInfo::GetObjectData(source, cAudioInfo::DataIdx(index));
    return true;
}

cBoxX::cBoxX() { g_pBoxX = this; }

// Only detaches the globals. The hit manager, timer and ambient player are freed by Shutdown,
// which has to run first. The hook is cleared only if it is still the one Init set.
cBoxX::~cBoxX()
{
    g_bBoxXIsInitted = false;
    if (cSoundCache::s_pfnRemoveInstanceIds == ForgetInstances) cSoundCache::s_pfnRemoveInstanceIds = nullptr;
    if (g_pBoxX == this) g_pBoxX = nullptr;
}

// Call this once, and again only after Shutdown, since the new objects replace the pointers
// without freeing what they held. The flag that lets Update and UpdateGameMode work is set last,
// when all the parts they use exist.
bool cBoxX::Init()
{
    // The quick-data table the original held from here on was never read,
    // so no reference is taken (m_pObjectData stays null).
    g_pHitMan = new cHitMan;
    g_pHitMan->Init();
    g_pHitMan->RegisterSourceDataRequestHandler(BoxxGlobalGetSourceParamValue);
    cSoundCache::s_pfnRemoveInstanceIds = ForgetInstances;
    m_pAmbientScorePlayer = new AmbientScorePlayer;
    m_pSystemTimer = new cHitTimer;
    m_pSystemTimer->Init();
    m_pSystemTimer->Start();
    m_bSoundEnabled = true;
    g_bBoxXIsInitted = true;
    return true;
}

bool cBoxX::Shutdown()
{
    // Holding the lock keeps the parts from being deleted while Update is using them. Each pointer
    // is cleared after its delete, so a second call finds nothing to free.
    EAutoMutex lock(g_eventMutex);
    if (m_pAmbientScorePlayer) {
        m_pAmbientScorePlayer->Shutdown();
        delete m_pAmbientScorePlayer;
        m_pAmbientScorePlayer = nullptr;
    }
    m_InstanceIdFromSndobId.clear();
    if (g_pHitMan) {
        g_pHitMan->Shutdown();
        delete g_pHitMan;
        g_pHitMan = nullptr;
    }
    if (m_pSystemTimer) {
        m_pSystemTimer->Stop();
        m_pSystemTimer->Shutdown();
        delete m_pSystemTimer;
        m_pSystemTimer = nullptr;
    }
    g_bBoxXIsInitted = false;
    return true;
}

void cBoxX::Update(unsigned int)
{
    if (!g_bBoxXIsInitted) return;
    EAutoMutex lock(g_eventMutex);
    // The timer is brought up to date before the sequencer tick. The ambient score gets its
    // listener and time before its own update, and runs only in the live and Dov modes once live
    // mode has finished setting up. The volume and pan pass at the end runs in every mode.
    m_pSystemTimer->Update();
    g_pHitMan->TimerCallback();
    const int mode = m_soundModeManager.Mode();
    if ((mode == snd::kLive || mode == snd::kDov) && m_pAmbientScorePlayer && LiveModeRunning()) {
        if (const EVoksCam* const cam = GameData::GetPlayerCamera()) {
            EVec3 pos, dir;
            GetListenerPosAndDir(cam, pos, dir);
            m_pAmbientScorePlayer->UpdateListener(0, pos, dir);
            m_pAmbientScorePlayer->SetListenerCount(1);
        } else {
            // Without a camera there is no place to hear from, so the score is updated with no
            // listener.
            m_pAmbientScorePlayer->SetListenerCount(0);
        }
        if (const cSimulator* const sim = GetSimulator()) {
            m_pAmbientScorePlayer->SetTime(float(sim->GetGlobal(kHourGlobal)) +
                                           float(sim->GetGlobal(kMinuteGlobal)) * kHoursPerMinute);
        }
        m_pAmbientScorePlayer->Update();
    }
    UpdateAllSndobVolPan();
}

void cBoxX::UpdateGameMode()
{
    if (g_bBoxXIsInitted) m_soundModeManager.Update();
}

// The manager must already hold the new mode; prevMode is the one just left. Coming back to live
// from an open disc resumes the score already loaded, while any other way into live loads the
// lot's own, such as "score3" for lot 3.
void cBoxX::SetAmbientScore(int prevMode)
{
    const int mode = m_soundModeManager.Mode();
    if (mode == prevMode) return;
    switch (mode) {
    case snd::kLive:
        if (prevMode == snd::kDiskOpen) {
            UnpauseAmbient();
            return;
        }
        if (EHouse* const house = GetULMGlobals()->_pCurHouse; house && m_pAmbientScorePlayer) {
            char name[24];
            std::snprintf(name, sizeof name, "score%d", int(house->GetLotNum()));
            m_pAmbientScorePlayer->Load(name);
            m_pAmbientScorePlayer->Start();
            // The pause count belongs to this class and outlasts a load, so a score started while
            // ambient sound is paused is given that pause here.
            m_pAmbientScorePlayer->SetPause(m_ambientPauseCount != 0);
        }
        return;
    // Loads nothing: a score running from live mode simply goes on.
    case snd::kDov:
        if (prevMode == snd::kDiskOpen) UnpauseAmbient();
        return;
    case snd::kDiskOpen:
        // The cases for live and Dov give this pause back when they are entered from kDiskOpen.
        if (prevMode == snd::kLive || prevMode == snd::kDov) PauseAmbient();
        return;
    default:
        if (m_pAmbientScorePlayer) m_pAmbientScorePlayer->Shutdown();
        return;
    }
}

void cBoxX::SetAmbientScoreVolume(int volume)
{
    if (m_pAmbientScorePlayer) m_pAmbientScorePlayer->SetVolume(volume);
}

int cBoxX::GetAmbientScoreVolume() const { return m_pAmbientScorePlayer ? m_pAmbientScorePlayer->GetVolume() : 0; }

// The groups are paused on each call, nested or not, and any ducking in force is dropped.
void cBoxX::PauseSFX()
{
    ++m_sfxPauseCount;
    if (cSoundCache* const cache = Cache()) {
        for (const int group : kEffectsGroups) cache->PauseGroup(group);
    }
    if (g_pHitMan) g_pHitMan->DuckMapRemoveAll();
}

void cBoxX::UnpauseSFX()
{
    // The count stops at 0, so an extra call cannot cancel a later pause. After two pauses, one
    // call leaves the count at 1 and the groups stay silent.
    if (m_sfxPauseCount > 0) --m_sfxPauseCount;
    if (m_sfxPauseCount != 0) return;
    if (cSoundCache* const cache = Cache()) {
        for (const int group : kEffectsGroups) cache->UnpauseGroup(group);
    }
}

void cBoxX::PauseMusic()
{
    ++m_musicPauseCount;
    if (cSoundCache* const cache = Cache()) cache->PauseGroup(kMusicGroupId);
    m_soundModeManager.Pause();
}

void cBoxX::UnpauseMusic()
{
    if (m_musicPauseCount > 0) --m_musicPauseCount;
    if (m_musicPauseCount != 0) return;
    if (cSoundCache* const cache = Cache()) cache->UnpauseGroup(kMusicGroupId);
    m_soundModeManager.Unpause();
}

void cBoxX::PauseAmbient()
{
    // Counts even when there is no player, so that SetAmbientScore can apply the pause to a score
    // loaded later.
    ++m_ambientPauseCount;
    if (m_pAmbientScorePlayer) m_pAmbientScorePlayer->SetPause(true);
}

void cBoxX::UnpauseAmbient()
{
    if (m_ambientPauseCount > 0) --m_ambientPauseCount;
    if (m_ambientPauseCount == 0 && m_pAmbientScorePlayer) m_pAmbientScorePlayer->SetPause(false);
}

// Each kind of sound keeps its own count, so this nests with the single calls: PauseMusic, Pause
// and Unpause in turn leave the music count at 1, and only the music stays paused.
void cBoxX::Pause()
{
    PauseAmbient();
    PauseSFX();
    PauseMusic();
}

void cBoxX::Unpause()
{
    UnpauseAmbient();
    UnpauseSFX();
    UnpauseMusic();
}
