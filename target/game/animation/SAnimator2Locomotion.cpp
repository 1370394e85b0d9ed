// Locomotion tracks: which standard clip shows each kind of movement (walk
// and run loops, their curve overlays, turns on the spot and into a walk,
// their swimming substitutes) and how the route's phases put them on the
// controller: the walk started and re-rated from the speed, faded into the
// standing idle as the person brakes, and the turn clip played at the rate
// that makes it last as long as the turn. Only clockwise turns exist; a
// counter-clockwise turn plays one mirrored.
#include "target/game/animation/SAnimator2.h"

#include "common/engine/graphics/EACTrack.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cmath>

namespace locomotion {

constexpr StdAnimIdx kAnimStandingLoop = 3;
constexpr StdAnimIdx kAnimStandingTurn180CW = 4;
constexpr StdAnimIdx kAnimStandingTurn90CW = 6;
constexpr StdAnimIdx kAnimStandingTurn45CW = 8;
constexpr StdAnimIdx kAnimStandingTurn22halfCW = 14;
constexpr StdAnimIdx kAnimStandingTurn135CW = 17;
constexpr StdAnimIdx kAnimWalkLowEnergy = 18;
constexpr StdAnimIdx kAnimWalkingLoop = 20;
constexpr StdAnimIdx kAnimRunningLoop = 21;
constexpr StdAnimIdx kAnimStandToWalkTurn45CW = 29;
constexpr StdAnimIdx kAnimStandToWalkTurn90CW = 31;
constexpr StdAnimIdx kAnimStandToWalkTurn135CW = 33;
constexpr StdAnimIdx kAnimStandToWalkTurn180CW = 35;
constexpr StdAnimIdx kAnimRunStopLeft = 49;
constexpr StdAnimIdx kAnimRunStopRight = 50;
constexpr StdAnimIdx kAnimMotiveLowBladderWalk = 59;
constexpr StdAnimIdx kAnimRunGhost = 73;
constexpr StdAnimIdx kAnimWalkGhost = 74;
constexpr StdAnimIdx kAnimWalkCurve = 75;
constexpr StdAnimIdx kAnimRunCurve = 76;
constexpr StdAnimIdx kAnimSwimTurnInPlace22halfCW = 79;
constexpr StdAnimIdx kAnimSwimTurnInPlace45CW = 80;
constexpr StdAnimIdx kAnimSwimTurnInPlace90CW = 81;
constexpr StdAnimIdx kAnimSwimTurnInPlace135CW = 82;
constexpr StdAnimIdx kAnimSwimTurnInPlace180CW = 83;
constexpr StdAnimIdx kAnimSwimIdle = 84;
constexpr StdAnimIdx kAnimSwimTread = 85;
constexpr StdAnimIdx kAnimSwimFreeStyle = 86;
constexpr StdAnimIdx kAnimSwimTread2Idle = 87;
// Used in two ways: a monitored fade that drops below it counts as finished, and the curve overlay
// starts at it, present on the controller but practically invisible.
constexpr float kIntensityFloor = 0.0001f;
// Passed to SetTrackCleanup and tested again in TrackCleanup, so both places must use the same
// bit.
constexpr uint32_t kCleanupOnEnd = 1;
constexpr uint8_t kHoldLastFrame = 1;
constexpr uint8_t kLoop = 0;

bool IsLoaded(const AnimRef* anim) { return anim && _animman.IsLoaded(anim->id); }

}  // namespace locomotion

