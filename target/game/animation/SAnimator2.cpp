/*
 * Runs a person's animation each frame: Update sets the clock rate, moves the person, chooses an
 * animation state, plays it, and then places the character and its particles. Initialize binds the
 * person first; a drawable that comes later is picked up by Update. Movement precedes the choice
 * of state because that choice reads the follow state and mode movement leaves behind. The
 * controller belongs to the drawable and can be missing, so its users test for null. ReconStream
 * carries props, an interrupted animation and the clothes kept under a costume through a save.
 */
#include "target/game/animation/SAnimator2.h"

#include "common/base/core/MathUtil.h"
#include "common/base/tovalloc/OvHeap.h"
#include "platform/os/OSMemory.h"
#include "common/engine/effects/FastParticleEmitter.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/AwarenessManager.h"
#include "target/game/animation/EBoneParticle.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/ik/IKData.h"
#include "target/game/animation/SmoothRouteInterpolator.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/qdata/PropRef.h"

#include <cstring>
#include <initializer_list>
#include <new>

namespace {

// What one prop costs in the stream at least: its flag and its id.
constexpr int64_t kPropBits = 5 * 8;
// The description's own layout is fixed whatever the save's version.
constexpr int32_t kDescriptionVersion = 7;
// Records older than this end before the flag that says whether a description follows.
constexpr int32_t kFirstVersionWithDescription = 97;

// Room for the wall pieces of a full house.
constexpr size_t kWallPartReserve = 192;
constexpr float kDefaultTurnDuration = 0.7f;
constexpr float kDefaultWalkVelocity = 19.84f;
constexpr float kDefaultRunVelocity = 64.96f;
constexpr float kDefaultTreadVelocity = 19.84f;
constexpr float kDefaultSwimVelocity = 32.0f;
// Half the normal walk of 19.84, used for both the tired and the low-bladder walk.
constexpr float kDefaultLowMotiveWalkVelocity = 9.92f;
constexpr float kElevationRayRange = 1000.0f;
constexpr int32_t kObjectDataContained = 2;
constexpr uint32_t kCensorBits = 0x80 | 0x1 | 0x2 | 0x4 | 0x8 | 0x10;
constexpr const char* kWaterWakeAttachment = "isWaterWake";
constexpr uint8_t kWaterWakeBoneTopBit = 0x80;

const ECheatVariables& Cheats() { return GetULMGlobals()->Cheats; }

}  // namespace

void* SAnimator2::operator new(size_t size)
{
    void* p = MainHeap() ? MainHeap()->MallocAlignedWrapper(size, 16, 0, 0) : nullptr;
    // Before the heaps are up (tests, tools) the host's memory serves; the
    // global delete tells the two apart by address.
    if (!p) p = ::operator new(size, std::align_val_t(16));
    std::memset(p, 0, size);
    return p;
}

void SAnimator2::operator delete(void* p)
{
    if (!p) return;
    // Each block must go back where it came from, and the host's aligned delete must match the
    // aligned new above.
    if (OSIsInWindow(p)) MainHeap()->Free(p);
    else ::operator delete(p, std::align_val_t(16));
}

SAnimator2::SAnimator2()
{
    m_mHeadOrient.Id();
    m_Orient.Id();
    for (auto& row : m_TurnDurations)
        for (float& d : row) d = kDefaultTurnDuration;
    m_RoutingTurnRate = 2.0f * kPi;
    m_movingTurnRate = 2.0f * kPi;
    m_RoutingWalkVelocity = kDefaultWalkVelocity;
    m_RoutingRunVelocity = kDefaultRunVelocity;
    m_RoutingTreadVelocity = kDefaultTreadVelocity;
    m_RoutingFreeStyleSwimVelocity = kDefaultSwimVelocity;
    m_RoutingSidestepVelocity = DirectControlTweakTool::kRoutingSidestepVelocity;
    m_TiredWalkVelocity = kDefaultLowMotiveWalkVelocity;
    m_BladderLowWalkVelocity = kDefaultLowMotiveWalkVelocity;
    m_DesiredAnimState = kAnimStateFMIdle;
    m_fDesiredFacing = kNoFacing;
    m_lastRotation = kNoFacing;
    // Differs from 0 and from any positive speed, so the first UpdateTimeMultiplier sends the rate
    // to the tracks.
    m_LastTimeMultiplier = -1.0f;
    m_LastSpeed = -1.0f;
    m_TimeMultiplier = 0.0f;
    m_pauseMultiplier = 0.0f;
    m_bMustComputeAnimationThisFrame = true;
    for (int32_t& b : boneIndex) b = -1;
    m_locomotion_state = SANIMATOR2_LOCOMOTION_LAND;
}

