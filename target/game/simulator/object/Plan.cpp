/*
 * Answers what the game asks of a single plan: its texts and icons, its resources and
 * requirements, where the finished item goes, which tool and motion the work uses, and whether it
 * can be unlocked or paid for. The answers are worked out from the plan's own fields at each call,
 * with the object folder, the family inventory and the selected person consulted where needed.
 * Requirements are parallel lists read by one index, and category decides how type and level are
 * understood. IsMadeAtObject is the common test for craft stations, and ChargeTheVokForThePlan is
 * the method that takes items out of the inventory.
 */
#include "target/game/simulator/object/Plan.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/simulator/utility/SimRandom.h"

#include <algorithm>

namespace {

template <class T>
T At(const VECTOR<T>& list, int32_t i)
{
    // Parallel lists may differ in length, so a missing entry reads as 0 instead of running past
    // the end.
    return i >= 0 && uint32_t(i) < list.size() ? list[uint32_t(i)] : T(0);
}

// The flags of the token row of that id; 0 without one.
uint32_t TokenFlags(int16_t id)
{
    const InventoryTokens row = InventoryItems::GetTokenFromID(id);
    return row ? row.flags() : 0;
}


ObjSelector* TypeOf(int32_t guid)
{
    ObjectFolder* const folder = GetObjectFolder();
    // A GUID of 0 means no object type and is not looked up.
    return folder && guid != 0 ? folder->GetSelectorByGUID(guid) : nullptr;
}

// What a craft station kind allows: the station type required and its
// highest level.
struct Station {
    int32_t type;
    int32_t maxLevel;
};

Station StationOf(int32_t kind)
{
    // Kinds 27 to 29 are one station type with rising levels, so a higher kind also serves plans
    // that ask for a lower level.
    switch (kind) {
        case 26:
            return {2, 0};  // forge
        case 27:
            return {1, 0};  // rock bench
        case 28:
            return {1, 1};
        case 29:
            return {1, 2};
        case 30:
            return {5, 0};  // raft hitching post
        case 31:
            return {6, 0};  // canoe hitching post
        case 32:
            return {7, 0};  // catamaran hitching post
        case 33:
            return {8, 0};  // rope bridge
        default:
            return {0, 0};
    }
}

// The person data index a skill plan type raises, 0 for none.
int16_t SkillOfType(int16_t type)
{
    // The index is one below the plan type in each case, the same offset GetRequirementType
    // removes from skill requirements.
    switch (type) {
        case 10:
            return 9;
        case 11:
            return 10;
        case 12:
            return 11;
        case 15:
            return 14;
        case 17:
            return 16;
        case 18:
            return 17;
        default:
            return 0;
    }
}

struct RequirementText {
    const char* key;
    uint32_t icon;
};

RequirementText ToolText(int32_t type)
{
    // Takes the requirement type as stored. A type without a row here gets the general tools
    // heading and the default icon.
    switch (type) {
        case 1:
            return {"req_knife", 0xB4F5EEA4};
        case 2:
            return {"req_sword", 0x1A46C7B3};
        case 3:
            return {"req_axe", 0x81885697};
        case 4:
            return {"req_hammer", 0x357FCA2C};
        case 5:
            return {"req_chisel", 0x52BE215C};
        case 6:
            return {"req_hoe", 0xAB53E149};
        default:
            return {"header_tools", Plan::kDefaultRequirementIcon};
    }
}

RequirementText SkillText(int32_t personData)
{
    // Expects the person data index, with the stored type already lowered by one, as
    // GetRequirementType returns it.
    switch (personData) {
        case 9:
            return {"skill_cooking", 0xBE9F08EE};
        case 10:
            return {"skill_charisma", 0xE899BC58};
        case 11:
            return {"skill_mechanical", 0x9D7B45AA};
        case 14:
            return {"skill_creativity", 0xCA8DFC9B};
        case 16:
            return {"skill_body", 0xED7E661F};
        case 17:
            return {"skill_logic", 0x47869E5D};
        default:
            return {"skill_skills", Plan::kDefaultRequirementIcon};
    }
}

// Station types 5..8 are named after an object type when the database has
// it, each falling back to the next.
constexpr int32_t kStationTypeGUIDs[4] = {0x328C1154, 0x1FFD5E86, 0x3C387FB2, int32_t(0xECF8703A)};

RequirementText StationText(int32_t type, int32_t level)
{
    switch (type) {
        case 1:
            // The level matters for type 1 alone: 0 and 1 have their own icons, and other levels
            // share the third. The key is the same for them all.
            return {"req_bench", level == 0 ? 0xE4D2ED75u : level == 1 ? 0x4B4BA008u : 246109426u};
        case 2:
            return {"req_forge", 0x9423C60E};
        case 3:
            return {"req_firepit", 0x659B21C5};
        case 4:
            return {"req_stove", 0xEE5F6B74};
        case 5:
            return {"header_other_objects", 0x2C5A443A};
        case 6:
            return {"header_other_objects", 0xDFCFF098};
        case 7:
            return {"header_other_objects", 0xB913D0E2};
        case 8:
            return {"header_other_objects", 0xBA516DEC};
        default:
            return {"header_other_objects", Plan::kDefaultRequirementIcon};
    }
}

// Person data `index` of the person in hundreds; false with no person or
// an index outside the person data, which the text would read past.
bool SkillInHundreds(const cXPerson* person, int32_t index, int32_t* skill)
{
    // On failure skill is left as it was, so callers have to test the result first.
    if (!person || index < 0 || index >= cXPerson::kNumPersonData) return false;
    *skill = person->GetPersonData(index) / 100;
    // Integer division drops the remainder: 799 counts as 7.
    return true;
}

}  // namespace