// On land the index passes through unchanged. In water several land clips share one swimming clip,
// so standing turns and turns into a walk look the same. Whatever has no case becomes the swimming
// idle, including the standing loop and the swimming indexes themselves: 80 passed in would come
// out as 84, so do not translate an index twice.
StdAnimIdx SAnimator2::GetLocomotionAnimIndex(StdAnimIdx idx) const
{
    using namespace locomotion;
    if (m_locomotion_state != SANIMATOR2_LOCOMOTION_WATER) return idx;
    switch (idx) {
    case kAnimStandingTurn180CW:
    case kAnimStandToWalkTurn180CW: return kAnimSwimTurnInPlace180CW;
    case kAnimStandingTurn90CW:
    case kAnimStandToWalkTurn90CW: return kAnimSwimTurnInPlace90CW;
    case kAnimStandingTurn45CW:
    case kAnimStandToWalkTurn45CW: return kAnimSwimTurnInPlace45CW;
    case kAnimStandingTurn22halfCW: return kAnimSwimTurnInPlace22halfCW;
    case kAnimStandingTurn135CW:
    case kAnimStandToWalkTurn135CW: return kAnimSwimTurnInPlace135CW;
    case kAnimWalkLowEnergy:
    case kAnimWalkingLoop:
    case kAnimMotiveLowBladderWalk: return kAnimSwimTread;
    case kAnimRunningLoop: return kAnimSwimFreeStyle;
    case kAnimRunStopLeft:
    case kAnimRunStopRight: return kAnimSwimTread2Idle;
    default: return kAnimSwimIdle;
    }
}

const AnimRef* SAnimator2::LocomotionAnim(StdAnimIdx idx, bool& scale)
{
    return StdAnim(GetLocomotionAnimIndex(idx), scale);
}

// Picks the clip from the style, with a ghost's own walk or run coming before the tired and
// low-motive walks. The default branch covers plain walking, where m_lowMotiveWalk can still
// change the gait, using the same motive numbers as the low-motive idles.
const AnimRef* SAnimator2::getWalkRunSkillID(bool& scale)
{
    using namespace locomotion;
    const bool ghost = m_pPerson && m_pPerson->IsGhost();
    StdAnimIdx idx = kAnimWalkingLoop;
    // Tests the clip that would really play, after the water translation, and falls back to the
    // normal walk if it is not loaded. It requests nothing: with m_lowMotiveWalk at 9 and clip 59
    // not loaded, the result is index 20.
    const auto loadedOr = [this](StdAnimIdx wanted) {
        bool s = false;
        return IsLoaded(LocomotionAnim(wanted, s)) ? wanted : kAnimWalkingLoop;
    };
    switch (m_WalkRunStyle) {
    case kRunningStyle:
    case kImmediateRunStyle:
    case kFreeMoveRunStyle: idx = ghost ? kAnimRunGhost : kAnimRunningLoop; break;
    case kTiredWalkStyle: idx = ghost ? kAnimWalkGhost : loadedOr(kAnimWalkLowEnergy); break;
    case kBladderLowWalkStyle: idx = ghost ? kAnimWalkGhost : loadedOr(kAnimMotiveLowBladderWalk); break;
    default:
        if (ghost) idx = kAnimWalkGhost;
        else if (m_lowMotiveWalk == 5) idx = loadedOr(kAnimWalkLowEnergy);
        else if (m_lowMotiveWalk == 9) idx = loadedOr(kAnimMotiveLowBladderWalk);
        break;
    }
    return LocomotionAnim(idx, scale);
}

// Only the plain walking and running styles have a curve overlay. Null for the others is a normal
// result, and initWalkRun then starts the walk without one.
const AnimRef* SAnimator2::getMotionCurveSkillID(bool& scale)
{
    scale = false;
    if (m_WalkRunStyle == kWalkingStyle) return LocomotionAnim(locomotion::kAnimWalkCurve, scale);
    if (m_WalkRunStyle == kRunningStyle) return LocomotionAnim(locomotion::kAnimRunCurve, scale);
    return nullptr;
}

// The sign of dir gives the side and its size, 1 to 5, the step of the turn; 0 or more than 5
// yields null. For example -3 sets mirrored and picks the 90 degree clip, index 6 when standing or
// 31 when the turn leads into a walk.
const AnimRef* SAnimator2::getTurnSkillID(int32_t dir, bool& mirrored, bool& scale)
{
    using namespace locomotion;
    scale = false;
    mirrored = dir < 0;
    const int32_t size = dir < 0 ? -dir : dir;
    if (size == 0 || size > 5) return nullptr;
    const bool intoWalk = m_FollowMode == kFollowStart || m_FollowMode == kAwarenessFollowEnd ||
                          (m_AnimState >= kAnimStateFirstFMState && m_AnimState <= kAnimStateLastFMState);
    // Indexed by size, so slot 0 is only filler. There is no 22.5 degree turn into a walk, which
    // is why sizes 1 and 2 both use the 45 degree clip.
    static constexpr StdAnimIdx kStandToWalk[6] = {0, kAnimStandToWalkTurn45CW, kAnimStandToWalkTurn45CW,
                                                   kAnimStandToWalkTurn90CW, kAnimStandToWalkTurn135CW,
                                                   kAnimStandToWalkTurn180CW};
    static constexpr StdAnimIdx kStanding[6] = {0, kAnimStandingTurn22halfCW, kAnimStandingTurn45CW,
                                                kAnimStandingTurn90CW, kAnimStandingTurn135CW, kAnimStandingTurn180CW};
    return LocomotionAnim(intoWalk ? kStandToWalk[size] : kStanding[size], scale);
}

