// The sound mode's per-frame work: music tracks chosen by mode, music and
// effects fades, the load sample while a lot loads, and the group and device
// volumes kept in line with the options. Every device call goes through
// _pActualAudio and every group through g_pHitMan; without them (no sound)
// the corresponding work is skipped.
#include "target/game/simulator/core/cSoundModeManager.h"

#include "common/base/core/Rand.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/EAudio.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/core/SoundLevels.h"
#include "target/game/simulator/core/cBoxX.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <algorithm>
#include <cstdio>

// The order matters: StartNextTrackOf picks by index, with 1 to 4 for build/buy and 5 to 8 for
// snd::kDov, and entry 0 is the front end's fallback.
const char* const cSoundModeManager::s_frontEndTracks[kNumFrontEndTracks] = {
    "music_menu_theme_loop", "music_menu_BB_loop1",  "music_menu_BB_loop2",  "music_menu_BB_loop3",
    "music_menu_BB_loop4",   "music_menu_CAF_loop1", "music_menu_CAF_loop2", "music_menu_CAF_loop3",
    "music_menu_CAF_loop4",
};

namespace {

constexpr unsigned int kModeMusicFade = 60;
constexpr unsigned int kLoadFade = 48;
constexpr float kDovMusicScale = 0.65f;

// The effects option from before the load, put back when it ends.
int s_effectsBeforeLoad = 0;

cHitControlGroup* Group(int id) { return g_pHitMan ? g_pHitMan->ControlGroup(id) : nullptr; }

int GroupVolume(int id)
{
    const cHitControlGroup* const group = Group(id);
    return group ? group->Volume() : 0;
}

void SetGroupVolume(int id, int volume)
{
    if (cHitControlGroup* const group = Group(id)) group->SetVolume(volume);
}

bool MusicPlays() { return _pActualAudio && _pActualAudio->IsPlayingMusic(); }

bool MusicHeldBack() { return _pActualAudio && _pActualAudio->IsMusicHeldBack(); }

void StopMusicNow()
{
    if (!_pActualAudio) return;
    _pActualAudio->StopMusic();
    _pActualAudio->Flush(true);
}

bool MovieStartsOrPlays() { return _pApp && (_pApp->IsMovieStarting() || _pApp->IsMoviePlaying()); }

}  // namespace

// Gives back the voice and the sample reference if the manager goes away during a load.
cSoundModeManager::~cSoundModeManager() { ReleaseLoadSample(); }

// The manager is a member of g_pBoxX, so the answer is null until that exists and must not be kept
// beyond it.
cSoundModeManager* cSoundModeManager::GetInstance() { return g_pBoxX ? &g_pBoxX->m_soundModeManager : nullptr; }

void cSoundModeManager::SetMode(int lMode)
{
    // Setting the same mode again must do nothing: a second kLoad would save the already replaced
    // effects level as the one to restore.
    if (lMode == m_lMode) return;
    cSoundPlayer* const player = GetSoundPlayer();
    // The load sample plays at the effects level, so while loading that
    // level follows the music setting.
    if (player && lMode == snd::kLoad) {
        s_effectsBeforeLoad = player->GetSFXVolume();
        player->SetSFXVolume(player->GetMusicVolume());
    } else if (player && m_lMode == snd::kLoad) {
        player->SetSFXVolume(s_effectsBeforeLoad);
    }
    const int oldMode = m_lMode;
    m_lMode = lMode;
    // Update starts no track in these three modes. A fade already running is cut short; otherwise
    // the music plays on, except from build/buy to live, where it fades.
    if (lMode == snd::kLoad || lMode == snd::kLive || lMode == snd::kDiskOpen) {
        if (m_fadeOutMusic) {
            StopMusicNow();
            m_fadeOutMusic = false;
        } else if (oldMode == snd::kBuildBuy && lMode == snd::kLive) {
            FadeOutMusic(kModeMusicFade);
        }
        return;
    }
    // The other modes fade the old music out first, because Update starts the new mode's track
    // only once nothing plays.
    FadeOutMusic(kModeMusicFade);
}

// Does nothing while loading, whereas Unpause has no mode test, so music paused before a load can
// still be resumed during it.
void cSoundModeManager::Pause()
{
    if (m_lMode == snd::kLoad || !_pActualAudio) return;
    _pActualAudio->PauseMusic();
    _pActualAudio->Flush(true);
}

void cSoundModeManager::Unpause()
{
    if (!_pActualAudio) return;
    _pActualAudio->ResumeMusic();
    _pActualAudio->Flush(true);
}

