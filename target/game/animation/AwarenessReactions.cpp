// The awareness manager's reactions to the world rather than to the
// simulator's requests: the passive influence reaching the person's tile,
// which it looks at and whose overlay it plays, and the rain, under which
// an adult in the open holds the family's umbrella or newspaper.
#include "target/game/animation/AwarenessManager.h"

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/AnimRef.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/EVok.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/PassiveInfluenceMap.h"
#include "target/game/simulator/core/SkillLookup.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"

namespace {

// Last argument of each SetTrackBlendSmooth call here. The starting intensity below is a hundredth
// of it, so a new track begins practically unseen and is eased up from there.
constexpr float kReactionBlendThreshold = 0.01f;
constexpr float kReactionActivatingIntensity = 0.0001f;
constexpr int32_t kLoopForever = 0;
constexpr int8_t kHungerKind = 4;
constexpr int32_t kRainMotive = 4;
constexpr int32_t kObjectDataContainer = 2;
constexpr int32_t kOutOfRoomPortalMode = 1;

// The person's own clip of an influence kind; kinds 0 and 1 only look.
int32_t InfluenceAnimIndex(int8_t kind)
{
    switch (kind) {
    case 2: return 321;
    case 3: return 322;
    case 4: return 320;
    default: return 0;
    }
}

// Keeps together the three values one carry needs: the prop to add, the hold animation to look up
// and the number given to SetRainCarry. startAutoCarry picks a whole entry, so they cannot be
// mixed between props.
struct RainProp {
    uint32_t propId;
    int32_t holdAnim;
    int32_t rainCarry;
};
constexpr RainProp kUmbrella{AwarenessManager::kUmbrellaPropId, AwarenessManager::kUmbrellaHoldAnim,
                             AwarenessManager::kUmbrellaRainCarry};
constexpr RainProp kNewspaper{AwarenessManager::kNewspaperPropId, AwarenessManager::kNewspaperHoldAnim,
                              AwarenessManager::kNewspaperRainCarry};

}  // namespace

// Settles the overlay and the look separately: the overlay may be refused while the head still
// turns to the influence's object. The two meet in StopPassiveInfluenceAnimation, which also drops
// a look target that was taken here.
void AwarenessManager::PassiveInfluenceAwarenessCheck(uint32_t animState)
{
    if (IsAnimal()) return;
    cFixedWorld* const world = GetFixedWorld();
    if (!world || !world->GetPassiveInfluenceMap()) {
        StopPassiveInfluenceAnimation();
    } else {
        const FTilePt& at = m_pPerson->GetLocation();
        // The shift by 4 drops the 16 steps within a tile, so a coordinate of 37 falls in tile 2.
        // The call stands before the mid-turn test because the map must be notified in that state
        // too.
        PassiveInfluencePerson* const pip =
            PassiveInfluenceMap::NotifySimulator(m_pPerson, at.x.whole >> 4, at.y.whole >> 4);
        // Mid-turn the influence only moves the motives; the render step
        // decides what becomes of a running overlay.
        if (animState == uint32_t(SAnimator2::kAnimStateAWMiddle)) return;
        if (!pip) {
            StopPassiveInfluenceAnimation();
        } else {
            const int8_t kind = pip->GetAnimation();
            const AnimRef* skill = pip->GetSkillName();
            // A skill named by the influence itself is used directly. The person's own clip is the
            // fallback, and the hunger wait below applies to that fallback alone.
            if (!skill) {
                getPassiveInfluenceSkillID(kind, skill);
                if (kind == kHungerKind && skill) {
                    // With the hunger clip on the track the timer stands still, and the overlay
                    // stops once the clip has run through. Otherwise frame time adds up to the
                    // limit. The timer returns to 0 only when the overlay starts, so it stays past
                    // the limit while the clip is loading.
                    if (m_pAC && m_pAC->GetTrackAnimId(E_AC_PASSIVE_INFLUENCE_TRACK) == skill->id) {
                        if (m_pAC->IsTrackAnimComplete(E_AC_PASSIVE_INFLUENCE_TRACK)) {
                            StopPassiveInfluenceAnimation();
                            return;
                        }
                    } else {
                        m_HungerTimer += _dt;
                        // Leaving here also skips the look target: during the wait the person does
                        // not newly turn to the influence's object.
                        if (m_HungerTimer < AwarenessTweakTool::kTimeBetweenHungerAnims) return;
                    }
                }
            }
            if (kind == 0 || kind == 1 || m_pPerson->IsCarryingDCObject() || m_pSAnimator->shouldUseLowMotiveIdle() != 0) {
                StopPassiveInfluenceAnimation();
            } else if ((m_stateFlags & kInfluenceLoadingBit) != 0) {
                // A different skill cancels the pending load, and the new one is requested on a
                // later call. The same skill goes back to Start, which polls whether the clip has
                // arrived.
                if (skill && skill != m_PassiveInfluenceSkill) StopPassiveInfluenceAnimation();
                else StartPassiveInfluenceAnimation(skill);
            } else {
                // Stored before the start because Start may only request the clip, and Stop needs
                // this reference to release that request.
                m_PassiveInfluenceSkill = skill;
                StartPassiveInfluenceAnimation(skill);
            }
            cXObject* const source = pip->GetObject();
            // A stop just above may have cleared the target, which is then taken again in the same
            // call; this is how kinds 0 and 1 still turn the head. kInfluenceTargetBit records
            // that the influence chose the target, so that Stop may drop it.
            if (!m_pAwareOfObject || m_pAwareOfObject != source) {
                m_pAwareOfObject = source;
                m_awarenessAction = kAwarenessHeadTurn;
                m_stateFlags |= kInfluenceTargetBit;
                m_stateFlags &= ~kTargetKilledBit;
            }
        }
    }
    // The object can leave the world while it is being looked at, so the stored pointer is checked
    // against the module before it is kept for another call. With no module the target counts as
    // invalid.
    const ObjectModule* const module = GetObjectModule();
    if (m_pAwareOfObject && (m_stateFlags & kInfluenceTargetBit) != 0 &&
        !(module && module->IsValidObject(m_pAwareOfObject)))
        StopPassiveInfluenceAnimation();
}

