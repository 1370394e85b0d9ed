// Walk and run speed: the locomotion style a route is walked in (walk, run,
// tired or bladder walk, auto-run), the speeds measured once from the walk
// and run clips' root motion, and the middle phase's motion along the
// nodes: accelerating from rest, braking into the last node, slowing to a
// walk before sharp corners and turning along smoothed corners at the rate
// their curve needs. Speeds are sixteenths of a tile per second.
#include "target/game/animation/SAnimator2.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/graphics/EACTrack.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/AwarenessManager.h"
#include "target/game/animation/SmoothRouteInterpolator.h"
#include "target/game/simulator/object/cXPerson.h"

#include <algorithm>
#include <cmath>

namespace walk {

// Keeps the walking state that the middle phase of a route runs on. determineWalkRunStyle fixes
// m_WalkRunStyle from the low-motive walk, the person's requested style and the auto-run check,
// and setMovementVelocityFromAnimation fills in the speed for the current style.
// followMiddleUpdate then spends the frame's time node by node: advanceAlongNode may switch style
// before moveTowardsDestination reads its speed, and SetMovingTurnRate prepares the turn towards
// each new node. m_LastSpeed ties the frames together, since acceleration, the walk/run blend and
// the turn rate all start from it. Asking IsSmoothRouteEnabled can itself switch smoothing off and
// change the style.
constexpr int32_t kEnergyMotive = 5;
constexpr int32_t kBladderMotive = 9;
constexpr int32_t kObjectDataStyle = 17;
constexpr int32_t kObjectDataStopAtNode = 9;
constexpr StdAnimIdx kAnimWalkingLoop = 20;
constexpr StdAnimIdx kAnimRunningLoop = 21;
constexpr StdAnimIdx kAnimWalkLowEnergy = 18;
constexpr StdAnimIdx kAnimMotiveLowBladderWalk = 59;
constexpr float kCurveOff = 0.0001f;
// In radians per second, 100 full turns each second, so the heading catches up practically at
// once.
constexpr float kInstantTurnRate = 628.319f;
constexpr float kStillDistance = 0.0001f;
constexpr float kPausedTime = 1e12f;
constexpr float kFadeTime = 0.1f;
constexpr float kMinBrakeFraction = 0.3f;
constexpr float kBrakeOvershoot = 1.001f;
constexpr float kNearNodeSq = 4.0f;
constexpr float kSmallCorner = 0.05f;
constexpr float kStraightEnough = 0.01f;

// The tired and bladder walks count as not running, so water movement in those styles uses the
// tread speed.
bool Running(SAnimator2::eWalkRunStyle s)
{
    return s == SAnimator2::kRunningStyle || s == SAnimator2::kImmediateRunStyle ||
           s == SAnimator2::kFreeMoveRunStyle;
}

// Uses only the whole part of p, so x and y must be in the same whole units, sixteenths of a tile.
float DistanceTo(const FTilePt& p, float x, float y)
{
    const float dx = float(p.x.whole) - x, dy = float(p.y.whole) - y;
    return fastsqrtf(dx * dx + dy * dy);
}

}  // namespace walk

// ---------------------------------------------------------------------------
// Styles.

int32_t SAnimator2::shouldUseLowMotiveWalk()
{
    if (!m_pPerson || m_pPerson->IsCarryingDCObject() || m_locomotion_state == SANIMATOR2_LOCOMOTION_WATER) return 0;
    if (m_pPerson->IsChimp() || m_pPerson->IsBoar()) return 0;
    const float energy = m_pPerson->GetMotive(walk::kEnergyMotive);
    const float bladder = m_pPerson->GetMotive(walk::kBladderMotive);
    const int32_t lowest = energy < bladder ? walk::kEnergyMotive : walk::kBladderMotive;
    return std::min(energy, bladder) < MiscTweakTool::kLowMotiveValue ? lowest : 0;
}

