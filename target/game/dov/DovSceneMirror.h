// DovSceneMirror: the mirror of a character-creation stage, in which the
// edited person sees their clothing: the frame model, held from the model
// manager, and the reflection portal over the four corners, set a little in
// front of the glass. Both stages own one; the scene draws through it.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class EMirrorPortal;
class ERModel;

class DovSceneMirror {
public:
    static constexpr int32_t kNumCorners = 4;
    static constexpr uint32_t kMirrorShaderId = 0xAB5FDCCC;
    static constexpr float kPortalFov = 35.0f;
    static constexpr float kPortalNear = 0.001f;
    static constexpr float kPortalFar = 5.0f;
    // How far the portal stands in front of the glass.
    static constexpr float kPortalOffset = 0.006f;
    static const EVec3 kMirrorClothingCorners[kNumCorners];
    // Both stages' corners into out; false for a null out.
    static bool CopyCorners(EVec3* out);

    DovSceneMirror() = default;
    DovSceneMirror(const DovSceneMirror&) = delete;
    DovSceneMirror& operator=(const DovSceneMirror&) = delete;
    ~DovSceneMirror() { Release(); }

    // The model referenced; a portal only with corners (may be null).
    void Load(uint32_t modelId, const EVec3* corners);
    void Release();
    // Nothing without a portal.
    void SetProjectionParams(float fov, float nearPlane, float farPlane);

    ERModel* GetModel() const { return m_pMirrorModel; }
    EMirrorPortal* GetPortal() const { return m_pMirrorPortal; }
    // Where the portal's corner i stands; (0, 0, 0) without a portal.
    EVec3 GetPortalCorner(int32_t i) const
    {
        return m_pMirrorPortal && i >= 0 && i < kNumCorners ? m_portalCorners[i] : EVec3(0.0f);
    }

private:
    ERModel* m_pMirrorModel = nullptr;
    EMirrorPortal* m_pMirrorPortal = nullptr;
    EVec3 m_portalCorners[kNumCorners] = {};
};