// Lets go of the outgoing track while the controller fades it quickly to nothing. Call it before
// storing another track in m_pMonitoredTrack, or the old one loses whoever was driving its
// intensity.
void SAnimator2::DetachMonitoredTrack()
{
    EAnimController* const ac = GetAnimController();
    if (m_pMonitoredTrack && ac)
        ac->SetTrackBlendSmooth(m_pMonitoredTrack, 0.0f, BlendingTweakTool::kFastRemoveBlendTime, 0.01f);
    m_pMonitoredTrack = nullptr;
}

// Sets the fade of the outgoing track by hand. True means the fade goes on; false means it is over
// or there was no track, and the caller then clears its fade flag. An intensity of 0.00005 is
// under the floor, so the track is set to exactly 0 and forgotten.
bool SAnimator2::SetMonitoredIntensity(float intensity)
{
    EAnimController* const ac = GetAnimController();
    if (!m_pMonitoredTrack || !ac) {
        m_pMonitoredTrack = nullptr;
        return false;
    }
    if (intensity >= locomotion::kIntensityFloor) {
        ac->SetTrackIntensity(m_pMonitoredTrack, intensity, true);
        return true;
    }
    ac->SetTrackIntensity(m_pMonitoredTrack, 0.0f, true);
    m_pMonitoredTrack = nullptr;
    return false;
}

// Copies the playing position of the monitored track to the new one, so a change of style carries
// on from the same point of the stride. m_pMonitoredTrack must already be the outgoing track.
void SAnimator2::SetupWalkRunCurveBlendTrack(EACTrack* track)
{
    EAnimController* const ac = GetAnimController();
    if (!ac || !m_pMonitoredTrack) return;
    const float pos = ac->GetTrackPos(m_pMonitoredTrack);
    if (pos > 0.0f) ac->SetTrackPos(track, pos, false);
}

