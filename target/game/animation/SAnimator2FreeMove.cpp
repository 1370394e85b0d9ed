// Free move: while the player steers the person with the stick, the tool
// says each frame which state it wants and which way to face; the person
// turns on the spot, walks or runs along its facing at the style's speed
// (faster as the camera zooms in), stops a run with a stop clip, and is kept
// out of walls and objects by the movement collision map.
#include "target/game/animation/SAnimator2.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/graphics/EAnimController.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/AwarenessManager.h"
#include "target/game/animation/EVok.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/level/CollisionMap.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <cmath>

namespace {

constexpr float kFreeMoveFrameTime = 1.0f / 60.0f;
// A wanted facing that moves further than this during a turn starts the
// turn again from where the person faces.
constexpr float kRestartTurnAngle = SAnimator2::kPi / 8.0f;
// The stop clip holds its last frame until the idle takes over.
constexpr int32_t kRunStopHold = 1;
constexpr StdAnimIdx kFreeMoveSwimIdle = 84;
constexpr StdAnimIdx kFreeMoveRunStopLeft = 49;
constexpr StdAnimIdx kFreeMoveRunStopRight = 50;

}  // namespace

// The walk's mapping from the low motive to its clip (SAnimator2Walk.cpp)
// and the route's nearest tile (SAnimator2Follow.cpp).
namespace walk {
StdAnimIdx LowMotiveWalkAnim(int32_t motive);
}  // namespace walk
namespace follow {
FTilePt Rounded(const EVec3& p);
}  // namespace follow

// The flag is kept in three places that must agree; CheckCollision, for one, reads the
// controller's copy and not m_StateFlags.
void SAnimator2::SetPlayerControl(bool on)
{
    if (on) m_StateFlags |= kPlayerControlFlag;
    else m_StateFlags &= ~kPlayerControlFlag;
    if (EAnimController* const ac = GetAnimController()) ac->SetPlayerControl(on);
    if (m_pAwarenessManager) m_pAwarenessManager->SetPlayerControl(on);
}

void SAnimator2::SetDesiredFacing(float facing)
{
    // Forgetting m_lastRotation makes updateFreeMoveState take the current m_Dir as the new start.
    // The limit is about 0.39 radians, so a change of 0.5 restarts the turn and 0.3 does not.
    // Wrapping keeps a small step across the angle's seam small.
    if (m_fDesiredFacing != kNoFacing && std::fabs(WrapAngle(facing - m_fDesiredFacing)) > kRestartTurnAngle)
        m_lastRotation = kNoFacing;
    m_fDesiredFacing = facing;
}

bool SAnimator2::IsSimulatorControlled() const
{
    if (!GetPlayerControl() || IsRouting() || !m_pPerson) return true;
    if (m_pPerson->IsInSocialMode() || m_pPerson->IsInMotiveFailure()) return true;
    if (m_pPerson->GetCurrentInteractionStackObject()) return true;
    const EAnimController* const ac = GetAnimController();
    // A skill clip still playing keeps the simulator in charge; with no controller there is none
    // to wait for.
    return ac && !ac->IsTrackAnimComplete(E_AC_SKILL_TRACK);
}

bool SAnimator2::MustWalkInsteadOfRun()
{
    return (m_pPerson && m_pPerson->IsCarryingDCObject()) || shouldUseLowMotiveWalk() != 0;
}

// Must be called before m_AnimState changes, because it reads the state being left. The range test
// relies on the free move states from turning to running being adjacent in the enum.
void SAnimator2::CheckOptionalMotionAnimStatusOnStateChange(eAnimState next)
{
    if (next >= kAnimStateFMTurning && next <= kAnimStateFMRunning) LoadDCOptionalMotionAnims();
    else UnloadDCOptionalMotionAnims();
    if ((m_AnimState == kAnimStateSMIdle || m_AnimState == kAnimStateFMIdle) && next != kAnimStateFMIdle)
        UnloadOptionalIdleAnim();
}

void SAnimator2::TakeWantedState()
{
    // m_DesiredAnimState stays at running, so the test is made again on each call and the person
    // breaks into a run once nothing forces a walk.
    if (m_DesiredAnimState == kAnimStateFMRunning && MustWalkInsteadOfRun()) {
        LoadDCOptionalMotionAnims();
        m_AnimState = kAnimStateFMWalking;
    } else if (m_DesiredAnimState != m_AnimState) {
        CheckOptionalMotionAnimStatusOnStateChange(m_DesiredAnimState);
        m_AnimState = m_DesiredAnimState;
    }
}

