// The awareness manager's life cycle, its look at the aware-of object and
// the memory reactions to the selected person. The passive influences and
// the rain carry are in AwarenessReactions.cpp.
#include "target/game/animation/AwarenessManager.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Rand.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/EVok.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/objectdata/IconGroup.h"
#include "target/game/simulator/core/SkillLookup.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cmath>

namespace {

constexpr float kLookBlendThreshold = 0.01f;
constexpr float kLookActivatingIntensity = 0.0001f;
constexpr int32_t kReactionHoldsLastFrame = 1;
// Passed as the blend type when the whole-body clip starts; the upper-body clip passes -1 instead.
constexpr int32_t kWholeBodyBlendType = 2;
constexpr uint32_t kAnimDefNoAwareness = 0x200;
constexpr int16_t kStrongMemoryKind = 6;
constexpr int16_t kMemoryKind = 2;
// These two bounds must match the sprite ids in kMemoryReactions, because
// MemoryAwarenessClearAction uses the range to recognise a thought sprite it has to fade out.
constexpr int32_t kFirstMemorySprite = 903;
constexpr int32_t kLastMemorySprite = 910;
constexpr int32_t kSpriteOptionsFading = 0x28;
constexpr uint32_t kMiscFlagsKeepAware = 0x40 | 0x800;
constexpr float kPlayerAutoRunDistance = 4.0f;
constexpr float kRainAutoRunDistance = 5.0f;

struct MemoryReaction {
    int32_t animIndex;
    int32_t spriteId;
};
// Indexed by memory category, so the order matters: category 0 gives clip index 309 and sprite
// 903, category 6 gives 307 and 909.
constexpr MemoryReaction kMemoryReactions[8] = {{309, 903}, {311, 904}, {312, 905}, {314, 906},
                                                {308, 907}, {313, 908}, {307, 909}, {310, 910}};

// Limits v to the range -limit to limit, so limit must not be negative; v = -2 with limit 1 gives
// -1.
float Clamp(float v, float limit) { return v < -limit ? -limit : v > limit ? limit : v; }

}  // namespace

AwarenessManager::AwarenessManager() = default;

// The clean-up calls go through the animator and the person given to Init, so both must still be
// alive here.
AwarenessManager::~AwarenessManager()
{
    // The controller is fetched again first, because the steps below act on its tracks and the
    // stored pointer may belong to a drawable the person no longer shows.
    FollowDrawable();
    ClearPendingCarryAnim();
    MemoryAwarenessClearAction();
    StopPassiveInfluenceAnimation();
    if ((m_stateFlags & kAutoCarryBit) != 0) endAutoCarry();
}

// Binds the manager to one animator. A null animator is accepted: the bone indices become -1,
// which PlaceNodeRotation skips, and the null person makes IsAnimal true, which turns the update
// step off.
void AwarenessManager::Init(SAnimator2* animator, EAnimController* controller)
{
    m_pSAnimator = animator;
    m_pAC = controller;
    m_headBoneIndex = animator ? animator->GetBoneIndex(SAnimator::kHeadBoneID) : -1;
    m_torsoBoneIndex = animator ? animator->GetBoneIndex(SAnimator::kTorsoBoneID) : -1;
    m_timeMultiplier = animator ? animator->GetTimeMultiplier() : 0.0f;
    m_pauseMultiplier = animator ? animator->GetPauseMultiplier() : 0.0f;
    m_pPerson = animator ? animator->GetPerson() : nullptr;
    m_pVok = animator ? animator->GetVok() : nullptr;
    ForgetReaction();
    m_stateFlags &= ~kTargetKilledBit;
    // The pending ids are zeroed without releasing a reference, so Init is meant for a manager
    // that has no clip load under way.
    m_pendingAnim = 0;
    m_pendingMemoryAwarenessAnim = 0;
    m_PropId = -1;
}

// Gives back what the manager holds (pending clips, the influence overlay, the carried prop) and
// returns to a neutral look while staying bound to the same animator and person.
void AwarenessManager::Reset()
{
    FollowDrawable();
    ClearPendingCarryAnim();
    MemoryAwarenessClearAction();
    StopPassiveInfluenceAnimation();
    if ((m_stateFlags & kAutoCarryBit) != 0) endAutoCarry();
    ForgetReaction();
    // Only player control survives a reset. The mask has to come last, since the clean-up steps
    // above read the other bits to decide what they must release.
    m_stateFlags &= kPlayerControlBit;
}

// Drops the state without telling the target or releasing clips, so Reset runs
// MemoryAwarenessClearAction and StopPassiveInfluenceAnimation before it.
void AwarenessManager::ForgetReaction()
{
    m_faceRot = EVec3(0.0f);
    NewCheckPhase();
    m_activeMemoryCategory = -1;
    m_awarenessAction = kAwarenessNone;
    m_pAwareOfObject = nullptr;
    m_GoalAwarenessDirection = EVec3(0.0f);
    m_PassiveInfluenceSkill = nullptr;
    m_HungerTimer = 0.0f;
}