namespace walk {

StdAnimIdx LowMotiveWalkAnim(int32_t motive)
{
    return motive == kEnergyMotive ? kAnimWalkLowEnergy : motive == kBladderMotive ? kAnimMotiveLowBladderWalk : 0;
}

}  // namespace walk

namespace walk {

// The two sets are exclusive: the caller has released the other.
void ReferenceLowMotiveWalk(SAnimator2& a, uint32_t flag)
{
    // The motive is stored because ReleaseLowMotiveWalk looks the clip up from it again.
    // Overwriting it while a set is still held would lose track of the reference to drop.
    a.m_lowMotiveWalk = uint8_t(a.shouldUseLowMotiveWalk());
    bool scale = false;
    if (const AnimRef* const anim = a.m_lowMotiveWalk ? a.LocomotionAnim(LowMotiveWalkAnim(a.m_lowMotiveWalk), scale) : nullptr)
        _animman.AddRefAsync(anim->id);
    // Set even when no low-motive clip was referenced, so the matching release still runs and
    // resets m_lowMotiveWalk.
    a.m_StateFlags |= flag;
}

}  // namespace walk

// Both sets share m_lowMotiveWalk, so the other set has to be released before this one writes it.
// This set's own earlier reference is not dropped here; a caller that reloads must unload it
// first, as determineWalkRunStyle does.
void SAnimator2::LoadSMOptionalMotionAnims()
{
    UnloadDCOptionalMotionAnims();
    walk::ReferenceLowMotiveWalk(*this, kSMOptionalMotionFlag);
}

void SAnimator2::LoadDCOptionalMotionAnims()
{
    UnloadSMOptionalMotionAnims();
    walk::ReferenceLowMotiveWalk(*this, kDCOptionalMotionFlag);
}

namespace walk {

// Does nothing unless this set's flag is up, so repeated unloads drop the reference only once. The
// clip is found again through LocomotionAnim rather than from a stored id, so the lookup must
// still give the clip that was referenced.
void ReleaseLowMotiveWalk(SAnimator2& a, uint32_t flag)
{
    if ((a.m_StateFlags & flag) == 0) return;
    a.m_StateFlags &= ~flag;
    bool scale = false;
    if (const AnimRef* const anim = a.m_lowMotiveWalk ? a.LocomotionAnim(LowMotiveWalkAnim(a.m_lowMotiveWalk), scale) : nullptr) {
        // The reference was taken with AddRefAsync, so when GetRef finds no clip the drop goes
        // through the async call as well.
        if (_animman.GetRef(anim->id)) _animman.DelRef(anim->id, ENABLE_CACHING);
        else _animman.DelRefAsync(anim->id, ENABLE_CACHING);
    }
    a.m_lowMotiveWalk = 0;
}

}  // namespace walk

void SAnimator2::UnloadSMOptionalMotionAnims() { walk::ReleaseLowMotiveWalk(*this, kSMOptionalMotionFlag); }
void SAnimator2::UnloadDCOptionalMotionAnims() { walk::ReleaseLowMotiveWalk(*this, kDCOptionalMotionFlag); }

// A missing person or a value outside the style range gives the plain walk, so the cast never
// produces an unknown style.
SAnimator2::eWalkRunStyle SAnimator2::RequestedStyle() const
{
    const int16_t s = m_pPerson ? m_pPerson->GetData(walk::kObjectDataStyle) : int16_t(0);
    return s >= kWalkingStyle && s <= kFreeMoveRunStyle ? eWalkRunStyle(s) : kWalkingStyle;
}

void SAnimator2::ChangeWalkRunStyle(eWalkRunStyle style)
{
    if (style == m_WalkRunStyle) return;
    m_LastWalkRunStyle = m_WalkRunStyle;
    m_WalkRunStyle = style;
    // The locomotion track restarts in the new style.
    m_StateFlags = (m_StateFlags & ~kWalkTrackStartedFlag) | kStyleChangedFlag;
}

