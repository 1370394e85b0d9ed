// The crafting screen's records: one per unlocked plan of its kind, each
// taking the counts the family holds when it is built. The rule that says
// whether a plan can be crafted reads those counts, not the inventory, so
// the screen rebuilds its records after any craft that changes them.
#include "target/game/ui/targets/KFTTarget.h"

#include "common/base/stdio/Sprintf.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/ui/targets/TargetAnswers.h"

namespace {

// A catalogue text as the record keeps it; empty for none.
BString2 KFTText(bool found, const ELocString& text)
{
    return found && text.c_str() ? BString2(text.c_str()) : BString2();
}

BString2 KFTDecimal(int32_t value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters, so 16 units leave room for the
    // terminator and some separators.
    char16_t digits[16] = {};
    UIObjectBase::makeNumberString(value, digits);
    return BString2(digits);
}

std::unique_ptr<KFTResourceRecord> KFTResource(const InventoryTokens& token, int32_t count,
                                               const InventoryItems* inventory)
{
    auto record = std::make_unique<KFTResourceRecord>();
    ELocString name;
    if (token.GetName(name)) record->name = KFTText(true, name);
    // The small icon is tried first, then the large one, then the screen's own. Both 0 and the
    // default icon count as having none, and an empty token goes straight to the last.
    uint32_t icon = token ? token.GetSmallShaderSymbol(false) : 0;
    if (icon == 0 || icon == InventoryTokens::kDefaultIcon) icon = token ? token.GetLargeShaderSymbol(false) : 0;
    if (icon == 0 || icon == InventoryTokens::kDefaultIcon) icon = KFTTarget::kResourceIcon;
    record->shaderId = icon;
    record->needCount = count;
    record->haveCount = inventory && token ? inventory->GetTokenItemCount(token.ID()) : 0;
    // Raising the held count to the need makes both the displayed numbers and the crafting rule
    // agree: 2 held of 5 needed becomes 5 of 5.
    if (PlanManager::cheatIgnoreResources || GameData::IsAuthorMode()) record->haveCount = record->needCount;
    return record;
}

std::unique_ptr<KFTPlaceToolSkillRecord> KFTRequirement(const Plan& plan, int32_t j, int32_t object)
{
    auto record = std::make_unique<KFTPlaceToolSkillRecord>();
    BString2 name;
    if (plan.GetRequirementName(j, name)) {
        record->name = name;
        const int32_t level = plan.GetRequirementLevel(j);
        // A name "Logic" with level 3 reads "Logic: 3"; at level 0 or below the name stands alone.
        if (level > 0) {
            record->name += u": ";
            record->name += KFTDecimal(level);
        }
    }
    record->shaderId = plan.GetRequirementShader(j);
    record->satisfied = plan.DoesVokFillRequirement(j, object);
    return record;
}

}  // namespace

void KFTTarget::PopulateRecordsForMode(eKFTType kind)
{
    // Frees every record, so a KFTRecord pointer taken earlier is dead after this call.
    m_records.clear();
    // A bench kind is really the object crafted at: it moves to m_object and the plans are asked
    // for with no kind. Passing the same bench kind again on a rebuild gives the same result.
    if (IsCraftingBenchType(kind)) {
        m_object = kind;
        kind = eKFTType_none;
    }
    PlanManager* const plans = PlanManager::GetInstance();
    if (!plans) return;
    // An empty Plan starts the walk, each plan found is the cursor for the next, and an empty one
    // ends it. Locked plans are passed over inside the loop, so they still move the cursor.
    for (Plan plan = plans->GetPlan(kind, Plan(), m_object); plan; plan = plans->GetPlan(kind, plan, m_object)) {
        if (plans->IsPlanUnlocked(plan.ID())) AddRecord(&plan);
    }
}

