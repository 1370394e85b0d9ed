/*
 * Reflects a window's camera across the plane of a quadrilateral for as long as the mirrored scene
 * is being drawn. Starting derives the reflection matrix and the vertex strip from the corners,
 * saves the window's look-at and replaces it; stopping puts the saved one back and draws the strip
 * again with the shader. Corners and projection values are read at the start, so they have to be
 * set before it, while the shader is read at the stop. One flag pairs the two calls, which keeps a
 * repeated start from saving an already reflected look-at.
 */
#include "common/engine/graphics/EMirrorPortal.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"

namespace {

// Past 175 degrees from +z the axis about which the normal turns onto +z
// vanishes; +y takes over as the reference.
constexpr float kMaxAngleFromZ = 3.054326f;

}  // namespace

EMirrorPortal::EMirrorPortal()
{
    m_prevLookAt.Id();
    m_mirrorMatrix.Id();
}

EMirrorPortal::~EMirrorPortal()
{
    if (m_mirrorShader) m_mirrorShader->DelRef();
}

void EMirrorPortal::SetNumCorners(int n) { m_numCorners = n < 0 ? 0 : n > kMaxCorners ? kMaxCorners : n; }

void EMirrorPortal::SetCorner(int i, const EVec3& p)
{
    if (i >= 0 && i < kMaxCorners) m_corners[i] = p;
}

void EMirrorPortal::SetMirrorShader(uint32_t id)
{
    if (m_mirrorShader) m_mirrorShader->DelRef();
    m_mirrorShader = _shaderman.AddRef(id, nullptr, 0);
}

void EMirrorPortal::SetProjectionParams(float fov, float nearPlane, float farPlane)
{
    m_fov = fov;
    m_fNearPlane = nearPlane;
    m_fFarPlane = farPlane;
}

void EMirrorPortal::CalcMirrorMatrix()
{
    const EVec3& c0 = m_corners[0];
    // Between vectors / is the cross product and * the dot product. Corners (0,0,0), (1,0,0),
    // (1,1,0) have edges along x and y and so the normal +z.
    EVec3 n = (m_corners[1] - c0) / (m_corners[2] - m_corners[1]);
    n.Normalize();

    EVec3 reference(0.0f, 0.0f, 1.0f);
    EVec3 flip(1.0f, 1.0f, -1.0f);
    float angle = MathAcosClamped(n * reference);
    // A normal of -z is 180 degrees from +z and their cross product is zero. Against +y the angle
    // is 90 degrees and the axis is +x, and the flip moves to y to match the new reference.
    if (angle > kMaxAngleFromZ) {
        reference = EVec3(0.0f, 1.0f, 0.0f);
        flip = EVec3(1.0f, -1.0f, 1.0f);
        angle = MathAcosClamped(n * reference);
    }
    EVec3 axis = n / reference;
    axis.Normalize();
    // Corners in a line give no normal and no axis: the mirror is then a
    // flip of z through c0, with no turn either way.
    if (axis == EVec3(0.0f)) angle = 0.0f;

    EMat4 toReference;
    // The steps move c0 to the origin, turn the normal onto the reference and negate that axis;
    // the second matrix then undoes the turn and the move. Points on the mirror's plane therefore
    // stay where they are.
    toReference.Rotate(axis, angle);
    toReference.PreTranslate(-c0);
    toReference.PostScale(flip);
    EMat4 back;
    back.Rotate(axis, -angle);
    back.PostTranslate(c0);
    m_mirrorMatrix.Mult4x4(toReference, back);
}

void EMirrorPortal::BuildPortalGeometry()
{
    // A strip over 0, 1, 3, 2 makes triangles 0-1-3 and 1-3-2, which fill the quadrilateral. In
    // edge order they would be 0-1-2 and 1-2-3, which overlap and leave a gap.
    constexpr int kCornerOf[kMaxCorners] = {0, 1, 3, 2};
    constexpr float kTexCoords[kMaxCorners][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    for (int i = 0; i < m_numCorners; ++i) {
        EGEVert& v = m_verts[i];
        const EVec3& p = m_corners[kCornerOf[i]];
        v.vModel = EVec4(p.x, p.y, p.z, 1.0f);
        for (int k = 0; k < 4; ++k) v.normal[k] = 0;
        v.tc = EVec4(kTexCoords[i][0], kTexCoords[i][1], 0.0f, 0.0f);
        v.color[0] = v.color[1] = v.color[2] = 0;
        v.color[3] = 255;
    }
}

// Both ends of the bracket call this, so neither strip depends on state left by the scene before
// it.
void EMirrorPortal::InitRC(ERC* rc) const
{
    rc->Texture(nullptr, 0);
    rc->SetGeometryModes(0);
    rc->SetRasterModes(0x48, 0);
    rc->SetBlendMode(2, 2, 2, 1, 0.0f, 0);
    rc->ZTest(true, 1, 0, 0);
    rc->AlphaTest(false, 5, 0.5f, 0);
    rc->SetCombineMode(0, 0);
}

void EMirrorPortal::StartRendering(E3DWindow& win, ERC* rc)
{
    if (m_isRendering) return;
    m_isRendering = true;
    CalcMirrorMatrix();
    BuildPortalGeometry();

    // Must come before SetLookAt, as this copy is all that StopRendering has to restore the camera
    // from.
    m_prevLookAt = win.m_mLookAt;
    win.SetLookAt(EMat4(m_mirrorMatrix, m_prevLookAt));
    if (rc) {
        InitRC(rc);
        rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(0.0f, 0.0f), EVec4(1.0f), 0.0f);
        const float xScreen = _pGfx ? float(_pGfx->GetScreenXSize()) : 1.0f;
        const float yScreen = _pGfx ? float(_pGfx->GetScreenYSize()) : 1.0f;
        const float aspect = _pGfx ? _pGfx->GetScreenAspect() : EGraphics::kStandardAspect;
        EMat4 projection;
        // The angle is scaled by height over width: 45 on a 640 by 480 screen becomes 33.75.
        projection.Projection(m_fov * yScreen / xScreen, aspect, m_fNearPlane, m_fFarPlane);
        rc->ProjectionMatrix(&projection);
        rc->ModelMatrixId();
        rc->TriStrip(m_verts, kMaxCorners);
    }
    // The window is selected only after the strip, which is drawn with the projection recorded
    // above.
    win.Select(rc);
}

void EMirrorPortal::StopRendering(E3DWindow& win, ERC* rc)
{
    if (!m_isRendering) return;
    // The camera goes back first, so that the mirror's surface is drawn from the real viewpoint.
    win.SetLookAt(m_prevLookAt);
    win.Select(rc);
    if (rc) {
        InitRC(rc);
        rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
        if (m_mirrorShader) {
            m_mirrorShader->Select(rc, 0);
            // Set after the shader's Select, so that this depth test is the one in force for the
            // strip.
            rc->ZTest(true, 2, 0, 0);
            rc->ModelMatrixId();
            rc->TriStrip(m_verts, kMaxCorners);
        }
    }
    m_isRendering = false;
}
