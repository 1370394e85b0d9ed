// The selected person's shadow: the casters around the person drawn into a
// texture as seen from the strongest outdoor light, then the outer lot and
// the receivers drawn a second time with that texture projected onto them.
#include "target/game/level/ERLevelShadow.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/EVok.h"
#include "target/game/level/EIStaticSubModel.h"
#include "target/game/level/ELightGrid.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/cXPerson.h"

#include <bit>
#include <cmath>

namespace {

// How far from the framed sphere's centre the light is placed, against its direction.
constexpr float kLightDistance = 1000.0f;
// The square of kLightDistance, 1000 * 1000, compared with squared distances. Change both
// together, or the cut between lit and shadowed receivers leaves the sphere's centre.
constexpr float kReceiverDistSq = 1.0e6f;
// Makes the sphere's outline land at 1.9 / 2 = 0.95 of the window's half width, which leaves a
// small margin at the edge.
constexpr float kProjectionScale = 1.9f;
constexpr uint32_t kExcludedFromShadowTexture = 0x200000;

EVec3 Cross(const EVec3& a, const EVec3& b)
{
    return EVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

EVec3 Normalised(EVec3 v)
{
    v.Normalize();
    return v;
}

// The offset sits in the last row because points are row vectors multiplied from the left, so
// matrix products apply from left to right.
EMat4 Translation(const EVec3& t)
{
    EMat4 m;
    m.Id();
    m[3][0] = t.x;
    m[3][1] = t.y;
    m[3][2] = t.z;
    return m;
}

}  // namespace

// A caster of radius 2 gives 12 at zoom ratio 0, 30 at 0.5 and 48 at 1. The caster's own centre is
// not used.
EBoundSphere ShadowSphere(const EBoundSphere& caster, const EVec3& lookAt, float zoomRatio)
{
    return EBoundSphere(lookAt, caster.radius * (6.0f + 18.0f * zoomRatio));
}

float ShadowFindProjPlane(const EBoundSphere& s, const EVec3& lightPos, float k)
{
    const EVec3 d = s.vCenter - lightPos;
    const float dist = fastsqrtf(d * d);
    // A sphere of no size, or one that reaches the light, has no projection.
    if (!(s.radius > 0.0f) || !(dist > s.radius)) return 0.0f;
    // The test above guarantees a ratio below 1, so the root is of a positive number. Radius 600
    // at distance 1000 with k 1.9 gives 0.6, a root of 0.8 and a scale of 1.9 * 1000 * 0.8 / 1200,
    // about 1.27.
    const float q = s.radius / dist;
    return k * dist * fastsqrtf(1.0f - q * q) / (2.0f * s.radius);
}

// Builds the matrix that carries a world point along its ray from the light L onto a plane, then
// into texture coordinates. The plane lies dist along dir and faces the light; dir and up are
// expected to be perpendicular unit vectors.
void ShadowCalculatePlane(ShadowPlane* plane, float sx, float sy, EVec3& L, EVec3& dir, EVec3& up, float dist)
{
    plane->centre = L + dir * dist;
    plane->normal = dir * -1.0f;
    // Scaled so that the equation dotted with the centre is 1. This needs a plane that does not
    // pass through the world origin.
    plane->equation = plane->normal * (1.0f / (plane->centre * plane->normal));
    // From here on the field holds the negated centre, which is what the translation below needs
    // to bring the plane to the origin.
    plane->centre = plane->centre * -1.0f;
    plane->upVector = up;

    const EVec3& e = plane->equation;
    // The matrix takes p to delta * p + (e · p - 1) * L, with w = e · p - e · L. For a point on
    // the plane e · p is 1, so it becomes delta * p over delta and stays in place.
    const float delta = 1.0f - e * L;
    const float ev[3] = {e.x, e.y, e.z};
    const float lv[3] = {L.x, L.y, L.z};
    EMat4 M;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) M[i][j] = (i == j ? delta : 0.0f) + ev[i] * lv[j];
        M[i][3] = ev[i];
        M[3][i] = -lv[i];
    }
    M[3][3] = delta - 1.0f;

    const EVec3 side = Normalised(Cross(plane->normal, up));
    EMat4 basis;
    basis.Id();
    // The axes become columns, so a row vector times this matrix yields its coordinates along
    // side, up and normal.
    const EVec3 rows[3] = {side, up, plane->normal};
    for (int r = 0; r < 3; ++r) {
        basis[0][r] = rows[r].x;
        basis[1][r] = rows[r].y;
        basis[2][r] = rows[r].z;
    }
    EMat4 scale;
    scale.Id();
    scale[0][0] = 1.0f / sx;
    scale[1][1] = 1.0f / sy;
    // The steps run left to right: project, centre, turn to the plane's axes, scale, shift. With
    // an extent of -2, a coordinate of 1 becomes -0.5 and then 0, and -1 becomes 1.
    plane->dropShadow = M * Translation(plane->centre) * basis * scale * Translation(EVec3(0.5f, 0.5f, 1.0f));
}