// Starts the walk or run clip and, on a smoothed route, the curve overlay with it. If no clip is
// found, kWalkTrackStartedFlag stays clear and handleWalkRunAnimation tries again on its next
// call.
void SAnimator2::initWalkRun()
{
    EAnimController* const ac = GetAnimController();
    if (!m_pPerson || !ac) return;
    // Has to come before the clips are looked up, since they depend on the style this may change.
    if (!GetPlayerControl() && (m_StateFlags & kStyleChangedFlag) == 0) UpdateNPCAutoRunState();
    const bool smooth = IsSmoothRouteEnabled();
    // A smoothed route starts at a walk.
    if (smooth && m_CurrentDestNode <= m_MinMovementIndex + 1 && (m_StateFlags & kStyleChangedFlag) == 0 &&
        m_WalkRunStyle != kWalkingStyle) {
        // The style is put aside before the walk replaces it, so it is not lost.
        m_LastWalkRunStyle = m_WalkRunStyle;
        m_WalkRunStyle = kWalkingStyle;
    }
    bool scale = false, curveScale = false;
    const AnimRef* const walk = getWalkRunSkillID(scale);
    const AnimRef* const curve = getMotionCurveSkillID(curveScale);
    if (!walk) return;
    EACTrack* outgoing = nullptr;
    EACTrack* track = nullptr;
    if (!smooth) {
        const bool animal = m_pPerson->IsPet() || m_pPerson->IsChimp() || m_pPerson->IsBoar();
        track = ac->SetTrackAnim(E_AC_WALK_TRACK, walk->id, 2, animal ? 0.0f : -1.0f, &outgoing);
    } else {
        EACTrack* const curveTrack =
            curve ? ac->SetTrackAnim(E_AC_MOVE_CURVE_TRACK, curve->id, 2, BlendingTweakTool::kDefaultBlendTime, nullptr)
                  : nullptr;
        if (curveTrack) {
            curveTrack->flags = (curveTrack->flags & ~uint32_t(E_AC_TRACK_NEWLY_STARTED)) | E_AC_STATIC_BLEND_TRACK;
            curveTrack->animDef.endAction = locomotion::kLoop;
            UpdateTrackScale(curveTrack, curveScale);
        }
        track = ac->SetTrackAnim(E_AC_WALK_TRACK, walk->id, 4, -1.0f, &outgoing);
        if (curveTrack && track) {
            // The overlay starts almost invisible and locked in phase to the walk, so that its
            // steps match whenever its intensity is raised.
            ac->SetTrackIntensity(curveTrack, locomotion::kIntensityFloor, true);
            ac->SetTrackPhaseLock(curveTrack, track, 0.0f);
        }
    }
    if (!track) return;
    UpdateTrackScale(track, scale);
    SetSkillName(walk);
    // Only one outgoing track can be monitored, so an earlier one is faded away first. What
    // happens to the new one depends on the start: a style change takes over its position, an
    // unsmoothed start fades it quickly, and a smoothed start leaves it to handleWalkRunAnimation
    // through kWalkBlendOutFlag.
    if (outgoing) {
        DetachMonitoredTrack();
        m_pMonitoredTrack = outgoing;
        if ((outgoing->flags & E_AC_IS_MIRRORED) != 0) ac->UpdateMirrorForTrack(E_AC_WALK_TRACK, true);
        if ((m_StateFlags & kStyleChangedFlag) != 0) SetupWalkRunCurveBlendTrack(track);
        else if (!smooth) DetachMonitoredTrack();
        else m_StateFlags |= kWalkBlendOutFlag;
    }
    // The blending factor also scales the walk's speed, so a pet moves at full rate from the start
    // instead of easing in.
    if ((m_StateFlags & kStyleChangedFlag) == 0 && m_pPerson->IsPet()) m_MotionBlendingFactor = 1.0f;
    // The style flag is cleared last because several tests above still read it.
    m_StateFlags = (m_StateFlags | kWalkTrackStartedFlag) & ~kStyleChangedFlag;
}

// Starts the standing loop, or the swimming idle in water, and monitors the walk it displaces. The
// walk's intensity is then lowered from handleWalkRunAnimation as the person brakes.
void SAnimator2::initWalkRunFadeOut()
{
    EAnimController* const ac = GetAnimController();
    bool scale = false;
    const AnimRef* const anim = LocomotionAnim(locomotion::kAnimStandingLoop, scale);
    if (!ac || !anim) return;
    EACTrack* outgoing = nullptr;
    EACTrack* const track = ac->SetTrackAnim(E_AC_IDLE_TRACK, anim->id, 4, -1.0f, &outgoing);
    UpdateTrackScale(track, scale);
    SetSkillName(anim);
    if (outgoing) {
        DetachMonitoredTrack();
        m_pMonitoredTrack = outgoing;
    }
}

