/*
 * Each Update builds a root orientation and has the animation controller compute the skeleton's
 * pose from it; Render then passes the controller's node matrices to the model drawing. Render
 * computes no pose itself, so Update has to run before it for a change of place or animation to
 * show.
 */
#include "target/game/animation/CachedVokRenderer.h"

#include "common/engine/graphics/EACTrack.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/animation/VokRenderer.h"

CachedVokRenderer::CachedVokRenderer(VokModelMorvo* model) : m_pVokModel(model)
{
    if (!model) return;
    m_AC.SetModelScaler(kModelScaler);
    m_AC.SetGlobalSpeed(1.0f);
    m_AC.Init(kSkeletonId, E_AC_VOK_TYPE, 0);
    m_AC.SetTrackAnim(E_AC_IDLE_TRACK, kDefaultIdleAnimId, -1, -1.0f, nullptr);
}

void CachedVokRenderer::SetAnim(const char* name)
{
    // The pointer is kept, not a copy of the text, so the string must stay valid for as long as
    // GetAnim may be used.
    m_szAnim = name;
    m_AC.SetTrackAnim(E_AC_IDLE_TRACK, name);
}

void CachedVokRenderer::Update()
{
    EMat4 orient;
    orient.Id();
    if (m_bUseBoneRendering)
        SequenceManager::GetSingleton()->GetVokOrientationForBoneRendering(int32_t(m_index), orient);
    else
        EAnimController::CalcOrientMatrix(m_vPos, EVec3(0.0f, 0.0f, m_fRot), EVec3(1.0f), orient);
    m_AC.Update(nullptr, nullptr, EVec3(1.0f));
    m_AC.Compute(orient);
}

void CachedVokRenderer::Render(ERC* prc)
{
    EMat4* const nodes = m_AC.GetNodeMatrices();
    const int32_t count = m_AC.GetNodeCount();
    if (!prc || !m_pVokModel || !nodes || count <= 0) return;
    prc->ModelMatrixList(nodes, count);
    VokRenderer::Render(prc, m_pVokModel, m_AC, nullptr, nodes, unsigned(count), true, true, true);
}

void CachedVokRenderer::GetBoneOrientation(int32_t bone, EMat4& out) const
{
    if (bone >= 0 && bone < m_AC.GetNodeCount()) m_AC.CalcNodeOrient(bone, out);
}