SAnimator2::~SAnimator2()
{
    // The controller is null once the person no longer shows this drawable; the track cleanup is
    // then skipped and the rest still runs.
    if (EAnimController* const ac = GetAnimController()) ac->UnsetAllTrackCleanup(1);
    cleanupParticlesImmediate(m_activeParticles);
    cleanupParticlesImmediate(m_activeRelationshipParticles);
    removeCostume();
    removeAllProps();
    // A person whose animator goes while in costume keeps its own clothes.
    if (m_pNonCostumedVokDesc && m_pPerson)
        if (DovVokDescription* const own = m_pPerson->GetVokDescription()) own->CopyFrom(*m_pNonCostumedVokDesc);
    delete m_pNonCostumedVokDesc;
    m_pNonCostumedVokDesc = nullptr;
    delete m_pRouteInterpolator;
    delete m_pAwarenessManager;
    EndWaterWake();
}

std::vector<EIWallPart*>& SAnimator2::WallPartArray()
{
    // One list shared by all animators. As a local static it is built on first use, whatever the
    // order of static initialisation.
    static std::vector<EIWallPart*> pieces;
    return pieces;
}

void SAnimator2::InitStaticAnimationElements()
{
    s_bwallArrayDirty = true;
    WallPartArray().reserve(kWallPartReserve);
}

// Swapping with an empty vector gives the storage back, which clear() need not do.
void SAnimator2::DeallocateStaticAnimationElements() { std::vector<EIWallPart*>().swap(WallPartArray()); }

void SAnimator2::ResetStaticsForTest()
{
    s_bwallArrayDirty = false;
    s_pWallLevel = nullptr;
    DeallocateStaticAnimationElements();
}

// May run again for another person: the old interpolator is deleted before a new one is made. A
// null person leaves the drawable and the destination list null, and Update then returns early.
bool SAnimator2::Initialize(cXPerson* person)
{
    m_StateFlags &= ~kPlayerControlFlag;
    m_PendingStateFlags = 0;
    m_pPerson = person;
    m_pVok = person ? person->GetEVokPerson() : nullptr;
    m_pDestList = person ? &person->GetDestList() : nullptr;
    delete m_pRouteInterpolator;
    m_pRouteInterpolator = new (std::nothrow) SmoothRouteInterpolator(this);

    m_lastRotation = kNoFacing;
    m_Dir = 0.0f;
    m_TimeMultiplier = 1.0f;
    m_pauseMultiplier = 1.0f;
    m_MotionBlendingFactor = 0.0f;
    m_LastSpeed = 0.0f;
    m_ShuffleDir = 2;
    m_IdleCount = 0;
    // Also sets m_Dir from the person's direction, replacing the 0 above, so it must come after
    // m_pPerson is bound.
    SetIdleInitialized(false);

    m_carryObjectID = 0;
    m_LastHappySadAnimId = 0;
    m_CurrentAnimationId = 0;
    m_SpecialOverrideAnimId = 0;
    m_bSpecialAnimOverride = false;
    m_lowMotiveWalk = 0;
    m_lowMotiveIdle = 0;
    m_ResetPos = false;
    m_AnimPending = 0;

    if (m_pAwarenessManager) m_pAwarenessManager->Init(this, GetAnimController());
    return true;
}

// A person's drawable can be let go while the person and its animator live
// on (the hub's DestroyInstance): the controller is read only through the
// drawable the person still shows, never through a stale one.
EAnimController* SAnimator2::GetAnimController() const
{
    const bool shown = m_pVok && m_pPerson && m_pPerson->GetEVokPerson() == m_pVok;
    return shown ? &m_pVok->m_AC : nullptr;
}