// Chooses the style at the start of a route. A low motive overrides even a requested run, except
// for pets, and auto-run is considered only if the result is still the plain walk. Unlike
// ChangeWalkRunStyle, it leaves the track flags alone.
void SAnimator2::determineWalkRunStyle(float routeDistance)
{
    // Both sets go first, so the load below re-reads the motives and holds exactly one reference.
    UnloadDCOptionalMotionAnims();
    UnloadSMOptionalMotionAnims();
    LoadSMOptionalMotionAnims();
    eWalkRunStyle style = RequestedStyle();
    if (m_lowMotiveWalk != 0 && !(m_pPerson && m_pPerson->IsPet()))
        style = m_lowMotiveWalk == walk::kEnergyMotive ? kTiredWalkStyle : kBladderLowWalkStyle;
    if (style == kWalkingStyle) style = StartAutoRun(routeDistance);
    if (style != m_WalkRunStyle) {
        m_LastWalkRunStyle = m_WalkRunStyle;
        m_WalkRunStyle = style;
    }
}

// The 1 written to the person's style slot is what RequestedStyle reads later, so the run survives
// style changes along the route. EndAutoRun writes 0 back.
SAnimator2::eWalkRunStyle SAnimator2::StartAutoRun(float routeDistance)
{
    m_autoRunSet = m_pAwarenessManager && m_pAwarenessManager->AwarenessAutoRunCheck(routeDistance) ? 1 : 0;
    if (m_autoRunSet != 1) return kWalkingStyle;
    if (m_pPerson) m_pPerson->SetData(walk::kObjectDataStyle, 1);
    return kRunningStyle;
}

// Returns true only if an auto-run was on. It clears the request but leaves m_WalkRunStyle as it
// is.
bool SAnimator2::EndAutoRun()
{
    if (m_autoRunSet != 1) return false;
    if (m_pPerson) m_pPerson->SetData(walk::kObjectDataStyle, 0);
    m_autoRunSet = 0;
    return true;
}

// During an auto-run, walks in any room with a non-zero id and runs in room 0, where an immediate
// run is also left alone. Motives are read afresh, so a sim who has become tired since the route
// began is not switched. Returns true only when the style changed.
bool SAnimator2::UpdateNPCAutoRunState()
{
    if (m_autoRunSet == 0 || shouldUseLowMotiveWalk() != 0 || !m_pPerson) return false;
    eWalkRunStyle style = m_WalkRunStyle;
    if (m_pPerson->GetCurrentRoom() != 0) {
        if (style != kWalkingStyle) style = kWalkingStyle;
    } else if (style != kRunningStyle && style != kImmediateRunStyle) {
        style = kRunningStyle;
    }
    if (style == m_WalkRunStyle) return false;
    m_LastWalkRunStyle = m_WalkRunStyle;
    m_WalkRunStyle = style;
    return true;
}

void SAnimator2::UpdateNPCAutoRun()
{
    if (!UpdateNPCAutoRunState()) return;
    // The new style may not have been measured yet, so its speed is needed before the next
    // movement step.
    setMovementVelocityFromAnimation();
    EAnimController* const ac = GetAnimController();
    bool scale = false;
    const AnimRef* const anim = getWalkRunSkillID(scale);
    if (!ac || !anim) return;
    // The main track's position is saved and put back around the clip change, so the stride
    // carries on from the same point.
    const float pos = ac->GetTrackPos(E_AC_MAIN_TRACK);
    EACTrack* const track = ac->SetTrackAnim(E_AC_WALK_TRACK, anim->id, 2, BlendingTweakTool::kWalkRunBlendTime, nullptr);
    UpdateTrackScale(track, scale);
    ac->SetTrackPos(E_AC_MAIN_TRACK, pos, true);
    SetSkillName(anim);
}

// ---------------------------------------------------------------------------
// Measuring.

