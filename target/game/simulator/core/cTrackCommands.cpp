// The track program's commands: one read and run by DoCommand. The
// position has moved past the command already, so jumps count from the
// next one and a repeat steps back by one.
#include "common/base/core/Numeric.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/core/SndCommands.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSampleChannel.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cTrack.h"
#include "target/game/simulator/utility/SimRandom.h"

#include <array>

namespace {

// Picks draw again at most this many times to avoid repeating the last one.
constexpr int32_t kPatchRedraws = 4;
constexpr int32_t kSongDraws = 100;
// More enabled songs than this in one list: the first ones in list order.
constexpr int32_t kMaxSongCandidates = 16;
// Also the polling interval of WaitUntilEqual and the delay used by End and TakeSequenceGroup.
constexpr int32_t kWaitForNoteTicks = 2;

bool SongEnabled(uint32_t eventId, uint32_t musicId)
{
    const OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon;
    if (!options) return true;
    return options->GetIsSongEnabledByResourceID(options->GetMusicGenreIndex(eventId), musicId);
}

}  // namespace

void cTrack::WriteRegister(int32_t reg, int32_t value)
{
    // The error kills the track, so code after a failed write works on cleared registers.
    if (!SetRegister(reg, value)) HandleTrackFlowError("Could not set register");
}

void cTrack::SetHitListRegister(int32_t reg, int32_t ref)
{
    WriteRegister(reg, ref);
    // Handles are negative, so the write has just set the less flag. With it cleared, equal means
    // handle 0, and for a real handle JumpIfNotEqual is the one conditional jump that is taken.
    m_bCompareFlagLess = false;
}

int32_t cTrack::PickRandom(uint32_t count)
{
    int32_t r = int32_t(SRand(count));
    if (count > 1) {
        // Up to five draws in all, so a repeat stays possible: with two entries and even draws, 1
        // time in 32.
        for (int32_t i = 0; i < kPatchRedraws && r == m_lLastChooseValue; ++i) r = int32_t(SRand(count));
        m_lLastChooseValue = r;
    }
    return r;
}

bool cTrack::JumpTaken(int8_t cmd) const
{
    const bool eq = m_bCompareFlagEqual, gt = m_bCompareFlagGreater, lt = m_bCompareFlagLess;
    switch (cmd) {
    case kSndCmd_Jump: return true;
    case kSndCmd_JumpIfEqual: return eq;
    case kSndCmd_JumpIfNotEqual: return !eq;
    case kSndCmd_JumpIfGreater: return gt && !eq;
    case kSndCmd_JumpIfLess: return lt && !eq;
    case kSndCmd_JumpIfGreaterOrEqual: return gt || eq;
    case kSndCmd_JumpIfLessOrEqual: return lt || eq;
    default: return false;
    }
}

void cTrack::NoteOn()
{
    // A handle that resolved to none made no channel without an error in SetPatch; the failure
    // shows up here and kills the track.
    if (!m_pChannel) {
        HandleTrackFlowError("Attempt to play note with no channel");
        return;
    }
    if (!m_pCurrentPatch) {
        HandleTrackFlowError("Attempt to play note with no patch");
        return;
    }
    m_pChannel->NoteOn();
    UpdateVolPan();
}

void cTrack::ChoosePatch(int32_t reg)
{
    // With no list selected the register keeps its value and just the less flag is cleared.
    if (m_currentList >= 0) {
        const SndEvtHitList& list = m_soundEvent->m_hitlists[m_currentList];
        if (list.GetSize() == 0) {
            HandleTrackFlowError("Attempt to choose from empty track list");
            return;
        }
        // When reg is 11 this write also builds the patch and its channel, ready for NoteOn.
        WriteRegister(reg, PatchRef(m_currentList, PickRandom(uint32_t(list.GetSize()))));
    }
    m_bCompareFlagLess = false;
}

