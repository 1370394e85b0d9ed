// What the rest of the system asks of an appearance record: the textures the
// skin compositor layers, the choice lists of the screens, random people,
// costumes and defaults, and the bridge between worn parts and the clothing
// items of a family inventory. Every index read from the record is checked
// against its table before use: a record read and not yet verified names
// nothing rather than something past a list.
#include "target/game/dov/DovVokDescription.h"

#include "common/base/core/Rand.h"
#include "common/base/core/WideString.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/effects/EffectsRandom.h"
#include "common/engine/resource/ResourceManager.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/objectdata/Globs.h"

using namespace Character;

namespace {

constexpr int32_t kDescNameBufferSize = 256;
// Randomize draws colours 0 to 4 with this count; the change events step over kNumSkinColors
// instead.
constexpr uint32_t kNumRandomSkinColors = 5;

// Guards the arrays indexed by location. kTATTOO_NONE is the first value outside them, so the
// upper bound is exclusive.
bool IsTattooLocation(eTattooLocation location)
{
    return location >= kTATTOO_ARM && location < kTATTOO_NONE;
}

// The parts whose clothing is kept in an inventory: the glasses to the
// add-on lower body.
template <class F>
void ForEachGarment(F&& f)
{
    // Both ends belong to the range. The callback handles one part per call, so a return inside it
    // skips that part and not the rest of the loop.
    for (int32_t bodyPart = kVOK_CLOTHING_BEGIN_MORVO; bodyPart <= kVOK_BODY_PARTS_MORVO_END_DB; ++bodyPart)
        f(eBodyPart(bodyPart));
}

}  // namespace

// Finds the position of a skin texture in the row of the current colour. The list holds the
// degradation states of one quadrant side by side, then those of the next: with 3 states, quadrant
// 2 in state 1 is at 1 + 2 * 3 = 7. The answer is -1 when the colour has no row, the quadrant is
// negative or the position is past the list.
int32_t DovVokDescription::SkinTextureIndex(eVokPartsMapLocation nQuadrantNumber) const
{
    const Vok::BodyPartSkinMorvo skin = StoredRowAt(GetBodyData().skin(), m_nSkinColor);
    if (!skin || nQuadrantNumber < 0) return -1;
    const int32_t i = int32_t(m_nSkinDegradationState) +
                      int32_t(nQuadrantNumber) * int32_t(GetBodyPartTypeInfoTable().skinNumDegradationStates());
    return uint32_t(i) < skin.textures().size() ? i : -1;
}

uint32_t DovVokDescription::GetSkinTextureID(eVokPartsMapLocation nQuadrantNumber, bool bInGame) const
{
    const int32_t i = SkinTextureIndex(nQuadrantNumber);
    // 0 stands for no texture here. The row fetched next is the one SkinTextureIndex has just
    // checked, so the position fits its list.
    if (i < 0) return 0;
    const Vok::BodyPartSkinMorvo skin = StoredRowAt(GetBodyData().skin(), m_nSkinColor);
    return DovUtils::GetGameStateTextureID(skin.textures()[uint32_t(i)], bInGame);
}

EString DovVokDescription::GetSkinTextureName(eVokPartsMapLocation nQuadrantNumber, bool bInGame) const
{
    // The index is asked for as a test alone, so that a name is given just where a texture exists.
    // The quadrant does not appear in the name: set "tan" in state 2 gives "tan_2", or
    // "tan_2_GAME" in the game.
    if (SkinTextureIndex(nQuadrantNumber) < 0) return EString();
    const Vok::BodyPartSkinMorvo skin = StoredRowAt(GetBodyData().skin(), m_nSkinColor);
    char name[kDescNameBufferSize];
    Snprintf(name, kDescNameBufferSize, "%s_%u%s", skin.setName() ? skin.setName() : "",
             unsigned(m_nSkinDegradationState), bInGame ? "_GAME" : "");
    return EString(name);
}