float SAnimator2::getAnimDuration(const ERAnim* anim)
{
    if (!anim || anim->m_def.fps <= 0.0f) return 0.0f;
    return float(anim->m_nFrames - 1) / anim->m_def.fps;
}

// Water uses the same walk and run indices but separate bits, so measuring a swim does not mark
// the land speed as done. Water is tested first, so low-motive styles have no clip of their own
// there.
StdAnimIdx SAnimator2::VelocityAnimIndex(uint32_t& bit) const
{
    if (m_locomotion_state == SANIMATOR2_LOCOMOTION_WATER) {
        bit = walk::Running(m_WalkRunStyle) ? kSwimVelocityBit : kTreadVelocityBit;
        return walk::Running(m_WalkRunStyle) ? walk::kAnimRunningLoop : walk::kAnimWalkingLoop;
    }
    switch (m_WalkRunStyle) {
    case kTiredWalkStyle: bit = kTiredWalkVelocityBit; return walk::kAnimWalkLowEnergy;
    case kBladderLowWalkStyle: bit = kBladderWalkVelocityBit; return walk::kAnimMotiveLowBladderWalk;
    default: break;
    }
    bit = walk::Running(m_WalkRunStyle) ? kRunVelocityBit : kWalkVelocityBit;
    return walk::Running(m_WalkRunStyle) ? walk::kAnimRunningLoop : walk::kAnimWalkingLoop;
}

// Measures the current style's speed once. The bit is set even if the clip was too short or barely
// moved, so the default then stays for good. If the clip or controller is missing it returns
// before setting the bit, and a later call tries again.
void SAnimator2::setMovementVelocityFromAnimation()
{
    uint32_t bit = 0;
    const StdAnimIdx idx = VelocityAnimIndex(bit);
    if ((m_MotionFlags & bit) != 0) return;
    EAnimController* const ac = GetAnimController();
    bool scale = false;
    const AnimRef* const ref = LocomotionAnim(idx, scale);
    ERAnim* const clip = ref && ac ? _animman.AddRef(ref->id) : nullptr;
    if (!clip) return;
    float* const velocity = bit == kWalkVelocityBit ? &m_RoutingWalkVelocity
                            : bit == kRunVelocityBit ? &m_RoutingRunVelocity
                            : bit == kTiredWalkVelocityBit ? &m_TiredWalkVelocity
                            : bit == kBladderWalkVelocityBit ? &m_BladderLowWalkVelocity
                            : bit == kTreadVelocityBit ? &m_RoutingTreadVelocity
                                                       : &m_RoutingFreeStyleSwimVelocity;
    // Fewer than three frames leave no span between the first frame and the
    // one before the last to measure over: the default speed stands.
    const int32_t frames = clip->m_nFrames;
    // This is the time from frame 0 to frame frames - 2. For 32 frames at 30 fps it is 31/30 *
    // 30/31 = 1 second, and a root travel of 1.5 tiles then gives 16 * 1.5 / 1 = 24 sixteenths per
    // second.
    const float t = frames >= 3 ? getAnimDuration(clip) * float(frames - 2) / float(frames - 1) : 0.0f;
    if (t != 0.0f) {
        EACTrack measure;
        measure.pRAnim.m_p = clip;
        ac->CreateStreams(&measure);
        measure.pos = float(frames - 2);
        const EVec3 root = ac->GetAnimRootNodeTrans(&measure);
        ac->DestroyStreams(&measure);
        // The clip was only lent to the temporary track. Its streams are destroyed while the
        // pointer is still set, then the pointer is cleared, and the reference from AddRef is
        // dropped once below.
        measure.pRAnim.m_p = nullptr;
        if (root.y > kMinWalkAnimDistance) *velocity = 16.0f * root.y / t;
    }
    _animman.DelRef(clip, ENABLE_CACHING);
    m_MotionFlags |= bit;
}

// ---------------------------------------------------------------------------
// Smoothing.