// Polled by the simulator until it stops answering kEngaged. The flag on the drawable is raised
// while a change is under way and lowered on the two finished paths below the load test.
TreeReturnCode SAnimator2::TryChangeSuit()
{
    if (!m_pVok || !m_pPerson) return kTrueComplete;
    if (!m_pVok->GetIsModelLoaded()) return kEngaged;
    if (m_pPerson->GetServiceNPC() != Vok::NPC()) {
        m_pVok->m_bCurrentlyChangingOutfit = false;
        return kTrueComplete;
    }
    // Done only when all three hold: the costume last put on is the outfit asked for, no operation
    // is queued, and no skin change stage is running (-1).
    if (m_LastCostume == m_pPerson->GetPersonData(kPersonDataOutfit) && !m_pVok->HasQueuedOperation() &&
        m_pVok->m_SkinChangeStage == -1) {
        m_pVok->m_bCurrentlyChangingOutfit = false;
        return kTrueComplete;
    }
    m_pVok->m_bCurrentlyChangingOutfit = true;
    return kEngaged;
}

void SAnimator2::Update()
{
    // A person loaded with its lot gets its drawable after its animator.
    if (!m_pVok && m_pPerson) m_pVok = m_pPerson->GetEVokPerson();
    if (!m_pPerson || !m_pVok) return;
    // Loading a save asks for this check; it waits until here because the drawable may not exist
    // while the record is read.
    if (m_bCheckDrawCurtain) {
        m_bCheckDrawCurtain = false;
        if (m_pPerson->GetPersonData(kPersonDataOutfit) == 0) m_pVok->m_bDontDrawCurtainWhenChangingSkin = true;
    }
    UpdateTimeMultiplier();
    // m_AnimState is still last frame's here; the new one is chosen in UpdateRenderAnimation.
    if (m_pAwarenessManager) m_pAwarenessManager->AwarenessCheck(m_AnimState);
    UpdateMovement();
    checkParticleCleanup();
    UpdateProcessSkillEvents();
    // Placed after UpdateMovement because that may end the route in this very frame.
    if (m_FollowState == kNotFollowingDestListState) m_MotionBlendingFactor = 0.0f;
    updateCarryAnimation();
    UpdateRenderAnimation();
    updateIKAnimation();
    updateRenderModels();
    UpdateCensor();
    UpdateAnimationValidity();
}

void SAnimator2::UpdateTimeMultiplier()
{
    const cSimulator* const sim = GetSimulator();
    // A pending animation load stops the clock, except for a person walking a route, who keeps
    // moving.
    const bool waitingForLoad = m_pendingCount > 0 && m_FollowState != kFollowDestListState;
    if (!sim || waitingForLoad || sim->IsPausedAtAll() || sim->IsStopped() || sim->IsStalled())
        m_TimeMultiplier = 0.0f;
    else
        m_TimeMultiplier = sim->GetSpeedMultiplier();
    if (m_pAwarenessManager) m_pAwarenessManager->SetTimeMultiplier(m_TimeMultiplier);

    // Pushing the rate to every track only on a change keeps a still frame
    // from touching the controller.
    if (m_TimeMultiplier != m_LastTimeMultiplier) {
        if (EAnimController* const ac = GetAnimController()) ac->SetAllTrackSpeed(m_TimeMultiplier);
        m_LastTimeMultiplier = m_TimeMultiplier;
    }
}

SAnimator2::eLocomotionState SAnimator2::ComputeLocomotionState()
{
    eLocomotionState state = m_locomotion_state;
    // A position of exactly zero on all axes counts as not yet placed; such a person, like a chimp
    // or a boar, keeps its present state.
    const bool placed = m_Pos.x != 0.0f || m_Pos.y != 0.0f || m_Pos.z != 0.0f;
    if (m_pPerson->IsChimp() || m_pPerson->IsBoar() || !placed) return state;
    if (Cheats().m_enableUnevenTerrain) {
        // The height comes from the downward ray UpdateRenderAnimation cast, so it is a frame old.
        const float ground = m_pVok->m_lastElevationHit.lastPos.z;
        // Entering and leaving have separate thresholds; a height that passes neither test keeps
        // the state. The wake is started and ended with the change itself, not each frame.
        if (state == SANIMATOR2_LOCOMOTION_LAND && ground < kEnterWaterHeight) {
            state = SANIMATOR2_LOCOMOTION_WATER;
            m_terrain_swim_height = 0.0f;
            StartWaterWake();
        } else if (state == SANIMATOR2_LOCOMOTION_WATER && ground > kLeaveWaterHeight) {
            state = SANIMATOR2_LOCOMOTION_LAND;
            EndWaterWake();
        }
    }
    m_pPerson->SetPersonData(kPersonDataLocomotion, int16_t(state));
    return state;
}

