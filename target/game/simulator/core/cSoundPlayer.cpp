// The game's sound facade: the queue of requested sound events that are
// still loading, handed to the sound-event player once they are in, and the
// requests that become one command each.
#include "target/game/simulator/core/cSoundPlayer.h"

#include "common/engine/core/EApp.h"
#include "common/engine/core/EAudio.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceManager.h"
#include "common/engine/resource/SoundEvent.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/core/cBoxX.h"
#include "target/game/simulator/core/cITarnSndSys.h"
#include "target/game/simulator/core/cTarnSndSys.h"
#include "target/game/simulator/objectdata/Globs.h"

namespace {

// Where the game was when the disc error began; live play when none was
// ever saved.
snd::eMode iSavedGameSoundMode = snd::kLive;
// A request plays this long after it was made, plus its preLoadMod.
constexpr int kUsualDelayMs = 400;

// Gives 0 when there is no sound-event player, so a command sent before start-up or after Shutdown
// falls away.
int Post(int command, intptr_t value = 0, int source = 0)
{
    return g_pBoxX ? g_pBoxX->Event(command, value, source, nullptr, 0.0f, false) : 0;
}

OptionsRecon* Options() { return GetULMGlobals()->m_pOptionsRecon; }

// Takes a pointer to the field so that one helper serves every volume setting. The value is
// narrowed to int8_t, so only -128 to 127 is kept unchanged; without an options object nothing is
// stored.
void StoreOption(int8_t OptionsRecon::*field, int v)
{
    if (OptionsRecon* const options = Options()) options->*field = int8_t(v);
}

// Without an options object a volume reads as 0.
int ReadOption(int8_t OptionsRecon::*field)
{
    const OptionsRecon* const options = Options();
    return options ? options->*field : 0;
}

// With no application object the state counts as normal, so mode changes still go through.
bool AppNormal() { return !_pApp || _pApp->m_appState == E_APPSTATE_NORMAL; }

}  // namespace

// The running mode has to be read before kDiskOpen is set, because GetGameMode reports the mode
// manager's present value and would otherwise hand back kDiskOpen.
void DiscErrorCallback(bool error)
{
    cSoundPlayer* const player = g_pBoxX ? GetSoundPlayer() : nullptr;
    if (!player) return;
    if (error) {
        iSavedGameSoundMode = player->GetGameMode();
        player->SetGameMode(snd::kDiskOpen);
    } else {
        player->SetGameMode(iSavedGameSoundMode);
    }
}

cSoundPlayer::cSoundPlayer() = default;

// m_SoundOn stays true through Shutdown, which is how the sound system still gets deleted here
// afterwards. The sound-event player is not deleted here: Shutdown does that.
cSoundPlayer::~cSoundPlayer()
{
    if (!m_SoundOn) return;
    delete fTheSystem;
    fTheSystem = nullptr;
    g_pSndSys = nullptr;
}

// The sound system must be up before the sound-event player is made. fInitialized is set last, so
// requests made while the player's Init runs are still dropped. The new player's pointer is not
// kept here; Shutdown reaches it through g_pBoxX.
void cSoundPlayer::Initialize()
{
    if (fInitialized) return;
    if (!GetULMGlobals()->Cheats.m_audioEnableSound) {
        if (_pActualAudio) _pActualAudio->StopMusic();
    } else {
        fTheSystem = cITarnSndSys::CreateInstance();
        g_pSndSys = fTheSystem;
        if (fTheSystem && fTheSystem->Initialize()) {
            m_SoundOn = true;
            (new cBoxX)->Init();
            fInitialized = true;
        }
    }
    // Registered even with sound off; the callback then finds no player and returns. The cast
    // gives null for another kind of device or none at all.
    if (auto* const device = dynamic_cast<ENgcAudio*>(_pActualAudio)) device->SetDiscErrorCallback(::DiscErrorCallback);
}

// fInitialized is cleared first, so requests made while the player shuts down are refused by
// Accepts.
void cSoundPlayer::Shutdown()
{
    if (!Accepts()) return;
    fInitialized = false;
    if (!g_pBoxX) return;
    g_pBoxX->Shutdown();
    delete g_pBoxX;
    g_pBoxX = nullptr;
}

