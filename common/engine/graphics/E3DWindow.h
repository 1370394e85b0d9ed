// E3DWindow: the camera of every 3-D pass. A window that adds a view
// matrix, a projection, a viewport and the view frustum built from them;
// selecting it records the viewport and both matrices, and between frames it
// culls bounds, projects points to the screen and casts picking rays.
// Conventions: row vectors, z up, the camera looking down its own −Z, depth
// −1 at the near plane and 0 at the far plane after the divide.
// Quad is the four-cornered area the game cursor is held inside.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/core/TRect.h"
#include "common/engine/graphics/EGETypes.h"
#include "common/engine/graphics/EWindow.h"

#include <cstdint>

struct EBound3;
struct EBoundSphere;

struct Quad {
    EVec3 m_corner[4];

    Quad() = default;  // corners left unset

    // i is 0..3; callers pass constants.
    EVec3& GetCorner(int i) { return m_corner[i]; }
    const EVec3& GetCorner(int i) const { return m_corner[i]; }
    void SetCorner(int i, const EVec3& v) { m_corner[i] = v; }

    // Strictly inside all four edges, judged in x and y.
    bool IsInQuad(const EVec3* pos) const;
    // Moves pos onto each edge's line it lies on or outside of, edge by
    // edge, z kept. Whether it moved.
    bool PinToQuad(EVec3* pos) const;
};

class E3DWindow : public EWindow {
public:
    static constexpr int kNumClipPlanes = 5;
    static constexpr int kEyePlane = 4;
    static constexpr float kFadeDistance = 3.2f;
    static constexpr float kLowerCornerMinDip = 0.1736f;  // sine of about 10 degrees

    enum FrustumType : int32_t {
        kFrustumFull = 1,
        kFrustumUpperRight = 2,
        kFrustumLowerLeft = 3,
    };

    enum TestResult : int32_t {
        kOutside = 1,
        kNearerThanFade = 2,
        kAtOrBehindEye = 4,
    };

    // Identity matrices; the viewport is the window's rectangles. Nothing is
    // derived until a projection or camera is set.
    E3DWindow();
    ~E3DWindow() override = default;

    // EWindow's Select, then the viewport brought in line with the window
    // matrix, then Viewport, ViewMatrix and ProjectionMatrix recorded.
    void Select(ERC* rc) override;
    void InputCoordinatesChanged() override;
    void OutputCoordinatesChanged() override { CalcViewport(); }
    E3DWindow* Cast3DWindow() override { return this; }

    void SetProjection(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    void SetOrthoProjection(float left, float right, float bottom, float top, float nearPlane, float farPlane);
    // The orthographic projection scaled before and corrected after, for the
    // user interface on a wide screen.
    void SetOrthoProjectionForUIHD(float left, float right, float bottom, float top, float nearPlane, float farPlane,
                                   float scale_x, float scale_y, float scale_z, float scale_x_correction,
                                   float scale_y_correction);
    void SetLookAt(const EMat4& lookAt);
    void SetLookAt(const EVec3& eye, const EVec3& target, const EVec3& up);
    // The viewport and the clip both become r (input coordinates).
    void SetViewport(const TRect<float>& r);
    void CalcViewport();
    // Rebuilds the planes only when type differs.
    void SetFrustumType(int type);

    // kOutside, or 0.
    int Test(const EBoundSphere& sphere) const;
    // kOutside, or a mask of kAtOrBehindEye and kNearerThanFade (0: wholly
    // visible beyond the fade distance).
    int Test(const EBound3& box) const;
    // kOutside of the side planes judged in x and y alone, else 0.
    int TestAsRect(const EBound3& box) const;

    // Input coordinates of p; false (out untouched) at or behind the eye plane.
    bool TransformToScreen(const EVec3& p, EVec2& out) const;
    // The same; out.z is (clip z + zOffset) / clip w.
    bool TransformToScreen(const EVec3& p, EVec3& out, float zOffset) const;
    // The unit world direction of the ray from the eye through screen; false
    // (dir untouched) outside the viewport.
    bool TransformToWorld(const EVec2& screen, EVec3& dir) const;
    void GetFOVLengths(float* right, float* bottom) const;
    // trap is {top y, top width, bottom y, bottom width}, centred at x 0.5.
    // Corners 0, 1 (upper right, left) are horizontal unit directions at
    // height z − 1; corners 2, 3 (lower left, right) are where their rays meet
    // the plane at height z, or directions as above when a ray dips less than
    // about 10 degrees below the horizon.
    void Get3DQuadFromScreenTrapAtZ(float z, const float* trap, Quad* quad) const;

    const EVec3& GetLookPos() const { return m_lookPos; }
    const EVec3& GetLookDir() const { return m_lookDir; }
    const EMat4& GetNormalizedProjection() const { return m_mProjectionNormalized; }

    // The derivation chain, public for callers that edit a matrix in place.
    void ProjectionMatrixChanged();
    void LookAtMatrixChanged();
    void CalcLookAtDotProjection();
    void CalcViewportStructures();

    EMat4 m_mLookAt = Identity();
    EMat4 m_mLookAtPos = Identity();
    EMat4 m_mLookAtDotProjection = Identity();
    EMat4 m_mProjection = Identity();
    EMat4 m_mProjectionInv = Identity();
    EMat4 m_mProjectionNormalized = Identity();
    TRect<float> m_rViewportIn;
    TRect<float> m_rViewportOut;
    EViewport m_vpIn{};
    EViewport m_vpOut{};
    EVec3 m_lookPos{0.0f};
    float m_fovY = 0.0f;
    EVec3 m_lookDir{0.0f, 0.0f, -1.0f};
    float m_aspectRatio = 1.0f;
    EVec4 m_clipPlanes[kNumClipPlanes] = {};
    float m_nearPlane = 0.0f;
    float m_fadePlane = 0.0f;
    float m_farPlane = 0.0f;
    // Per plane and axis, the byte offset into {vMin, vMax} of the box
    // coordinate nearest (farthest) along the normal: 0, 4, 8 vMin; 12, 16, 20 vMax.
    uint8_t m_nearOffsets[kNumClipPlanes][3] = {};
    uint8_t m_farOffsets[kNumClipPlanes][3] = {};
    int32_t m_frustumType = kFrustumFull;
    EVec3 m_corners[4] = {};

private:
    static EMat4 Identity()
    {
        EMat4 m;
        m.Id();
        return m;
    }
    void ViewportInFromOut();
    void SetOrthoFrom(const EMat4& projection, float left, float right, float bottom, float top, float nearPlane,
                      float farPlane);
    // The world plane through the eye holding the camera-space corner directions a and b.
    EVec4 SidePlane(const EVec3& a, const EVec3& b) const;
    void CalcBoxOffsets();
};
