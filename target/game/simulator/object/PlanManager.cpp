/*
 * Keeps the crafting plans in two lists, locked and unlocked, with a status map from plan id to a
 * flag that must agree with the list the plan is in. Loading fills both lists from the table. Game
 * events then enter through SendNotification, which turns an event into a rule and a value, and
 * TryRules offers these to the locked plans and moves those that pass. Moves in either direction
 * update list and flag together, because GetPlanByID trusts the flag to choose which list to
 * search. Screens walk the plans with GetPlan, and a save holds just the ids of the unlocked ones.
 */
#include "target/game/simulator/object/PlanManager.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectDatabaseTable.h"
#include "target/game/ui/core/UIAUDIO.h"

#include <algorithm>
#include <new>

bool PlanManager::cheatShowAllPlans = false;
bool PlanManager::cheatIgnoreRequirements = false;
bool PlanManager::cheatIgnoreResources = false;

namespace {

// Stays null until the constructor has returned, so loading must not call GetInstance, which would
// start building a second manager.
PlanManager* s_instance = nullptr;

// Notification kinds.
enum : int8_t {
    kUnlockOne = 1,
    kPlanMade = 3,
    kResourceHarvested = 4,
    kObjectSeen = 5,
    kLotEvent = 6,
    kLotEntered = 7,
    kObjectUsed = 8,
    kTransitionUsed = 10,
    kUnlockGroup = 11,
};

// Catalogue sorts of plans that are made once and then locked again; these
// plan ids stay unlocked.
constexpr int16_t kSortMadeOnce = 1;
bool KeepsUnlockedAfterMaking(int16_t id)
{
    return id == 102 || id == 473 || id == 474;
}

GoalUnlock* GoalState()
{
    Neighborhood* const hood = GetNeighborhood();
    return hood ? &hood->GetGoalAndUnlockData() : nullptr;
}

// The object's type's GUID, 0 without the object; master types when asked.
int32_t ObjectTypeGUID(int16_t objectID, bool master)
{
    // Returns 0 at whichever step finds nothing: module, object or selector. SendNotification
    // takes 0 as a reason to drop the event.
    ObjectModule* const module = GetObjectModule();
    cXObject* const obj = module ? module->GetObjectFromID(objectID) : nullptr;
    if (!obj) return 0;
    ObjSelector* sel = obj->GetSelector();
    if (master && sel) {
        if (ObjectFolder* const folder = GetObjectFolder()) sel = folder->GetMasterSelector(sel);
    }
    return sel ? sel->GetGUID() : 0;
}

// The filter's test of a catalogue sort c above 0.
bool SortInFilter(int32_t filter, int32_t c)
{
    // Indexed by filter, giving the one sort that filter accepts: filter 4 takes sort 11, filter
    // 17 takes sort 4. Entries of 0 match nothing, since c is above 0; those for 1, 2 and 16 are
    // placeholders, as the cases above the default answer for them. The range test in the default
    // must stay ahead of the lookup to keep the index inside the table.
    static constexpr int8_t kSingle[26] = {0, 0, 0,  1, 11, 16, 12, 13, 14, 15, 5,  6,  8,
                                           7, 9, 10, 0, 4,  19, 24, 17, 18, 20, 22, 21, 23};
    switch (filter) {
        case 1:
            return c >= 11 && c <= 16;
        case 2:
            return c >= 17 && c <= 23;
        case 16:
            return c == 2 || c == 3;
        default:
            return filter >= 3 && filter <= 25 && c == kSingle[filter];
    }
}

// Filters 10..17 over an object type's function flags, by build-mode type.
bool FunctionInFilter(int32_t filter, int32_t buildModeType, int32_t functionFlags)
{
    // An object can pass several filters: with build-mode type 0 and flags 0x12, bit 0x2 puts it
    // in filter 13 and bit 0x10 in filter 14. Filter 12 needs type 9, and filter 17 matches
    // nothing here.
    if (buildModeType == 0) {
        switch (filter) {
            case 10:
                return (functionFlags & 0x1) != 0;
            case 11:
                return (functionFlags & 0x80) != 0;
            case 13:
                return (functionFlags & 0x2) != 0;
            case 14:
                return (functionFlags & 0x10) != 0;
            case 15:
                return (functionFlags & 0x8) != 0;
            case 16:
                return (functionFlags & 0x40) != 0;
            default:
                return false;
        }
    }
    if (buildModeType == 9) {
        if (filter == 12) return (functionFlags & 0x3) != 0;
        if (filter == 15) return (functionFlags & 0x30) != 0;
    }
    return false;
}

template <class Match>
Plan FindIn(const std::vector<Plan>& list, Match match)
{
    const auto it = std::find_if(list.begin(), list.end(), match);
    return it == list.end() ? Plan() : *it;
}

// The index after `after` in the list, 0 when it is null or absent.
size_t StartAfter(const std::vector<Plan>& list, Plan after)
{
    // For the last plan the result equals the list's size, which ends the caller's loop at once. A
    // plan that has left the list since the previous call restarts the walk from the front.
    if (!after) return 0;
    const auto it = std::find(list.begin(), list.end(), after);
    return it == list.end() ? 0 : size_t(it - list.begin()) + 1;
}

}  // namespace

