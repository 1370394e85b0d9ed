// EBaseInstance: the least a drawable the level sorts, fades and shadows
// offers: its opacity, its last visibility result, the switches that let the
// level fade or cull it, and the draw, shadow and bounds operations. Level
// instances and the decorative mid-lot instances share it.
#pragma once

#include "common/base/core/EBound.h"

#include <cstdint>

class E3DWindow;
class ELevelDrawData;
struct EMat4;
struct InstanceData;

class EBaseInstance {
public:
    EBaseInstance() = default;
    virtual ~EBaseInstance() = default;

    virtual void DrawShadow(ELevelDrawData& dd) = 0;
    virtual void DrawWithShadow(ELevelDrawData&, EMat4& /*shadowMatrix*/, float /*alpha*/) {}
    // Bit 0 set: outside the view.
    virtual uint32_t VisibilityTest(E3DWindow& window) = 0;
    virtual const EBound3* GetBounds() const = 0;
    virtual void GetBoundSphere(EBoundSphere&) {}
    virtual uint32_t GetInstanceFlags() const { return 0; }
    virtual InstanceData* GetInstanceData() { return nullptr; }

    // Kept within [0, 1].
    void SetInstAlpha(float a) { m_instanceAlpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a); }
    float GetInstAlpha() const { return m_instanceAlpha; }
    bool ShouldInterestFade() const { return m_shouldInterestFade != 0; }
    bool ShouldFrontPlaneFade() const { return m_shouldFrontPlaneFade != 0; }

    float m_instanceAlpha = 0.0f;
    uint32_t m_visFlags = 0;
    int32_t m_shouldFrontPlaneFade = 1;
    // The person drawable also stores 2.
    int32_t m_shouldInterestFade = 1;
    int32_t m_shouldCull = 1;
};
