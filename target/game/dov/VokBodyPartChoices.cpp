// What a body part offers the screens: the choice lists, the position of the
// current choice in them, and a random choice. Every list is built with a
// scratch part of the same kind, which names each entry's icon and is
// deleted before the list is returned.
#include "target/game/dov/VokBodyPart.h"

#include "common/base/core/Rand.h"
#include "target/game/dov/VokBodyPartKinds.h"
#include "target/game/simulator/object/InventoryItems.h"

#include <cstring>
#include <memory>

using namespace Character;

namespace {

using ChoiceList = std::vector<Vok::ClothingSetIndexInfo>;

// The flags narrow to eight bits, so anything above bit 7 of the caller's value is dropped.
Vok::ClothingSetIndexInfo Choice(uint32_t icon, int16_t instance, uint8_t set, uint32_t flags)
{
    Vok::ClothingSetIndexInfo info;
    info.m_nIconTextureID = icon;
    info.m_nClothingItemInstanceID = instance;
    info.m_nClothingSetIndex = set;
    info.m_nFlags = uint8_t(flags);
    return info;
}

// CreateInstance hands its part to the caller, so this deleter frees the scratch part on each
// return path. Deleting through the base pointer reaches the kind's own destructor because that
// destructor is virtual.
struct ScratchPartDeleter {
    void operator()(VokBodyPart* part) const { delete part; }
};
using ScratchPart = std::unique_ptr<VokBodyPart, ScratchPartDeleter>;

// The inventory that decides outside archetype mode, with the neighbour it
// is chosen for; null for no neighbour or no inventory.
InventoryItems* ChoiceInventory(int16_t& neighborID)
{
    // The id is written before any return, so the caller has it even when the answer is null. A
    // neighbour without an inventory of its own falls back to the initial family's, still paired
    // with that neighbour's id.
    neighborID = DovUtils::GetDOVNeighborID();
    if (neighborID <= 0) return nullptr;
    if (InventoryItems* const own = InventoryItems::GetInventoryByNeighborID(neighborID)) return own;
    return InventoryItems::GetInitialFamilyInventory();
}

}  // namespace

bool VokBodyPart::IsGenericSetName(const char* name)
{
    // The literal ends within the ten characters compared, so its terminator takes part and the
    // whole name must match: "generic" is accepted, "generic2" is not. A null name counts as not
    // generic.
    return name && std::strncmp(name, "generic", 10) == 0;
}

int32_t VokBodyPart::GetValidClothingSetIndexes(ChoiceList& list) const
{
    const bool bMale = GetCharacterFlag(kCharacterFlagMale);
    // Trying on sets changes a part's indexes, which this const method may not do to its own part,
    // so the trying is done on the scratch part.
    const ScratchPart scratch(CreateInstance(GetType(), bMale));
    const size_t start = list.size();
    const uint8_t n = GetNumPossibleClothingSets();
    const uint8_t nude = GetNudeClothingSetIndex(bMale);
    // A nude index past the list gets no entry, and the list then starts with the first offered
    // set.
    if (nude < n) {
        scratch->SetToNude(bMale);
        list.push_back(Choice(DovUtils::GetNoneIconTextureID(), 0, nude,
                              DovUtils::CalculateClothingSetIndexInfoFlags(scratch->GetType(), bMale, nude, nullptr)));
    }
    const bool cheat = DovUtils::IsClothingCatalogCheatOn();
    if (DovUtils::UseArchetype() || cheat) {
        const VECTOR<Vok::BodyPartGeometryMorvo> sets = GetClothingSets();
        for (uint32_t i = 0; i < n; ++i) {
            const Vok::BodyPartGeometryMorvo set = StoredRowAt(sets, i);
            if (i == nude || IsGenericSetName(set.setName())) continue;
            // The cheat lifts only the archetype flag requirement; generic sets stay out either
            // way.
            if (!cheat && (set.flags() & Vok::BodyPartGeometryMorvo::kFlagArchetype) == 0) continue;
            scratch->SetClothingSetIndex(uint8_t(i));
            // Changing the set leaves the other indexes as the previous round left them, so the
            // first usable model must be chosen before the icon id is read.
            scratch->SwitchToFirstAvailableDegradationStage();
            list.push_back(Choice(scratch->GetIconTextureID(), 0, uint8_t(i), 1));
        }
        return int32_t(list.size() - start);
    }
    int16_t neighborID = 0;
    const InventoryItems* const inventory = ChoiceInventory(neighborID);
    // Without an inventory the count still includes the nude entry if one was added above.
    if (!inventory) return int32_t(list.size() - start);
    std::vector<ClothingItem*> items;
    inventory->GetChooseableClothingItems(items, GetType(), bMale, neighborID);
    for (const ClothingItem* item : items) {
        // The set comes from the item itself, because the scratch copy ends in Validate, which may
        // settle on other indexes. Items of the nude set are not filtered out, so that set can
        // appear more than once.
        const uint8_t set = item->GetClothingSetIndex();
        scratch->CopyFromClothingItem(item);
        list.push_back(Choice(scratch->GetIconTextureID(), item->GetInstanceID(), set,
                              DovUtils::CalculateClothingSetIndexInfoFlags(GetType(), bMale, set, item)));
    }
    return int32_t(list.size() - start);
}

