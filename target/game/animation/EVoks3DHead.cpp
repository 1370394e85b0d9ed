/*
 * Draws a close-up of a person's head into a rectangle of the user interface, using a camera and
 * lights of its own. Draw turns the rectangle into a viewport, computes the pose, aims the camera
 * from the neck and head bones, lights the scene and draws the head parts. The camera axes found
 * while aiming are also used for the lights, so aiming has to come first. While a model operation
 * is queued, only the cleared rectangle and its border are drawn. Either way the window that was
 * current before is selected again.
 */
#include "target/game/animation/EVoks3DHead.h"

#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/EIStaticModel.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/core/UIUserDrawCBTable.h"

namespace {

// The head's rectangle shifts this far left on a 16:9 screen.
constexpr float kWideScreenShift = 20.0f;
constexpr float kBottomExtra = 0.006f;
constexpr float kBorderOverhang = 0.005f;
// The size of the array that DrawBody hands to the model, which limits how many head parts can be
// drawn.
constexpr int32_t kMaxHeadParts = 15;
const EVec4 kBorderYellow(0.86f, 0.86f, 0.16f, 1.0f);

}  // namespace

EVoks3DHead::EVoks3DHead(EVok* pEVok) : m_pEVok(pEVok)
{
    // A null drawable is accepted here; Draw then returns without doing anything.
    InitHead(pEVok ? pEVok->GetPerson() : nullptr);
    m_mLastOrientMatrix.Id();
}

void EVoks3DHead::InitHead(cXPerson* person)
{
    m_pPerson = person;
    m_win.SetProjection(kFieldOfView, 1.0f, kNearPlane, kFarPlane);
    m_WDH = EVec3(0.0845f, 0.0f, 0.118f);
}

void EVoks3DHead::InitShaders()
{
    // The reference is taken only while the pointer is null, so repeated calls do not pile up
    // references that ResetShaders would not release.
    if (!m_pHeadBorder) m_pHeadBorder = static_cast<ERShader*>(_shaderman.AddRef(kHeadBorderShaderId));
}

void EVoks3DHead::ResetShaders()
{
    if (m_pHeadBorder) m_pHeadBorder->DelRef();
    // Cleared so that InitShaders can take a new reference later and DrawBorder does not use a
    // released shader.
    m_pHeadBorder = nullptr;
}

// The bones follow the head's own person: aiming by the selected person's
// kind would put the camera of a chimp's head on an adult's neck bones.
EVoks3DHead::Aim EVoks3DHead::AimFor() const
{
    // Without a person the adult type is used, which gives bones 15 and 16 and a raise of 0.185.
    // Other types outside chimp and boar share those bones but are aimed lower, at 0.14.
    const int32_t type = m_pPerson ? m_pPerson->GetVokType() : int32_t(cXPerson::kAdult);
    if (m_pPerson && (m_pPerson->IsChimp() || type == cXPerson::kChimp)) return {26, 27, 0.185f};
    if (m_pPerson && (m_pPerson->IsBoar() || type == cXPerson::kBoar)) return {24, 25, 0.185f};
    if (type == cXPerson::kAdult) return {15, 16, 0.185f};
    return {15, 16, 0.14f};
}

void EVoks3DHead::SetViewport(const structDrawCBparams& params)
{
    const bool wide = _pGfx && _pGfx->GetWiiWideScreen();
    const float offset = (_pGfx ? _pGfx->GetWiiWideScreenXOffset() : 0.0f) - (wide ? kWideScreenShift : 0.0f);
    const float xScale = _pGfx ? _pGfx->GetWiiWideScreenXScale() : 1.0f;
    const float x1 = params.TL->x + offset;
    const float x2 = params.BR->x + offset;
    // Corners in the 640 by 448 screen become fractions of it: an x of 64 with no offset gives
    // 0.1. Without a graphics object the offset is 0 and the scale 1.
    m_pos = EVec3(x1 / kUIWidth, 0.0f, params.TL->y / kUIHeight);
    m_win.SetViewport(TRect<float>(x1 / kUIWidth, params.TL->y / kUIHeight, (x2 / kUIWidth) * xScale,
                                   params.BR->y / kUIHeight + kBottomExtra));
}

void EVoks3DHead::AimCamera(const EAnimController& ac, const Aim& aim)
{
    EMat4 neck, head;
    ac.CalcNodeOrient(aim.neck, neck);
    ac.CalcNodeOrient(aim.head, head);
    // Taken before the loop below clears the translations, since the camera target is measured
    // from it.
    const EVec3 neckPos(neck.d[12], neck.d[13], neck.d[14]);
    // Reduces both matrices to their rotation, so the blend halfway between neck and head concerns
    // orientation alone.
    for (EMat4* const m : {&neck, &head}) {
        m->d[3] = m->d[7] = m->d[11] = 0.0f;
        m->d[12] = m->d[13] = m->d[14] = 0.0f;
        m->d[15] = 1.0f;
    }
    EMat4 blend;
    blend.BlendQuat(0.5f, neck, head);
    m_out = EVec3(0.0f, 1.25f, 0.0f) * blend;
    m_up = EVec3(1.0f, 0.0f, 0.0f) * blend;
    m_right = m_up / m_out;
    // The camera stands 1.25 units out from this point and looks back at it, so raising the point
    // moves the whole view up along the neck.
    const EVec3 target = neckPos + aim.raise * m_up;
    m_win.SetLookAt(target + m_out, target, m_up);
}