// Hands over each queued request whose event has loaded, then ticks the mode, the player and the
// system in that order. The hand-over does not look at m_SoundPaused, so the queue drains during a
// pause too.
void cSoundPlayer::Update()
{
    if (g_pBoxX) {
        for (auto it = m_event_list.begin(); it != m_event_list.end();) {
            // The iterator moves on before the entry is erased, since erasing invalidates only the
            // erased element's iterator.
            const auto entry = it++;
            ERSoundEvent* const event = static_cast<ERSoundEvent*>(g_soundeventman.GetRef(entry->m_EventID));
            // A request still loading keeps its place and is tried again at the next Update.
            if (!event) continue;
            m_kill_index = it;
            // Copied because the erase below destroys the entry, which has to be out of the queue
            // before MappedEvent can lead to a removal.
            const SoundEventInfo info = *entry;
            m_event_list.erase(entry);
            // A request made at 10.0 s with m_delay_mod 0 is due at 10.4 s; with kPlayNow it is
            // due at 10.0 s. Loading time does not push this later.
            const float at = info.m_time_call + 0.001f * float(info.m_delay_mod + kUsualDelayMs);
            g_pBoxX->MappedEvent(event, info.m_objectID, info.m_isFootstep, at);
            // The request's reference is given up only after MappedEvent has used the event.
            event->DelRef();
        }
    }
    // The guard holds only during the walk: a later removal must reach the
    // whole queue, or a silenced object's requests behind a loading one
    // would still play.
    m_kill_index = m_event_list.end();
    if (!Accepts() || !g_pBoxX) return;
    g_pBoxX->UpdateGameMode();
    // The mode is updated above this test, so mode work goes on while sounds are paused.
    if (m_SoundPaused) return;
    g_pBoxX->Update(0);
    fTheSystem->Update();
}

// A change asked for outside the normal application state is dropped, not remembered.
void cSoundPlayer::SetGameMode(snd::eMode mode)
{
    if (!g_pBoxX || !AppNormal()) return;
    // The disc cover leaves the ambient score to the disc's own pause.
    if (mode == snd::kDiskOpen) {
        g_pBoxX->m_soundModeManager.SetMode(snd::kDiskOpen);
        return;
    }
    Post(kBoxX_SetMode, mode);
}

snd::eMode cSoundPlayer::GetGameMode() const
{
    return g_pBoxX ? snd::eMode(g_pBoxX->m_soundModeManager.Mode()) : snd::kLoad;
}

void cSoundPlayer::EnableSound(bool on)
{
    if (Accepts()) Post(kBoxX_EnableSound, on);
}

// The guard is moved to the end first, so a removal set off by the command can reach the whole
// queue.
void cSoundPlayer::QuietAll()
{
    if (!Accepts()) return;
    m_kill_index = m_event_list.end();
    Post(kBoxX_StopEverything);
}

// Asks for the event to load and notes the time of asking, from which Update counts the delay.
// Each request takes its own reference, so the same event asked for twice is queued and released
// twice.
void cSoundPlayer::PlayBySource(uint32_t eventID, short sourceID, int preLoadMod, bool isFootStep)
{
    if (!Accepts() || eventID == 0 || sourceID == kNoSource) return;
    g_soundeventman.AddRefAsync(eventID);
    SoundEventInfo info;
    info.m_objectID = sourceID;
    info.m_EventID = eventID;
    info.m_time_call = cTarnSndSys::Now();
    info.m_delay_mod = preLoadMod;
    info.m_isFootstep = isFootStep;
    m_event_list.push_back(info);
}

// Turns the name into an id; the overload above checks whether sound is on.
void cSoundPlayer::PlayBySource(const char* name, short sourceID, int preLoadMod, bool isFootStep)
{
    if (!name || sourceID == kNoSource) return;
    PlayBySource(EResourceManager::CalcId(name, true), sourceID, preLoadMod, isFootStep);
}

