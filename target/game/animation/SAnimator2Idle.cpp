// The idles a person shows between requests: the standing loop with a
// fidget now and then, the sitting, lying, impatient and dead loops, and a
// low-motive idle that shows a need. Every idle clip is referenced
// asynchronously and started only once loaded, so the current idle plays on
// until the next is ready; each kind holds at most one reference, tracked by
// its flag.
#include "target/game/animation/SAnimator2.h"

#include "common/base/core/Rand.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/AwarenessManager.h"
#include "target/game/animation/EVok.h"
#include "target/game/simulator/object/cXPerson.h"

namespace {

// These constants index the standard animation table that GetStdAnimRef searches for a person;
// they are not clip ids. StdAnim turns an index into the clip to play.
constexpr StdAnimIdx kAnimSittingLoop = 1;
constexpr StdAnimIdx kAnimSittingFloorLoop = 2;
constexpr StdAnimIdx kAnimStandingLoop = 3;
constexpr StdAnimIdx kAnimImpatientIdle = 65;
constexpr StdAnimIdx kAnimImpatientSocial = 66;
constexpr StdAnimIdx kAnimIdleFidget1 = 67;
constexpr StdAnimIdx kAnimIdleFidget2 = 68;
constexpr StdAnimIdx kAnimIdleFidget3 = 69;
constexpr StdAnimIdx kAnimIdleBase = 70;
constexpr StdAnimIdx kAnimDead = 77;
// An idle that ends on its own pose rather than looping.
constexpr uint32_t kKeepsEndActionAnimId = 0xBE5C96F1;

// The motives read for a low-motive idle, in the order ties are settled.
constexpr int32_t kLowMotives[] = {5, 9, 7, 8, 14, 15};

// Each motive listed in kLowMotives needs a case here. One without a case, or the 0 that means no
// low motive, falls through to the standing loop, so a motive added only to the list would show no
// need at all.
StdAnimIdx LowMotiveAnim(int32_t motive)
{
    switch (motive) {
    case 5: return 60;
    case 7: return 62;
    case 8: return 63;
    case 9: return 58;
    case 14: return 64;
    case 15: return 61;
    default: return kAnimStandingLoop;
    }
}

// Accepts null and id 0 as not loaded, so the result of a failed lookup can be passed straight in.
bool Loaded(const AnimRef* anim) { return anim && anim->id != 0 && _animman.IsLoaded(anim->id); }

}  // namespace

// Looks the index up for this person. No person, a failed lookup and a clip id of 0 all come back
// as null, so callers need only test the pointer before using its id.
const AnimRef* SAnimator2::StdAnim(StdAnimIdx idx, bool& scale)
{
    const AnimRef* anim = nullptr;
    scale = false;
    if (!m_pPerson || !GetStdAnimRef(m_pPerson, idx, anim, scale)) return nullptr;
    return anim && anim->id != 0 ? anim : nullptr;
}

// Returns the number of the lowest motive if it lies below the tweak value, otherwise 0. Zero can
// stand for none because kLowMotives has no motive 0. While kLowMotiveShownFlag is set the answer
// stays 0, which keeps the same need from being shown again at each reselection.
int32_t SAnimator2::shouldUseLowMotiveIdle()
{
    if (!m_pPerson || m_pPerson->IsCarryingDCObject() || (m_StateFlags & kLowMotiveShownFlag) != 0) return 0;
    if (m_locomotion_state == SANIMATOR2_LOCOMOTION_WATER || m_pPerson->IsChimp() || m_pPerson->IsBoar()) return 0;
    int32_t lowest = kLowMotives[0];
    // The comparison is strict, so the earlier entry wins a tie: with motives 9 and 7 equally low
    // and the rest higher, 9 is kept because it comes before 7 in the list.
    for (const int32_t m : kLowMotives)
        if (m_pPerson->GetMotive(m) < m_pPerson->GetMotive(lowest)) lowest = m;
    return m_pPerson->GetMotive(lowest) < MiscTweakTool::kLowMotiveValue ? lowest : 0;
}