// A person's drawable can arrive after its animator (a lot's people) and
// be let go while the person lives on: the controller is only ever the one
// of the drawable the person shows.
void AwarenessManager::FollowDrawable()
{
    if (!m_pSAnimator) return;
    m_pAC = m_pSAnimator->GetAnimController();
    // With no controller the EVok pointer is null too, and that is what makes AwarenessCheck
    // return early for a person without a drawable.
    m_pVok = m_pAC ? m_pSAnimator->GetVok() : nullptr;
}

// People do not all look up at the same frame.
void AwarenessManager::NewCheckPhase()
{
    // The timer starts part of the way to the delay: a draw of half kRandMax leaves half of
    // kAwarenessLookupDelay before the first memory check.
    m_timeFromLastAwarenessCheck = AwarenessTweakTool::kAwarenessLookupDelay * float(Rand()) / float(kRandMax);
}

// A missing person counts as an animal, so code that has passed this test can use m_pPerson
// without a null check.
bool AwarenessManager::IsAnimal() const { return !m_pPerson || m_pPerson->IsChimp() || m_pPerson->IsBoar(); }

// The update step first lets the checks pick a target, then refreshes the angles towards whatever
// target is held. Nothing is done for a person who is out of the world or whose model is not
// loaded.
void AwarenessManager::AwarenessCheck(uint32_t animState)
{
    if (IsAnimal()) return;
    FollowDrawable();
    if (!m_pPerson->IsInWorld() || !m_pVok || !m_pVok->GetIsModelLoaded()) return;
    const cSimulator* const sim = GetSimulator();
    // At speed 0 no new target is looked for, but UpdateAwarenessAngle below still runs, so a
    // target already held is still tested and dropped when it no longer qualifies.
    if (sim && sim->GetSpeedMultiplier() != 0.0f) {
        // Player control turns off only the memory reaction; passive influences and the rain are
        // still checked.
        if ((m_stateFlags & kPlayerControlBit) == 0) RelationshipAwarenessCheck(animState);
        PassiveInfluenceAwarenessCheck(animState);
        RainAwarenessCheck();
    }
    // Running after the checks lets a target taken in this step switch the look on in the same
    // step.
    UpdateAwarenessAngle(animState);
}

// The render step: it starts clips whose load has finished and installs or stops the look's track,
// following the bits that the update step left in m_stateFlags.
void AwarenessManager::handleAwarenessAnimations(uint32_t animState)
{
    // The drawable may have changed since the update step, so the controller is fetched again
    // before any track is touched.
    FollowDrawable();
    handleMemoryAwarenessAnimation(animState);
    handleAwarenessTurningAnimation();
    handlePassiveInfluenceAnimation(animState);
}

// Takes a target only when none is held; a second call is refused even for the same object, until
// the first target has been cleared.
bool AwarenessManager::SetAwareOfObject(cXObject* obj)
{
    if (m_pAwareOfObject || !obj) return false;
    m_pAwareOfObject = obj;
    m_awarenessAction = kAwarenessHeadTurn;
    // Marks the target as given from outside, which lets ClearAwareOfObject release it and keeps
    // MemoryAwarenessClearAction from calling ClearAwareOfObject on the other person.
    m_stateFlags |= kSimulatorTargetBit;
    m_stateFlags &= ~kTargetKilledBit;
    return true;
}

// Only sets a flag. The next UpdateAwarenessAngle sees it and ends the reaction, and the flag
// keeps MemoryAwarenessClearAction from calling back into the target's person.
void AwarenessManager::SetAwareOfObjectKilled(cXObject* obj)
{
    if (obj == m_pAwareOfObject) m_stateFlags |= kTargetKilledBit;
}

// Returns whether obj is the current target, not whether it was released: a target that the
// manager chose itself gives true but stays in place.
bool AwarenessManager::ClearAwareOfObject(cXObject* obj)
{
    if (obj != m_pAwareOfObject) return false;
    if ((m_stateFlags & kSimulatorTargetBit) != 0) {
        m_pAwareOfObject = nullptr;
        m_GoalAwarenessDirection = EVec3(0.0f);
        // The goal is now straight ahead; this bit lets NodeCallback end the look once the face
        // has turned back there.
        m_stateFlags |= kLookReleasedBit;
        m_stateFlags &= ~kSimulatorTargetBit;
    }
    return true;
}

void AwarenessManager::SetPlayerControl(bool on)
{
    if (on) m_stateFlags |= kPlayerControlBit;
    else m_stateFlags &= ~kPlayerControlBit;
}

