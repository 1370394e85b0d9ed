// DovUtils: character creation's look-ups of body parts and clothing sets.
// Until character creation lands this is its least stand-in: the body-part
// type records and the clothing sets of each sex and body part are what tests
// register (ResetForTest empties them); names match without regard to case.
#pragma once

#include <cstdint>

namespace Character {
// Only the values the simulator names; the rest come from the data.
enum eBodyPart : int32_t { kBodyPartTorso = 30, kBodyPartShoes = 32, kBodyPartUnknown = 40 };
}  // namespace Character
using Character::eBodyPart;

// A body part's type record: its name and flags (0x80: its clothing may be dyed).
struct BodyPartTypeInfo {
    eBodyPart part = Character::kBodyPartUnknown;
    const char* name = "";
    uint32_t flags = 0;
};

struct ClothingSetData {
    static constexpr int32_t kMaxTextureVariations = 8;
    int32_t hitPoints = 0;
    int32_t numTextureVariations = 0;
};

class DovUtils {
public:
    static constexpr uint32_t kDyeableFlag = 0x80;

    // kBodyPartUnknown when no record has the name.
    static eBodyPart GetBodyPartByName(const char* name);
    // Null when no body part is registered.
    static const BodyPartTypeInfo* GetBodyPartTypeInfoTable();
    static int32_t GetBodyPartTypeInfoCount();
    // The part's position in the table; -1 when it has none.
    static int32_t GetBodyPartIndex(eBodyPart part);
    // Sets of one sex and part are numbered from 1 in the order registered;
    // 0 names none.
    static uint8_t GetClothingSetIndexByName(bool male, eBodyPart part, const char* setName);
    static const ClothingSetData* GetClothingSetData(bool male, eBodyPart part, uint8_t index);

    // Whether character creation picks an archetype rather than clothes;
    // the creation screens set it once they land.
    static bool UseArchetype() { return s_bUseArchetype; }
    static void SetUseArchetypeForTest(bool on) { s_bUseArchetype = on; }

    static bool AddBodyPartForTest(const BodyPartTypeInfo& info);
    static bool AddClothingSetForTest(bool male, eBodyPart part, const char* name, const ClothingSetData& data);
    static void ResetForTest();

private:
    static inline bool s_bUseArchetype = false;
};