// Can be called again each frame while the clip loads: the same clip finds the flag set and takes
// no second reference. A different clip first releases the old one, because m_AnimLowMotivePending
// has room for a single id.
void SAnimator2::SetPendingLowMotiveAnim(const AnimRef* anim)
{
    if (!anim || anim->id == 0) return;
    if ((m_StateFlags & kLowMotiveHeldFlag) != 0 && m_AnimLowMotivePending != anim->id) ClearLowMotivePendingAnim();
    if ((m_StateFlags & kLowMotiveHeldFlag) != 0) return;
    _animman.AddRefAsync(anim->id);
    m_AnimLowMotivePending = anim->id;
    m_StateFlags |= kLowMotiveHeldFlag;
}

// Releases by the stored id instead of looking the clip up again, so the right reference goes even
// if m_lowMotiveIdle has changed since. The chosen motive itself is left alone.
void SAnimator2::ClearLowMotivePendingAnim()
{
    if ((m_StateFlags & kLowMotiveHeldFlag) == 0 || m_AnimLowMotivePending == 0) return;
    _animman.DelRefAsync(m_AnimLowMotivePending, ENABLE_CACHING);
    m_AnimLowMotivePending = 0;
    m_StateFlags &= ~kLowMotiveHeldFlag;
}

// The clip returned may still be loading. Callers have to check kLowMotiveHeldFlag together with
// Loaded before they start it.
const AnimRef* SAnimator2::LoadOptionalIdleAnim(bool& scale)
{
    scale = false;
    if (m_lowMotiveIdle == 0) return nullptr;
    const AnimRef* const anim = StdAnim(LowMotiveAnim(m_lowMotiveIdle), scale);
    SetPendingLowMotiveAnim(anim);
    return anim;
}

void SAnimator2::UnloadOptionalIdleAnim()
{
    ClearLowMotivePendingAnim();
    m_lowMotiveIdle = 0;
}

// Abandons the planned fidget and restarts the count towards the next one. A clip that GetRef
// already finds is released with DelRef, one still on its way with DelRefAsync.
void SAnimator2::UnloadPendingLongIdleAnim()
{
    m_IdleCount = 0;
    if ((m_StateFlags & kLongIdleHeldFlag) != 0) {
        bool scale = false;
        if (const AnimRef* const anim = StdAnim(m_pendingLongIdle, scale)) {
            if (_animman.GetRef(anim->id)) _animman.DelRef(anim->id, ENABLE_CACHING);
            else _animman.DelRefAsync(anim->id, ENABLE_CACHING);
        }
        m_StateFlags &= ~kLongIdleHeldFlag;
    }
    // Cleared last, because the lookup above needs the index to find which clip to release.
    m_pendingLongIdle = 0;
}

