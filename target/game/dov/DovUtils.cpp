/*
 * Answers character creation's questions about body parts, clothing sets, tattoos, icon textures
 * and the current mode, with the table rows coming from one image held in a static pointer. Each
 * table look-up goes through GetQuickdata, which finds and references the image on first use; a
 * part number is then turned into a list index and the row is read there. Releasing the image
 * moves a generation counter on, by which holders of rows can tell that theirs are stale. The mode
 * queries need no table: they read interface values and the game's targets, and with them decide
 * whose inventory is offered.
 */
#include "target/game/dov/DovUtils.h"

#include "common/base/core/CharClass.h"
#include "common/base/core/EChecksum.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/resource/Quickdata.h"
#include "common/engine/resource/QuickdataManager.h"
#include "target/game/dov/DovTweakTool.h"
#include "target/game/dov/MorphUtilities.h"
#include "target/game/dov/ZodiacSign.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HubTables.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIDB.h"

using namespace Character;

namespace {

constexpr const char* kDovPartsTable = "Vok::VokPartsMorvo";
constexpr const char* kDovTypeInfoTable = "Vok::BodyPartTypeInfoTableMorvo";
constexpr const char* kDovCostumesTable = "Vok::CostumesMorvo";
// These two lengths bound how many characters a name comparison looks at; they size no buffer.
constexpr unsigned kDovSetNameLength = 128;
constexpr unsigned kDovPartNameLength = 64;
// The type information's entry past the body parts: the tattoos'.
constexpr uint32_t kDovTattooTypeInfo = 15;

const char* DovText(const char* text) { return text ? text : ""; }

// A stored name may be null and then compares as empty. The other name is passed on as it is, so
// callers turn a null away first.
bool DovNamesMatch(const char* stored, const char* name, unsigned length)
{
    return AsciiCompareNoCaseN(DovText(stored), name, length) == 0;
}

// The range runs to 40 and so takes in the sleeves (39) and the unused part (40), which lie past
// the last part with a clothing list of its own (38).
bool IsPartOfThisProduct(eBodyPart bodyPart)
{
    return bodyPart >= kVOK_BODY_PARTS_MORVO_BEGIN && bodyPart <= kVOK_BODY_PARTS_MORVO_END;
}

bool IsPartOfEarlierProduct(eBodyPart bodyPart)
{
    return bodyPart >= kVOK_BODY_PARTS_LUSK_BEGIN && bodyPart <= kVOK_BODY_PARTS_LUSK_END;
}

}  // namespace

ERQuickdata* DovUtils::GetQuickdata()
{
    // Only a found image ends the search: while the pointer is null, each call tries both sources
    // again.
    if (s_pQuickdata) return s_pQuickdata;
    if (ERQuickdata* const hub = GetULMGlobals()->m_pDOVQuickdata) {
        // The hub's image is referenced here too, so the DelRef in ReleaseQuickdata gives back a
        // reference taken by this class whichever source the image came from.
        _quickdataman.AddRef(hub);
        s_pQuickdata = hub;
    } else if (_quickdataman.IsInitialized()) {
        s_pQuickdata = _quickdataman.AddRef(EGlobal::kDOVQuickdataID);
    }
    return s_pQuickdata;
}

void DovUtils::ReleaseQuickdata()
{
    // With no image held there is no reference to give back, and the generation stays as it is.
    if (!s_pQuickdata) return;
    _quickdataman.DelRef(s_pQuickdata, ENABLE_CACHING);
    s_pQuickdata = nullptr;
    ++s_nQuickdataGeneration;
}

Vok::BodyPartTypeInfoTableMorvo DovUtils::GetBodyPartTypeInfoTableRow()
{
    return FirstHubRow<Vok::BodyPartTypeInfoTableMorvo>(GetQuickdata(), kDovTypeInfoTable);
}

VECTOR<Vok::BodyPartTypeInfoMorvo> DovUtils::GetBodyPartTypeInfoTable()
{
    return GetBodyPartTypeInfoTableRow().bodyPartTypeInfo();
}

Vok::BodyPartTypeInfoMorvo DovUtils::GetBodyPartTypeInfo(eBodyPart bodyPart)
{
    return StoredRowAt(GetBodyPartTypeInfoTable(), uint32_t(GetBodyPartIndex(bodyPart)));
}

Vok::VokPartsMorvo DovUtils::GetBodyData(bool bMale)
{
    Vok::VokPartsMorvo row;
    // A failed look-up answers with a fresh null view, not with whatever the search left in row,
    // so callers need to test only the result.
    return FindHubRow(GetQuickdata(), kDovPartsTable, bMale ? "male" : "female", &row) ? row : Vok::VokPartsMorvo();
}