void SAnimator2::UpdateLocomotionState(eLocomotionState state)
{
    if (state == m_locomotion_state) return;
    // The optional motion and idle animations belong to the old medium; they
    // are released here once idles and free move land.
    m_locomotion_state = state;
    // Makes a walk still running from the old medium count as not started.
    if (ExecutingHas(E_AC_WALK_TRACK)) m_StateFlags &= ~kWalkTrackStartedFlag;
}

void SAnimator2::StartWaterWake()
{
    // At most one wake exists for a person. Only the attachment's first node is used.
    if (m_pWaterEffect) return;
    auto* const wake = static_cast<REffectsAttachment*>(g_effectsAttachmentMan.GetRef(kWaterWakeAttachment));
    if (!wake || wake->GetNodes().GetSize() == 0) return;
    const AttachmentNode& node = wake->GetNodes()[0];
    // A bone id with its top bit set is refused: 0x85 makes no wake, 0x05 rides bone 5.
    if ((uint8_t(node.boneId) & kWaterWakeBoneTopBit) != 0) return;
    AnimParticleData data;
    data.m_boneId = uint32_t(uint8_t(node.boneId));
    data.m_effectId = node.effectId;
    // Going through an unsigned byte keeps a high bit from spreading: 0x90 becomes 0x0090, not
    // 0xFF90.
    data.m_effectTypeAndFlags = int16_t(uint8_t(node.effectAttachmentTypeAndFlags));
    const bool foreground = GetULMGlobals()->_pSelectedVok == m_pPerson || m_pPerson->IsInSocialMode();
    if (foreground) data.m_effectTypeAndFlags |= AttachmentNode::kSendEmitterPosToForeground;
    // The wake rides the swimmer's bone like any other particle.
    m_pWaterEffect = new (std::nothrow) EBoneParticle(m_pPerson, &data, true);
}

void SAnimator2::EndWaterWake()
{
    // Lets the destructor call this in either medium.
    if (!m_pWaterEffect) return;
    m_pWaterEffect->SetStopImmediate(false);
    delete m_pWaterEffect;
    m_pWaterEffect = nullptr;
}

// Awareness moves come first, then the player's free movement, then the route. The order matters:
// the follow modes above kFollowDone belong to awareness and must not reach the route code.
void SAnimator2::UpdateMovement()
{
    UpdateLocomotionState(ComputeLocomotionState());
    if (m_FollowMode > kFollowDone) {
        awarenessMove();
        return;
    }
    if (m_FollowState == kNotFollowingDestListState) {
        if (GetPlayerControl()) updateFreeMoveState();
        return;
    }
    if (!m_pDestList) return;
    // An exhausted list ends the route. State, mode and node are reset together, so
    // setAnimationState sees no half-finished route.
    if (m_pDestList->empty()) {
        m_pDestList->clear();
        m_FollowState = kNotFollowingDestListState;
        m_FollowMode = kFollowModeNone;
        m_CurrentDestNode = 0;
        return;
    }
    // A chimp that got a route while sitting is held in this state by setAnimationState until its
    // sitting animation ends; it must not slide along the route meanwhile.
    if (m_AnimState != kAnimStateSMSitIdle) moveAnimation();
}

void SAnimator2::checkParticleCleanup()
{
    if ((m_StateFlags & kReleaseSkillParticlesFlag) != 0) cleanupParticles(m_activeParticles);
    if ((m_StateFlags & kReleaseFXParticlesFlag) != 0) cleanupParticles(m_activeRelationshipParticles);
    // Both requests are served once; left set, they would clean up newly added particles next
    // frame.
    m_StateFlags &= ~(kReleaseSkillParticlesFlag | kReleaseFXParticlesFlag);
}

