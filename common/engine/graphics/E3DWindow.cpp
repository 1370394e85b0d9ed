/*
 * Keeps a 3D view's viewport, projection and camera matrices, and derives from them the frustum
 * corners, clip planes and box offsets. Changes to any of these inputs lead to
 * CalcViewportStructures, which rebuilds the derived data; the visibility tests and screen
 * transforms just read it. Points are row vectors multiplied from the left, so world positions
 * pass through the look-at matrix and then the projection. Side planes point outwards, a positive
 * distance being outside, while the eye plane measures depth ahead of the camera. The quad
 * functions turn a screen trapezoid into corners on a horizontal plane and test points against
 * such corners.
 */
#include "common/engine/graphics/E3DWindow.h"

#include "common/base/core/EBound.h"
#include "common/base/core/MatrixInvert.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"

namespace {

// The device's depth range when no graphics manager is up: near 1, far 0.
float NearZVal() { return _pGfx ? _pGfx->GetNearZVal() : 1.0f; }
float FarZVal() { return _pGfx ? _pGfx->GetFarZVal() : 0.0f; }

EViewport ViewportOf(const TRect<float>& rect)
{
    EViewport vp{};
    if (_pGfx) {
        _pGfx->ComputeViewport(vp, rect);
        return vp;
    }
    // Maps −1..1 to the rectangle, with y flipped. A 640 by 480 rectangle at the origin gets scale
    // (320, −240, −0.5) and offset (320, 240, 0.5), so clip y 1 lands on the top edge and clip z
    // −1 on depth 1.
    const float w = rect.right - rect.left, h = rect.bottom - rect.top;
    const float nearZ = NearZVal(), farZ = FarZVal();
    vp.vScale = EVec4(0.5f * w, -0.5f * h, 0.5f * (farZ - nearZ), 1.0f);
    vp.vOffset = EVec4(rect.left + 0.5f * w, rect.top + 0.5f * h, nearZ + 0.5f * (farZ - nearZ), 0.0f);
    return vp;
}

EVec3 RowOf(const EMat4& m, int r) { return {m[r][0], m[r][1], m[r][2]}; }

float PlaneDistance(const EVec4& plane, float x, float y, float z)
{
    return plane.x * x + plane.y * y + plane.z * z + plane.w;
}

// A box as six floats, min then max, so that a byte offset / 4 picks a coordinate.
struct BoxCoords {
    float c[6];
    explicit BoxCoords(const EBound3& b) : c{b.vMin.x, b.vMin.y, b.vMin.z, b.vMax.x, b.vMax.y, b.vMax.z} {}
    // Offset 16 picks c[4], the box's largest y.
    float At(uint8_t offset) const { return c[offset / 4]; }
};

// The plane's distances at the box's near and far corners.
struct CornerDistances {
    float nearDist;
    float farDist;
};

// The offsets from CalcBoxOffsets choose the two corners that lie furthest apart along the plane's
// normal, so nearDist is the smallest distance of the whole box and farDist the largest.
CornerDistances BoxDistances(const EVec4& plane, const BoxCoords& box, const uint8_t nearOff[3],
                             const uint8_t farOff[3])
{
    return {PlaneDistance(plane, box.At(nearOff[0]), box.At(nearOff[1]), box.At(nearOff[2])),
            PlaneDistance(plane, box.At(farOff[0]), box.At(farOff[1]), box.At(farOff[2]))};
}

// The horizontal unit direction of v, marked by a height one below the plane.
EVec3 DirectionCorner(EVec3 v, float z)
{
    v.z = 0.0f;
    // A vertical v has no horizontal direction; it stays zero rather than being divided by its
    // zero length.
    if (v.x != 0.0f || v.y != 0.0f) v.Normalize();
    // Negated because the caller passes the reversed view ray.
    return {-v.x, -v.y, z - 1.0f};
}

}  // namespace