void SAnimator2::SetNextStateFromCompletedTurn()
{
    m_LastDir = m_Dir;
    // A wish to turn is fulfilled once the turn is done, so it ends in idle like a wish for idle.
    if (m_DesiredAnimState == kAnimStateFMIdle || m_DesiredAnimState == kAnimStateFMTurning) {
        UnloadDCOptionalMotionAnims();
        m_AnimState = kAnimStateFMIdle;
    } else {
        TakeWantedState();
    }
}

// Turning comes first: while a facing is wanted, the impatient idle and run stop steps below are
// not reached, and a state change happens only when the turn is complete.
void SAnimator2::updateFreeMoveState()
{
    const float step = kFreeMoveFrameTime * m_TimeMultiplier * m_pauseMultiplier;
    if (m_fDesiredFacing != kNoFacing) {
        const float delta = getDeltaDirFromDesiredDir(m_fDesiredFacing);
        if (delta == 0.0f) {
            SetNextStateFromCompletedTurn();
        } else {
            // The start of the turn is taken once and kept over the following frames, until the
            // turn ends or SetDesiredFacing resets it.
            if (m_lastRotation == kNoFacing) m_lastRotation = m_Dir;
            // Only a standing or stopping person begins a shuffle on the spot. One who is walking
            // or running keeps that state and rotates while moving.
            if (m_AnimState == kAnimStateFMIdle || m_AnimState == kAnimStateFMRunStop) {
                if (m_AnimState == kAnimStateFMIdle && Globs::pSound && m_pPerson)
                    Globs::pSound->QuietBySourceID(m_pPerson->GetID());
                initShuffleRotation(delta);
                LoadDCOptionalMotionAnims();
                UnloadOptionalIdleAnim();
                UnloadPendingLongIdleAnim();
                m_AnimState = kAnimStateFMTurning;
                if (m_locomotion_state == SANIMATOR2_LOCOMOTION_WATER) m_LastDir = m_Dir;
            }
            if (rotateAnimation(step, m_fDesiredFacing, delta)) {
                m_fDesiredFacing = kNoFacing;
                m_lastRotation = kNoFacing;
                SetNextStateFromCompletedTurn();
            }
        }
        setPersonDirection(m_Dir);
        return;
    }

    EAnimController* const ac = GetAnimController();
    if (m_AnimState == kAnimStateFMImpatientIdle) {
        if (m_DesiredAnimState == kAnimStateFMImpatientIdle) {
            // Without the started flag, a completed idle track would say nothing about the
            // impatient clip, as that clip has not begun.
            const bool ended = (m_StateFlags & kImpatientStartedFlag) != 0 && ac && ac->IsTrackAnimComplete(E_AC_IDLE_TRACK);
            if (!ended) return;
            // Both states go to idle together; if the wish stayed impatient, the next call would
            // take it up again.
            m_DesiredAnimState = kAnimStateFMIdle;
            m_AnimState = kAnimStateFMIdle;
            m_StateFlags &= ~kImpatientStartedFlag;
            UnloadDCOptionalMotionAnims();
            UnloadOptionalIdleAnim();
            UnloadPendingLongIdleAnim();
            if (m_pPerson) m_pPerson->SetIdlePlayerVokAutonomous();
            return;
        }
        // Another wish cuts the impatient idle short, then goes on through the ordinary
        // transitions below.
        m_StateFlags &= ~kImpatientStartedFlag;
        clearImpatientIdleAnimation();
    }
    const EACTrack* const outgoing = ac ? ac->GetFirstOutgoingTrack() : nullptr;
    const bool walkOut = outgoing && (outgoing->flags & E_AC_WALK_TRACK) != 0;
    const bool wantIdle = m_DesiredAnimState == kAnimStateFMIdle;
    // A run always gets a stop clip, but a walk gets one only while another walk track clip is
    // still fading out. A settled walk drops straight to idle through TakeWantedState.
    if (wantIdle && (m_AnimState == kAnimStateFMRunning || (m_AnimState == kAnimStateFMWalking && walkOut))) {
        m_AnimState = kAnimStateFMRunStop;
        // Clearing the flag lets handleRunStopAnimation start a new stop clip.
        m_StateFlags &= ~kRunStopStartedFlag;
        UnloadDCOptionalMotionAnims();
    } else if (wantIdle && m_AnimState == kAnimStateFMRunStop) {
        if (ac && ac->IsTrackAnimComplete(E_AC_IDLE_TRACK)) {
            m_AnimState = kAnimStateFMIdle;
            m_StateFlags &= ~kRunStopStartedFlag;
            UnloadDCOptionalMotionAnims();
        }
    } else {
        // Any wish other than idle breaks off a run stop at once, without waiting for its clip.
        TakeWantedState();
    }
}

