// The track's state: construction, registers, volume, patches, the start,
// pause and end of a play, and the tick. The commands are in
// cTrackCommands.cpp.
#include "target/game/simulator/core/cTrack.h"

#include "common/base/core/Numeric.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSampleChannel.h"
#include "target/game/simulator/core/cSamplePatch.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cTarnSndSys.h"
#include "target/game/simulator/utility/SimRandom.h"

#include <algorithm>
#include <new>

namespace {

constexpr int32_t kTrackRefListStep = 65536;
constexpr int32_t kMusicGroup = 2;
// m_prob is a percentage; at 100 and above the draw is skipped.
constexpr int32_t kAlwaysPlays = 100;

}  // namespace

int32_t cTrack::HitListRef(int32_t list)
{
    // The bound stops at list 32766, whose handle is -2147418112; that leaves room for the largest
    // patch number, down to -2147483647, without overflow.
    if (list < 0 || list >= INT32_MAX / kTrackRefListStep) return 0;
    return -(list + 1) * kTrackRefListStep;
}

int32_t cTrack::PatchRef(int32_t list, int32_t patch)
{
    const int32_t listRef = HitListRef(list);
    // patch + 1 must stay below 65536, or the handle would run into the next list's. PatchRef(1,
    // 2) is -131072 - 3 = -131075.
    if (!listRef || patch < 0 || patch >= kTrackRefListStep - 1) return 0;
    return listRef - (patch + 1);
}

cTrack::cTrack(ERSoundEvent* event) : m_soundEvent(event)
{
    m_soundEvent->AddRef();
    if (NumHitLists() > 0) {
        m_currentList = 0;
        // The default patch, which PlayPause uses when nothing else was written to register 11.
        // Kill leaves this field as it is, so a chosen patch carries over to the next play.
        m_lPatchId = m_soundEvent->m_hitlists[0].GetSize() > 0 ? PatchRef(0, 0) : 0;
    }
    m_tdrPlayPos = m_soundEvent->m_trackData;
    m_tdrLoopPos = m_tdrPlayPos;
    m_tdrCurrentInstructionPos = m_tdrPlayPos;
}

cTrack::~cTrack()
{
    OnEndPlaying();
    NoteOff();
    delete m_pChannel;
    m_pChannel = nullptr;
    delete m_pCurrentPatch;
    m_pCurrentPatch = nullptr;
    if (g_pHitMan) {
        // Neither the tick's walk nor the duck map may keep a deleted track.
        g_pHitMan->RemoveFromUpdateList(this);
        // OnEndPlaying clears the entry just for events with the duck bit, but a program can write
        // register 17 itself, so it is cleared here in every case.
        g_pHitMan->DuckMapSetSndobPri(this, 0);
        if (cSoundCache* const cache = g_pHitMan->GetSoundCache()) cache->onTrackDelete(this);
    }
    // Comes last, since OnEndPlaying above still reads the event.
    m_soundEvent->DelRef();
}

int cTrack::GetMinRange() const { return m_soundEvent->m_minRange; }
int cTrack::GetMaxRange() const { return m_soundEvent->m_maxRange; }
int cTrack::GetControlGroup() const { return m_soundEvent->m_controlGroup; }
int cTrack::GetArgsType() const { return m_soundEvent->m_argsType; }

// Without a hit manager the time is 0, and a next-command time of 0 means that no command is due.
uint32_t cTrack::Now() const { return g_pHitMan ? g_pHitMan->Timer().GetElapsedTime() : 0; }

// 0 ticks lets the next command run in the same tick. A negative wait can wrap: at time 10, -20
// gives a value with the sign bit set, which the tick reports as an error.
void cTrack::ScheduleIn(int32_t ticks) { m_lTimeNextCommand = Now() + uint32_t(ticks); }

void cTrack::Rewind()
{
    m_tdrPlayPos = m_soundEvent->m_trackData;
    m_tdrLoopPos = m_tdrPlayPos;
}

int32_t cTrack::NumHitLists() const { return m_soundEvent->m_hitlists.GetSize(); }

int32_t cTrack::ResolveList(int32_t ref) const
{
    // Accepts exact multiples alone, so a patch handle such as -65537 is refused while -65536
    // gives list 0.
    if (ref >= 0 || ref % kTrackRefListStep != 0) return -1;
    const int64_t list = -int64_t(ref) / kTrackRefListStep - 1;
    return list < NumHitLists() ? int32_t(list) : -1;
}

