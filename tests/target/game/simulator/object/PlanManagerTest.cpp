// Crafting plans: loading the two lists, moving plans between them with
// their sounds, the unlock rules and their chance, notifications, filters,
// the plan's own answers, and the save of the unlocked set, over a "Plans"
// table written at test time.
#include "target/game/simulator/object/PlanManager.h"

#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tools/ProgressDataWriter.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The same number is used for the loaded type row and by MakePerson, so the two have to agree.
constexpr int32_t kPlanPersonGUID = 0x700;
// Index of the cooking field in the person data. It holds 100 for each level, so 499 is still
// level 4.
constexpr int16_t kCooking = 9;

// Fixture that turns plan rows into a loaded table and a manager over it. Tests call LoadPlans
// before anything else, as m_plans is null until then and MakePerson needs the person type it
// loads.
class PlanManagerTest : public ObjectWorld {
protected:
    void TearDown() override
    {
        // The selection is global, so it is dropped before the world that owns the person is torn
        // down.
        EGlobal::SetSelectedPerson(nullptr);
        ObjectWorld::TearDown();
    }

    // The token of 1 makes the row usable, since loading skips rows that make neither a token nor
    // an object. An unlock entry reads rule, percent, value, level.
    static ProgressPlan MakePlan(int16_t id, std::vector<ProgressPlanUnlock> unlocks = {}, int16_t group = 0)
    {
        ProgressPlan plan;
        plan.id = id;
        plan.tokenID = 1;
        plan.unlocks = std::move(unlocks);
        plan.groupID = group;
        return plan;
    }

    // Loads the plans (and a person type) and makes the manager over them.
    void LoadPlans(const std::vector<ProgressPlan>& plans)
    {
        ProgressTables t;
        t.plans = plans;
        // The writer captures t by value, so it has its own copy of the rows whenever it is
        // called.
        m_tableWriters = {[t](QuickdataImageBuilder& b) { AddProgressTables(b, t); }};
        ObjDefinitionRecord person = TypeRow(150, kPlanPersonGUID);
        person.Set<DL::type>(2);
        Load({person});
        // The manager is a single instance shared by the tests. Resetting it after Load makes it
        // start from this test's table and not from an earlier one's lists.
        PlanManager::ResetForTest();
        m_plans = PlanManager::GetInstance();
    }

    cXPerson* MakePerson(int16_t cooking)
    {
        cXPerson* const person = Make<cXPerson>(kPlanPersonGUID);
        person->SetPersonData(kCooking, cooking);
        return person;
    }

    // Keeps the order of the list, which the tests compare as well as the contents.
    static std::vector<int16_t> Ids(const std::vector<Plan>& plans)
    {
        std::vector<int16_t> ids;
        for (const Plan& p : plans) ids.push_back(p.ID());
        return ids;
    }
    // Refers to the running list of sounds, so counts add up over a test: a size of 2 means two
    // since the list began.
    static const std::vector<uint32_t>& Sounds() { return UIAUDIO::Instance()->PlayedForTest(); }

    PlanManager* m_plans = nullptr;
};

// Rule 1 puts a plan in the unlocked list at load, whatever its other entries say.
const ProgressPlanUnlock kFromStart{1, 0, 0, 0};

TEST_F(PlanManagerTest, LoadingSortsUsableRowsIntoTheTwoListsInTableOrder)
{
    // A row with id 0 is skipped even though it has a token and an unlock entry.
    ProgressPlan empty = MakePlan(0, {kFromStart});
    ProgressPlan nothingMade = MakePlan(9, {kFromStart});
    nothingMade.tokenID = 0;
    // No token, but an object type to make, which is enough for the row to be loaded.
    ProgressPlan object = MakePlan(4);
    object.tokenID = 0;
    object.guid = 0x1234;
    // Plan 3 has its rule 1 entry second, so loading has to look past the first. The skipped rows
    // 0 and 9 appear in neither list.
    LoadPlans({MakePlan(7), MakePlan(3, {{4, 10, 12, 0}, kFromStart}), empty, nothingMade, object, MakePlan(5)});
    EXPECT_EQ(Ids(m_plans->GetUnlockedPlans()), (std::vector<int16_t>{3}));
    EXPECT_EQ(Ids(m_plans->GetLockedPlans()), (std::vector<int16_t>{7, 4, 5}));
    EXPECT_TRUE(m_plans->IsPlanUnlocked(3));
    EXPECT_FALSE(m_plans->IsPlanUnlocked(7));
    EXPECT_FALSE(m_plans->IsPlanUnlocked(9));
    EXPECT_EQ(m_plans->GetPlanByGUID(0x1234).ID(), 4);
    EXPECT_FALSE(m_plans->GetPlanByID(9));
}

