// VokBodyPart: one body part of a person's appearance: the clothing set,
// style, texture, wear and damage it shows, and the inventory's clothing item
// it stands for (not owned). Until character creation lands this is its
// least stand-in: a repair step takes one wear state off, then clears the
// damage; hit points follow the set's share for the wear left; the icon id
// is made from the set and texture; every part's nude clothing set is set 0
// for either sex.
#pragma once

#include "target/game/dov/DovUtils.h"

#include <cstdint>

class ClothingItem;

class VokBodyPart {
public:
    static constexpr uint8_t kNumDegradationStates = 4;
    // Repair's change flags.
    static constexpr uint32_t kChangedWear = 0x1;
    static constexpr uint32_t kChangedDamage = 0x2;
    static constexpr uint8_t kStandInNudeClothingSet = 0;

    // The caller deletes it.
    static VokBodyPart* CreateInstance(eBodyPart part, bool male) { return new VokBodyPart(part, male); }
    explicit VokBodyPart(eBodyPart part = Character::kVOK_UNUSED_BODY_PART_MORVO, bool male = false)
        : m_part(part), m_bMale(male)
    {
    }

    void CopyFromClothingItem(const ClothingItem* item);
    void SetClothingItem(ClothingItem* item) { m_pClothingItem = item; }
    ClothingItem* GetClothingItem() const { return m_pClothingItem; }
    uint32_t GetIconTextureID() const { return 0x1C000000u | (uint32_t(m_setIndex) << 8) | m_textureIndex; }
    // One step; 0 once whole.
    uint32_t Repair();
    int32_t GetHitPointsPerDegradationState() const;

    eBodyPart GetBodyPart() const { return m_part; }
    bool IsMale() const { return m_bMale; }
    uint8_t GetClothingSetIndex() const { return m_setIndex; }
    uint8_t GetNudeClothingSetIndex(bool /*male*/) const { return kStandInNudeClothingSet; }
    uint8_t GetStyleIndex() const { return m_styleIndex; }
    uint8_t GetTextureIndex() const { return m_textureIndex; }
    uint8_t GetDegradationState() const { return m_degradation; }
    bool GetIsDamaged() const { return m_bDamaged; }
    void SetClothingSetIndex(uint8_t v) { m_setIndex = v; }
    void SetDegradationState(uint8_t v) { m_degradation = v; }
    void SetIsDamaged(bool on) { m_bDamaged = on; }

private:
    eBodyPart m_part;
    bool m_bMale;
    uint8_t m_setIndex = 0;
    uint8_t m_styleIndex = 0;
    uint8_t m_textureIndex = 0;
    uint8_t m_degradation = 0;
    bool m_bDamaged = false;
    ClothingItem* m_pClothingItem = nullptr;
};