// The position is found by walking the choices again, so the skips and their order must match
// GetValidClothingSetIndexes or the screens would mark the wrong entry.
int32_t VokBodyPart::GetClothingSetUIIndex() const
{
    if (WearsNudeSet()) return 0;
    const bool bMale = GetCharacterFlag(kCharacterFlagMale);
    const bool cheat = DovUtils::IsClothingCatalogCheatOn();
    if (DovUtils::UseArchetype() || cheat) {
        const VECTOR<Vok::BodyPartGeometryMorvo> sets = GetClothingSets();
        const uint8_t n = GetNumPossibleClothingSets();
        const uint8_t nude = GetNudeClothingSetIndex(bMale);
        int32_t position = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const Vok::BodyPartGeometryMorvo set = StoredRowAt(sets, i);
            if (i == nude || IsGenericSetName(set.setName())) continue;
            if (!cheat && (set.flags() & Vok::BodyPartGeometryMorvo::kFlagArchetype) == 0) continue;
            // Counting before comparing leaves position 0 to the nude set. With nude set 0,
            // generic set 2 and current set 3, set 1 takes position 1, set 2 is skipped and the
            // answer is 2.
            ++position;
            if (i == m_nClothingSetIndex) return position;
        }
        return 0;
    }
    int16_t neighborID = 0;
    const InventoryItems* const inventory = ChoiceInventory(neighborID);
    if (!inventory) return 0;
    std::vector<ClothingItem*> items;
    inventory->GetChooseableClothingItems(items, GetType(), bMale, neighborID);
    for (size_t i = 0; i < items.size(); ++i) {
        // Several items can share one set, so a worn item is matched by its instance id. Without
        // one, the first item of the current set is taken.
        const bool match = m_pClothingItem ? items[i]->GetInstanceID() == m_pClothingItem->GetInstanceID()
                                           : items[i]->GetClothingSetIndex() == m_nClothingSetIndex;
        if (match) return int32_t(i + 1);
    }
    return 0;
}

// Drawing among the entries that are not the nude set ends where drawing
// until one is not would never end: a list of only nude-set entries (the
// inventory's items of that set) dresses the default instead.
void VokBodyPart::SetToRandom(int32_t nChanceForBodyPart)
{
    const bool bMale = GetCharacterFlag(kCharacterFlagMale);
    // The roll runs from 1 to 100, so a chance of 30 dresses the part on rolls 1 to 30 and leaves
    // it nude on 31 to 100.
    if (nChanceForBodyPart < Rand() % 100 + 1) return SetToNude(bMale);
    ChoiceList list;
    GetValidClothingSetIndexes(list);
    const uint8_t nude = GetNudeClothingSetIndex(bMale);
    ChoiceList dressed;
    for (const Vok::ClothingSetIndexInfo& entry : list)
        if (entry.m_nClothingSetIndex != nude) dressed.push_back(entry);
    // This return also keeps the modulo below from dividing by zero. A list with a single entry
    // takes the default even if that entry is not the nude set.
    if (list.size() <= 1 || dressed.empty()) return SetToDefault(bMale);
    const Vok::ClothingSetIndexInfo& drawn = dressed[size_t(Rand()) % dressed.size()];
    SetClothingSetIndex(drawn.m_nClothingSetIndex);
    SwitchToFirstAvailableDegradationStage();
    const uint8_t variations = GetNumPossibleTextureVariations();
    // With no variations the modulo would divide by zero, and with one there is nothing to draw.
    if (variations > 1) m_nTextureIndex = uint8_t(Rand() % variations);
}