bool KFTTarget::AddRecord(const Plan* plan)
{
    auto owned = std::make_unique<KFTRecord>();
    KFTRecord& record = *owned;
    // The list takes ownership before the record is filled. The reference stays valid, because
    // moving the unique_ptr does not move the record it owns.
    m_records.push_back(std::move(owned));
    if (!plan || !*plan) return true;
    const InventoryItems* const inventory = UISimulatorSupport::GetInventoryFromCurrentFamily();
    const int32_t resources = std::min(plan->GetNumberOfResources(), int32_t(KFTRecord::kNumResources));
    for (int32_t i = 0; i < resources; ++i) {
        const int32_t count = plan->GetResourceCount(i);
        // A resource with a count of 0 leaves its slot null without shifting the later ones, so
        // filled slots need not be adjacent.
        if (count != 0) record.resources[i] = KFTResource(plan->GetResource(i), count, inventory);
    }
    // A plan's lists are read from its table: more entries than the record
    // has slots are left out, where the game would write past them.
    const int32_t requirements = std::min(plan->GetNumberOfRequirements(), int32_t(KFTRecord::kNumPTSs));
    for (int32_t j = 0; j < requirements; ++j) record.PTSs[j] = KFTRequirement(*plan, j, m_object);
    const int32_t motives = plan->GetNumberOfMotivesForCatalog();
    for (int32_t k = 0; k < KFTRecord::kNumMotives; ++k) {
        if (k >= motives) continue;
        record.motives[k] = plan->GetCatalogMotive(k);
        record.motiveBenefit[k] = KFTDecimal(plan->GetCatalogValue(k));
    }
    record.id = plan->ID();
    record.type = plan->type();
    record.guid = plan->GetGUID();
    record.bNew = false;
    ELocString text;
    const bool named = plan->GetName(text);
    record.name = KFTText(named, text);
    ELocString desc;
    const bool described = plan->GetDescription(desc);
    record.description = KFTText(described, desc);
    record.shaderId = plan->GetSmallShaderSymbol();
    record.largeShaderId = plan->GetLargeShaderSymbol();
    record.plan = *plan;
    return true;
}

void KFTTarget::DeleteAllRecords()
{
    m_records.clear();
}

KFTRecord* KFTTarget::GetCurrentItem() const
{
    // An empty list has no current record even at cell 0, so callers must expect null.
    if (m_currentCell < 0 || size_t(m_currentCell) >= m_records.size()) return nullptr;
    return m_records[size_t(m_currentCell)].get();
}

bool KFTTarget::IsCraftingRequirementsMet(const KFTRecord* record) const
{
    if (!record) return false;
    // Only the resource counts are waived here; an unsatisfied PTS still fails the plan.
    if (!PlanManager::IgnoringRequirements()) {
        for (const auto& resource : record->resources)
            if (resource && resource->haveCount < resource->needCount) return false;
    }
    for (const auto& pts : record->PTSs)
        if (pts && !pts->satisfied) return false;
    return true;
}

char* KFTTarget::GetUnavailableList() const
{
    // Five characters for each record and one for the terminator: "%2.2d," writes "07," or "123,",
    // and fits indices up to 9999. Three records ask for 16 bytes, and if the first and last are
    // unavailable the answer is "00,02,".
    return IndexList(uint32_t(m_records.size()) * 5 + 1, "%2.2d,", true);
}

char* KFTTarget::IndexList(uint32_t size, const char* format, bool unavailable) const
{
    char* const list = TargetAnswerBlock(size);
    if (!list) return nullptr;
    uint32_t at = 0;
    for (size_t i = 0; i < m_records.size(); ++i) {
        const bool picked = unavailable ? !IsCraftingRequirementsMet(m_records[i].get()) : m_records[i]->bNew;
        if (!picked) continue;
        // The loop below moves on to the terminator just written, so the next entry overwrites it
        // and the list stays one string.
        Snprintf(list + at, int(size - at), format, int(i));
        while (at < size && list[at] != 0) ++at;
    }
    return list;
}

bool KFTTarget::HasPlanType(eKFTType kind, eKFTType object)
{
    PlanManager* const plans = PlanManager::GetInstance();
    // One plan of the kind is enough, and a locked one counts too, unlike in
    // PopulateRecordsForMode.
    return plans && plans->GetPlan(kind, Plan(), object);
}

uint32_t KFTTarget::ModeShader(int32_t kind)
{
    for (const KFTModeShader& row : ModeShaderTable)
        if (row.mode == kind || row.mode == eKFTType_none) return row.shader;
    return kDefaultTitleIcon;
}