// The one place where the stored tattoo index is turned into a row. The location is tested before
// it indexes m_nTattooIndex, and a bad location gives an empty row.
Vok::BodyPartTextureMorvo DovVokDescription::ChosenTattoo(eTattooLocation location) const
{
    if (!IsTattooLocation(location)) return {};
    return StoredRowAt(GetBodyData().tattoos(uint32_t(location)), m_nTattooIndex[location]);
}

uint32_t DovVokDescription::GetTattooTextureID(eTattooLocation location, bool bInGame) const
{
    return DovUtils::GetGameStateTextureID(ChosenTattoo(location).texture(), bInGame);
}

EString DovVokDescription::GetTattooClothingSetName(eTattooLocation location) const
{
    const Vok::BodyPartTextureMorvo tattoo = ChosenTattoo(location);
    return tattoo && tattoo.setName() ? EString(tattoo.setName()) : EString();
}

// Copies what the compositor needs to know about one part into a single entry. The caller provides
// the entry, and every field set here is overwritten.
void DovVokDescription::FillInTextureBlendInfo(eBodyPart bodyPart, bool bInGame, TextureBlendInfo* info) const
{
    const VokBodyPart* const part = GetBodyPart(bodyPart);
    info->bodyPart = bodyPart;
    info->destRect = part->GetLayoutMapRect();
    info->nQuadrantNumber = part->GetLayoutMapNumber();
    info->nTextureID = part->GetTextureID(bInGame);
    info->nReflectionMaskID = part->GetReflectionMaskID(bInGame);
    info->bIsLayered = part->IsLayered() ? 1 : 0;
}

// Lists the clothing parts whose textures go into one quadrant and returns how many entries were
// written. Entries keep the order of the lists, so reordering a list changes the order the caller
// receives. For an unknown quadrant the answer is 0 and the array is untouched.
int32_t DovVokDescription::GetClothingTextureInfo(eVokPartsMapLocation nQuadrantNumber, TextureBlendInfo* info,
                                                  bool bInGame) const
{
    static constexpr eBodyPart kUpperLeft[] = {kVOK_SLEEVES_MORVO, kVOK_SHOES_MORVO};
    static constexpr eBodyPart kUpperRight[] = {kVOK_TORSO_MORVO};
    static constexpr eBodyPart kLowerLeft[] = {kVOK_HAIR_MORVO,       kVOK_HAT_MORVO,
                                               kVOK_ADDON_UPPER_BODY_MORVO, kVOK_FACIALFEATURE_MORVO,
                                               kVOK_GLASSES_MORVO,    kVOK_NECKLACE_EARRING_MORVO,
                                               kVOK_ARM_ACCESSORY_MORVO, kVOK_BELT_MORVO};
    static constexpr eBodyPart kLowerRight[] = {kVOK_LOWERBODY_MORVO};
    // The lower left list is the longest, with 8 parts against 2, 1 and 1 in the others, so
    // testing it covers all four. A caller's array needs room for the longest list.
    static_assert(std::size(kLowerLeft) <= size_t(kMaxTextureBlendInfos));
    const auto fill = [&](const auto& parts) {
        int32_t n = 0;
        for (const eBodyPart bodyPart : parts) FillInTextureBlendInfo(bodyPart, bInGame, &info[n++]);
        return n;
    };
    switch (nQuadrantNumber) {
    case kVOKPARTS_MAP_UL: return fill(kUpperLeft);
    case kVOKPARTS_MAP_UR: return fill(kUpperRight);
    case kVOKPARTS_MAP_LL: return fill(kLowerLeft);
    case kVOKPARTS_MAP_LR: return fill(kLowerRight);
    default: return 0;
    }
}