// Chooses the next standing idle, in the order low motive, loaded fidget, base idle. It also does
// the bookkeeping: m_IdleCount counts base idles since the last fidget, and m_pendingLongIdle
// holds a fidget that is chosen but not yet played. With a kReselectIdleCount of 4, three calls
// return the base idle and raise the count to 3; the fourth picks a fidget but still returns the
// base idle; the fifth returns the fidget if it has loaded.
StdAnimIdx SAnimator2::selectRandomIdle()
{
    const int32_t m = shouldUseLowMotiveIdle();
    if (m != 0) {
        UnloadPendingLongIdleAnim();
        if (m_lowMotiveIdle != 0 && m_lowMotiveIdle != m) UnloadOptionalIdleAnim();
        m_lowMotiveIdle = uint8_t(m);
        return LowMotiveAnim(m);
    }
    UnloadOptionalIdleAnim();
    m_StateFlags &= ~kLongIdlePlayingFlag;
    // With no idle running yet the base idle has to come first, and any planned fidget is dropped
    // so the count starts afresh.
    if (!ExecutingHas(E_AC_IDLE_TRACK | E_AC_SKILL_IDLE_TRACK)) {
        UnloadPendingLongIdleAnim();
        return kAnimIdleBase;
    }
    bool scale = false;
    if (m_pendingLongIdle != 0) {
        const AnimRef* const anim = StdAnim(m_pendingLongIdle, scale);
        if (Loaded(anim)) {
            // A fidget that was already loaded when it was chosen took no reference, hence the
            // flag test before the release.
            if ((m_StateFlags & kLongIdleHeldFlag) != 0) _animman.DelRef(anim->id, ENABLE_CACHING);
            m_StateFlags &= ~kLongIdleHeldFlag;
            m_StateFlags |= kLongIdlePlayingFlag;
            m_IdleCount = 0;
            const StdAnimIdx fidget = m_pendingLongIdle;
            m_pendingLongIdle = 0;
            return fidget;
        }
        // Covers a fidget that was loaded when chosen, so took no reference, but is no longer
        // loaded now: it is requested here and the base idle goes on meanwhile.
        if (anim && (m_StateFlags & kLongIdleHeldFlag) == 0) {
            _animman.AddRefAsync(anim->id);
            m_StateFlags |= kLongIdleHeldFlag;
        }
    } else if (m_IdleCount >= MiscTweakTool::kReselectIdleCount - 1) {
        // The low byte gives 0 to 255, so remainder 0 comes up 86 times in 256 and the other two
        // 85 times each; a byte of 200 leaves 2 and picks the third fidget.
        const int32_t r = (Rand() & 0xFF) % 3;
        StdAnimIdx fidget = r == 1 ? kAnimIdleFidget2 : r == 2 ? kAnimIdleFidget3 : kAnimIdleFidget1;
        const bool carrying = m_pPerson->IsCarrying() || (m_StateFlags & kHandCarryFlag) != 0 ||
                              (m_pAwarenessManager && m_pAwarenessManager->IsAutoCarryActive());
        // A male person who is carrying gets the second fidget whatever was drawn.
        if (m_pPerson->IsMale() && carrying) fidget = kAnimIdleFidget2;
        m_pendingLongIdle = uint8_t(fidget);
        const AnimRef* const anim = StdAnim(fidget, scale);
        if (anim && !Loaded(anim)) {
            _animman.AddRefAsync(anim->id);
            m_StateFlags |= kLongIdleHeldFlag;
        }
    }
    ++m_IdleCount;
    return kAnimIdleBase;
}

// Needed after each start of an idle, since speed and end action belong to the track. An end
// action of 0 makes the clip loop; the one excepted clip keeps its own. A null track is accepted,
// so callers pass on the result of SetTrackAnim unchecked.
void SAnimator2::SetIdleAnimPlaybackParameters(EACTrack* track)
{
    EAnimController* const ac = GetAnimController();
    if (!ac || !track) return;
    ac->SetTrackSpeed(track, m_TimeMultiplier);
    if (track->animID != kKeepsEndActionAnimId) track->animDef.endAction = 0;
}

// Blends into an idle at once, without waiting for the current one to finish as
// handleIdleAnimation does.
void SAnimator2::StartDefaultIdle()
{
    EAnimController* const ac = GetAnimController();
    if (!m_pPerson || !ac) return;
    const StdAnimIdx idx = selectRandomIdle();
    const int32_t m = shouldUseLowMotiveIdle();
    if (m_lowMotiveIdle != 0 && m_lowMotiveIdle != m) UnloadOptionalIdleAnim();
    m_lowMotiveIdle = uint8_t(m);
    bool scale = false;
    if (m != 0) {
        UnloadPendingLongIdleAnim();
        const AnimRef* const optional = LoadOptionalIdleAnim(scale);
        // Leaves with the reference still held. The current animation plays on, and
        // handleIdleAnimation sees the flag and starts the clip once it has loaded.
        if ((m_StateFlags & kLowMotiveHeldFlag) != 0 && !Loaded(optional)) return;
    }
    const AnimRef* const anim = StdAnim(idx, scale);
    if (!anim) return;
    EACTrack* const track = ac->SetTrackAnim(E_AC_IDLE_TRACK, anim->id, -1, BlendingTweakTool::kBlendToDefaultIdle,
                                             nullptr);
    // Has to come before ClearLowMotivePendingAnim, which zeroes the id compared here.
    if ((m_StateFlags & kLowMotiveHeldFlag) != 0 && m_AnimLowMotivePending == anim->id)
        m_StateFlags |= kLowMotiveShownFlag;
    ClearLowMotivePendingAnim();
    UpdateTrackScale(track, scale);
    SetIdleAnimPlaybackParameters(track);
    SetSkillName(anim);
    selectIdleOverlay();
}