Vok::BodyPartGeometryMorvo DovUtils::GetClothingSetData(bool bMale, eBodyPart bodyPart, uint8_t nClothingSetIndex)
{
    const uint8_t db = GetBodyPartDBIndex(bodyPart);
    // The marker 127 must be caught before it is used to choose a list. Sleeves pass this test
    // because their index is the torso's.
    if (db == kNoBodyPartDBIndex) return {};
    return StoredRowAt(GetBodyData(bMale).bodyparts(db), nClothingSetIndex);
}

Vok::CostumesMorvo DovUtils::GetCostumeData(const char* szCostumeName)
{
    Vok::CostumesMorvo row;
    return FindHubRow(GetQuickdata(), kDovCostumesTable, szCostumeName, &row) ? row : Vok::CostumesMorvo();
}

uint32_t DovUtils::GetNumTattooTextures(bool bMale, eTattooLocation location)
{
    return GetBodyData(bMale).tattoos(uint32_t(location)).size();
}

int32_t DovUtils::FindClothingSetIndexByName(bool bMale, eBodyPart bodyPart, const char* szClothingSetName)
{
    const uint8_t db = GetBodyPartDBIndex(bodyPart);
    if (db == kNoBodyPartDBIndex || !szClothingSetName) return -1;
    const VECTOR<Vok::BodyPartGeometryMorvo> sets = GetBodyData(bMale).bodyparts(db);
    // A set index is a byte wherever it is kept: sets past 255 cannot be named.
    const uint32_t count = sets.size() < 256 ? sets.size() : 256;
    // The first match wins, so of two sets with the same name the later one cannot be reached by
    // name.
    for (uint32_t i = 0; i < count; ++i) {
        if (DovNamesMatch(StoredRowAt(sets, i).setName(), szClothingSetName, kDovSetNameLength)) return int32_t(i);
    }
    return -1;
}

uint8_t DovUtils::GetClothingSetIndexByName(bool bMale, eBodyPart bodyPart, const char* szClothingSetName)
{
    const int32_t index = FindClothingSetIndexByName(bMale, bodyPart, szClothingSetName);
    return index < 0 ? 0 : uint8_t(index);
}

int32_t DovUtils::GetBodyPartIndex(eBodyPart bodyPart)
{
    // Translation comes first, since an earlier product's number lies outside 26..40 and would
    // otherwise fall to the unused part. The old head 1 becomes 26 and gives 0, torso 30 gives 4,
    // and an animal part such as 41 becomes 40 and gives 14. The result is within 0..14 for any
    // input.
    if (IsPartOfEarlierProduct(bodyPart)) bodyPart = GetLuskEquivalentBodyPart(bodyPart);
    if (!IsPartOfThisProduct(bodyPart)) bodyPart = kVOK_UNUSED_BODY_PART_MORVO;
    return bodyPart - kVOK_BODY_PARTS_MORVO_BEGIN;
}

uint8_t DovUtils::GetBodyPartDBIndex(eBodyPart bodyPart)
{
    // The translation is the one GetBodyPartIndex makes, but the accepted range ends at 38. Torso
    // 30 and sleeves 39 both give 4, the lower add-on 38 gives 12, and the unused part 40 gives
    // the marker 127.
    if (IsPartOfEarlierProduct(bodyPart)) bodyPart = GetLuskEquivalentBodyPart(bodyPart);
    // The sleeves are cut from the torso's clothing sets.
    if (bodyPart == kVOK_SLEEVES_MORVO) return uint8_t(kVOK_TORSO_MORVO - kVOK_BODY_PARTS_MORVO_BEGIN_DB);
    if (bodyPart < kVOK_BODY_PARTS_MORVO_BEGIN_DB || bodyPart > kVOK_BODY_PARTS_MORVO_END_DB) {
        return kNoBodyPartDBIndex;
    }
    return uint8_t(bodyPart - kVOK_BODY_PARTS_MORVO_BEGIN_DB);
}