void cTrack::ChooseSong(int32_t reg)
{
    if (NumHitLists() == 0) {
        HandleTrackFlowError("Attempt to choose from empty list of sound lists");
        return;
    }
    const int32_t listIndex = int32_t(SRand(uint32_t(NumHitLists())));
    const SndEvtHitList& list = m_soundEvent->m_hitlists[listIndex];
    if (list.GetSize() == 0) {
        HandleTrackFlowError("Attempt to choose from empty sound list");
        return;
    }
    std::array<uint32_t, kMaxSongCandidates> candidates{};
    int32_t k = 0;
    for (int32_t i = 0; i < list.GetSize() && k < kMaxSongCandidates; ++i) {
        if (SongEnabled(m_soundEvent->GetResId(), list[i].m_musicID)) candidates[size_t(k++)] = list[i].m_musicID;
    }
    // With no song enabled, any entry of the list may be chosen, so the choice still yields a
    // patch.
    if (k == 0) {
        SetHitListRegister(reg, PatchRef(listIndex, PickRandom(uint32_t(list.GetSize()))));
        return;
    }
    int32_t r = 0;
    if (k > 1) {
        r = int32_t(SRand(uint32_t(k)));
        // At most 100 draws including the first, so the loop ends even if the same value keeps
        // coming.
        for (int32_t draws = 1; draws < kSongDraws && r == m_lLastChooseValue; ++draws) r = int32_t(SRand(uint32_t(k)));
    }
    // An index among the enabled songs, not in the list, in the same field PickRandom uses.
    // Enabling or disabling songs can therefore shift which one counts as the last.
    m_lLastChooseValue = r;
    // The search needs no bound, as each candidate was copied from this same list. Entries sharing
    // a music id resolve to the first of them.
    int32_t patch = 0;
    while (list[patch].m_musicID != candidates[size_t(r)]) ++patch;
    SetHitListRegister(reg, PatchRef(listIndex, patch));
}

void cTrack::TakeSequenceGroup(int32_t group)
{
    if (group < cHitMan::kMinSequenceGroup || group > cHitMan::kMaxSequenceGroup) {
        HandleTrackFlowError("Bad group id");
        return;
    }
    ERSoundEvent* const prev = g_pHitMan->SequenceGroupTrackId(group);
    // Claimed before the old track is faded, so that the repeat of this command finds its own
    // event and returns at the next line.
    g_pHitMan->SetSequenceGroupTrackId(group, m_soundEvent);
    if (!prev || prev == m_soundEvent || !g_pHitMan->GetSoundCache()->IsInMemory(prev)) return;
    cTrack* const other = g_pHitMan->GetSoundCache()->GetTrackObject(prev, false);
    // An old track already at volume 0 needs no fade, so it is killed and this program goes on
    // without waiting.
    if (other->RegisterVal(kRegVolume) == 0) {
        other->Kill();
        return;
    }
    // A volume fade already running keeps its speed and destination. Otherwise the destination is
    // whatever the old track holds, 0 since its PlayPause unless written later.
    if (!(other->RegisterVal(kRegFadeOn) != 0 && other->RegisterVal(kRegFadeVar) == kRegVolume)) {
        other->SetRegister(kRegFadeSpeed, kSequenceFadeSpeed);
        other->SetRegister(kRegFadeVar, kRegVolume);
        other->SetRegister(kRegFadeOn, 1);
    }
    // Done again once the old track has had two ticks of its fade; by then
    // the group holds this event.
    m_tdrPlayPos = m_tdrCurrentInstructionPos;
    ScheduleIn(kWaitForNoteTicks);
}