TEST_F(PlanManagerTest, RowsPastFourHundredUsablePlansAreNotLoaded)
{
    std::vector<ProgressPlan> plans;
    // Odd ids start unlocked and even ids locked, so the first 400 rows split into 200 and 200.
    // The limit therefore counts both lists together, and forcing the rest open concerns exactly
    // 200 plans.
    for (int16_t id = 1; id <= 402; ++id) {
        plans.push_back(
            MakePlan(id, id % 2 ? std::vector<ProgressPlanUnlock>{kFromStart} : std::vector<ProgressPlanUnlock>{}));
    }
    LoadPlans(plans);
    EXPECT_EQ(m_plans->GetUnlockedPlans().size() + m_plans->GetLockedPlans().size(), 400u);
    EXPECT_TRUE(m_plans->GetPlanByID(400));
    EXPECT_FALSE(m_plans->GetPlanByID(401));
    m_plans->ForceAllPlansToUnlock();
    EXPECT_EQ(m_plans->GetUnlockedPlans().size(), 400u);
    EXPECT_EQ(Sounds().size(), 200u) << "one sound for each plan forced open";
}

TEST_F(PlanManagerTest, UnlockingPlaysOnceForAGroupAndNeverForAnUnlockedPlan)
{
    LoadPlans(
        {MakePlan(1, {}, 5), MakePlan(2, {kFromStart}, 5), MakePlan(3, {}, 5), MakePlan(4, {}, 5), MakePlan(6, {}, 8)});
    // False means that nothing changed, either because the plan is already open or because the
    // manager does not know it.
    EXPECT_FALSE(m_plans->UnlockPlan(2, false, false));
    EXPECT_FALSE(m_plans->UnlockPlan(99, false, false));
    EXPECT_TRUE(Sounds().empty());

    // Three locked plans open with a single sound. They are appended in table order behind plan 2,
    // which was open already.
    EXPECT_TRUE(m_plans->UnlockGroupPlan(5, false));
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{PlanManager::kUnlockSound});
    EXPECT_EQ(Ids(m_plans->GetUnlockedPlans()), (std::vector<int16_t>{2, 1, 3, 4}));
    // With no locked member left in the group, the call reports false and adds no sound.
    EXPECT_FALSE(m_plans->UnlockGroupPlan(5, false));
    EXPECT_TRUE(m_plans->UnlockGroupPlan(8, true));
    EXPECT_EQ(Sounds().size(), 1u) << "quiet";

    m_plans->RelockPlan(3);
    EXPECT_FALSE(m_plans->IsPlanUnlocked(3));
    EXPECT_EQ(Ids(m_plans->GetLockedPlans()), (std::vector<int16_t>{3}));
    EXPECT_TRUE(m_plans->UnlockPlan(3, false, false));
    EXPECT_EQ(Sounds().size(), 2u);

    m_plans->LockEverything();
    // Plans keep the order in which they were unlocked: 3 went to the end when it was relocked and
    // reopened, so the list read 2, 1, 4, 6, 3. Locking everything moves it over in that order.
    EXPECT_EQ(Ids(m_plans->GetLockedPlans()), (std::vector<int16_t>{2, 1, 4, 6, 3}));
}

// A made-plan entry for plan 12 at 50 %, and a 10 % cooking bonus above
// level 3.
const std::vector<ProgressPlanUnlock> kBonusEntries = {{4, 50, 12, 0}, {9, 10, kCooking, 3}};

