// Plan: one crafting plan, a read-only row of the object database's "Plans"
// table: what it makes, the resources it takes from the family inventory,
// the tools, skills and craft stations it needs, how the catalogue rates it,
// and the rules by which it unlocks. Its lists are views of count-prefixed
// arrays inside the loaded table. The plan manager keeps the rows; the
// crafting screens, trees and goal books read them.
#pragma once

#include "common/base/core/StoredView.h"
#include "target/game/simulator/object/InventoryItems.h"

#include <cstdint>

class BString2;
class cXPerson;


struct PlanLayout {
    enum Field : uint32_t {
        ID,
        type,
        GUID,
        tokenID,
        resourcePile,
        catalogRef,
        groupID,
        flags,
        resource_0,
        resource_1,
        resource_2,
        resource_3,
        resource_4,
        resourceCount,
        requirementsCategory,
        requirementsType,
        requirementsLevel,
        catalogMotive,
        catalogValue,
        buildMotive,
        buildMotiveDelta,
        buildMotiveMax,
        unlockRule,
        unlockPercent,
        unlockValue,
        unlockLevel,
        skillToImprove,
        skillBump,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 96;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int16_t>(ID, "ID", 0),
        StoredScalar<int16_t>(type, "type", 2),
        StoredScalar<int32_t>(GUID, "GUID", 4),
        StoredScalar<int16_t>(tokenID, "tokenID", 8),
        StoredScalar<int16_t>(resourcePile, "resourcePile", 10),
        StoredPointer(catalogRef, "catalogRef", 12),
        StoredScalar<int16_t>(groupID, "groupID", 16),
        StoredScalar<int16_t>(flags, "flags", 18),
        StoredPointer(resource_0, "resource_0", 20),
        StoredPointer(resource_1, "resource_1", 24),
        StoredPointer(resource_2, "resource_2", 28),
        StoredPointer(resource_3, "resource_3", 32),
        StoredPointer(resource_4, "resource_4", 36),
        StoredVector(resourceCount, "resourceCount", 40, 2),
        StoredVector(requirementsCategory, "requirementsCategory", 44, 1),
        StoredVector(requirementsType, "requirementsType", 48, 1),
        StoredVector(requirementsLevel, "requirementsLevel", 52, 1),
        StoredVector(catalogMotive, "catalogMotive", 56, 1),
        StoredVector(catalogValue, "catalogValue", 60, 1),
        StoredVector(buildMotive, "buildMotive", 64, 1),
        StoredVector(buildMotiveDelta, "buildMotiveDelta", 68, 1),
        StoredVector(buildMotiveMax, "buildMotiveMax", 72, 1),
        StoredVector(unlockRule, "unlockRule", 76, 2),
        StoredVector(unlockPercent, "unlockPercent", 80, 2),
        StoredVector(unlockValue, "unlockValue", 84, 4),
        StoredVector(unlockLevel, "unlockLevel", 88, 2),
        StoredScalar<int16_t>(skillToImprove, "skillToImprove", 92),
        StoredScalar<int16_t>(skillBump, "skillBump", 94),
    };
    static constexpr int32_t kMaxResources = 5;
};
static_assert(StoredRecordIsSound<PlanLayout>());

class Plan : public TStoredView<PlanLayout> {
public:
    using TStoredView::TStoredView;

    // Plan types.
    enum : int16_t { kObject = 1, kToken = 2, kClothing = 3, kTool = 4, kHut = 5, kTokenObject = 6 };
    // Requirement categories.
    enum : uint8_t { kNeedsTool = 1, kNeedsSkill = 2, kNeedsStation = 3 };
    // Unlock rules that modify the other entries.
    enum : int16_t { kRuleFromStart = 1, kRuleSkillBonus = 9, kRuleSkillGate = 11, kRuleToolGate = 12 };
    static constexpr uint32_t kDefaultIcon = 0x7515FCF3;
    static constexpr uint32_t kDefaultRequirementIcon = 0xD59C7BB5;
    static constexpr int16_t kHandToken = 19;

