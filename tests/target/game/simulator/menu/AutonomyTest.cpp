// Autonomy over a small lot: one object whose entries advertise hunger (so
// each entry's score is its ad over 11000 for a person whose motives are all
// 0), check trees that record each run and pass or fail, and a person that
// may choose by itself.
#include "target/game/simulator/menu/Autonomy.h"

#include "target/game/app/ELiveMode.h"
#include "target/game/simulator/menu/ObjTestZad.h"
#include "target/game/simulator/object/AutonomyConstants.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

constexpr int32_t kAutoObjGUID = 0x500;
constexpr int32_t kAutoPersonGUID = 0x501;
constexpr int16_t kAutoObjTable = 20;
constexpr int16_t kAutoFirstEntry = 100;
// Check trees: record the run, then answer true or false.
constexpr int16_t kPass = 300, kFail = 301, kPrefixPass = 302, kPrefixFail = 303;
// Handled by AutoPerson below and never passed on to cXPerson.
constexpr int16_t kOpRecordRun = 240;
constexpr int32_t kHungerMotive = 7;

class AutoPerson : public cXPerson {
public:
    using cXPerson::cXPerson;

    // Parameter 0 is the id to count under and parameter 1 the answer, nonzero for true. All other
    // opcodes go to the base class, so the person's own primitives keep working.
    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        if (opcode != kOpRecordRun) return cXPerson::TryElement(elem, opcode, param);
        // A map creates missing counts as 0, so a tree that never ran reads as 0 in the tests.
        ++m_runs[param.GetParam(0)];
        return param.GetParam(1) ? kTrueComplete : kFalseComplete;
    }

    std::map<int16_t, int32_t> m_runs;
};

// One entry: its check tree, its hunger ad in thousandths, extra flags.
struct AutoEntry {
    // 0 stands for an entry without a check tree.
    int16_t checkTree = 0;
    // 0 leaves the entry without any ad. Other values score as ad / 11000 while the motives are 0,
    // so 1100 gives 0.1.
    int16_t hungerAd = 0;
    uint32_t flags = 0;
    int32_t attenuation = TreeTableEntry::kNone;
};

class AutonomyTest : public ObjectWorld {
protected:
    // The autonomy state is static and outlives a test, so it is cleared before Install hooks the
    // chooser in, and the random seed is reset to make draws repeatable.
    void SetUp() override
    {
        ObjectWorld::SetUp();
        AutonomyConstantsClient::ResetForTest();
        Autonomy::ResetForTest();
        Autonomy::Install();
        ResetSRandSeedForTest();
    }

    // The hook and the static state go first, while the world they refer to still exists; the base
    // class then takes the world down.
    void TearDown() override
    {
        cXPerson::SetFindBestAction(nullptr);
        Autonomy::ResetForTest();
        AutonomyConstantsClient::ResetForTest();
        ObjTestZad::ResetStaticsForTest();
        InteractorModule::InteractorManager::ResetForTest();
        ObjectWorld::TearDown();
    }

    static AssembledTree Recorder(int16_t id, bool pass)
    {
        // Both transitions are the same, so the tree's answer is fixed by `pass`. The run is
        // counted under the tree's own id.
        return Tree({Prim(kOpRecordRun, pass ? kT : kBehaviorReturnFalse, pass ? kT : kBehaviorReturnFalse,
                          {id, int16_t(pass ? 1 : 0)})});
    }