// Volumes and fades are stepped before a new track is considered, so a fade that ends in this call
// can be followed by the next track at once. While the player is paused, fades stand still except
// in build/buy.
void cSoundModeManager::Update()
{
    if (!GetGameData()->m_bPreDrawStatus) return;
    const cSoundPlayer* const player = GetSoundPlayer();
    if (player && player->IsPaused() && m_lMode != snd::kBuildBuy) return;
    UpdateMusicVolume();
    UpdateSFXVolume();
    UpdateLoadMusic();
    if (m_lMode == snd::kDiskOpen) {
        if (MusicPlays()) StopMusicNow();
        return;
    }
    if (SoundOption(&OptionsRecon::m_nMusicVolume) == 0 || MusicPlays()) return;
    // After the disc cover the device brings music back only once its
    // warm-up has run; a track started before would bring it back at once.
    if (MusicHeldBack()) return;
    // A track that ended in mid-fade leaves this state behind; kept, it would fade the new track
    // from the old level.
    m_fadeOutMusic = false;
    m_musicFadeVol = 0.0f;
    // Tracks do not loop: each frame after one ends starts the next.
    switch (m_lMode) {
    case snd::kFrontEnd: StartFrontEndMusic(false); break;
    case snd::kDov: StartDovMusic(); break;
    case snd::kBuildBuy: StartBuildBuyMusic(); break;
    default: break;
    }
}

const char* cSoundModeManager::GetFrontEndMusicTrack(bool current) const
{
    const bool valid = m_curFrontEndTrack >= 0 && m_curFrontEndTrack < kNumFrontEndTracks;
    return s_frontEndTracks[current && valid ? m_curFrontEndTrack : 0];
}

void cSoundModeManager::StartFrontEndMusic(bool current) { StartMusicTrack(GetFrontEndMusicTrack(current), 1.0f); }

void cSoundModeManager::StartBuildBuyMusic() { StartNextTrackOf(1); }

void cSoundModeManager::StartDovMusic() { StartNextTrackOf(5); }

// Steps through four tracks and wraps, so with first 5 the order is 7, 8, 5. Build/buy and
// snd::kDov share m_curDovTrack: coming from track 3, the index lies outside 5 to 8, and the frame
// count's lowest bit picks 5 or 6.
void cSoundModeManager::StartNextTrackOf(int first)
{
    const int last = first + 3;
    if (m_curDovTrack >= first && m_curDovTrack <= last)
        m_curDovTrack = m_curDovTrack == last ? first : m_curDovTrack + 1;
    else
        m_curDovTrack = first + int(_framecount & 1);
    StartMusicTrack(s_frontEndTracks[m_curDovTrack], 1.0f);
}

void cSoundModeManager::StartMusicTrack(const char* name, float volumeScalar)
{
    m_fadeOutMusic = false;
    if (!_pActualAudio) return;
    _pActualAudio->PlayMusic(EPMDesc(name, false));
    // Set here because UpdateMusicVolume leaves the device alone while the group level matches the
    // option, which would keep a track started after a fade at the faded level. An option of 7
    // with scalar 1 gives 0.7.
    _pActualAudio->SetMusicVolume(volumeScalar * float(SoundOption(&OptionsRecon::m_nMusicVolume)) / 10.0f);
}

void cSoundModeManager::UpdateMusicVolume()
{
    if (!MusicPlays()) return;
    if (m_fadeOutMusic) {
        // Zero means the fade has not taken its first step, so it starts from the device's level;
        // later steps continue from the stored value.
        float volume = m_musicFadeVol != 0.0f ? m_musicFadeVol : _pActualAudio->GetMusicVolume();
        // The delta is in 1024ths per update: at 60, a fade from 1.0 stands at 4/1024 after 17
        // steps and stops the music on the 18th.
        volume -= float(m_fadeMusicDelta) / 1024.0f;
        if (volume <= 0.0f) {
            m_musicFadeVol = 0.0f;
            m_fadeOutMusic = false;
            StopMusicNow();
            return;
        }
        _pActualAudio->SetMusicVolume(volume);
        m_musicFadeVol = volume;
        return;
    }
    // The group level serves as the record of what was last applied, so the device is called only
    // when it differs from the option. In snd::kDov a target of 512 gives 0.65 * 0.5 = 0.325.
    const int target = GroupLevelOfUser(SoundOption(&OptionsRecon::m_nMusicVolume));
    if (GroupVolume(kMusicGroupId) == target) return;
    SetGroupVolume(kMusicGroupId, target);
    const float scale = m_lMode == snd::kDov ? kDovMusicScale : 1.0f;
    _pActualAudio->SetMusicVolume(scale * float(target) / 1024.0f);
}