bool SAnimator2::IsSmoothRouteEnabled()
{
    if ((m_StateFlags & kNoSmoothRouteFlag) != 0) return false;
    if (m_WalkRunStyle == kImmediateRunStyle || m_locomotion_state == SANIMATOR2_LOCOMOTION_WATER) {
        DisableSmoothRoute();
        return false;
    }
    return true;
}

void SAnimator2::DisableSmoothRoute()
{
    m_StateFlags = (m_StateFlags & ~kStyleChangedFlag) | kNoSmoothRouteFlag;
    EAnimController* const ac = GetAnimController();
    if (ac) ac->SetTrackIntensity(E_AC_MOVE_CURVE_TRACK, walk::kCurveOff);
    if (m_pMonitoredTrack && ac && (m_pMonitoredTrack->flags & E_AC_WALK_TRACK) != 0) {
        // With the blend no longer following the speed, the monitored track goes straight to its
        // end weight and m_LastSpeed jumps to the full speed of that gait.
        const float k = GetTrackScaleVelocityFactor();
        if (m_WalkRunStyle == kWalkingStyle) {
            m_LastSpeed = GetMovementVelocityFromStyle(kWalkingStyle) * k;
            ac->SetTrackIntensity(m_pMonitoredTrack, 1.0f, true);
        } else if (m_WalkRunStyle == kRunningStyle || m_WalkRunStyle == kImmediateRunStyle) {
            m_LastSpeed = GetMovementVelocityFromStyle(kRunningStyle) * k;
            ac->SetTrackIntensity(m_pMonitoredTrack, 0.0f, true);
        }
    }
    m_pMonitoredTrack = nullptr;
    const eWalkRunStyle style = RequestedStyle();
    if (style != m_WalkRunStyle) {
        m_LastWalkRunStyle = m_WalkRunStyle;
        m_WalkRunStyle = style;
        m_StateFlags &= ~kWalkTrackStartedFlag;
    }
}

// ---------------------------------------------------------------------------
// The middle phase.

bool SAnimator2::followMiddleUpdate(float& desired, float& delta, float dt)
{
    const int32_t n = int32_t(m_pDestList->size());
    float rem = dt;
    while (rem > 0.0f && m_CurrentDestNode < n - 1) {
        // Nodes up to m_MinMovementIndex are stepped over without moving or using time; only the
        // direction and turn rate are refreshed.
        if (m_CurrentDestNode > m_MinMovementIndex) advanceAlongNode(rem);
        // Within 22.5 degrees of the wanted direction the curve clip is faded out, leaving the
        // straight gait.
        if (std::fabs(delta) < kPi / 8.0f)
            if (EAnimController* const ac = GetAnimController()) ac->SetTrackIntensity(E_AC_MOVE_CURVE_TRACK, walk::kCurveOff);
        if (rem > 0.0f) {
            ++m_CurrentDestNode;
            // The turn rate depends on both the new node and the new delta, so the index has to
            // move first and the direction must be refreshed before SetMovingTurnRate.
            updateDesiredAndDeltaDir(desired, delta);
            SetMovingTurnRate(delta);
        }
    }
    return m_CurrentDestNode >= n - 1;
}

void SAnimator2::advanceAlongNode(float& rem)
{
    const TileList& list = *m_pDestList;
    const int32_t c = m_CurrentDestNode;
    if (c < 1 || c >= int32_t(list.size())) return;
    // Nodes less than two units apart give no dependable direction. Returning with rem untouched
    // makes followMiddleUpdate step to the next node.
    if (list[size_t(c - 1)].SquareDist(list[size_t(c)]) < int32_t(walk::kNearNodeSq)) return;
    // Must come before the move, because the style chosen here decides the speed and ramp time
    // used below.
    if (IsSmoothRouteEnabled()) UpdateWalkRunStyleForMovingTurns();
    moveTowardsDestination(rem, list[size_t(c)]);
}

