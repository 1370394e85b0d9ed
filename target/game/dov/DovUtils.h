// DovUtils: what the appearance record, its parts and the character-creation
// screens share: the numbering of body parts, the appearance tables and
// their rows (Vok::... views into the character-creation image), icon and
// texture ids, and whether character creation is choosing an archetype or
// editing a person of the neighbourhood. All static. The image is the hub's
// character-creation image, else the one the quick-data manager has under
// its id; the first found is referenced once and held for the run.
#pragma once

#include "common/base/core/EFixedString.h"
#include "target/game/dov/DovTables.h"

#include <cstdint>

class ClothingItem;
class ERQuickdata;
class InventoryItems;

namespace Character {

// This product's parts are 26..40; 0..25 name an earlier product's parts and
// 41..65 animal parts, which are only translated or ignored.
enum eBodyPart : int32_t {
    kVOK_GLASSES_LUSK = 0,
    kVOK_BODY_PARTS_LUSK_BEGIN = kVOK_GLASSES_LUSK,
    kVOK_HEAD_LUSK,
    kVOK_HAIR_TOP_LUSK,
    kVOK_HAIR_BOTTOM_LUSK,
    kVOK_HAIR_ACCESSORY1_LUSK,
    kVOK_HAIR_ACCESSORY2_LUSK,
    kVOK_HAIR_ACCESSORY3_LUSK,
    kVOK_INNER_LAYER_TORSO_TORSO_LUSK,
    kVOK_INNER_LAYER_TORSO_SLEEVE_LUSK,
    kVOK_MID_LAYER_TORSO_TORSO_LUSK,
    kVOK_MID_LAYER_TORSO_COLLAR_LUSK,
    kVOK_MID_LAYER_TORSO_SLEEVE_LUSK,
    kVOK_OUTER_LAYER_TORSO_TORSO_LUSK,
    kVOK_OUTER_LAYER_TORSO_COLLAR_LUSK,
    kVOK_OUTER_LAYER_TORSO_SLEEVE_LUSK,
    kVOK_LOWERBODY_LUSK,
    kVOK_SHOES_SHOE_LUSK,
    kVOK_SHOES_BOOTTOP_LUSK,
    kVOK_FACIALFEATURE_LUSK,
    kVOK_HAT_LUSK,
    kVOK_NECKLACE_EARRING_LUSK,
    kVOK_ARM_ACCESSORY_LUSK,
    kVOK_BELT_BELT_LUSK,
    kVOK_BELT_MUSICPLAYER_LUSK,
    kVOK_BELT_EARBUDS_LUSK,
    kVOK_VEST_SCARF_LUSK,
    kVOK_BODY_PARTS_LUSK_END = kVOK_VEST_SCARF_LUSK,

    kVOK_HEAD_MORVO = 26,
    kVOK_BODY_PARTS_MORVO_BEGIN = kVOK_HEAD_MORVO,
    kVOK_BODY_PARTS_MORVO_BEGIN_DB = kVOK_HEAD_MORVO,
    kVOK_NUM_BODY_PARTS_LUSK = kVOK_HEAD_MORVO,
    kVOK_FACIALFEATURE_MORVO = 27,
    kVOK_HAIR_MORVO = 28,
    kVOK_GLASSES_MORVO = 29,
    kVOK_CLOTHING_BEGIN_MORVO = kVOK_GLASSES_MORVO,
    kVOK_TORSO_MORVO = 30,
    kVOK_LOWERBODY_MORVO = 31,
    kVOK_SHOES_MORVO = 32,
    kVOK_HAT_MORVO = 33,
    kVOK_NECKLACE_EARRING_MORVO = 34,
    kVOK_ARM_ACCESSORY_MORVO = 35,
    kVOK_BELT_MORVO = 36,
    kVOK_ADDON_UPPER_BODY_MORVO = 37,
    kVOK_ADDON_LOWER_BODY_MORVO = 38,
    kVOK_BODY_PARTS_MORVO_END_DB = kVOK_ADDON_LOWER_BODY_MORVO,
    kVOK_SLEEVES_MORVO = 39,
    kVOK_UNUSED_BODY_PART_MORVO = 40,
    kVOK_CLOTHING_END = kVOK_UNUSED_BODY_PART_MORVO,
    kVOK_BODY_PARTS_MORVO_END = kVOK_UNUSED_BODY_PART_MORVO,

    kPET_HEAD = 41,
    kPET_BODY_PARTS_BEGIN = kPET_HEAD,
    kPET_EYES_REGION_BEARD,
    kPET_SNOUT_REGION_BEARD,
    kPET_CRANIUM_REGION_BEARD,
    kPET_EARS,
    kPET_EARS_CARDS,
    kPET_NECK,
    kPET_NECK_CARDS,
    kPET_FRONT_TORSO,
    kPET_FRONT_TORSO_CARDS,
    kPET_HIND_QUARTERS,
    kPET_HIND_QUARTERS_CARDS,
    kPET_FRONT_LEGS,
    kPET_FRONT_LEGS_CARDS,
    kPET_FEET,
    kPET_FEET_CARDS,
    kPET_TAIL,
    kPET_TAIL_CARDS,
    kPET_HAT,
    kPET_GLASSES,
    kPET_SHIRT,
    kPET_COLLAR,
    kPET_SHOES,
    kPET_HEAD_FURCOLOR,
    kPET_BODY_FURCOLOR,
    kPET_BODY_PARTS_END = kPET_BODY_FURCOLOR,