float SAnimator2::FreeMoveSpeed(eWalkRunStyle style)
{
    const float v = GetMovementVelocityFromStyle(style);
    // Zoom adds a share of the base speed: with a factor of 0.5 and a ratio of 1, v becomes 1.5 v
    // before the track scale is applied.
    return (v + DirectControlTweakTool::kCameraZoomVelocityFactor * v * m_CameraZoomRatio) * GetTrackScaleVelocityFactor();
}

bool SAnimator2::LowMotiveWalkLoaded()
{
    if (m_lowMotiveWalk == 0) return false;
    bool scale = false;
    const AnimRef* const anim = LocomotionAnim(walk::LowMotiveWalkAnim(m_lowMotiveWalk), scale);
    return anim && _animman.IsLoaded(anim->id);
}

void SAnimator2::handleFreeMoveWalkRunAnimation()
{
    const float d = kFreeMoveFrameTime * m_TimeMultiplier * m_pauseMultiplier;
    // A run is carried out as a walk while the low motive clip is loaded, so speed, style and
    // playback rate all follow the walk.
    const bool walk = m_AnimState == kAnimStateFMWalking || (m_AnimState == kAnimStateFMRunning && LowMotiveWalkLoaded());
    const eWalkRunStyle style = walk ? kFreeMoveWalkStyle : kFreeMoveRunStyle;
    // The previous style is replaced only on a change, because the blend below needs the speed of
    // the clip that is fading out.
    if (style != m_WalkRunStyle) {
        m_LastWalkRunStyle = m_WalkRunStyle;
        m_WalkRunStyle = style;
    }
    const EVec3 old = m_Pos;
    stopIdleOverlay();
    EAnimController* const ac = GetAnimController();
    if (!ac || !m_pPerson) return;

    bool scale = false;
    const AnimRef* const anim = getWalkRunSkillID(scale);
    // The clip is set only when it differs from the playing one; setting it every frame would keep
    // restarting the blend.
    if (anim && ac->GetTrackAnimId(E_AC_MAIN_TRACK) != anim->id) {
        if (m_pMonitoredTrack && (m_pMonitoredTrack->flags & E_AC_STATIC_BLEND_TRACK) == 0) DetachMonitoredTrack();
        setMovementVelocityFromAnimation();
        EACTrack* outgoing = nullptr;
        EACTrack* const track =
            ac->SetTrackAnim(E_AC_WALK_TRACK, anim->id, 2, BlendingTweakTool::kWalkRunBlendTime, &outgoing);
        UpdateTrackScale(track, scale);
        SetSkillName(anim);
        if (outgoing && (outgoing->flags & E_AC_IS_MIRRORED) != 0) ac->UpdateMirrorForTrack(E_AC_WALK_TRACK, true);
    }

    float s = FreeMoveSpeed(style);
    const float measured = walk ? m_RoutingWalkVelocity : m_RoutingRunVelocity;
    // Playback follows the travel speed so the feet do not slide: moving at 30 with a clip
    // measured at 20 plays it at 1.5 times the rate. The test also avoids a division by zero.
    if (measured > 0.0f) ac->SetTrackSpeed(E_AC_MAIN_TRACK, m_TimeMultiplier * s / measured);
    m_MotionBlendingFactor = 0.0f;
    if (const EACTrack* const outgoing = ac->GetFirstOutgoingTrack()) {
        const float b = 1.0f - outgoing->intensity;
        m_MotionBlendingFactor = b;
        const float p = (outgoing->flags & E_AC_WALK_TRACK) != 0 ? FreeMoveSpeed(m_LastWalkRunStyle) : 0.0f;
        // Speed blends along with the clips. With the outgoing intensity at 0.25, b is 0.75, so
        // going from 20 to 40 gives 35. Coming from a clip that is not a walk track, p is 0 and
        // the person speeds up from rest.
        s = p + b * (s - p);
    }
    m_Pos.x += MathCos(m_Dir) * d * s;
    m_Pos.y += -MathSin(m_Dir) * d * s;

    m_pPerson->SetDirectControl(true);
    // Collision comes before placing, as it may shorten or divert the step. m_Pos keeps its
    // fraction; only the tile given to the person is rounded.
    CheckCollision(old, m_Pos);
    const FTilePt at = follow::Rounded(m_Pos);
    // A place the person cannot stand on is refused: it stays where it was.
    if (m_pPerson->CanPlace(at, m_pPerson->GetLevel(), nullptr, 0)) m_pPerson->Place(at, m_pPerson->GetLevel(), nullptr, 0);
    else m_Pos = old;
    // Direct control covers just the collision and placement, and both outcomes reach this line.
    m_pPerson->SetDirectControl(false);
}