// Reads the lights of room 0. Without that room or a directional light in it, the answer is the z
// axis.
EVec3 ERLevel::ShadowLightDirection() const
{
    const ELightGrid::RoomData* const outside = m_lightGrid.GetRoomData(0);
    const int32_t strongest = outside ? outside->GetStrongestDirectionalLightIndex() : -1;
    return strongest >= 0 ? outside->m_directional[strongest].m_position : EVec3(0.0f, 0.0f, 1.0f);
}

// On success the sphere and the window are both set. On failure the sphere is untouched, though
// win may already have been written.
bool ERLevel::FindShadowSphere(EBoundSphere& sphere, E3DWindow*& win) const
{
    if (!GetGameData()) return false;
    EVoksCam* const cam = GameData::GetPlayerCamera();
    win = cam ? cam->GetWin() : nullptr;
    if (!win) return false;
    const cXPerson* const person = GetULMGlobals()->_pSelectedVok;
    const EVok* const drawable = person ? person->GetEVokPerson() : nullptr;
    EInstance* const shadow = drawable ? drawable->GetShadow() : nullptr;
    // The selected person's shadow instance must itself be among the casters, or no map is made at
    // all.
    if (!shadow || !m_shadowCasterList.Search(shadow)) return false;
    EBoundSphere own;
    shadow->GetBoundSphere(own);
    EVec3 lookAt, eye;
    float zoom = 0.0f, rot = 0.0f, tilt = 0.0f;
    cam->GetActualParams(lookAt, eye, zoom, rot, tilt);
    sphere = ShadowSphere(own, lookAt, cam->GetActualZoomRatio());
    return true;
}

void ERLevel::DrawToShadowMap(ERC* rc)
{
    // Cleared before the search, so that giving up leaves no map from an earlier frame marked as
    // usable.
    m_bShadowMapReadyToUse = 0;
    EBoundSphere sphere{EVec3(0.0f), 0.0f};
    E3DWindow* win = nullptr;
    if (!FindShadowSphere(sphere, win)) return;
    DrawShadowMapFor(sphere, win, rc);
}

void ERLevel::DrawShadowMapFor(const EBoundSphere& sphere, E3DWindow* win, ERC* rc)
{
    m_bShadowMapReadyToUse = 0;
    EVec3 d = ShadowLightDirection();
    // The same tilt and distance as in PreDrawShadows. They must agree, or the test below would
    // judge another light position than the one drawn from.
    d.z -= 0.4f;
    d.Normalize();
    const EVec3 light = sphere.vCenter - d * kLightDistance;
    // A sphere the light's projection cannot frame leaves the map unused
    // rather than projecting it infinitely.
    if (ShadowFindProjPlane(sphere, light, kProjectionScale) == 0.0f) return;
    m_bShadowMapReadyToUse = 1;
    // Must come before the passes below, which take their render context and window from m_dd.
    m_dd.Setup(rc, win, ShadowLightDirection());
    PreDrawShadows(sphere);
    for (auto it = m_shadowCasterList.Head(); it; it = m_shadowCasterList.Next(it))
        DrawInstanceToShadowTexture(m_shadowCasterList.GetData(it), true);
    PostDrawShadows();
}

// Besides preparing the render state, this leaves the light position, distance limit and shadow
// matrix that the receiver passes read later. Those are set even when there is no render context.
void ERLevel::PreDrawShadows(const EBoundSphere& sphere)
{
    EVec3 d = ShadowLightDirection();
    d.z -= 0.4f;
    d.Normalize();
    m_shadowLightPos = sphere.vCenter - d * kLightDistance;
    m_shadowLightCasterDist = kReceiverDistSq;
    ERC* const rc = m_dd.prc;
    ShadowSetup(m_shadowLightPos, sphere, rc);
    if (!rc) return;
    m_shadowWin.Select(rc);
    rc->ZTest(false, 2, 0, 0);
    rc->SetBlendMode(0, 1, 0, 1, 0.0f, 0);
    if (auto* const gfx = dynamic_cast<ENgcGraphics*>(_pGfx)) gfx->PrepareFrameBufferToRenderShadow(rc);
    // PostDrawShadows reverses these two mode changes, so the masks in both places have to match.
    rc->DisableGeometryModes(8);
    rc->EnableGeometryModes(0x4004);
}

