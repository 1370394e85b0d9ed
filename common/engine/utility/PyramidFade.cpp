#include "common/engine/utility/PyramidFade.h"

#include "target/game/level/EInstance.h"

#include <cstdint>

namespace {

// A box as six floats: min x, y, z then max x, y, z.
float BoxCoord(const EBound3& box, int index) { return index < 3 ? box.vMin[index] : box.vMax[index - 3]; }

// The whole box lies on the plane's outer side: even its corner farthest
// towards the negative side is out. A corner exactly on the plane is not.
bool IsBeyond(const ECullPlane& plane, const EBound3& box)
{
    const EVec3 corner{BoxCoord(box, plane.m_boxNegVertex[0]), BoxCoord(box, plane.m_boxNegVertex[1]),
                       BoxCoord(box, plane.m_boxNegVertex[2])};
    return corner * plane.m_plane + plane.m_plane.w > 0.0f;
}

// A unit normal (a zero one stays zero, leaving the offset alone to decide)
// and the plane with that normal through point.
EVec3 SetPlaneThrough(ECullPlane& plane, EVec3 normal, const EVec3& point)
{
    normal.Normalize();
    plane.SetPlane(EVec4(normal.x, normal.y, normal.z, -(point * normal)));
    return normal;
}

}  // namespace

EInstance* PyramidFade::NoParticularInstance() { return reinterpret_cast<EInstance*>(~uintptr_t(0)); }

void PyramidFade::Setup(const EVec3& eye, const EVec3* farPlaneCorners)
{
    const EVec3* c = farPlaneCorners;
    m_CameraPos = eye;
    const EVec3 toC1 = c[1] - eye;
    const EVec3 toC2 = c[2] - eye;
    const EVec3 toC3 = c[3] - eye;
    const EVec3 farEdge = toC1 - toC2;

    // Each plane after the first is built from the unit normal before it.
    const EVec3 nRight = SetPlaneThrough(m_planeRight, toC1 / toC2, eye);
    const EVec3 nTop = SetPlaneThrough(m_planeTop, nRight / toC2, eye);
    SetPlaneThrough(m_planeLeft, nTop / toC3, eye);
    SetPlaneThrough(m_planeFar, nRight / farEdge, c[1]);
    SetPlaneThrough(m_planeBottom, toC1 / nRight, eye);

    m_farCenter.Set((c[0].x + c[1].x) / 2.0f, (c[0].y + c[1].y) / 2.0f);
    DeriveDepthData();
}

void PyramidFade::SetEnabled(bool enabled)
{
    if (enabled == m_isEnabled) return;
    m_isEnabled = enabled;
    DeriveDepthData();
}

void PyramidFade::DeriveDepthData()
{
    const EVec4& farNormal = m_planeFar.m_plane;
    for (int axis = 0; axis < 2; ++axis) {
        const bool positive = farNormal[axis] > 0.0f;
        m_depthNegVertex[axis] = static_cast<uint8_t>(positive ? axis : 3 + axis);
        m_depthSign[axis] = positive ? 1.0f : -1.0f;
        m_depth[axis] = -m_depthSign[axis] * m_farCenter[axis];
    }
    // Disabled, the x depth test reports every box outside.
    if (!m_isEnabled) {
        m_depth.x = 1.0f;
        m_depthSign.x = 0.0f;
    }
}

// An empty slot excludes nothing, a null instance included.
bool PyramidFade::IsExcluded(const EInstance* instance) const
{
    const void* address = instance;
    for (const void* excluded : m_excludeFromFade) {
        if (excluded != nullptr && address == excluded) return true;
    }
    return false;
}

// The instance class lives in the game's level, above the engine: the
// undefined-behaviour checker's type check of this virtual call would tie
// every program that links the engine to the game's type information.
__attribute__((no_sanitize("vptr"))) bool PyramidFade::IsOutsideFadeVolume(EInstance* instance,
                                                                            const EBound3& bounds) const
{
    if (m_interestFade == kInterestFade_NoObjects) return true;
    if (m_interestFade == kInterestFade_NonInteractableObjects && instance != nullptr &&
        instance != NoParticularInstance() && instance->HasInteractions()) {
        return true;
    }
    if (IsBeyond(m_planeLeft, bounds) || IsBeyond(m_planeRight, bounds)) return true;

    if (!m_isPointTest) {
        return IsBeyond(m_planeFar, bounds) || IsBeyond(m_planeBottom, bounds) || IsBeyond(m_planeTop, bounds) ||
               IsExcluded(instance);
    }
    for (int axis = 0; axis < 2; ++axis) {
        if (BoxCoord(bounds, m_depthNegVertex[axis]) * m_depthSign[axis] + m_depth[axis] > 0.0f) return true;
    }
    if (IsBeyond(m_planeBottom, bounds) || IsBeyond(m_planeTop, bounds) || IsExcluded(instance)) return true;
    return kFudgeFac * (m_VokPos - m_CameraPos).Mag() < (m_CameraPos - bounds.Center()).Mag();
}
