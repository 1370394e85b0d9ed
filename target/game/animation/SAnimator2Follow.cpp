// Route following and turning: the phase machine that walks a person along
// its destination list in the frame update (a turn on the spot, the walk,
// a turn to the final facing, the settle into an idle), the routing
// states' three calls that start, poll and stop it, the turns on the spot
// and the awareness turns that share them. The last list entry is only
// looked at: the person ends on the one before it, facing along the last
// segment snapped to 45 degrees.
#include "target/game/animation/SAnimator2.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/AwarenessManager.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/SmoothRouteInterpolator.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/utility/CTilePt.h"

#include <cmath>

namespace follow {

// Each update advances by a fixed sixtieth of a second, scaled by the time and pause multipliers,
// not by measured time.
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr float kNoDelta = 0.0001f;
constexpr float kSameNode = 0.001f;
constexpr float kDoneTurnDelta = 0.01f;
constexpr float kTurnNowDelta = 0.1f;
constexpr float kOutgoingBlend = 0.1f;
constexpr float kSnapTimeMultiplier = 2.0f;
constexpr int32_t kObjectDataFacing = 1;
constexpr int32_t kDirections = 8;
// Turn classes run from -5 to 5, which gives the eleven columns per row used by TurnDurationBit
// and m_TurnDurations.
constexpr int32_t kMaxShuffle = 5;

FTilePt Rounded(const EVec3& p)
{
    FTilePt t;
    t.x.whole = ConsoleFloatToS32(p.x + 0.5f);
    t.y.whole = ConsoleFloatToS32(p.y + 0.5f);
    return t;
}

EVec2 Sub(const FTilePt& a, const FTilePt& b) { return EVec2(float(a.x.whole - b.x.whole), float(a.y.whole - b.y.whole)); }

int32_t Sign(int32_t v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace follow

// The result lies between -pi and pi with both ends allowed, so a half turn keeps its sign. For
// example, 3/2 pi becomes -1/2 pi.
float SAnimator2::WrapAngle(float a)
{
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}

// Rounds an angle to the nearest of eight facings, where angle 0 is facing 2 and the numbers fall
// as the angle grows. For pi/2 the floor gives -2, so the facing is 0; for pi it gives -4, and -2
// wraps to 6. The exact angle stays in m_Dir.
void SAnimator2::setPersonDirection(float dir)
{
    if (!m_pPerson) return;
    int32_t k = ConsoleFloatToS32(std::floor((kPi / 8.0f - dir) / (kPi / 4.0f))) + 2;
    while (k < 0) k += follow::kDirections;
    m_pPerson->SetData(follow::kObjectDataFacing, int16_t(k % follow::kDirections));
}

// The inverse of setPersonDirection, exact only to 45 degrees: facing 0 gives pi/2, and facing 7
// gives -5/4 pi, which is brought back to 3/4 pi.
float SAnimator2::getPersonDirection() const
{
    if (!m_pPerson) return 0.0f;
    float dir = float(m_pPerson->GetData(follow::kObjectDataFacing) - 2) * (-kPi / 4.0f);
    if (dir < -kPi) dir += 2.0f * kPi;
    else if (dir > kPi) dir -= 2.0f * kPi;
    return dir;
}

bool SAnimator2::BeginFollow(float routeDistance)
{
    if (!m_pPerson || !m_pDestList) return false;
    // A clip still being loaded is dropped along with its reference, and the pending count goes
    // down with it so that the two stay in step.
    if (m_AnimPending != 0) {
        _animman.DelRefAsync(m_AnimPending, ENABLE_CACHING);
        m_AnimPending = 0;
        --m_pendingCount;
    }
    if (m_pVok) m_pVok->DrawVok(true);
    // This decides the portal mode for the new route. The call in the start phase then returns at
    // once, until the walk phase clears m_PortalModeSet.
    UpdatePortalMode();
    m_Dir = getPersonDirection();
    setFirstFollowMode(kFollowStart);
    determineWalkRunStyle(routeDistance);
    const FTilePt& at = m_pPerson->GetLocation();
    m_Pos = EVec3(float(at.x.whole), float(at.y.whole), 0.0f);
    m_ResetPos = false;
    m_CurrentDestNode = 0;
    const TileList& list = *m_pDestList;
    // A list of fewer than two entries has neither a node to walk nor one
    // to face: the walk is over where the person stands.
    if (list.size() < 2) {
        m_MinMovementIndex = 0;
        m_FollowState = kCompletedDestListState;
        return true;
    }
    // When the first two entries are the same tile there is nothing to walk between them, so
    // movement starts from index 1. moveAnimation uses this to spot a route that is only a turn.
    m_MinMovementIndex = list[0] == list[1] ? 1 : 0;
    if (IsSmoothRouteEnabled() && m_pRouteInterpolator) m_pRouteInterpolator->SmoothRouteList(m_pDestList);
    return true;
}

void SAnimator2::setFirstFollowMode(eFollowMode mode)
{
    // The state changes even when an awareness turn keeps its own mode below. That test relies on
    // the awareness modes coming after kFollowDone in the enum.
    m_FollowState = kFollowDestListState;
    // An awareness turn under way hands over to the walk when it ends.
    if (m_FollowMode > kFollowDone) return;
    m_FollowMode = mode;
    m_StateFlags &= ~kFirstPhaseFlags;
    if (EAnimController* const ac = GetAnimController()) ac->BlendAllOutgoingTracks(0.0f, follow::kOutgoingBlend, true);
    m_pMonitoredTrack = nullptr;
}

// Decides once per route whether the walk leaves the current room. A stopping tile outside it
// gives mode 1. The next route that stays inside then gets mode 2, which skips the starting turn,
// and otherwise the mode is 0. The 1 must last until the next BeginFollow, and EndFollow resets
// it.
void SAnimator2::UpdatePortalMode()
{
    if (m_PortalModeSet || !m_pPerson || !m_pDestList) return;
    const int32_t n = int32_t(m_pDestList->size());
    bool inside = m_pPerson->GetRouteStackSize() < 2 || n < 3;
    if (!inside) {
        const RoomManager* const rooms = GetRoomManager();
        const Room* const room = rooms ? rooms->GetRoom(m_pPerson->GetCurrentRoom()) : nullptr;
        // Without a room there is nothing to test against, so the previous mode stands and is
        // marked as decided.
        if (!room) {
            m_PortalModeSet = true;
            return;
        }
        inside = room->IsTileInRoom(CTilePt((*m_pDestList)[size_t(n - 2)], m_pPerson->GetLevel()));
    }
    if (!inside) {
        m_PortalWalkMode = 1;
    } else if (m_PortalWalkMode == 1) {
        m_PortalWalkMode = 2;
        if (!GetPlayerControl()) UpdateNPCAutoRun();
    } else {
        m_PortalWalkMode = 0;
    }
    m_PortalModeSet = true;
}

void SAnimator2::moveAnimation()
{
    const TileList& list = *m_pDestList;
    const int32_t n = int32_t(list.size());
    if (n < 2) return;
    // The simulator may cut the list under a walk; the node walked to stays
    // inside it.
    if (m_CurrentDestNode > n - 1) m_CurrentDestNode = n - 1;
    const float dt = follow::kFrameTime * m_TimeMultiplier * m_pauseMultiplier;
    // With a list such as A, A, B the person already stands on the stopping tile A. The walk is
    // skipped and the end phase turns the person to face B.
    if (n == 3 && m_CurrentDestNode == 0 && m_MinMovementIndex >= 1 && m_PortalWalkMode == 0 &&
        m_FollowMode == kFollowStart) {
        m_CurrentDestNode = 2;
        setFollowEnd();
    }
    float desired = 0.0f, delta = 0.0f;
    updateDesiredAndDeltaDir(desired, delta);
    bool startTurned = false;
    // A finished phase goes straight on to the next one in the same frame, so a phase with nothing
    // to do costs no time. The loop ends at the first phase that still needs frames.
    for (bool done = true; done;) {
        done = false;
        switch (m_FollowMode) {
        case kFollowStart:
            UpdatePortalMode();
            // Mode 2 continues a walk through a portal, so the person does not stop to turn first.
            if (m_PortalWalkMode == 2) {
                done = true;
            } else if (delta == 0.0f) {
                m_Dir = desired;
                done = true;
            } else {
                done = followStandToTurnUpdate(desired, delta, dt);
                startTurned = true;
            }
            if (done) {
                // The direction is refreshed at each change of phase, because the next phase uses
                // these values in this same frame.
                updateDesiredAndDeltaDir(desired, delta);
                setFollowMiddle();
            }
            break;
        case kFollowMiddle:
            m_PortalModeSet = false;
            if (m_PortalWalkMode == 2) m_PortalWalkMode = 0;
            done = followMiddleUpdate(desired, delta, dt);
            // If the starting turn used this frame, the walk is updated but does not rotate as
            // well. Its result is also dropped, so the end phase cannot begin before the next
            // frame.
            if (startTurned) {
                done = false;
            } else {
                if (delta != 0.0f) rotateAnimation(dt, desired, delta);
                else m_Dir = desired;
                updateDesiredAndDeltaDir(desired, delta);
            }
            if (done) {
                setFollowEnd();
                // The desired direction is snapped to 45 degrees only in the end phase, so it has
                // to be computed again once the mode has changed.
                updateDesiredAndDeltaDir(desired, delta);
            }
            break;
        case kFollowEnd:
            if (delta == 0.0f) {
                m_Dir = desired;
                done = true;
            } else {
                done = followMoveToTurnUpdate(desired, delta, dt);
            }
            if (done) setFollowDone();
            break;
        case kFollowDone:
            // The last phase aims at the facing stored on the person, which is one of eight, and
            // no longer at the route.
            desired = getPersonDirection();
            delta = getDeltaDirFromDesiredDir(desired);
            if (delta == 0.0f) {
                m_Dir = desired;
                done = true;
            } else {
                done = followDoneUpdate(desired, delta, dt);
            }
            // endFollowDone returns false, and that is what ends the loop after the last phase.
            if (done) done = endFollowDone();
            break;
        default: break;
        }
    }
    endMoveAnimation();
}

// Moves the simulated person to match the animation. Until the last node is current, the goal is
// the rounded position fitted to the list; after that it is the last entry but one. A goal that
// cannot be taken sets the error state, which FollowOneStep reports as kFalseComplete. The facing
// is written in both cases.
void SAnimator2::endMoveAnimation()
{
    const TileList& list = *m_pDestList;
    const int32_t n = int32_t(list.size());
    if (n < 2) return;
    FTilePt goal = list[size_t(n - 2)];
    if (m_CurrentDestNode < n - 1) {
        goal = follow::Rounded(m_Pos);
        list.FindNearestPoint(&goal, m_CurrentDestNode);
    }
    if (m_pPerson->CanPlace(goal, m_pPerson->GetLevel(), nullptr, 0)) {
        m_pPerson->Place(goal, m_pPerson->GetLevel(), nullptr, 0);
        PlaceBonesAtPerson();
    } else {
        m_FollowState = kErrorFollowingListState;
    }
    setPersonDirection(m_Dir);
}

// Takes the direction of the segment leading to the current node, or of the first segment while
// the node is 0. On smooth routes a segment longer than 5 tiles is aimed from the actual position
// instead, and kSegmentDirectionFlag records which was used. Y is negated, so a step towards
// larger y gives -pi/2.
float SAnimator2::getDesiredDir()
{
    const TileList& list = *m_pDestList;
    const int32_t n = int32_t(list.size());
    if (n < 2) return m_Dir;
    const int32_t c = m_CurrentDestNode < n ? m_CurrentDestNode : n - 1;
    EVec2 seg(0.0f, 0.0f);
    if (c != 0) {
        seg = follow::Sub(list[size_t(c)], list[size_t(c - 1)]);
        if (IsSmoothRouteEnabled() && seg.Mag() > 5.0f) {
            const FTilePt& node = list[size_t(c)];
            seg = EVec2(float(node.x.whole) - m_Pos.x, float(node.y.whole) - m_Pos.y);
            m_StateFlags &= ~kSegmentDirectionFlag;
        } else {
            m_StateFlags |= kSegmentDirectionFlag;
        }
    } else {
        seg = follow::Sub(list[1], list[0]);
        m_StateFlags |= kSegmentDirectionFlag;
    }
    // Two equal nodes have no direction between them, so the current one is kept.
    if (std::fabs(seg.x) < follow::kSameNode && std::fabs(seg.y) < follow::kSameNode) return m_Dir;
    float angle = MathAtan2(-seg.y, seg.x);
    // Rounds to the nearest eighth of a circle: 100 degrees is 2.22 eighths, plus a half and
    // floored gives 2, so 90 degrees.
    if (m_FollowMode == kFollowEnd) angle = std::floor(angle / (kPi / 4.0f) + 0.5f) * (kPi / 4.0f);
    return angle;
}

// Gives the shorter way round, with its sign. Tiny differences become exactly 0, which is why the
// phases can compare delta with 0.0f.
float SAnimator2::getDeltaDirFromDesiredDir(float desired) const
{
    const float d = WrapAngle(desired - m_Dir);
    return std::fabs(d) < follow::kNoDelta ? 0.0f : d;
}

void SAnimator2::updateDesiredAndDeltaDir(float& desired, float& delta)
{
    desired = getDesiredDir();
    delta = getDeltaDirFromDesiredDir(desired);
}

// Sorts a turn into a class from -5 to 5 whose sign is opposite to delta. A delta of -10 degrees
// gives class 1. For -100 degrees, q is 2, the half step makes it 3 and the last step 4.
int32_t SAnimator2::getShuffleDirFromDeltaDir(float delta)
{
    if (delta == 0.0f) return 0;
    int32_t q = ConsoleFloatToS32(delta / (-kPi / 4.0f));
    if (q == 4 || q == -4) return follow::kMaxShuffle * follow::Sign(q);
    const int32_t half = ConsoleFloatToS32(delta / (-kPi / 8.0f));
    q += follow::Sign(half);
    // A class is never 0 once there is a turn: the step away from 0 goes
    // against delta.
    q += delta > 0.0f ? -1 : 1;
    return q;
}

// The angle a class stands for: 22.5 degrees for class 1, then 45 for each class above it, up to
// 180 for class 5. The sign is again reversed, so class 4 is -135 degrees.
float SAnimator2::GetAnimationTurnAngle(int32_t d)
{
    if (d == 0) return 0.0f;
    if (d == 1 || d == -1) return -kPi / 8.0f * float(d);
    return -kPi / 4.0f * float(d - follow::Sign(d));
}

void SAnimator2::initShuffleRotation(float delta)
{
    m_StateFlags |= kShuffleRotationFlag;
    m_ShuffleDir = getShuffleDirFromDeltaDir(delta);
    const float duration = setRotationRateFromShuffleDir(m_ShuffleDir, delta);
    // The class angle rarely equals the turn that is needed, so the difference is spread over the
    // clip. A turn of -100 degrees uses class 4 at -135, leaving +35 degrees to share out. Without
    // a duration there is no compensation, which avoids dividing by zero.
    m_DirCompensation = duration > 0.0f ? (delta - GetAnimationTurnAngle(m_ShuffleDir)) / duration : 0.0f;
    m_StateFlags &= ~kTurnTrackStartedFlag;
    m_LastDir = m_Dir;
}

// Each row takes 11 bits: row 0 uses bits 0 to 10 and row 1 bits 11 to 21.
uint32_t SAnimator2::TurnDurationBit(int32_t row, int32_t dir)
{
    return 1u << uint32_t(dir + follow::kMaxShuffle + 11 * row);
}

// Sets the rate at which the turn would last exactly as long as its clip, and returns that clip's
// duration. Row 0 holds the turns made from standing and row 1 the others. A clip is loaded only
// to measure it, then released.
float SAnimator2::setRotationRateFromShuffleDir(int32_t dir, float delta)
{
    if (dir < -follow::kMaxShuffle || dir > follow::kMaxShuffle) dir = 0;
    const bool standing = m_AnimState != kAnimStateSMWalkRun &&
                          ExecutingHas(E_AC_IDLE_TRACK | E_AC_SKILL_IDLE_TRACK | E_AC_STANDING_START_SHUFFLE_TRACK);
    const int32_t row = standing ? 0 : 1;
    if ((m_TurnDurationFlags & TurnDurationBit(row, dir)) == 0) {
        bool mirrored = false, scale = false;
        const AnimRef* const ref = getTurnSkillID(dir, mirrored, scale);
        if (ERAnim* const clip = ref ? _animman.AddRef(ref->id) : nullptr) {
            const float duration = getAnimDuration(clip);
            if (duration != 0.0f) {
                m_TurnDurations[row][dir + follow::kMaxShuffle] = duration;
                m_TurnDurations[row][follow::kMaxShuffle - dir] = duration;
            }
            _animman.DelRef(clip, ENABLE_CACHING);
        }
        // Both directions are marked as measured even when no clip was found, so a missing clip is
        // not looked up on every turn.
        m_TurnDurationFlags |= TurnDurationBit(row, dir) | TurnDurationBit(row, -dir);
    }
    const float duration = m_TurnDurations[row][dir + follow::kMaxShuffle];
    // A quarter turn with a duration of 0.5 gives a rate of pi. With no duration the rate is 2 pi,
    // and the floor below keeps small turns from crawling.
    m_RoutingTurnRate = duration > 0.0f ? std::fabs(delta) / duration : 2.0f * kPi;
    if (row == 1 && m_pPerson && m_pPerson->IsPet()) m_RoutingTurnRate = 2.0f * kPi;
    if (m_RoutingTurnRate < kPi / 8.0f) m_RoutingTurnRate = kPi / 8.0f;
    return duration;
}

// The order of the tests matters: walking and portal mode 2 win over the animation state, which
// wins over the kind of person. At normal speed 2.2 pi is 6.6 degrees a frame, so a quarter turn
// takes 14 frames.
float SAnimator2::GetTurnRate()
{
    if (m_FollowMode == kFollowMiddle || m_PortalWalkMode == 2)
        return IsSmoothRouteEnabled() ? m_movingTurnRate : 2.0f * kPi;
    if (m_AnimState == kAnimStateFMTurning) return DirectControlTweakTool::kFreeMoveStandingTurnRate;
    if (m_AnimState == kAnimStateFMWalking || m_AnimState == kAnimStateFMRunning)
        return DirectControlTweakTool::kFreeMoveMovingTurnRate;
    if (!m_pPerson) return 2.2f * kPi;
    if (m_pPerson->IsPet())
        return m_FollowMode == kFollowStart && !IsSmoothRouteEnabled() ? 3.6f * kPi : 1.2f * kPi;
    if (m_pPerson->IsChimp()) return 0.96f * kPi;
    if (m_pPerson->IsBoar()) return 1.2f * kPi;
    return 2.2f * kPi;
}

bool SAnimator2::rotateAnimation(float dt, float desired, float delta)
{
    // At double speed or faster the turn is finished at once instead of being stepped.
    if (m_TimeMultiplier * m_pauseMultiplier >= follow::kSnapTimeMultiplier) {
        m_Dir = desired;
        setPersonDirection(desired);
        return true;
    }
    const bool shuffleState = m_AnimState == kAnimStateSMStartShuffle || m_AnimState == kAnimStateSMEndShuffle;
    if (m_locomotion_state == SANIMATOR2_LOCOMOTION_WATER && shuffleState && m_PortalWalkMode == 0) {
        // In water the turn animation carries the body round.
        const EAnimController* const ac = GetAnimController();
        // The direction is left alone until the turn track has started and then run to its end;
        // only then does m_Dir jump to the target.
        if (!ExecutingHas(E_AC_SHUFFLE_TRACK)) return false;
        if (ac && ac->IsTrackAnimComplete(E_AC_SHUFFLE_TRACK)) {
            m_Dir = desired;
            if (m_AnimState == kAnimStateSMEndShuffle) setPersonDirection(desired);
            return true;
        }
        m_bMustComputeAnimationThisFrame = true;
        return false;
    }
    return StepTurn(dt, desired, delta);
}

// Returns true once the target is reached. The last step lands exactly on it, so the turn cannot
// overshoot and swing back.
bool SAnimator2::StepTurn(float dt, float desired, float delta)
{
    const float step = dt * GetTurnRate();
    if (step >= std::fabs(delta)) {
        m_Dir = desired;
        setPersonDirection(desired);
        return true;
    }
    m_Dir += delta < 0.0f ? -step : step;
    if (m_Dir > kPi) m_Dir -= 2.0f * kPi;
    else if (m_Dir <= -kPi) m_Dir += 2.0f * kPi;
    return false;
}

bool SAnimator2::followStandToTurnUpdate(float desired, float delta, float dt)
{
    if (delta == 0.0f) return true;
    // The flag makes the setup run once per turn. Repeating it each frame would choose the class
    // from the shrinking remainder.
    if ((m_StateFlags & kShuffleRotationFlag) == 0) initShuffleRotation(delta);
    return rotateAnimation(dt, desired, delta);
}

bool SAnimator2::followMoveToTurnUpdate(float desired, float delta, float dt)
{
    if ((m_StateFlags & kShuffleRotationFlag) == 0) {
        initShuffleRotation(delta);
        // The turn track starts in this frame's render update.
        if (std::fabs(delta) > follow::kTurnNowDelta && m_pPerson) setAnimationState();
    }
    return rotateAnimation(dt, desired, delta);
}

bool SAnimator2::followDoneUpdate(float desired, float delta, float dt)
{
    // A negative delta counts as reached: only a turn the other way is made.
    if (delta > follow::kDoneTurnDelta) {
        if ((m_StateFlags & kShuffleRotationFlag) == 0) initShuffleRotation(delta);
        return rotateAnimation(dt, desired, delta);
    }
    m_Dir = desired;
    return true;
}

void SAnimator2::setFollowMiddle()
{
    m_StateFlags &= ~kPhaseFlags;
    m_FollowMode = kFollowMiddle;
    // The walk speed is taken from the animation, also when exitAwarenessFollow enters this phase
    // in the middle of a route.
    setMovementVelocityFromAnimation();
}

void SAnimator2::setFollowEnd()
{
    m_LastDir = m_Dir;
    m_FollowMode = kFollowEnd;
    m_StateFlags &= ~kPhaseFlags;
    m_LastSpeed = 0.0f;
    DetachMonitoredTrack();
}

void SAnimator2::setFollowDone()
{
    m_FollowMode = kFollowDone;
    m_bMustComputeAnimationThisFrame = true;
    m_LastSpeed = 0.0f;
    m_StateFlags = (m_StateFlags & ~kPhaseFlags) | kFollowDoneFlag;
    DetachMonitoredTrack();
}

// Settles the person into an idle and marks the list as completed, which is what FollowOneStep
// waits for. An idle is started only when no portal walk is under way and no idle track is
// running.
bool SAnimator2::endFollowDone()
{
    EAnimController* const ac = GetAnimController();
    if (m_PortalWalkMode == 0 && ac && !ac->IsTrackValid(E_AC_IDLE_TRACK)) {
        m_IdleCount = 0;
        const StdAnimIdx idx = selectRandomIdle();
        bool scale = false;
        const int32_t low = shouldUseLowMotiveIdle();
        if (low != 0) {
            m_lowMotiveIdle = uint8_t(low);
            LoadOptionalIdleAnim(scale);
        }
        if ((m_StateFlags & kLowMotiveHeldFlag) == 0) {
            if (const AnimRef* const anim = StdAnim(idx, scale)) {
                const bool still = m_pPerson->IsChimp() || m_pPerson->IsBoar() ||
                                   m_locomotion_state == SANIMATOR2_LOCOMOTION_WATER;
                if (still) m_StateFlags &= ~kMovingShuffleFlag;
                EACTrack* outgoing = nullptr;
                EACTrack* const track = ac->SetTrackAnim(E_AC_IDLE_TRACK, anim->id, -1,
                                                         still ? 0.0f : BlendingTweakTool::kDefaultBlendTime, &outgoing);
                UpdateTrackScale(track, scale);
                // The old monitored track is detached before the pointer is replaced by the track
                // the idle has just pushed out.
                DetachMonitoredTrack();
                m_pMonitoredTrack = outgoing;
                SetSkillName(anim);
                if (track) SetIdleAnimPlaybackParameters(track);
            }
        }
        selectIdleOverlay();
    }
    m_FollowState = kCompletedDestListState;
    m_StateFlags &= ~(kFollowDoneFlag | kShuffleRotationFlag);
    const TileList& list = *m_pDestList;
    // The position ends exactly on the stopping tile, the last entry but one. If the list has been
    // cut below two entries, the person's own location is used.
    const FTilePt at = list.size() >= 2 ? list[list.size() - 2] : m_pPerson->GetLocation();
    m_Pos.x = float(at.x.whole);
    m_Pos.y = float(at.y.whole);
    return false;
}

// Only polls; the walking itself is done in moveAnimation. It stays engaged while the body has a
// queued operation or the walk goes on, and a state other than completed counts as failure.
TreeReturnCode SAnimator2::FollowOneStep()
{
    if (m_pVok) m_pVok->DrawVok(true);
    if (m_pVok && m_pVok->HasQueuedOperation()) return kEngaged;
    switch (m_FollowState) {
    case kFollowDestListState: return kEngaged;
    case kCompletedDestListState: break;
    default: return kFalseComplete;
    }
    if (!m_pPerson || !m_pDestList) return kFalseComplete;
    FTilePt goal = follow::Rounded(m_Pos);
    m_pDestList->FindNearestPoint(&goal, -1);
    TreeReturnCode result = kTrueComplete;
    const int32_t level = m_pPerson->GetLevel();
    if (!m_pPerson->CanPlace(goal, level, nullptr, 0)) {
        // If the goal is taken, the person is put back where the simulator has them, and the route
        // is reported as failed.
        goal = m_pPerson->GetLocation();
        SnapToGrid();
        result = kFalseComplete;
    }
    m_pPerson->Place(goal, level, nullptr, 0);
    PlaceBonesAtPerson();
    setPersonDirection(m_Dir);
    return result;
}

bool SAnimator2::EndFollow()
{
    m_bFirstFollowRoute = 0;
    m_PortalModeSet = false;
    m_PortalWalkMode = 0;
    if (!ExecutingHas(E_AC_IDLE_TRACK | E_AC_SKILL_IDLE_TRACK)) StartDefaultIdle();
    if ((m_StateFlags & kMovingShuffleFlag) == 0 && m_pMonitoredTrack) DetachMonitoredTrack();
    // Read before the state is reset below. The result is false only when the walk was still going
    // on as it was stopped.
    const bool result = m_FollowState != kFollowDestListState;
    // Leaving the mode at kFollowDone lets the next setFirstFollowMode pass its test for an
    // awareness turn.
    if (m_FollowMode != kFollowDone) setFollowDone();
    m_FollowState = kNotFollowingDestListState;
    if (EAnimController* const ac = GetAnimController()) ac->BlendAllOutgoingTracks(0.0f, follow::kOutgoingBlend, false);
    UnloadSMOptionalMotionAnims();
    EndAutoRun();
    return result;
}

// ---------------------------------------------------------------------------
// Awareness turns.

void SAnimator2::setAwarenessFollowStart(float offset)
{
    m_FollowMode = kAwarenessFollowStart;
    m_StateFlags &= ~kFirstPhaseFlags;
    if (EAnimController* const ac = GetAnimController()) ac->BlendAllOutgoingTracks(0.0f, follow::kOutgoingBlend, true);
    m_pMonitoredTrack = nullptr;
    // The offset is relative to the present direction, and the sum is wrapped so that it stays
    // comparable with m_Dir.
    m_fDesiredFacing = WrapAngle(m_Dir + offset);
}

void SAnimator2::setAwarenessFollowMiddle()
{
    m_FollowMode = kAwarenessFollowMiddle;
    stopIdleOverlay();
    m_StateFlags &= ~kPhaseFlags;
}

void SAnimator2::setAwarenessFollowEnd()
{
    m_FollowMode = kAwarenessFollowEnd;
    m_StateFlags &= ~kPhaseFlags;
    m_LastSpeed = 0.0f;
    // Turns back towards the route if there is one. Otherwise the target is the present direction,
    // so the end phase finishes on its next update without moving.
    m_fDesiredFacing = IsRouting() && m_pDestList ? getDesiredDir() : m_Dir;
}

void SAnimator2::exitAwarenessFollow()
{
    m_LastSpeed = 0.0f;
    m_StateFlags &= ~kPhaseFlags;
    m_fDesiredFacing = kNoFacing;
    // On a route the person already faces the way to walk, so the walk phase resumes without a
    // starting turn. Otherwise the mode is cleared and a default idle takes over.
    if (IsRouting()) {
        setFollowMiddle();
        determineWalkRunStyle(0.0f);
    } else {
        m_FollowMode = kFollowModeNone;
        StartDefaultIdle();
    }
}

// Unlike moveAnimation this handles one phase per call. The target is read before the switch, so
// one set by a phase change takes effect on the next call.
void SAnimator2::awarenessMove()
{
    const float dt = follow::kFrameTime * m_TimeMultiplier * m_pauseMultiplier;
    const float desired = m_fDesiredFacing;
    const float delta = getDeltaDirFromDesiredDir(desired);
    switch (m_FollowMode) {
    case kAwarenessFollowStart: {
        bool done = delta == 0.0f;
        if (done) m_Dir = desired;
        else done = followMoveToTurnUpdate(desired, delta, dt);
        if (done) setAwarenessFollowMiddle();
        break;
    }
    case kAwarenessFollowMiddle: {
        // Without a manager the action counts as 0 and the turn ends, so the later branches can
        // use the pointer.
        const int32_t action = m_pAwarenessManager ? m_pAwarenessManager->GetAwarenessAction() : 0;
        if (action != 3) setAwarenessFollowEnd();
        else if (m_pAwarenessManager->IsMemoryAwarenessAnimPending()) StartDefaultIdle();
        else if (m_pAwarenessManager->IsMemoryAwarenessAnimDone()) setAwarenessFollowEnd();
        break;
    }
    case kAwarenessFollowEnd:
        if (followStandToTurnUpdate(desired, delta, dt)) exitAwarenessFollow();
        break;
    default: break;
    }
    if (!m_pPerson) return;
    const FTilePt at = follow::Rounded(m_Pos);
    // A tile that cannot be taken leaves the person in place without setting an error state, and
    // the facing is still written.
    if (m_pPerson->CanPlace(at, m_pPerson->GetLevel(), nullptr, 0)) {
        m_pPerson->Place(at, m_pPerson->GetLevel(), nullptr, 0);
        PlaceBonesAtPerson();
    }
    setPersonDirection(m_Dir);
}
