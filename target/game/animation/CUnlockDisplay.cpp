/*
 * Carries a showcase from setup to the screen. SetupForObject fills the object list, Update moves
 * the display through its states until all objects have loaded, then triggers them and allows
 * drawing. Draw aims a camera from the objects' centres and radii, works out the light directions
 * and draws the list into its own window. The head of the list matters most: its angles turn the
 * camera and the absolute lights, and its radius sets the depth range.
 */
#include "target/game/animation/CUnlockDisplay.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/MathUtil.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/animation/ObjectDefinition.h"

#include <new>

namespace {

// Each row joins two bed halves and the animation of each, so a lookup can start from either side.
struct BedHalves {
    unsigned left, right, leftAnim, rightAnim;
};
constexpr BedHalves kBeds[] = {
    {0x42AE2E88, 0x2F967E6D, 0x9F14FE5C, 0x20909FEB}, {0xB7880A55, 0xD701F620, 0x69ABCDE0, 0xE2B1DF7F},
    {0x12CE932F, 0x6774289B, 0x5E80CF64, 0x0853B344}, {0x23DD7AF6, 0x984A5102, 0x4A492B7F, 0x8222B34C},
    {0x9117014C, 0xB34CC1EB, 0x881A3E0D, 0x3CEBF049},
};
constexpr float kLeastBox = 0.01f;
constexpr float kRadiusShare = 0.925f;
constexpr float kDistanceMargin = 1.05f;
constexpr float kDepthMargin = 1.1f;
constexpr float kHalfFieldOfView = 27.5f;

// A zero vector is returned unchanged, as it has no direction to scale.
EVec3 Normalised(EVec3 v)
{
    if (v.MagSq() > 0.0f) v.Normalize();
    return v;
}

EMat4 RotationOf(const EVec3& angles)
{
    EMat4 r;
    r.RotateX(angles.x);
    r.PostRotateY(angles.y);
    r.PostRotateZ(angles.z);
    return r;
}

}  // namespace

// The margins are pixels turned into fractions of the actual screen. At 640 by 448 the left edge
// is 192 / 640 = 0.3 and the right edge 574 / 640, about 0.897.
CUnlockDisplay::CUnlockDisplay()
{
    m_lights = ELights();
    const float w = _pGfx ? float(_pGfx->GetScreenXSize()) : 640.0f;
    const float h = _pGfx ? float(_pGfx->GetScreenYSize()) : 448.0f;
    m_displayBoxLeft = 192.0f / w;
    m_displayBoxTop = 77.0f / h;
    m_displayBoxRight = (w - 66.0f) / w;
    m_displayBoxBottom = (h - 102.0f) / h;
    SetAmbientLight(0.3f, 0.3f, 0.3f);
    SetDirectLight(0.95f, 0.847f, 0.712f, 0);
    SetDirectLightDir(EVec3(1.0f, 0.0f, -1.0f), false, 0);
    SetDirectLight(0.618f, 0.618f, 0.786f, 1);
    SetDirectLightDir(EVec3(0.0f, 1.0f, 1.0f), false, 1);
    SetDirectLight(0.843f, 0.843f, 0.999f, 2);
    SetDirectLightDir(EVec3(-1.0f, 0.0f, -0.5f), false, 2);
    nCamZoomFactor = 1.0f;
    ManualCameraPos(-0.25f, -0.25f, 0.125f);
}

CUnlockDisplay::~CUnlockDisplay() { destroyObjects(); }

void CUnlockDisplay::SetDisplayBox(float left, float top, float right, float bottom)
{
    m_displayBoxLeft = left;
    m_displayBoxTop = top;
    m_displayBoxRight = right - left > 0.0f ? right : left + kLeastBox;
    m_displayBoxBottom = bottom - top > 0.0f ? bottom : top + kLeastBox;
}

void CUnlockDisplay::SetDirectLight(float r, float g, float b, int i)
{
    if (i < 0 || i >= kMaxDirLights) return;
    // The count covers all indices up to the highest one set, so setting light 2 first also brings
    // lights 0 and 1 into use.
    if (m_lights.numDir < i + 1) m_lights.numDir = i + 1;
    m_lights.dir[i].vColor = EVec3(r, g, b);
}

// Stores the vector for Draw, which derives the real direction each frame. An absolute light's
// vector is a direction; a relative light's is read there as rotation angles applied to the view
// direction.
void CUnlockDisplay::SetDirectLightDir(EVec3 v, bool relative, int i)
{
    if (i < 0 || i >= kMaxDirLights) return;
    if (m_lights.numDir < i + 1) m_lights.numDir = i + 1;
    m_bDirectLightIsRelative[i] = relative;
    m_vDirLightTransform[i] = Normalised(v);
}