// Looks at x and y only. perp points to the right of the edge from a to b, which is outwards when
// the corners run counter-clockwise with y up. A point on an edge counts as outside.
bool Quad::IsInQuad(const EVec3* pos) const
{
    for (int i = 0; i < 4; ++i) {
        const EVec3& a = m_corner[i];
        const EVec3& b = m_corner[(i + 1) % 4];
        EVec3 perp(b.y - a.y, -(b.x - a.x), 0.0f);
        perp.Normalize();
        if (perp * (*pos - a) >= 0.0f) return false;
    }
    return true;
}

// Pushes the point back onto every edge line it lies on or beyond, each edge working on the result
// of the one before. On a counter-clockwise unit square, (2, 0.5) has s 1 at the right edge and
// ends at (1, 0.5). A point exactly on an edge stays put but still returns true.
bool Quad::PinToQuad(EVec3* pos) const
{
    bool moved = false;
    for (int i = 0; i < 4; ++i) {
        const EVec3& a = m_corner[i];
        const EVec3& b = m_corner[(i + 1) % 4];
        EVec3 perp(b.y - a.y, -(b.x - a.x), 0.0f);
        // Unit length makes s a true distance, so subtracting s times perp lands on the line.
        perp.Normalize();
        const float s = perp * (*pos - a);
        if (s < 0.0f) continue;
        pos->x -= s * perp.x;
        pos->y -= s * perp.y;
        moved = true;
    }
    return moved;
}

E3DWindow::E3DWindow() : m_rViewportIn(m_rIn), m_rViewportOut(m_rOut) {}

void E3DWindow::Select(ERC* rc)
{
    EWindow::Select(rc);
    // Both rectangles follow the window matrix now in force; the input one
    // comes back to where it was.
    OutputCoordinatesChanged();
    ViewportInFromOut();
    // Without a context the rectangles are still updated; only the upload is skipped.
    if (!rc) return;
    rc->Viewport(&m_vpOut);
    rc->ViewMatrix(&m_mLookAt, 0, 0.0f);
    rc->ProjectionMatrix(&m_mProjection);
}

void E3DWindow::InputCoordinatesChanged() { ViewportInFromOut(); }

// The inverse of CalcViewport, keeping the output rectangle fixed. It uses just the window
// matrix's scale and offset, and both scales must be non-zero: with scale 2 and offset 100, output
// 300 becomes input 100.
void E3DWindow::ViewportInFromOut()
{
    const float sx = m_mWindow[0][0], sy = m_mWindow[1][1];
    const float tx = m_mWindow[3][0], ty = m_mWindow[3][1];
    m_rViewportIn = TRect<float>((m_rViewportOut.left - tx) / sx, (m_rViewportOut.top - ty) / sy,
                                 (m_rViewportOut.right - tx) / sx, (m_rViewportOut.bottom - ty) / sy);
    CalcViewportStructures();
}

void E3DWindow::CalcViewport()
{
    const float sx = m_mWindow[0][0], sy = m_mWindow[1][1];
    const float tx = m_mWindow[3][0], ty = m_mWindow[3][1];
    m_rViewportOut = TRect<float>(m_rViewportIn.left * sx + tx, m_rViewportIn.top * sy + ty,
                                  m_rViewportIn.right * sx + tx, m_rViewportIn.bottom * sy + ty);
    CalcViewportStructures();
}

void E3DWindow::SetViewport(const TRect<float>& r)
{
    m_rViewportIn = r;
    // Set before CalcViewport, because the frustum corners are computed from the clip rectangle.
    SetClip(r);
    CalcViewport();
}

void E3DWindow::SetProjection(float fovYDegrees, float aspect, float nearPlane, float farPlane)
{
    m_mProjection.Projection(fovYDegrees, aspect, nearPlane, farPlane);
    m_fovY = fovYDegrees;
    m_aspectRatio = aspect;
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    // The smaller of the near plane and kFadeDistance; the box test compares depths with it.
    m_fadePlane = nearPlane < kFadeDistance ? nearPlane : kFadeDistance;
    ProjectionMatrixChanged();
}

