// ChimpAnimator and BoarAnimator: the animators of the two animals. Until
// the animal animators land these are their least forms: each has its
// awareness manager, its carry table, the speed of each walk style and no
// censor, and otherwise the base's behaviour.
#pragma once

#include "target/game/animation/SAnimator2.h"

#include <cstdint>

class ChimpAnimator : public SAnimator2 {
public:
    static constexpr int32_t kNumNodes = 57;
    static float s_RightArmCarryIndexArray[kNumNodes];
    static void InitStaticAnimationElements();

    bool Initialize(cXPerson* person) override;
    void DrawCensor(ERC*) override {}
    float GetMovementVelocityFromStyle(eWalkRunStyle style) override;
    // Animals walk their routes as planned.
    bool IsSmoothRouteEnabled() override { return false; }
    float GetWalkToRunDistance() override { return 8.0f; }
    float GetRunToWalkDistance() override { return 64.0f; }
};

class BoarAnimator : public SAnimator2 {
public:
    static constexpr int32_t kNumNodes = 49;
    static float s_RightArmCarryIndexArray[kNumNodes];
    static void InitStaticAnimationElements();

    bool Initialize(cXPerson* person) override;
    void DrawCensor(ERC*) override {}
    float GetMovementVelocityFromStyle(eWalkRunStyle style) override;
    // Animals walk their routes as planned.
    bool IsSmoothRouteEnabled() override { return false; }
    float GetWalkToRunDistance() override { return 8.0f; }
    float GetRunToWalkDistance() override { return 64.0f; }
};