void EVoks3DHead::SelectAndClear(ERC* prc)
{
    m_win.Select(prc);
    // Clears the depth within the head's window, so the scene already drawn there cannot hide the
    // head.
    prc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    prc->ZTest(true, 2, 0, 0);
    prc->AlphaTest(true, 5, 0.5f, 0);
}

void EVoks3DHead::SetLights(ERC* prc) const
{
    ELights lights;
    // Ghost is tested before green, so a person who is both gets the bluish ambient.
    if (m_pPerson && m_pPerson->IsGhost()) lights.amb.vColor = EVec3(0.65f, 0.65f, 2.0f);
    else if (m_pPerson && m_pPerson->IsGreen()) lights.amb.vColor = EVec3(0.8f, 1.8f, 0.65f);
    else lights.amb.vColor = EVec3(0.4f, 0.4f, 0.4f);
    lights.dir[0].vColor = EVec3(0.35f, 0.35f, 0.5f);
    // Both directions are built from the camera's axes, so the light on the face stays the same
    // whichever way the person turns.
    lights.dir[0].vDir = 10.0f * m_right - 3.0f * m_up - 10.0f * m_out;
    lights.dir[0].vDir.Normalize();
    lights.dir[1].vColor = EVec3(0.5f, 0.5f, 0.45f);
    lights.dir[1].vDir = -10.0f * m_right - 3.0f * m_up - 10.0f * m_out;
    lights.dir[1].vDir.Normalize();
    lights.numDir = 2;
    lights.numPoint = 0;
    prc->Lights(&lights);
}

void EVoks3DHead::DrawBody(ERC* prc, const EMat4* nodes, int32_t count) const
{
    const VokModelMorvo* const model = m_pEVok->GetVokModel();
    eBodyPart parts[kMaxHeadParts] = {};
    uint32_t n = 0;
    model->GetImageModels(kIMAGE_MODEL_SET_TYPE_VOKHEAD, parts, kMaxHeadParts, n);
    for (uint32_t i = 0; i < n; ++i) {
        const EIStaticModel* const part = model->GetModelPart(parts[i]);
        if (part && part->GetModel()) part->GetModel()->Draw(prc);
    }
    // The bones are loaded again because drawing the parts may have left other model matrices
    // behind, and the glasses must follow the head.
    if (nodes) prc->ModelMatrixList(nodes, count);
    if (const EIStaticModel* const glasses = model->GetModelPart(Character::kVOK_GLASSES_MORVO))
        if (glasses->GetModel()) glasses->GetModel()->Draw(prc);
}

void EVoks3DHead::DrawBorder(ERC* prc) const
{
    if (m_pHeadBorder) m_pHeadBorder->Select(prc, 0);
    const TRect<float>& clip = m_win.GetClipIn();
    prc->Rect(EVec2(clip.left - kBorderOverhang, clip.top), EVec2(clip.right + kBorderOverhang, clip.bottom),
              EVec2(0.0f, 1.0f), EVec2(1.0f, 0.0f), kBorderYellow, 0.0f);
}

void EVoks3DHead::SelectRemembered(ERC* prc, EWindow* window, E3DWindow* window3D)
{
    // The 3-D window takes precedence when both were current.
    if (window3D) window3D->Select(prc);
    else if (window) window->Select(prc);
}

void EVoks3DHead::Draw(ERC* prc, structDrawCBparams* params)
{
    if (!prc || !params || !params->TL || !params->BR || !m_pEVok) return;
    const CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    if (director && director->IsInControl() && director->GetLetterBox()) return;
    // Remembered before the head's own window is selected, which would replace them.
    EWindow* const window = EWindow::GetCurrentWindow();
    E3DWindow* const window3D = EWindow::GetCurrent3DWindow();
    SetViewport(*params);

    // The viewport is already set because the border is measured from it. This path leaves the
    // animation controller and the model untouched.
    if (m_pEVok->HasQueuedOperation()) {
        SelectAndClear(prc);
        SelectRemembered(prc, window, window3D);
        DrawBorder(prc);
        return;
    }

    EAnimController& ac = *m_pEVok->GetAnimController();
    // The pose must be computed before AimCamera asks for the bones' orientations.
    ac.Compute(m_pEVok->GetDrawMatrix());
    const EMat4* const nodes = ac.GetNodeMatrices();
    const int32_t count = ac.GetNodeCount();
    if (nodes) prc->ModelMatrixList(nodes, count);
    AimCamera(ac, AimFor());
    SelectAndClear(prc);
    SetLights(prc);
    if (m_pEVok->GetVokModel() && !m_pEVok->m_bVokIsHidden) DrawBody(prc, nodes, count);
    if (nodes) prc->ModelMatrixList(nodes, count);
    SelectRemembered(prc, window, window3D);
}