void cTrack::DoCommand()
{
    // Kept before the read moves the position, so that TakeSequenceGroup can run its command
    // again.
    m_tdrCurrentInstructionPos = m_tdrPlayPos;
    const SndCommandBytes c = m_tdrPlayPos.ReadCommand();
    if (SndCommandIsIllegal(c.m_cmd)) {
        HandleTrackFlowError("Illegal Instruction");
        return;
    }
    const int32_t a = c.m_reg1;
    // Operands are read before any write, so a command may use the same register as source and
    // target. Numbers outside the known registers read as 1.
    const int32_t av = RegisterVal(c.m_reg1), bv = RegisterVal(c.m_reg2), cv = RegisterVal(c.m_reg3);
    switch (c.m_cmd) {
    case kSndCmd_NoteOn: NoteOn(); break;
    case kSndCmd_SetImmediate: case 5: WriteRegister(a, c.Val()); break;
    case kSndCmd_CopyRegister: case 75: WriteRegister(a, bv); break;
    case kSndCmd_Wait: ScheduleIn(av); break;
    case kSndCmd_WaitForNote:
        ScheduleIn(kWaitForNoteTicks);
        // Steps back onto this command, which then polls the channel every two ticks.
        if (m_pChannel && m_pChannel->IsPlaying()) RepeatCommand();
        break;
    case kSndCmd_End:
        if (OnEndPlaying()) {
            // Scheduled before Stop, because Stop may call Kill, whose time of 0 must stand;
            // scheduling afterwards would make a killed track's commands due again.
            ScheduleIn(kWaitForNoteTicks);
            Stop();
        } else {
            // Also resets the loop mark. No wait is added, so a looped program without one of its
            // own runs into the limit of commands per tick.
            Rewind();
        }
        break;
    case kSndCmd_Test: SetCompareFlags(av, 0); break;
    // Arithmetic is done unsigned so that overflow wraps; signed overflow would be undefined.
    case kSndCmd_Add: WriteRegister(a, int32_t(uint32_t(av) + uint32_t(bv))); break;
    case kSndCmd_Sub: WriteRegister(a, int32_t(uint32_t(av) - uint32_t(bv))); break;
    case kSndCmd_Div: WriteRegister(a, SafeDiv(av, bv)); break;
    case kSndCmd_Mul: WriteRegister(a, int32_t(uint32_t(av) * uint32_t(bv))); break;
    case kSndCmd_Compare: SetCompareFlags(av, bv); break;
    // The upper bound is excluded: registers holding 10 and 15 give 10 to 14.
    case kSndCmd_Random: WriteRegister(a, int32_t(uint32_t(bv) + SRand(uint32_t(cv) - uint32_t(bv)))); break;
    // Until a program sets a mark, this is its start.
    case kSndCmd_GotoLoopMark: m_tdrPlayPos = m_tdrLoopPos; break;
    case kSndCmd_SetLoopMark: m_tdrLoopPos = m_tdrPlayPos; break;
    case kSndCmd_ChoosePatch: ChoosePatch(a); break;
    case kSndCmd_Jump:
    case kSndCmd_JumpIfEqual:
    case kSndCmd_JumpIfNotEqual:
    case kSndCmd_JumpIfGreater:
    case kSndCmd_JumpIfLess:
    case kSndCmd_JumpIfGreaterOrEqual:
    case kSndCmd_JumpIfLessOrEqual:
        // If the next command is number 8, a value of -3 continues at 5, 0 changes nothing, and -1
        // lands on this jump again.
        if (JumpTaken(c.m_cmd)) m_tdrPlayPos += c.Val();
        break;
    case kSndCmd_SetHitList: {
        const int32_t list = ResolveList(av);
        if (list < 0) {
            HandleTrackFlowError("Undefined Hit List");
            break;
        }
        m_currentList = list;
        break;
    }
    case kSndCmd_TakeSequenceGroup: TakeSequenceGroup(av); break;
    case kSndCmd_GetSourceData: {
        int result = 0;
        if (!g_pHitMan->GetSourceDataField(bv, cv, &result)) {
            HandleTrackFlowError("Illegal source parameter request");
            break;
        }
        WriteRegister(a, result);
        break;
    }
    case kSndCmd_WaitUntilEqual:
        // The program stands still here, so the values must change from outside it, for instance
        // through a fade step or the shared duck priority.
        if (av != bv) {
            RepeatCommand();
            ScheduleIn(kWaitForNoteTicks);
        }
        break;
    case kSndCmd_GetFirstHitList: SetHitListRegister(a, GetVHitList(0)); break;
    case kSndCmd_GetSourceHitList: {
        int result = 0;
        // Register 1 holds the source PlayPause was given, unless the program has overwritten it.
        if (!g_pHitMan->GetSourceDataField(RegisterVal(1), 0, &result)) {
            HandleTrackFlowError("Illegal source parameter request");
            break;
        }
        SetHitListRegister(a, GetVHitList(result));
        break;
    }
    case kSndCmd_GetHitList: SetHitListRegister(a, GetVHitList(c.Val())); break;
    case kSndCmd_ChooseSong: ChooseSong(a); break;
    case kSndCmd_GetHitListByRegister: SetHitListRegister(a, GetVHitList(bv)); break;
    // A legal command without a case does nothing, and the program moves on to the next.
    default: break;
    }
}