void SAnimator2::CheckCollision(const EVec3& start, EVec3& end)
{
    // The map works in tiles with x and y swapped.
    const EVec2 from(start.y / 16.0f, start.x / 16.0f);
    EVec2 to(end.y / 16.0f, end.x / 16.0f);
    const float radius = DirectControlTweakTool::s_vokRadius;
    const bool ghost = m_pPerson && m_pPerson->IsGhost();
    const EAnimController* const ac = GetAnimController();
    const bool subTiles = ac && ac->GetPlayerControl();
    const RaycastLastHit* const hit = m_pVok ? &m_pVok->m_lastElevationHit : nullptr;
    EVec2 result = to;
    // Each correction can push the person into something else, so the corrected point is tested
    // again, from the same start. The repeats pass false where the first test passes true.
    if (CollisionMap::DoesCollideEnvironment(from, to, radius, true, ghost, subTiles, result, hit)) {
        to = result;
        if (CollisionMap::DoesCollideEnvironment(from, to, radius, false, ghost, subTiles, result, hit)) to = result;
    }
    // Ghosts skip objects altogether, while the environment test still runs and is told about
    // them. An object's correction is checked against the environment before objects are tested
    // once more.
    if (!ghost && CollisionMap::DoesCollideObject(from, to, radius, true, result)) {
        to = result;
        if (CollisionMap::DoesCollideEnvironment(from, to, radius, false, ghost, subTiles, result, hit)) to = result;
        if (CollisionMap::DoesCollideObject(from, to, radius, false, result)) to = result;
    }
    // Swaps the axes back and returns to animation units; z is left as it came.
    end.x = to.y * 16.0f;
    end.y = to.x * 16.0f;
}

bool SAnimator2::getIsLeftFootUp()
{
    const EAnimController* const ac = GetAnimController();
    const float pos = ac ? ac->GetTrackPos(E_AC_MAIN_TRACK) : 0.0f;
    // The left foot counts as up in the first and last quarters of the clip: 0.8 gives true, 0.5
    // false. With no controller the position is 0, hence true.
    return pos < 0.25f || pos >= 0.75f;
}

void SAnimator2::handleRunStopAnimation()
{
    if ((m_StateFlags & kRunStopStartedFlag) != 0) return;
    EAnimController* const ac = GetAnimController();
    if (!ac) return;
    StdAnimIdx idx = kFreeMoveSwimIdle;
    // The foot is read before the stop clip is set, while the main track's position still tells
    // the stride. In water the swim idle serves as the stop.
    if (m_locomotion_state != SANIMATOR2_LOCOMOTION_WATER)
        idx = getIsLeftFootUp() ? kFreeMoveRunStopLeft : kFreeMoveRunStopRight;
    bool scale = false;
    const AnimRef* const anim = LocomotionAnim(idx, scale);
    if (!anim) return;
    EACTrack* const track =
        ac->SetTrackAnim(E_AC_IDLE_TRACK, anim->id, -1, BlendingTweakTool::kDefaultBlendTime, nullptr);
    if (!track) return;
    SetSkillName(anim);
    track->animDef.endAction = kRunStopHold;
    ac->SetTrackPos(track, 0.0f, false);
    ac->SetTrackSpeed(track, m_TimeMultiplier * m_pauseMultiplier);
    UpdateTrackScale(track, scale);
    // Set last, so a missing clip or track leaves the flag clear and the next call tries again.
    // Once set, it keeps the clip from being restarted at 0.
    m_StateFlags |= kRunStopStartedFlag;
}
