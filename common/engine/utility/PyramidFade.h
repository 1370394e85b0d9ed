// The volume between the camera and a rectangle around the person of
// interest: scenery whose box lies inside it fades so the person stays in
// view. The game sets it up once a frame; the level asks it about each
// instance's box. A plain value: the engine keeps one, g_pyramidFade.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/ECullPlane.h"

#include <cstdint>

class EInstance;

class PyramidFade {
public:
    enum InterestFadeType : int32_t {
        kInterestFade_NoObjects = 0,
        kInterestFade_NonInteractableObjects = 1,
        kInterestFade_AllObjects = 2,
    };

    // A box whose centre is farther from the camera than this many times
    // the person's distance is outside in the point test.
    static constexpr float kFudgeFac = 1.1f;

    constexpr PyramidFade()
    {
        const EVec4 zero(0.0f);
        m_planeRight.SetPlane(zero);
        m_planeLeft.SetPlane(zero);
        m_planeFar.SetPlane(zero);
        m_planeBottom.SetPlane(zero);
        m_planeTop.SetPlane(zero);
    }

    // The instance value that stands for no particular instance: it skips the
    // interactions check and is never looked through.
    static EInstance* NoParticularInstance();

    // Eye and the far rectangle's corners C0..C3: C0 and C1 along one edge, C2
    // in line with C1 and C3 with C0.
    void Setup(const EVec3& eye, const EVec3* farPlaneCorners);
    void SetEnabled(bool enabled);
    // True when the box must not fade.
    bool IsOutsideFadeVolume(EInstance* instance, const EBound3& bounds) const;
    void DeriveDepthData();

    void SetInterestFade(InterestFadeType type) { m_interestFade = type; }
    void SetPointTest(bool pointTest) { m_isPointTest = pointTest; }
    void SetVokPos(const EVec3& pos) { m_VokPos = pos; }
    void SetAlphaMin(float alpha) { m_alphaMin = alpha; }
    void SetExcludeFromFadeHeight(float height) { m_excludeFromFadeHeight = height; }
    void SetInstantFade(bool instant) { m_isInstantFade = instant; }

    float GetAlphaMin() const { return m_alphaMin; }
    float GetExcludeFromFadeHeight() const { return m_excludeFromFadeHeight; }
    bool GetInstantFade() const { return m_isInstantFade; }

    // Instances that never fade, compared by address; the owner writes them.
    const void* m_excludeFromFade[2]{nullptr, nullptr};

private:
    bool IsExcluded(const EInstance* instance) const;

    ECullPlane m_planeRight;
    ECullPlane m_planeLeft;
    ECullPlane m_planeFar;
    ECullPlane m_planeBottom;
    ECullPlane m_planeTop;
    EVec2 m_farCenter{0.0f};
    EVec2 m_depth{0.0f};
    EVec2 m_depthSign{0.0f};
    EVec3 m_CameraPos{0.0f};
    EVec3 m_VokPos{0.0f};
    uint8_t m_depthNegVertex[2]{};
    bool m_isEnabled = true;
    bool m_isPointTest = true;
    float m_excludeFromFadeHeight = 0.0f;
    float m_alphaMin = 0.0f;
    bool m_isInstantFade = false;
    InterestFadeType m_interestFade = kInterestFade_NoObjects;
};