// Answers false without a controller, so setAnimationState then takes a simulator-controlled
// person as idle. With several flags, any one of them is enough.
bool SAnimator2::ExecutingHas(uint32_t flags) const
{
    const EAnimController* const ac = GetAnimController();
    return ac && (ac->ExecutingFlags() & flags) != 0;
}

// The first matching case wins: awareness, routing, the end of an impatient idle, player control,
// then the simulator's idle, skill idle and skill, told apart by the tracks now executing.
void SAnimator2::setAnimationState()
{
    eAnimState n = m_AnimState;
    if (m_FollowMode > kFollowDone) {
        if (m_FollowMode == kAwarenessFollowStart) n = kAnimStateAWStartShuffle;
        else if (m_FollowMode == kAwarenessFollowMiddle) n = kAnimStateAWMiddle;
        else if (m_FollowMode == kAwarenessFollowEnd) n = kAnimStateAWEndShuffle;
    } else if (IsRouting()) {
        if (m_pPerson->IsChimp() && IsPlayingSittingAnim()) {
            m_DesiredAnimState = kAnimStateSMSitIdle;
            n = kAnimStateSMSitIdle;
        } else if (m_FollowMode == kFollowStart) {
            n = kAnimStateSMStartShuffle;
        } else if (m_FollowMode == kFollowMiddle) {
            n = kAnimStateSMWalkRun;
        } else if (m_FollowMode == kFollowEnd) {
            n = kAnimStateSMEndShuffle;
        } else if (m_FollowMode == kFollowDone && getPersonDirection() != m_Dir) {
            // The route is walked but the person's direction and m_Dir still differ, so the end
            // shuffle goes on until they match.
            n = kAnimStateSMEndShuffle;
        }
    } else if (m_AnimState == kAnimStateFMImpatientIdle &&
               (m_pPerson->GetIdleState() == 1 || m_pPerson->GetIdleState() == 2)) {
        m_DesiredAnimState = kAnimStateFMIdle;
        // Set here directly, so the comparison at the end sees no change and the optional motion
        // check is not run for this switch.
        m_AnimState = kAnimStateFMIdle;
        n = kAnimStateFMIdle;
        m_pPerson->SetIdlePlayerVokAutonomous();
    } else if (!IsSimulatorControlled()) {
        // Simulator states lie below kAnimStateFirstFMState; they turn into idle when the player
        // takes over, while walking, running or turning under player control is kept.
        if (m_pPerson->GetData(kObjectDataContained) != 0) n = kAnimStateFMContainedIdle;
        else if (n < kAnimStateFirstFMState) n = kAnimStateFMIdle;
    } else if (!ExecutingHas(E_AC_MAIN_TRACK) || ExecutingHas(E_AC_IDLE_TRACK)) {
        n = m_pPerson->IsInSocialMode() ? kAnimStateSocialModeStance : kAnimStateSMIdle;
    } else if (ExecutingHas(E_AC_SKILL_IDLE_TRACK)) {
        n = m_pPerson->IsInSocialMode() ? kAnimStateSocialModeStance : kAnimStateSMSkillIdle;
    } else {
        n = kAnimStateSMSkill;
    }
    // The check is told the new state while m_AnimState still holds the old one, so it must run
    // before the assignment.
    if (n != m_AnimState) CheckOptionalMotionAnimStatusOnStateChange(n);
    m_AnimState = n;
}