// Reaches the objects already in the list. Those built afterwards are not given the number, so
// call it after SetupForObject.
void CUnlockDisplay::SetMultiColorNumber(int number)
{
    m_multiColorNumber = number;
    for (CUnlockDisplayObject* o = m_objectList; o; o = o->m_next) o->SetMultiColorIndex(number);
}

// Adds at the tail so that the first object stays the head, which the camera and lights follow.
// Null, as from a failed allocation, is ignored.
void CUnlockDisplay::Append(CUnlockDisplayObject* object)
{
    if (!object) return;
    CUnlockDisplayObject** at = &m_objectList;
    while (*at) at = &(*at)->m_next;
    *at = object;
}

// Only the object mode builds objects: nothing selects the promotion or
// social modes, and their person objects would have no drawable to show.
void CUnlockDisplay::makeObjects()
{
    if (m_mode == eUnlockDisplayMode_object) Append(new (std::nothrow) CUnlockDisplayObject);
}

void CUnlockDisplay::destroyObjects()
{
    while (CUnlockDisplayObject* const o = m_objectList) {
        m_objectList = o->m_next;
        delete o;
    }
}

bool CUnlockDisplay::GetBedOtherHalfIDs(unsigned model, unsigned& otherModel, unsigned& otherAnim)
{
    for (const BedHalves& bed : kBeds) {
        if (model == bed.left) {
            otherModel = bed.right;
            otherAnim = bed.rightAnim;
            return true;
        }
        if (model == bed.right) {
            otherModel = bed.left;
            otherAnim = bed.leftAnim;
            return true;
        }
    }
    return false;
}

// Expects an empty list, because makeObjects appends while the settings go to the head. Call
// destroyObjects before setting up again.
void CUnlockDisplay::SetupForObject(ObjectDefinition* def, const EVec3& pos, const EVec3& rot, const EVec3& rotAdd)
{
    // Set before makeObjects, which builds nothing in another mode; it also lets Update leave its
    // None state.
    m_mode = eUnlockDisplayMode_object;
    makeObjects();
    CUnlockDisplayObject* const first = m_objectList;
    if (!def || !first) return;
    first->SetCharacterID(def->characterID);
    first->SetModelID(def->modelID);
    first->SetAnimationID(def->animationID);
    first->SetPos(pos);
    first->SetRot(rot);
    first->SetRotAdd(rotAdd);
    first->SetAnimationLoops(1);
    unsigned otherModel = 0, otherAnim = 0;
    // Any model but a bed half is complete with one object. The second half shares the position
    // and angles, and its model ID doubles as its character ID.
    if (!GetBedOtherHalfIDs(def->modelID, otherModel, otherAnim)) return;
    auto* const other = new (std::nothrow) CUnlockDisplayObject;
    if (!other) return;
    other->SetModelID(otherModel);
    other->SetCharacterID(otherModel);
    other->SetAnimationID(otherAnim);
    other->SetPos(pos);
    other->SetRot(rot);
    other->SetRotAdd(rotAdd);
    other->SetAnimationLoops(1);
    Append(other);
}

// Also raises m_radius to the largest object radius seen, which the camera distance starts from.
// An empty list counts as ready.
bool CUnlockDisplay::AllReady()
{
    for (CUnlockDisplayObject* o = m_objectList; o; o = o->m_next) {
        if (!o->IsReady()) return false;
        if (o->GetRadius() > m_radius) m_radius = o->GetRadius();
    }
    return true;
}

void CUnlockDisplay::Update()
{
    ++m_updates;
    // Objects go first so that their new readiness is seen by the states below in the same call.
    // Hiding pauses the objects but not these states.
    if (!m_bHide)
        for (CUnlockDisplayObject* o = m_objectList; o; o = o->m_next) o->Update();
    if (m_state == eUnlockDisplayStates_None) {
        if (m_mode != eUnlockDisplayMode_None) m_state = eUnlockDisplayStates_Init;
        return;
    }
    // From here the tests follow one another without returning, so a display whose objects are
    // ready can pass through several states in one call.
    if (m_state == eUnlockDisplayStates_Init) m_state = eUnlockDisplayStates_WaitForObjectsReady;
    if (m_state == eUnlockDisplayStates_WaitForObjectsReady) {
        if (!AllReady()) return;
        m_state = eUnlockDisplayStates_TriggerAnimations;
    }
    if (m_state == eUnlockDisplayStates_TriggerAnimations) {
        for (CUnlockDisplayObject* o = m_objectList; o; o = o->m_next) o->SetTrigger();
        m_bDrawEnable = true;
        m_state = eUnlockDisplayStates_WaitForAllDone;
    }
    // The showcase stays here: nothing leads to its Done state.
    if (m_state == eUnlockDisplayStates_WaitForAllDone) {
        m_bObjectReady = true;
        for (CUnlockDisplayObject* o = m_objectList; o; o = o->m_next) {
            if (!(o->IsActive() && o->IsReady())) m_bObjectReady = false;
            if (!o->IsDone()) break;
        }
    }
}

