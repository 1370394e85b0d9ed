// SAnimator2: the animator every person and animal owns. It turns what the
// simulator decides into tracks on the person drawable's animation
// controller, derives its animation state each frame and places the drawn
// person; the concrete animators (adult, chimp, boar) supply the skeleton's
// node tables, the speeds of each walk style and the censor rectangles.
// It plays the trees' animation requests, keeps an idle between them, turns
// the notes of what plays into events, sounds, rumble, particles and frame
// effects, and walks the person's routes: a turn on the spot, the walk or
// run along the (smoothed) nodes, a turn to the final facing and the idle.
// It layers the carry pose, draws the worn props and swaps costumes for the
// person's own clothes and back. On uneven ground it stands the body on four
// rays and locks the feet; under the player's stick it turns, walks, runs
// and stops the person itself.
// Application thread only.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/RaycastLastHit.h"
#include "target/game/animation/SAnimator.h"
#include "target/game/simulator/core/SkillLookup.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class AwarenessManager;
class ERModel;
class DovVokDescription;
struct EACTrack;
class EAnimController;
class EBoneParticle;
struct AnimParticleData;
class RumbleDataElement;
class E3DWindow;
class EIWallPart;
class ERLevel;
struct EBoundSphere;
class EVok;
class IKData;
struct EAnimNote;
class ERAnim;
class SmoothRouteInterpolator;
struct FTilePt;
class TileList;

class SAnimator2 : public SAnimator {
public:
    enum eAnimState : int32_t {
        kAnimStateSMIdle = 0,
        kAnimStateSMWalkRun = 1,
        kAnimStateSMStartShuffle = 2,
        kAnimStateSMEndShuffle = 3,
        kAnimStateSMSidestep = 4,
        kAnimStateSMSkill = 5,
        kAnimStateSocialModeStance = 6,
        kAnimStateSMSkillIdle = 7,
        kAnimStateFMContainedIdle = 8,
        kAnimStateFMIdle = 9,
        kAnimStateFirstFMState = 9,
        kAnimStateFMImpatientIdle = 10,
        kAnimStateFMRunStop = 11,
        kAnimStateFMTurning = 12,
        kAnimStateFMWalking = 13,
        kAnimStateFirstFMMovmentState = 13,
        kAnimStateFMRunning = 14,
        kAnimStateLastFMMovmentState = 14,
        kAnimStateLastFMState = 14,
        kAnimStateAWStartShuffle = 15,
        kAnimStateAWMiddle = 16,
        kAnimStateAWEndShuffle = 17,
        kAnimStateSMSitIdle = 18,
    };
    enum eFollowState : int32_t {
        kNotFollowingDestListState = 0,
        kFollowDestListState = 1,
        kCompletedDestListState = 2,
        kErrorFollowingListState = 3,
    };
    enum eFollowMode : int32_t {
        kFollowModeNone = 0,
        kFollowStart = 1,
        kFollowSidestep = 2,
        kFollowMiddle = 3,
        kFollowEnd = 4,
        kFollowDone = 5,
        kAwarenessFollowStart = 6,
        kFirstAwarenessFollowMode = 6,
        kAwarenessFollowMiddle = 7,
        kAwarenessFollowEnd = 8,
    };
    enum eWalkRunStyle : int32_t {
        kWalkingStyle = 0,
        kRunningStyle = 1,
        kImmediateRunStyle = 2,
        kTiredWalkStyle = 3,
        kBladderLowWalkStyle = 4,
        kPreSidestepStyle = 5,
        kSidestepStyle = 6,
        kPostSidestepStyle = 7,
        kFreeMoveWalkStyle = 8,
        kFreeMoveRunStyle = 9,
    };
    enum eLocomotionState : int32_t { SANIMATOR2_LOCOMOTION_LAND = 0, SANIMATOR2_LOCOMOTION_WATER = 1 };
    enum eIKBones : int32_t {
        kIKLeftHandBone = 0,
        kIKLeftFootBone = 1,
        kIKRightHandBone = 2,
        kIKRightFootBone = 3,
        kTotalIKBones = 4,
    };
    enum eRaycastLocation : int32_t { kRaycast_Front = 0, kRaycast_Left = 1, kRaycast_Back = 2, kRaycast_Right = 3, kRaycastTotal = 4 };