// Sets the light's window to look at the sphere, and derives the matrix that projects the finished
// texture back onto the world.
void ERLevel::ShadowSetup(EVec3 lightPos, EBoundSphere sphere, ERC*)
{
    EVec3 dir = Normalised(sphere.vCenter - lightPos);
    float s = ShadowFindProjPlane(sphere, lightPos, kProjectionScale);
    EMat4& p = m_shadowWin.m_mProjection;
    p.Id();
    p[0][0] = s;
    p[1][1] = s;
    p[2][2] = std::bit_cast<float>(0xB3800001u);
    // Puts the negated view z into w, so the divide by w gives perspective as seen from the light.
    p[2][3] = -1.0f;
    p[3][2] = std::bit_cast<float>(0xBF800001u);
    p[3][3] = 0.0f;
    m_shadowWin.m_nearPlane = 1.0f;
    m_shadowWin.m_fadePlane = 1.0f;
    m_shadowWin.m_farPlane = 16777216.0f;
    m_shadowWin.ProjectionMatrixChanged();
    // Crossing twice gives a vector perpendicular to dir, on the side away from the x axis: dir
    // (0, 0, -1) gives up (-1, 0, 0). A dir along the x axis itself would leave nothing to
    // normalise.
    EVec3 up = Normalised(Cross(dir, Normalised(Cross(dir, EVec3(1.0f, 0.0f, 0.0f)))));
    m_shadowWin.SetLookAt(lightPos, sphere.vCenter, up);
    m_dd.m_pmCurrViewMatrix = &m_dd.m_mShadowView;
    ShadowPlane plane;
    // The projection scale doubles as the plane's distance. That far from the light the sphere's
    // outline has a half width of 0.95, which the extents of -2 turn into texture coordinates
    // 0.025 to 0.975.
    ShadowCalculatePlane(&plane, -2.0f, -2.0f, lightPos, dir, up, s);
    m_shadowMatrix = plane.dropShadow;
}

void ERLevel::PostDrawShadows()
{
    ERC* const rc = m_dd.prc;
    if (!rc) return;
    // The copy has to follow the last caster, as the casters were drawn into the frame buffer and
    // not into the texture.
    if (auto* const gfx = dynamic_cast<ENgcGraphics*>(_pGfx)) gfx->CopyFrameBufferToShadowTexture(rc);
    rc->DisableGeometryModes(0x4004);
    rc->EnableGeometryModes(8);
}

// Returns whether the caster was drawn. Null, excluded and culled casters answer false, and so
// does a missing window.
bool ERLevel::DrawInstanceToShadowTexture(EBaseInstance* b, bool isInstance)
{
    if (!b || (b->GetInstanceFlags() & kExcludedFromShadowTexture)) return false;
    EBoundSphere sphere{EVec3(0.0f), 0.0f};
    auto* const inst = isInstance ? dynamic_cast<EInstance*>(b) : nullptr;
    if (inst) {
        inst->GetBoundSphere(sphere);
        // Keeps the radius just read but moves the centre to the one the instance gives for its
        // shadow.
        inst->GetShadowCenter(sphere.vCenter);
    } else {
        b->GetBounds()->CalcBoundSphere(sphere);
    }
    if (!m_dd.pWin || (m_dd.pWin->Test(sphere) & 1)) return false;
    b->DrawShadow(m_dd);
    return true;
}

// Shared by both receiver passes; each of them sets the depth test again when it is done.
void ERLevel::ReceiverState(ERC* rc)
{
    if (!rc) return;
    rc->AlphaTest(false, 5, 0.5f, 0);
    rc->ZTest(true, 2, 1, 0);
    rc->EnableRasterModes(0x50, 0);
}

void ERLevel::DrawOuterLotInstancesWithShadow(int32_t first, bool ignoreVisibility)
{
    ReceiverState(m_dd.prc);
    const float alpha = m_sunShadowIntensity + 0.2f;
    // A negative start counts as 0, and the loop stops at the smaller of the two instance counts.
    for (int32_t i = first < 0 ? 0 : first; i < m_numouterlotinstances && i < m_numInstances; ++i) {
        EInstance* const inst = m_instances[i];
        if (!inst) continue;
        if (!ignoreVisibility && (inst->m_visFlags & 1)) continue;
        // A level sub-model picks the shaders it draws by the light's window:
        // only what the map can cover takes the shadow.
        if (EIStaticSubModel* const sub = inst->GetStaticSubModel())
            sub->DrawWithShadow(m_dd, m_shadowMatrix, &m_shadowWin, alpha);
    }
    if (m_dd.prc) m_dd.prc->ZTest(true, 2, 0, 0);
}

// Draws with the light position and matrix left by the latest PreDrawShadows, so that call has to
// come first.
void ERLevel::DrawInstancesWithShadow(const TNodeList<EBaseInstance*>& receivers)
{
    ReceiverState(m_dd.prc);
    const float alpha = m_sunShadowIntensity + 0.2f;
    for (auto it = receivers.Head(); it; it = receivers.Next(it)) {
        EBaseInstance* const r = receivers.GetData(it);
        if (!r) continue;
        EBoundSphere s{EVec3(0.0f), 0.0f};
        r->GetBoundSphere(s);
        const EVec3 d = s.vCenter - m_shadowLightPos;
        // Skips receivers no farther from the light than the sphere's centre: 900 units gives
        // 810000 and is skipped, 1100 gives 1210000 and goes on.
        if (!(d * d > m_shadowLightCasterDist)) continue;
        if (r->m_visFlags & 1) continue;
        // Tested against the light's window, not the camera's, since the texture covers nothing
        // outside it.
        if (r->VisibilityTest(m_shadowWin) & 1) continue;
        r->DrawWithShadow(m_dd, m_shadowMatrix, alpha);
    }
    if (m_dd.prc) m_dd.prc->ZTest(true, 2, 0, 0);
}