// A tattoo has no place of its own on the map: it takes rectangle and quadrant from the part it
// lies on, so the two line up. It carries no reflection mask.
void DovVokDescription::FillInTattooBlendInfo(eTattooLocation location, eBodyPart onPart, bool bInGame,
                                              TextureBlendInfo* info) const
{
    const VokBodyPart* const part = GetBodyPart(onPart);
    info->bodyPart = part->GetType();
    info->destRect = part->GetLayoutMapRect();
    info->nQuadrantNumber = part->GetLayoutMapNumber();
    // A tattoo index past its list (a save read and not yet verified) draws
    // no tattoo rather than a row past the list.
    info->nTextureID = GetTattooTextureID(location, bInGame);
    info->nReflectionMaskID = 0;
}

int32_t DovVokDescription::GetTattooTextureInfo(eVokPartsMapLocation nQuadrantNumber, TextureBlendInfo* info,
                                                bool bInGame) const
{
    // The upper left quadrant holds two tattoos, arm and face, so the caller needs two entries for
    // it. The lower left quadrant has none and falls to the default.
    switch (nQuadrantNumber) {
    case kVOKPARTS_MAP_UL:
        FillInTattooBlendInfo(kTATTOO_ARM, kVOK_SLEEVES_MORVO, bInGame, &info[0]);
        FillInTattooBlendInfo(kTATTOO_FACE, kVOK_HEAD_MORVO, bInGame, &info[1]);
        return 2;
    case kVOKPARTS_MAP_UR: FillInTattooBlendInfo(kTATTOO_TORSO, kVOK_TORSO_MORVO, bInGame, &info[0]); return 1;
    case kVOKPARTS_MAP_LR:
        FillInTattooBlendInfo(kTATTOO_LOWERBODY, kVOK_LOWERBODY_MORVO, bInGame, &info[0]);
        return 1;
    default: return 0;
    }
}

EString DovVokDescription::GetCompositeTextureBaseName() const
{
    char first[kNameLength];
    char last[kNameLength];
    // The names are stored as wide strings, while resource names are built from plain characters,
    // so both are converted before they are joined.
    CopyWStringToCharStr(m_firstName, first, kNameLength);
    CopyWStringToCharStr(m_lastName, last, kNameLength);
    char name[kDescNameBufferSize];
    Snprintf(name, kDescNameBufferSize, "%s_%s", first, last);
    EString base(name);
    // The base ends up inside texture names, so characters that a symbol name cannot hold are
    // dealt with after first and last name have been joined.
    base.MakeLegalSymbolName();
    return base;
}

EString DovVokDescription::GetCompositeTextureName(const char* base, eVokPartsMapLocation nQuadrantNumber) const
{
    // The upper left format is the starting value and serves any quadrant the switch does not
    // name. With type code "x" and base "Ann_Lee" the upper right texture is called
    // "x_cur_Ann_Lee".
    const char* format = "%s_cul_%s";
    switch (nQuadrantNumber) {
    case kVOKPARTS_MAP_UR: format = "%s_cur_%s"; break;
    case kVOKPARTS_MAP_LL: format = "%s_cll_%s"; break;
    case kVOKPARTS_MAP_LR: format = "%s_clr_%s"; break;
    default: break;
    }
    char name[kDescNameBufferSize];
    Snprintf(name, kDescNameBufferSize, format, GetTypeCode(), base ? base : "");
    return EString(name);
}

// The ID is calculated from the name alone, so whoever creates the texture and whoever looks it up
// must use the same base. Two records with equal type code and base arrive at the same ID.
uint32_t DovVokDescription::GetCompositeTextureID(const char* base, eVokPartsMapLocation nQuadrantNumber) const
{
    return EResourceManager::CalcId(GetCompositeTextureName(base, nQuadrantNumber));
}

uint32_t DovVokDescription::GetSkinTexturesDatasetID(bool bInGame) const
{
    // An unverified colour past the range is turned away before a colour name is asked for.
    if (m_nSkinColor >= kNumSkinColors) return 0;
    char name[kDescNameBufferSize];
    Snprintf(name, kDescNameBufferSize, "%s_sk_%s", GetTypeCode(), GetSkinColorName());
    return DovUtils::GetGameStateTextureID(name, bInGame);
}