// Has to be called repeatedly: the first call may do no more than request the clip, and a later
// one finds it loaded and starts the track. True comes back only from the call that starts it.
bool AwarenessManager::StartPassiveInfluenceAnimation(const AnimRef* skill)
{
    if ((m_stateFlags & kInfluenceTrackBit) != 0 || !skill || !m_pAC) return false;
    // Stop clears the track bit at once but lets the track fade, so an old overlay can still
    // occupy the track here. The new one waits until it is gone.
    if (m_pAC->IsTrackValid(E_AC_PASSIVE_INFLUENCE_TRACK)) return false;
    if (!_animman.GetRef(skill->id)) {
        if ((m_stateFlags & kInfluenceLoadingBit) == 0) {
            _animman.AddRefAsync(skill->id);
            m_stateFlags |= kInfluenceLoadingBit;
        }
        return false;
    }
    EACTrack* const track = m_pAC->SetTrackAnim(E_AC_PASSIVE_INFLUENCE_TRACK, skill->id, -1, -1.0f, nullptr);
    // The reference added for loading is given back only after the track has received the clip. A
    // clip that was already loaded at the first call had none added, so none is dropped.
    if ((m_stateFlags & kInfluenceLoadingBit) != 0) _animman.DelRef(skill->id, ENABLE_CACHING);
    if (track) {
        track->animDef.endAction = uint8_t(kLoopForever);
        m_pAC->SetTrackIntensity(track, kReactionActivatingIntensity, true);
        m_pAC->SetTrackBlendSmooth(track, 1.0f, BlendingTweakTool::kAwarenessBlendTime, kReactionBlendThreshold);
        // Limits the overlay to the upper body, leaving the legs to whatever the person is doing.
        m_pAC->SetTrackBlendFactors(track, AdultVokAnimator::s_UpperBodyIndexArray);
    }
    m_stateFlags &= ~kInfluenceLoadingBit;
    m_stateFlags |= kInfluenceTrackBit;
    m_HungerTimer = 0.0f;
    return true;
}

// Undoes whatever stage was reached, be it a pending load, a running overlay or a look target.
// Each part is guarded by its own bit, so calling it with nothing active is harmless to the other
// looks and tracks.
void AwarenessManager::StopPassiveInfluenceAnimation()
{
    if ((m_stateFlags & kInfluenceLoadingBit) != 0) {
        m_stateFlags &= ~kInfluenceLoadingBit;
        if (m_PassiveInfluenceSkill) {
            // A clip that has arrived gives up its reference directly; one still on its way has
            // its asynchronous request withdrawn.
            if (_animman.GetRef(m_PassiveInfluenceSkill->id)) _animman.DelRef(m_PassiveInfluenceSkill->id, ENABLE_CACHING);
            else _animman.DelRefAsync(m_PassiveInfluenceSkill->id, ENABLE_CACHING);
        }
    }
    if ((m_stateFlags & kInfluenceTrackBit) != 0 && m_pAC && m_pAC->IsTrackValid(E_AC_PASSIVE_INFLUENCE_TRACK))
        m_pAC->SetTrackBlendSmooth(E_AC_PASSIVE_INFLUENCE_TRACK, 0.0f, BlendingTweakTool::kAwarenessBlendTime,
                                   kReactionBlendThreshold);
    m_PassiveInfluenceSkill = nullptr;
    m_stateFlags &= ~kInfluenceTrackBit;
    // Without this bit the current target came from elsewhere and must survive the stop.
    if ((m_stateFlags & kInfluenceTargetBit) != 0) {
        m_pAwareOfObject = nullptr;
        m_GoalAwarenessDirection = EVec3(0.0f);
        m_stateFlags |= kLookReleasedBit;
        m_stateFlags &= ~kInfluenceTargetBit;
    }
}