const SndEvtHitPatch* cTrack::ResolvePatch(int32_t ref) const
{
    if (ref >= 0) return nullptr;
    const int64_t magnitude = -int64_t(ref);
    const int64_t list = magnitude / kTrackRefListStep - 1;
    // The remainder holds patch + 1, so a bare list handle gives -1 and resolves to null. For
    // -131075 the quotient 2 and the remainder 3 give list 1, patch 2.
    const int64_t patch = magnitude % kTrackRefListStep - 1;
    if (patch < 0 || list < 0 || list >= NumHitLists()) return nullptr;
    const SndEvtHitList& hits = m_soundEvent->m_hitlists[int32_t(list)];
    return patch < hits.GetSize() ? &hits[int32_t(patch)] : nullptr;
}

int32_t cTrack::GetVHitList(int32_t index) const
{
    const int32_t count = NumHitLists();
    if (count == 0) return 0;
    // An index out of range is moved to the first or last list instead of failing, so data-driven
    // indexes still get a list.
    if (index < 0) index = 0;
    if (index >= count) index = count - 1;
    return HitListRef(index);
}

void cTrack::SetCompareFlags(int32_t x, int32_t y)
{
    m_bCompareFlagEqual = x == y;
    m_bCompareFlagGreater = x > y;
    m_bCompareFlagLess = x < y;
}

int32_t cTrack::RegisterVal(int32_t reg) const
{
    switch (reg) {
    case kRegVolume: return m_lVolume;
    case kRegPan: return m_lPan;
    case kRegPatch: return m_lPatchId;
    case kRegFadeOn: return m_fadeOn;
    case kRegKillAfterFade: return m_killAfterFade;
    case kRegFadeVar: return m_fadeVar;
    case kRegFadeDest: return m_fadeDest;
    case kRegFadeSpeed: return m_fadeSpeed;
    // Reads the shared active priority, not what this track wrote; writes to register 17 go to the
    // duck map under this track.
    case kRegDuckPri: return cHitMan::s_activeDuckPri;
    default: return reg >= 1 && reg <= 8 ? m_regs[size_t(reg - 1)] : 1;
    }
}

bool cTrack::SetRegister(int32_t reg, int32_t value)
{
    // Each register write also compares the value with 0, so a program can jump on a result
    // without a test command. Keep this in mind when adding internal writes, as they change the
    // program's flags.
    SetCompareFlags(value, 0);
    switch (reg) {
    case kRegVolume:
        m_lVolume = value;
        UpdateVolPan();
        return true;
    case kRegPan:
        m_lPan = value;
        UpdateVolPan();
        return true;
    case kRegPatch:
        m_lPatchId = value;
        if (!SetPatch(value, m_timeToPlayAt)) return false;
        UpdateVolPan();
        return true;
    // A fade can be switched on only while the track plays; before that the write stores 0.
    case kRegFadeOn: m_fadeOn = m_bIsPlaying && value != 0 ? 1 : 0; return true;
    case kRegKillAfterFade: m_killAfterFade = value; return true;
    case kRegFadeVar: m_fadeVar = value; return true;
    case kRegFadeDest: m_fadeDest = value; return true;
    case kRegFadeSpeed: m_fadeSpeed = value; return true;
    case kRegDuckPri:
        if (g_pHitMan) g_pHitMan->DuckMapSetSndobPri(this, value);
        return true;
    default:
        if (reg >= 1 && reg <= 8) m_regs[size_t(reg - 1)] = value;
        return true;
    }
}

// Volumes are shares of 1024 multiplied together: track 512, event 1024 and group 512 give 512,
// then 256. The music floor comes next and ducking last, so ducked music can fall below the floor.
int32_t cTrack::CalculateCurrentVolume() const
{
    // Products wrap at 32 bits as the console's did.
    int32_t v = int32_t(uint32_t(m_lVolume) * m_soundEvent->m_volume) / kFullVolume;
    const int32_t group = m_soundEvent->m_controlGroup;
    if (group != 0 && g_pHitMan) v = int32_t(uint32_t(v) * uint32_t(g_pHitMan->ControlGroup(group)->Volume())) / kFullVolume;
    if (group == kMusicGroup) {
        // With the option at 5 the floor is 1024 * 0.15 * 0.5 = 76.8 before conversion; at 0 there
        // is no floor.
        const float floor = float(kFullVolume) * g_musicMinVolume * float(cTarnSndSys::MusicOption()) / 10.0f;
        v = std::max(v, ConsoleFloatToS32(floor));
    }
    const int32_t pri = m_soundEvent->m_duckingPri;
    // Strictly lower priorities are ducked; an event equal to its group's maximum keeps its
    // volume.
    const bool ducked = (group == 1 && pri < s_maxSfxDuckPri) || (group == 2 && pri < s_maxMusicDuckPri) ||
                        (group == 3 && pri < s_maxVoxDuckPri);
    if (ducked) v = s_superDuckEnabled ? 0 : v / 2;
    return v;
}