    // Builds one object type with the given entries, a person type without a table, and one
    // instance of each. Afterwards the person is able to choose: motives at 0, autonomy on and the
    // autonomy level at 1.
    void LoadLot(const std::vector<AutoEntry>& entries, int16_t prefixTree = 0)
    {
        ObjectDataTreeTable table;
        table.resID = kAutoObjTable;
        table.numAds = 16;
        table.prefixCheckTreeID = prefixTree;
        for (size_t i = 0; i < entries.size(); ++i) {
            ObjectDataTreeTableEntry e;
            // Entry i gets id 100 + i, so a found action of kAutoFirstEntry + 2 means the third
            // entry in the list.
            e.resID = int16_t(kAutoFirstEntry + i);
            e.orderIndex = int16_t(i);
            e.checkTreeID = entries[i].checkTree;
            e.actionTreeID = int16_t(500 + i);
            e.flags = entries[i].flags;
            e.attenuation = entries[i].attenuation;
            e.joinIndex = -1;
            e.name = u"e";
            if (entries[i].hungerAd != 0) e.ads = {ObjectDataTreeTableAd{0, entries[i].hungerAd, 0, kHungerMotive}};
            table.entries.push_back(e);
        }
        m_treeTables = {table};
        ObjDefinitionRecord objRow = TypeRow(128, kAutoObjGUID);
        objRow.Set<DL::treeTableID>(kAutoObjTable);
        ObjDefinitionRecord personRow = TypeRow(129, kAutoPersonGUID);
        personRow.Set<DL::type>(2);
        Load({objRow, personRow}, {{kPass, Recorder(kPass, true)},
                                   {kFail, Recorder(kFail, false)},
                                   {kPrefixPass, Recorder(kPrefixPass, true)},
                                   {kPrefixFail, Recorder(kPrefixFail, false)}});
        m_obj = Make(kAutoObjGUID);
        m_obj->SetLocation(FTilePt(8, 8), 1);
        // Set by hand because gathering passes over objects that lack this flag.
        m_module->SetZadFlag(m_obj->GetID(), ObjectModule::kSF_HasAutonomous, true);
        m_person = Make<AutoPerson>(kAutoPersonGUID);
        m_neighbor.m_ID = 4;
        m_person->SetNeighbor(&m_neighbor);
        m_person->SetLocation(FTilePt(5, 5), 1);
        // The person's own autonomy switch; WhoMayChoose sets it to 0 to forbid the choice.
        m_person->SetPersonData(17, 1);
        for (int32_t i = 0; i < cXPerson::kNumMotives; ++i) m_person->SetMotive(i, 0.0f);
        GoalUnlock& unlocks = m_hood->GetGoalAndUnlockData();
        for (int16_t t = 0; t < 64; ++t) unlocks.GrantUnlock(IGoalUnlock::kUnlockTypeTutorial, t);
        // Global 39 is the autonomy level: 0 lets nobody choose, and 1 is enough for this person.
        m_sim->SetGlobal(39, 1);
    }

    // Every pool motive at v: the pool is then as large as v allows.
    void SetWorstMotive(float v)
    {
        for (int32_t m : {5, 6, 7, 8, 9, 14, 15}) m_person->SetMotive(m, v);
    }

    // Runs the primitive once, as one tick would. The caller keeps the frame, because a choice
    // spread over ticks stores its progress there and a finished one stores the chosen object.
    TreeReturnCode Find(StackElem& frame, const uint8_t* operand = nullptr)
    {
        static const uint8_t kNoRoom[8] = {};
        return m_person->TryFindBestAction(&frame, XPrimParam(operand ? operand : kNoRoom));
    }

    TestObject* m_obj = nullptr;
    AutoPerson* m_person = nullptr;
    Neighbor m_neighbor;
};

