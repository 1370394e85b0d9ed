// The animators' tuning values: each constant reads the value the animators
// were tuned with, the ones that happen to be equal stay separate names.
#include "target/game/animation/AnimationTweaks.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimatorTweaks, EachConstantReadsItsTunedValue)
{
    // Each row pairs a constant with a literal written out separately, so retuning a value means
    // changing its row too. Equal values keep their own rows: the free-move and vok-move walks are
    // both 28.8, and one can change without the other.
    const struct {
        const char* name;
        float value, expected;
    } cases[] = {
        {"kAwarenessAngleTurnRate", AwarenessTweakTool::kAwarenessAngleTurnRate, 3.1415927f},
        {"kAwarenessLookupDelay", AwarenessTweakTool::kAwarenessLookupDelay, 5.0f},
        {"kInfluenceTileDistance", AwarenessTweakTool::kInfluenceTileDistance, 15.0f},
        {"kAwarenessMaxAllowableAngle", AwarenessTweakTool::kAwarenessMaxAllowableAngle, 1.9198622f},
        {"kAwarenessMaxAllowableLookupAngle", AwarenessTweakTool::kAwarenessMaxAllowableLookupAngle, 0.8726646f},
        {"kMaxLookupAngle", AwarenessTweakTool::kMaxLookupAngle, 0.6f},
        {"kTimeBetweenHungerAnims", AwarenessTweakTool::kTimeBetweenHungerAnims, 3.0f},
        {"kExitIdleOverlayBlend", BlendingTweakTool::kExitIdleOverlayBlend, 0.4f},
        {"kDefaultBlendTime", BlendingTweakTool::kDefaultBlendTime, 0.2f},
        {"kBlendToDefaultIdle", BlendingTweakTool::kBlendToDefaultIdle, 0.5f},
        {"kWalkRunBlendTime", BlendingTweakTool::kWalkRunBlendTime, 0.1f},
        {"kTurnToIdleBlendTime", BlendingTweakTool::kTurnToIdleBlendTime, 0.3f},
        {"kIdleToSkillBlendTime", BlendingTweakTool::kIdleToSkillBlendTime, 0.3f},
        {"kTurnToTurnBlendTime", BlendingTweakTool::kTurnToTurnBlendTime, 0.2f},
        {"kOtherToTurnBlendTime", BlendingTweakTool::kOtherToTurnBlendTime, 0.1f},
        {"kAwarenessBlendTime", BlendingTweakTool::kAwarenessBlendTime, 0.4f},
        {"kCarryBlendTime", BlendingTweakTool::kCarryBlendTime, 0.6f},
        {"kFastRemoveBlendTime", BlendingTweakTool::kFastRemoveBlendTime, 0.1f},
        {"kFreeMoveRunVelocity", DirectControlTweakTool::kFreeMoveRunVelocity, 60.8f},
        {"kFreeMoveWalkVelocity", DirectControlTweakTool::kFreeMoveWalkVelocity, 28.8f},
        {"kFreeMoveStandingTurnRate", DirectControlTweakTool::kFreeMoveStandingTurnRate, 9.424778f},
        {"kFreeMoveMovingTurnRate", DirectControlTweakTool::kFreeMoveMovingTurnRate, 9.424778f},
        {"kRoutingSidestepVelocity", DirectControlTweakTool::kRoutingSidestepVelocity, 24.0f},
        {"kCameraZoomVelocityFactor", DirectControlTweakTool::kCameraZoomVelocityFactor, 0.5f},
        {"s_vokRadius", DirectControlTweakTool::s_vokRadius, 0.24f},
        {"kLowMotiveValue", MiscTweakTool::kLowMotiveValue, -85.0f},
        {"kImpatientWaitTime", MiscTweakTool::kImpatientWaitTime, 3.0f},
        {"kTrackScale", MiscTweakTool::kTrackScale, 0.485f},
        {"kVokMoveWalkVelocity", MiscTweakTool::kVokMoveWalkVelocity, 28.8f},
        {"kVokMoveRunVelocity", MiscTweakTool::kVokMoveRunVelocity, 60.8f},
    };
    // The floats are compared exactly, which works because each literal has float precision. An
    // angle such as 1.9198622, which is 110 degrees in radians, must round to that same float if
    // it is ever computed instead of written. The name is streamed because all rows fail on this
    // one line.
    for (const auto& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;

    // The whole numbers have a table of their own, so they are compared as integers and not
    // converted to float. The five numbered overlay chances are 20 each and add up to 100, so
    // changing one of them alone alters that sum.
    const struct {
        const char* name;
        int32_t value, expected;
    } counts[] = {
        {"kReselectIdleCount", MiscTweakTool::kReselectIdleCount, 5},
        {"kIdleOverlayChance", MiscTweakTool::kIdleOverlayChance, 50},
        {"kIdleOverlayOneChance", MiscTweakTool::kIdleOverlayOneChance, 20},
        {"kIdleOverlayTwoChance", MiscTweakTool::kIdleOverlayTwoChance, 20},
        {"kIdleOverlayThreeChance", MiscTweakTool::kIdleOverlayThreeChance, 20},
        {"kIdleOverlayFourChance", MiscTweakTool::kIdleOverlayFourChance, 20},
        {"kIdleOverlayFiveChance", MiscTweakTool::kIdleOverlayFiveChance, 20},
    };
    // As above, the name tells which row failed.
    for (const auto& c : counts) EXPECT_EQ(c.value, c.expected) << c.name;
}

// The limits are functions that return a vector, not constants, so they are called and each result
// is kept in a local copy before its axes are read.
TEST(AnimatorTweaks, TheNodeLimitsAreFreshVectorsPerAxis)
{
    // Each axis is checked by itself, so a failure shows which one moved. The head may turn about
    // x by 0.6, the same number as kMaxLookupAngle, and about z by 1.2217305, which is 70 degrees;
    // y stays at 0.
    const EVec3 head = AwarenessTweakTool::kMaxHeadNodeAwarenessAngle();
    EXPECT_EQ(head.x, 0.6f);
    EXPECT_EQ(head.y, 0.0f);
    EXPECT_EQ(head.z, 1.2217305f);
    // The torso is limited to z alone, at 0.8726646 or 50 degrees, so it takes no part in looking
    // up or down.
    const EVec3 torso = AwarenessTweakTool::kMaxTorsoNodeAwarenessAngle();
    EXPECT_EQ(torso.x, 0.0f);
    EXPECT_EQ(torso.y, 0.0f);
    EXPECT_EQ(torso.z, 0.8726646f);
}

}  // namespace