int cTrack::UpdateVolPan()
{
    if (m_pChannel) {
        m_pChannel->SetVolume(CalculateCurrentVolume());
        m_pChannel->SetPan(m_lPan);
    }
    return 1;
}

void cTrack::NoteOff()
{
    if (m_pChannel) m_pChannel->NoteOff();
}

// Releases the old note, patch and channel before looking up the new one, so handle 0 serves as a
// plain release, as in Kill. A handle that resolves to none also returns 1; 0 means that the patch
// could not be allocated.
int cTrack::SetPatch(int32_t patchId, float timeToPlayAt)
{
    if (m_pCurrentPatch) {
        NoteOff();
        delete m_pCurrentPatch;
        m_pCurrentPatch = nullptr;
    }
    if (m_pChannel) {
        m_pChannel->Shutdown();
        delete m_pChannel;
        m_pChannel = nullptr;
    }
    const SndEvtHitPatch* const patch = ResolvePatch(patchId);
    if (!patch) return 1;
    m_pCurrentPatch = new (std::nothrow) cSamplePatch(patch, timeToPlayAt, m_isFootStep);
    if (!m_pCurrentPatch) return 0;
    m_pCurrentPatch->SetLooped(m_soundEvent->m_loop);
    m_pChannel = m_pCurrentPatch->CreateChannel();
    UpdateVolPan();
    return 1;
}

bool cTrack::OnStartPlaying()
{
    const int32_t prob = m_soundEvent->m_prob;
    // A m_prob of 30 plays on draws 0 to 29; 0 refuses without drawing.
    if (prob < kAlwaysPlays && (prob == 0 || int32_t(SRand(100)) >= prob)) return false;
    // One less than the event's own priority is entered: priority 5 enters 4, which ducks events
    // below 4 and spares this one. Priority 1 is left out because it would enter 0, the value that
    // clears the entry.
    if ((m_soundEvent->m_duck & 1) && m_soundEvent->m_duckingPri > 1) SetRegister(kRegDuckPri, m_soundEvent->m_duckingPri - 1);
    return true;
}

// True tells the End command to stop the track, false to run the program again.
bool cTrack::OnEndPlaying()
{
    if (m_soundEvent->m_duck & 1) SetRegister(kRegDuckPri, 0);
    return m_soundEvent->m_loop == 0;
}

int cTrack::PlayPause(int source, int volume, int pan, float timeToPlayAt)
{
    m_timeToPlayAt = timeToPlayAt;
    if (m_bIsPlaying && m_soundEvent->m_interrupt) return 1;
    // A second call on a paused track resumes it and ignores the new source, volume and pan.
    if (m_bIsPlaying && IsPaused()) {
        Unpause();
        return 1;
    }
    const int32_t group = GetControlGroup();
    // A muted group does not start the track at all, yet 1 is returned. Music is exempt, as its
    // volume has a floor of its own.
    if (group != kMusicGroup && g_pHitMan && g_pHitMan->ControlGroup(group)->Volume() == 0) return 1;
    m_regs.fill(0);
    m_lPan = pan;
    m_fadeOn = m_killAfterFade = m_fadeVar = m_fadeDest = m_fadeSpeed = 0;
    SetRegister(1, source);
    SetRegister(2, volume);
    SetRegister(3, pan);
    m_lPauseRefs = 0;
    SetRegister(kRegVolume, volume);
    if (GetArgsType() == 1 || GetArgsType() == 2) m_lSource = source;
    // A lost draw returns 1 as well, so the result does not tell whether the track started;
    // IsPlaying does.
    if (!OnStartPlaying()) return 1;
    SetPatch(m_lPatchId, timeToPlayAt);
    UpdateVolPan();
    Rewind();
    m_lTimeNextCommand = Now();
    // Must be set before Pause, which skips the channel of a track that is not playing. The
    // commands begin once Unpause puts the track on the update list.
    m_bIsPlaying = true;
    Pause();
    return 1;
}

int cTrack::Pause()
{
    // Set rather than counted, so one Unpause undoes several pauses.
    m_lPauseRefs = 1;
    if (!m_bIsPlaying) return 1;
    if (m_pChannel) m_pChannel->Pause();
    if (g_pHitMan) g_pHitMan->RemoveFromUpdateList(this);
    return 1;
}