// kPlayNow cancels the usual 400 ms, so a step is due at the moment it was asked for.
void cSoundPlayer::PerhapsPlayFootstep(const char* name, short sourceID)
{
    if (!name || sourceID == kNoSource) return;
    PlayBySource(EResourceManager::CalcId(name, true), sourceID, kPlayNow, true);
}

void cSoundPlayer::QuietBySourceID(int source)
{
    if (Accepts()) Post(kBoxX_KillSource, 0, source);
}

// The walk stops at m_kill_index. If Update is handing over B from a queue of A, B, C, B is
// already erased and the guard stands at C, so only A is tested.
template <class Pred>
void cSoundPlayer::KillQueued(Pred matches)
{
    for (auto it = m_event_list.begin(); it != m_event_list.end() && it != m_kill_index;) {
        if (!matches(*it)) {
            ++it;
            continue;
        }
        g_soundeventman.DelRefAsync(it->m_EventID, ENABLE_CACHING);
        it = m_event_list.erase(it);
    }
    m_kill_index = m_event_list.end();
}

// Reaches only requests still in the queue; sounds already handed over are the business of
// QuietBySourceID.
void cSoundPlayer::KillSourceEvent(int sourceID)
{
    KillQueued([sourceID](const SoundEventInfo& info) { return info.m_objectID == sourceID; });
}

void cSoundPlayer::KillAllEvent()
{
    KillQueued([](const SoundEventInfo&) { return true; });
}

void cSoundPlayer::PauseMusic()
{
    if (!Accepts()) return;
    Post(kBoxX_PauseMusic);
    NotifyViewChange();
}

void cSoundPlayer::ResumeMusic()
{
    if (!Accepts()) return;
    Post(kBoxX_UnpauseMusic);
    NotifyViewChange();
}

// The flag is set even when sound is off, so IsPaused still answers for the game's last request.
void cSoundPlayer::PauseSounds()
{
    m_SoundPaused = true;
    if (!Accepts()) return;
    Post(kBoxX_PauseAmbient);
    Post(kBoxX_Pause);
    NotifyViewChange();
}

void cSoundPlayer::ResumeSounds()
{
    if (Accepts()) {
        Post(kBoxX_UnpauseAmbient);
        Post(kBoxX_Unpause);
        NotifyViewChange();
    }
    m_SoundPaused = false;
}

void cSoundPlayer::NotifyViewChange()
{
    if (Accepts()) Post(kBoxX_ViewChanged);
}

int cSoundPlayer::GetSFXVolume() const { return ReadOption(&OptionsRecon::m_nSFXVolume); }

int cSoundPlayer::GetMusicVolume() const { return ReadOption(&OptionsRecon::m_nMusicVolume); }

// The option is stored even when sound is off; only the command depends on Accepts.
void cSoundPlayer::SetSFXVolume(int v)
{
    StoreOption(&OptionsRecon::m_nSFXVolume, v);
    if (Accepts()) Post(kBoxX_SetEffectsLevel, v);
}

// Only the effects option is written. The ambient and voice levels change with it, but their own
// options keep their values.
void cSoundPlayer::SetOldFXVolume(int lVolume)
{
    StoreOption(&OptionsRecon::m_nSFXVolume, lVolume);
    if (!Accepts()) return;
    Post(kBoxX_SetEffectsAndAmbientLevel, lVolume);
    Post(kBoxX_SetVoiceLevel, lVolume);
}

void cSoundPlayer::SetMusicVolume(int v)
{
    StoreOption(&OptionsRecon::m_nMusicVolume, v);
    if (Accepts()) Post(kBoxX_SetMusicLevel, v);
}

void cSoundPlayer::SetVOXVolume(int v)
{
    StoreOption(&OptionsRecon::m_nVOXVolume, v);
    if (Accepts()) Post(kBoxX_SetVoiceLevel, v);
}

void cSoundPlayer::SetAmbientVolume(int v)
{
    StoreOption(&OptionsRecon::m_nAmbientVolume, v);
    if (Accepts()) Post(kBoxX_SetAmbientLevel, v);
}
