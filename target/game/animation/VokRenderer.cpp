/*
 * Draws a person model in three stages: morph its parts, load the pose, then draw the parts in the
 * model's render order. Both Render forms and RenderNoShader share Prepare for the first two
 * stages and differ in which parts they draw and by which draw call. Nothing is kept between
 * calls; the morphed strips live in the part models.
 */
#include "target/game/animation/VokRenderer.h"

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/EIStaticModel.h"

void VokRenderer::MorphParts(VokModelMorvo* pVokModel, bool morphHead)
{
    if (!pVokModel) return;
    // The end part is included in the range.
    for (int32_t i = pVokModel->GetBodyPartStart(); i <= pVokModel->GetBodyPartEnd(); ++i) {
        const auto part = eBodyPart(i);
        const EIStaticModel* const modelPart = pVokModel->GetModelPart(part);
        ERModel* const model = modelPart ? modelPart->GetModel() : nullptr;
        if (!model) continue;
        // A part skipped here keeps the strips and display list of its last morph.
        if (pVokModel->BodyPartCanBeMorphedByMorphTargets(part) && !morphHead) continue;
        // The order matters: the reset drops the previous morph so that the lattices and targets
        // do not pile up on it, and the display list is built last, from the finished strips.
        model->ResetStripsMorph();
        model->ApplyLatticesToStripsMorph();
        model->ApplyMorphTargetsToStripsMorph();
        model->BuildDisplayListStripsMorph();
    }
}

// Uses prc and the node matrices unchecked, so the public callers test prc first. A null shader
// just leaves the current selection alone.
void VokRenderer::Prepare(ERC* prc, VokModelMorvo* pVokModel, const EAnimController& animController,
                          EShader* shader, const EMat4* animNodes, unsigned int numAnimNodes, bool morphHead)
{
    if (shader) shader->Select(prc, 0);
    MorphParts(pVokModel, morphHead);
    prc->ModelMatrixList(animNodes, int(numAnimNodes));
    animController.SetVertexMorphWeights(prc);
}

void VokRenderer::Render(ERC* prc, VokModelMorvo* pVokModel, const EAnimController& animController, EShader* shader,
                         const EMat4* animNodes, unsigned int numAnimNodes, bool morphHead, bool bRenderBody, bool)
{
    if (!prc || !pVokModel) return;
    Prepare(prc, pVokModel, animController, shader, animNodes, numAnimNodes, morphHead);
    if (!bRenderBody) return;
    for (uint32_t i = 0; i < pVokModel->GetNumRenderableBodyParts(); ++i)
        if (EIStaticModel* const part = pVokModel->GetModelPart(pVokModel->GetBodyPartInRenderOrder(i)))
            part->DrawImmediate(prc, nullptr);
}

void VokRenderer::Render(ERC* prc, VokModelMorvo* pVokModel, const EIStaticModel* const* pRenderableModels,
                         const EAnimController& animController, EShader* shader, const EMat4* animNodes,
                         unsigned int numAnimNodes)
{
    if (!prc || !pVokModel || !pRenderableModels) return;
    // Morphs the head as well, and does so for parts the list below then leaves out.
    Prepare(prc, pVokModel, animController, shader, animNodes, numAnimNodes, true);
    for (uint32_t i = 0; i < pVokModel->GetNumRenderableBodyParts(); ++i) {
        const eBodyPart bodyPart = pVokModel->GetBodyPartInRenderOrder(i);
        EIStaticModel* const part = pVokModel->GetModelPart(bodyPart);
        const int32_t k = DovUtils::GetBodyPartIndex(bodyPart);
        // The index is checked before the list is read, so the list needs 15 entries, 0 to 14. A
        // part replaced in the model since the list was filled no longer matches by address and is
        // not drawn.
        if (!part || k < 0 || k >= kNumPartSlots || pRenderableModels[k] != part) continue;
        part->DrawImmediate(prc, nullptr);
    }
}

void VokRenderer::RenderNoShader(ERC* prc, VokModelMorvo* pVokModel, const EAnimController& animController,
                                 EShader* shader, EMat4* animNodes, unsigned int numAnimNodes, bool morphHead)
{
    if (!prc || !pVokModel) return;
    // A shader that is passed in is still selected here; only the part draws go without one.
    Prepare(prc, pVokModel, animController, shader, animNodes, numAnimNodes, morphHead);
    for (uint32_t i = 0; i < pVokModel->GetNumRenderableBodyParts(); ++i)
        if (EIStaticModel* const part = pVokModel->GetModelPart(pVokModel->GetBodyPartInRenderOrder(i)))
            part->DrawImmediateNoShader(prc, nullptr);
}