int cTrack::Unpause()
{
    m_lPauseRefs = 0;
    if (!m_bIsPlaying) return 1;
    if (m_pChannel) m_pChannel->Unpause();
    // The rest of an interrupted wait is dropped: the next command is due at once.
    m_lTimeNextCommand = Now();
    if (g_pHitMan) g_pHitMan->AddToUpdateList(this);
    return 1;
}

int cTrack::Stop()
{
    if (!m_bIsPlaying) return 1;
    if (m_pChannel && m_pChannel->IsPlaying()) {
        // At full volume the fade takes 11 ticks: ten steps of 100 leave 24, and the eleventh
        // lands on 0. The tick then sees kill-after-fade with the fade off and calls Kill.
        SetRegister(kRegFadeDest, 0);
        SetRegister(kRegFadeVar, kRegVolume);
        SetRegister(kRegFadeSpeed, kStopFadeSpeed);
        m_killAfterFade = 1;
        SetRegister(kRegFadeOn, 1);
        return 1;
    }
    return Kill();
}

int cTrack::Kill()
{
    m_bIsPlaying = false;
    NoteOff();
    SetPatch(0, cTarnSndSys::Now());
    m_tdrPlayPos = m_soundEvent->m_trackData;
    // 0 ends the command loop in HandleTimerCallback, which may be running the very command that
    // led here.
    m_lTimeNextCommand = 0;
    if (g_pHitMan) {
        g_pHitMan->RemoveFromUpdateList(this);
        g_pHitMan->DuckMapSetSndobPri(this, 0);
    }
    m_regs.fill(0);
    m_fadeOn = m_fadeVar = m_fadeDest = m_fadeSpeed = m_killAfterFade = 0;
    return 1;
}

void cTrack::HandleTrackFlowError(const char* message)
{
    // The pointer is kept, not the text, so messages must outlive the track, as string literals
    // do.
    m_lastFlowError = message;
    // Traced before Kill, which moves the position back to the start.
    m_tdrPlayPos.Trace(message);
    Kill();
}

void cTrack::DoFadeStep()
{
    const int32_t x = RegisterVal(m_fadeVar);
    if (m_fadeSpeed == 0) m_fadeOn = 0;
    // The sign is turned towards the destination, so programs may give the speed either way round.
    // Already at the destination, the step overshoots, is held there and ends the fade.
    if ((m_fadeSpeed > 0) != (x < m_fadeDest)) m_fadeSpeed = -m_fadeSpeed;
    int32_t n = int32_t(uint32_t(x) + uint32_t(m_fadeSpeed));
    // Landing exactly does not end the fade: from 200 to 0 by 100 it reads 100, then 0, and a
    // third tick switches it off.
    if ((m_fadeSpeed > 0 && n > m_fadeDest) || (m_fadeSpeed < 0 && n < m_fadeDest)) {
        n = m_fadeDest;
        m_fadeOn = 0;
    }
    // Going through SetRegister lets a volume fade reach the channel, but it also resets the
    // compare flags, so a fade can change them between a program's compare and its jump if a wait
    // lies between.
    SetRegister(m_fadeVar, n);
}

void cTrack::HandleTimerCallback()
{
    if (!m_bIsPlaying || IsPaused()) return;
    if (m_fadeOn) DoFadeStep();
    if (m_killAfterFade && !m_fadeOn) {
        Kill();
        m_killAfterFade = 0;
        return;
    }
    const uint32_t now = Now();
    // Times with the sign bit set are refused, since the comparisons below would no longer hold
    // across the wrap.
    if (int32_t(now) < 0) {
        HandleTrackFlowError("Timer wrapped around while at breakpoint");
        return;
    }
    int32_t commands = 0;
    // The sign is looked at before the time, so a wait that wrapped below 0
    // is caught rather than left waiting for ever.
    while (m_lTimeNextCommand != 0) {
        if (int32_t(m_lTimeNextCommand) < 0) {
            HandleTrackFlowError("Instruction time wrapped around while at breakpoint");
            return;
        }
        if (now < m_lTimeNextCommand) return;
        DoCommand();
        // The 102nd command in one tick kills the track even if it is itself a wait, so at most
        // 101 can pass.
        if (++commands == kMaxCommandsPerTick) {
            HandleTrackFlowError("Too many instructions executed without wait (infinite loop?)");
            return;
        }
    }
}