void SAnimator2::UpdateRenderAnimation()
{
    setAnimationState();
    switch (m_AnimState) {
    case kAnimStateSMWalkRun: handleWalkRunAnimation(); break;
    case kAnimStateSMStartShuffle:
    case kAnimStateSMEndShuffle:
    case kAnimStateFMTurning:
    case kAnimStateAWStartShuffle:
    case kAnimStateAWEndShuffle: handleTurnAnimation(); break;
    case kAnimStateSMIdle:
    case kAnimStateFMContainedIdle:
    case kAnimStateFMIdle: handleIdleAnimation(); break;
    case kAnimStateSMSkillIdle: handleSkillIdleAnimation(); break;
    case kAnimStateFMImpatientIdle: handleImpatientIdleAnimation(); break;
    case kAnimStateFMRunStop:
        stopIdleOverlay();
        handleRunStopAnimation();
        break;
    case kAnimStateFMWalking:
    case kAnimStateFMRunning:
        stopIdleOverlay();
        handleFreeMoveWalkRunAnimation();
        break;
    default: break;
    }
    if (m_AnimState == kAnimStateSMSitIdle) handleSitToIdleAnimation();
    handleMoodAnimations();
    // While an animation is still loading, the character stays where it was last placed and its
    // particles are not updated.
    if (m_AnimPending != 0) return;

    if (m_ResetPos) {
        m_ResetPos = false;
        // Snaps to the whole tile numbers, dropping any fraction, and to height 0.
        const FTilePt& at = m_pPerson->GetLocation();
        m_Pos = EVec3(float(at.x.whole), float(at.y.whole), 0.0f);
    }
    float elevation = 0.0f;
    if (Cheats().m_enableUnevenTerrain) {
        UpdateRaycastElevations();
        EHouse* const house = GetULMGlobals()->_pCurHouse;
        ERLevel* const level = house ? house->GetRLevel() : nullptr;
        EVec3 from = GetEngineFormatPos();
        // The ray starts from the height last drawn, not from m_Pos.z, which leaves terrain out.
        // Dividing by 16 gives engine units: 32 becomes 2.
        from.z = m_RenderPosZ / 16.0f;
        float height = 0.0f;
        if (level && level->FindOuterLotIntersectionDown(from, kElevationRayRange, height, &m_pVok->m_lastElevationHit)) {
            const bool terrainIK = !Cheats().m_disableAdditionalRayCasting && Cheats().m_enableIK;
            // The hit height is in engine units, so 1.5 becomes 24 in animation units. With
            // terrain IK on, the offset worked out for the person is used instead.
            elevation = terrainIK ? GetVokTerrainOffset() : 16.0f * height;
        }
        // Runs on a miss too, which puts the person back to elevation 0.
        m_pPerson->SetElevation(elevation);
    }
    m_RenderPosX = m_Pos.x;
    m_RenderPosY = m_Pos.y;
    m_RenderPosZ = m_Pos.z + elevation;
    cXObject* const container = m_pPerson->GetContainer();
    // Comes last so that a container on the water's surface overrides both the animation's height
    // and the terrain.
    if (container && container->WaterSurfacePlacement()) m_RenderPosZ = 0.0f;
    if (m_pAwarenessManager) m_pAwarenessManager->handleAwarenessAnimations(m_AnimState);
    // The character is placed before its particles are updated, since they ride its bones.
    positionCharacter(nullptr);
    updateParticles();
}

void SAnimator2::updateParticles()
{
    // Until its emitter is made, a particle holds its own client parameters, so the foreground
    // flag is cleared there; afterwards the emitter's copy is the one to change.
    const auto update = [](EBoneParticle* particle) {
        if (!particle) return;
        particle->Update();
        if (Effects::FastParticleEmitter* const emitter = particle->GetEmitter())
            emitter->GetClientParams().SetForegroundEffect(false);
        else
            particle->GetClientParams().SetForegroundEffect(false);
    };
    for (ParticleMap* map : {&m_activeParticles, &m_activeRelationshipParticles})
        for (auto& bone : *map)
            for (auto& effect : bone.second) update(effect.second);
    update(m_pWaterEffect);
}

void SAnimator2::UpdateCensor()
{
    EAnimController* const ac = GetAnimController();
    // A skeleton with no more than kCensorMinNodes nodes keeps its censor and fade values as they
    // were.
    if (!ac || ac->GetNodeCount() <= kCensorMinNodes) return;
    const uint16_t c = uint16_t(m_pPerson->GetPersonData(kPersonDataCensor));
    // Only some bits draw the censor, but any bit changes the fade: 0x20 gives no censor and a
    // fade value of 2.
    m_DrawCensor = (c & kCensorBits) != 0;
    m_pVok->m_bVokIsHidden = false;
    m_pVok->m_shouldInterestFade = c != 0 ? 2 : 1;
}

void SAnimator2::UpdateAnimationValidity()
{
    // With no track executing, the controller is told not to update its matrices.
    if (EAnimController* const ac = GetAnimController()) ac->SetUpdateMatrixesAtAll(ac->GetExecutingTrack() != nullptr);
}

