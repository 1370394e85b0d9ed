// DovVokDescription: a person's appearance as character creation makes it.
// Until character creation lands this is its least stand-in: the leading
// identifier that marks a valid description, the first and last names (32
// characters each, terminator included) and the portrait slot (-1 = none).
// Player-made person types own one each; the object folder saves it with
// them. Clothing reads its sex flag and body parts and repairs them.
#pragma once

#include "target/game/dov/VokBodyPart.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/weather/Weather.h"

#include <cstdint>

class InventoryItems;
class ReconBuffer;

class DovVokDescription {
public:
    static constexpr int16_t kUniqueIdentifier = static_cast<int16_t>(0xFEED);
    static constexpr int32_t kNameLength = 32;

    // A male default sets flag 0.
    explicit DovVokDescription(bool male = false)
    {
        SetFlag(0, male);
        for (int32_t i = 0; i < kNumBodyParts; ++i) m_bodyParts[i] = VokBodyPart(eBodyPart(i), false);
    }
    DovVokDescription(const DovVokDescription& other) = default;
    DovVokDescription& operator=(const DovVokDescription& other) = default;
    virtual ~DovVokDescription() = default;

    // The identifier first unless the caller read it already, then the names
    // and the portrait slot. Names longer than the field are cut to it.
    virtual void DoStream(ReconBuffer* r, int32_t version, bool withIdentifier = true);
    // Reads (or writes) the leading identifier alone; the value streamed.
    int16_t StreamReadUniqueIdentifier(ReconBuffer* r, int32_t version);

    // The names, cut to 31 characters.
    BString2 GetFirstName() const { return BString2(m_firstName); }
    BString2 GetLastName() const { return BString2(m_lastName); }
    void SetFirstName(const BString2& name) { CopyName(name, m_firstName); }
    void SetLastName(const BString2& name) { CopyName(name, m_lastName); }

    int32_t m_nThumbnailIndex = -1;

    // Weather damage answers the parts it changed as bits
    // (0 and 1 need the drawable rebuilt); the stand-in keeps the last
    // damage and answers the bits a test gave it.
    uint32_t ApplyDamage(int16_t neighborID, const Weather::DamageEvent& damage, int32_t)
    {
        m_LastDamagedNeighbor = neighborID;
        m_LastDamage = damage;
        ++m_DamageCount;
        return m_DamageResultForTest;
    }
    uint32_t m_Flags = 0;
    int16_t m_LastDamagedNeighbor = 0;
    Weather::DamageEvent m_LastDamage;
    int32_t m_DamageCount = 0;
    uint32_t m_DamageResultForTest = 0;

private:
    static void CopyName(const BString2& name, char16_t* field);
    void StreamName(ReconBuffer* r, char16_t* field);

    int16_t m_uniqueIdentifier = kUniqueIdentifier;
    char16_t m_firstName[kNameLength] = {};
    char16_t m_lastName[kNameLength] = {};

public:
    // What clothing reads of the appearance: the character flags (flag 0:
    // male) and one body part per eBodyPart value up to the unused part.
    static constexpr int32_t kNumBodyParts = Character::kVOK_UNUSED_BODY_PART_MORVO + 1;
    bool GetFlag(int32_t i) const { return i >= 0 && i < 32 && ((m_Flags >> i) & 1u) != 0; }
    void SetFlag(int32_t i, bool on)
    {
        if (i < 0 || i >= 32) return;
        m_Flags = on ? m_Flags | (1u << i) : m_Flags & ~(1u << i);
    }
    // Null outside the body parts.
    VokBodyPart* GetBodyPart(eBodyPart part)
    {
        return part >= 0 && part < kNumBodyParts ? &m_bodyParts[part] : nullptr;
    }
    const VokBodyPart* GetBodyPart(eBodyPart part) const
    {
        return part >= 0 && part < kNumBodyParts ? &m_bodyParts[part] : nullptr;
    }
    // One repair step of the part; its change flags (0 when nothing changed).
    uint32_t Repair(eBodyPart part)
    {
        VokBodyPart* const p = GetBodyPart(part);
        return p ? p->Repair() : 0;
    }

private:
    VokBodyPart m_bodyParts[kNumBodyParts];

public:
    // What the neighbour record reads and copies: the species the
    // description is of (as tests set it) and the whole appearance.
    int32_t GetVokType() const { return m_VokType; }
    void CopyFrom(const DovVokDescription& other) { *this = other; }
    int32_t m_VokType = 0;

    // What the animator's costumes ask: dressing in a named costume (false,
    // and nothing changed, for a name no costume has) and the check after
    // the own clothes are copied back, which the stand-in answers from the
    // leading identifier. The stand-in only records the costume worn ("" for
    // the own clothes).
    bool ChangeToCostume(const char* name);
    bool Verify() const { return m_uniqueIdentifier == kUniqueIdentifier; }
    const char* GetCostume() const { return m_costume; }
    static constexpr int32_t kCostumeNameLength = 24;
    char m_costume[kCostumeNameLength] = {};

    // What family creation asks of it: an empty appearance of a sex (flag 0
    // set for male, names cleared), the archetype the person was made from,
    // and the worn clothing put into the family's inventory, which the
    // stand-in only counts.
    void ClearVok(bool male)
    {
        m_firstName[0] = 0;
        m_lastName[0] = 0;
        m_Flags = 0;
        SetFlag(0, male);
    }
    int32_t GetArchetype() const { return m_archetype; }
    void SetArchetype(int32_t archetype) { m_archetype = archetype; }
    void CreateWornClothingItemsInInventory(InventoryItems*, int16_t /*neighborId*/, bool /*notFirst*/)
    {
        ++m_WornClothingCreations;
    }
    int32_t m_archetype = 0;
    int32_t m_WornClothingCreations = 0;

    // What the person drawable asks: the skin colour it records for the
    // neighbour, and dressing each body part in the clothing item the
    // neighbour's inventory holds for it, which the stand-in only records.
    int16_t GetSkinColor() const { return m_skinColor; }
    void SetAllClothingItemsFromInventory(int16_t neighborId)
    {
        m_LastClothedNeighbor = neighborId;
        ++m_ClothingFromInventoryCalls;
    }
    int16_t m_skinColor = 0;
    int16_t m_LastClothedNeighbor = 0;
    int32_t m_ClothingFromInventoryCalls = 0;

    // What the body sliders read: the lattice value of each region (head,
    // torso, arms, legs); 0 outside them.
    static constexpr int32_t kNumLatticeMorphRegions = 4;
    float GetLatticeMorphValue(int32_t region) const
    {
        return region >= 0 && region < kNumLatticeMorphRegions ? m_fLatticeMorphValues[region] : 0.0f;
    }
    void SetLatticeMorphValue(int32_t region, float value)
    {
        if (region >= 0 && region < kNumLatticeMorphRegions) m_fLatticeMorphValues[region] = value;
    }
    float m_fLatticeMorphValues[kNumLatticeMorphRegions] = {};
};