PlanManager* PlanManager::GetInstance()
{
    // The first call loads the plans through the constructor. A failed allocation leaves the
    // pointer null, so null is returned and the next call tries again.
    if (!s_instance) s_instance = new (std::nothrow) PlanManager;
    return s_instance;
}

void PlanManager::ResetIfMade()
{
    // Does nothing without an instance, as the first GetInstance loads a fresh state anyway.
    if (s_instance) s_instance->Reset();
}

void PlanManager::ResetForTest()
{
    delete s_instance;
    s_instance = nullptr;
    cheatShowAllPlans = false;
    cheatIgnoreRequirements = false;
    cheatIgnoreResources = false;
}

PlanManager::PlanManager()
{
    LoadPlans();
}

void PlanManager::LoadPlans()
{
    // Appends without clearing, so a reload has to go through Reset, which unloads first.
    const ERQTable<Plan> table = GetObjectDatabaseTable<Plan>("Plans");
    for (uint32_t i = 0; i < table.GetNumRows(); ++i) {
        const Plan plan = table.GetRow(i);
        // Id 0 is not a usable plan, and a row with neither a GUID nor a token makes nothing. One
        // of the two is enough, so token plans with GUID 0 are kept.
        if (!plan || plan.ID() == 0 || (plan.GUID() == 0 && plan.tokenID() == 0)) continue;
        // The same limit bounds the status map, so each loaded plan can have an entry there. Rows
        // past the limit are dropped.
        if (unlockedPlans.size() + lockedPlans.size() >= size_t(kMaxPlans)) break;
        const bool unlocked = plan.UnlockedToStart();
        (unlocked ? unlockedPlans : lockedPlans).push_back(plan);
        SetStatus(plan.ID(), unlocked);
    }
}

void PlanManager::UnloadPlans()
{
    unlockedPlans.clear();
    lockedPlans.clear();
    // Lowering the count is enough: searches stop at statusCount, and new entries overwrite the
    // old ones.
    statusCount = 0;
}

void PlanManager::Reset()
{
    UnloadPlans();
    LoadPlans();
}

void PlanManager::LockEverything()
{
    while (!unlockedPlans.empty()) {
        const Plan plan = unlockedPlans.front();
        SetStatus(plan.ID(), false);
        lockedPlans.push_back(plan);
        unlockedPlans.erase(unlockedPlans.begin());
    }
}

bool* PlanManager::StatusOf(int16_t id)
{
    // A linear search that appends a locked entry when the id is absent, so even a query can grow
    // the map. Null is returned only for an absent id when the map is full, and callers test for
    // it.
    for (int32_t i = 0; i < statusCount; ++i)
        if (statusMap[i].id == id) return &statusMap[i].unlocked;
    if (statusCount >= kMaxPlans) return nullptr;
    statusMap[statusCount] = Status{id, false};
    return &statusMap[statusCount++].unlocked;
}

void PlanManager::SetStatus(int16_t id, bool unlocked)
{
    if (bool* const status = StatusOf(id)) *status = unlocked;
}

