// PlanManager: every crafting plan of the "Plans" table in one of two lists,
// unlocked or locked, in their order of arrival, with a state map from plan
// id to unlocked. Game events arrive as notifications that unlock plans
// directly or give each locked plan its chance by its rules; the crafting
// screens walk the lists through filters. One instance, made and loaded on
// first use; the unlocked set is saved with the neighbourhood.
#pragma once

#include "target/game/simulator/object/primitives/OrvelDialogPrimitive.h"
#include "target/game/simulator/object/Plan.h"

#include <cstdint>
#include <deque>
#include <vector>

class ReconBuffer;
class cXPerson;

class PlanManager {
public:
    // The fixed size of the lists and the state map: rows past it are not
    // loaded, where the game's containers would overflow.
    static constexpr int32_t kMaxPlans = 400;
    static constexpr uint32_t kUnlockSound = 0x8335FCBB;
    static constexpr int32_t kNoticeMS = 2000;
    static constexpr int32_t kTickMS = 42;

    static bool cheatShowAllPlans;
    static bool cheatIgnoreRequirements;
    static bool cheatIgnoreResources;

    // Null only when no manager could be made.
    static PlanManager* GetInstance();
    // Test hook: no manager and every cheat off; the next GetInstance loads
    // the plans of the database then present.
    static void ResetForTest();
    // Reset of the manager when one was made; a manager made later loads
    // fresh all the same.
    static void ResetIfMade();

    PlanManager();
    PlanManager(const PlanManager&) = delete;
    PlanManager& operator=(const PlanManager&) = delete;

    void LoadPlans();
    void UnloadPlans();
    void Reset();
    void LockEverything();

    // The second argument has no effect, as in the game.
    bool UnlockPlan(int16_t id, bool, bool quiet);
    bool UnlockGroupPlan(int16_t group, bool quiet);
    void RelockPlan(int16_t id);
    void ForceAllPlansToUnlock();

    bool IsPlanUnlocked(int16_t id);
    Plan GetPlanByID(int16_t id);
    Plan GetPlanByGUID(int32_t guid) const;
    Plan GetPlanByTokenID(int16_t id) const;

    // Filter walks: the plan after `after` (from the start for a null or
    // unknown one) that belongs in the filter; a null plan at the end.
    Plan GetPlan(int32_t filter, Plan after, int32_t stationKind);
    Plan GetAnyPlan(int32_t filter, Plan after, int32_t stationKind);
    bool DoesPlanBelongInFilter(int32_t filter, Plan plan, int32_t stationKind) const;
    static bool IsPlanMadeAtObject(Plan plan, int32_t stationKind) { return plan && plan.IsMadeAtObject(stationKind); }

    void SendNotification(int8_t kind, int16_t value, cXPerson* person);
    void ObjectPlanPlaced(int32_t guid);
    // Once per simulation tick: shows the queued unlock notices in turn.
    void Update();

    static void ToggleAllPlansInUI() { cheatShowAllPlans = !cheatShowAllPlans; }
    static void ToggleIgnoreRequirements() { cheatIgnoreRequirements = !cheatIgnoreRequirements; }
    static bool IgnoringRequirements() { return cheatIgnoreRequirements; }

    void DoStream(ReconBuffer* r, int32_t version);

    const std::vector<Plan>& GetUnlockedPlans() const { return unlockedPlans; }
    const std::vector<Plan>& GetLockedPlans() const { return lockedPlans; }
    // The notices of unlocked plans: nothing here queues them; the one on
    // display and its time left.
    void QueueUnlockNotice(uint32_t icon) { unlockingShaders.push_back(icon); }
    uint32_t GetDisplayedUnlockShader() const { return displayedUnlockShader; }
    int32_t GetUnlockingTimer() const { return unlockingTimer; }

private:
    struct Status {
        int16_t id;
        bool unlocked;
    };
    // The entry of the id, entered as locked when missing (and room is left).
    bool* StatusOf(int16_t id);
    void SetStatus(int16_t id, bool unlocked);
    // Moves locked plan `at` to the end of the unlocked list.
    void MoveToUnlocked(size_t at);
    void TryRules(int16_t rule, int32_t value, const cXPerson* person);

    Status statusMap[kMaxPlans] = {};
    int32_t statusCount = 0;
    std::vector<Plan> unlockedPlans;
    std::vector<Plan> lockedPlans;
    std::deque<uint32_t> unlockingShaders;
    int32_t unlockingTimer = 0;
    uint32_t displayedUnlockShader = 0;
    int32_t currentList = 0;
    OrvelDialogPrimitive m_balloon;
};