// Decides whether a route is long enough to run without being told to. Player control is tested
// first and hides the rain: a distance of 4.5 runs under player control, but not for an
// uncontrolled person in the rain, who needs 5.
bool AwarenessManager::AwarenessAutoRunCheck(float routeDistance) const
{
    if ((m_stateFlags & kPlayerControlBit) != 0) return routeDistance >= kPlayerAutoRunDistance;
    const cSimulator* const sim = GetSimulator();
    if (sim && sim->GetGlobal(cSimulator::kGlobalRaining) != 0) return routeDistance >= kRainAutoRunDistance;
    return false;
}

void AwarenessManager::SetIsRaining(bool raining)
{
    if (cSimulator* const sim = GetSimulator()) sim->SetGlobal(cSimulator::kGlobalRaining, raining ? 1 : 0);
}

// Keeps the goal angles up to date while a target is held, and ends the whole reaction as soon as
// one condition fails.
void AwarenessManager::UpdateAwarenessAngle(uint32_t animState)
{
    if (!m_pAwareOfObject) {
        m_GoalAwarenessDirection = EVec3(0.0f);
        return;
    }
    // SetAwarenessTargetAngle comes last because it rewrites the goal direction; the cheaper
    // reasons to stop are tested before it.
    if ((m_stateFlags & kTargetKilledBit) != 0 || !ShouldAwarenessBeActive(animState) ||
        IsMemoryAwarenessAnimDone() || !SetAwarenessTargetAngle(m_pAwareOfObject)) {
        MemoryAwarenessClearAction();
        StopPassiveInfluenceAnimation();
        return;
    }
    // The install bit is set only when a look begins, so the procedural track is installed once
    // per look and not on each frame.
    if ((m_stateFlags & kLookActiveBit) == 0) m_stateFlags |= kLookActiveBit | kInstallTrackBit;
}

// Says whether the person is free to look around. Skills, social mode, a positive locomotion value
// and an interaction object while standing all forbid it; with such an object the look is allowed
// only during routing.
bool AwarenessManager::ShouldAwarenessBeActive(uint32_t animState)
{
    if (animState == uint32_t(SAnimator2::kAnimStateSMSkill) || !m_pPerson || !m_pSAnimator) return false;
    if (m_pPerson->IsInSocialMode()) return false;
    if (m_pPerson->GetCurrentInteractionStackObject() && !m_pSAnimator->IsRouting()) return false;
    if (m_pPerson->GetPersonData(SAnimator2::kPersonDataLocomotion) > 0) return false;
    // Some clip must be executing, and that clip can forbid the look through its own flag.
    const EACTrack* const executing = m_pAC ? m_pAC->GetExecutingTrack() : nullptr;
    return executing && (executing->animDef.flags & kAnimDefNoAwareness) == 0;
}

// Turns the target's position into goal angles, yaw in z and pitch in x, with y left at 0. The
// result tells only whether the yaw is within reach.
bool AwarenessManager::SetAwarenessTargetAngle(cXObject* target)
{
    m_GoalAwarenessDirection = EVec3(0.0f);
    if (!target || !target->IsInWorld() || !m_pPerson || !m_pSAnimator) return false;
    const float d = m_pPerson->CalcShortDistance(target);
    // The limit itself is already too far: the distance must be strictly below
    // kInfluenceTileDistance.
    if (d >= AwarenessTweakTool::kInfluenceTileDistance) return false;
    const float yaw = GetDeltaAngleToTargetObject(target);
    const bool taken = std::fabs(yaw) <= AwarenessTweakTool::kAwarenessMaxAllowableAngle;
    if (taken) m_GoalAwarenessDirection.z = yaw;

    EVec3 point(0.0f);
    // The look aims at a person's head bone, and for other objects at the upper corner of the
    // drawable's bounds.
    if (cXPerson* const other = target->GetPerson(); other && target->IsPerson()) {
        if (const SAnimator2* const animator = other->GetSAnimator()) animator->GetBonePos(SAnimator::kHeadBoneID, point);
    } else if (IVokInstance* const drawable = target->GetIVokInstance()) {
        if (const EBound3* const bounds = drawable->GetBounds()) point = bounds->vMax;
    }
    EVec3 head(0.0f);
    m_pSAnimator->GetBonePos(SAnimator::kHeadBoneID, head);
    const float pitch = MathAtan2(head.z - point.z, d);
    // A pitch that is too steep does not reject the target: x stays 0 and the person looks level
    // in the target's direction. A target higher than the head gives a negative pitch.
    if (std::fabs(pitch) <= AwarenessTweakTool::kAwarenessMaxAllowableLookupAngle) m_GoalAwarenessDirection.x = pitch;
    return taken;
}