int32_t DovVokDescription::GetValidClothingSetIndexes(eBodyPart bodyPart,
                                                      std::vector<Vok::ClothingSetIndexInfo>& list) const
{
    // The list is emptied before the part is looked up, so a part without a database index returns
    // 0 and an empty list, not the leftovers of an earlier call.
    list.clear();
    const uint8_t db = DovUtils::GetBodyPartDBIndex(bodyPart);
    if (db == kNoBodyPartDBIndex) return 0;
    m_pBodyPart[db]->GetValidClothingSetIndexes(list);
    return int32_t(list.size());
}

int32_t DovVokDescription::GetClothingSetUIIndex(eBodyPart bodyPart) const
{
    const uint8_t db = DovUtils::GetBodyPartDBIndex(bodyPart);
    return db == kNoBodyPartDBIndex ? 0 : m_pBodyPart[db]->GetClothingSetUIIndex();
}

// Collects the tattoos a player may choose at one location. Unlike GetValidClothingSetIndexes it
// does not clear the list but adds to its end, and the returned count covers the added entries
// alone.
int32_t DovVokDescription::GetValidTattooIndexes(eTattooLocation location,
                                                 std::vector<Vok::ClothingSetIndexInfo>& list) const
{
    if (!IsTattooLocation(location)) return 0;
    const bool male = GetFlag(kFlagMale);
    const VECTOR<Vok::BodyPartTextureMorvo> tattoos = GetBodyData().tattoos(uint32_t(location));
    // A tattoo index is a byte: tattoos past 255 cannot be chosen.
    const uint32_t count = tattoos.size() < 256 ? tattoos.size() : 256;
    const bool archetype = DovUtils::UseArchetype();
    const bool cheat = DovUtils::IsClothingCatalogCheatOn();
    // The bare-skin entry has a separate index for each sex: column 0 for males, column 1 for
    // females.
    const uint32_t none = s_nudeTattooIndex[location][male ? 0 : 1];
    const size_t start = list.size();
    const auto append = [&list](uint32_t icon, uint32_t index) {
        Vok::ClothingSetIndexInfo info;
        info.m_nIconTextureID = icon;
        info.m_nClothingSetIndex = uint8_t(index);
        info.m_nFlags = 1;
        list.push_back(info);
    };
    // The entry for no tattoo goes in front with its own icon and without a test of level or
    // flags. The loop below passes over its index, which would otherwise be listed twice.
    if (none < count) append(DovUtils::GetNoneIconTextureID(), none);
    const int32_t level = archetype ? 0 : DovUtils::GetDOVNeighborLevel();
    for (uint32_t i = 0; i < count; ++i) {
        if (i == none) continue;
        const Vok::BodyPartTextureMorvo tattoo = StoredRowAt(tattoos, i);
        // There are two rules. With archetypes in use, bit 0 of the flags or the cheat admits a
        // tattoo. Otherwise bits 8 to 11 give the required level in hundreds: flags of 0x300 give
        // 3, so a level of 300 is enough and 299 is not.
        const bool offered = archetype ? cheat || (tattoo.flags() & 0x1) != 0
                                       : level >= int32_t((tattoo.flags() >> 8) & 15) * 100;
        if (offered) append(tattoo.textureIcon(), i);
    }
    return int32_t(list.size() - start);
}

