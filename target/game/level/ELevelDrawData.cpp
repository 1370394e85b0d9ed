/*
 * Filters state changes on their way to the render context by comparing addresses, not contents.
 * Setup has to run first, as it supplies the context and forgets what the last frame sent. A
 * matrix or light set edited in place therefore goes unnoticed until a Dirty call or
 * ForceModelMatrix. Model matrix and animation controller replace each other, so setting one
 * forgets the other.
 */
#include "target/game/level/ELevelDrawData.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERShader.h"

ELevelDrawData::ELevelDrawData()
{
    m_mSkyDome.Id();
    m_mSkyDome.d[0] = 0.03f;
    m_mSkyDome.d[5] = 0.03f;
    m_mSkyDome.d[10] = 0.03f;
    m_mShadowView.Id();
}

void ELevelDrawData::Setup(ERC* rc, E3DWindow* win, const EVec3& light)
{
    prc = rc;
    pWin = win;
    vEyePos = win->GetLookPos();
    // Only the last row is replaced, so the dome moves with the window's matrix and keeps its 0.03
    // scale from the constructor.
    for (int c = 12; c < 16; ++c) m_mSkyDome.d[c] = win->m_mLookAtPos.d[c];
    m_vOutsideLight = EVec3(light.x, light.y, light.z - 0.4f);
    m_vOutsideLight.Normalize();
    // Projects along the light onto the ground: z is dropped and x and y
    // move by the light's slope.
    const float k = -1.0f / m_vOutsideLight.z;
    EMat4 project;
    project.Id();
    project.d[8] = m_vOutsideLight.x / k;
    project.d[9] = m_vOutsideLight.y / k;
    project.d[10] = 0.0f;
    m_mShadowView = project * win->m_mLookAt;
    // Matrices such as m_mShadowView keep their address from frame to frame while their contents
    // change, so a remembered pointer would wrongly suppress the send.
    m_pCurrShader = 0;
    m_pmCurrModelMatrix = nullptr;
    m_pmCurrViewMatrix = nullptr;
    m_pCurrAnimController = nullptr;
    m_plCurrLights = nullptr;
}

void ELevelDrawData::ChangeShader(ERShader* s, unsigned pass)
{
    // The pass is not compared; another pass of the same shader needs DirtyShader first.
    if (reinterpret_cast<uintptr_t>(s) == m_pCurrShader) return;
    m_pCurrShader = reinterpret_cast<uintptr_t>(s);
    if (s) s->Select(prc, pass);
}

void ELevelDrawData::ChangeShaderShadow(ERShader* s)
{
    // Selects without comparing, unlike ChangeShader.
    m_pCurrShader = reinterpret_cast<uintptr_t>(s) | 1u;
    if (s) s->SelectForShadowMask(prc);
}

void ELevelDrawData::AnimController(EAnimController* ac, int useList)
{
    if (ac == m_pCurrAnimController) return;
    m_pCurrAnimController = ac;
    // The node matrices overwrite the model matrix, so the next ModelMatrix call must send even
    // the same pointer.
    m_pmCurrModelMatrix = nullptr;
    if (!ac || !prc) return;
    if (useList)
        prc->ModelMatrixList(ac->GetNodeMatrices(), ac->GetNodeCount());
    else
        prc->ModelMatrices(ac->GetNodeMatrices(), ac->GetNodeCount());
}

void ELevelDrawData::ModelMatrix(const EMat4* m)
{
    if (m != m_pmCurrModelMatrix) ForceModelMatrix(m);
}

void ELevelDrawData::ForceModelMatrix(const EMat4* m)
{
    m_pmCurrModelMatrix = m;
    m_pCurrAnimController = nullptr;
    if (prc && m) prc->ModelMatrix(m);
}

void ELevelDrawData::ViewMatrix(const EMat4* m)
{
    if (m == m_pmCurrViewMatrix) return;
    m_pmCurrViewMatrix = m;
    if (prc && m) prc->ViewMatrix(m, 0, 0.0f);
}

void ELevelDrawData::Lights(ELights* l)
{
    if (l == m_plCurrLights) return;
    m_plCurrLights = l;
    if (prc) prc->Lights(l);
}

void ELevelDrawData::DirtyShader()
{
    m_pCurrShader = 0;
    EShader::DirtyShader();
}
