// The animators' tuning values, gathered by the area they tune. Nothing
// makes these classes or changes their values: code names a value through
// its class (BlendingTweakTool::kCarryBlendTime). Angles are radians, times
// seconds, speeds sixteenths of a tile per second, distances tiles.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class AutorunTweakTool {
public:
    virtual ~AutorunTweakTool() = default;
};

class AwarenessTweakTool {
public:
    virtual ~AwarenessTweakTool() = default;
    // Half a turn per second.
    static constexpr float kAwarenessAngleTurnRate = 3.1415927f;
    static constexpr float kAwarenessLookupDelay = 5.0f;
    static constexpr float kInfluenceTileDistance = 15.0f;
    // 110 degrees; the lookup limit below it is 50 degrees.
    static constexpr float kAwarenessMaxAllowableAngle = 1.9198622f;
    static constexpr float kAwarenessMaxAllowableLookupAngle = 0.8726646f;
    static constexpr float kMaxLookupAngle = 0.6f;
    static constexpr float kTimeBetweenHungerAnims = 3.0f;
    // Per axis (x pitch, y, z yaw).
    static EVec3 kMaxHeadNodeAwarenessAngle() { return EVec3(0.6f, 0.0f, 1.2217305f); }
    // The torso has yaw only, up to 50 degrees, while the head may also pitch.
    static EVec3 kMaxTorsoNodeAwarenessAngle() { return EVec3(0.0f, 0.0f, 0.8726646f); }
};

class BlendingTweakTool {
public:
    virtual ~BlendingTweakTool() = default;
    static constexpr float kExitIdleOverlayBlend = 0.4f;
    static constexpr float kDefaultBlendTime = 0.2f;
    static constexpr float kBlendToDefaultIdle = 0.5f;
    static constexpr float kWalkRunBlendTime = 0.1f;
    static constexpr float kTurnToIdleBlendTime = 0.3f;
    static constexpr float kIdleToSkillBlendTime = 0.3f;
    static constexpr float kTurnToTurnBlendTime = 0.2f;
    static constexpr float kOtherToTurnBlendTime = 0.1f;
    static constexpr float kAwarenessBlendTime = 0.4f;
    // The animals' carry uses a constant of its own with the same value, so a change here does not
    // reach the chimp and the boar.
    static constexpr float kCarryBlendTime = 0.6f;
    static constexpr float kFastRemoveBlendTime = 0.1f;
};

class DirectControlTweakTool {
public:
    virtual ~DirectControlTweakTool() = default;
    static constexpr float kFreeMoveRunVelocity = 60.8f;
    static constexpr float kFreeMoveWalkVelocity = 28.8f;
    // Three pi: half a turn takes a third of a second, standing or moving.
    static constexpr float kFreeMoveStandingTurnRate = 9.424778f;
    static constexpr float kFreeMoveMovingTurnRate = 9.424778f;
    // The chimp and the boar sidestep at this speed too, so changing it changes them as well: 24
    // is 1.5 tiles a second.
    static constexpr float kRoutingSidestepVelocity = 24.0f;
    static constexpr float kCameraZoomVelocityFactor = 0.5f;
    static constexpr float s_vokRadius = 0.24f;
};

class MiscTweakTool {
public:
    virtual ~MiscTweakTool() = default;
    static constexpr int32_t kReselectIdleCount = 5;
    static constexpr int32_t kIdleOverlayChance = 50;
    // The five chances are equal and add up to 100. Taken as weights they give each overlay one
    // part in five, and raising one of them lowers the share of the other four.
    static constexpr int32_t kIdleOverlayOneChance = 20;
    static constexpr int32_t kIdleOverlayTwoChance = 20;
    static constexpr int32_t kIdleOverlayThreeChance = 20;
    static constexpr int32_t kIdleOverlayFourChance = 20;
    static constexpr int32_t kIdleOverlayFiveChance = 20;
    static constexpr float kLowMotiveValue = -85.0f;
    static constexpr float kImpatientWaitTime = 3.0f;
    static constexpr float kTrackScale = 0.485f;
    // The walk and run values repeat DirectControlTweakTool's 28.8 and 60.8 as separate constants,
    // so changing one pair leaves the other as it is.
    static constexpr float kVokMoveWalkVelocity = 28.8f;
    static constexpr float kVokMoveRunVelocity = 60.8f;
};