eBodyPart DovUtils::GetLuskEquivalentBodyPart(eBodyPart bodyPart)
{
    // Five hair parts fold into one, so the mapping cannot be undone. Earlier parts without a
    // case, such as the middle and outer torso layers, become the unused part.
    switch (bodyPart) {
    case kVOK_GLASSES_LUSK: return kVOK_GLASSES_MORVO;
    case kVOK_HEAD_LUSK: return kVOK_HEAD_MORVO;
    case kVOK_HAIR_TOP_LUSK:
    case kVOK_HAIR_BOTTOM_LUSK:
    case kVOK_HAIR_ACCESSORY1_LUSK:
    case kVOK_HAIR_ACCESSORY2_LUSK:
    case kVOK_HAIR_ACCESSORY3_LUSK: return kVOK_HAIR_MORVO;
    case kVOK_INNER_LAYER_TORSO_TORSO_LUSK: return kVOK_TORSO_MORVO;
    case kVOK_INNER_LAYER_TORSO_SLEEVE_LUSK: return kVOK_SLEEVES_MORVO;
    case kVOK_LOWERBODY_LUSK: return kVOK_LOWERBODY_MORVO;
    case kVOK_SHOES_SHOE_LUSK: return kVOK_SHOES_MORVO;
    case kVOK_FACIALFEATURE_LUSK: return kVOK_FACIALFEATURE_MORVO;
    case kVOK_HAT_LUSK: return kVOK_HAT_MORVO;
    case kVOK_NECKLACE_EARRING_LUSK: return kVOK_NECKLACE_EARRING_MORVO;
    case kVOK_ARM_ACCESSORY_LUSK: return kVOK_ARM_ACCESSORY_MORVO;
    case kVOK_BELT_BELT_LUSK: return kVOK_BELT_MORVO;
    default: return kVOK_UNUSED_BODY_PART_MORVO;
    }
}

const char* DovUtils::GetBodyPartName(eBodyPart bodyPart) { return DovText(GetBodyPartTypeInfo(bodyPart).name()); }

eBodyPart DovUtils::GetBodyPartByName(const char* szBodyPartName)
{
    if (!szBodyPartName) return kVOK_UNUSED_BODY_PART_MORVO;
    const VECTOR<Vok::BodyPartTypeInfoMorvo> table = GetBodyPartTypeInfoTable();
    // Only the body parts' entries: the one after them describes tattoos.
    const uint32_t count = table.size() < uint32_t(kVOK_NUM_BODY_PARTS_MORVO) ? table.size()
                                                                              : uint32_t(kVOK_NUM_BODY_PARTS_MORVO);
    for (uint32_t i = 0; i < count; ++i) {
        if (DovNamesMatch(StoredRowAt(table, i).name(), szBodyPartName, kDovPartNameLength)) {
            // Table position and part number differ by 26: a match at entry 4 is part 30, the
            // torso.
            return eBodyPart(kVOK_BODY_PARTS_MORVO_BEGIN + int32_t(i));
        }
    }
    return kVOK_UNUSED_BODY_PART_MORVO;
}

uint32_t DovUtils::GetNoneIconTextureID()
{
    char name[128];
    Snprintf(name, int(sizeof name), "%s%s", "none", "_ICON");
    return EResourceManager::CalcId(name);
}

DovUtils::TextureName DovUtils::GetTattooIconTextureName(bool bMale, eTattooLocation tattooLocation, uint8_t nIndex)
{
    const Vok::BodyPartTypeInfoTableMorvo table = GetBodyPartTypeInfoTableRow();
    const Vok::BodyPartTextureMorvo tattoo = StoredRowAt(GetBodyData(bMale).tattoos(uint32_t(tattooLocation)), nIndex);
    // Both rows are checked before any text is built, so a bad index yields an empty name. A null
    // name or code further down only leaves its own piece of the text empty.
    if (!tattoo || !table) return TextureName("");
    const Vok::BodyPartTypeInfoMorvo tattoos = StoredRowAt(table.bodyPartTypeInfo(), kDovTattooTypeInfo);
    const Vok::BodyPartModelInfoMorvo model = StoredRowAt(tattoos.models(), 0);
    const Vok::BodyPartStyleInfoMorvo style = StoredRowAt(model.styles(), uint32_t(tattooLocation));
    char text[128];
    // With type code "a", set name "b" and style code "c" the text is a_tt_b_c_1_ICON. The set
    // name is chosen by nIndex, the style code by the location.
    Snprintf(text, int(sizeof text), "%s_tt_%s_%s_1%s", DovText(table.typeCode()[bMale ? 0 : 1]),
             DovText(tattoo.setName()), DovText(style.styleCode()), "_ICON");
    return TextureName(text);
}

