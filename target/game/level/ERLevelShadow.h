// The plane the selected person's shadow texture is projected through, and
// the free functions that frame and place it; the level's shadow pass
// (ERLevel::DrawToShadowMap and kin) uses them.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"

struct ShadowPlane {
    EVec3 centre{0.0f};
    // e with e · p = 1 on the plane.
    EVec3 equation{0.0f};
    EVec3 normal{0.0f};
    EVec3 upVector{0.0f};
    // World to shadow-texture coordinates in [0, 1].
    EMat4 dropShadow;
};

// The sphere the shadow map frames: the person's shadow sphere moved to the
// camera's look-at point and grown from 6 times (zoomed in) to 24 times.
EBoundSphere ShadowSphere(const EBoundSphere& caster, const EVec3& lookAt, float zoomRatio);
// The light window's projection scale; 0 for a sphere of no size or one
// reaching the light.
float ShadowFindProjPlane(const EBoundSphere& s, const EVec3& lightPos, float k);
void ShadowCalculatePlane(ShadowPlane* plane, float sx, float sy, EVec3& lightPos, EVec3& dir, EVec3& up, float dist);