void PlanManager::MoveToUnlocked(size_t at)
{
    // The plan is copied out first, because the erase shifts the later plans down. Afterwards
    // index at names the plan that followed, which the loops in UnlockGroupPlan and TryRules rely
    // on.
    const Plan plan = lockedPlans[at];
    unlockedPlans.push_back(plan);
    lockedPlans.erase(lockedPlans.begin() + ptrdiff_t(at));
    SetStatus(plan.ID(), true);
}

bool PlanManager::UnlockPlan(int16_t id, bool, bool quiet)
{
    // True means the plan moved just now; an already unlocked or unknown id gives false. The
    // second parameter has no effect.
    const bool* const status = StatusOf(id);
    if (status && *status) return false;
    const auto it = std::find_if(lockedPlans.begin(), lockedPlans.end(), [id](const Plan& p) { return p.ID() == id; });
    if (it == lockedPlans.end()) return false;
    MoveToUnlocked(size_t(it - lockedPlans.begin()));
    if (!quiet) UIAUDIO::Instance()->PlaySound(kUnlockSound);
    return true;
}

bool PlanManager::UnlockGroupPlan(int16_t group, bool quiet)
{
    bool moved = false;
    // The index advances only past plans that stay. With locked groups 5, 7, 5 and group 5, the
    // first moves out, 7 is then at index 0 and is passed, and the last moves from index 1. One
    // sound covers the whole group.
    for (size_t i = 0; i < lockedPlans.size();) {
        if (lockedPlans[i].groupID() != group) {
            ++i;
            continue;
        }
        MoveToUnlocked(i);
        moved = true;
    }
    if (moved && !quiet) UIAUDIO::Instance()->PlaySound(kUnlockSound);
    return moved;
}

void PlanManager::RelockPlan(int16_t id)
{
    const auto it =
        std::find_if(unlockedPlans.begin(), unlockedPlans.end(), [id](const Plan& p) { return p.ID() == id; });
    if (it == unlockedPlans.end()) return;
    // Copied before the erase, which invalidates the iterator. The push goes to the other vector
    // and leaves the iterator valid.
    const Plan plan = *it;
    SetStatus(id, false);
    lockedPlans.push_back(plan);
    unlockedPlans.erase(it);
}

void PlanManager::ForceAllPlansToUnlock()
{
    // Walks a copy, since UnlockPlan erases from lockedPlans during the loop.
    const std::vector<Plan> locked = lockedPlans;
    for (const Plan& plan : locked) UnlockPlan(plan.ID(), false, false);
}

bool PlanManager::IsPlanUnlocked(int16_t id)
{
    if (cheatShowAllPlans) {
        // Under the cheat an id counts as unlocked once the map knows it. The scan is done here
        // because StatusOf would add the id it was asked about.
        for (int32_t i = 0; i < statusCount; ++i)
            if (statusMap[i].id == id) return true;
        return false;
    }
    const bool* const status = StatusOf(id);
    return status && *status;
}

Plan PlanManager::GetPlanByID(int16_t id)
{
    const bool* const status = StatusOf(id);
    const bool unlocked = status && *status;
    return FindIn(unlocked ? unlockedPlans : lockedPlans, [id](const Plan& p) { return p.ID() == id; });
}

Plan PlanManager::GetPlanByGUID(int32_t guid) const
{
    // Guid 0 would match the first token plan that has no object, so callers should rule it out
    // beforehand, as ObjectPlanPlaced does.
    const auto match = [guid](const Plan& p) { return p.GUID() == guid; };
    const Plan plan = FindIn(unlockedPlans, match);
    return plan ? plan : FindIn(lockedPlans, match);
}

Plan PlanManager::GetPlanByTokenID(int16_t id) const
{
    // The type test passes over kTokenObject plans that carry the same token id.
    const auto match = [id](const Plan& p) { return p.type() == Plan::kToken && p.tokenID() == id; };
    const Plan plan = FindIn(unlockedPlans, match);
    return plan ? plan : FindIn(lockedPlans, match);
}

Plan PlanManager::GetPlan(int32_t filter, Plan after, int32_t stationKind)
{
    // Callers walk the plans by passing null first, then each returned plan, until null comes
    // back.
    if (cheatShowAllPlans) return GetAnyPlan(filter, after, stationKind);
    for (size_t i = StartAfter(unlockedPlans, after); i < unlockedPlans.size(); ++i)
        if (DoesPlanBelongInFilter(filter, unlockedPlans[i], stationKind)) return unlockedPlans[i];
    return Plan();
}