// Drops props, queued events and running idles but keeps the person, the drawable and the player's
// control, so the animator can go on without Initialize.
void SAnimator2::Reset()
{
    // The optional motion animations are released here once they land.
    UnloadPendingLongIdleAnim();
    UnloadOptionalIdleAnim();
    clearImpatientIdleAnimation();
    stopIdleOverlay();
    removeAllProps();
    m_bAnimatePrimitiveEntered = false;
    m_eventQueue.clear();
    m_iAnimDuration = 0;
    m_iFXAnimDuration = 0;
    m_skillName = nullptr;
    m_FXSkillName = nullptr;
    // Keeps the player control bit alone; requests to release particles are dropped with the rest.
    m_StateFlags &= kPlayerControlFlag;
    m_Dir = 0.0f;
    m_LastCostume = 0;
    m_CameraZoomRatio = 0.0f;
    if (m_AnimPending != 0) {
        _animman.DelRefAsync(m_AnimPending, ENABLE_CACHING);
        m_AnimPending = 0;
        // The count must fall with the reference given back, or UpdateTimeMultiplier would go on
        // holding the clock at 0 for a load nobody waits for.
        --m_pendingCount;
    }
    if (m_pAwarenessManager) m_pAwarenessManager->Reset();
}

bool SAnimator2::DequeueAnimEvent(int32_t* event)
{
    // Events leave in the order they came. A null event still removes the oldest one.
    if (m_eventQueue.empty()) return false;
    if (event) *event = m_eventQueue.front();
    m_eventQueue.erase(m_eventQueue.begin());
    return true;
}

void SAnimator2::SetIdleInitialized(bool on)
{
    m_IdleInitialized = on;
    // Runs for true and false alike, so a change of idle starts from the way the person really
    // faces.
    m_Dir = getPersonDirection();
}

void SAnimator2::SetAwareOfObject(cXObject* obj)
{
    if (m_pAwarenessManager) m_pAwarenessManager->SetAwareOfObject(obj);
}

void SAnimator2::SetAwareOfObjectKilled(cXObject* obj)
{
    if (m_pAwarenessManager) m_pAwarenessManager->SetAwareOfObjectKilled(obj);
}

void SAnimator2::ClearAwareOfObject(cXObject* obj)
{
    if (m_pAwarenessManager) m_pAwarenessManager->ClearAwareOfObject(obj);
}

cXObject* SAnimator2::GetAwareOfObject() const
{
    return m_pAwarenessManager ? m_pAwarenessManager->GetAwareOfObject() : nullptr;
}

void SAnimator2::ResetAwarenessManager()
{
    if (m_pAwarenessManager) m_pAwarenessManager->Reset();
}

void SAnimator2::SetIsRaining(bool raining) { AwarenessManager::SetIsRaining(raining); }

void SAnimator2::setAnimationDirectionToPersonDirection() { m_Dir = getPersonDirection(); }

// Maps a motive from -100 to 100 onto 0 to 1: 0 gives 0.5 and 50 gives 0.75. Values outside are
// clamped.
float SAnimator2::GetMotiveMag(float m)
{
    const float mag = (m + 100.0f) / 200.0f;
    return mag < 0.0f ? 0.0f : mag > 1.0f ? 1.0f : mag;
}

void SAnimator2::convertAnimationFormatToEngineFormat(const EVec3& in, EVec3& out)
{
    // Swaps x and y and divides by 16: (32, 16, 8) becomes (1, 2, 0.5). The result is built before
    // it is assigned, so in and out may be the same vector.
    out = EVec3(in.y / 16.0f, in.x / 16.0f, in.z / 16.0f);
}

EVec3 SAnimator2::GetEngineFormatPos() const
{
    EVec3 out;
    convertAnimationFormatToEngineFormat(m_Pos, out);
    return out;
}

void SAnimator2::GetAllIKBoneIndices(eIKBones, unsigned& a, unsigned& b, unsigned& c) { a = b = c = 0; }

// Leaves out untouched when there is no controller.
void SAnimator2::GetBonePosAndDirForParticle(uint32_t node, EMat4& out)
{
    if (const EAnimController* const ac = GetAnimController()) ac->CalcNodeOrient(int32_t(node), out);
}