void DovVokDescription::Randomize(eSpecies species, bool bPreserveName, bool bRandomizeClothing)
{
    bool male = species == kVokMale;
    // A species that is neither of the two is settled by a coin toss, once, before the record is
    // cleared for that sex.
    if (species != kVokMale && species != kVokFemale) male = Rand() % 2 == 0;
    // The names are copied before ClearVok runs and put back after it if the caller wants to keep
    // them.
    const BString2 first = GetFirstName();
    const BString2 last = GetLastName();
    ClearVok(male, false, true);
    if (bPreserveName) {
        SetFirstName(first);
        SetLastName(last);
    }
    m_nSkinColor = uint8_t(uint32_t(Rand()) % kNumRandomSkinColors);
    GetBodyPart(kVOK_HAIR_MORVO)->SetToRandom(100);
    GetBodyPart(kVOK_FACIALFEATURE_MORVO)->SetToRandom(50);
    if (bRandomizeClothing) {
        GetBodyPart(kVOK_TORSO_MORVO)->SetToRandom(100);
        // Sleeves are not drawn at random but fitted to the torso, so this has to follow the
        // torso's own draw. The remaining garments do not depend on that order.
        m_bodyPartSleeves.SwitchToMatchTorsoSettings();
        static constexpr struct {
            eBodyPart bodyPart;
            int32_t chance;
        } kChances[] = {{kVOK_LOWERBODY_MORVO, 100},       {kVOK_SHOES_MORVO, 100},
                        {kVOK_HAT_MORVO, 25},              {kVOK_GLASSES_MORVO, 25},
                        {kVOK_NECKLACE_EARRING_MORVO, 25}, {kVOK_ARM_ACCESSORY_MORVO, 10},
                        {kVOK_BELT_MORVO, 25},             {kVOK_ADDON_UPPER_BODY_MORVO, 10},
                        {kVOK_ADDON_LOWER_BODY_MORVO, 10}};
        for (const auto& c : kChances) GetBodyPart(c.bodyPart)->SetToRandom(c.chance);
    }
    // The remainder runs from 0 to 99, so 25 of its 100 values give the skinny type. The morph
    // values set next are read from this type and must come after it.
    m_nBodyType = Rand() % 100 < 25 ? kBODYTYPE_SKINNY : kBODYTYPE_NORMAL;
    SetBodyTypeMorphValues();
    // The species is read back from the cleared record, because the argument may have been neither
    // male nor female.
    const eSpecies shaped = GetSpecies();
    const MorphTargetParam& param = *MorphTargetParam::Instance();
    for (int32_t region = 0; region < kNumMorphTargetRegions; ++region) {
        const auto r = eMorphTargetRegion(region);
        // The table gives a start and a width, not two ends: start 2 and range 4 with a random
        // factor of 0.5 gives 4.
        m_fMorphTargetValues[region] =
            param.GetMorphValStart(shaped, r) + param.GetMorphValRange(shaped, r) * Effects::Rand2f();
    }
    ChoosePersonalityTraits();
    Verify();
}

// One sign is drawn and its whole row is copied, so the values form a set that belongs together
// instead of being drawn one by one.
void DovVokDescription::ChoosePersonalityTraits()
{
    const int32_t sign = Rand() % kNumZodiacSigns;
    for (int32_t i = 0; i < kNumPersonalityValues; ++i)
        m_nPersonalityVal[i] = uint8_t(zodiacPersonalityValues[sign][i]);
}

void DovVokDescription::SetBodyTypeMorphValues()
{
    // The body type selects the values below, so one past the last known type is reported and the
    // lattice values stay as they were.
    if (m_nBodyType > kBODYTYPE_ULTRA_SKINNY) {
        AssertWithInfo("Invalid body type");
        return;
    }
    const eSpecies species = GetSpecies();
    for (const eLatticeMorphRegion region :
         {kLATTICE_MORPH_REGION_VOK_TORSO, kLATTICE_MORPH_REGION_VOK_ARMS, kLATTICE_MORPH_REGION_VOK_LEGS})
        m_fLatticeMorphValues[region] =
            LatticeParam::Instance()->GetMorphValForBodyType(species, region, eBodyType(m_nBodyType));
}