Plan PlanManager::GetAnyPlan(int32_t filter, Plan after, int32_t stationKind)
{
    // currentList remembers between calls which list the walk is in, so only one walk can run at a
    // time. With A unlocked and B locked, null gives A, A runs off the first list and gives B, and
    // B gives null and resets currentList to 0.
    if (!after) currentList = 0;
    size_t start = StartAfter(currentList == 0 ? unlockedPlans : lockedPlans, after);
    while (true) {
        const std::vector<Plan>& list = currentList == 0 ? unlockedPlans : lockedPlans;
        for (size_t i = start; i < list.size(); ++i)
            if (DoesPlanBelongInFilter(filter, list[i], stationKind)) return list[i];
        if (currentList == 1) {
            currentList = 0;
            return Plan();
        }
        currentList = 1;
        start = 0;
    }
}

bool PlanManager::DoesPlanBelongInFilter(int32_t filter, Plan plan, int32_t stationKind) const
{
    if (!plan) return false;
    if (stationKind != 0 && !plan.IsMadeAtObject(stationKind)) return false;
    if (filter == 0) return true;
    const CatalogToken token = plan.catalogRef();
    // A catalogue sort above 0 decides alone. The tests by plan type and object definition below
    // serve plans without one.
    if (token && token.m_Sort() > 0) return SortInFilter(filter, token.m_Sort());

    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const sel = folder && plan.GUID() != 0 ? folder->GetSelectorByGUID(plan.GUID()) : nullptr;
    const ObjDefinition def = sel ? sel->GetDefinition() : ObjDefinition();
    const int32_t buildModeType = def ? def.Get<ObjDefinitionLayout::buildModeType>() : 0;
    switch (filter) {
        case 1:
            // Build-mode types 0 and 9 are left out here because FunctionInFilter sorts those
            // objects into filters 10 to 17.
            if (plan.type() == Plan::kHut ||
                (plan.type() == Plan::kObject && def && buildModeType != 0 && buildModeType != 9)) {
                return true;
            }
            break;
        case 2:
            if (plan.type() == Plan::kClothing) return true;
            break;
        case 3:
            if (plan.type() == Plan::kToken || plan.type() == Plan::kTokenObject) {
                if (InventoryItems::GetTokenFromID(plan.tokenID()).HasFlag(kTokenTool)) return true;
            }
            break;
        default:
            break;
    }
    if (filter >= 10 && filter <= 17 && plan.type() == Plan::kObject && def) {
        return FunctionInFilter(filter, buildModeType, def.Get<ObjDefinitionLayout::functionFlags>());
    }
    return false;
}

void PlanManager::TryRules(int16_t rule, int32_t value, const cXPerson* person)
{
    bool any = false;
    for (size_t i = 0; i < lockedPlans.size();) {
        // Both calls must succeed for the index to stay put. If UnlockPlan moved nothing, staying
        // would test the same plan forever. Unlocks are quiet so that one sound at the end serves
        // them all.
        if (lockedPlans[i].TryToUnlockPlan(rule, value, person) && UnlockPlan(lockedPlans[i].ID(), true, true)) {
            any = true;
            continue;  // the next plan moved into this place
        }
        ++i;
    }
    if (any) UIAUDIO::Instance()->PlaySound(kUnlockSound);
}