// Moves towards target for up to rem seconds and leaves in rem the time not used. A non-zero
// remainder tells followMiddleUpdate that the node was reached.
void SAnimator2::moveTowardsDestination(float& rem, const FTilePt& target)
{
    const float v = GetMovementVelocityFromStyle(m_WalkRunStyle) * GetTrackScaleVelocityFactor();
    const EVec2 d(float(target.x.whole) - m_Pos.x, float(target.y.whole) - m_Pos.y);
    const float dist = d.Mag();
    if (dist < walk::kStillDistance) {
        DetachMonitoredTrack();
        m_StateFlags &= ~kWalkFadeFlag;
        m_MotionBlendingFactor = 0.0f;
        return;
    }
    // Seconds to go from rest to full speed: long for a run, short for an immediate run, nearly
    // instant for walks. Dividing by the time multipliers stretches or shrinks it, so at m = 2 a
    // run's ramp takes 0.5. At m = 0 a huge time replaces the division by zero.
    float T = m_WalkRunStyle == kRunningStyle ? 1.0f : m_WalkRunStyle == kImmediateRunStyle ? 0.3f : 0.1f;
    float F = walk::kFadeTime;
    const float m = m_TimeMultiplier * m_pauseMultiplier;
    if (m != 0.0f) {
        T /= m;
        F /= m;
    } else {
        T = F = walk::kPausedTime;
    }
    const float u = getUseSpeed(v, T, dist, rem);
    EnableWalkFade(dist, v, F);
    // Stored after EnableWalkFade, because the smoothing query in there can overwrite m_LastSpeed.
    m_LastSpeed = u;
    const float step = u * rem;
    if (step > dist && step > 0.0f) {
        // Gives back the time beyond the node. With u = 32, rem = 0.5 and dist = 12, step is 16
        // and rem becomes 0.5 * 4 / 16 = 0.125 seconds. The position snaps to the node, so no
        // error builds up.
        rem = rem * (step - dist) / step;
        m_Pos.x = float(target.x.whole);
        m_Pos.y = float(target.y.whole);
    } else {
        rem = 0.0f;
        // On a smoothed route the sim steps along its current heading, so the turn rate bends the
        // path into a curve. Otherwise it goes straight at the node whatever way it faces. The
        // sine is negated because y runs opposite to the angle.
        if (IsSmoothRouteEnabled() && (m_StateFlags & kSegmentDirectionFlag) == 0) {
            m_Pos.x += step * MathCos(m_Dir);
            m_Pos.y += step * MathSin(-m_Dir);
        } else {
            m_Pos.x += step * d.x / dist;
            m_Pos.y += step * d.y / dist;
        }
    }
    m_MotionBlendingFactor = m_FollowMode == kFollowMiddle && v > 0.0f ? u / v : 0.0f;
}

float SAnimator2::getUseSpeed(float v, float T, float dist, float dt)
{
    const float a = -v / T;
    // The distance covered while braking from v to rest, which reduces to v * T / 2. With v = 32
    // and T = 1 it is 16, one tile.
    const float b = v * T + a * T * T / 2.0f;
    const int32_t n = m_pDestList ? int32_t(m_pDestList->size()) : 0;
    if (m_CurrentDestNode >= n - 2 && dist < b) {
        // Both braking formulas follow the same curve, v * sqrt(dist / b): with v = 32, b = 16 and
        // dist = 4 the speed is 16. The first lets it fall towards zero; the last keeps at least
        // 0.3 of v, so the sim still moves on into the node. Portal mode 1 does not brake in that
        // case. dist < b also guarantees that b is not zero.
        float u = 0.0f;
        if (!m_pPerson || m_pPerson->GetData(walk::kObjectDataStopAtNode) == 0)
            u = walk::kBrakeOvershoot * fastsqrtf(v * v + 2.0f * a * (b - dist));
        else if (m_PortalWalkMode == 1)
            u = v;
        else
            u = std::max(fastsqrtf(dist / b), walk::kMinBrakeFraction) * v;
        return std::min(u, v);
    }
    const float s = m_LastSpeed;
    // Speeds up at v / T without passing v. When the last speed is above v, as after a run turns
    // into a walk, it drops at half that rate, so the change of gait takes longer.
    if (s <= v) return std::min(s - a * dt, v);
    return std::max(s + a * dt / 2.0f, v);
}

