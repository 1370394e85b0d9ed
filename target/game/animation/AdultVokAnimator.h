// AdultVokAnimator: the animator of adult people, with its male and female
// classes. It supplies what depends on the adult skeleton of 58 nodes: the
// bone and node numbers, the IK chains, the mirror table, the per-node blend
// factors of partial-body tracks, the speed of each walk style, the mood
// pose on the head, the random idle overlays and the censor rectangles. The
// tables are shared by every adult and built once at start-up.
#pragma once

#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/core/SkillLookup.h"

#include <cstdint>

class EAnimController;

class AdultVokAnimator : public SAnimator2 {
public:
    static constexpr int32_t kNumNodes = 58;
    static constexpr int32_t s_nNumRequiredAnimations = 34;
    static const uint32_t s_lRequiredAnimations[s_nNumRequiredAnimations];
    // The mood poses shown on the head.
    static constexpr uint32_t kHappyAnimId = 0x6EE972F7;
    static constexpr uint32_t kSadAnimId = 0xF4E342DB;
    // The carry with both hands raised.
    static constexpr uint32_t kHandsUpCarryAnimId = 0xF5548783;
    // The carry behaviour that blends its track in and out.
    static constexpr int32_t kCarryBlendedBehavior = 5;
    static constexpr float s_censor_rect_Z_offset = -0.5f;
    // The five fidget overlays' standard animations, in the order of their
    // weights.
    static constexpr StdAnimIdx kIdleOverlayFidgets[5] = {60, 61, 62, 63, 64};

    static float s_RightArmCarryIndexArray[kNumNodes];
    static float s_LeftArmCarryIndexArray[kNumNodes];
    static float s_DualArmCarryIndexArray[kNumNodes];
    static float s_HeadIndexArray[kNumNodes];
    static float s_FXNodeIndexArray[kNumNodes];
    static float s_UpperBodyIndexArray[kNumNodes];
    static void InitStaticAnimationElements();

    ~AdultVokAnimator() override;
    bool Initialize(cXPerson* person) override;
    void DrawCensor(ERC* rc) override;
    void handleMoodAnimations() override;
    void lockHandsUpCarryNodes() override;
    void lockCarryArmNodes(float* factors, EACTrack* track) override;
    void lockCarryArmNodes(float* factors, int32_t trackFlags) override;
    float GetMovementVelocityFromStyle(eWalkRunStyle style) override;
    void selectIdleOverlay() override;
    TreeReturnCode CarryBehavior(const AnimateNewParam* param, int16_t animID, const AnimRef*& anim,
                                 StackElem* elem) override;
    void SetFXNodeArrayBlendFactor(EACTrack* track) override;
    void GetAllIKBoneIndices(eIKBones bone, unsigned& a, unsigned& b, unsigned& c) override;

    // Which of the five overlays (1..5) a draw r picks: r runs over the
    // summed weights, the second overlay weighing nothing while the person
    // carries. The sum the draw is taken modulo.
    static int32_t ChooseIdleOverlay(int32_t r, bool carrying);
    static int32_t IdleOverlayWeightSum(bool carrying);

protected:
    // Starts the overlay whose reference the caller holds.
    void StartIdleOverlay(const struct AnimRef* ref);
};

class AdultMaleVokAnimator : public AdultVokAnimator {
public:
    static constexpr int32_t kNumTranslatedBones = 6;
    static uint32_t s_BoneTranslationIds[kNumTranslatedBones];
    static EVec3 s_BoneTranslationData[kNumTranslatedBones];
    static void CreateBoneTranslationTable();
    // Moves the translated bones by their constant offsets (on) or drops the
    // offsets (off).
    static void UpdateTranslationBones(EAnimController& ac, bool on);

    ~AdultMaleVokAnimator() override = default;
    bool Initialize(cXPerson* person) override;
};

class AdultFemaleVokAnimator : public AdultVokAnimator {
public:
    ~AdultFemaleVokAnimator() override = default;
};