void PlanManager::SendNotification(int8_t kind, int16_t value, cXPerson* person)
{
    // Events of anyone but the selected person are ignored, except plans made and lot events.
    if (person != EGlobal::GetSelectedPerson() && kind != kPlanMade && kind != kLotEvent) return;
    Neighborhood* const hood = GetNeighborhood();
    GoalUnlock* const goals = GoalState();
    int16_t rule = 0;
    int32_t ruleValue = value;
    switch (kind) {
        case kUnlockOne:
            UnlockPlan(value, true, true);
            return;
        case 2:
            rule = 5;
            break;
        case kPlanMade: {
            if (cFixedWorld* const world = GetFixedWorld()) world->UpdateRoomStyles();
            if (goals) goals->PlanMade(value);
            const Plan made = GetPlanByID(value);
            const CatalogToken token = made ? made.catalogRef() : CatalogToken();
            // The relock comes before TryRules, so the plan just made is among the locked plans
            // that rule 4 is tried on.
            if (token && token.m_Sort() == kSortMadeOnce && !KeepsUnlockedAfterMaking(made.ID())) RelockPlan(made.ID());
            rule = 4;
            break;
        }
        case kResourceHarvested:
            if (goals) goals->ResourceHarvested(value);
            rule = 2;
            break;
        case kObjectSeen:
            // A seen object is matched by its master type's GUID, while a used one further down is
            // matched by its own.
            ruleValue = ObjectTypeGUID(value, true);
            if (ruleValue == 0) return;
            rule = 3;
            break;
        case kLotEvent: {
            if (hood) hood->GetLotManager().EventHappened(value);
            // Pairs of event and goal: event 3 grants goal 221. The event goes on to the plan
            // rules as well.
            static constexpr int16_t kEventGoals[][2] = {{3, 221}, {14, 131}, {5, 231}, {7, 421}, {13, 133}};
            for (const auto& [event, goal] : kEventGoals)
                if (value == event && goals) goals->GrantUnlock(IGoalUnlock::kUnlockTypeGoal, goal);
            rule = 6;
            break;
        }
        case kLotEntered:
            if (hood) hood->GetLotManager().LotEntered(value);
            rule = 7;
            break;
        case kObjectUsed:
            ruleValue = ObjectTypeGUID(value, false);
            if (ruleValue == 0) return;
            rule = 8;
            break;
        case kTransitionUsed:
            if (hood) hood->GetLotManager().TransitionUsed(value);
            break;
        case kUnlockGroup:
            UnlockGroupPlan(value, true);
            return;
        default:
            break;
    }
    TryRules(rule, ruleValue, person);
}

void PlanManager::ObjectPlanPlaced(int32_t guid)
{
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const sel = folder && guid != 0 ? folder->GetSelectorByGUID(guid) : nullptr;
    const ObjDefinition def = sel ? sel->GetDefinition() : ObjDefinition();
    const int16_t type = def ? def.Get<ObjDefinitionLayout::type>() : int16_t(0);
    // Placing only reports the plan to the goals. No unlock rule is tried and nothing is relocked,
    // unlike kPlanMade.
    if (!def || type == 5 || type == 8 || type == 14) return;
    const Plan plan = GetPlanByGUID(guid);
    GoalUnlock* const goals = GoalState();
    if (plan && goals) goals->PlanMade(plan.ID());
}

void PlanManager::Update()
{
    if (displayedUnlockShader != 0) {
        // One notice shows at a time. The tick that ends it also returns, so the next queued one
        // starts on the following call.
        unlockingTimer -= kTickMS;
        if (unlockingTimer <= 0) {
            unlockingTimer = 0;
            displayedUnlockShader = 0;
        }
        return;
    }
    if (unlockingShaders.empty()) return;
    displayedUnlockShader = unlockingShaders.front();
    unlockingShaders.pop_front();
    unlockingTimer = kNoticeMS;
    m_balloon.DoPlanThoughtBalloon(kNoticeMS, int32_t(displayedUnlockShader));
}

void PlanManager::DoStream(ReconBuffer* r, int32_t)
{
    if (r->IsReading()) {
        // Everything is locked first so that the saved ids alone decide, even for plans unlocked
        // from the start. The stream is a 16-bit count followed by that many 16-bit ids. Ids
        // matching no plan are skipped by UnlockPlan, and a failed read ends the loop.
        LockEverything();
        int16_t count = 0;
        r->Recon16(&count, 1);
        for (int16_t i = 0; i < count && !r->Failed(); ++i) {
            int16_t id = 0;
            r->Recon16(&id, 1);
            UnlockPlan(id, false, true);
        }
        return;
    }
    int16_t count = int16_t(unlockedPlans.size());
    r->Recon16(&count, 1);
    for (const Plan& plan : unlockedPlans) {
        int16_t id = plan.ID();
        r->Recon16(&id, 1);
    }
}