uint32_t DovUtils::GetGameStateTextureID(uint32_t id, bool bInGame)
{
    // Zero is returned unchanged, before the suffix could be folded into it.
    if (id == 0) return 0;
    const bool game = bInGame || GetULMGlobals()->Cheats.m_display_game_assets_in_dov;
    // The checksum carries on from id, so the suffix can be added without knowing the name behind
    // the id.
    return game ? EChecksum::ComputeSymbol("_GAME", id) : id;
}

uint32_t DovUtils::GetGameStateTextureID(const char* szBaseName, bool bInGame)
{
    const bool game = bInGame || GetULMGlobals()->Cheats.m_display_game_assets_in_dov;
    char name[256];
    Snprintf(name, int(sizeof name), "%s%s", DovText(szBaseName), game ? "_GAME" : "");
    return EResourceManager::CalcId(name);
}

bool DovUtils::UseArchetype()
{
    const GameData* const gd = GetGameData();
    // Without either target the answer is false whatever the mode says. With one, modes 0 and 6 to
    // 9 count as choosing an archetype.
    if (!gd || (!gd->m_pCharacterTarget && !gd->m_pCAFTarget)) return false;
    switch (UIDB::UIDBGetInt("DOV_mode")) {
    case 0:
    case 6:
    case 7:
    case 8:
    case 9: return true;
    default: return false;
    }
}

int16_t DovUtils::GetDOVNeighborID()
{
    const GameData* const gd = GetGameData();
    // The interface value is read only while a target exists. GetDOVInventory treats the 0
    // returned here as no neighbour.
    if (!gd || (!gd->m_pCharacterTarget && !gd->m_pCAFTarget)) return 0;
    return int16_t(UIDB::UIDBGetInt("DOV_neighborID"));
}

int16_t DovUtils::GetDOVNeighborLevel()
{
    constexpr int32_t kLevelPersonData = 14;
    const Neighborhood* const hood = GetNeighborhood();
    // The interface value is read directly and not through GetDOVNeighborID, so the level needs no
    // creation target and the id is not narrowed to 16 bits.
    const Neighbor* const neighbor = hood ? hood->FindNeighborByID(UIDB::UIDBGetInt("DOV_neighborID")) : nullptr;
    return neighbor ? neighbor->GetNeighborPersonData(kLevelPersonData) : int16_t(0);
}

bool DovUtils::IsClothingCatalogCheatOn()
{
    return GetULMGlobals()->Cheats.m_cheatEnableClothingCatalog;
}

InventoryItems* DovUtils::GetDOVInventory()
{
    // A neighbour's own inventory is used only outside archetype mode, and then only with a
    // positive id and an inventory found for it; otherwise the initial family's is returned.
    if (!UseArchetype()) {
        const int16_t neighbor = GetDOVNeighborID();
        if (neighbor > 0) {
            if (InventoryItems* const own = InventoryItems::GetInventoryByNeighborID(neighbor)) return own;
        }
    }
    return InventoryItems::GetInitialFamilyInventory();
}

uint32_t DovUtils::CalculateClothingSetIndexInfoFlags(eBodyPart bodyPart, bool bMale, uint8_t nClothingSetIndex,
                                                      const ClothingItem* item)
{
    if (bodyPart >= kVOK_HEAD_MORVO && bodyPart <= kVOK_HAIR_MORVO) return 1;
    // From 29 to 39 an item must be given, though only its presence is tested; the flag comes from
    // the set's row. Part numbers are not translated here, so an earlier product's part gives 0.
    if (bodyPart < kVOK_CLOTHING_BEGIN_MORVO || bodyPart > kVOK_SLEEVES_MORVO || !item) return 0;
    const Vok::BodyPartGeometryMorvo set = GetClothingSetData(bMale, bodyPart, nClothingSetIndex);
    return set && (set.flags() & Vok::BodyPartGeometryMorvo::kFlagInventoryEntry) != 0 ? 1 : 0;
}

const char* DovUtils::GetArchetypeCostumeName(eArchetype archetype)
{
    // eArchetype indexes this array, so the names must stay in the enumeration's order.
    static constexpr const char* kCostumes[kNUM_ARCHETYPES] = {"ranger", "teacher",  "mechanic", "exec",
                                                               "chef",   "musician", "doctor"};
    return archetype >= 0 && archetype < kNUM_ARCHETYPES ? kCostumes[archetype] : "";
}

void DovUtils::ResetForTest()
{
    // The generation counter is not set back to zero here, so rows taken before the reset can
    // still be told from later ones.
    ReleaseQuickdata();
    ResetZodiacForTest();
    MorphTargetParam::ResetForTest();
    LatticeParam::ResetForTest();
    DovTweakTool::ResetForTest();
}