void DovVokDescription::InitializeToDefaultCostume(bool bMale)
{
    ClearVok(bMale, false, true);
    // This range runs to kVOK_BODY_PARTS_MORVO_END, while ChangeToCostume stops at the parts up to
    // the _DB end, which are the ones a costume row has names for.
    for (int32_t bodyPart = kVOK_BODY_PARTS_MORVO_BEGIN; bodyPart <= kVOK_BODY_PARTS_MORVO_END; ++bodyPart)
        GetBodyPart(eBodyPart(bodyPart))->SetToDefault(bMale);
}

void DovVokDescription::RemoveClothesForTattoo()
{
    const bool male = GetFlag(kFlagMale);
    for (int32_t bodyPart = kVOK_CLOTHING_BEGIN_MORVO; bodyPart <= kVOK_SLEEVES_MORVO; ++bodyPart)
        GetBodyPart(eBodyPart(bodyPart))->SetToNude(male);
}

// Dresses the record in a named costume, using the list for its sex. It returns false before any
// change when the name is null or unknown.
bool DovVokDescription::ChangeToCostume(const char* name)
{
    if (!name) return false;
    const Vok::CostumesMorvo costume = DovUtils::GetCostumeData(name);
    if (!costume) return false;
    const bool male = GetFlag(kFlagMale);
    const VECTOR<const char*> sets = male ? costume.maleClothingSets() : costume.femaleClothingSets();
    for (int32_t bodyPart = kVOK_BODY_PARTS_MORVO_BEGIN; bodyPart <= kVOK_BODY_PARTS_MORVO_END_DB; ++bodyPart) {
        // The list starts with the first body part, so the position is the part's distance from
        // kVOK_BODY_PARTS_MORVO_BEGIN. An empty entry leaves that part as it is, so a costume may
        // cover just some of them.
        const char* const setName = sets[uint32_t(bodyPart - kVOK_BODY_PARTS_MORVO_BEGIN)];
        if (!setName || setName[0] == 0) continue;
        VokBodyPart* const part = GetBodyPart(eBodyPart(bodyPart));
        part->SetClothingSetIndex(DovUtils::GetClothingSetIndexByName(male, eBodyPart(bodyPart), setName));
        part->SwitchToFirstAvailableDegradationStage();
    }
    Verify();
    return true;
}

// Dyes are charged when three things hold: the cheat that ignores requirements is off, the part's
// geometry carries the dye flag, and no archetype is in use. The change events ask this both when
// they look for a texture and when they trade, so the two stay in step.
bool DovVokDescription::UseDyesForTextureVariation(eBodyPart bodyPart) const
{
    if (PlanManager::cheatIgnoreRequirements) return false;
    if ((GetBodyPart(bodyPart)->GetFlags() & Vok::BodyPartGeometryMorvo::kFlagDyeCost) == 0) return false;
    return !DovUtils::UseArchetype();
}

// Puts an inventory item on a part and ties the two together. Every test comes before the first
// write, so a false answer leaves record and items unchanged, and the caller can fall back to a
// plain set.
bool DovVokDescription::WearClothingItem(uint8_t bodyPartIndex, int16_t nNeighborID, int16_t nClothingItemInstanceID)
{
    constexpr uint8_t kFirstGarmentIndex = kVOK_CLOTHING_BEGIN_MORVO - kVOK_BODY_PARTS_MORVO_BEGIN;
    constexpr uint8_t kSleevesIndex = kVOK_SLEEVES_MORVO - kVOK_BODY_PARTS_MORVO_BEGIN;
    // The index counts from the first body part. Parts before the first garment are refused, and
    // so are the sleeves and whatever follows them.
    if (nNeighborID <= 0 || bodyPartIndex < kFirstGarmentIndex || bodyPartIndex >= kSleevesIndex) return false;
    if (DovUtils::UseArchetype()) return false;
    InventoryItems* const inventory = DovUtils::GetDOVInventory();
    InventoryItem* const found = inventory ? inventory->GetItemByInstanceID(nClothingItemInstanceID) : nullptr;
    if (!found || !found->IsClothing()) return false;
    // The cast depends on the IsClothing test above and must not be moved before it.
    auto* const item = static_cast<ClothingItem*>(found);
    if (item->IsMale() != GetFlag(kFlagMale)) return false;
    VokBodyPart* const part = GetBodyPartByIndex(bodyPartIndex);
    if (!part || part->GetBodyPartIndex() != bodyPartIndex) return false;
    // The item is already on this part, which counts as success. Nothing is copied, so changes
    // made to the part since then are kept.
    if (part->GetClothingItem() == item) return true;
    // The item worn before is released before the part's pointer is overwritten; afterwards there
    // would be no way to reach it from here.
    if (ClothingItem* const previous = part->GetClothingItem()) previous->SetNeighborID(0);
    part->CopyFromClothingItem(item);
    part->SetClothingItem(item);
    item->SetNeighborID(nNeighborID);
    return true;
}

