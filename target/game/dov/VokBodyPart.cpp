#include "target/game/dov/VokBodyPart.h"

#include "target/game/simulator/object/InventoryItem.h"

void VokBodyPart::CopyFromClothingItem(const ClothingItem* item)
{
    if (!item) return;
    m_setIndex = item->GetClothingSetIndex();
    m_styleIndex = item->GetStyleIndex();
    m_textureIndex = item->GetTextureIndex();
    m_degradation = item->GetDegradationState();
    m_bDamaged = item->GetIsDamaged();
}

uint32_t VokBodyPart::Repair()
{
    if (m_degradation > 0) {
        --m_degradation;
        return kChangedWear;
    }
    if (m_bDamaged) {
        m_bDamaged = false;
        return kChangedDamage;
    }
    return 0;
}

int32_t VokBodyPart::GetHitPointsPerDegradationState() const
{
    const Vok::BodyPartGeometryMorvo set = DovUtils::GetClothingSetData(m_bMale, m_part, m_setIndex);
    if (!set) return 0;
    const int32_t left = m_degradation < kNumDegradationStates ? kNumDegradationStates - m_degradation : 0;
    return int32_t(set.hitPoints()) * left / kNumDegradationStates;
}