    int16_t ID() const { return Get<Layout::ID>(); }
    int16_t type() const { return Get<Layout::type>(); }
    int32_t GUID() const { return Get<Layout::GUID>(); }
    int16_t tokenID() const { return Get<Layout::tokenID>(); }
    int16_t groupID() const { return Get<Layout::groupID>(); }
    int16_t flags() const { return Get<Layout::flags>(); }
    int16_t skillBump() const { return Get<Layout::skillBump>(); }
    CatalogToken catalogRef() const { return Record<CatalogToken, Layout::catalogRef>(); }
    VECTOR<int16_t> resourceCount() const { return Vector<int16_t, Layout::resourceCount>(); }
    VECTOR<uint8_t> requirementsCategory() const { return Vector<uint8_t, Layout::requirementsCategory>(); }
    VECTOR<uint8_t> requirementsType() const { return Vector<uint8_t, Layout::requirementsType>(); }
    VECTOR<uint8_t> requirementsLevel() const { return Vector<uint8_t, Layout::requirementsLevel>(); }
    VECTOR<uint8_t> catalogMotive() const { return Vector<uint8_t, Layout::catalogMotive>(); }
    VECTOR<int8_t> catalogValue() const { return Vector<int8_t, Layout::catalogValue>(); }
    VECTOR<uint8_t> buildMotive() const { return Vector<uint8_t, Layout::buildMotive>(); }
    VECTOR<int8_t> buildMotiveDelta() const { return Vector<int8_t, Layout::buildMotiveDelta>(); }
    VECTOR<int8_t> buildMotiveMax() const { return Vector<int8_t, Layout::buildMotiveMax>(); }
    VECTOR<int16_t> unlockRule() const { return Vector<int16_t, Layout::unlockRule>(); }
    VECTOR<int16_t> unlockPercent() const { return Vector<int16_t, Layout::unlockPercent>(); }
    VECTOR<int32_t> unlockValue() const { return Vector<int32_t, Layout::unlockValue>(); }
    VECTOR<int16_t> unlockLevel() const { return Vector<int16_t, Layout::unlockLevel>(); }

    // The texts clothing plans share, set by the crafting screens.
    static ELocString tempClothingName;
    static ELocString tempClothingDesc;

    // Texts: the catalogue token's (true), else the object type's for object
    // plans, the shared clothing texts for clothing (false), else false.
    bool GetName(ELocString& out) const;
    bool GetDescription(ELocString& out) const;
    uint32_t GetLargeShaderSymbol() const;
    uint32_t GetSmallShaderSymbol() const;

    // Resource i (0..4, within the counts) and its units; null and 0 beyond.
    InventoryTokens GetResource(int32_t i) const;
    int16_t GetResourceCount(int32_t i) const;
    int32_t GetNumberOfResources() const { return int32_t(resourceCount().size()); }

    int32_t GetRequirementType(int32_t i) const;
    int32_t GetRequirementLevel(int32_t i) const;
    int32_t GetNumberOfRequirements() const { return int32_t(requirementsCategory().size()); }
    // The text and icon of requirement i; false (and out untouched) for no
    // text.
    bool GetRequirementName(int32_t i, BString2& out) const;
    uint32_t GetRequirementShader(int32_t i) const;
    bool DoesVokFillRequirement(int32_t i, int32_t stationKind) const;

    int32_t GetCatalogMotive(int32_t i) const;
    int32_t GetCatalogValue(int32_t i) const;
    int32_t GetNumberOfMotivesForCatalog() const { return int32_t(catalogMotive().size()); }
    int32_t GetNumberOfBuildMotives() const { return int32_t(buildMotive().size()); }

    int16_t GetSkillToImprove() const;
    int16_t GetTokenID() const { return tokenID(); }
    int32_t GetGUID() const { return GUID(); }
    int16_t GetResourcePile() const { return Get<Layout::resourcePile>(); }
    int16_t GetTimeToMake() const { return 0; }
    int32_t GetNumberOfUnlocks() const { return int32_t(unlockRule().size()); }
    bool UnlockedToStart() const;

    bool PutItemInHand() const;
    bool PutItemOnGround() const;
    bool PutItemInInventory() const;
    bool AddTokenToInventory() const;

    int16_t GetToolUsed() const;
    int16_t GetConstructionMotion() const;
    bool ClayOrSandRequired() const;
    static int16_t ResolveToolEnumToExistingToken(int16_t kind);

    // Takes every resource's units from the family inventory, or nothing
    // when any is short.
    bool ChargeTheVokForThePlan() const;
    // Whether the entry of rule and value, with the other entries' gates and
    // bonuses, unlocks the plan on this roll.
    bool TryToUnlockPlan(int16_t rule, int32_t value, const cXPerson* person) const;
    bool IsMadeAtObject(int32_t stationKind) const;

private:
    uint32_t ShaderSymbol(bool large) const;
    // The unlock entry count: the shortest of the four lists, so a short
    // list never reads past its end.
    uint32_t UnlockEntries() const;
};