// An overlay still waiting to load has nothing to fade, so only its reference is released; one
// already playing is blended out to zero intensity.
void SAnimator2::stopIdleOverlay()
{
    EAnimController* const ac = GetAnimController();
    if ((m_PendingStateFlags & kPendingIdleOverlay) != 0) {
        bool scale = false;
        if (const AnimRef* const anim = StdAnim(m_pendingIdleOverlay, scale)) {
            if (_animman.GetRef(anim->id)) _animman.DelRef(anim->id, ENABLE_CACHING);
            else _animman.DelRefAsync(anim->id, ENABLE_CACHING);
        }
        m_pendingIdleOverlay = 0;
        m_PendingStateFlags &= ~kPendingIdleOverlay;
        m_StateFlags &= ~kIdleOverlayPlayingFlag;
    } else if ((m_StateFlags & kIdleOverlayPlayingFlag) != 0) {
        m_StateFlags &= ~kIdleOverlayPlayingFlag;
        if (ac) ac->SetTrackBlendSmooth(E_AC_IDLE_OVERLAY_TRACK, 0.0f, BlendingTweakTool::kExitIdleOverlayBlend, 0.01f);
    }
}

// Starts a loaded idle on the idle track: after a shuffle over the turn
// blend, handing the shuffle's fade to the monitored track.
static EACTrack* StartIdleTrack(EAnimController& ac, uint32_t animId, EACTrack*& monitored)
{
    if ((ac.ExecutingFlags() & E_AC_SHUFFLE_TRACK) == 0) return ac.SetTrackAnim(E_AC_IDLE_TRACK, animId, -1, -1.0f, nullptr);
    // Starts as null, so the monitored pointer is cleared when the call hands back no outgoing
    // track.
    EACTrack* outgoing = nullptr;
    EACTrack* const track =
        ac.SetTrackAnim(E_AC_IDLE_TRACK, animId, -1, BlendingTweakTool::kTurnToIdleBlendTime, &outgoing);
    monitored = outgoing;
    return track;
}