// Reads and writes in the same field order, so a field added on one side must be added on the
// other. Props come first, then the interrupted animation, then the optional description.
void SAnimator2::ReconStream(ReconBuffer* r, int32_t version)
{
    int16_t count = int16_t(m_PropItemArray.size());
    r->Recon16(&count, 1);
    if (r->IsReading()) {
        removeAllProps();
        // Refuses a negative count, or one the remaining data cannot hold, before the loop starts:
        // 3 props need 120 bits, so 100 left fails.
        if (count < 0 || count * kPropBits > r->BitsLeft()) return r->SetFailed();
        for (int16_t i = 0; i < count; ++i) {
            bool drawInWindow = false;
            int32_t id = 0;
            r->ReconBool(&drawInWindow);
            r->Recon32(&id, 1);
            // A prop whose model the manager does not know could never be
            // drawn: it is dropped and the rest of the record read on.
            if (_modelman.IsValid(uint32_t(id))) AddProp(uint32_t(id), drawInWindow);
        }
    } else {
        for (EPropItem& prop : m_PropItemArray) {
            int32_t id = int32_t(prop.Id);
            r->ReconBool(&prop.DrawInWindow);
            r->Recon32(&id, 1);
        }
    }

    // Copies, so that a record with no animation under way is read past without overwriting the
    // members. The fields are present either way and must be consumed to keep the stream in step.
    bool animating = m_bAnimatePrimitiveEntered;
    float interval = m_fAnimInterval;
    int32_t position = m_iAnimDuration;
    int32_t animID = int32_t(m_CurrentAnimationId);
    int32_t events = m_iAnimatePrimitiveEventCount;
    r->ReconBool(&animating);
    r->ReconFloat(&interval, 1);
    r->ReconInt(&position, 1);
    r->Recon32(&animID, 1);
    r->ReconInt(&events, 1);
    if (r->IsReading()) {
        // An animation cut off by the save comes back as a special override; otherwise the
        // override id is cleared.
        m_SpecialOverrideAnimId = animating ? uint32_t(animID) : 0;
        if (animating) {
            m_fAnimInterval = interval;
            m_iAnimDuration = position;
            m_bSpecialAnimOverride = true;
            m_iAnimatePrimitiveEventCount = events;
        }
    }

    if (r->IsReading() && version < kFirstVersionWithDescription) {
        m_bCheckDrawCurtain = true;
        return;
    }
    // When writing, this tells whether a description follows; when reading, the stored flag
    // replaces it.
    bool hasDescription = m_pNonCostumedVokDesc != nullptr;
    r->ReconBool(&hasDescription);
    if (r->IsReading()) {
        // The old description goes even when the record has none, so clothes from before the load
        // cannot come back.
        delete m_pNonCostumedVokDesc;
        m_pNonCostumedVokDesc = nullptr;
        if (hasDescription) {
            m_pNonCostumedVokDesc = new (std::nothrow) DovVokDescription(false);
            // Without an object to read into, the description's bytes would stay unread, so the
            // whole stream is failed.
            if (!m_pNonCostumedVokDesc) return r->SetFailed();
        }
        m_bCheckDrawCurtain = true;
    }
    // Serves both directions; the pointer is set whenever the flag is true, by the member itself
    // or by the allocation above.
    if (hasDescription) m_pNonCostumedVokDesc->DoStream(r, kDescriptionVersion, true);
}

// Gives head and pelvis fixed heights above the person's location, without asking the skeleton.
// The carry position is left as it was.
void SAnimator2::PlaceBonesAtPerson()
{
    if (!m_pPerson) return;
    const EVec3 place = m_pPerson->GetLocation().ToWorldSpace3();
    m_HeadPos = EVec3(place.x, place.y, kHeadHeight);
    m_PelvisPos = EVec3(place.x, place.y, kPelvisHeight);
}

// The right hand is answered with the carry position. Bones other than these three leave out
// unchanged.
void SAnimator2::GetBonePos(BoneIdx bone, EVec3& out) const
{
    if (bone == kRightHandBoneID) out = m_CarryPos;
    else if (bone == kHeadBoneID) out = m_HeadPos;
    else if (bone == kPelvisBoneID) out = m_PelvisPos;
}
