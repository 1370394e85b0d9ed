// EMirrorPortal: a planar mirror, a quadrilateral through which the scene is
// seen reflected. A caller brackets the reflected scene with StartRendering
// and StopRendering on one 3-D window and render context: Start draws the
// mirror's quadrilateral into depth and turns the window's camera into its
// reflection; Stop gives the camera back, resets depth inside the window and
// draws the mirror's own surface over the reflection.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/engine/graphics/EGETypes.h"

#include <cstdint>

class E3DWindow;
class ERC;
class ERShader;

class EMirrorPortal {
public:
    static constexpr int kMaxCorners = 4;

    EMirrorPortal();
    // Releases the mirror shader.
    ~EMirrorPortal();
    EMirrorPortal(const EMirrorPortal&) = delete;
    EMirrorPortal& operator=(const EMirrorPortal&) = delete;

    // Clamped to 0..4: the quadrilateral has four vertices.
    void SetNumCorners(int n);
    // Corners go around the mirror's edge; an index outside 0..3 is ignored.
    void SetCorner(int i, const EVec3& p);
    // Releases the shader held, then takes a reference to id's.
    void SetMirrorShader(uint32_t id);
    void SetProjectionParams(float fov, float nearPlane, float farPlane);

    // Nothing while already rendering.
    void StartRendering(E3DWindow& win, ERC* rc);
    // Nothing while not rendering.
    void StopRendering(E3DWindow& win, ERC* rc);

    bool IsRendering() const { return m_isRendering; }
    const EMat4& GetMirrorMatrix() const { return m_mirrorMatrix; }

private:
    // The reflection across the plane of the first three corners.
    void CalcMirrorMatrix();
    // The corners as a strip: the last two swap places.
    void BuildPortalGeometry();
    void InitRC(ERC* rc) const;

    float m_fov = 45.0f;
    EVec3 m_corners[kMaxCorners] = {};
    EGEVert m_verts[kMaxCorners] = {};
    int32_t m_numCorners = kMaxCorners;
    EMat4 m_prevLookAt;
    EMat4 m_mirrorMatrix;
    ERShader* m_mirrorShader = nullptr;
    float m_fNearPlane = 0.0001f;
    float m_fFarPlane = 1000.0f;
    bool m_isRendering = false;
};