// Returns the signed turn from the person's present direction to the target, with 0 also standing
// for a missing target, animator or person.
float AwarenessManager::GetDeltaAngleToTargetObject(cXObject* target)
{
    if (!target || !m_pSAnimator || !m_pPerson) return 0.0f;
    const EVec3& p = *m_pSAnimator->GetPos();
    float dx = 0.0f, dy = 0.0f;
    if (target->IsContained() && target->GetContainerID() == m_pPerson->GetID()) {
        // A held object is where the hand is; the hand is kept in engine
        // axes, the person's place in animation axes.
        EVec3 hand(0.0f);
        m_pSAnimator->GetBonePos(SAnimator::kRightHandBoneID, hand);
        // The axes are swapped and scaled by 16 to match the person's position: a hand at y = 2
        // becomes 32 on the x axis.
        dx = hand.y * 16.0f - p.x;
        dy = hand.x * 16.0f - p.y;
    } else {
        const FTilePt& loc = target->GetLocation();
        dx = float(loc.x.whole) - p.x;
        dy = float(loc.y.whole) - p.y;
    }
    // dy is negated before the arctangent, and the resulting absolute direction is then made
    // relative to where the person faces.
    const float yaw = m_pSAnimator->getDeltaDirFromDesiredDir(MathAtan2(-dy, dx));
    // Tiny angles become exactly 0, so a yaw of 0.00005 causes no turn.
    return std::fabs(yaw) < kAwarenessSmallEpsilon ? 0.0f : yaw;
}

cXPerson* AwarenessManager::GetPlayerObject(int32_t) const { return GetULMGlobals()->_pSelectedVok; }

// Gives 0 when the selected person is in the same room, near enough and within the yaw limit,
// otherwise -1; a result of 0 therefore means yes.
int32_t AwarenessManager::CanSeePlayer()
{
    cXPerson* const selected = GetPlayerObject(0);
    if (!selected || !m_pPerson) return -1;
    // Only the low 16 bits of the room values take part in the comparison.
    if ((selected->GetCurrentRoom() & 0xFFFF) != (m_pPerson->GetCurrentRoom() & 0xFFFF)) return -1;
    if (m_pPerson->CalcShortDistance(selected) >= AwarenessTweakTool::kInfluenceTileDistance) return -1;
    if (std::fabs(GetDeltaAngleToTargetObject(selected)) > AwarenessTweakTool::kAwarenessMaxAllowableAngle) return -1;
    return 0;
}

void AwarenessManager::RelationshipAwarenessCheck(uint32_t animState) { MemoryAwarenessCheck(animState); }

// Advances the check timer and reports when a check is due. The timer stands still while a target
// is held or while frame time or a multiplier is 0.
bool AwarenessManager::IsTimeToCheckMemoryAwareness(uint32_t animState)
{
    const float dt = _dt * m_timeMultiplier * m_pauseMultiplier;
    if (dt == 0.0f || m_pAwareOfObject) return false;
    m_timeFromLastAwarenessCheck += dt;
    if (m_timeFromLastAwarenessCheck <= AwarenessTweakTool::kAwarenessLookupDelay) return false;
    // The timer restarts before the last test, so a person who is busy at this moment waits a
    // whole delay before the next try.
    m_timeFromLastAwarenessCheck = 0.0f;
    return ShouldAwarenessBeActive(animState);
}

// Chooses the selected person as target, picks a reaction from the memory's strength and starts
// it. Each kind begins differently: a head turn only shows the sprite, an upper-body clip starts
// or loads at once, and a whole-body clip waits for the animator's turn.
void AwarenessManager::MemoryAwarenessCheck(uint32_t animState)
{
    if (IsAnimal()) return;
    if (!IsTimeToCheckMemoryAwareness(animState) || CanSeePlayer() == -1) return;
    cXPerson* const selected = GetPlayerObject(0);
    m_pAwareOfObject = selected;
    m_stateFlags &= ~kTargetKilledBit;
    SetMemoryAwarenessActionToTry(selected);
    // The target is already stored at this point, so giving up must go through
    // MemoryAwarenessClearAction to undo it.
    if (m_awarenessAction == kAwarenessNone || !SetAwarenessTargetAngle(selected)) {
        MemoryAwarenessClearAction();
        return;
    }
    // The selected person is made aware of this one in return; MemoryAwarenessClearAction later
    // takes that back.
    selected->SetAwareOfObject(m_pPerson);
    switch (m_awarenessAction) {
    case kAwarenessUpperBodyAction: StartMemoryAwarenessAnimation(m_awarenessAction, m_activeMemoryCategory); break;
    case kAwarenessWholeBodyAction:
        // The clip is only requested here. handleMemoryAwarenessAnimation starts it in a later
        // step, while the animator begins turning the body by the goal yaw.
        if (SetPendingMemoryAwarenessAnim(m_awarenessAction, m_activeMemoryCategory))
            m_pSAnimator->setAwarenessFollowStart(m_GoalAwarenessDirection.z);
        else
            MemoryAwarenessClearAction();
        break;
    case kAwarenessHeadTurn: StartMemoryAwarenessSprite(); break;
    default: break;
    }
}