// Runs each frame and adds _dt to the impatience timer. A low-motive clip being held has priority
// and cuts in as soon as it is loaded; otherwise a new idle is chosen only when the current one is
// complete or impatience has just set in.
void SAnimator2::handleIdleAnimation()
{
    EAnimController* const ac = GetAnimController();
    if (!ac) return;
    m_pVok->DrawVok(true);
    m_StateFlags &= ~kNoIdleOverlayFlag;
    // Compares with the state of the previous call, so it must run before m_IdleState is refreshed
    // below.
    if (!m_IdleInitialized || m_IdleState != m_pPerson->GetIdleState()) SetIdleInitialized(true);
    if ((m_PendingStateFlags & kPendingIdleOverlay) != 0) selectIdleOverlay();
    else if ((m_StateFlags & kIdleOverlayPlayingFlag) != 0 && ac->IsTrackAnimComplete(E_AC_IDLE_OVERLAY_TRACK))
        stopIdleOverlay();

    m_IdleState = m_pPerson->GetIdleState();
    const bool done = ac->IsTrackAnimComplete(E_AC_IDLE_TRACK | E_AC_SKILL_IDLE_TRACK);
    bool impatient = false;
    if (m_IdleState == 3) {
        // Detects the one frame on which the timer crosses the limit. With a limit of 10, going
        // from 9.98 to 10.01 sets impatient and cuts the idle short; on the next frame before is
        // already true, and later changes wait for the clip to end.
        const bool before = m_ImpatientTiming > MiscTweakTool::kImpatientWaitTime;
        m_ImpatientTiming += _dt;
        impatient = !before && m_ImpatientTiming > MiscTweakTool::kImpatientWaitTime;
        if (impatient) stopIdleOverlay();
    }

    bool scale = false;
    if ((m_StateFlags & kLowMotiveHeldFlag) != 0) {
        const AnimRef* const anim = StdAnim(LowMotiveAnim(m_lowMotiveIdle), scale);
        SetPendingLowMotiveAnim(anim);
        if (!Loaded(anim)) return;
        m_StateFlags |= kLowMotiveShownFlag;
        SetSkillName(anim);
        EACTrack* const track = StartIdleTrack(*ac, anim->id, m_pMonitoredTrack);
        UpdateTrackScale(track, scale);
        SetIdleAnimPlaybackParameters(track);
        ClearLowMotivePendingAnim();
        return;
    }
    if (!done && !impatient) return;

    StdAnimIdx choice = 0;
    switch (m_IdleState) {
    case 0:
        choice = selectRandomIdle();
        selectIdleOverlay();
        m_ImpatientTiming = 0.0f;
        break;
    case 1: choice = kAnimSittingLoop; m_ImpatientTiming = 0.0f; break;
    case 2: choice = kAnimSittingFloorLoop; m_ImpatientTiming = 0.0f; break;
    case 3:
        // The timer is not reset in this state, so once past the limit the impatient clip is
        // chosen again each time it completes.
        if (m_ImpatientTiming > MiscTweakTool::kImpatientWaitTime) {
            choice = kAnimImpatientSocial;
        } else {
            choice = selectRandomIdle();
            selectIdleOverlay();
        }
        break;
    case 4: choice = kAnimDead; m_ImpatientTiming = 0.0f; break;
    default: return;
    }
    if (m_lowMotiveIdle != 0) {
        const AnimRef* const optional = LoadOptionalIdleAnim(scale);
        // While the clip loads nothing new starts; the held branch above takes over on a later
        // frame.
        if ((m_StateFlags & kLowMotiveHeldFlag) != 0 && !Loaded(optional)) return;
    }
    const AnimRef* const anim = StdAnim(choice, scale);
    if (!anim) return;
    SetSkillName(anim);
    EACTrack* const track = StartIdleTrack(*ac, anim->id, m_pMonitoredTrack);
    UpdateTrackScale(track, scale);
    SetIdleAnimPlaybackParameters(track);
    if ((m_StateFlags & kLowMotiveHeldFlag) != 0 && m_AnimLowMotivePending == anim->id)
        m_StateFlags |= kLowMotiveShownFlag;
    ClearLowMotivePendingAnim();
}

// Does the same job for the skill idle track, but only a held low-motive clip replaces what plays
// there. kKeepRunningIdleFlag prevents even that, while the overlay is still looked after.
void SAnimator2::handleSkillIdleAnimation()
{
    EAnimController* const ac = GetAnimController();
    if (!ac) return;
    m_pVok->DrawVok(true);
    if ((m_PendingStateFlags & kPendingIdleOverlay) != 0) selectIdleOverlay();
    else if ((m_StateFlags & kIdleOverlayPlayingFlag) != 0 && ac->IsTrackAnimComplete(E_AC_IDLE_OVERLAY_TRACK))
        stopIdleOverlay();
    else selectIdleOverlay();
    if ((m_StateFlags & kKeepRunningIdleFlag) != 0 || (m_StateFlags & kLowMotiveHeldFlag) == 0) return;
    bool scale = false;
    const AnimRef* const anim = StdAnim(LowMotiveAnim(m_lowMotiveIdle), scale);
    SetPendingLowMotiveAnim(anim);
    if (!Loaded(anim)) return;
    m_StateFlags |= kLowMotiveShownFlag;
    EACTrack* const track = ac->SetTrackAnim(E_AC_SKILL_IDLE_TRACK, anim->id, -1, -1.0f, nullptr);
    UpdateTrackScale(track, scale);
    SetSkillName(anim);
    SetIdleAnimPlaybackParameters(track);
    ClearLowMotivePendingAnim();
}