ELocString Plan::tempClothingName;
ELocString Plan::tempClothingDesc;

// The catalog row wins when there is one; otherwise object plans take the name of their object
// type. A clothing plan without a row gets the shared temporary text copied into out while the
// result stays false.
bool Plan::GetName(ELocString& out) const
{
    if (const CatalogToken token = catalogRef()) {
        out = token.m_Name();
        return true;
    }
    if (type() == kObject || type() == kTokenObject) {
        ObjSelector* const sel = TypeOf(GUID());
        if (!sel) return false;
        out = sel->GetSelectorCatalogName();
        return true;
    }
    if (type() == kClothing) out = tempClothingName;
    return false;
}

// Follows the same order as GetName, with the description in place of the name.
bool Plan::GetDescription(ELocString& out) const
{
    if (const CatalogToken token = catalogRef()) {
        out = token.m_Desc();
        return true;
    }
    if (type() == kObject || type() == kTokenObject) {
        ObjSelector* const sel = TypeOf(GUID());
        if (!sel) return false;
        out = sel->GetSelectorCatalogDescription();
        return true;
    }
    if (type() == kClothing) out = tempClothingDesc;
    return false;
}

// Tries the catalog row's icon first, then the sources that fit the plan type, and ends with
// kDefaultIcon, so the result is not 0 unless that constant is.
uint32_t Plan::ShaderSymbol(bool large) const
{
    const CatalogToken token = catalogRef();
    const uint32_t own = token ? (large ? token.m_LargeIconID() : token.m_SmallIconID()) : 0;
    if (own != 0) return own;
    // The token row's icon is only asked with a family inventory about.
    const auto tokenIcon = [this, large]() -> uint32_t {
        if (!InventoryItems::GetTribeInventory()) return 0;
        const InventoryTokens row = InventoryItems::GetTokenFromID(tokenID());
        if (!row) return 0;
        const uint32_t icon = large ? row.GetLargeShaderSymbol(false) : row.GetSmallShaderSymbol(false);
        // The token's default icon is reported as none, which lets a token object go on to its
        // object type's icon.
        return icon == InventoryTokens::kDefaultIcon ? 0 : icon;
    };
    const auto objectIcon = [this]() -> uint32_t {
        ObjSelector* const sel = TypeOf(GUID());
        const ResData res = sel ? sel->GetResData() : ResData();
        // There is one queue icon per object type, so large makes no difference here.
        return res ? res.ulmQueueShaderID() : 0;
    };
    uint32_t icon = 0;
    switch (type()) {
        case kTokenObject:
            icon = tokenIcon();
            // A token object has both sources, and the token row is preferred.
            if (icon == 0) icon = objectIcon();
            break;
        case kObject:
            icon = objectIcon();
            break;
        case kToken:
            icon = tokenIcon();
            break;
        default:
            break;
    }
    return icon != 0 ? icon : kDefaultIcon;
}

uint32_t Plan::GetLargeShaderSymbol() const { return ShaderSymbol(true); }

uint32_t Plan::GetSmallShaderSymbol() const { return ShaderSymbol(false); }

InventoryTokens Plan::GetResource(int32_t i) const
{
    // The index has to be within the fixed slots as well as the plan's own count; otherwise an
    // empty row is returned, which callers can test.
    if (i < 0 || i >= PlanLayout::kMaxResources || i >= GetNumberOfResources()) return {};
    // The slots are separate members of the layout, chosen at compile time, so a running index has
    // to be mapped to them by hand.
    switch (i) {
        case 0:
            return Record<InventoryTokens, Layout::resource_0>();
        case 1:
            return Record<InventoryTokens, Layout::resource_1>();
        case 2:
            return Record<InventoryTokens, Layout::resource_2>();
        case 3:
            return Record<InventoryTokens, Layout::resource_3>();
        default:
            return Record<InventoryTokens, Layout::resource_4>();
    }
}