// Looks for a dominant memory of the strong kind first and falls back to the other kind. Both
// outputs stay -1 when other is not a person or no memory is found.
void AwarenessManager::GetActiveMemoryCategory(cXObject* other, int32_t& category, int32_t& value)
{
    category = -1;
    value = -1;
    if (!other || !other->IsPerson() || !m_pPerson) return;
    auto* const person = static_cast<cXPerson*>(other);
    category = cXPerson::GetDominantMemory(m_pPerson, person, kStrongMemoryKind);
    if (category == -1) category = cXPerson::GetDominantMemory(m_pPerson, person, kMemoryKind);
    if (category != -1) value = cXPerson::GetVokMemory(m_pPerson, person, category);
}

// Maps memory strength to a reaction: 2 and 3 give a head turn, 4 and 5 the upper body, 6 and 7
// the whole body, and 8 or more none. Low motives reduce the clip reactions to a head turn, so
// strength 5 then gives only that.
void AwarenessManager::SetMemoryAwarenessActionToTry(cXObject* other)
{
    int32_t value = -1;
    GetActiveMemoryCategory(other, m_activeMemoryCategory, value);
    if (m_activeMemoryCategory == -1 || value < 2) return;
    const bool lowMotive = m_pSAnimator->shouldUseLowMotiveIdle() != 0 || m_pSAnimator->shouldUseLowMotiveWalk() != 0;
    if (value <= 3) {
        m_awarenessAction = kAwarenessHeadTurn;
    } else if (value <= 5) {
        m_awarenessAction = lowMotive ? kAwarenessHeadTurn : kAwarenessUpperBodyAction;
    } else if (value <= 7) {
        // The whole-body turn needs a person who is walking a route or idling; someone otherwise
        // busy gets the upper-body clip even at strength 7.
        if (lowMotive) m_awarenessAction = kAwarenessHeadTurn;
        else if (m_pSAnimator->IsRouting() || m_pPerson->IsIdling()) m_awarenessAction = kAwarenessWholeBodyAction;
        else m_awarenessAction = kAwarenessUpperBodyAction;
    } else {
        m_awarenessAction = kAwarenessNone;
    }
}

int32_t AwarenessManager::MemoryAnimIndex(int32_t category)
{
    return category >= 0 && category < 8 ? kMemoryReactions[category].animIndex : 0;
}

int32_t AwarenessManager::MemorySpriteId(int32_t category)
{
    return category >= 0 && category < 8 ? kMemoryReactions[category].spriteId : 0;
}

// Leaves ref null for actions that have no clip, such as a head turn, and callers take null to
// mean that nothing can be played.
void AwarenessManager::getAwarenessSkillID(int32_t action, int32_t category, const AnimRef*& ref)
{
    ref = nullptr;
    if (action != kAwarenessUpperBodyAction && action != kAwarenessWholeBodyAction) return;
    bool borrowed = false;
    GetMiscAnimRef(m_pPerson, MemoryAnimIndex(category), ref, borrowed);
}

void AwarenessManager::StartMemoryAwarenessSprite()
{
    if (IsAnimal()) return;
    SpriteSlot* const slot = m_pPerson->GetSpriteSlot(0u);
    const int32_t sprite = MemorySpriteId(m_activeMemoryCategory);
    // A slot already in use is left alone, so a thought sprite does not replace an icon that is
    // showing.
    if (!slot || slot->IsActive() || sprite == 0) return;
    slot->SetPriority(2);
    slot->Reset();
    slot->SetOptions(4);
    slot->SetPopSize(1.2f);
    slot->SetSprite(sprite, 1, false);
    slot->UseBalloonSprite(IconGroup::GetBalloonSpriteID(kBalloonThought));
    slot->UseOverlaySprite(0);
    // The sprite has no end of its own; MemoryAwarenessClearAction fades it when the reaction is
    // over.
    slot->ActivateForever();
    m_pPerson->ClearIdleStatus();
}