void cSoundModeManager::UpdateSFXVolume()
{
    int effects = GroupVolume(kEffectsGroupId);
    int voice = GroupVolume(kVoiceGroupId);
    int ambient = g_pBoxX ? g_pBoxX->GetAmbientScoreVolume() : 0;
    if (m_fadeOutSFX) {
        effects = std::max(effects - m_fadeSFXDelta, 0);
        voice = std::max(voice - m_fadeSFXDelta, 0);
        ambient = std::max(ambient - m_fadeSFXDelta, 0);
        // The effects level is not waited for: voice and ambient decide.
        if (2 * voice + ambient <= 0) {
            m_fadeOutSFX = false;
            if (g_pBoxX) g_pBoxX->Event(kBoxX_StopEverything, 0, 0, nullptr, 0.0f, false);
        }
    } else {
        const int effectsTarget = GroupLevelOfUser(SoundOption(&OptionsRecon::m_nSFXVolume));
        const int voiceTarget = GroupLevelOfUser(SoundOption(&OptionsRecon::m_nVOXVolume));
        const int ambientTarget = GroupLevelOfUser(SoundOption(&OptionsRecon::m_nAmbientVolume));
        if (effects == effectsTarget && voice == voiceTarget && ambient == ambientTarget) return;
        effects = effectsTarget;
        voice = voiceTarget;
        ambient = ambientTarget;
    }
    SetGroupVolume(kEffectsGroupId, effects);
    SetGroupVolume(kVoiceGroupId, voice);
    if (g_pBoxX) g_pBoxX->SetAmbientScoreVolume(ambient);
}

// Works as a small state machine over several frames: allocate a voice, request a sample, wait for
// it, then bind and play. A nonzero m_loadSfxResId means a request is pending, and a non-null
// m_loadSfxRes means the sample is held; they are not both set between calls.
void cSoundModeManager::UpdateLoadMusic()
{
    if (m_lMode != snd::kLoad || MovieStartsOrPlays()) {
        ReleaseLoadSample();
        return;
    }
    if (!_pActualAudio) return;
    // If no voice is free, this block runs again on the next update.
    if (!m_loadSfxVoice) {
        if (MusicPlays()) {
            FadeOutMusic(kLoadFade);
            FadeOutSFX(kLoadFade);
        }
        m_loadSfxVoice = _pActualAudio->AudioAllocVoice();
        if (m_loadSfxVoice && m_loadSfxResId == 0 && !m_loadSfxRes) StartLoadSample();
    }
    if (!m_loadSfxVoice || m_loadSfxRes || m_loadSfxResId == 0 || !_pAudiosampleman) return;
    // Asked again each update until the sample has arrived.
    EResource* const sample = _pAudiosampleman->GetRef(m_loadSfxResId);
    if (!sample) return;
    m_loadSfxRes = sample;
    _pActualAudio->AudioBindVoice(m_loadSfxVoice, m_loadSfxResId);
    // Clearing the id marks the request as fulfilled, so ReleaseLoadSample drops the held
    // reference instead of cancelling a load.
    m_loadSfxResId = 0;
    const float level = float(GroupVolume(kEffectsGroupId)) / 1024.0f;
    EVoiceDesc desc;
    desc.SetLeftVolume(level);
    desc.SetRightVolume(level);
    desc.SetPlaying(true);
    _pActualAudio->SetVoiceState(m_loadSfxVoice, desc);
}

void cSoundModeManager::StartLoadSample()
{
    if (!_pAudiosampleman) return;
    // For a non-negative Rand() the number runs from 1 to kNumLoadSamples.
    const int n = (Rand() / 4) % kNumLoadSamples + 1;
    char name[48];
    std::snprintf(name, sizeof name, "%s%d", kLoadSampleName, n);
    m_loadSfxResId = EResourceManager::CalcId(name, true);
    _pAudiosampleman->AddRef(m_loadSfxResId);
}

// Can be called in any state, and UpdateLoadMusic does so on every update outside a load; a
// repeated call finds nothing to release. The voice is unbound before the sample's reference goes,
// so it never plays from a sample already given up.
void cSoundModeManager::ReleaseLoadSample()
{
    if (m_loadSfxVoice && _pActualAudio) {
        _pActualAudio->UnbindVoice(m_loadSfxVoice);
        _pActualAudio->FreeVoice(m_loadSfxVoice);
    }
    m_loadSfxVoice = nullptr;
    if (m_loadSfxRes) {
        m_loadSfxRes->DelRef();
        m_loadSfxRes = nullptr;
    } else if (m_loadSfxResId != 0) {
        // The sample was requested but not yet picked up, so there is no pointer and the reference
        // is returned by id.
        if (_pAudiosampleman) _pAudiosampleman->DelRefAsync(m_loadSfxResId, ENABLE_CACHING);
        m_loadSfxResId = 0;
    }
}