int16_t Plan::GetResourceCount(int32_t i) const
{
    return At(resourceCount(), i);
}

int32_t Plan::GetRequirementType(int32_t i) const
{
    if (i < 0 || uint32_t(i) >= requirementsType().size()) return 0;
    const int32_t type = requirementsType()[uint32_t(i)];
    // Skill requirements are stored one above the person data index: a stored 10 means index 9.
    // Tool and station types are returned unchanged.
    return At(requirementsCategory(), i) == kNeedsSkill ? type - 1 : type;
}

int32_t Plan::GetRequirementLevel(int32_t i) const
{
    return At(requirementsLevel(), i);
}

bool Plan::GetRequirementName(int32_t i, BString2& out) const
{
    if (i < 0 || i >= GetNumberOfRequirements()) return false;
    const int32_t type = GetRequirementType(i);
    switch (requirementsCategory()[uint32_t(i)]) {
        case kNeedsTool:
            out = EGlobal::GetNewUIString(ToolText(type).key, "");
            return true;
        case kNeedsSkill:
            out = EGlobal::GetNewUIString(SkillText(type).key, "");
            return true;
        case kNeedsStation:
            // Type 6 tries the object types for 6, 7 and 8 in turn and takes the first with a
            // short name. Types below 5 skip the loop, and std::max keeps its start from giving a
            // negative array index.
            for (int32_t t = std::max(type, 5); type >= 5 && t <= 8; ++t) {
                ObjSelector* const sel = TypeOf(kStationTypeGUIDs[t - 5]);
                if (!sel) continue;
                const ELocString name = sel->GetSelectorCatalogShortName();
                if (!name.c_str()) continue;
                out = BString2(name.c_str());
                return true;
            }
            // Reached by types below 5 or above 8, and by 5 to 8 when no object type supplied a
            // name.
            out = EGlobal::GetNewUIString(StationText(type, GetRequirementLevel(i)).key, "");
            return true;
        default:
            return false;
    }
}

uint32_t Plan::GetRequirementShader(int32_t i) const
{
    if (i < 0 || i >= GetNumberOfRequirements()) return kDefaultRequirementIcon;
    const int32_t type = GetRequirementType(i);
    switch (requirementsCategory()[uint32_t(i)]) {
        case kNeedsTool:
            return ToolText(type).icon;
        case kNeedsSkill:
            return SkillText(type).icon;
        case kNeedsStation:
            return StationText(type, GetRequirementLevel(i)).icon;
        default:
            return kDefaultRequirementIcon;
    }
}

bool Plan::DoesVokFillRequirement(int32_t i, int32_t stationKind) const
{
    if (i < 0 || i >= GetNumberOfRequirements()) return false;
    // The cheat comes after the range check, so an index outside the list is refused even with it
    // on.
    if (PlanManager::cheatIgnoreRequirements) return true;
    switch (requirementsCategory()[uint32_t(i)]) {
        case kNeedsTool: {
            const InventoryItems* const inventory = InventoryItems::GetTribeInventory();
            int16_t token = 0;
            // The matching token is written to a local and dropped, since only the yes or no
            // matters here.
            return inventory && inventory->DoesVokHaveTool(int16_t(At(requirementsType(), i)),
                                                           int16_t(GetRequirementLevel(i)), token);
        }
        case kNeedsSkill: {
            const cXPerson* const person = EGlobal::GetSelectedPerson();
            const Neighbor* const neighbor = person ? person->GetNeighbor() : nullptr;
            // The skill is read from the neighbor record in whole hundreds: 350 meets level 3 but
            // not level 4.
            return neighbor && neighbor->GetNeighborPersonData(GetRequirementType(i)) / 100 >= GetRequirementLevel(i);
        }
        case kNeedsStation:
            // The answer covers the plan's station requirements as a whole, not entry i alone.
            return IsMadeAtObject(stationKind);
        default:
            return false;
    }
}

int32_t Plan::GetCatalogMotive(int32_t i) const
{
    // Outside the list the result is 0, which is also what a stored 7 maps to, so callers should
    // keep to the valid range to tell them apart.
    if (i < 0 || i >= GetNumberOfMotivesForCatalog()) return 0;
    switch (catalogMotive()[uint32_t(i)]) {
        case 5:
            return 4;
        case 6:
            return 1;
        case 7:
            return 0;
        case 8:
            return 2;
        case 9:
            return 3;
        case 13:
            return 6;
        case 14:
            return 17;
        default:
            // Any stored motive not listed above shares the value 5.
            return 5;
    }
}