void E3DWindow::SetOrthoProjection(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    EMat4 projection;
    projection.Ortho(left, right, bottom, top, nearPlane, farPlane);
    SetOrthoFrom(projection, left, right, bottom, top, nearPlane, farPlane);
}

void E3DWindow::SetOrthoProjectionForUIHD(float left, float right, float bottom, float top, float nearPlane,
                                          float farPlane, float scale_x, float scale_y, float scale_z,
                                          float scale_x_correction, float scale_y_correction)
{
    EMat4 projection, scale, correction;
    projection.Ortho(left, right, bottom, top, nearPlane, farPlane);
    // The scale acts on points before they are projected, the correction on clip x and y
    // afterwards. The destination is also an operand in both products, which Mult4x4 must allow.
    projection.Mult4x4(scale.Scale(scale_x, scale_y, scale_z), projection);
    projection.Mult4x4(projection, correction.Scale(scale_x_correction, scale_y_correction, 1.0f));
    SetOrthoFrom(projection, left, right, bottom, top, nearPlane, farPlane);
}

void E3DWindow::SetOrthoFrom(const EMat4& projection, float left, float right, float bottom, float top,
                             float nearPlane, float farPlane)
{
    m_mProjection = projection;
    // An orthographic view has no opening angle, so 0 is stored.
    m_fovY = 0.0f;
    m_aspectRatio = (right - left) / (bottom - top);
    // The fade plane is the near plane itself here, without the kFadeDistance cap of
    // SetProjection.
    m_nearPlane = m_fadePlane = nearPlane;
    m_farPlane = farPlane;
    ProjectionMatrixChanged();

    // Clip x and y in [−1, 1] become [0, 1] with y running down, as texture
    // coordinates do.
    EMat4& n = m_mProjectionNormalized;
    n = m_mProjection;
    // Scaling rows 0 and 1 equals scaling clip x and y as long as the upper part of the matrix is
    // diagonal, as in an orthographic projection.
    for (int c = 0; c < 4; ++c) {
        n[0][c] *= 0.5f;
        n[1][c] *= -0.5f;
    }
    // The translation sits in row 3, which the loop leaves alone. Clip x −1 becomes 0 and 1
    // becomes 1; clip y 1 becomes 0.
    n[3][0] = m_mProjection[3][0] * 0.5f + 0.5f;
    n[3][1] = m_mProjection[3][1] * -0.5f + 0.5f;
}

void E3DWindow::SetLookAt(const EMat4& lookAt)
{
    m_mLookAt = lookAt;
    m_mLookAtPos.Invert(lookAt);
    LookAtMatrixChanged();
}

// Builds the camera's placement in the world first and inverts it into the view matrix; the
// overload above goes the other way round.
void E3DWindow::SetLookAt(const EVec3& eye, const EVec3& target, const EVec3& up)
{
    m_mLookAtPos.LookAtPos(eye, target, up);
    m_mLookAt.Invert(m_mLookAtPos);
    LookAtMatrixChanged();
}

void E3DWindow::SetFrustumType(int type)
{
    if (type == m_frustumType) return;
    m_frustumType = type;
    CalcViewportStructures();
}

void E3DWindow::ProjectionMatrixChanged()
{
    m_mProjectionInv = m_mProjection;
    // The inversion works in place through these row pointers, hence the copy made first.
    float* rows[4] = {m_mProjectionInv[0], m_mProjectionInv[1], m_mProjectionInv[2], m_mProjectionInv[3]};
    // A singular projection (near equal to far) is not guarded: its planes
    // come out as infinities or NaNs, as they always did.
    MatrixInvert(rows, 4);
    CalcLookAtDotProjection();
}

void E3DWindow::LookAtMatrixChanged()
{
    // Row 3 of the camera's placement is the eye, and row 2 points backwards, so the view
    // direction is its negative.
    m_lookPos = RowOf(m_mLookAtPos, 3);
    m_lookDir = -RowOf(m_mLookAtPos, 2);
    CalcLookAtDotProjection();
}

