/*
 * Builds and frees the mirror's two resources: a counted reference to the model and a portal
 * object that the mirror owns. Load begins with Release, so a repeated load leaks neither. Release
 * nulls both pointers, so calling it again, as the destructor does after an explicit release, does
 * nothing.
 */
#include "target/game/dov/DovSceneMirror.h"

#include "common/engine/graphics/EMirrorPortal.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"

const EVec3 DovSceneMirror::kMirrorClothingCorners[kNumCorners] = {
    {-0.989f, 0.119f, 0.235f}, {-0.563f, 0.532f, 0.235f}, {-0.646f, 0.618f, 1.946f}, {-1.072f, 0.205f, 1.946f}};

bool DovSceneMirror::CopyCorners(EVec3* out)
{
    if (!out) return false;
    for (int32_t i = 0; i < kNumCorners; ++i) out[i] = kMirrorClothingCorners[i];
    return true;
}

void DovSceneMirror::Load(uint32_t modelId, const EVec3* corners)
{
    Release();
    m_pMirrorModel = static_cast<ERModel*>(_modelman.AddRef(modelId));
    if (!corners) return;
    m_pMirrorPortal = new EMirrorPortal;
    m_pMirrorPortal->SetNumCorners(kNumCorners);
    m_pMirrorPortal->SetMirrorShader(kMirrorShaderId);
    m_pMirrorPortal->SetProjectionParams(kPortalFov, kPortalNear, kPortalFar);
    EVec3 n = (corners[1] - corners[0]) / (corners[2] - corners[0]);
    n.Normalize();
    // Since n has unit length, each corner moves by the whole kPortalOffset, 0.006 units. The
    // moved points are kept as well as passed on, because GetPortalCorner answers from
    // m_portalCorners.
    for (int32_t i = 0; i < kNumCorners; ++i) {
        m_portalCorners[i] = corners[i] + n * kPortalOffset;
        m_pMirrorPortal->SetCorner(i, m_portalCorners[i]);
    }
}

void DovSceneMirror::Release()
{
    if (m_pMirrorModel) _modelman.DelRef(m_pMirrorModel, ENABLE_CACHING);
    m_pMirrorModel = nullptr;
    delete m_pMirrorPortal;
    m_pMirrorPortal = nullptr;
}

void DovSceneMirror::SetProjectionParams(float fov, float nearPlane, float farPlane)
{
    if (m_pMirrorPortal) m_pMirrorPortal->SetProjectionParams(fov, nearPlane, farPlane);
}