int32_t Plan::GetCatalogValue(int32_t i) const
{
    return At(catalogValue(), i);
}

int16_t Plan::GetSkillToImprove() const
{
    return SkillOfType(type());
}

bool Plan::UnlockedToStart() const
{
    // One matching rule is enough, wherever it stands among the plan's unlock rules.
    for (const int16_t rule : unlockRule())
        if (rule == kRuleFromStart) return true;
    return false;
}

bool Plan::PutItemInHand() const
{
    if (type() != kTokenObject) return false;
    // The hand token qualifies without an inventory. Other tokens need one, and their row must
    // carry the fast tool flag.
    if (tokenID() == kHandToken) return true;
    return InventoryItems::GetTribeInventory() && (TokenFlags(tokenID()) & kTokenFastTool) != 0;
}

bool Plan::PutItemOnGround() const
{
    // A single station requirement is enough to put the result on the ground, whatever the plan
    // type.
    for (const uint8_t category : requirementsCategory())
        if (category == kNeedsStation) return true;
    return false;
}

// Token plans are decided by the token alone, even when they need a station. For types without a
// case of their own this is the opposite of PutItemOnGround.
bool Plan::PutItemInInventory() const
{
    switch (type()) {
        case kToken:
        case kTokenObject:
            return tokenID() != kHandToken;
        case kClothing:
            return true;
        default:
            return !PutItemOnGround();
    }
}

bool Plan::AddTokenToInventory() const
{
    // Narrower than PutItemInInventory: clothing and other plan types go there without being added
    // as a token.
    return (type() == kToken || type() == kTokenObject) && tokenID() != kHandToken;
}

bool Plan::ClayOrSandRequired() const
{
    for (int32_t i = 0; i < GetNumberOfResources(); ++i) {
        const InventoryTokens row = GetResource(i);
        // An empty resource row reads as id 0, which matches neither of the ids tested.
        const int16_t id = row ? row.Get<InventoryTokensLayout::ID>() : int16_t(0);
        if (id == 124 || id == 112) return true;
    }
    return false;
}

// The checks run from most to least specific, and the first three settle the answer whatever tools
// are required. The result is a small code that GetConstructionMotion turns into a motion; 0 means
// no particular tool.
int16_t Plan::GetToolUsed() const
{
    if (type() == kTool) return 6;
    if (type() == kToken && (tokenID() == 53 || (tokenID() >= 113 && tokenID() <= 119))) return 6;
    if (ClayOrSandRequired()) return 5;
    int16_t used = 0;
    for (int32_t i = 0; i < GetNumberOfRequirements(); ++i) {
        if (requirementsCategory()[uint32_t(i)] != kNeedsTool) continue;
        int16_t tool = 0;
        // Reads the stored type directly, which is right for tools because only skill types carry
        // the offset of one. Types 1 and 2 share a code, and types not listed count as no tool.
        switch (At(requirementsType(), i)) {
            case 1:
            case 2:
                tool = 1;
                break;
            case 4:
                tool = 2;
                break;
            case 5:
                tool = 3;
                break;
            case 16:
                tool = 4;
                break;
            default:
                break;
        }
        // With several tools the highest code wins: required types 1 and 4 give codes 1 and 2, so
        // the result is 2.
        used = std::max(used, tool);
    }
    // Clothing falls back to code 4 only when no required tool gave a code of its own.
    if (used == 0 && type() == kClothing) return 4;
    return used;
}

int16_t Plan::GetConstructionMotion() const
{
    switch (GetToolUsed()) {
        case 1:
            return 6;
        case 2:
            // Code 2 is the only one with two motions, and the forge decides between them. Kind 26
            // is the forge in StationOf.
            return IsMadeAtObject(26) ? 9 : 1;
        case 3:
            return 1;
        case 4:
            return 5;
        case 5:
            return 3;
        case 6:
            return 4;
        default:
            return 2;
    }
}

// Turns a tool code, as GetToolUsed numbers them, into a token the family owns. Codes 1 to 3 go
// back to the tool types 1, 4 and 5 that the inventory is asked for, and 0 means there is nothing
// to show.
int16_t Plan::ResolveToolEnumToExistingToken(int16_t kind)
{
    const InventoryItems* const inventory = InventoryItems::GetTribeInventory();
    if (!inventory) return 0;
    int16_t toolClass = 0;
    switch (kind) {
        case 1:
            toolClass = 1;
            break;
        case 2:
            toolClass = 4;
            break;
        case 3:
            toolClass = 5;
            break;
        case 4:
            // This code has a fixed token, returned without asking whether the family owns it.
            return 25;
        default:
            return 0;
    }
    int16_t token = 0;
    // Level 0 is passed as the level wanted, and the token id comes back through the last
    // argument.
    return inventory->DoesVokHaveTool(toolClass, 0, token) ? token : int16_t(0);
}