// Requests the clip without starting it. One load is tracked at a time: a different pending clip
// is released first, and a repeated request for the same one takes no second reference.
bool AwarenessManager::SetPendingMemoryAwarenessAnim(int32_t action, int32_t category)
{
    const AnimRef* ref = nullptr;
    getAwarenessSkillID(action, category, ref);
    if (!ref) return false;
    if (m_pendingMemoryAwarenessAnim != 0 && m_pendingMemoryAwarenessAnim != ref->id)
        ClearPendingMemoryAwarenessAnim();
    else if ((m_stateFlags & kMemoryAnimLoadingBit) != 0)
        return true;
    _animman.AddRefAsync(ref->id);
    m_stateFlags |= kMemoryAnimLoadingBit;
    m_pendingMemoryAwarenessAnim = ref->id;
    return true;
}

// Called again on each render step in a suitable state while the clip loads. The first call
// requests it, later ones return early, and the call that finds it loaded starts the track.
void AwarenessManager::StartMemoryAwarenessAnimation(int32_t action, int32_t category)
{
    const AnimRef* ref = nullptr;
    getAwarenessSkillID(action, category, ref);
    if (!ref) return;
    if (m_pendingMemoryAwarenessAnim != 0 && m_pendingMemoryAwarenessAnim != ref->id) ClearPendingMemoryAwarenessAnim();
    if (!_animman.GetRef(ref->id)) {
        if ((m_stateFlags & kMemoryAnimLoadingBit) == 0) {
            _animman.AddRefAsync(ref->id);
            m_stateFlags |= kMemoryAnimLoadingBit;
            m_pendingMemoryAwarenessAnim = ref->id;
        }
        return;
    }
    // The load's reference is given back now that GetRef has succeeded; clearing the loading bit
    // below keeps it from being released a second time.
    if ((m_stateFlags & kMemoryAnimLoadingBit) != 0) _animman.DelRef(ref->id, ENABLE_CACHING);
    // Showing the sprite only now makes it appear together with the clip rather than during the
    // load.
    StartMemoryAwarenessSprite();
    m_stateFlags &= ~kMemoryAnimLoadingBit;
    m_pendingMemoryAwarenessAnim = 0;
    if (!m_pAC) return;
    if (action == kAwarenessWholeBodyAction) {
        EACTrack* const track = m_pAC->SetTrackAnim(E_AC_FULL_BODY_AWARENESS_TRACK, ref->id, kWholeBodyBlendType,
                                                    BlendingTweakTool::kAwarenessBlendTime, nullptr);
        if (!track) return;
        m_pAC->SetTrackSpeed(track, m_timeMultiplier);
        track->animDef.endAction = uint8_t(kReactionHoldsLastFrame);
        return;
    }
    EACTrack* const track = m_pAC->SetTrackAnim(E_AC_AWARENESS_ANIM_TRACK, ref->id, -1, -1.0f, nullptr);
    if (!track) return;
    m_pAC->SetTrackSpeed(track, m_timeMultiplier);
    track->animDef.endAction = uint8_t(kReactionHoldsLastFrame);
    // The track starts almost without weight and is blended up to 1, so the upper body eases into
    // the clip; MemoryAwarenessClearAction blends the same track back to 0.
    m_pAC->SetTrackIntensity(track, kLookActivatingIntensity, true);
    m_pAC->SetTrackBlendSmooth(track, 1.0f, BlendingTweakTool::kAwarenessBlendTime, kLookBlendThreshold);
    // Per-bone factors confine the clip to the upper body, leaving the legs to the animation
    // underneath.
    m_pAC->SetTrackBlendFactors(track, AdultVokAnimator::s_UpperBodyIndexArray);
}

// Starts a loaded reaction only in the listed animation states. In other states the loading bit
// stays set and the next render step tries again.
void AwarenessManager::handleMemoryAwarenessAnimation(uint32_t animState)
{
    if ((m_stateFlags & kMemoryAnimLoadingBit) == 0) return;
    switch (SAnimator2::eAnimState(animState)) {
    case SAnimator2::kAnimStateSMWalkRun:
    case SAnimator2::kAnimStateSMStartShuffle:
    case SAnimator2::kAnimStateSMEndShuffle:
    case SAnimator2::kAnimStateSMSidestep:
    case SAnimator2::kAnimStateSMSkillIdle:
    case SAnimator2::kAnimStateAWMiddle:
        StartMemoryAwarenessAnimation(m_awarenessAction, m_activeMemoryCategory);
        break;
    default: break;
    }
}

// True once the reaction's clip has played out, which makes UpdateAwarenessAngle end the reaction.
// A head turn has no clip and never finishes this way, and a clip still loading does not count as
// finished.
bool AwarenessManager::IsMemoryAwarenessAnimDone() const
{
    if (m_awarenessAction == kAwarenessNone || m_awarenessAction == kAwarenessHeadTurn) return false;
    if ((m_stateFlags & kMemoryAnimLoadingBit) != 0 || !m_pAC) return false;
    const uint32_t track =
        m_awarenessAction == kAwarenessWholeBodyAction ? E_AC_FULL_BODY_AWARENESS_TRACK : E_AC_AWARENESS_ANIM_TRACK;
    return m_pAC->IsTrackAnimComplete(track);
}