TEST_F(PlanManagerTest, TheSkillBonusAddsItsPercentPerLevelAboveItsLevel)
{
    LoadPlans({MakePlan(20, kBonusEntries)});
    const Plan plan = m_plans->GetPlanByID(20);
    // The values sit around the edges of a level: 399 is level 3 and earns no bonus, 400 is level
    // 4 and gives 50 + 10 = 60, and 550 counts as level 5, giving 70.
    for (const int16_t cooking : {0, 300, 399, 400, 550, 800}) {
        cXPerson* const person = MakePerson(cooking);
        const int32_t level = cooking / 100;
        const int32_t chance = 50 + (level > 3 ? 10 * (level - 3) : 0);
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            // Seeding twice with the same number lets the test see the roll first and then have
            // the plan draw the same one. This holds only while the unlock's first draw is
            // SRand(100).
            SetSRandSeed(seed);
            const int32_t roll = int32_t(SRand(100));
            SetSRandSeed(seed);
            // Equality counts as success: a chance of 60 opens the plan on a roll of 60.
            EXPECT_EQ(plan.TryToUnlockPlan(4, 12, person), chance >= roll)
                << "cooking " << cooking << ", seed " << seed << ", roll " << roll;
        }
    }
    // These two fail for want of a matching entry, since rule and value must both match; cooking
    // 900 would otherwise give 50 + 60 = 110, enough for any roll.
    SetSRandSeed(1);
    EXPECT_FALSE(plan.TryToUnlockPlan(4, 13, MakePerson(900))) << "no entry for value 13";
    EXPECT_FALSE(plan.TryToUnlockPlan(2, 12, MakePerson(900))) << "no entry of rule 2";
}

TEST_F(PlanManagerTest, GatesBlockAndBonusesNeedAPersonAndAField)
{
    // Rule 11 gates on cooking level 5; rule 9 gives 200 % a level.
    LoadPlans({MakePlan(21, {{4, 100, 12, 0}, {11, 0, kCooking, 5}}),
               MakePlan(22, {{4, -1, 12, 0}, {9, 200, kCooking, 0}}), MakePlan(23, {{4, 100, 12, 0}, {11, 0, 999, 0}}),
               MakePlan(24, {{4, -1, 12, 0}, {9, 200, 999, 0}})});
    // The percentages settle the outcome whatever the seed gives: 100 passes any roll below 100,
    // and -1 fails even a roll of 0.
    SetSRandSeed(7);
    const Plan gated = m_plans->GetPlanByID(21);
    // 499 is level 4, one short of the gate; 500 is level 5 and passes, so the gate's own level is
    // enough.
    EXPECT_FALSE(gated.TryToUnlockPlan(4, 12, MakePerson(499)));
    EXPECT_TRUE(gated.TryToUnlockPlan(4, 12, MakePerson(500)));
    EXPECT_FALSE(gated.TryToUnlockPlan(4, 12, nullptr)) << "no person: the gate blocks";
    EXPECT_FALSE(m_plans->GetPlanByID(23).TryToUnlockPlan(4, 12, MakePerson(500)))
        << "a field outside the person data blocks";

    const Plan bonus = m_plans->GetPlanByID(22);
    // Cooking 100 is one level above 0, so the chance is -1 + 200 = 199. Without the bonus the -1
    // can never succeed, which makes the next two failures certain.
    EXPECT_TRUE(bonus.TryToUnlockPlan(4, 12, MakePerson(100)));
    EXPECT_FALSE(bonus.TryToUnlockPlan(4, 12, nullptr)) << "no person: no bonus";
    EXPECT_FALSE(m_plans->GetPlanByID(24).TryToUnlockPlan(4, 12, MakePerson(100)))
        << "a field outside the person data: no bonus";
}

TEST_F(PlanManagerTest, NotificationsTryTheirRuleOnEveryLockedPlanAndPlayOnce)
{
    LoadPlans({MakePlan(30, {{4, 100, 12, 0}}), MakePlan(31, {{2, 100, 12, 0}}), MakePlan(32, {{4, 100, 12, 0}}),
               MakePlan(33, {{7, 100, 4, 0}})});
    cXPerson* const person = MakePerson(0);
    cXPerson* const other = MakePerson(0);
    EGlobal::SetSelectedPerson(person);

    // Event 3 is a plan being made, and it tries the entries of rule 4, so event and rule numbers
    // are not the same. Plans 30 and 32 match value 12, while 31 has a rule 2 entry and stays
    // locked.
    m_plans->SendNotification(3, 12, other);
    EXPECT_EQ(Ids(m_plans->GetUnlockedPlans()), (std::vector<int16_t>{30, 32})) << "a made plan counts for anyone";
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{PlanManager::kUnlockSound});

    // The event is dropped before it reaches either the plans or the lot manager, because other is
    // not the selected person.
    m_plans->SendNotification(7, 4, other);
    m_plans->SendNotification(1, 31, other);
    EXPECT_FALSE(m_plans->IsPlanUnlocked(33)) << "only the selected person's other events count";
    EXPECT_FALSE(m_plans->IsPlanUnlocked(31));
    EXPECT_FALSE(m_hood->GetLotManager().HasLotBeenVisited(4));

    // Event 7 carries a lot number, which both opens the plans waiting for it and marks the lot as
    // visited.
    m_plans->SendNotification(7, 4, person);
    EXPECT_TRUE(m_plans->IsPlanUnlocked(33));
    EXPECT_TRUE(m_hood->GetLotManager().HasLotBeenVisited(4)) << "the lot manager heard of the lot";
    // Event 1 carries a plan id and opens that plan outright; its rule 2 entry plays no part.
    m_plans->SendNotification(1, 31, person);
    EXPECT_TRUE(m_plans->IsPlanUnlocked(31));
    EXPECT_EQ(Sounds().size(), 2u) << "a direct unlock is quiet";
    EGlobal::SetSelectedPerson(nullptr);
}