bool Plan::ChargeTheVokForThePlan() const
{
    InventoryItems* const inventory = InventoryItems::GetTribeInventory();
    if (!inventory) return false;
    // With the cheat on, the plan counts as paid and nothing is removed, though an inventory must
    // still exist.
    if (PlanManager::cheatIgnoreRequirements) return true;
    // Every resource is checked before any is taken, so a shortage in a later one does not leave
    // the earlier ones spent.
    for (int32_t i = 0; i < GetNumberOfResources(); ++i) {
        const InventoryTokens row = GetResource(i);
        if (!row || inventory->GetTokenItemCount(row.Get<InventoryTokensLayout::ID>()) < GetResourceCount(i)) {
            return false;
        }
    }
    for (int32_t i = 0; i < GetNumberOfResources(); ++i) {
        const int16_t id = GetResource(i).Get<InventoryTokensLayout::ID>();
        // The item index is looked up again for each removal, so no index has to stay valid across
        // an earlier one.
        inventory->RemoveItem(inventory->GetTokenItemIndex(id), GetResourceCount(i));
    }
    return true;
}

uint32_t Plan::UnlockEntries() const
{
    // The four unlock lists are read side by side. Stopping at the shortest keeps every index
    // below this count valid in all of them.
    return std::min({unlockRule().size(), unlockPercent().size(), unlockValue().size(), unlockLevel().size()});
}

// The first entry matching both rule and value supplies the base chance. The other entries then
// act as conditions: a gate that fails ends the attempt, a bonus raises the chance, and other
// rules are passed over.
bool Plan::TryToUnlockPlan(int16_t rule, int32_t value, const cXPerson* person) const
{
    const uint32_t n = UnlockEntries();
    const VECTOR<int16_t> rules = unlockRule();
    const VECTOR<int32_t> values = unlockValue();
    const VECTOR<int16_t> percents = unlockPercent();
    const VECTOR<int16_t> levels = unlockLevel();
    // n stands for not found, and the loop stops at the first match because entry then differs
    // from it.
    uint32_t entry = n;
    for (uint32_t i = 0; i < n && entry == n; ++i)
        if (rules[i] == rule && values[i] == value) entry = i;
    if (entry == n) return false;

    int32_t chance = percents[entry];
    for (uint32_t j = 0; j < n; ++j) {
        if (j == entry) continue;
        int32_t skill = 0;
        switch (rules[j]) {
            case kRuleSkillGate:
                // The gate is passed at exactly the level asked. Without a person it fails,
                // whereas a bonus without a person merely adds nothing.
                if (!SkillInHundreds(person, values[j], &skill) || skill < levels[j]) return false;
                break;
            case kRuleToolGate: {
                const InventoryItems* const inventory = InventoryItems::GetTribeInventory();
                int16_t token = 0;
                if (!inventory || !inventory->DoesVokHaveTool(int16_t(values[j]), levels[j], token)) return false;
                break;
            }
            case kRuleSkillBonus:
                if (SkillInHundreds(person, values[j], &skill) && skill > levels[j]) {
                    // Each whole skill point above the level adds the entry's percent: a base of
                    // 20 with skill 7, level 4 and percent 5 gives 20 + 3 * 5 = 35. Several
                    // bonuses add up, and the sum is not capped.
                    chance += (skill - levels[j]) * percents[j];
                }
                break;
            default:
                break;
        }
    }
    // The roll is made only after every gate has passed, so a refused attempt draws no random
    // number.
    return chance >= int32_t(SRand(100));
}

bool Plan::IsMadeAtObject(int32_t stationKind) const
{
    const Station station = StationOf(stationKind);
    for (int32_t i = 0; i < GetNumberOfRequirements(); ++i) {
        if (requirementsCategory()[uint32_t(i)] != kNeedsStation) continue;
        // The type has to be equal, but the level is a ceiling: kind 28 allows type 1 up to level
        // 1, so a plan asking for level 0 or 1 fits and one asking for level 2 does not.
        if (At(requirementsType(), i) == station.type && At(requirementsLevel(), i) <= station.maxLevel) return true;
    }
    // A plan with no station requirement ends here too, so it is not made at any station kind.
    return false;
}