// Fits a running overlay to the body's state: idle may give it the whole body, movement leaves it
// the upper body, and skills or stances end it. States not listed leave it as it is.
void AwarenessManager::handlePassiveInfluenceAnimation(uint32_t animState)
{
    if ((m_stateFlags & kInfluenceTrackBit) == 0 || !m_pAC) return;
    const auto scope = [this](const float* factors) {
        m_pAC->SetTrackBlendFactors(E_AC_PASSIVE_INFLUENCE_TRACK, factors);
        m_pAC->SetTrackBlendSmooth(E_AC_PASSIVE_INFLUENCE_TRACK, 1.0f, BlendingTweakTool::kAwarenessBlendTime,
                                   kReactionBlendThreshold);
    };
    switch (SAnimator2::eAnimState(animState)) {
    case SAnimator2::kAnimStateSMIdle:
    case SAnimator2::kAnimStateSMSkillIdle:
    case SAnimator2::kAnimStateFMContainedIdle:
    case SAnimator2::kAnimStateFMIdle:
        // Null factors lift the upper-body limit. Someone in a container keeps the limit, and only
        // while the idle state is 0; any other idle state ends the overlay.
        if (m_pPerson->GetData(kObjectDataContainer) == 0) scope(nullptr);
        else if (m_pPerson->GetIdleState() == 0) scope(AdultVokAnimator::s_UpperBodyIndexArray);
        else StopPassiveInfluenceAnimation();
        break;
    case SAnimator2::kAnimStateSMWalkRun:
    case SAnimator2::kAnimStateSMStartShuffle:
    case SAnimator2::kAnimStateSMEndShuffle:
    case SAnimator2::kAnimStateSMSidestep:
    case SAnimator2::kAnimStateFMTurning:
    case SAnimator2::kAnimStateFMWalking:
    case SAnimator2::kAnimStateFMRunning:
    case SAnimator2::kAnimStateAWStartShuffle:
    case SAnimator2::kAnimStateAWEndShuffle: scope(AdultVokAnimator::s_UpperBodyIndexArray); break;
    case SAnimator2::kAnimStateSMSkill:
    case SAnimator2::kAnimStateSocialModeStance:
    case SAnimator2::kAnimStateFMImpatientIdle:
    case SAnimator2::kAnimStateAWMiddle: StopPassiveInfluenceAnimation(); break;
    default: break;
    }
}

void AwarenessManager::getPassiveInfluenceSkillID(int8_t kind, const AnimRef*& ref)
{
    // Cleared first so that the caller, which tests the reference for null, sees none for kinds 0
    // and 1.
    ref = nullptr;
    if (kind == 0 || kind == 1) return;
    bool borrowed = false;
    GetMiscAnimRef(m_pPerson, InfluenceAnimIndex(kind), ref, borrowed);
}

// Runs startAutoCarry on each check until the carry bit is set, since loading the hold clip takes
// several calls. When the conditions fail, a load still pending is withdrawn before an active
// carry is ended.
void AwarenessManager::RainAwarenessCheck()
{
    if (IsAnimal()) return;
    if (shouldAutoCarry()) {
        if ((m_stateFlags & kAutoCarryBit) == 0) startAutoCarry();
        return;
    }
    ClearPendingCarryAnim();
    if ((m_stateFlags & kAutoCarryBit) != 0) endAutoCarry();
}

bool AwarenessManager::shouldAutoCarry()
{
    if (!m_pPerson || !m_pSAnimator || !m_pVok || !m_pAC) return false;
    if (m_pPerson->GetMotive(kRainMotive) <= 0.0f) return false;
    if (m_pSAnimator->GetPortalMode() == kOutOfRoomPortalMode) return false;
    if ((m_pAC->ExecutingFlags() & E_AC_SKILL_TRACK) != 0) return false;
    if (!m_pVok->IsAdult() || m_pPerson->IsGhost() || m_pPerson->IsInSocialMode()) return false;
    // An interaction rules the carry out except on the way to it: the person walks there under the
    // umbrella and puts it away on arrival.
    return !m_pPerson->GetCurrentInteractionStackObject() || m_pPerson->IsRouting();
}