void SAnimator2::EnableWalkFade(float dist, float v, float T)
{
    const int32_t last = int32_t(m_pDestList->size()) - 2;
    const bool fadeAllowed = m_PortalWalkMode != 1 && IsSmoothRouteEnabled();
    if (m_CurrentDestNode < last) {
        m_StateFlags &= ~kWalkFadeFlag;
    } else if (m_CurrentDestNode == last) {
        // Compares the remaining distance with half of v * T, so at v = 32 and T = 0.1 the fade
        // begins within 1.6 sixteenths of the node. When it is close but fading is not allowed,
        // the flag keeps its earlier value.
        const float ratio = dist / (v * T / 2.0f);
        if (ratio < 1.0f && fadeAllowed) m_StateFlags |= kWalkFadeFlag;
        else if (ratio >= 1.0f) m_StateFlags &= ~kWalkFadeFlag;
    } else if (fadeAllowed) {
        m_StateFlags |= kWalkFadeFlag;
    }
}

// Finds the turn rate that carries the sim to the node on an arc, and weights the curve clip to
// match. d is the signed angle from the heading to the node. Below 0.05 radians the previous rate
// stays.
void SAnimator2::SetMovingTurnRate(float d)
{
    if (std::fabs(d) < walk::kSmallCorner) return;
    const TileList& list = *m_pDestList;
    if (m_CurrentDestNode >= int32_t(list.size())) return;
    const FTilePt& node = list[size_t(m_CurrentDestNode)];
    const EVec2 dist(float(node.x.whole) - m_Pos.x, float(node.y.whole) - m_Pos.y);
    EAnimController* const ac = GetAnimController();
    if (dist.MagSq() < walk::kNearNodeSq) {
        m_movingTurnRate = walk::kInstantTurnRate;
        if (ac) ac->SetTrackIntensity(E_AC_MOVE_CURVE_TRACK, walk::kCurveOff);
        return;
    }
    // Close to zero both when the node is almost straight ahead and when it is almost straight
    // behind. The arc would then be nearly flat and its radius would blow up, so a fixed full turn
    // per second is used.
    const float c = 1.0f - MathCos(2.0f * d);
    if (c <= walk::kStraightEnough) {
        if (ac) ac->SetTrackIntensity(E_AC_MOVE_CURVE_TRACK, walk::kCurveOff);
        m_movingTurnRate = 2.0f * kPi;
        return;
    }
    // The radius of the circle that leaves along the heading and passes through the node, equal to
    // dist / (2 * |sin d|). With dist = 16 and d = 90 degrees, c is 2 and r is 8.
    const float r = dist.Mag() / fastsqrtf(2.0f * c);
    if (ac) {
        ac->UpdateMirrorForTrack(E_AC_MOVE_CURVE_TRACK, d < 0.0f);
        const EACTrack* const walkTrack = ac->FindTrack(E_AC_WALK_TRACK);
        const bool walkMirrored = walkTrack && (walkTrack->flags & E_AC_IS_MIRRORED) != 0;
        // The curve clip is mirrored for negative turns. If the walk clip is not mirrored the same
        // way, half a cycle of offset keeps the two in step.
        ac->UpdateTrackPhaseLockOffset(E_AC_MOVE_CURVE_TRACK, (d < 0.0f) != walkMirrored ? 0.5f : 0.0f);
    }
    const float speed = GetMovementVelocityFromStyle(m_WalkRunStyle);
    const float w = std::max(m_LastSpeed, speed) / r * GetTrackScaleVelocityFactor();
    // At speed 32 and r = 8, w is 4 with a scale factor of 1, and the rate is pi + 8, above what
    // the arc needs. Gentle arcs get a floor of 1.25 pi, and arcs tighter than a full turn per
    // second are turned almost at once.
    if (w > 2.0f * kPi) m_movingTurnRate = 100.0f * w;
    else if (w < kPi) m_movingTurnRate = 1.25f * kPi;
    else m_movingTurnRate = kPi + 2.0f * w;
    if (ac && speed > 0.0f)
        ac->SetTrackIntensity(E_AC_MOVE_CURVE_TRACK,
                              16.0f * GetMinWalkTurnRadius() / (2.0f * kPi * speed / m_movingTurnRate));
}