void SAnimator2::handleWalkRunAnimation()
{
    if (m_FollowMode != kFollowMiddle) return;
    EAnimController* const ac = GetAnimController();
    if (!ac) return;
    // If the walk is no longer playing, the flag is dropped so that the next line starts it again.
    if (!ExecutingHas(E_AC_WALK_TRACK)) m_StateFlags &= ~kWalkTrackStartedFlag;
    if ((m_StateFlags & kWalkTrackStartedFlag) == 0) initWalkRun();
    // The two fades run in opposite directions. At a blending factor of 0.25 a starting walk
    // leaves the old track at 0.75, while a braking walk is itself the monitored track and is
    // shown at 0.25.
    if ((m_StateFlags & kWalkBlendOutFlag) != 0) {
        if (!SetMonitoredIntensity(1.0f - m_MotionBlendingFactor)) m_StateFlags &= ~kWalkBlendOutFlag;
    } else if ((m_StateFlags & kWalkFadeFlag) != 0) {
        if (!ExecutingHas(E_AC_IDLE_TRACK)) initWalkRunFadeOut();
        if (!SetMonitoredIntensity(m_MotionBlendingFactor)) m_StateFlags &= ~kWalkFadeFlag;
    }
    const float k = GetTrackScaleVelocityFactor();
    const float v = GetMovementVelocityFromStyle(m_WalkRunStyle);
    const bool running = m_WalkRunStyle == kRunningStyle || m_WalkRunStyle == kImmediateRunStyle;
    float rate = m_MotionBlendingFactor * k;
    // While the walk is the track being faded, its intensity already shows the slowing down, so
    // the blending factor is left out of the rate.
    if (m_pMonitoredTrack && (m_pMonitoredTrack->flags & E_AC_WALK_TRACK) != 0)
        rate = running ? v / m_RoutingRunVelocity * k : k;
    else if (m_WalkRunStyle == kWalkingStyle)
        rate = m_MotionBlendingFactor * v / m_RoutingWalkVelocity * k;
    else if (running)
        rate = m_MotionBlendingFactor * v / m_RoutingRunVelocity * k;
    ac->SetTrackSpeed(E_AC_MAIN_TRACK, rate * m_TimeMultiplier * m_pauseMultiplier);
}

// Starts the clip once per turn. kTurnTrackStartedFlag blocks further starts until no shuffle
// track is executing; if the clip or track cannot be had, the flag stays clear and the next call
// tries again.
void SAnimator2::handleTurnAnimation()
{
    EAnimController* const ac = GetAnimController();
    if (!ac || !m_pPerson) return;
    if (!ExecutingHas(E_AC_SHUFFLE_TRACK)) m_StateFlags &= ~kTurnTrackStartedFlag;
    if ((m_StateFlags & kTurnTrackStartedFlag) != 0 || m_PortalWalkMode == 2 ||
        (m_PortalWalkMode == 1 && m_AnimState == kAnimStateSMEndShuffle))
        return;
    bool mirrored = false, scale = false;
    const AnimRef* const anim = getTurnSkillID(m_ShuffleDir, mirrored, scale);
    if (!anim) return;
    uint32_t kind = E_AC_STANDING_START_SHUFFLE_TRACK;
    // These two states mark a turn joined to movement. kMovingShuffleFlag makes BlendedZRotation
    // mix the turn's heading with the walk's until the track's cleanup clears it; the direct
    // control case below uses the same kind of track but does not set the flag.
    if (m_AnimState == kAnimStateSMEndShuffle || m_AnimState == kAnimStateAWStartShuffle) {
        kind = E_AC_MOVING_START_SHUFFLE_TRACK;
        m_StateFlags |= kMovingShuffleFlag;
    } else if (IsDirectControlEnabled() && ExecutingHas(E_AC_WALK_TRACK)) {
        kind = E_AC_MOVING_START_SHUFFLE_TRACK;
    }
    const float blend =
        ExecutingHas(kind) ? BlendingTweakTool::kTurnToTurnBlendTime : BlendingTweakTool::kOtherToTurnBlendTime;
    SetSkillName(anim);
    EACTrack* const track = ac->SetTrackAnim(kind, anim->id, -1, blend, nullptr);
    if (!track) return;
    UpdateTrackScale(track, scale);
    // The controller gets a plain pointer to this animator, which must therefore still exist when
    // the cleanup is called.
    if ((m_StateFlags & kMovingShuffleFlag) != 0)
        ac->SetTrackCleanup(track, &SAnimator2::TrackCleanup, reinterpret_cast<uintptr_t>(this),
                            locomotion::kCleanupOnEnd);
    ac->SetTrackPos(track, 0.0f, false);
    if (mirrored) ac->UpdateMirrorForTrack(kind, true);
    // Holding the last frame keeps the turned pose until another track takes over; a looping clip
    // would swing back to its start.
    track->animDef.endAction = locomotion::kHoldLastFrame;
    m_StateFlags |= kTurnTrackStartedFlag;

    // A turn rate of zero or less is replaced by a full circle, which keeps the divisions below
    // valid.
    const float rate = m_RoutingTurnRate > 0.0f ? m_RoutingTurnRate : 2.0f * kPi;
    // At the fallback rate of two pi this gives 1.1, while a pet gets 1.8 for a quick start and
    // 0.6 otherwise. Free movement is tested first, so its own turn rate applies to animals too.
    float factor = 2.2f * kPi / rate;
    if (m_AnimState == kAnimStateFMTurning) {
        factor = DirectControlTweakTool::kFreeMoveStandingTurnRate / rate;
    } else if (m_pPerson->IsPet()) {
        const bool quick = m_FollowMode == kFollowStart && (m_StateFlags & kNoSmoothRouteFlag) != 0;
        factor = (quick ? 3.6f * kPi : 1.2f * kPi) / rate;
    } else if (m_pPerson->IsChimp() || m_pPerson->IsBoar()) {
        factor = m_FollowMode == kFollowStart ? 0.96f * kPi / rate : rate;
    }
    ac->SetTrackSpeed(track, factor * m_TimeMultiplier * m_pauseMultiplier);
}

