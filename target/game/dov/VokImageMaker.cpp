/*
 * Draws a chosen group of one person's body parts into an image, using the base class's camera and
 * image handling. The species selects skeleton and animation, and SetImageModels fills a table
 * with one model pointer per body part. PoseCharacter has to run before RenderCharacter, which
 * draws with the node matrices the pose left in m_ac. The table only borrows its models, so
 * clearing it frees nothing.
 */
#include "target/game/dov/VokImageMaker.h"

#include "common/engine/graphics/EACTrack.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/animation/VokRenderer.h"
#include "target/game/dov/VokModelMorvo.h"

VokImageMaker::VokImageMaker(VokModelMorvo* model)
{
    Init();
    // Stored after Init, which sets the model pointer to null.
    m_pVokModel = model;
}

VokImageMaker::~VokImageMaker() { Shutdown(); }

bool VokImageMaker::Init()
{
    SetToDefaultValues();
    return true;
}

void VokImageMaker::Shutdown()
{
    ReleaseBackground();
    for (const EIStaticModel*& model : m_pModels) model = nullptr;
}

void VokImageMaker::Reset()
{
    Shutdown();
    Init();
    SetToDefaultValues();
}

void VokImageMaker::SetToDefaultValues()
{
    SetSpecies(Character::kVokFemale);
    m_pSkinShader = nullptr;
    OverrideImageSize(32, 32, 8);
    m_bSepia = false;
    m_pVokModel = nullptr;
    for (const EIStaticModel*& model : m_pModels) model = nullptr;
    SetDefaultLightsAndCamera();
}

void VokImageMaker::SetSpecies(eSpecies species)
{
    m_nSpecies = species;
    // Replaces any animation set before, so a pose override has to follow this call.
    m_animId = kDefaultAnimID[VokModelMorvo::ConvertSpeciesToGenderIndex(species)];
}

// A body part whose index falls outside the table is ignored.
void VokImageMaker::SetModel(eBodyPart bodyPart, const EIStaticModel* model)
{
    const int32_t index = DovUtils::GetBodyPartIndex(bodyPart);
    if (index >= 0 && index < kNumModels) m_pModels[index] = model;
}

void VokImageMaker::SetImageModels(eImageModelSetType type)
{
    if (!m_pVokModel) return;
    eBodyPart parts[kNumModels];
    uint32_t count = 0;
    m_pVokModel->GetImageModels(type, parts, kNumModels, count);
    // Slots outside the set keep what they held, so sets add up until the table is cleared. A part
    // without a model stores null.
    for (uint32_t i = 0; i < count && i < uint32_t(kNumModels); ++i)
        SetModel(parts[i], m_pVokModel->GetModelPart(parts[i]));
}

void VokImageMaker::PoseCharacter(ERC* rc)
{
    const int32_t gender = VokModelMorvo::ConvertSpeciesToGenderIndex(m_nSpecies);
    m_ac.Init(kSkeletonID[gender], E_AC_SINGLE_ANIM_TYPE, 0);
    m_ac.SetTrackAnim(E_AC_IDLE_TRACK, m_animId, -1, -1.0f, nullptr);
    m_ac.SetModelScaler(kModelScale);
    EMat4 placement;
    placement.Id();
    m_ac.Compute(placement);
    const int32_t count = m_ac.GetNodeCount();
    // Matrices are handed over only when there is a context and at least one node.
    if (rc && m_ac.GetNodeMatrices() && count > 0) rc->ModelMatrixList(m_ac.GetNodeMatrices(), count);
}

void VokImageMaker::RenderCharacter(ERC* rc)
{
    if (!m_pVokModel) return;
    const int32_t count = m_ac.GetNodeCount();
    VokRenderer::Render(rc, m_pVokModel, m_pModels, m_ac, m_pSkinShader, m_ac.GetNodeMatrices(),
                        unsigned(count > 0 ? count : 0));
}