    kINVALID_BODY_PART = 127,
};

constexpr int32_t kVOK_NUM_BODY_PARTS_MORVO_DB = 13;
constexpr int32_t kVOK_NUM_BODY_PARTS_MORVO = 15;
constexpr int32_t kVOK_NUM_MAX_BODY_PARTS_IN_QUADRANT = 16;
constexpr int32_t kPET_NUM_BODY_PARTS_TEXTURE_ONLY = 2;
constexpr int32_t kPET_NUM_BODY_PARTS = 25;
// The data-base index of a part without a table.
constexpr uint8_t kNoBodyPartDBIndex = 127;

enum eSpecies : int32_t {
    kVokMale = 0,
    kVokFemale = 1,
    kLargeDog = 2,
    kSmallDog = 3,
    kCat = 4,
    kInvalidSpecies = 5,
};

}  // namespace Character
using Character::eBodyPart;
using Character::eSpecies;

enum eTattooLocation : int32_t {
    kTATTOO_ARM = 0,
    kTATTOO_TORSO = 1,
    kTATTOO_LOWERBODY = 2,
    kTATTOO_FACE = 3,
    kTATTOO_NONE = 4,
};

enum eArchetype : int32_t {
    kARCHETYPE_RANGER = 0,
    kARCHETYPE_TEACHER,
    kARCHETYPE_MECHANIC,
    kARCHETYPE_EXECUTIVE,
    kARCHETYPE_CHEF,
    kARCHETYPE_MUSICIAN,
    kARCHETYPE_DOCTOR,
    kNUM_ARCHETYPES,
};

class DovUtils {
public:
    using TextureName = TString<128>;

    // The image the look-ups read, null while none is loaded (the next
    // look-up asks again).
    static ERQuickdata* GetQuickdata();
    // Changes whenever the held image is let go: a row kept from before no
    // longer belongs to the image.
    static uint32_t GetQuickdataGeneration() { return s_nQuickdataGeneration; }
    // Lets the held image go; the next look-up finds one again.
    static void ReleaseQuickdata();

    // Tables: null views (or empty lists) when the row or table is missing.
    static Vok::BodyPartTypeInfoTableMorvo GetBodyPartTypeInfoTableRow();
    static VECTOR<Vok::BodyPartTypeInfoMorvo> GetBodyPartTypeInfoTable();
    // The type information at the part's index.
    static Vok::BodyPartTypeInfoMorvo GetBodyPartTypeInfo(eBodyPart bodyPart);
    static Vok::VokPartsMorvo GetBodyData(bool bMale);
    // Null when the part has no table or the index is not below the list length.
    static Vok::BodyPartGeometryMorvo GetClothingSetData(bool bMale, eBodyPart bodyPart, uint8_t nClothingSetIndex);
    static Vok::CostumesMorvo GetCostumeData(const char* szCostumeName);
    static uint32_t GetNumTattooTextures(bool bMale, eTattooLocation location);
    // The first set of that name (ASCII case folded, at most 128 characters);
    // -1 when the part has no table, the row is missing or none matches.
    static int32_t FindClothingSetIndexByName(bool bMale, eBodyPart bodyPart, const char* szClothingSetName);
    // The same with 0 for no match, which is also the first set's index.
    static uint8_t GetClothingSetIndexByName(bool bMale, eBodyPart bodyPart, const char* szClothingSetName);

    // Body-part numbering.
    static int32_t GetBodyPartIndex(eBodyPart bodyPart);
    // 127 for a part without clothing sets.
    static uint8_t GetBodyPartDBIndex(eBodyPart bodyPart);
    static eBodyPart GetLuskEquivalentBodyPart(eBodyPart bodyPart);
    // "" without the table.
    static const char* GetBodyPartName(eBodyPart bodyPart);
    // kVOK_UNUSED_BODY_PART_MORVO when no entry has the name.
    static eBodyPart GetBodyPartByName(const char* szBodyPartName);

    // Icons and texture ids.
    static uint32_t GetNoneIconTextureID();
    // "" when the index is past the location's tattoos or the table is missing.
    static TextureName GetTattooIconTextureName(bool bMale, eTattooLocation tattooLocation, uint8_t nIndex);
    static uint32_t GetGameStateTextureID(uint32_t id, bool bInGame);
    static uint32_t GetGameStateTextureID(const char* szBaseName, bool bInGame);

    // Mode of character creation.
    static bool UseArchetype();
    static int16_t GetDOVNeighborID();
    // Person-data entry 14 (the level, in hundreds) of the neighbour the
    // interface value "DOV_neighborID" names; 0 without one.
    static int16_t GetDOVNeighborLevel();
    // The cheat that opens the whole clothing catalogue.
    static bool IsClothingCatalogCheatOn();
    static InventoryItems* GetDOVInventory();
    static uint32_t CalculateClothingSetIndexInfoFlags(eBodyPart bodyPart, bool bMale, uint8_t nClothingSetIndex,
                                                       const ClothingItem* item);
    // "" past the seven.
    static const char* GetArchetypeCostumeName(eArchetype archetype);

    // Lets the image go and forgets the zodiac's names and the slider
    // tuning; only while no console thread runs.
    static void ResetForTest();

private:
    static inline ERQuickdata* s_pQuickdata = nullptr;
    static inline uint32_t s_nQuickdataGeneration = 0;
};