// The loading bit stands for one reference held by the pending request, so the reference, the id
// and the bit are dropped together.
void AwarenessManager::ClearPendingMemoryAwarenessAnim()
{
    if ((m_stateFlags & kMemoryAnimLoadingBit) == 0) return;
    if (m_pendingMemoryAwarenessAnim != 0) _animman.DelRefAsync(m_pendingMemoryAwarenessAnim, ENABLE_CACHING);
    m_pendingMemoryAwarenessAnim = 0;
    m_stateFlags &= ~kMemoryAnimLoadingBit;
}

// Ends a reaction from whatever stage it has reached: it drops the pending clip, ends the body
// turn, fades the clip and sprite, and lets the look swing back. Calling it with nothing active is
// allowed.
void AwarenessManager::MemoryAwarenessClearAction()
{
    ClearPendingMemoryAwarenessAnim();
    if (m_pSAnimator) {
        const SAnimator2::eFollowMode mode = m_pSAnimator->GetFollowMode();
        if (mode == SAnimator2::kAwarenessFollowStart || mode == SAnimator2::kAwarenessFollowMiddle)
            m_pSAnimator->setAwarenessFollowEnd();
    }
    if (m_pAC && m_pAC->GetCharacterId() != 0 && m_pAC->IsTrackValid(E_AC_AWARENESS_ANIM_TRACK))
        m_pAC->SetTrackBlendSmooth(E_AC_AWARENESS_ANIM_TRACK, 0.0f, BlendingTweakTool::kAwarenessBlendTime,
                                   kLookBlendThreshold);
    // The look is not cut off here. The active bit stays set so that NodeCallback can turn the
    // face back to 0 before the track is stopped.
    if ((m_stateFlags & kLookActiveBit) != 0) {
        m_GoalAwarenessDirection = EVec3(0.0f);
        m_stateFlags |= kLookReleasedBit;
    }
    const bool targetIsPerson = m_pAwareOfObject && m_pAwareOfObject->IsPerson();
    auto* const other = targetIsPerson ? static_cast<cXPerson*>(m_pAwareOfObject) : nullptr;
    if (other && m_pPerson && (m_pPerson->GetMiscFlag(kMiscFlagsKeepAware)) &&
        (m_stateFlags & (kInfluenceTargetBit | kTargetKilledBit)) == 0)
        other->SetAwareOfObjectKilled(m_pPerson);
    // Only a target that the manager picked from memory is told to forget this person, which pairs
    // with the SetAwareOfObject call in MemoryAwarenessCheck.
    if (other && (m_stateFlags & (kInfluenceTargetBit | kSimulatorTargetBit | kTargetKilledBit)) == 0)
        other->ClearAwareOfObject(m_pPerson);
    m_pAwareOfObject = nullptr;
    // These bits are cleared only after the tests above have used them to tell where the target
    // came from.
    m_stateFlags &= ~(kSimulatorTargetBit | kInfluenceTargetBit);
    m_activeMemoryCategory = -1;
    m_awarenessAction = kAwarenessNone;
    m_GoalAwarenessDirection = EVec3(0.0f);
    if (!m_pPerson) return;
    SpriteSlot* const slot = m_pPerson->GetSpriteSlot(0u);
    if (!slot || !slot->IsActive()) return;
    const int32_t id = slot->GetSpriteID();
    // The slot may show something unrelated, so only memory sprites and want icons are faded; the
    // fading bits are added to the options already set.
    if ((id >= kFirstMemorySprite && id <= kLastMemorySprite) || slot->IsWantIcon())
        slot->SetOptions(slot->GetOptions() | kSpriteOptionsFading);
}

// Installs the look's track when a look begins and stops it when NodeCallback has cleared the
// active bit. A look that is still turning back therefore keeps its track.
void AwarenessManager::handleAwarenessTurningAnimation()
{
    if (!m_pAC) return;
    if ((m_stateFlags & kLookActiveBit) != 0) {
        if ((m_stateFlags & kInstallTrackBit) == 0) return;
        // The callback is chosen once at installation: the head leads for a plain head turn, the
        // torso for the clip reactions.
        const EACComputeCallback callback = m_awarenessAction == kAwarenessHeadTurn ? AwarenessAnimateHeadLeadsMotion
                                                                                    : AwarenessAnimateTorsoLeadsMotion;
        m_pAC->SetProceduralTrack(E_AC_AWARENESS_PROCEDURAL_TRACK, nullptr, callback, uintptr_t(this));
        m_stateFlags &= ~kInstallTrackBit;
        return;
    }
    if ((m_stateFlags & kLookReleasedBit) == 0) return;
    m_pAC->StopTrack(E_AC_AWARENESS_PROCEDURAL_TRACK);
    m_stateFlags &= ~kLookReleasedBit;
}