EMat4 CUnlockDisplay::FirstRotation() const
{
    return RotationOf(m_objectList ? m_objectList->GetRot() : EVec3(0.0f));
}

void CUnlockDisplay::AimObjectCamera(EVec3& eye, EVec3& target)
{
    int32_t count = 0;
    target = EVec3(0.0f);
    for (CUnlockDisplayObject* o = m_objectList; o; o = o->m_next, ++count) target = target + o->GetCenter();
    if (count > 0) target = target / float(count);
    if (count > 1) {
        for (CUnlockDisplayObject* o = m_objectList; o; o = o->m_next) {
            // Widens the radius to take in objects lying apart. Two of radius 1 with centres 2
            // apart have their target midway and a reach of 2, so m_radius goes from 1 to 0.925 *
            // 2 = 1.85.
            const float reach = (o->GetCenter() - target).Mag() + o->GetRadius();
            if (reach > m_radius) m_radius = kRadiusShare * reach;
        }
    }
    const EMat4 r = FirstRotation();
    eye = target + m_radius * (m_vCamPosVals * r);
    const float h = kHalfFieldOfView * 3.14159265f / 180.0f;
    // Backs the eye off until a sphere of m_radius fits the half angle. For radius 1 and zoom 1
    // that is 1.05 * (1 + 1.92), about 3.07; a zoom of 2 halves it.
    const float dist = kDistanceMargin * (m_radius + m_radius * MathCos(h) / MathSin(h)) / nCamZoomFactor;
    eye = target + Normalised(eye - target) * dist;
    // The first object's position is applied by moving the eye the opposite way, while the target
    // stays put.
    if (m_objectList) eye = eye - m_objectList->GetPos();
}

void CUnlockDisplay::Draw(ERC* erc)
{
    if (!erc || !m_bDrawEnable || m_bHide || m_bDone) return;
    const float w = _pGfx ? float(_pGfx->GetScreenXSize()) : 640.0f;
    const float h = _pGfx ? float(_pGfx->GetScreenYSize()) : 448.0f;
    const EVec3 up(0.0f, 0.0f, 1.0f);
    EVec3 eye, target;
    if (m_mode == eUnlockDisplayMode_object) {
        AimObjectCamera(eye, target);
        m_win.SetLookAt(eye, target, up);
        const float firstRadius = m_objectList ? m_objectList->GetRadius() : 0.0f;
        const float distance = (target - eye).Mag();
        // Holds the depth range close around the first object: distance 3.07 and radius 1 give
        // about 1.97 to 4.17. A zero radius would make both planes equal, hence the small gap
        // forced below.
        float nearPlane = distance - kDepthMargin * firstRadius;
        if (nearPlane < 0.0f) nearPlane = 0.0f;
        float farPlane = distance + kDepthMargin * firstRadius;
        if (farPlane <= nearPlane) farPlane = nearPlane + 0.01f;
        const float aspect =
            ((m_displayBoxRight - m_displayBoxLeft) * w) / ((m_displayBoxBottom - m_displayBoxTop) * h);
        m_win.SetProjection(kFieldOfView * h / w, aspect, nearPlane, farPlane);
    } else {
        target = EVec3(0.0f, 0.0f, 1.64f);
        eye = target + EVec3(0.0f, 1.205f, 0.0f);
        m_win.SetLookAt(eye, target, up);
        const float aspect = _pGfx ? _pGfx->GetScreenAspect() : EGraphics::kStandardAspect;
        m_win.SetProjection(kFieldOfView * h / w, aspect, 0.2f, 4.0f);
    }
    m_win.SetViewport(TRect<float>(m_displayBoxLeft, m_displayBoxTop, m_displayBoxRight, m_displayBoxBottom));
    // Noted before m_win is selected, so that the window in use can be selected again after
    // drawing.
    EWindow* const window = EWindow::GetCurrentWindow();
    E3DWindow* const window3D = EWindow::GetCurrent3DWindow();
    m_win.Select(erc);
    erc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);

    const EMat4 first = FirstRotation();
    for (int32_t i = 0; i < m_lights.numDir && i < kMaxDirLights; ++i) {
        // Relative lights follow the view direction and absolute ones turn with the first object.
        // Both are worked out on each draw because the camera and the angles change.
        const EVec3 dir = m_bDirectLightIsRelative[i] ? (target - eye) * RotationOf(m_vDirLightTransform[i])
                                                       : m_vDirLightTransform[i] * first;
        m_lights.dir[i].vDir = Normalised(dir);
    }
    erc->Lights(&m_lights);
    for (CUnlockDisplayObject* o = m_objectList; o; o = o->m_next) o->Draw(erc);
    if (window3D) window3D->Select(erc);
    else if (window) window->Select(erc);
}