// Builds the offer shared by the facial feature and the hair, which depends on level and style
// instead of inventory. Archetype mode skips both of those tests but still leaves out generic
// sets.
std::vector<Vok::ClothingSetIndexInfo> VokBodyPartFeature::OfferedSets(bool skipNude) const
{
    const bool bMale = GetCharacterFlag(kCharacterFlagMale);
    const ScratchPart scratch(CreateInstance(GetType(), bMale));
    const bool archetype = DovUtils::UseArchetype();
    const int32_t level = archetype ? 0 : DovUtils::GetDOVNeighborLevel();
    const VECTOR<Vok::BodyPartGeometryMorvo> sets = GetClothingSets();
    const uint8_t n = GetNumPossibleClothingSets();
    const uint8_t nude = GetNudeClothingSetIndex(bMale);
    ChoiceList offered;
    for (uint32_t i = 0; i < n; ++i) {
        const Vok::BodyPartGeometryMorvo set = StoredRowAt(sets, i);
        if ((skipNude && i == nude) || IsGenericSetName(set.setName())) continue;
        // The required level is scaled by 100 before comparing: a set requiring 3 is held back at
        // a neighbour level of 299 and offered at 300.
        if (!archetype && int32_t(Vok::BodyPartGeometryMorvo::RequiredLevel(set.flags())) * 100 > level) continue;
        scratch->SetClothingSetIndex(uint8_t(i));
        scratch->SwitchToFirstAvailableDegradationStage();
        // The scratch part now holds the set's first usable style. If that is above this part's
        // current style the set is left out, so the offer can change with the style worn.
        if (!archetype && scratch->GetStyleIndex() > m_nStyleIndex) continue;
        offered.push_back(Choice(scratch->GetIconTextureID(), 0, uint8_t(i), 1));
    }
    return offered;
}

// The index of the current set among the offered ones; -1 when absent.
static int32_t OfferedPosition(const std::vector<Vok::ClothingSetIndexInfo>& offered, uint8_t set)
{
    for (size_t i = 0; i < offered.size(); ++i)
        if (offered[i].m_nClothingSetIndex == set) return int32_t(i);
    return -1;
}

int32_t VokBodyPartFacialFeature::GetValidClothingSetIndexes(ChoiceList& list) const
{
    const size_t start = list.size();
    const uint8_t nude = GetNudeClothingSetIndex(GetCharacterFlag(kCharacterFlagMale));
    if (nude < GetNumPossibleClothingSets()) list.push_back(Choice(DovUtils::GetNoneIconTextureID(), 0, nude, 1));
    // The nude set was already placed first, so it is skipped here to avoid a second entry.
    const ChoiceList offered = OfferedSets(true);
    list.insert(list.end(), offered.begin(), offered.end());
    return int32_t(list.size() - start);
}

int32_t VokBodyPartFacialFeature::GetClothingSetUIIndex() const
{
    if (WearsNudeSet()) return 0;
    // Adding one makes room for the nude entry and also turns the -1 of an absent set into 0. The
    // first offered set, at position 0, becomes 1.
    return OfferedPosition(OfferedSets(true), m_nClothingSetIndex) + 1;
}

int32_t VokBodyPartHair::GetValidClothingSetIndexes(ChoiceList& list) const
{
    // Hair keeps its nude set at its ordinary place in table order, subject to the same level and
    // style tests as the others, so positions need no shift.
    const ChoiceList offered = OfferedSets(false);
    list.insert(list.end(), offered.begin(), offered.end());
    return int32_t(offered.size());
}

int32_t VokBodyPartHair::GetClothingSetUIIndex() const
{
    const int32_t position = OfferedPosition(OfferedSets(false), m_nClothingSetIndex);
    // An absent set answers 0, the same as the first entry, so a caller cannot tell the two apart.
    return position < 0 ? 0 : position;
}