    // m_StateFlags bits the base itself reads or writes.
    static constexpr uint32_t kPlayerControlFlag = 0x1;
    static constexpr uint32_t kWalkTrackStartedFlag = 0x2;
    static constexpr uint32_t kWalkBlendOutFlag = 0x4;
    static constexpr uint32_t kWalkFadeFlag = 0x8;
    static constexpr uint32_t kTurnTrackStartedFlag = 0x10;
    static constexpr uint32_t kFollowDoneFlag = 0x20;
    static constexpr uint32_t kShuffleRotationFlag = 0x40;
    // Cleared by every change of route phase; the first phase also clears
    // kFollowDoneFlag.
    static constexpr uint32_t kPhaseFlags = 0x5E;
    static constexpr uint32_t kFirstPhaseFlags = 0x7E;
    static constexpr uint32_t kDCOptionalMotionFlag = 0x400000;
    static constexpr uint32_t kSMOptionalMotionFlag = 0x2000000;
    static constexpr uint32_t kMovingShuffleFlag = 0x10000000;
    static constexpr uint32_t kSegmentDirectionFlag = 0x20000000;
    static constexpr uint32_t kStyleChangedFlag = 0x40000000;
    static constexpr uint32_t kNoSmoothRouteFlag = 0x80000000;
    static constexpr uint32_t kFXNotesFlag = 0x80;
    static constexpr uint32_t kSkillBackwardsFlag = 0x100;
    static constexpr uint32_t kFXBackwardsFlag = 0x200;
    static constexpr uint32_t kOverrideCarryFlag = 0x400;
    static constexpr uint32_t kHandCarryFlag = 0x800;
    static constexpr uint32_t kCarryFlag = 0x4000;
    static constexpr uint32_t kImpatientIdleHeldFlag = 0x40000;
    static constexpr uint32_t kLongIdleHeldFlag = 0x80000;
    static constexpr uint32_t kLowMotiveHeldFlag = 0x100000;
    static constexpr uint32_t kKeepRunningIdleFlag = 0x200000;
    static constexpr uint32_t kImpatientStartedFlag = 0x1000000;
    static constexpr uint32_t kLowMotiveShownFlag = 0x8000000;
    static constexpr uint32_t kIdleOverlayPlayingFlag = 0x1000;
    static constexpr uint32_t kNoIdleOverlayFlag = 0x2000;
    static constexpr uint32_t kReleaseSkillParticlesFlag = 0x10000;
    static constexpr uint32_t kReleaseFXParticlesFlag = 0x20000;
    static constexpr uint32_t kLongIdlePlayingFlag = 0x4000000;
    // m_PendingStateFlags bits.
    static constexpr uint32_t kPendingIdleOverlay = 0x1;
    static constexpr uint32_t kPendingCarry = 0x2;

    static constexpr float kNoFacing = -10000.0f;
    // Ground heights that switch a person between land and water; the gap
    // keeps a person wading at the shore from flickering.
    static constexpr float kEnterWaterHeight = -1.75f;
    static constexpr float kLeaveWaterHeight = -1.55f;
    // Skeletons larger than this are people; animals carry no censor.
    static constexpr int32_t kCensorMinNodes = 50;
    static constexpr float kMinWalkAnimDistance = 0.2f;
    static constexpr float kPi = 3.1415927f;
    // m_MotionFlags bits of the measured walk and swim velocities.
    static constexpr uint32_t kWalkVelocityBit = 0x1;
    static constexpr uint32_t kRunVelocityBit = 0x2;
    static constexpr uint32_t kTiredWalkVelocityBit = 0x4;
    static constexpr uint32_t kBladderWalkVelocityBit = 0x8;
    static constexpr uint32_t kTreadVelocityBit = 0x8000000;
    static constexpr uint32_t kSwimVelocityBit = 0x10000000;
    // The person data the animator reads and writes.
    static constexpr int32_t kPersonDataOutfit = 2;
    static constexpr int32_t kPersonDataCensor = 11;
    static constexpr int32_t kPersonDataLocomotion = 29;

    // Animators live in the main heap, 16-aligned and zero-filled.
    static void* operator new(size_t size);
    static void operator delete(void* p);

    SAnimator2();
    ~SAnimator2() override;
    SAnimator2(const SAnimator2&) = delete;
    SAnimator2& operator=(const SAnimator2&) = delete;

    // The wall pieces that can hide a person, shared by every animator.
    static void InitStaticAnimationElements();
    static void DeallocateStaticAnimationElements();
    static void SetWallArrayDirty() { s_bwallArrayDirty = true; }
    static bool ShouldUpdateWallArray() { return s_bwallArrayDirty; }
    static inline bool s_bwallArrayDirty = false;
    // The wall pieces that can hide a person (s_wallPartArray), filled by
    // placement.
    static std::vector<EIWallPart*>& WallPartArray();
    // The level the list was filled from: a new lot's level frees the old
    // pieces, so the list is filled again rather than outlive them.
    static inline ERLevel* s_pWallLevel = nullptr;
    static void ResetStaticsForTest();