// Gives a neighbor inventory items for the clothes the record already wears. Parts that are bare,
// or whose set has no matching item, are passed over and stay without an item.
void DovVokDescription::CreateWornClothingItemsInInventory(InventoryItems* inventory, int16_t nNeighborID,
                                                           int32_t nNumDegradations)
{
    if (!inventory) return;
    const bool male = GetFlag(kFlagMale);
    ForEachGarment([&](eBodyPart bodyPart) {
        VokBodyPart* const part = GetBodyPart(bodyPart);
        if (part->GetClothingSetIndex() == part->GetNudeClothingSetIndex(male)) return;
        const int16_t id =
            ClothingItem::FindClothingItemID(DovUtils::GetBodyPartName(bodyPart), part->GetClothingSetData().setName());
        if (id <= 0) return;
        // The wear is put on the part before the item is made, so that the copy at the end takes
        // it over into the item.
        for (int32_t i = 0; i < nNumDegradations; ++i) part->Degrade();
        auto* const item = new ClothingItem(id, male);
        // The inventory keeps an item it accepts. One it refuses still belongs to this function
        // and has to be deleted, and the part must not be given a pointer to it.
        if (!inventory->AddItem(item)) {
            delete item;
            return;
        }
        part->SetClothingItem(item);
        item->SetNeighborID(nNeighborID);
        // Here the part is the source and the item receives its look, the opposite of
        // WearClothingItem.
        item->CopyFromVokBodyPart(part);
    });
}

// Ties the parts of a record back to the items its neighbor owns. The path runs from neighbor to
// family to inventory, and a gap anywhere on it ends the call with nothing changed.
void DovVokDescription::SetAllClothingItemsFromInventory(int16_t nNeighborID)
{
    const Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const neighbor = hood ? hood->FindNeighborByID(nNeighborID) : nullptr;
    Family* const family = neighbor ? neighbor->GetFamily() : nullptr;
    InventoryItems* const inventory = family ? family->GetInventory() : nullptr;
    if (!inventory) return;
    const bool male = GetFlag(kFlagMale);
    ForEachGarment([&](eBodyPart bodyPart) {
        VokBodyPart* const part = GetBodyPart(bodyPart);
        if (part->GetClothingSetIndex() == part->GetNudeClothingSetIndex(male)) return;
        ClothingItem* const item = inventory->GetClothingItem(nNeighborID, bodyPart);
        // The item must agree with the part in sex, body part and clothing set. Where it does not,
        // the part keeps its look and is not linked to an item that stands for something else.
        if (!item || item->IsMale() != male || item->GetBodyPart() != bodyPart ||
            item->GetClothingSetIndex() != part->GetClothingSetIndex())
            return;
        // The set is already equal here, so the copy brings the rest of the item in line with the
        // record, which takes precedence over what the inventory held.
        item->CopyFromVokBodyPart(part);
        part->SetClothingItem(item);
    });
}
