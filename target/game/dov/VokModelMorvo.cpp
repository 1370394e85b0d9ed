#include "target/game/dov/VokModelMorvo.h"

#include "common/engine/resource/ResourceManager.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/level/EIStaticModel.h"

#include <new>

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