    // Placement at the end of the frame: the model matrix (null: m_Orient),
    // whether the skeleton is computed, the bounds and the bone positions.
    void positionCharacter(EMat4* orient);
    void GetCurrentVokSphere(EBoundSphere& sphere);
    void GetAnimVokSphere(EBoundSphere& sphere);
    // Sets pos.z to the height the wall test looks at.
    bool IsVokOccluded(E3DWindow* window, EVec3& pos);
    // The nearest opaque wall piece along rayDir from the window's eye among
    // those with a corner within distSq of it; dist its distance (the
    // largest float when none).
    EIWallPart* FindClosestWall(const EVec3& rayDir, float& dist, E3DWindow* window, float distSq);

    // The simulator's interface.
    bool Initialize(cXPerson* person) override;
    void Render(int32_t) override {}
    void Update() override;
    void Reset() override;
    void ResetSuits() override {}
    // The snap also stands the head and pelvis over the person at once,
    // so a person no frame has placed yet is found where it stands.
    void SnapToGrid() override
    {
        m_ResetPos = true;
        PlaceBonesAtPerson();
    }
    void ForceLocation() override { SnapToGrid(); }
    // The trees' two animation requests: engaged until model and clip have
    // loaded, one false completion per event note, true at the end.
    TreeReturnCode TryAnimate(StackElem* elem, AnimateNewParam param) override;
    TreeReturnCode TryIdleAnimate(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryIdleAnimate(StackElem* elem, const IdleAnimateParam& param);
    TreeReturnCode TryChangeSuit() override;
    void SetAnimDisplacements(float, float, float) override {}
    // The routing states' three calls: the frame update walks the person
    // between them. FollowOneStep is engaged while walking, true once the
    // person stands at the end and false when it could not get there or
    // is not following; EndFollow is false when it cut a walk short.
    bool BeginFollow(float routeDistance) override;
    TreeReturnCode FollowOneStep() override;
    bool EndFollow() override;
    bool IsFollowing() const override { return m_FollowState != kNotFollowingDestListState; }
    bool IsInterruptable() const override { return true; }
    bool DequeueAnimEvent(int32_t* event) override;
    // A bad record (a prop count no stream could hold, a description that
    // does not read) fails the stream; a restored request resumes where it
    // was saved.
    void ReconStream(ReconBuffer* r, int32_t version) override;
    void ResetCensorship() override {}
    void SetPixelated(int32_t) override {}
    // A prop is worn once; its model loads asynchronously and is drawn from
    // the first frame it is there.
    void Dress(const PropRef* prop) override;
    bool PreloadDress(const PropRef* prop) override;
    void Undress(const PropRef* prop) override;
    // Slot 0 is the right hand, any other the left. A skeleton without the
    // hand's node gives the hand a test set.
    void GetCarryHandPosAndDir(EVec3& pos, EVec3& dir, EMat4& hand, uint32_t slotId) override;
    void SetCarryHandForTest(const EVec3& pos, const EVec3& dir, const EMat4& hand)
    {
        m_CarryPos = pos;
        m_CarryDir = dir;
        m_CarryHand = hand;
    }
    // Nothing is drawn while the drawable has a queued operation.
    void DrawProps(ERC* rc, bool windowOnly, EShader* shader) override;
    void DrawPropsShadow(ERC* rc);
    bool PropsHaveAlpha() const;
    // The hand, head and pelvis as placement last read them from the
    // skeleton; until a skeleton is placed the head and pelvis stand over
    // the person's place at a standing person's heights, put there whenever
    // the person steps along a route. Any other bone leaves out unchanged.
    void GetBonePos(BoneIdx bone, EVec3& out) const override;
    EVec3* GetPos() override { return &m_Pos; }
    void GetBonePosAndDirForParticle(uint32_t node, EMat4& out) override;
    // Continual particles the simulator's primitives ask for.
    void AttachParticleEffect(uint32_t bone, uint32_t effect, int32_t flags) override;
    void DetachParticleEffect(uint32_t bone, uint32_t effect, int32_t flags) override;
    int32_t StartParticleEffectFromOrvelPrimitive(uint32_t, uint32_t) override { return 0; }
    void SetIdleInitialized(bool on) override;
    float GetRealDir() const override { return m_Dir; }
    void SetAwareOfObject(cXObject* obj) override;
    void SetAwareOfObjectKilled(cXObject* obj) override;
    void ClearAwareOfObject(cXObject* obj) override;

    // What the animator adds.
    virtual int32_t GetCurDestNode() const { return m_CurrentDestNode; }
    virtual void StartDefaultIdle();
    // The carry behaviours of an animate request; the base has no carry.
    virtual TreeReturnCode CarryBehavior(const AnimateNewParam* param, int16_t animID, const AnimRef*& anim,
                                         StackElem* elem);
    virtual void AddProp(uint32_t id, bool drawInWindow);
    virtual void RemoveProp(uint32_t index);
    void removeAllProps();
    // -1 when no worn prop has the id.
    int32_t getIndexOfPropID(uint32_t id) const;
    virtual cXObject* GetAwareOfObject() const;
    virtual float GetZRotation();
    virtual float GetXRotation() { return 0.0f; }
    // Turns m_Dir towards desired; true once there.
    virtual bool rotateAnimation(float dt, float desired, float delta);
    // One step of the turn at GetTurnRate(); true (facing set) once there.
    bool StepTurn(float dt, float desired, float delta);
    // The drawn facing through a turn or a blend out of one; the free-move
    // turn counts as a shuffle when asked.
    float BlendedZRotation(bool freeMoveTurnShuffles);
    virtual void handleSitToIdleAnimation() {}
    virtual void handleMoodAnimations() {}
    virtual void PlayBySource(const char* eventID, int16_t sourceID, int32_t preLoadMod);
    virtual void lockHandsUpCarryNodes() {}
    virtual void lockCarryArmNodes(float*, EACTrack*) {}
    virtual void lockCarryArmNodes(float*, int32_t) {}
    virtual float GetTrackScaleVelocityFactor() { return 1.0f; }
    virtual float GetMovementVelocityFromStyle(eWalkRunStyle style) = 0;
    virtual float GetMinWalkTurnRadius() const { return 0.001f; }
    // In water the facing follows the placed root; on land nothing.
    virtual void UpdateVokDirection(float rot);
    virtual float GetWalkToRunDistance() { return 16.0f; }
    virtual float GetRunToWalkDistance() { return 32.0f; }
    virtual void setMovementVelocityFromAnimation();
    virtual void selectIdleOverlay() {}
    virtual StdAnimIdx selectRandomIdle();
    // Nothing in the game calls it: the carry starts from the trees.
    virtual void startCarry() {}
    virtual void SetFXNodeArrayBlendFactor(EACTrack*) {}
    virtual bool IsPlayingSittingAnim() { return false; }
    // Also turns smoothing off for the rest of the route at an immediate run
    // or in water.
    virtual bool IsSmoothRouteEnabled();
    virtual void GetAllIKBoneIndices(eIKBones bone, unsigned& a, unsigned& b, unsigned& c);
    virtual float GetLeftRightMulFactorForRaycast() { return 1.0f; }
    virtual float GetFrontBackMulFactorForRaycast() { return 1.0f; }
    // The body's ground height from the four rays: the lower side's.
    virtual float ComputeOffset();
    // Raises the foot on the higher side; arms stay.
    virtual void AdjustIKTargetHeight(IKData* ik, EMat4& target);
    virtual void UpdateLocomotionState(eLocomotionState state);

    // Accessors.
    EVok* GetVok() const { return m_pVok; }
    cXPerson* GetPerson() const { return m_pPerson; }
    float GetPauseMultiplier() const { return m_pauseMultiplier; }
    float GetTimeMultiplier() const { return m_TimeMultiplier; }
    eFollowMode GetFollowMode() const { return m_FollowMode; }
    int32_t GetPortalMode() const { return m_PortalWalkMode; }
    int32_t GetMinMovementIndex() const { return m_MinMovementIndex; }
    eWalkRunStyle GetWalkRunStyle() const { return m_WalkRunStyle; }
    void SetWalkRunStyle(eWalkRunStyle style) { m_WalkRunStyle = style; }
    eAnimState GetAnimState() const { return m_AnimState; }
    void SetDesiredAnimState(eAnimState state) { m_DesiredAnimState = state; }
    // A wanted facing more than pi/8 from the one before restarts the turn.
    void SetDesiredFacing(float facing);
    void SetCameraZoomRatio(float ratio) { m_CameraZoomRatio = ratio; }
    bool GetPlayerControl() const { return (m_StateFlags & kPlayerControlFlag) != 0; }
    // Also tells the controller.
    void SetPlayerControl(bool on);
    bool IsRouting() const { return m_FollowState == kFollowDestListState; }
    bool IsDirectControlEnabled() const
    {
        return m_AnimState >= kAnimStateFirstFMState && m_AnimState <= kAnimStateLastFMState;
    }
    // Unless the player steers it, and no route, social mode, motive
    // failure, action or skill clip holds it.
    bool IsSimulatorControlled() const;
    DovVokDescription* GetNonCostumedVokDescription() const { return m_pNonCostumedVokDesc; }
    void SetLastCostume(int32_t costume) { m_LastCostume = costume; }
    int32_t GetLastCostume() const { return m_LastCostume; }
    EAnimController* GetAnimController() const;
    int32_t GetBoneIndex(int32_t i) const { return i >= 0 && i < kBoneIDMax ? boneIndex[i] : -1; }
    void SetBoneIndex(int32_t i, int32_t node)
    {
        if (i >= 0 && i < kBoneIDMax) boneIndex[i] = node;
    }
    IKData* GetIKData(eIKBones bone) const { return bone >= 0 && bone < kTotalIKBones ? m_pikData[bone] : nullptr; }
    void ResetAwarenessManager();
    // Whether it rains on the lot; the weather and the house tell every
    // animator at once.
    static void SetIsRaining(bool raining);
    void setAnimationDirectionToPersonDirection();
    static float GetMotiveMag(float m);
    EVec3 GetEngineFormatPos() const;
    static void convertAnimationFormatToEngineFormat(const EVec3& in, EVec3& out);
    void EnableSmoothRoute() { m_StateFlags &= ~kNoSmoothRouteFlag; }
    void DisableSmoothRoute();
    // The person's stored facing (object data 1, eight steps of 45 degrees,
    // step 2 along +x) in radians, -pi..pi; 0 without a person.
    float getPersonDirection() const;
    void setPersonDirection(float dir);
    // a brought into -pi..pi.
    static float WrapAngle(float a);

    // Foot IK and terrain raycasts (SAnimator2FootIK.cpp). Elevations are
    // in sixteenths, by eRaycastLocation; a ray that misses keeps the old.
    bool IsIKEnabled() const;
    EVec2 GetRaycastPosition(eRaycastLocation loc);
    void UpdateRaycastElevations();
    float GetVokTerrainOffset();
    bool GetOffSetForSocialMode(float& out);
    float GetSocialModeDelta();
    float GetFootOrientation();
    float GetIKLeftRightDelta() const;
    float GetIKFrontBackDelta() const;
    bool IsFrontBoneLower() const;
    bool IsLeftBoneLower() const;
    bool IsFrontBackLower() const;
    void updateIKAnimation();
    // The animator of the person the current action's icon names while IK
    // is on for a limb; null otherwise.
    SAnimator2* SocialPartnerAnimator() const;
    // Moves the target's translation up by h through the limb.
    static void RaiseIKTarget(IKData* ik, EMat4& target, float h);

    // Free move (SAnimator2FreeMove.cpp).
    void updateFreeMoveState();
    void SetNextStateFromCompletedTurn();
    void CheckOptionalMotionAnimStatusOnStateChange(eAnimState next);
    void handleFreeMoveWalkRunAnimation();
    void handleRunStopAnimation();
    // end moved back to where the collision map lets the person go from
    // start (animation units).
    void CheckCollision(const EVec3& start, EVec3& end);
    bool getIsLeftFootUp();
    // Carrying a directly controlled object or a low motive turns a run
    // into a walk.
    bool MustWalkInsteadOfRun();
    // The wanted state, a run walked when it must be.
    void TakeWantedState();
    // The style's speed, faster as the camera zooms in.
    float FreeMoveSpeed(eWalkRunStyle style);
    bool LowMotiveWalkLoaded();
    static constexpr uint32_t kRunStopStartedFlag = 0x800000;

    // Route following and turning.
    void setAwarenessFollowStart(float offset);
    void moveAnimation();
    void awarenessMove();
    void UpdatePortalMode();
    void setFirstFollowMode(eFollowMode mode);
    void setFollowMiddle();
    void setFollowEnd();
    void setFollowDone();
    bool endFollowDone();
    void endMoveAnimation();
    bool followStandToTurnUpdate(float desired, float delta, float dt);
    bool followMoveToTurnUpdate(float desired, float delta, float dt);
    bool followDoneUpdate(float desired, float delta, float dt);
    float getDesiredDir();
    float getDeltaDirFromDesiredDir(float desired) const;
    void updateDesiredAndDeltaDir(float& desired, float& delta);
    static int32_t getShuffleDirFromDeltaDir(float delta);
    static float GetAnimationTurnAngle(int32_t dir);
    void initShuffleRotation(float delta);
    float setRotationRateFromShuffleDir(int32_t dir, float delta);
    float GetTurnRate();
    void setAwarenessFollowMiddle();
    void setAwarenessFollowEnd();
    void exitAwarenessFollow();
    // The turn-duration cache bit of (row, dir): row 0 standing, 1 moving.
    static uint32_t TurnDurationBit(int32_t row, int32_t dir);

    // Walk and run speed.
    int32_t shouldUseLowMotiveWalk();
    void LoadSMOptionalMotionAnims();
    void LoadDCOptionalMotionAnims();
    void UnloadSMOptionalMotionAnims();
    void UnloadDCOptionalMotionAnims();
    void determineWalkRunStyle(float routeDistance);
    eWalkRunStyle StartAutoRun(float routeDistance);
    bool EndAutoRun();
    void UpdateNPCAutoRun();
    bool UpdateNPCAutoRunState();
    bool followMiddleUpdate(float& desired, float& delta, float dt);
    void advanceAlongNode(float& rem);
    void moveTowardsDestination(float& rem, const FTilePt& target);
    float getUseSpeed(float v, float T, float dist, float dt);
    void EnableWalkFade(float dist, float v, float T);
    void SetMovingTurnRate(float d);
    void UpdateWalkRunStyleForMovingTurns();
    void UpdateWalkRunAnimation();
    float GetWalkRunIntensityRatio();
    void UpdateWalkRunMonitoredTrack(float intensity);
    static float getAnimDuration(const ERAnim* anim);
    // The clip of the style's walk or run, for measuring.
    StdAnimIdx VelocityAnimIndex(uint32_t& bit) const;
    // The style asked for through object data 17.
    eWalkRunStyle RequestedStyle() const;
    void ChangeWalkRunStyle(eWalkRunStyle style);

    // Locomotion tracks.
    StdAnimIdx GetLocomotionAnimIndex(StdAnimIdx idx) const;
    const AnimRef* LocomotionAnim(StdAnimIdx idx, bool& scale);
    const AnimRef* getWalkRunSkillID(bool& scale);
    const AnimRef* getMotionCurveSkillID(bool& scale);
    const AnimRef* getTurnSkillID(int32_t dir, bool& mirrored, bool& scale);
    void handleWalkRunAnimation();
    void handleTurnAnimation();
    void initWalkRun();
    void initWalkRunFadeOut();
    void SetupWalkRunCurveBlendTrack(EACTrack* track);
    void DetachMonitoredTrack();
    // The monitored track's intensity; below 0.0001 it is forgotten.
    bool SetMonitoredIntensity(float intensity);
    static void TrackCleanup(uintptr_t userParam, uint32_t flags);
    void WalkToTurnTrackEnd();
    eLocomotionState GetLocomotionState() const { return m_locomotion_state; }

    // Requests. Each answers a tree return code and leaves the controller's
    // matrices on only while a track executes.
    TreeReturnCode resolveSkillForPrimitive(StackElem* elem, const AnimateNewParam* param, const AnimRef*& anim,
                                            bool& scale);
    TreeReturnCode resolveSkillForPrimitive(StackElem* elem, const IdleAnimateParam* param, const AnimRef*& anim,
                                            bool& scale);
    TreeReturnCode loadSkillAnim(const AnimRef*& anim);
    bool PendingAnimationLoaded(TreeReturnCode& result);
    TreeReturnCode PreloadOnly(bool& handled, const AnimateNewParam* param, StackElem* elem);
    TreeReturnCode BackgroundBehavior(int16_t animID);
    TreeReturnCode FXAnimationBehavior(const AnimateNewParam* param, int16_t animID, StackElem* elem);
    TreeReturnCode TurnOffAnim();
    bool ProcessAnimatePrimitiveNotEntered(TreeReturnCode& result, const AnimateNewParam* param, StackElem* elem,
                                           bool overrideCarry, bool mirrored);
    void ProcessOverrideCarry(bool on);
    TreeReturnCode ProcessDequeueEvent(const AnimateNewParam* param, int32_t event, StackElem* elem);
    TreeReturnCode ProcessNoDequeueEvent(const AnimateNewParam* param, StackElem* elem);
    TreeReturnCode SelectAlgorithmicIdle(const AnimRef*& anim, bool& scale);
    bool startSkill(const AnimRef* skill, bool backwards, uint32_t skillType, bool scale, float animPosOverride,
                    bool mirrored);
    void stopCurAnim(bool resetTime);
    bool isAnimationDone();
    bool ShouldEndSkillTrack() const;
    // Dispatches the notes from counter to the end once; whether the event
    // queue is empty.
    bool MakeSureAllAnimEventsAreDone(const AnimRef* anim, int32_t& counter);
    void UpdateProcessSkillEvents();
    void SetSkillName(const AnimRef* anim);
    void UpdateTrackScale(EACTrack* track, bool scale);
    // The animation's length in milliseconds, 0 while it is not loaded.
    static int32_t AnimLength(const AnimRef* anim);
    // Forgets the clips already traced as never arriving.
    static void ResetUnknownClipTraceForTest();

    // Notes.
    void processEvents(const AnimRef* anim, int32_t start, int32_t count, bool backwards, bool isFX);
    void eventHandler(const EAnimNote& note, int32_t index, int32_t preLoadMod);
    void PreloadEvents(const AnimRef* anim);
    void footstepEvent(const char* name);
    void playFootprint(const char* name);
    void playRumble(const RumbleDataElement& row);
    void HandleIKEvent(const EAnimNote& note);
    void particleNote(const char* attachmentName, int32_t kind);
    void procBoneParticleEvt(const AnimParticleData& data, int32_t kind);
    void ContinualParticleRequest(uint32_t bone, uint32_t effect, int32_t flags, int32_t kind);
    void frameEffectNote(const EAnimNote& note);
    bool IsSelectedOrSocial() const;
    // The rumble window every animator shares, closed again.
    static void ResetRumbleWindowForTest();

    // Idles.
    int32_t shouldUseLowMotiveIdle();
    const AnimRef* LoadOptionalIdleAnim(bool& scale);
    void UnloadOptionalIdleAnim();
    void SetPendingLowMotiveAnim(const AnimRef* anim);
    void ClearLowMotivePendingAnim();
    void UnloadPendingLongIdleAnim();
    void SetIdleAnimPlaybackParameters(EACTrack* track);
    void stopIdleOverlay();
    void handleIdleAnimation();
    void handleSkillIdleAnimation();
    void handleImpatientIdleAnimation();
    void clearImpatientIdleAnimation();
    // The idle, standard or water-mapped, as a reference; null when the
    // person's tables lack it.
    const AnimRef* StdAnim(StdAnimIdx idx, bool& scale);

protected:
    // The frame's steps, in the order Update runs them.
    void UpdateTimeMultiplier();
    eLocomotionState ComputeLocomotionState();
    void UpdateMovement();
    // Releases the particle maps a skill start or the end of the overlay
    // flagged.
    void checkParticleCleanup();
    // Every particle of both maps and the water wake follows its bone, drawn
    // in the normal layer.
    void updateParticles();

public:
    using ParticleMap = std::map<uint32_t, std::map<uint32_t, EBoneParticle*>>;
    static void cleanupParticles(ParticleMap& map);
    static void cleanupParticlesDelayed(ParticleMap& map);
    static void cleanupParticlesImmediate(ParticleMap& map);
protected:
    void UpdateRenderAnimation();
    // Placement's parts: the window that sees the person (null: none), the
    // compute decision, and the wall list filled from the current level.
    E3DWindow* FindSeeingWindow(bool middle);
    void DecideCompute(EAnimController& ac, const EMat4& m);
    static void RebuildWallArray();
    void UpdateCensor();
    // The carry track's frame step: its suspension under a skill and its
    // end once the person carries nothing.
    void updateCarryAnimation();
    // The costume of person data 2 replaces the own clothes, which a saved
    // copy of the description brings back.
    void updateRenderModels();

public:
    void stopCarry();
    void clearSuspendedCarry();
    bool setNewModel(const char* name, bool, bool);
    bool setJobModel() { return wearNormal(); }
    bool wearNormal();
    bool removeCostume() { return true; }
    // The costume of an outfit, null for the own clothes; each swimsuit
    // outfit draws one of three.
    static const char* GetCostumeName(int32_t outfit);
    enum eOutfit : int32_t {
        kOutfitNormal = 0,
        kOutfitNaked = 1,
        kOutfitSwimSuit = 2,
        kOutfitJob = 3,
        kOutfitFormal = 4,
        kOutfitSleep = 5,
        kOutfitWorkout = 6,
        kOutfitSciFiJumpsuit = 7,
        kOutfitYeti = 8,
        kOutfitPanda = 9,
        kOutfitRobot = 10,
    };
    // The direct-control carries by the carried object's group.
    static constexpr int16_t kCarryGroupA = 35;
    static constexpr int16_t kCarryGroupB = 36;
    static constexpr uint32_t kCarryGroupAAnimId = 0xAF5D68A9;
    static constexpr uint32_t kCarryGroupBAnimId = 0xA3CDF677;

protected:
    void UpdateAnimationValidity();

public:
    void setAnimationState();

protected:
    void StartWaterWake();
    void EndWaterWake();
    // Whether the controller's executing tracks include any of flags.
    bool ExecutingHas(uint32_t flags) const;
    void PlaceBonesAtPerson();

public:
    EMat4 m_mHeadOrient;
    EMat4 m_Orient;
    cXPerson* m_pPerson = nullptr;
    EVok* m_pVok = nullptr;
    TileList* m_pDestList = nullptr;
    eFollowState m_FollowState = kNotFollowingDestListState;
    int32_t m_CurrentDestNode = 0;
    eFollowMode m_FollowMode = kFollowModeNone;
    EVec3 m_Pos{0.0f};
    bool m_ResetPos = false;
    uint32_t m_AnimPending = 0;
    uint32_t m_AnimLowMotivePending = 0;
    int32_t m_pendingCount = 0;
    eAnimState m_AnimState = kAnimStateSMIdle;
    float m_Dir = 0.0f;
    float m_LastDir = 0.0f;
    float m_DirCompensation = 0.0f;
    float m_RenderPosX = 0.0f, m_RenderPosY = 0.0f, m_RenderPosZ = 0.0f;
    uint32_t m_MotionFlags = 0;
    float m_TurnDurations[2][11] = {};
    float m_RoutingTurnRate = 0.0f;
    float m_RoutingWalkVelocity = 0.0f;
    float m_RoutingRunVelocity = 0.0f;
    float m_RoutingTreadVelocity = 0.0f;
    float m_RoutingFreeStyleSwimVelocity = 0.0f;
    float m_RoutingSidestepVelocity = 0.0f;
    float m_TiredWalkVelocity = 0.0f;
    float m_BladderLowWalkVelocity = 0.0f;
    eAnimState m_DesiredAnimState = kAnimStateFMIdle;
    float m_fDesiredFacing = kNoFacing;
    float m_CameraZoomRatio = 0.0f;
    int32_t m_iAnimDuration = 0;
    int32_t m_iFXAnimDuration = 0;
    float m_fAnimInterval = 0.0f;
    const AnimRef* m_skillName = nullptr;
    const AnimRef* m_FXSkillName = nullptr;
    std::vector<int32_t> m_eventQueue;
    bool m_bAnimatePrimitiveEntered = false;
    int32_t m_iAnimatePrimitiveEventCount = 0;
    EVec2 m_ContinueDestination{0.0f};
    float m_TimeMultiplier = 0.0f;
    float m_LastTimeMultiplier = 0.0f;
    float m_pauseMultiplier = 0.0f;
    eWalkRunStyle m_WalkRunStyle = kWalkingStyle;
    eWalkRunStyle m_LastWalkRunStyle = kWalkingStyle;
    float m_MotionBlendingFactor = 0.0f;
    float m_LastSpeed = 0.0f;
    int32_t m_ShuffleDir = 0;
    int32_t m_IdleCount = 0;
    bool m_IdleInitialized = false;
    int32_t m_IdleState = 0;
    float m_ImpatientTiming = 0.0f;
    int32_t m_LastCostume = 0;
    EVec3 m_CarryPos{0.0f};
    EVec3 m_CarryDir{0.0f};
    EMat4 m_CarryHand{EMat4().Id()};
    EVec3 m_HeadPos{0.0f};
    EVec3 m_PelvisPos{0.0f};
    int16_t m_carryObjectID = 0;
    // One worn prop: its model, also drawn in windows and shadows when
    // DrawInWindow, and the model once it has loaded. Each holds a reference
    // on its model.
    struct EPropItem {
        uint32_t Id = 0;
        bool DrawInWindow = false;
        ERModel* m_model = nullptr;
    };
    std::vector<EPropItem> m_PropItemArray;
    int32_t m_LastHappySadAnimId = 0;
    bool m_DrawCensor = false;
    float m_FootprintTiming = 0.0f;
    bool m_UpdateFootprints = false;
    int32_t m_MinMovementIndex = 0;
    int32_t m_bFirstFollowRoute = 0;
    ParticleMap m_activeParticles;
    ParticleMap m_activeRelationshipParticles;
    uint32_t m_CurrentAnimationId = 0;
    uint32_t m_SpecialOverrideAnimId = 0;
    bool m_bSpecialAnimOverride = false;
    bool m_bCheckDrawCurtain = false;
    int8_t m_PortalWalkMode = 0;
    uint8_t m_lowMotiveWalk = 0;
    uint8_t m_lowMotiveIdle = 0;
    uint8_t m_pendingLongIdle = 0;
    uint8_t m_pendingIdleOverlay = 0;
    bool m_PortalModeSet = false;
    uint8_t m_autoRunSet = 0;
    DovVokDescription* m_pNonCostumedVokDesc = nullptr;
    float m_lastRotation = kNoFacing;
    int32_t boneIndex[kBoneIDMax] = {};
    uint32_t m_StateFlags = 0;
    uint32_t m_PendingStateFlags = 0;
    AwarenessManager* m_pAwarenessManager = nullptr;
    EACTrack* m_pMonitoredTrack = nullptr;
    SmoothRouteInterpolator* m_pRouteInterpolator = nullptr;
    float m_movingTurnRate = 0.0f;
    bool m_bMustComputeAnimationThisFrame = false;
    IKData* m_pikData[kTotalIKBones] = {};
    float m_raycast_elevation[kRaycastTotal] = {};
    RaycastLastHit m_raycast_elevation_cache[kRaycastTotal];
    EVec2 m_LastRaycastVokPosition{0.0f};
    float m_LastRaycastVokDir = 0.0f;
    eLocomotionState m_locomotion_state = SANIMATOR2_LOCOMOTION_LAND;
    float m_terrain_swim_height = 0.0f;
    EBoneParticle* m_pWaterEffect = nullptr;

    // The turn durations' cache bits, apart from the velocities' so that
    // neither kind hides the other.
    uint32_t m_TurnDurationFlags = 0;
    static constexpr float kHeadHeight = 1.6f;
    static constexpr float kPelvisHeight = 0.9f;
};