// A static function, as the controller calls back with only a number; that number is the
// animator's address given in handleTurnAnimation. Calls without the end bit are ignored.
void SAnimator2::TrackCleanup(uintptr_t userParam, uint32_t flags)
{
    if ((flags & locomotion::kCleanupOnEnd) != 0 && userParam != 0)
        reinterpret_cast<SAnimator2*>(userParam)->WalkToTurnTrackEnd();
}

void SAnimator2::WalkToTurnTrackEnd() { m_StateFlags &= ~kMovingShuffleFlag; }

// On land the heading is used as it is. In water it is blended, including turns on the spot in
// free movement.
float SAnimator2::GetZRotation()
{
    if (m_locomotion_state != SANIMATOR2_LOCOMOTION_WATER) return m_Dir;
    return BlendedZRotation(true);
}

// Returns the heading to display, which lags behind m_Dir while a turn or a blend is in progress.
// It is not a pure query, since it may clear kTurnTrackStartedFlag.
float SAnimator2::BlendedZRotation(bool freeMoveTurnShuffles)
{
    const EAnimController* const ac = GetAnimController();
    if (m_AnimState == kAnimStateSMStartShuffle || m_AnimState == kAnimStateSMEndShuffle ||
        (freeMoveTurnShuffles && m_AnimState == kAnimStateFMTurning)) {
        // The heading advances with the clip: m_DirCompensation is an angle per second at 30
        // frames a second, so a value of 1.0 at frame 15 adds 0.5 to m_LastDir.
        if (ac && ExecutingHas(E_AC_SHUFFLE_TRACK))
            return m_LastDir + ac->GetTrackFrame(E_AC_SHUFFLE_TRACK) * m_DirCompensation / 30.0f;
        // No turn is playing although the state calls for one, so the flag is cleared to let
        // handleTurnAnimation start it, and the old heading is kept until then.
        m_StateFlags &= ~kTurnTrackStartedFlag;
        return m_LastDir;
    }
    const bool shuffleIn = (m_StateFlags & kMovingShuffleFlag) != 0;
    if (!shuffleIn && (m_StateFlags & kWalkBlendOutFlag) == 0) return m_Dir;
    float base = m_LastDir, t = 0.0f;
    if (shuffleIn) {
        if (m_pMonitoredTrack && (m_pMonitoredTrack->flags & E_AC_SHUFFLE_TRACK) != 0 && ac) {
            const float fps = m_pMonitoredTrack->animDef.fps;
            if (fps > 0.0f) base += m_DirCompensation * ac->GetTrackPos(m_pMonitoredTrack) / fps;
            // As the turn clip fades out, weight passes from its heading to m_Dir. Without a
            // monitored turn track t stays 0 and the result is m_LastDir.
            t = 1.0f - m_pMonitoredTrack->intensity;
        }
    } else {
        t = m_MotionBlendingFactor;
    }
    float dir = m_Dir;
    // Takes the short way round. From 3.0 to -3.0 the difference is 6, more than pi, so the target
    // becomes about 3.28 and the halfway heading is about 3.14 instead of 0; WrapAngle then brings
    // the result back into range.
    if (std::fabs(base - dir) > kPi) dir += base > dir ? 2.0f * kPi : -2.0f * kPi;
    return WrapAngle(base * (1.0f - t) + t * dir);
}
