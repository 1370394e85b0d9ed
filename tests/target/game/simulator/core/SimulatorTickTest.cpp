// The frame step and the tick: frame time into ticks at each speed, the
// accumulator's cap, the object pass with its resume rule and error
// handling, pausing, the build-mode notification, dataset preloading near a
// lot's exit, and the simulator's own random stream.
#include "tests/target/game/simulator/core/SimulatorWorld.h"

#include "target/game/simulator/objectdata/Commander.h"

#include <gtest/gtest.h>

namespace {

// Steps a simulator by whole frames or by single ticks over scripted objects that log their runs
// and can stop, fail or draw random numbers. A frame's time is clamped, scaled by the speed and
// added to an accumulator, and ticks are taken out of it. A tick passes over the objects in id
// order and counts only if the pass completes; an interrupted pass keeps a cursor from which the
// next call carries on. Start loads types and trees before it resumes the simulator, and the tests
// create their objects after that.
class SimulatorTickTest : public SimulatorWorld {
protected:
    // The types and trees, then live play.
    void Start(const std::vector<ObjDefinitionRecord>& types = {TypeRow(128, kPlain)},
               const std::vector<std::pair<uint16_t, AssembledTree>>& trees = {},
               const std::vector<ObjectDataFunctionTable>& tables = {})
    {
        // Objects can be made only after their types are loaded, and the simulator is resumed last
        // so that the first tick is a normal live one.
        Load(types, trees, tables);
        m_sim->Resume();
    }

