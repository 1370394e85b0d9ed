// EACNodeState: the animated state of one skeleton node as the animation
// controller computes it each frame (rotation, translation, scale, light and
// lens values and flags); the model's drawer reads its flags to skip the
// sub-models of hidden nodes.
#pragma once

#include "common/base/core/EQuat.h"
#include "common/base/core/EVec.h"

#include <cstdint>

struct EACNodeState {
    static constexpr uint32_t kTransformAnimated = 0x1;
    static constexpr uint32_t kScaleAnimated = 0x2;
    static constexpr uint32_t kNonUniformScale = 0x4;
    static constexpr uint32_t kHidden = 0x8;
    static constexpr uint32_t kVisibilityLocked = 0x10;
    static constexpr uint32_t kLightColorAnimated = 0x20;
    static constexpr uint32_t kLightIntensityAnimated = 0x40;
    static constexpr uint32_t kLightAttenuationAnimated = 0x80;
    static constexpr uint32_t kCameraFOVAnimated = 0x100;

    EACNodeState() = default;  // values left unset
    // Rotation identity, no translation, unit scale, white light of
    // intensity 1 starting to fade at 10, the default lens, no flags.
    void SetDefault()
    {
        qRot = EQuat(0.0f, 0.0f, 0.0f, 1.0f);
        vTrans.Set(0.0f);
        vScale.Set(1.0f);
        lightColor[0] = lightColor[1] = lightColor[2] = 0xFFFF;
        pad0 = 0;
        lightIntensity = 1.0f;
        lightAttenuationStart = 10.0f;
        cameraFOV = 0.0f;
        flags = 0;
    }
    bool IsHidden() const { return (flags & kHidden) != 0; }

    EQuat qRot;
    EVec3 vTrans;
    EVec3 vScale;
    uint16_t lightColor[3];
    uint16_t pad0;
    float lightIntensity;
    float lightAttenuationStart;
    float cameraFOV;
    uint32_t flags;
};