void E3DWindow::CalcLookAtDotProjection()
{
    m_mLookAtDotProjection.Mult4x4(m_mLookAt, m_mProjection);
    CalcViewportStructures();
}

// Makes the world-space plane through the eye and two corner directions. The order of a and b
// decides which side is positive; the callers list corners so that positive is outside the
// frustum.
EVec4 E3DWindow::SidePlane(const EVec3& a, const EVec3& b) const
{
    EVec3 n = a / b;
    n.Normalize();
    const EVec3 world = m_mLookAtPos.VectorRotate(n);
    // This w makes the distance at the eye itself zero.
    return EVec4(world.x, world.y, world.z, -(world * m_lookPos));
}

void E3DWindow::CalcViewportStructures()
{
    m_vpIn = ViewportOf(m_rViewportIn);
    m_vpOut = ViewportOf(m_rViewportOut);

    // The corners run left top, right top, left bottom, right bottom, all at the near depth.
    const float depth = NearZVal();
    const float xs[4] = {m_rClipIn.left, m_rClipIn.right, m_rClipIn.left, m_rClipIn.right};
    const float ys[4] = {m_rClipIn.top, m_rClipIn.top, m_rClipIn.bottom, m_rClipIn.bottom};
    for (int i = 0; i < 4; ++i) {
        // Undoes the viewport mapping: with offset and scale 320, screen x 0 becomes −1 and 640
        // becomes 1.
        const EVec4 ndc((xs[i] - m_vpIn.vOffset.x) / m_vpIn.vScale.x, (ys[i] - m_vpIn.vOffset.y) / m_vpIn.vScale.y,
                        (depth - m_vpIn.vOffset.z) / m_vpIn.vScale.z, 1.0f);
        // A positive multiple of the near-plane corner: the planes pass
        // through the eye, so only its direction counts.
        const EVec4 c = ndc * m_mProjectionInv;
        m_corners[i] = EVec3(c.x, c.y, c.z);
    }

    const EVec3* const c = m_corners;
    // The slots are left, right, top, bottom. The two triangular types replace two sides by the
    // diagonal plane through corners 0 and 3, and store it twice so that the tests can still read
    // four planes.
    switch (m_frustumType) {
    case kFrustumUpperRight:
        m_clipPlanes[0] = SidePlane(c[0], c[3]);
        m_clipPlanes[1] = SidePlane(c[3], c[1]);
        m_clipPlanes[2] = SidePlane(c[1], c[0]);
        m_clipPlanes[3] = m_clipPlanes[0];
        break;
    case kFrustumLowerLeft:
        m_clipPlanes[0] = SidePlane(c[0], c[2]);
        m_clipPlanes[1] = SidePlane(c[3], c[0]);
        m_clipPlanes[2] = m_clipPlanes[1];
        m_clipPlanes[3] = SidePlane(c[2], c[3]);
        break;
    default:
        m_clipPlanes[0] = SidePlane(c[0], c[2]);
        m_clipPlanes[1] = SidePlane(c[3], c[1]);
        m_clipPlanes[2] = SidePlane(c[1], c[0]);
        m_clipPlanes[3] = SidePlane(c[2], c[3]);
        break;
    }

    // The camera looks along its negative z axis, so this distance is positive ahead of the eye.
    const EVec3 eyeNormal = m_mLookAtPos.VectorRotate(EVec3(0.0f, 0.0f, -1.0f));
    m_clipPlanes[kEyePlane] = EVec4(eyeNormal.x, eyeNormal.y, eyeNormal.z, -(eyeNormal * m_lookPos));
    // Last, since the offsets depend on the signs of the finished planes.
    CalcBoxOffsets();
}

