// ChimpAnimator and BoarAnimator: the animators of the island's two
// four-legged animals, siblings of the adult's over the same base. They
// give the animal skeletons' numbers and IK legs, their own speeds and turn
// rules (on land as the base turns only in water; never swimming, never
// smoothing a route), the four legs' foot placement on uneven ground, a
// carry on their own node tables and no censor or mood pose. The chimp
// also sits down between its idles and stands up before a request plays;
// the boar pitches with the ground.
#pragma once

#include "target/game/animation/SAnimator2.h"

#include <cstdint>

class ChimpAnimator : public SAnimator2 {
public:
    static constexpr int32_t kNumNodes = 57;
    static constexpr int32_t s_nNumRequiredAnimations = 20;
    static const uint32_t s_lRequiredAnimations[s_nNumRequiredAnimations];
    static float s_RightArmCarryIndexArray[kNumNodes];
    static void InitStaticAnimationElements();

    // The chimp's idles in its standard table.
    static constexpr StdAnimIdx kFirstStandingIdle = 58;
    static constexpr int32_t kNumStandingIdles = 3;
    static constexpr StdAnimIdx kFirstSittingIdle = 61;
    static constexpr int32_t kNumSittingIdles = 4;
    static constexpr StdAnimIdx kSitDown = 65;
    static constexpr StdAnimIdx kStandUp = 66;
    static constexpr float kStandUpBlendTime = 0.3f;

    ~ChimpAnimator() override;
    bool Initialize(cXPerson* person) override;
    // A sitting chimp stands up first: engaged until it has.
    TreeReturnCode TryAnimate(StackElem* elem, AnimateNewParam param) override;
    void DrawCensor(ERC*) override {}
    float GetZRotation() override;
    bool rotateAnimation(float dt, float desired, float delta) override;
    void handleSitToIdleAnimation() override;
    void handleMoodAnimations() override {}
    void lockCarryArmNodes(float* factors, EACTrack* track) override;
    void lockCarryArmNodes(float* factors, int32_t trackFlags) override;
    float GetMovementVelocityFromStyle(eWalkRunStyle style) override;
    float GetMinWalkTurnRadius() const override { return 0.12125f; }
    void UpdateVokDirection(float rot) override;
    float GetWalkToRunDistance() override { return 8.0f; }
    float GetRunToWalkDistance() override { return 64.0f; }
    StdAnimIdx selectRandomIdle() override;
    TreeReturnCode CarryBehavior(const AnimateNewParam* param, int16_t animID, const AnimRef*& anim,
                                 StackElem* elem) override;
    bool IsPlayingSittingAnim() override;
    bool IsSmoothRouteEnabled() override { return false; }
    void GetAllIKBoneIndices(eIKBones bone, unsigned& a, unsigned& b, unsigned& c) override;
    void AdjustIKTargetHeight(IKData* ik, EMat4& target) override;

    // The idle track plays a sitting idle or the sitting down.
    bool IsCurrentlySitting();
    // Whether the stand-up plays; complete once it has ended.
    bool IsInSitToStandTransition(bool& complete);
    // A sitting idle, or with transition the sitting down.
    StdAnimIdx SelectRandomIdleSit(bool transition);
    // A standing idle, or with transition the standing up.
    StdAnimIdx SelectRandomIdleStand(bool transition);

    bool m_bIsSitting = false;
    uint32_t m_nStandOrSitCount = 0;

private:
    // The resource id of the chimp's standard animation idx, 0 without.
    uint32_t StdAnimId(StdAnimIdx idx);
    void StartStandUp();
};

class BoarAnimator : public SAnimator2 {
public:
    static constexpr int32_t kNumNodes = 49;
    static constexpr int32_t s_nNumRequiredAnimations = 12;
    static const uint32_t s_lRequiredAnimations[s_nNumRequiredAnimations];
    static float s_RightArmCarryIndexArray[kNumNodes];
    static void InitStaticAnimationElements();

    ~BoarAnimator() override;
    bool Initialize(cXPerson* person) override;
    void DrawCensor(ERC*) override {}
    float GetZRotation() override;
    // Pitched with the ground over the rays' front and back, level in social
    // mode.
    float GetXRotation() override;
    bool rotateAnimation(float dt, float desired, float delta) override;
    void handleMoodAnimations() override {}
    float GetMovementVelocityFromStyle(eWalkRunStyle style) override;
    float GetMinWalkTurnRadius() const override { return 0.12125f; }
    void UpdateVokDirection(float rot) override;
    float GetWalkToRunDistance() override { return 8.0f; }
    float GetRunToWalkDistance() override { return 64.0f; }
    // The carry plays on the whole body: the boar locks no nodes.
    TreeReturnCode CarryBehavior(const AnimateNewParam* param, int16_t animID, const AnimRef*& anim,
                                 StackElem* elem) override;
    bool IsSmoothRouteEnabled() override { return false; }
    void GetAllIKBoneIndices(eIKBones bone, unsigned& a, unsigned& b, unsigned& c) override;
    float GetFrontBackMulFactorForRaycast() override { return 2.0f; }
    float ComputeOffset() override;
    void AdjustIKTargetHeight(IKData* ik, EMat4& target) override;
};