// Call repeatedly until kImpatientStartedFlag is set: the first call requests the clip if needed
// and a later one starts it. After that the flag makes further calls do nothing.
void SAnimator2::handleImpatientIdleAnimation()
{
    EAnimController* const ac = GetAnimController();
    if (!ac || (m_StateFlags & kImpatientStartedFlag) != 0) return;
    bool scale = false;
    const AnimRef* const anim = StdAnim(kAnimImpatientIdle, scale);
    if (!anim) return;
    if (Loaded(anim)) {
        if ((m_StateFlags & kImpatientIdleHeldFlag) != 0) _animman.DelRef(anim->id, ENABLE_CACHING);
        EACTrack* const track =
            ac->SetTrackAnim(E_AC_IDLE_TRACK, anim->id, -1, BlendingTweakTool::kDefaultBlendTime, nullptr);
        UpdateTrackScale(track, scale);
        m_StateFlags |= kImpatientStartedFlag;
        m_StateFlags &= ~kImpatientIdleHeldFlag;
        ac->SetTrackPos(track, 0.0f, false);
    } else if ((m_StateFlags & kImpatientIdleHeldFlag) == 0) {
        _animman.AddRefAsync(anim->id);
        m_StateFlags |= kImpatientIdleHeldFlag;
    }
    // Reached while loading as well as on starting, so that a held low-motive idle does not cut in
    // over the impatient one.
    ClearLowMotivePendingAnim();
}

// Matters only between request and start. Starting the clip clears the held flag, so its reference
// is not released a second time here.
void SAnimator2::clearImpatientIdleAnimation()
{
    if ((m_StateFlags & kImpatientIdleHeldFlag) == 0) return;
    bool scale = false;
    if (const AnimRef* const anim = StdAnim(kAnimImpatientIdle, scale)) {
        if (_animman.GetRef(anim->id)) _animman.DelRef(anim->id, ENABLE_CACHING);
        else _animman.DelRefAsync(anim->id, ENABLE_CACHING);
    }
    m_StateFlags &= ~kImpatientIdleHeldFlag;
}

// Works as a step that is polled: kEngaged asks to be called again, kFalseComplete means the idle
// state has no clip. The anim output may already be set while the result is kEngaged, so use it
// only on completion.
TreeReturnCode SAnimator2::SelectAlgorithmicIdle(const AnimRef*& anim, bool& scale)
{
    anim = nullptr;
    scale = false;
    // An earlier request must arrive before a new clip is chosen; its reference and its share of
    // m_pendingCount are then given up together.
    if (m_AnimPending != 0) {
        if (!_animman.GetRef(m_AnimPending)) return kEngaged;
        _animman.DelRef(m_AnimPending, ENABLE_CACHING);
        m_AnimPending = 0;
        --m_pendingCount;
    }
    m_IdleState = m_pPerson->GetIdleState();
    StdAnimIdx idx = 0;
    switch (m_IdleState) {
    case 0:
    case 3: idx = selectRandomIdle(); break;
    case 1: idx = kAnimSittingLoop; break;
    case 2: idx = kAnimSittingFloorLoop; break;
    case 4: idx = kAnimDead; break;
    default: return kFalseComplete;
    }
    m_ImpatientTiming = 0.0f;
    if (m_lowMotiveIdle != 0) {
        anim = LoadOptionalIdleAnim(scale);
        return (m_StateFlags & kLowMotiveHeldFlag) != 0 && !Loaded(anim) ? kEngaged : kTrueComplete;
    }
    anim = StdAnim(idx, scale);
    return loadSkillAnim(anim);
}