// Chooses per plane and axis which side of a box lies nearer, so that the box test needs two
// corners instead of eight. A normal of (1, −1, 0) gives near offsets 0, 16, 8: smallest x,
// largest y, smallest z.
void E3DWindow::CalcBoxOffsets()
{
    constexpr uint8_t kMinOffset[3] = {0, 4, 8};
    constexpr uint8_t kMaxOffset[3] = {12, 16, 20};
    for (int p = 0; p < kNumClipPlanes; ++p) {
        for (int a = 0; a < 3; ++a) {
            const bool positive = m_clipPlanes[p][a] >= 0.0f;
            m_nearOffsets[p][a] = positive ? kMinOffset[a] : kMaxOffset[a];
            m_farOffsets[p][a] = positive ? kMaxOffset[a] : kMinOffset[a];
        }
    }
}

// Rejects a sphere that lies wholly beyond a single plane; one that merely touches passes. Near a
// frustum edge a sphere may pass although it is out of view. Unlike the box test, it reports no
// eye or fade bits.
int E3DWindow::Test(const EBoundSphere& sphere) const
{
    const EVec3& c = sphere.vCenter;
    const float r = sphere.radius;
    auto dist = [&c](const EVec4& plane) { return PlaneDistance(plane, c.x, c.y, c.z); };
    if (dist(m_clipPlanes[0]) > r || dist(m_clipPlanes[1]) > r) return kOutside;
    const float depth = dist(m_clipPlanes[kEyePlane]);
    // With a near plane of 1 and radius 2, the sphere is rejected once its centre's depth falls
    // below −1.
    if (depth < m_nearPlane - r) return kOutside;
    if (dist(m_clipPlanes[3]) > r || dist(m_clipPlanes[2]) > r) return kOutside;
    if (depth > m_farPlane + r) return kOutside;
    return 0;
}

// Returns kOutside when the whole box lies beyond one plane, otherwise a mask telling how close it
// comes to the eye. A result of 0 means it is ahead of both the eye and the fade plane.
int E3DWindow::Test(const EBound3& box) const
{
    const BoxCoords coords(box);
    auto outside = [&](int p) {
        const CornerDistances d = BoxDistances(m_clipPlanes[p], coords, m_nearOffsets[p], m_farOffsets[p]);
        return d.nearDist > 0.0f && d.farDist > 0.0f;
    };
    if (outside(0) || outside(1)) return kOutside;
    const CornerDistances depth =
        BoxDistances(m_clipPlanes[kEyePlane], coords, m_nearOffsets[kEyePlane], m_farOffsets[kEyePlane]);
    if (depth.nearDist < m_nearPlane && depth.farDist < m_nearPlane) return kOutside;
    if (outside(3) || outside(2)) return kOutside;
    if (depth.nearDist > m_farPlane && depth.farDist > m_farPlane) return kOutside;

    // With a fade plane at 1, depths of 0.5 and 4 set kNearerThanFade but not kAtOrBehindEye.
    int mask = 0;
    if (depth.nearDist <= 0.0f || depth.farDist <= 0.0f) mask |= kAtOrBehindEye;
    if (depth.nearDist <= m_fadePlane || depth.farDist <= m_fadePlane) mask |= kNearerThanFade;
    return mask;
}

// Drops the z term and skips the eye plane, so the box is tested as a flat rectangle in x and y
// with no near or far limit.
int E3DWindow::TestAsRect(const EBound3& box) const
{
    constexpr int kRectPlaneOrder[4] = {0, 1, 3, 2};
    const BoxCoords coords(box);
    for (const int p : kRectPlaneOrder) {
        const EVec4& plane = m_clipPlanes[p];
        const float nearDist =
            plane.x * coords.At(m_nearOffsets[p][0]) + plane.y * coords.At(m_nearOffsets[p][1]) + plane.w;
        const float farDist = plane.x * coords.At(m_farOffsets[p][0]) + plane.y * coords.At(m_farOffsets[p][1]) + plane.w;
        if (nearDist > 0.0f && farDist > 0.0f) return kOutside;
    }
    return 0;
}