TEST_F(PlanManagerTest, AMadePlanTellsTheGoalsAndRelocksWhenItIsMadeOnce)
{
    std::vector<ProgressPlan> plans;
    // All five get catalogue sort 1, yet only 21 and 475 relock once made. The ids 102, 473 and
    // 474 are exceptions and stay open.
    for (const int16_t id : {21, 102, 473, 474, 475}) {
        ProgressPlan plan = MakePlan(id, {kFromStart});
        plan.catalog = CatalogTokenData{};
        plan.catalog->sort = 1;
        plans.push_back(plan);
    }
    // The counterexample: with sort 2, plan 40 stays unlocked after it is made.
    ProgressPlan sorted = MakePlan(40, {kFromStart});
    sorted.catalog = CatalogTokenData{};
    sorted.catalog->sort = 2;
    plans.push_back(sorted);
    LoadPlans(plans);
    for (const int16_t id : {21, 102, 473, 474, 475, 40}) m_plans->SendNotification(3, id, nullptr);
    EXPECT_EQ(Ids(m_plans->GetLockedPlans()), (std::vector<int16_t>{21, 475}));
    // Status 2 is a satisfied goal, while 1, seen below, is one still waiting.
    EXPECT_EQ(m_hood->GetGoalAndUnlockData().GetStatus(IGoalUnlock::kUnlockTypeGoal, 111), 2)
        << "plan 21 made satisfies goal 111";

    // Someone has to be selected here, so that the nullptr passed below differs from the
    // selection.
    cXPerson* const selected = MakePerson(0);
    EGlobal::SetSelectedPerson(selected);
    m_plans->SendNotification(4, 123, nullptr);
    EXPECT_EQ(m_hood->GetGoalAndUnlockData().GetStatus(IGoalUnlock::kUnlockTypeGoal, 1001), 1)
        << "a harvest by someone not selected is ignored";
    // Event 6 counts without a person, unlike event 4 before it.
    m_plans->SendNotification(6, 3, nullptr);
    EXPECT_EQ(m_hood->GetGoalAndUnlockData().GetStatus(IGoalUnlock::kUnlockTypeGoal, 221), 2);
    m_plans->SendNotification(4, 123, selected);
    EXPECT_EQ(m_hood->GetGoalAndUnlockData().GetStatus(IGoalUnlock::kUnlockTypeGoal, 1001), 2);
    EGlobal::SetSelectedPerson(nullptr);
}