// Works in two stages across calls. The first picks a prop and requests its hold clip; the second,
// marked by kCarryAnimLoadingBit, waits for the clip and then starts the track and adds the prop
// together.
void AwarenessManager::startAutoCarry()
{
    EACTrack* track = nullptr;
    if ((m_stateFlags & kCarryAnimLoadingBit) != 0) {
        if (!_animman.GetRef(m_pendingAnim) || !m_pAC) return;
        track = m_pAC->SetTrackAnim(E_AC_AUTO_CARRY_TRACK, m_pendingAnim, -1, -1.0f, nullptr);
        // Must come before ClearPendingCarryAnim, which resets m_PropId to -1 and releases the
        // clip that the track has just been given.
        if (m_PropId != -1) m_pSAnimator->AddProp(uint32_t(m_PropId), true);
        ClearPendingCarryAnim();
    } else {
        const RainProp* prop = nullptr;
        // A prop already in hand decides first, newspaper before umbrella. Only with neither is
        // the family's inventory asked, and there the umbrella wins.
        if (m_pSAnimator->getIndexOfPropID(kNewspaperPropId) != -1) {
            prop = &kNewspaper;
        } else if (m_pSAnimator->getIndexOfPropID(kUmbrellaPropId) != -1) {
            prop = &kUmbrella;
        } else {
            const Neighbor* const neighbor = m_pPerson->GetNeighbor();
            Family* const family = neighbor ? neighbor->GetFamily() : nullptr;
            const InventoryItems* const inventory = family ? family->GetInventory() : nullptr;
            if (inventory && inventory->GetTokenItemCount(kUmbrellaToken) != 0) prop = &kUmbrella;
            else if (inventory && inventory->GetTokenItemCount(kNewspaperToken) != 0) prop = &kNewspaper;
            // The carry bit stays clear, so the inventory is asked again at the next check.
            if (!prop) return;
            m_pPerson->SetRainCarry(prop->rainCarry);
        }
        const AnimRef* hold = nullptr;
        bool borrowed = false;
        // When no hold clip can be found the code falls through with no track and still sets the
        // carry bit, which ends the attempts for this rain.
        if (GetStdAnimRef(m_pPerson, prop->holdAnim, hold, borrowed) && hold && hold->id != 0) {
            _animman.AddRefAsync(hold->id);
            m_stateFlags |= kCarryAnimLoadingBit;
            m_pendingAnim = hold->id;
            m_PropId = int32_t(prop->propId);
            return;
        }
    }
    if (track) {
        m_pAC->SetTrackIntensity(track, kReactionActivatingIntensity, true);
        m_pAC->SetTrackSpeed(track, m_timeMultiplier);
        m_pAC->SetTrackBlendSmooth(track, 1.0f, BlendingTweakTool::kCarryBlendTime, kReactionBlendThreshold);
        m_pSAnimator->lockCarryArmNodes(AdultVokAnimator::s_LeftArmCarryIndexArray, track);
    }
    m_stateFlags |= kAutoCarryBit;
    // Remembered for endAutoCarry, which chooses the prop to remove by this bit.
    if (m_pSAnimator->getIndexOfPropID(kUmbrellaPropId) != -1) m_stateFlags |= kUmbrellaBit;
}

void AwarenessManager::endAutoCarry()
{
    // Every entry goes: a person who held the paper before the rain got a
    // second one with the carry.
    const uint32_t prop = (m_stateFlags & kUmbrellaBit) != 0 ? kUmbrellaPropId : kNewspaperPropId;
    // The index is looked up afresh after each removal rather than reused, until none is left.
    if (m_pSAnimator)
        for (int32_t i = m_pSAnimator->getIndexOfPropID(prop); i != -1; i = m_pSAnimator->getIndexOfPropID(prop))
            m_pSAnimator->RemoveProp(uint32_t(i));
    // Whether or not a prop was found: a carry whose held-prop clip never
    // turned up would otherwise keep the person sheltered in every later
    // rain and the carry marked active until a reset.
    if (m_pPerson) m_pPerson->SetRainCarry(0);
    m_stateFlags &= ~(kAutoCarryBit | kUmbrellaBit);
    if (m_pAC && m_pAC->IsTrackValid(E_AC_AUTO_CARRY_TRACK))
        m_pAC->SetTrackBlendSmooth(E_AC_AUTO_CARRY_TRACK, 0.0f, BlendingTweakTool::kCarryBlendTime,
                                   kReactionBlendThreshold);
}

// Does nothing without a pending clip, so RainAwarenessCheck can call it on each dry check.
void AwarenessManager::ClearPendingCarryAnim()
{
    if (m_pendingAnim == 0) return;
    _animman.DelRefAsync(m_pendingAnim, ENABLE_CACHING);
    m_pendingAnim = 0;
    m_stateFlags &= ~kCarryAnimLoadingBit;
    m_PropId = -1;
}