TEST_F(AutonomyTest, WhoMayChoose)
{
    LoadLot({{0, 1000}});
    Neighbor other;
    other.m_ID = 5;
    struct Case {
        const char* what;
        int16_t level;
        int32_t species;
        bool cheat;
        bool managerUp;
        int16_t selectableAutonomy;
        bool selected;
        TreeReturnCode result;
        bool ok;
    };
    // Level 1 lets even the selected person choose, with no interactor manager. At level 2, a cat
    // with the pets cheat off needs no manager either, while a dog with the cheat on is refused
    // without one, just as an adult is. With the manager up, an adult passes whether global 47 is
    // 1 or 0.
    const Case cases[] = {
        {"level 0", 0, Neighbor::kAdult, false, true, 1, false, kFalseComplete, false},
        {"level 1, even the selected person", 1, Neighbor::kAdult, false, false, 0, true, kTrueComplete, true},
        {"a pet at level 2", 2, Neighbor::kCat, false, false, 0, false, kTrueComplete, true},
        {"a pet the player may drive", 2, Neighbor::kSmallDog, true, false, 1, false, kFalseComplete, false},
        {"no interactor manager", 2, Neighbor::kAdult, false, false, 1, false, kFalseComplete, false},
        {"selectable persons are autonomous", 2, Neighbor::kAdult, false, true, 1, false, kTrueComplete, true},
        {"not selectable by the player", 2, Neighbor::kAdult, false, true, 0, false, kTrueComplete, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim->SetGlobal(39, c.level);
        m_sim->SetGlobal(47, c.selectableAutonomy);
        m_neighbor.SetVokType(c.species);
        GetULMGlobals()->Cheats.m_enablePlayerSelectablePets = c.cheat;
        if (c.managerUp)
            InteractorModule::InteractorManager::GetSingleton()->Initialize({1, 2});
        else
            InteractorModule::InteractorManager::ResetForTest();
        EGlobal::SetSelectedPerson(c.selected ? m_person : nullptr);
        // Starts as the opposite of what is expected, so the check fails if TestAutonomy leaves it
        // unwritten.
        bool ok = !c.ok;
        EXPECT_EQ(Autonomy::TestAutonomy(m_person, ok), c.result);
        EXPECT_EQ(ok, c.ok);
    }
    // The cheat is global state and would change the checks that follow.
    GetULMGlobals()->Cheats.m_enablePlayerSelectablePets = false;

    // The selected person under the player's direct control chooses only
    // when that control is autonomous, whatever global 47 says.
    struct Driver : InteractorModule::DirectInteractor {
        bool IsAutonomous() const override { return m_autonomous; }
        bool m_autonomous = false;
    } driver;
    // The last case brought the manager up, so it is ready to take player 0's interactor.
    InteractorModule::InteractorManager* const manager = InteractorModule::InteractorManager::GetSingleton();
    manager->SetPlayerInteractorForTest(0, InteractorModule::DIRECT_INTERACTOR, &driver);
    m_neighbor.SetVokType(Neighbor::kAdult);
    m_sim->SetGlobal(39, 2);
    m_sim->SetGlobal(47, 1);
    EGlobal::SetSelectedPerson(m_person);
    bool driven = true;
    EXPECT_EQ(Autonomy::TestAutonomy(m_person, driven), kFalseComplete);
    EXPECT_FALSE(driven);
    // Only the control's own answer changes here; level, selection and global 47 stay as they
    // were.
    driver.m_autonomous = true;
    EXPECT_EQ(Autonomy::TestAutonomy(m_person, driven), kTrueComplete);
    EXPECT_TRUE(driven);
    // Drops the manager's pointer to `driver`, a local of this test.
    InteractorModule::InteractorManager::ResetForTest();
    EGlobal::SetSelectedPerson(nullptr);

    bool ok = true;
    // Back to level 1, where selection and manager do not matter, so only the person's switch can
    // cause the refusal.
    m_sim->SetGlobal(39, 1);
    m_person->SetPersonData(17, 0);
    EXPECT_EQ(Autonomy::TestAutonomy(m_person, ok), kFalseComplete) << "autonomy off for the person";
    EXPECT_FALSE(ok);
    m_person->SetPersonData(17, 1);
    {
        ELiveMode live;
        live.TriggerIntroCamera(nullptr);
        // kEngaged asks the caller to try again on a later tick, while kFalseComplete gives up;
        // `ok` is false in both cases.
        EXPECT_EQ(Autonomy::TestAutonomy(m_person, ok), kEngaged) << "waits for the intro camera";
        EXPECT_FALSE(ok);
    }
    m_person->SetLocation(FTilePt(0, 0), 1);
    EXPECT_EQ(Autonomy::TestAutonomy(m_person, ok), kFalseComplete) << "out of the world";
}

TEST_F(AutonomyTest, AnObjectOfAQuickDataTypeWithAChoosableEntryIsMarkedForAutonomy)
{
    // The table's entries come from the object database, which hands out no
    // writable entries: the mark must still see the entry.
    LoadLot({{0, 500}});
    // Made after LoadLot, so nobody has set the flag on it by hand; it must come from
    // UpdateZadFlags.
    TestObject* const fresh = Make(kAutoObjGUID);
    EXPECT_TRUE(fresh->CanChooseAutonomously());
    fresh->UpdateZadFlags();
    EXPECT_TRUE(m_module->GetZadFlag(fresh->GetID(), ObjectModule::kSF_HasAutonomous));
    EXPECT_FALSE(m_person->CanChooseAutonomously()) << "the person's type has no table";
}

TEST_F(AutonomyTest, PoolShrinksWithTheWorstMotive)
{
    LoadLot({});
    // Set after LoadLot, because loading the lot can load the autonomy constants, this count among
    // them.
    gInteractionRandCount = 10;
    struct Case {
        float worst;
        int32_t pool;
    } const cases[] = {{100.0f, 10}, {150.0f, 10}, {0.0f, 5}, {-100.0f, 1}, {-50.0f, 3}};
    // With a count of 10, a worst motive of 100 or more gives the whole pool, 0 gives half of it,
    // and -100 gives one candidate, not none. In between, -50 gives 3.
    for (const Case& c : cases) {
        SetWorstMotive(c.worst);
        EXPECT_EQ(Autonomy::CalcInteractionRandCount(m_person), c.pool) << c.worst;
    }

    SetWorstMotive(100.0f);
    // Motive 13 is the room and motives 10 and 12 belong to pets. An adult's pool ignores all
    // three, even at -100.
    m_person->SetMotive(13, -100.0f);
    m_person->SetMotive(10, -100.0f);
    m_person->SetMotive(12, -100.0f);
    EXPECT_EQ(Autonomy::CalcInteractionRandCount(m_person), 10) << "room, and the pets' motives for an adult";
    m_neighbor.SetVokType(Neighbor::kCat);
    EXPECT_EQ(Autonomy::CalcInteractionRandCount(m_person), 1) << "a cat's scratch counts";
    m_neighbor.SetVokType(Neighbor::kLargeDog);
    EXPECT_EQ(Autonomy::CalcInteractionRandCount(m_person), 1) << "a dog's chew counts";

    // The dog's motive is still at -100, so getting 10 shows that the worst motive is ignored when
    // scaling is off.
    Autonomy::sUseScalingInteractionRange = false;
    EXPECT_EQ(Autonomy::CalcInteractionRandCount(m_person), 10);
    gInteractionRandCount = 0;
    Autonomy::sUseScalingInteractionRange = true;
    EXPECT_EQ(Autonomy::CalcInteractionRandCount(m_person), 1) << "never below one";
}

TEST_F(AutonomyTest, PoolOfOneTakesTheBestCandidateThatPasses)
{
    // The scores are 0.1, 0.5 and 0.2. The 0.5 entry is drawn first and fails its check, then the
    // 0.2 entry passes and is taken, and the 0.1 entry is never checked.
    LoadLot({{kPass, 1100}, {kFail, 5500}, {kPass, 2200}});
    SetWorstMotive(-100.0f);
    StackElem frame;
    EXPECT_EQ(Find(frame), kTrueComplete);
    EXPECT_EQ(m_person->GetData(cXPerson::kFoundActionField), kAutoFirstEntry + 2);
    // The frame receives the chosen object, while the entry's id goes into the person's data.
    EXPECT_EQ(frame.fObjectID, m_obj->GetID());
    EXPECT_EQ(m_person->m_runs[kFail], 1);
    EXPECT_EQ(m_person->m_runs[kPass], 1) << "only candidates drawn are checked";
    // The candidates are kept on the person only while a choice is pending.
    EXPECT_TRUE(m_person->m_Interactions.empty());
}

TEST_F(AutonomyTest, AutoFirstSelectHeadIsTakenWithoutADraw)
{
    // The flagged entry also has the highest score, 0.5, which puts it at the head of the list.
    // The motives stay at 0, so the pool has not been forced down to one by SetWorstMotive.
    LoadLot({{kPass, 1100}, {kPass, 5500, kTTEAutoFirstSelect}, {kPass, 2200}});
    SetSRandSeed(1234);
    StackElem frame;
    EXPECT_EQ(Find(frame), kTrueComplete);
    EXPECT_EQ(m_person->GetData(cXPerson::kFoundActionField), kAutoFirstEntry + 1);
    // An unchanged seed proves that no random number was drawn.
    EXPECT_EQ(GetSRandSeed(), 1234u);
}

TEST_F(AutonomyTest, NothingToChooseAndUnreadableRoom)
{
    LoadLot({{kFail, 1100}, {kFail, 2200}});
    StackElem frame;
    EXPECT_EQ(Find(frame), kFalseComplete);
    // Both candidates are tried before the person gives up, each of them once.
    EXPECT_EQ(m_person->m_runs[kFail], 2);
    EXPECT_TRUE(m_person->m_Interactions.empty());

    // Operand byte 0 = 2 reads the person's temporary 0: -1 is no room.
    const uint8_t badRoom[8] = {2, 1};
    m_person->SetTemp(0, -1);
    // A room that cannot be read is an error, not merely a choice that found nothing.
    EXPECT_EQ(Find(frame, badRoom), kError);
}

TEST_F(AutonomyTest, RoomFilterKeepsOtherRoomsOut)
{
    LoadLot({{kPass, 1100}});
    // Data field 29 is the room compared with the operand: 4 in the temporary finds nothing, 3
    // finds the object.
    m_obj->SetData(29, 3);
    // Operand byte 0 = 2 reads the person's temporary 0.
    const uint8_t inRoom[8] = {2, 1};
    m_person->SetTemp(0, 4);
    StackElem frame;
    EXPECT_EQ(Find(frame, inRoom), kFalseComplete);
    m_person->SetTemp(0, 3);
    EXPECT_EQ(Find(frame, inRoom), kTrueComplete);
}

TEST_F(AutonomyTest, PrefixTreeRunsOncePerCallForOneObject)
{
    // By score the two failing entries come first, at 0.2 and 0.1, and the passing one last, at
    // about 0.045. All three must be tried, yet the prefix answer is reused after the first.
    LoadLot({{kFail, 2200}, {kFail, 1100}, {kPass, 500}}, kPrefixPass);
    SetWorstMotive(-100.0f);
    StackElem frame;
    EXPECT_EQ(Find(frame), kTrueComplete);
    EXPECT_EQ(m_person->GetData(cXPerson::kFoundActionField), kAutoFirstEntry + 2);
    EXPECT_EQ(m_person->m_runs[kPrefixPass], 1);
    EXPECT_EQ(m_person->m_runs[kFail], 2);
}

TEST_F(AutonomyTest, DynamicAdsRunTheirTreesWhileScoringOnly)
{
    // The best score, 0.3, belongs to the entry whose check fails, so the 0.2 entry wins.
    LoadLot(
        {{kPass, 1100, kTTEAllowDynamicAds}, {kPass, 2200, kTTEAllowDynamicAds}, {kFail, 3300, kTTEAllowDynamicAds}},
        kPrefixPass);
    SetWorstMotive(-100.0f);
    StackElem frame;
    EXPECT_EQ(Find(frame), kTrueComplete);
    EXPECT_EQ(m_person->GetData(cXPerson::kFoundActionField), kAutoFirstEntry + 1);
    EXPECT_EQ(m_person->m_runs[kPrefixPass], 1) << "one prefix run for the object";
    // A third run would mean that the winner was checked again when chosen.
    EXPECT_EQ(m_person->m_runs[kPass], 2) << "each check tree once, while scoring";
    EXPECT_EQ(m_person->m_runs[kFail], 1);
    // One prefix run and three check trees.
    EXPECT_EQ(Autonomy::checkTreeCount, 4);
    EXPECT_FALSE(cXPerson::sbAllowingCheckTreeAds);
}

TEST_F(AutonomyTest, FailedPrefixRulesOutTheObject)
{
    LoadLot({{kPass, 1100}, {kPass, 2200}}, kPrefixFail);
    StackElem frame;
    EXPECT_EQ(Find(frame), kFalseComplete);
    // The failure is remembered, so the second entry is dropped without running the prefix again.
    EXPECT_EQ(m_person->m_runs[kPrefixFail], 1);
    EXPECT_EQ(m_person->m_runs[kPass], 0);
}

TEST_F(AutonomyTest, CheckTreeBudgetSpreadsTheChoiceOverTicks)
{
    std::vector<AutoEntry> entries;
    // Eleven failing entries advertise 2000 to 3000, all above the single passing one at 1000, so
    // with a pool of one the passing entry is reached last.
    for (int16_t i = 0; i < 11; ++i) entries.push_back({kFail, int16_t(2000 + 100 * i)});
    entries.push_back({kPass, 1000});
    LoadLot(entries);
    SetWorstMotive(-100.0f);
    StackElem frame;
    // A call runs at most ten check trees. The eleventh failing entry and the passing one are left
    // on the person, and fPrimState 1 marks the choice as pending.
    EXPECT_EQ(Find(frame), kEngaged);
    EXPECT_EQ(frame.fPrimState, 1);
    EXPECT_EQ(m_person->m_runs[kFail], 10);
    EXPECT_EQ(m_person->m_Interactions.size(), 2u);

    // Gathered again, the object would offer nothing now.
    m_module->SetZadFlag(m_obj->GetID(), ObjectModule::kSF_HasAutonomous, false);
    EXPECT_EQ(Find(frame), kTrueComplete);
    EXPECT_EQ(m_person->GetData(cXPerson::kFoundActionField), kAutoFirstEntry + 11);
    // Ten from the first call and one from the second: none of the rejected entries is checked
    // twice.
    EXPECT_EQ(m_person->m_runs[kFail], 11);
    EXPECT_TRUE(m_person->m_Interactions.empty());
}

TEST_F(AutonomyTest, ReplacedObjectIsDroppedFromAPendingChoice)
{
    std::vector<AutoEntry> entries;
    for (int16_t i = 0; i < 11; ++i) entries.push_back({kFail, int16_t(2000 + 100 * i)});
    entries.push_back({kPass, 1000});
    LoadLot(entries);
    SetWorstMotive(-100.0f);
    StackElem frame;
    ASSERT_EQ(Find(frame), kEngaged);
    // The kept entries now name another type than the object behind their id, as if that id had
    // gone to a new object.
    for (ScoredInteraction& s : m_person->m_Interactions) s.m_StackObjGuid = kAutoObjGUID + 1;
    EXPECT_EQ(Find(frame), kFalseComplete);
    // The passing entry was still waiting in the list, so a count of 0 shows that it was dropped
    // before its check.
    EXPECT_EQ(m_person->m_runs[kPass], 0);
}

TEST_F(AutonomyTest, OwnedObjectsScoreMore)
{
    LoadLot({{0, 1100}});
    // Gathers and scores afresh on each call, so the two results differ only by the relationship
    // set in between.
    auto score = [this] {
        ObjTestZad test(m_person);
        InteractionList list;
        Autonomy::GatherInteractions(m_obj, list, test, true);
        ScoredInteractionList out;
        Autonomy::ScoreInteractions(m_person, m_obj, list, out, test, 0.0f);
        EXPECT_EQ(out.size(), 1u);
        // EXPECT does not leave the lambda, so an empty result has to be handled before out[0] is
        // read.
        return out.empty() ? 0.0f : out[0].m_AttenScore;
    };
    const float plain = score();
    EXPECT_NEAR(plain, 0.1f, 1e-5f);
    // A relationship of 10 from the object towards the person's neighbor id marks it as owned and
    // raises the score by a fifth, from 0.1 to 0.12.
    m_obj->GetRelMatrix()->SetValue(m_neighbor.m_ID, 0, 10);
    EXPECT_FLOAT_EQ(score(), plain * 1.2f);
}

TEST_F(AutonomyTest, DistanceFadesTheScore)
{
    LoadLot({{0, 1100, 0, TreeTableEntry::kHigh}});
    ObjTestZad test(m_person);
    InteractionList list;
    Autonomy::GatherInteractions(m_obj, list, test, true);
    ASSERT_FALSE(list.empty());
    ScoredInteractionList out;
    // The last argument is what the person has now. It is subtracted before the distance divides
    // the rest: at a distance of 3 this would be 0.05 / 1.3, about 0.038.
    Autonomy::ScoreInteractions(m_person, m_obj, list, out, test, 0.05f);
    ASSERT_EQ(out.size(), 1u);
    const float d = m_person->CalcShortDistance(m_obj);
    // Makes sure that the distance is large enough to show in the score.
    ASSERT_GT(d, 1.0f);
    EXPECT_FLOAT_EQ(list.begin()->GetAttenuation(), 0.1f);
    EXPECT_NEAR(out[0].m_AttenScore, (0.1f - 0.05f) / (1.0f + 0.1f * d), 1e-5f) << "less what the person has now";
}

TEST_F(AutonomyTest, BusyPersonRejectsLowScores)
{
    LoadLot({{kPass, 1100}});
    // Set after LoadLot, which may load this constant.
    gMinAutonomySittingScore = 0.2f;
    // A nonzero idle state makes the sitting minimum apply; at 0 the same score of 0.1 is accepted
    // below.
    m_person->SetPersonData(cXPerson::kPD_IdleState, 1);
    StackElem frame;
    EXPECT_EQ(Find(frame), kFalseComplete) << "0.1 is below the sitting minimum";
    EXPECT_EQ(m_person->m_runs[kPass], 1) << "rejected after its check passed";
    m_person->SetPersonData(cXPerson::kPD_IdleState, 0);
    EXPECT_EQ(Find(frame), kTrueComplete);
}

TEST_F(AutonomyTest, GatheringSkipsObjectsInUseAndTilesLeftOut)
{
    LoadLot({{0, 1100}});
    ObjTestZad test(m_person);
    auto count = [&](bool primary) {
        InteractionList list;
        Autonomy::GatherInteractions(m_obj, list, test, primary);
        return list.size();
    };
    EXPECT_EQ(count(false), 1);
    // Marks the object's own tile, which hides the object from everyone but the primary person.
    GetFixedWorld()->SetFlag(8, 8, 1, 0x40, true);
    EXPECT_EQ(count(false), 0);
    EXPECT_EQ(count(true), 1) << "the primary person still sees it";
    // A nonzero field 25 marks the object as in use, which rules it out even for the primary
    // person.
    m_obj->SetData(25, 1);
    EXPECT_EQ(count(true), 0);
    // Cleared again so that the next refusal can come only from the autonomy flag.
    m_obj->SetData(25, 0);
    m_module->SetZadFlag(m_obj->GetID(), ObjectModule::kSF_HasAutonomous, false);
    EXPECT_EQ(count(true), 0);
}

TEST_F(AutonomyTest, ConstantsLoadFromTheirSetOnce)
{
    // The values before any lot is loaded.
    EXPECT_FLOAT_EQ(gMinAutonomySittingScore, 0.1f);
    EXPECT_EQ(gInteractionRandCount, 5);
    ObjectDataFloatConstants set;
    set.resID = 2;
    set.items = {{7.9f, "random selection count"}, {0.5f, "high attenuation"}};
    // Must be in place before LoadLot, which reads the constants from it.
    m_globalFloatConstants = {set};
    LoadLot({});
    EXPECT_TRUE(sAutonomyConstantsLoaded);
    EXPECT_EQ(gInteractionRandCount, 7) << "truncated";
    EXPECT_FLOAT_EQ(gHighAttenuation, 0.5f);
    // The default of 0.2 differs from the 0.1 seen before loading, so this shows that the default
    // was written and not that the old value stayed.
    EXPECT_FLOAT_EQ(gMinAutonomySittingScore, 0.2f) << "a missing key takes its default";
    EXPECT_FLOAT_EQ(gLowAttenuation, 0.002f);
}

}  // namespace