TEST_F(PlanManagerTest, SavingKeepsExactlyTheUnlockedPlansInTheirOrder)
{
    LoadPlans({MakePlan(1, {kFromStart}), MakePlan(3), MakePlan(5), MakePlan(7)});
    // Plan 1 joins the end of the locked list, giving 3, 5, 7, 1. Unlocking 7 before 3 then makes
    // an order that differs from the table's, so the save can be seen to keep it.
    m_plans->LockEverything();
    m_plans->UnlockPlan(7, false, true);
    m_plans->UnlockPlan(3, false, true);

    // With no memory behind it the buffer only counts. The first pass gives the size for the real
    // write, so both passes have to stream the same data.
    ReconBuffer counter;
    m_plans->DoStream(&counter, 130);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    m_plans->DoStream(&writer, 130);
    // A 16-bit count of 2, then the ids 7 and 3, low byte first. Locked plans are not written.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x02, 0x00, 0x07, 0x00, 0x03, 0x00}));

    m_plans->Reset();
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    m_plans->DoStream(&reader, 130);
    // The saved set replaces the one in the manager: plan 1 has a rule 1 entry, but ends up locked
    // because the save leaves it out.
    EXPECT_EQ(Ids(m_plans->GetUnlockedPlans()), (std::vector<int16_t>{7, 3}));
    EXPECT_EQ(Ids(m_plans->GetLockedPlans()), (std::vector<int16_t>{5, 1}));
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(PlanManagerTest, FiltersWalkByCatalogueSortAndStation)
{
    // The catalogue entry is optional and has to be created before its sort can be set.
    const auto withSort = [](int16_t id, int16_t sort) {
        ProgressPlan plan = MakePlan(id, {kFromStart});
        plan.catalog = CatalogTokenData{};
        plan.catalog->sort = sort;
        return plan;
    };
    ProgressPlan forged = withSort(14, 4);
    forged.requirements = {{3, 2, 0}};  // made at a forge
    ProgressPlan clothing = MakePlan(15, {kFromStart});
    clothing.type = Plan::kClothing;
    LoadPlans({withSort(11, 12), withSort(12, 1), withSort(13, 2), forged, clothing, withSort(16, 15)});

    const auto walk = [this](int32_t filter, int32_t station) {
        std::vector<int16_t> ids;
        // Each call continues after the plan passed in. An empty Plan starts the walk, and an
        // empty one returned ends it, which is why the loop can test p itself.
        for (Plan p = m_plans->GetPlan(filter, Plan(), station); p; p = m_plans->GetPlan(filter, p, station)) {
            ids.push_back(p.ID());
        }
        return ids;
    };
    EXPECT_EQ(walk(0, 0), (std::vector<int16_t>{11, 12, 13, 14, 15, 16}));
    // Filter 1 gathers several sorts, here 12 and 15. Filter 2 goes by the plan's type instead, so
    // it finds clothing that has no catalogue entry.
    EXPECT_EQ(walk(1, 0), (std::vector<int16_t>{11, 16}));
    EXPECT_EQ(walk(2, 0), (std::vector<int16_t>{15}));
    EXPECT_EQ(walk(3, 0), (std::vector<int16_t>{12}));
    EXPECT_EQ(walk(16, 0), (std::vector<int16_t>{13}));
    EXPECT_EQ(walk(17, 0), (std::vector<int16_t>{14}));
    // The second number narrows the walk to plans made at that station. Only plan 14 has a station
    // requirement, so 26 finds it and 27 finds nothing.
    EXPECT_EQ(walk(0, 26), (std::vector<int16_t>{14}));
    EXPECT_EQ(walk(0, 27), (std::vector<int16_t>{}));
    EXPECT_EQ(walk(26, 0), (std::vector<int16_t>{}));

    m_plans->RelockPlan(11);
    EXPECT_EQ(walk(1, 0), (std::vector<int16_t>{16}));
    std::vector<int16_t> any;
    for (Plan p = m_plans->GetAnyPlan(1, Plan(), 0); p; p = m_plans->GetAnyPlan(1, p, 0)) any.push_back(p.ID());
    EXPECT_EQ(any, (std::vector<int16_t>{16, 11})) << "the locked list follows the unlocked one";
    // With the cheat on, GetPlan also goes on into the locked list, and a locked plan answers as
    // unlocked.
    PlanManager::cheatShowAllPlans = true;
    EXPECT_EQ(walk(1, 0), (std::vector<int16_t>{16, 11}));
    EXPECT_TRUE(m_plans->IsPlanUnlocked(11));
    EXPECT_FALSE(m_plans->IsPlanUnlocked(99)) << "only plans the manager knows";
}

TEST_F(PlanManagerTest, APlanAnswersItsToolMotionStationAndPlacement)
{
    const auto plan = [](int16_t id, int16_t type, std::vector<ProgressPlanRequirement> req, int16_t token = 1) {
        ProgressPlan p = MakePlan(id, {kFromStart});
        p.type = type;
        p.tokenID = token;
        p.requirements = std::move(req);
        return p;
    };
    ProgressPlan clay = plan(6, Plan::kObject, {{1, 4, 0}});
    clay.resources = {{7, 2, {}}, {124, 1, {}}};
    LoadPlans({plan(1, Plan::kObject, {{1, 4, 0}, {1, 1, 0}}), plan(2, Plan::kObject, {{1, 4, 0}, {3, 2, 0}}),
               plan(3, Plan::kToken, {}, 115), plan(4, Plan::kClothing, {}), plan(5, Plan::kTokenObject, {}, 19), clay,
               plan(7, Plan::kObject, {{3, 1, 1}, {2, 10, 4}})});
    // In each row exactly one of inHand, onGround and inInventory is true, so a product has one
    // destination. addToken is set just for plan 3, the one of type kToken; the token object of
    // plan 5 goes into the hand instead.
    struct Case {
        int16_t id;
        int16_t tool;
        int16_t motion;
        bool inHand, onGround, inInventory, addToken;
    } const cases[] = {
        {1, 2, 1, false, false, true, false}, {2, 2, 9, false, true, false, false},
        {3, 6, 4, false, false, true, true},  {4, 4, 5, false, false, true, false},
        {5, 0, 2, true, false, false, false}, {6, 5, 3, false, false, true, false},
        {7, 0, 2, false, true, false, false},
    };
    for (const Case& c : cases) {
        const Plan p = m_plans->GetPlanByID(c.id);
        // Stops the test when a plan failed to load, as the answers of an empty Plan would only
        // hide the cause.
        ASSERT_TRUE(p) << c.id;
        EXPECT_EQ(p.GetToolUsed(), c.tool) << c.id;
        EXPECT_EQ(p.GetConstructionMotion(), c.motion) << c.id;
        EXPECT_EQ(p.PutItemInHand(), c.inHand) << c.id;
        EXPECT_EQ(p.PutItemOnGround(), c.onGround) << c.id;
        EXPECT_EQ(p.PutItemInInventory(), c.inInventory) << c.id;
        EXPECT_EQ(p.AddTokenToInventory(), c.addToken) << c.id;
    }
    // Plan 7 needs a bench of level 1 first and a skill second. Stations 27 to 29 are benches of
    // rising level, and a better one than required is accepted too.
    const Plan bench = m_plans->GetPlanByID(7);
    EXPECT_FALSE(bench.IsMadeAtObject(27)) << "a rock bench is level 0";
    EXPECT_TRUE(bench.IsMadeAtObject(28));
    EXPECT_TRUE(bench.IsMadeAtObject(29));
    EXPECT_EQ(bench.GetRequirementType(1), 9) << "a skill names its person data plus one";
    EXPECT_EQ(bench.GetRequirementShader(0), 0x4B4BA008u);
    EXPECT_EQ(bench.GetRequirementShader(1), 0xBE9F08EEu);
    // Index 2 is past the two requirements: the icon falls back to the default and the level to 0.
    EXPECT_EQ(bench.GetRequirementShader(2), Plan::kDefaultRequirementIcon);
    EXPECT_EQ(bench.GetRequirementLevel(2), 0);
    const Plan clayPlan = m_plans->GetPlanByID(6);
    EXPECT_EQ(clayPlan.GetResourceCount(0), 2);
    EXPECT_EQ(clayPlan.GetResource(1).Get<InventoryTokensLayout::ID>(), 124);
    // Reading past the two resources is allowed and gives an empty token with a count of 0.
    EXPECT_FALSE(clayPlan.GetResource(2));
    EXPECT_EQ(clayPlan.GetResourceCount(2), 0);

    // The cheat fills requirements the plan really has, but does not make up one beyond the list.
    PlanManager::cheatIgnoreRequirements = true;
    EXPECT_TRUE(bench.DoesVokFillRequirement(1, 0));
    EXPECT_FALSE(bench.DoesVokFillRequirement(2, 0)) << "past the list";
    PlanManager::cheatIgnoreRequirements = false;
    EXPECT_FALSE(bench.DoesVokFillRequirement(1, 0)) << "no selected person";
    // A station requirement is met by the object alone, so it needs no selected person, unlike the
    // skill above.
    EXPECT_TRUE(bench.DoesVokFillRequirement(0, 28));
}

TEST_F(PlanManagerTest, NamesComeFromTheCatalogueTokenElseTheProductsKind)
{
    ProgressPlan spear = MakePlan(1, {kFromStart});
    spear.catalog = CatalogTokenData{};
    spear.catalog->name = u"Spear";
    spear.catalog->largeIconID = 0x44;
    ProgressPlan unknownType = MakePlan(2, {kFromStart});
    unknownType.type = Plan::kObject;
    unknownType.guid = 0x999;
    ProgressPlan shirt = MakePlan(3, {kFromStart});
    shirt.type = Plan::kClothing;
    LoadPlans({spear, unknownType, shirt});

    const char16_t* const shared = u"Clothing";
    // This text is static and outlives the test, so it is emptied again at the end.
    Plan::tempClothingName.SetPtr(&shared);
    ELocString name;
    ASSERT_TRUE(m_plans->GetPlanByID(1).GetName(name));
    EXPECT_EQ(std::u16string(name.c_str()), u"Spear");
    EXPECT_EQ(m_plans->GetPlanByID(1).GetLargeShaderSymbol(), 0x44u);
    // Only the large icon was given, and the small one falls back to the default without borrowing
    // it.
    EXPECT_EQ(m_plans->GetPlanByID(1).GetSmallShaderSymbol(), Plan::kDefaultIcon);
    EXPECT_FALSE(m_plans->GetPlanByID(2).GetName(name)) << "an object type the database does not have";
    // False does not mean that name was left alone: for clothing it is filled in even so.
    EXPECT_FALSE(m_plans->GetPlanByID(3).GetName(name));
    EXPECT_EQ(std::u16string(name.c_str()), u"Clothing") << "the shared text is given all the same";
    Plan::tempClothingName = ELocString();
}

TEST_F(PlanManagerTest, APlacedObjectCountsAsItsPlanMade)
{
    ProgressPlan made = MakePlan(21);
    made.tokenID = 0;
    // The product has to be a type that is loaded, and the person type serves for that.
    made.guid = kPlanPersonGUID;
    LoadPlans({made});
    GoalUnlock& goals = m_hood->GetGoalAndUnlockData();
    m_plans->ObjectPlanPlaced(0x4242);
    EXPECT_EQ(goals.GetStatus(IGoalUnlock::kUnlockTypeGoal, 111), 1) << "no such type";
    // The type leads back to plan 21, which is still locked here; placing its product counts as
    // making it all the same.
    m_plans->ObjectPlanPlaced(kPlanPersonGUID);
    EXPECT_EQ(goals.GetStatus(IGoalUnlock::kUnlockTypeGoal, 111), 2) << "plan 21 made";
}

TEST_F(PlanManagerTest, ChargingTakesEveryResourceOrNothingAndTheCheatTakesNothing)
{
    InventoryTokenData wood;
    wood.id = 7;
    wood.flags = kTokenResource;
    InventoryTokenData clay = wood;
    clay.id = 124;
    // The token definitions are filled in before LoadPlans, which does the loading.
    m_inventory.tokens = {wood, clay};
    ProgressPlan pot = MakePlan(6, {kFromStart});
    pot.resources = {{7, 2, {}}, {124, 1, {}}};
    LoadPlans({pot});
    const Plan plan = m_plans->GetPlanByID(6);
    EXPECT_FALSE(plan.ChargeTheVokForThePlan()) << "no family inventory";

    // The neighbourhood owns the family.
    auto* const family = new FamilyImpl(1);
    InventoryItems& items = *family->GetInventory();
    cXPerson* const person = MakePerson(0);
    Neighbor neighbor;
    neighbor.m_GUID = person->GetGUID();
    family->AddMember(neighbor.m_GUID);
    m_hood->AddFamily(family);
    // The charge goes through the selected person: the neighbor's GUID is listed in the family,
    // and the family holds the inventory.
    person->SetNeighbor(&neighbor);
    EGlobal::SetSelectedPerson(person);
    items.AddTokenItem(7, 3);

    // There is wood enough, 3 for the 2 needed, but every resource is checked before any is taken,
    // so the missing clay leaves the wood at 3.
    EXPECT_FALSE(plan.ChargeTheVokForThePlan()) << "no clay";
    EXPECT_EQ(items.GetTokenItemCount(7), 3) << "nothing taken";
    PlanManager::cheatIgnoreRequirements = true;
    EXPECT_TRUE(plan.ChargeTheVokForThePlan());
    EXPECT_EQ(items.GetTokenItemCount(7), 3) << "the cheat takes nothing";
    PlanManager::cheatIgnoreRequirements = false;
    items.AddTokenItem(124, 1);
    EXPECT_TRUE(plan.ChargeTheVokForThePlan());
    // The plan takes 2 of the 3 wood and the only clay.
    EXPECT_EQ(items.GetTokenItemCount(7), 1);
    EXPECT_FALSE(items.IsTokenItemInInventory(124)) << "the last unit takes the stack";
    EGlobal::SetSelectedPerson(nullptr);
}

}  // namespace