    // Object 2 of 3 raises a tree error in its step. With a main tree the
    // clean-up's reset clears the error code; without one it does not, and
    // the pass must not stop at the object for ever.
    void CheckThePassResumesAfterAnError(bool hasMainTree)
    {
        ObjectDataFunctionTable table;
        table.resID = 128;
        if (hasMainTree) table.fTreeID[kOEP_main] = 391;
        Start({TypeRow(128, kPlain)}, {{391, Tree({Prim(0, 0, 0)})}}, {table});
        std::vector<ScriptedObject*> objects = MakeScripted(3);
        // Ids start at 1, so index 1 is object 2, the one the run log and the flag checks below
        // refer to.
        objects[1]->m_raise = 38;

        EXPECT_FALSE(m_sim->SimulateOneTick());
        EXPECT_EQ(m_runLog, (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(objects[1]->GetError(), 0);
        EXPECT_TRUE(m_module->GetZadFlag(2, ObjectModule::kSF_HasError)) << "cleared when the pass comes back";

        m_runLog.clear();
        EXPECT_TRUE(m_sim->SimulateOneTick());
        // The second call begins at object 2, not at 1, so object 1 is not stepped twice in the
        // same tick. The two calls together complete one pass and add one tick.
        EXPECT_EQ(m_runLog, (std::vector<int32_t>{2, 3}));
        EXPECT_FALSE(m_module->GetZadFlag(2, ObjectModule::kSF_HasError));
        EXPECT_EQ(m_sim->GetTicks(), kTicksAtStart + 1);
    }
};

TEST_F(SimulatorTickTest, FrameTimeBecomesWholeTicksOfScaledTime)
{
    Start();
    ScriptedObject* const obj = MakeScripted(1)[0];
    m_sim->SetSpeed(cSimulator::kSpeedFast);
    const int32_t clock = ClockSeconds();
    Frame(0.2f);
    // 0.2 s is clamped to 66.67 ms, and five times that is 333.35 ms. At 42 ms a tick, seven ticks
    // take 294 and leave 39.35 in the accumulator. Each tick moves the clock by two seconds, hence
    // 14.
    EXPECT_EQ(obj->m_runs, 7) << "66.67 ms x 5 = 333.35 ms";
    EXPECT_EQ(m_sim->GetTicks(), kTicksAtStart + 7);
    EXPECT_NEAR(m_sim->GetElapsedTimeForTest(), 39.35f, 0.001f);
    EXPECT_EQ(ClockSeconds(), clock + 14);
    EXPECT_FLOAT_EQ(obj->m_seenDt, 0.06667f) << "the clamped frame, not scaled by the speed";
    EXPECT_FLOAT_EQ(_dt, 0.2f) << "the true frame time is back";
    EXPECT_EQ(obj->m_seenTicks, kTicksAtStart + 6) << "each step is given the completed ticks";

    m_sim->SetSpeed(cSimulator::kSpeedMed);
    const int32_t before = m_sim->GetTicks();
    // Sixty frames add 1000 ms to the 39.35 left over. Divided by 42 that is 24.7, so 24 whole
    // ticks, inside the range checked below.
    for (int i = 0; i < 60; ++i) Frame(1.0f / 60.0f);
    const int32_t ticks = m_sim->GetTicks() - before;
    EXPECT_GE(ticks, 23);
    EXPECT_LE(ticks, 24);
    EXPECT_EQ(ClockSeconds(), clock + 14 + 2 * ticks);
}

TEST_F(SimulatorTickTest, AnAccumulatorOverTheCapIsCutAndTheFrameTimeWithIt)
{
    Start();
    ScriptedObject* const obj = MakeScripted(1)[0];
    m_sim->SetSpeed(cSimulator::kSpeedVeryFast);
    // 16.67 ms at 30 times is 500.1, which brings the accumulator to 3000.1. It is cut to 2520,
    // exactly 60 ticks of 42 ms, so nothing remains. The excess of 480.1 is turned back into frame
    // time, 480.1 / 30 = 16.003 ms, and taken off the frame, which leaves the objects about 0.67
    // ms.
    m_sim->SetElapsedTimeForTest(2500.0f);
    Frame(0.01667f);
    EXPECT_EQ(obj->m_runs, 60);
    EXPECT_EQ(m_sim->GetElapsedTimeForTest(), 0.0f);
    EXPECT_NEAR(obj->m_seenDt, (16.67f - 480.1f / 30.0f) / 1000.0f, 1e-6f);
    EXPECT_NEAR(obj->m_seenDt, 0.00067f, 0.00001f);
    EXPECT_FLOAT_EQ(_dt, 0.01667f);
}

TEST_F(SimulatorTickTest, SpeedsAndTheirFactors)
{
    Start();
    // Valid speeds run from 0 down to -3. Others are refused by the check but still translate to a
    // factor of 1, so a bad value does not stop time.
    struct Case {
        int32_t speed;
        bool valid;
        float factor;
    } const cases[] = {
        {0, true, 1.0f}, {-1, true, 0.5f}, {-2, true, 5.0f}, {-3, true, 30.0f},
        {1, false, 1.0f}, {-4, false, 1.0f}, {7, false, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cSimulator::IsValidSpeed(c.speed), c.valid) << c.speed;
        EXPECT_EQ(cSimulator::TranslateSpeedToFloat(c.speed), c.factor) << c.speed;
    }
    m_sim->SetSpeed(cSimulator::kSpeedSlow);
    EXPECT_EQ(m_sim->GetSpeedMultiplier(), 0.5f);
    m_sim->Pause();
    EXPECT_EQ(m_sim->GetSpeedMultiplier(), 0.0f);
}

TEST_F(SimulatorTickTest, AStoppedPassResumesAtTheObjectThatStoppedIt)
{
    Start();
    std::vector<ScriptedObject*> objects = MakeScripted(9);
    objects[4]->m_stops = 1;
    const int32_t clock = ClockSeconds();

    // 50 ms at medium speed is enough for one tick of 42 ms. Object 5 stops it, so neither the
    // tick count nor the clock moves until the pass has been finished.
    Frame(0.05f);
    EXPECT_EQ(m_runLog, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(m_sim->GetTicks(), kTicksAtStart);
    EXPECT_EQ(ClockSeconds(), clock);
    EXPECT_TRUE(m_sim->IsStopped());
    EXPECT_TRUE(m_sim->IsStalled());
    EXPECT_EQ(m_sim->GetSpeedMultiplier(), 0.0f) << "no speed while a pass waits";

    m_runLog.clear();
    EXPECT_TRUE(m_sim->SimulateOneTick());
    // The object that stopped the pass runs again before the rest, so its step must allow being
    // called twice within one tick.
    EXPECT_EQ(m_runLog, (std::vector<int32_t>{5, 6, 7, 8, 9}));
    EXPECT_EQ(m_sim->GetTicks(), kTicksAtStart + 1);
    EXPECT_EQ(ClockSeconds(), clock + 2);
    EXPECT_FALSE(m_sim->IsStopped());
    EXPECT_EQ(m_sim->GetSpeedMultiplier(), 1.0f);
}

TEST_F(SimulatorTickTest, AKilledObjectUnderTheCursorResumesThePassAtTheNextId)
{
    Start();
    std::vector<ScriptedObject*> objects = MakeScripted(9);
    objects[4]->m_stops = 1;
    // The pass stops with the cursor on object 5. Object 7 dying leaves it there, while object 5
    // dying moves it on to 6. The objects are not really removed here, so it is the command alone
    // that keeps 5 out of the next pass.
    EXPECT_FALSE(m_sim->SimulateOneTick());
    EXPECT_TRUE(GlobalDispatch(kCmdObjectDying, 7)) << "answered, though not the cursor's";
    EXPECT_EQ(m_sim->GetCurObjectIDForTest(), 5);
    EXPECT_TRUE(GlobalDispatch(kCmdObjectDying, 5));
    EXPECT_FALSE(m_sim->DoCommand(kCmdObjectDied, 6)) << "no other command is the simulator's";
    EXPECT_EQ(m_sim->GetCurObjectIDForTest(), 6);

    m_runLog.clear();
    EXPECT_TRUE(m_sim->SimulateOneTick());
    EXPECT_EQ(m_runLog, (std::vector<int32_t>{6, 7, 8, 9}));
}

// With a main tree in the table, the clean-up has a tree to restart the object from, and its reset
// clears the error code.
TEST_F(SimulatorTickTest, AnObjectThatFailsIsHandledAndThePassResumesWithIt) { CheckThePassResumesAfterAnError(true); }

TEST_F(SimulatorTickTest, AnObjectWhoseCleanUpLeavesItsErrorCodeStartsAgainFromItsMainTree)
{
    CheckThePassResumesAfterAnError(false);
}

TEST_F(SimulatorTickTest, DisabledAndIdleObjectsAreSkipped)
{
    Start();
    std::vector<ScriptedObject*> objects = MakeScripted(3);
    m_module->SetZadFlag(1, ObjectModule::kSF_Enabled, false);
    // Object 2 counts down from 2 to 1 to 0 over the first two ticks and runs on the third. Object
    // 1 is disabled and does not run, and object 3 shows that the pass goes on past both.
    m_module->SetIdleStatus(2, 2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m_sim->SimulateOneTick());
    EXPECT_EQ(objects[0]->m_runs, 0);
    EXPECT_EQ(objects[1]->m_runs, 1) << "two ticks idle, one count each";
    EXPECT_EQ(m_module->GetIdleStatus(2), 0);
    EXPECT_EQ(objects[2]->m_runs, 3);
}

TEST_F(SimulatorTickTest, APausedFrameRunsIndependentObjectsOnceAndKeepsTheClock)
{
    constexpr int32_t kInfluenceTarget = 0x2701;
    ObjDefinitionRecord targetType = TypeRow(129, kInfluenceTarget);
    targetType.Set<DL::objectGroup>(27);
    Start({TypeRow(128, kPlain), targetType});
    std::vector<ScriptedObject*> objects = MakeScripted(2);
    m_module->SetZadFlag(1, ObjectModule::kSF_Independent, true);
    PlanManager& plans = *PlanManager::GetInstance();
    plans.QueueUnlockNotice(0x1234);
    // The target pass counts a target's waits down by one a tick.
    TestObject* const target = Make(kInfluenceTarget);
    target->Place(FTilePt(5, 5), 1, nullptr, -1);
    PassiveInfluenceTarget* const item = m_sim->GetPassiveInfluenceSystem()->FindTarget(target);
    ASSERT_NE(item, nullptr);
    item->m_lockoutList.emplace_back(objects[1], 10);
    // 30 ms lies below one tick, and the same 30 must be there afterwards: a paused frame neither
    // adds time to the accumulator nor takes any out.
    m_sim->SetElapsedTimeForTest(30.0f);
    m_sim->Pause();
    const int32_t clock = ClockSeconds();

    // The lengths differ on purpose. Unpaused, the first would add 66.67 ms and the second 10;
    // paused, each gives one restricted pass, so the independent object runs twice.
    Frame(0.5f);
    Frame(0.01f);
    EXPECT_EQ(objects[0]->m_runs, 2) << "once per frame, whatever its length";
    EXPECT_EQ(objects[1]->m_runs, 0);
    EXPECT_EQ(m_sim->GetTicks(), kTicksAtStart);
    EXPECT_EQ(ClockSeconds(), clock);
    EXPECT_EQ(m_sim->GetElapsedTimeForTest(), 30.0f);
    EXPECT_EQ(plans.GetDisplayedUnlockShader(), 0x1234u) << "the tick's services run all the same";
    EXPECT_EQ(plans.GetUnlockingTimer(), PlanManager::kNoticeMS - PlanManager::kTickMS);
    ASSERT_EQ(item->m_lockoutList.size(), 1u);
    // One is taken off for each of the two paused frames: 10, 9, 8.
    EXPECT_EQ(item->m_lockoutList[0].second, 8);

    // 3 sets the simulator's pause bit and the trees' bit together. Resume clears the first and
    // leaves 2, which is still a pause.
    m_sim->SetGlobal(cSimulator::kGlobalPauseFlags, 3);
    m_sim->Resume();
    EXPECT_TRUE(m_sim->IsPausedAtAll()) << "the trees' own pause bit stays";
    EXPECT_EQ(m_sim->GetGlobal(cSimulator::kGlobalPauseFlags), 2);
    TRCTarget requirements;
    requirements.SetStateForTest(eTRCState_Loading);
    GetULMGlobals()->m_pTRCTarget = &requirements;
    m_sim->SetGlobal(cSimulator::kGlobalPauseFlags, 1);
    m_sim->Resume();
    // The target is a local object, so the global is cleared before it goes out of scope. Resume
    // has already been refused by then, and clearing it does not resume by itself.
    GetULMGlobals()->m_pTRCTarget = nullptr;
    EXPECT_TRUE(m_sim->IsPausedAtAll()) << "no resuming under a console-requirement screen";
}

TEST_F(SimulatorTickTest, OutsideLiveModeOnALotOnlyIndependentObjectsRun)
{
    Start();
    std::vector<ScriptedObject*> objects = MakeScripted(2);
    m_module->SetZadFlag(2, ObjectModule::kSF_Independent, true);
    // A house number other than 0 puts the simulator on a lot, which is what makes the mode
    // restrict the pass. Such a pass runs independent objects and returns false, so callers must
    // not read false as an error alone.
    m_sim->SetGlobal(cSimulator::kGlobalCurrentHouse, 4);
    m_sim->SetMode(cSimulator::kBuildMode);
    EXPECT_FALSE(m_sim->SimulateOneTick()) << "a restricted pass does not count";
    EXPECT_EQ(m_sim->GetTicks(), kTicksAtStart);
    EXPECT_EQ(objects[0]->m_runs, 0);
    EXPECT_EQ(objects[1]->m_runs, 1);

    m_sim->SetMode(cSimulator::kZadMode);
    EXPECT_TRUE(m_sim->SimulateOneTick());
    EXPECT_EQ(objects[0]->m_runs, 1);
}

TEST_F(SimulatorTickTest, BuildModeNotifyTreesRunOnceOnEntryAndOnceOnExit)
{
    // 300 adds one to attribute 1 and copies its parameter into attribute 0.
    ObjectDataFunctionTable table;
    table.resID = 128;
    table.fTreeID[kOEP_buildModeNotify] = 300;
    AssembledTree notify = Tree({Prim(2, 1, 1, Expr(0, 1, 3, 7, 1)), Prim(2, kT, kT, Expr(0, 0, 5, 9, 0))});
    notify.numParams = 1;
    Start({TypeRow(128, kPlain)}, {{300, notify}}, {table});
    ScriptedObject* const obj = MakeScripted(1)[0];

    struct Step {
        bool buildBuy;
        int16_t runs;
        int16_t param;  // 9: not run on this tick
    } const steps[] = {{false, 0, 9}, {true, 1, 1}, {true, 1, 9}, {false, 2, 0}, {false, 2, 9}};
    for (const Step& s : steps) {
        // 9 marks the attribute as untouched. On leaving build mode the tree is given 0, which
        // could not be told from a tree that did not run if the attribute started at 0.
        obj->SetAttr(0, 9);
        GameData::SetBuildBuyMode(s.buildBuy);
        // The tree runs on a change of mode, not on the mode itself: the first false is no change,
        // the first true passes 1, the next false passes 0, and the repeats run nothing.
        m_sim->SimulateOneTick();
        EXPECT_EQ(obj->GetAttr(1), s.runs) << s.buildBuy;
        EXPECT_EQ(obj->GetAttr(0), s.param) << s.buildBuy;
    }
}

TEST_F(SimulatorTickTest, PreloadingALotReferencesItsDatasetsOnceAndReleasesTheLastLot)
{
    Start();
    m_sim->PreLoadLotDataset(2);
    // Asking for the lot already held adds no references, and lot 0 neither adds nor releases any.
    // A different lot releases the three old datasets first and then references its own three.
    m_sim->PreLoadLotDataset(2);
    m_sim->PreLoadLotDataset(0);
    EXPECT_EQ(s_datasetRefs, (std::vector<std::string>{"+housepre02", "+housepre02b", "+housepre02c"}));
    m_sim->PreLoadLotDataset(3);
    EXPECT_EQ(s_datasetRefs, (std::vector<std::string>{"+housepre02", "+housepre02b", "+housepre02c", "-housepre02",
                                                       "-housepre02b", "-housepre02c", "+housepre03", "+housepre03b",
                                                       "+housepre03c"}));
    s_datasetRefs.clear();
    m_sim->PostDelRefLotDataset();
    // The first call sets the held lot to 0, so the second has nothing to release and the
    // references stay balanced.
    m_sim->PostDelRefLotDataset();
    EXPECT_EQ(s_datasetRefs, (std::vector<std::string>{"-housepre03", "-housepre03b", "-housepre03c"}));
    EXPECT_EQ(m_sim->GetLotDatasetLoaded(), 0);
}

TEST_F(SimulatorTickTest, AnExitObjectNearTheSelectedPersonPreloadsItsLot)
{
    ObjDefinitionRecord person = TypeRow(129, 0x300);
    person.Set<DL::type>(2);
    Start({TypeRow(128, kPlain), TypeRow(130, cSimulator::kPreloadGUID), person});
    ScriptedObject* const exit = MakeScripted(1, cSimulator::kPreloadGUID)[0];
    // The exit object is disabled so that it is not stepped. Its lot is preloaded all the same, so
    // the distance check must come before disabled objects are skipped.
    m_module->SetZadFlag(exit->GetID(), ObjectModule::kSF_Enabled, false);
    // Attribute 0 of the exit object holds the number of the lot it leads to.
    exit->SetAttr(0, 12);
    exit->SetLocation(FTilePt(10, 10), 1);
    cXPerson* const selected = Make<cXPerson>(0x300);
    GetULMGlobals()->_pSelectedVok = selected;

    // The exit is at x 10, so 14 is four tiles away and too far, while 13 is three and near
    // enough. The far case must come first: once lot 12 is held, asking again would add no
    // references.
    struct Case {
        int tileX;
        bool preloads;
    } const cases[] = {{14, false}, {13, true}};
    for (const Case& c : cases) {
        s_datasetRefs.clear();
        selected->SetLocation(FTilePt(c.tileX, 10), 1);
        m_sim->SimulateOneTick();
        EXPECT_EQ(!s_datasetRefs.empty(), c.preloads) << c.tileX;
    }
    EXPECT_EQ(m_sim->GetLotDatasetLoaded(), 12) << "even for an object that does not run";
}

TEST_F(SimulatorTickTest, DrawsInATickComeFromTheSimulatorsOwnStream)
{
    Start();
    ScriptedObject* const obj = MakeScripted(1)[0];
    obj->m_draws = true;
    SetSRandSeed(777);
    m_sim->SetRandSeedForTest(12345);

    // The expected draw and the seed after it are worked out by running the global stream from the
    // simulator's seed. The global seed is then put back to 777, so the tick starts with two
    // different streams and a draw from the wrong one would show.
    SetSRandSeed(12345);
    const uint32_t expected = SRand(1u << 30);
    const uint32_t seedAfter = GetSRandSeed();
    SetSRandSeed(777);

    m_sim->SimulateOneTick();
    EXPECT_EQ(obj->m_lastDraw, expected);
    EXPECT_EQ(m_sim->GetRandSeedForTest(), seedAfter);
    EXPECT_EQ(GetSRandSeed(), 777u) << "the global stream is left as it was";
}

TEST_F(SimulatorTickTest, ResumingFromAPauseDepreciatesObjectsStillAtTheirPrice)
{
    ObjDefinitionRecord def = TypeRow(128, kPlain);
    def.Set<DL::price>(100);
    def.Set<DL::initialDepreciation>(20);
    def.Set<DL::dailyDepreciation>(5);
    Start({def});
    // An object whose value equals its price of 100 loses the initial 20 and is worth 80; the
    // daily 5 is not taken. A value of 50 has already dropped below the price and is left alone,
    // as is any value while the no-depreciation global is 1.
    struct Case {
        int16_t value;
        int16_t noDepreciation;
        int16_t after;
    } const cases[] = {{100, 0, 80}, {50, 0, 50}, {100, 1, 100}};
    for (const Case& c : cases) {
        TestObject* const obj = Make(kPlain);
        obj->SetData(41, c.value);
        m_sim->SetGlobal(cSimulator::kGlobalNoDepreciation, c.noDepreciation);
        m_sim->Pause();
        m_sim->Resume();
        EXPECT_EQ(obj->GetData(41), c.after) << c.value << c.noDepreciation;
        // Back at the price, the object would qualify again, but the simulator is already running,
        // so this Resume must not depreciate it.
        obj->SetData(41, c.value);
        m_sim->Resume();
        EXPECT_EQ(obj->GetData(41), c.value) << "only when leaving a pause";
    }
}

TEST_F(SimulatorTickTest, DamageReachesEveryObjectUnlessTheCheatIgnoresIt)
{
    Start();
    std::vector<ScriptedObject*> objects = MakeScripted(2);
    m_sim->ApplyGlobalDamage(Weather::DamageEvent{});
    // The second event is ignored under the cheat, so the count stays at the 1 from the first.
    GetULMGlobals()->Cheats.m_cheatIgnoreDamage = true;
    m_sim->ApplyGlobalDamage(Weather::DamageEvent{});
    for (const ScriptedObject* obj : objects) EXPECT_EQ(obj->m_damaged, 1);
}

TEST_F(SimulatorTickTest, ACancelIsToldToTheSelectedPerson)
{
    ObjDefinitionRecord person = TypeRow(129, 0x300);
    person.Set<DL::type>(2);
    Start({person});
    cXPerson* const selected = Make<cXPerson>(0x300);
    // With nobody selected the call does nothing, and the person's data keeps its 0.
    m_sim->NotifyVokOfCancel();
    EXPECT_EQ(selected->GetPersonData(35), 0);
    GetULMGlobals()->_pSelectedVok = selected;
    m_sim->NotifyVokOfCancel();
    EXPECT_EQ(selected->GetPersonData(35), 1);
}

TEST_F(SimulatorTickTest, RestoringTheFrameTimeTwiceKeepsTheTrueOne)
{
    Start();
    _dt = 0.5f;
    // Simulate leaves the clamped time in the global for the rest of the frame, and RestoreTrueDt
    // puts the real one back. A second restore must change nothing, so it may be called again
    // without harm to the frame time.
    m_sim->Simulate();
    EXPECT_FLOAT_EQ(_dt, 0.06667f);
    m_sim->RestoreTrueDt();
    m_sim->RestoreTrueDt();
    EXPECT_FLOAT_EQ(_dt, 0.5f);
}

}  // namespace