// On failure out keeps its old value.
bool E3DWindow::TransformToScreen(const EVec3& p, EVec2& out) const
{
    EVec3 full;
    if (!TransformToScreen(p, full, 0.0f)) return false;
    out.x = full.x;
    out.y = full.y;
    return true;
}

bool E3DWindow::TransformToScreen(const EVec3& p, EVec3& out, float zOffset) const
{
    const EVec4 v = EVec4(p.x, p.y, p.z, 1.0f) * m_mLookAtDotProjection;
    // Points at or behind the eye are refused before the division by w.
    if (v.w <= 0.0f) return false;
    const float q = 1.0f / v.w;
    out.x = m_vpIn.vOffset.x + q * v.x * m_vpIn.vScale.x;
    out.y = m_vpIn.vOffset.y + q * v.y * m_vpIn.vScale.y;
    // This is z over w, without the viewport's depth scale and offset. zOffset is added before the
    // division, so it weighs less the larger w is.
    out.z = q * (v.z + zOffset);
    return true;
}

// Gives the unit world direction from the eye through a screen point, leaving dir alone when the
// point lies outside the viewport.
bool E3DWindow::TransformToWorld(const EVec2& screen, EVec3& dir) const
{
    const float nx = (screen.x - m_vpIn.vOffset.x) / m_vpIn.vScale.x;
    const float ny = (screen.y - m_vpIn.vOffset.y) / m_vpIn.vScale.y;
    // Phrased as a negated range test so that a NaN is refused too.
    if (!(nx >= -1.0f && nx <= 1.0f && ny >= -1.0f && ny <= 1.0f)) return false;
    // Dividing by the projection's diagonal gives the sideways and upward offsets one unit ahead
    // of the camera; subtracting row 2 adds the forward step.
    EVec3 d = (nx / m_mProjection[0][0]) * RowOf(m_mLookAtPos, 0) + (ny / m_mProjection[1][1]) * RowOf(m_mLookAtPos, 1) -
              RowOf(m_mLookAtPos, 2);
    dir = d.Normalize();
    return true;
}

// Gives half the width and half the height of the view at distance 1: a diagonal entry of 2 gives
// 0.5. This holds for a perspective projection.
void E3DWindow::GetFOVLengths(float* right, float* bottom) const
{
    *right = 1.0f / m_mProjection[0][0];
    *bottom = 1.0f / m_mProjection[1][1];
}

void E3DWindow::Get3DQuadFromScreenTrapAtZ(float z, const float* trap, Quad* quad) const
{
    // trap holds the upper edge's y and width, then the lower edge's. Each edge is centred on x
    // 0.5, so the input viewport is expected to span 0 to 1; width 0.5 gives x 0.75 and 0.25. The
    // corners run upper right, upper left, lower left, lower right, the winding that IsInQuad
    // needs for a camera looking down.
    const EVec2 points[4] = {{0.5f + 0.5f * trap[1], trap[0]},
                             {0.5f - 0.5f * trap[1], trap[0]},
                             {0.5f - 0.5f * trap[3], trap[2]},
                             {0.5f + 0.5f * trap[3], trap[2]}};
    for (int i = 0; i < 4; ++i) {
        // Callers pass points inside the viewport; a point outside has no
        // ray and becomes a zero direction.
        EVec3 dir(0.0f);
        TransformToWorld(points[i], dir);
        // Reversed, so a positive v.z means the ray descends.
        const EVec3 v = -dir;
        const bool upper = i < 2;
        // Upper corners are stored as directions. So is a lower corner whose ray dips too little,
        // which keeps the division below away from zero and from far-off hits.
        if (upper || v.z < kLowerCornerMinDip) {
            quad->SetCorner(i, DirectionCorner(v, z));
            continue;
        }
        // With the eye at height 10, z 0 and v.z 0.5, t is −20; as v is reversed, that goes 20
        // units along the ray.
        const float t = (z - m_lookPos.z) / v.z;
        quad->SetCorner(i, EVec3(m_lookPos.x + t * v.x, m_lookPos.y + t * v.y, z));
    }
}