// 0 at walking speed and 1 at running speed: with 20 and 40, a last speed of 30 gives 0.5. It is
// not clamped, so speeds below the walk give a negative ratio.
float SAnimator2::GetWalkRunIntensityRatio()
{
    const float k = GetTrackScaleVelocityFactor();
    const float walkSpeed = GetMovementVelocityFromStyle(kWalkingStyle) * k;
    const float runSpeed = GetMovementVelocityFromStyle(kRunningStyle) * k;
    return runSpeed != walkSpeed ? (m_LastSpeed - walkSpeed) / (runSpeed - walkSpeed) : 0.0f;
}

void SAnimator2::UpdateWalkRunMonitoredTrack(float intensity) { SetMonitoredIntensity(intensity); }

void SAnimator2::UpdateWalkRunStyleForMovingTurns()
{
    // The monitored track's weight reaches zero once m_LastSpeed arrives at the current style's
    // own speed, so the blend follows the actual speed rather than a timer.
    if (m_pMonitoredTrack && (m_pMonitoredTrack->flags & E_AC_WALK_TRACK) != 0) {
        const float ratio = GetWalkRunIntensityRatio();
        if (m_WalkRunStyle == kRunningStyle) UpdateWalkRunMonitoredTrack(1.0f - ratio);
        else if (m_WalkRunStyle == kWalkingStyle) UpdateWalkRunMonitoredTrack(ratio);
    }
    if (m_WalkRunStyle == kWalkingStyle || m_WalkRunStyle == kRunningStyle) UpdateWalkRunAnimation();
}

// Drops a run to a walk near a node that needs it and restores the requested style on open
// stretches. Nothing changes until the sim is far enough past the previous node, which stops the
// gait flipping right after a corner.
void SAnimator2::UpdateWalkRunAnimation()
{
    const TileList& list = *m_pDestList;
    const int32_t n = int32_t(list.size());
    const int32_t c = m_CurrentDestNode;
    if (c < 1 || c >= n) return;
    const float x = std::trunc(m_Pos.x), y = std::trunc(m_Pos.y);
    const float a = walk::DistanceTo(list[size_t(c - 1)], x, y);
    const float b = walk::DistanceTo(list[size_t(c)], x, y);
    const float R = GetRunToWalkDistance();
    if (a <= GetWalkToRunDistance()) return;
    if (b > R) {
        if (EAnimController* const ac = GetAnimController()) ac->SetTrackIntensity(E_AC_MOVE_CURVE_TRACK, walk::kCurveOff);
        ChangeWalkRunStyle(RequestedStyle());
    }
    const bool cornerKept = m_pRouteInterpolator && !m_pRouteInterpolator->SmoothThisSegment(c - 1);
    const bool shortNext = c + 1 < n && walk::DistanceTo(list[size_t(c + 1)], float(list[size_t(c)].x.whole),
                                                         float(list[size_t(c)].y.whole)) < R;
    // A walk is wanted near the end of the route, at a corner the interpolator leaves unsmoothed,
    // or when the next segment is too short to be worth running.
    const bool nearEnd = c >= n - 2 || cornerKept || shortNext;
    if (nearEnd && b < R && m_WalkRunStyle != kWalkingStyle) ChangeWalkRunStyle(kWalkingStyle);
}
