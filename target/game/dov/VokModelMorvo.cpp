#include "target/game/dov/VokModelMorvo.h"

#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ResourceManager.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/VokModelPart.h"
#include "target/game/dov/VokPartsMapSize.h"
#include "target/game/level/EIStaticModel.h"

#include <new>

using namespace Character;

VokModelMorvo::~VokModelMorvo() { FreeBody(); }

void VokModelMorvo::FreeBody()
{
    if (m_parts[0] == m_pBody) m_parts[0] = nullptr;
    delete m_pBody;
    m_pBody = nullptr;
}

void VokModelMorvo::Init(DovVokDescription* description, bool)
{
    m_pDescription = description;
    FreeBody();
    if (!description) return;
    const char* const name = description->GetFlag(0) ? kMaleBodyName : kFemaleBodyName;
    m_pBody = new (std::nothrow) EIStaticModel;
    if (!m_pBody) return;
    m_pBody->SetModel(EResourceManager::CalcId(name), false, nullptr, nullptr);
    m_parts[0] = m_pBody;
}

EIStaticModel* VokModelMorvo::GetModelPart(int32_t part) const
{
    return part >= 0 && part < kNumBodyParts ? m_parts[part] : nullptr;
}

void VokModelMorvo::SetModelPartForTest(int32_t part, EIStaticModel* model)
{
    if (part < 0 || part >= kNumBodyParts) return;
    if (part == 0) FreeBody();
    m_parts[part] = model;
}

int32_t VokModelMorvo::GetImageModels(eImageModelSetType, EIStaticModel** out, int32_t max) const
{
    int32_t count = 0;
    for (int32_t part = GetBodyPartStart(); part < GetBodyPartEnd() && count < max; ++part)
        if (EIStaticModel* const model = GetModelPart(part)) out[count++] = model;
    return count;
}

VokModelMorvo::VokModelMorvo()
{
    UpdateVokPartsMapSizeMultiplier();
    for (int32_t i = 0; i < kNumQuadrants; ++i)
        m_vokTexturePart[i].Init(this, eVokPartsMapLocation(i), DovVokDescription::s_VokPartsMapNames[i]);
}

void VokModelMorvo::SetVokDescription(DovVokDescription* description)
{
    if (description == nullptr) return;
    m_pDescription = description;
    for (VokModelPart* const part : m_pVokModelPart) {
        if (part != nullptr) part->SetVokDescription(*description);
    }
}

namespace {

bool IsPersonBodyPart(eBodyPart bodyPart)
{
    return bodyPart >= kVOK_HEAD_MORVO && bodyPart <= kVOK_UNUSED_BODY_PART_MORVO;
}

}  // namespace

VokModelPart* VokModelMorvo::GetVokModelPart(eBodyPart bodyPart) const
{
    return IsPersonBodyPart(bodyPart) ? m_pVokModelPart[DovUtils::GetBodyPartIndex(bodyPart)] : nullptr;
}

void VokModelMorvo::SetVokModelPart(eBodyPart bodyPart, VokModelPart* part)
{
    if (IsPersonBodyPart(bodyPart)) m_pVokModelPart[DovUtils::GetBodyPartIndex(bodyPart)] = part;
}

ERTexture* VokModelMorvo::GetQuadrantTexture(eVokPartsMapLocation location) const
{
    return location >= 0 && location < kNumQuadrants ? m_vokTexturePart[location].GetTexture() : nullptr;
}

VokTexturePart* VokModelMorvo::GetTexturePart(eVokPartsMapLocation location)
{
    return location >= 0 && location < kNumQuadrants ? &m_vokTexturePart[location] : nullptr;
}

void VokModelMorvo::CompositeSkinPart(uint8_t quadrant)
{
    if (quadrant < kNumQuadrants) m_vokTexturePart[quadrant].Composite();
}

eMorphTargetRegion VokModelMorvo::GetMorphRegionStart(eBodyPart bodyPart)
{
    switch (int32_t(bodyPart)) {
    case kVOK_HEAD_MORVO: return kMORPH_TARGET_REGION_VOK_EYES;
    // The head of the older body-part layout.
    case 1: return kMORPH_TARGET_REGION_VOK_EYES;
    case kPET_HEAD: return eMorphTargetRegion(4);
    case kPET_EYES_REGION_BEARD: return eMorphTargetRegion(7);
    case kPET_SNOUT_REGION_BEARD: return eMorphTargetRegion(8);
    default: return kMORPH_TARGET_REGION_INVALID_REGION;
    }
}

bool VokModelMorvo::BrowseTarget(eBodyPart bodyPart, eMorphTargetRegion morphRegion, ERModel*& model,
                                 int32_t& local) const
{
    const eMorphTargetRegion start = GetMorphRegionStart(bodyPart);
    if (start == kMORPH_TARGET_REGION_INVALID_REGION || morphRegion == kMORPH_TARGET_REGION_INVALID_REGION)
        return false;
    const VokModelPart* const part = GetVokModelPart(bodyPart);
    model = part != nullptr && part->GetModel() != nullptr ? part->GetModel()->GetModel() : nullptr;
    local = int32_t(morphRegion) - int32_t(start);
    return model != nullptr;
}

void VokModelMorvo::UnregisterUserSelectedMorphTargetsInRegion(eBodyPart bodyPart, eMorphTargetRegion morphRegion)
{
    ERModel* model = nullptr;
    int32_t local = 0;
    if (BrowseTarget(bodyPart, morphRegion, model, local)) model->UnregisterUserSelectedMorphTargetInRegion(local);
}

void VokModelMorvo::PromoteCurrentBrowseMorphTargets(eBodyPart bodyPart, eMorphTargetRegion morphRegion)
{
    ERModel* model = nullptr;
    int32_t local = 0;
    if (BrowseTarget(bodyPart, morphRegion, model, local)) model->PromoteCurrentBrowseMorphTarget(local);
}

void VokModelMorvo::CopyWeightsFromUserSelectedToCurrentBrowse(eBodyPart bodyPart, eMorphTargetRegion morphRegion)
{
    ERModel* model = nullptr;
    int32_t local = 0;
    if (BrowseTarget(bodyPart, morphRegion, model, local)) model->CopyWeightsFromUserSelectedToCurrentBrowse(local);
}

void VokModelMorvo::UnregisterCurrentBrowseMorphTargets(eBodyPart bodyPart)
{
    ERModel* model = nullptr;
    int32_t local = 0;
    if (BrowseTarget(bodyPart, kMORPH_TARGET_REGION_VOK_EYES, model, local)) model->UnregisterCurrentBrowseMorphTargets();
}

void VokModelMorvo::LoadCurrentBrowseMorphTargets(eBodyPart bodyPart, eMorphTargetRegion morphRegion)
{
    if (VokModelPart* const part = GetVokModelPart(bodyPart)) part->LoadCurrentBrowseMorphTargets(morphRegion);
}