void AwarenessManager::AwarenessAnimateHeadLeadsMotion(uintptr_t userParam, EACTrack* track, const EMat4&,
                                                       ERCharacter*, EACNodeState* nodeStates)
{
    auto* const manager = reinterpret_cast<AwarenessManager*>(userParam);
    if (manager && track) manager->NodeCallback(true, nodeStates);
}

void AwarenessManager::AwarenessAnimateTorsoLeadsMotion(uintptr_t userParam, EACTrack* track, const EMat4&,
                                                        ERCharacter*, EACNodeState* nodeStates)
{
    auto* const manager = reinterpret_cast<AwarenessManager*>(userParam);
    if (manager && track) manager->NodeCallback(false, nodeStates);
}

// Advances the look by one frame and splits it over two bones: the leading bone turns up to its
// limit and the other takes the rest.
void AwarenessManager::NodeCallback(bool headLeads, EACNodeState* nodeStates)
{
    if ((m_stateFlags & kLookActiveBit) == 0) return;
    const float dt = _dt * m_timeMultiplier * m_pauseMultiplier;
    const EVec3 limit = headLeads ? EVec3(AwarenessTweakTool::kMaxLookupAngle, 0.0f,
                                          AwarenessTweakTool::kMaxHeadNodeAwarenessAngle().z)
                                  : AwarenessTweakTool::kMaxTorsoNodeAwarenessAngle();
    // This call must come first, because it moves m_faceRot and GetSecondNodeRotation reads the
    // moved value.
    const EQuat first = GetFirstNodeRotation(dt, limit);
    const EQuat second = GetSecondNodeRotation(limit);
    const int32_t firstNode = headLeads ? m_headBoneIndex : m_torsoBoneIndex;
    const int32_t secondNode = headLeads ? m_torsoBoneIndex : m_headBoneIndex;
    // The look replaces the animated head and is added to the animated torso.
    PlaceNodeRotation(nodeStates, firstNode, first, firstNode == m_headBoneIndex);
    PlaceNodeRotation(nodeStates, secondNode, second, secondNode == m_headBoneIndex);
    // Exact comparison works here because GetFirstNodeRotation sets the face to the goal itself
    // when a step would reach or pass it.
    if (m_faceRot.x == m_GoalAwarenessDirection.x && m_faceRot.y == m_GoalAwarenessDirection.y &&
        m_faceRot.z == m_GoalAwarenessDirection.z && (m_stateFlags & kLookReleasedBit) != 0)
        m_stateFlags &= ~kLookActiveBit;
}

void AwarenessManager::PlaceNodeRotation(EACNodeState* nodeStates, int32_t node, const EQuat& q, bool replace) const
{
    // A bone that was not found has index -1 and is skipped, as is an index beyond the
    // controller's node count.
    if (!nodeStates || node < 0 || (m_pAC && node >= m_pAC->GetNodeCount())) return;
    EACNodeState look;
    look.SetDefault();
    look.qRot = q;
    look.flags = EACNodeState::kTransformAnimated;
    if (replace) EAnimController::Blend(1.0f, nodeStates[node], look);
    else EAnimController::Layer(1.0f, nodeStates[node], look);
}

// Moves each face angle towards its goal at a constant rate without overshooting. With a step of
// 0.2 and a goal of 0.3, a face at 0 goes to 0.2 and then to exactly 0.3.
EQuat AwarenessManager::GetFirstNodeRotation(float dt, const EVec3& limit)
{
    float out[3];
    for (int32_t i = 0; i < 3; ++i) {
        float& face = m_faceRot[i];
        const float goal = m_GoalAwarenessDirection[i];
        if (face != goal) {
            const bool up = goal > face;
            const float step = up ? dt * AwarenessTweakTool::kAwarenessAngleTurnRate
                                  : -dt * AwarenessTweakTool::kAwarenessAngleTurnRate;
            const float t = face + step;
            face = (up ? t >= goal : t <= goal) ? goal : t;
        }
        // Only the returned angle is limited; m_faceRot keeps the full turn so that the second
        // bone can take the excess.
        out[i] = Clamp(face, limit[i]);
    }
    return EQuat(out[0], out[1], out[2]);
}

EQuat AwarenessManager::GetSecondNodeRotation(const EVec3& limit)
{
    float out[3];
    for (int32_t i = 0; i < 3; ++i) {
        const float face = m_faceRot[i];
        out[i] = face > limit[i] ? face - limit[i] : face < -limit[i] ? face + limit[i] : 0.0f;
    }
    return EQuat(out[0], out[1], out[2]);
}
