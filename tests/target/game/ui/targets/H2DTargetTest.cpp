// The display's manager over the object world and the menu's world: the
// one pause count, the panels made one a frame with the game held still,
// the pause request and the tabs, the fading of the tabs as the pointer
// rests, the cancel button, the crafting launch, the speed button with its
// indicators and the game over with its text. The movie's side is played
// by the test: every function the manager calls is heard.
#include "tests/target/game/ui/targets/ActionMenuWorld.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/RayInteractor.h"
#include "target/game/interactor/VokInteractor.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/KFTTarget.h"
#include "target/game/ui/targets/PLNTarget.h"
#include "target/game/ui/targets/RMDTarget.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"
#include "tools/ProgressDataWriter.h"
#include "tools/QuickdataImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Flow = StateMachineFlow;

constexpr int16_t kEntry = 100;
// Plans are made at a station of a type; the forge is type 2, kind 26.
constexpr uint8_t kNeedsStation = 3, kForgeStation = 2;
constexpr int32_t kForge = 26;

class H2DTargetTest : public ActionMenuWorld {
protected:
    void SetUp() override
    {
        // The forge's plans for the crafting launch: of no kind, of one
        // kind twice, of clothing. Each test takes the ones it needs by
        // unlocking them.
        ProgressTables plans;
        const std::pair<int16_t, int16_t> rows[] = {{1, 0}, {2, 10}, {3, 10}, {4, 20}, {5, 11}};
        for (const auto& [id, type] : rows) {
            ProgressPlan plan;
            plan.id = id;
            plan.type = type;
            plan.tokenID = 1;
            plan.requirements = {{kNeedsStation, kForgeStation, 0}};
            plans.plans.push_back(plan);
        }
        m_tableWriters = {[plans](QuickdataImageBuilder& b) { AddProgressTables(b, plans); }};
        m_heardPrefix = "";
        ActionMenuWorld::SetUp();
        // A display of its own: its panels still to be made.
        m_menu = nullptr;
        m_display.reset();
        H2DTarget::ResetPauseCountForTest();
        m_sim->Resume();
        UIDB::ResetForTest();
        Flow::ResetForTest();
        m_display.emplace();
        // The root movie is there: the panels' layout blocks are heard too.
        m_viewer.SetAnimLoadedForTest(true);
        TakeCalls();
        UIAUDIO::Instance()->ResetForTest();
        _dt = 0.02f;
    }
    void TearDown() override
    {
        Flow::ResetForTest();
        UIDB::ResetForTest();
        GetULMGlobals()->m_fastForwardEnable = true;
        ActionMenuWorld::TearDown();
    }

    H2DTarget& Hub() { return m_display->Hub(); }
    void Made() { m_display->MakePanels(); }
    // The person is the player's, awake on the lot.
    void Awake()
    {
        Neighbor* const neighbor = m_hood->FindNeighborByType(m_person->GetSelector());
        ASSERT_NE(neighbor, nullptr);
        neighbor->SetNeighborPersonData(Neighbor::kFamilyIndex, 1);
        m_person->SetNeighbor(neighbor);
        m_person->Place(FTilePt(4, 4), 1, nullptr, -1);
        m_person->SetPersonData(cXPerson::kPD_Selectable, 1);
        ASSERT_TRUE(m_module->IsFamilyMemberAwakeAndVisible());
    }
    static const std::vector<uint32_t>& Played() { return UIAUDIO::Instance()->PlayedForTest(); }
    static int32_t Count(const std::vector<uint32_t>& played, uint32_t id)
    {
        return int32_t(std::count(played.begin(), played.end(), id));
    }
    // The pointer on the picture at (x, y) in its -1..1 for a frame: the
    // tabs show; a tab under it is the movie's to report.
    void PointAt(float x, float y, std::initializer_list<ECTRL_CMD> pressed = {}) { Frame(pressed, x, y); }
    // The movie reports the pointer over a tab, as its "hudSel" does.
    static void OverTab(int32_t tab) { Set("HUD_SetCurrTab", std::to_string(tab).c_str()); }
};

TEST_F(H2DTargetTest, TwoPausesHoldTheGameUntilBothAreGivenBackAndTheCountStopsAtZero)
{
    H2DTarget::IncPause(false);
    EXPECT_TRUE(m_sim->IsPaused());
    H2DTarget::IncPause(false);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 2);
    H2DTarget::ReleasePause(false);
    EXPECT_TRUE(m_sim->IsPaused()) << "one reference still holds it";
    H2DTarget::ReleasePause(false);
    EXPECT_FALSE(m_sim->IsPaused()) << "resumed with no sound player to resume beside it";
    H2DTarget::ReleasePause(false);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
    EXPECT_FALSE(m_sim->IsPaused());
}

// Update k makes its panel: the switcher on the first, the motives, the
// relationship panel, nothing, the mood panel, the notices; the seventh
// gives the game back and starts the speed button.
TEST_F(H2DTargetTest, ThePanelsComeOneAFrameWithTheGamePausedFromTheFirstToTheSeventh)
{
    const struct {
        bool switcher, motives, relationships, mood, notices, paused;
    } after[] = {
        {true, false, false, false, false, true},  {true, true, false, false, false, true},
        {true, true, true, false, false, true},    {true, true, true, false, false, true},
        {true, true, true, true, false, true},     {true, true, true, true, true, true},
        {true, true, true, true, true, false},
    };
    EXPECT_FALSE(m_sim->IsPaused());
    for (size_t update = 0; update < std::size(after); ++update) {
        Hub().Update();
        SCOPED_TRACE(testing::Message() << "after update " << update + 1);
        EXPECT_EQ(Hub().m_pSWSTarget != nullptr, after[update].switcher);
        EXPECT_EQ(Hub().GetMOTTarget() != nullptr, after[update].motives);
        EXPECT_EQ(Hub().GetRSPTarget() != nullptr, after[update].relationships);
        EXPECT_EQ(Hub().GetMODTarget() != nullptr, after[update].mood);
        EXPECT_EQ(Hub().GetMDITarget() != nullptr, after[update].notices);
        EXPECT_EQ(m_sim->IsPaused(), after[update].paused);
    }
    EXPECT_TRUE(Hub().AreSpeedControlsEnabled());
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
}

TEST_F(H2DTargetTest, ThePauseButtonAsksForThePauseMenuOnceTheSwitcherIsThereAndNamesThePlayer)
{
    Set("H2D_PAUSE");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "no switcher yet";

    m_person->GetSelector()->SetUserName(u"Robin");
    m_person->GetSelector()->SetUserLastName(u"Reed");
    ASSERT_NE(m_hood->FindNeighborByGUID(m_person->GetGUID()), nullptr);
    UIDB::UIDBSetInt("PlayerNumber", 1);
    Hub().Update();
    Set("H2D_PAUSE");
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU);
    EXPECT_EQ(std::u16string(UIDB::UIDBGetString("Player1FirstName")), u"Robin");
    EXPECT_EQ(std::u16string(UIDB::UIDBGetString("Player1LastName")), u"Reed");
    EXPECT_EQ(UIDB::UIDBGetInt("PlayerNumber"), 0);

    Flow::ResetForTest();
    GetULMGlobals()->m_pauseMenuLockout = true;
    Set("H2D_PAUSE");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "the lockout";
    GetULMGlobals()->m_pauseMenuLockout = false;
    Hub().ActivateVokSwitcher();
    Set("H2D_PAUSE");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "the switcher open";
}

TEST_F(H2DTargetTest, TheTabsActOnlyWhileShownTheGoalsWantABookAndThePauseTabToggles)
{
    Made();
    Awake();
    PointAt(1.5f, 0.1f);
    OverTab(5);
    Set("H2D_SELECT");
    EXPECT_FALSE(Hub().IsTabPauseOn()) << "the tabs not shown: the pointer is off the picture";

    PointAt(0.1f, 0.1f);
    ASSERT_TRUE(Hub().IsSuperHudVisible());
    EXPECT_TRUE(Heard(TakeCalls(), "hudShowButtons"));
    OverTab(2);
    Set("H2D_SELECT");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "no goal book unlocked";
    EXPECT_FALSE(Hub().IsHudReturnPending());

    OverTab(5);
    Set("H2D_SELECT");
    EXPECT_TRUE(Hub().IsTabPauseOn());
    EXPECT_TRUE(m_sim->IsPaused());
    EXPECT_EQ(Hub().GetFastForwardState(), eFastForwardState_pause) << "the pause indicator shown";
    for (int32_t frame = 0; frame < 10; ++frame) PointAt(0.1f, 0.1f);
    EXPECT_EQ(Hub().GetFastForwardState(), eFastForwardState_pause) << "the pause indicator stays";
    Set("H2D_SELECT");
    EXPECT_FALSE(Hub().IsTabPauseOn());
    EXPECT_FALSE(m_sim->IsPaused());
    EXPECT_EQ(Hub().GetFastForwardState(), eFastForwardState_none);

    OverTab(0);
    Set("H2D_SELECT");
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU);
    Set("HUD_SetNoTab");
    EXPECT_EQ(Hub().GetSelectedItem(), H2DTarget::kNoTab);
    EXPECT_FALSE(Hub().IsCursorOverSuperHud());
}

// The display's movie reads the player's select under the display's
// filter, the top of the viewer's stack. A live tool the player starts
// while the display is up, the pointer tool above all, must leave it that
// select over a tab, and still get it itself.
TEST_F(H2DTargetTest, TheSelectReachesTheDisplayUnderWhicheverLiveToolStartedAfterIt)
{
    using namespace InteractorModule;
    Made();
    const uint32_t display = m_viewer.GetCurrentKelButtonFilter();
    ASSERT_NE(display, 0u) << "the display's filter is on the player's controller";
    const struct {
        InteractorType kind;
        std::unique_ptr<Interactor> tool;
    } tools[] = {
        {DIRECT_INTERACTOR, std::make_unique<DirectInteractor>()},
        {RAY_INTERACTOR, std::make_unique<RayInteractor>()},
        {VOK_INTERACTOR, std::make_unique<VokInteractor>()},
    };
    for (const auto& [kind, tool] : tools) {
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, kind, tool.get());
        Interactor::InteractorParams params;
        params.type = kind;
        tool->OnStart(&params);
        const InteractorInputManager::InstanceData* const session = InteractorManager::GetInputManager()->GetSessionData(0);
        ASSERT_NE(session, nullptr);
        const uint32_t own = uint32_t(session->GetControllerFilterId());
        ASSERT_GE(m_pad.GetFilterIndex(own), 0) << kind;

        Press({ECTRL_CMD_SELECT}, -0.92f, 0.31f);
        EXPECT_EQ(m_viewer.GetCurrentKelButtonFilter(), display) << kind;
        EXPECT_TRUE(m_pad.GetCmdPressed(ECTRL_CMD_SELECT, display)) << kind << ": the display's movie gets it";
        EXPECT_TRUE(m_pad.GetCmdPressed(ECTRL_CMD_SELECT, own)) << kind << ": so does the tool";
        tool->OnStop();
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, kind, nullptr);
    }
}

TEST_F(H2DTargetTest, TheTabsKeepFullAlphaWhileThePointerMovesAndFadeAfterItRests)
{
    Made();
    PointAt(1.5f, 0.1f);
    // Moving 152 pixels a frame keeps the tabs up.
    for (int32_t frame = 0; frame < 200; ++frame) PointAt(frame % 2 ? 0.6f : 0.1f, 0.1f);
    EXPECT_EQ(Hub().GetSuperHudAlpha(), 100);
    Hub().GetRSPTarget()->ShowRelationshipSidePanel();

    // Resting: 150 frames unchanged, then one less a frame.
    PointAt(0.1f, 0.1f);
    for (int32_t frame = 0; frame < 150; ++frame) PointAt(0.1f, 0.1f);
    EXPECT_EQ(Hub().GetSuperHudAlpha(), 100);
    PointAt(0.1f, 0.1f);
    EXPECT_EQ(Hub().GetSuperHudAlpha(), 99);
    const std::vector<std::string> faded = TakeCalls();
    EXPECT_TRUE(Heard(faded, "hudSetAlpha 99"));
    EXPECT_TRUE(Heard(faded, "cmdProc Reflow <re><id>MOT</id><a>98</a></re>"))
        << "the motives follow: 252 of 255, sent as a percentage";
    for (int32_t frame = 0; frame < 99; ++frame) PointAt(0.1f, 0.1f);
    EXPECT_EQ(Hub().GetSuperHudAlpha(), 0);
    EXPECT_TRUE(Hub().GetRSPTarget()->IsRelationshipSidePanelDisplayed()) << "until the tabs are gone";
    PointAt(0.1f, 0.1f);
    EXPECT_FALSE(Hub().GetRSPTarget()->IsRelationshipSidePanelDisplayed());

    // A move brings them back at once; leaving the picture hides them and
    // closes the side panels.
    PointAt(0.8f, 0.0f);
    EXPECT_EQ(Hub().GetSuperHudAlpha(), 100);
    ASSERT_TRUE(Hub().GetMOTTarget()->IsMotivesWanted());
    TakeCalls();
    PointAt(1.2f, 0.0f);
    EXPECT_FALSE(Hub().IsSuperHudVisible());
    EXPECT_TRUE(Heard(TakeCalls(), "hudHideButtons"));
    EXPECT_FALSE(Hub().GetMOTTarget()->IsMotivesWanted());
}

// The reward moment holds its own pause and gives it back as it closes:
// deleting it later must not take another screen's.
TEST_F(H2DTargetTest, AClosedRewardMomentGoesWithoutGivingBackAPauseItNoLongerHolds)
{
    Made();
    H2DTarget::IncPause(false);
    Hub().SpawnRewardMomentDialog(2, 7);
    Hub().Update();
    ASSERT_NE(Hub().GetRMDTarget(), nullptr);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 2);
    Get("RMD_exists");
    Set("show_tween_RMD");
    Set("RMD_SELECT_BUTTON");
    Set("hide_tween_RMD");
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1) << "the reward moment gave its own back";
    EXPECT_TRUE(Hub().IsRewardMomentClosing());
    Hub().Update();
    EXPECT_EQ(Hub().GetRMDTarget(), nullptr);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 1) << "the other screen's pause holds";
    EXPECT_TRUE(m_sim->IsPaused());
}

TEST_F(H2DTargetTest, ReleasingCancelTakesBackThePersonsLastActionOrTellsTheSimulator)
{
    Made();
    Interaction queued(m_person, m_thing, kEntry, 50);
    ASSERT_TRUE(m_person->AddAction(&queued));
    ASSERT_EQ(m_person->CountActions(false), 1);
    Frame({ECTRL_CMD_CANCEL});
    EXPECT_EQ(m_person->CountActions(false), 1) << "a press takes nothing";
    Frame();
    EXPECT_EQ(m_person->CountActions(false), 0) << "the release cancels";
    EXPECT_EQ(Count(Played(), H2DTarget::kCancelSound), 1);

    m_person->SetPersonData(35, 0);
    Frame({ECTRL_CMD_CANCEL});
    Frame();
    EXPECT_EQ(Count(Played(), H2DTarget::kCancelSound), 1) << "nothing to cancel";
    EXPECT_EQ(m_person->GetPersonData(35), 1) << "the simulator tells the person of the cancel";
}

TEST_F(H2DTargetTest, CraftingOpensThePlansScreenForTheKindsItFindsAndGivesBackAnUnusedPause)
{
    PlanManager* const plans = PlanManager::GetInstance();
    ASSERT_NE(plans, nullptr);
    EXPECT_FALSE(Hub().AutolaunchCrafting(kForge)) << "nothing unlocked";
    EXPECT_EQ(Played(), std::vector<uint32_t>{UIObjectBase::kErrorSoundID});
    EXPECT_EQ(PLNTarget::m_object, kForge);

    // A plan of no kind: nothing to launch, and the pause it took is given
    // back.
    ASSERT_TRUE(plans->UnlockPlan(1, false, true));
    EXPECT_FALSE(Hub().AutolaunchCrafting(kForge));
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);
    EXPECT_FALSE(m_sim->IsPaused());

    // One kind twice: a crafting screen of the display's own.
    ASSERT_TRUE(plans->UnlockPlan(2, false, true));
    ASSERT_TRUE(plans->UnlockPlan(3, false, true));
    ASSERT_TRUE(Hub().AutolaunchCrafting(kForge));
    ASSERT_NE(Hub().GetKFTTarget(), nullptr);
    EXPECT_EQ(Hub().GetKFTTarget()->GetMode(), kForge);
    EXPECT_EQ(Hub().GetKFTTarget()->GetParent(), &Hub());
    EXPECT_EQ(GetGameData()->m_CraftingMode, 3);
    EXPECT_EQ(H2DTarget::GetPauseCount(), 2) << "the launch's and the screen's own";
    EXPECT_FALSE(Hub().AutolaunchCrafting(kForge)) << "one screen at a time";
    KFTTarget::m_planCrafted = 3;
    EXPECT_EQ(H2DTarget::GetCraftingResult(), 3);
    Made();
    Hub().SetVariable("KFTNotifyComplete", "0");
    Hub().Update();
    EXPECT_EQ(Hub().GetKFTTarget(), nullptr) << "the screen that says it is done goes";
    EXPECT_EQ(H2DTarget::GetPauseCount(), 0);

    // Clothing beside them: the plans screen.
    ASSERT_TRUE(plans->UnlockPlan(4, false, true));
    ASSERT_TRUE(Hub().AutolaunchCrafting(kForge));
    EXPECT_EQ(GetGameData()->m_CraftingMode, 1);
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_PAUSE_MENU_PLANS);
}

TEST_F(H2DTargetTest, TheSpeedButtonFastForwardsOnlyWhileSomeoneIsAwake)
{
    Made();
    Frame({ECTRL_CMD_SPEED_TIME});
    EXPECT_EQ(Hub().GetSpeedState(), cSimulator::kSpeedVeryFast) << "everyone asleep: very fast, held or not";
    EXPECT_EQ(m_sim->GetSpeed(), cSimulator::kSpeedVeryFast);
    EXPECT_EQ(Hub().GetFastForwardState(), eFastForwardState_very_fast);

    Awake();
    UIAUDIO::Instance()->ResetForTest();
    Frame({ECTRL_CMD_SPEED_TIME});
    Frame({ECTRL_CMD_SPEED_TIME});
    EXPECT_EQ(Hub().GetSpeedState(), cSimulator::kSpeedFast);
    EXPECT_EQ(Hub().GetFastForwardState(), eFastForwardState_fast);
    EXPECT_EQ(Played(), std::vector<uint32_t>{H2DTarget::kSpeedUpSound});

    Frame();
    EXPECT_EQ(Hub().GetSpeedState(), cSimulator::kSpeedMed);
    EXPECT_EQ(m_sim->GetSpeed(), cSimulator::kSpeedMed);
    EXPECT_EQ(Played().back(), H2DTarget::kSpeedDownSound);
    // The indicator lasts six updates from the last held one, that one
    // included.
    for (int32_t frame = 0; frame < 3; ++frame) Frame();
    EXPECT_EQ(Hub().GetFastForwardState(), eFastForwardState_fast) << "the indicator lingers";
    Frame();
    EXPECT_EQ(Hub().GetFastForwardState(), eFastForwardState_none);
}

TEST_F(H2DTargetTest, WithFastForwardOffTheSpeedButtonOnlyEndsThePauseTabsPause)
{
    Made();
    Awake();
    GetULMGlobals()->m_fastForwardEnable = false;
    PointAt(0.1f, 0.1f);
    OverTab(5);
    Set("H2D_SELECT");
    ASSERT_TRUE(Hub().IsTabPauseOn());
    Frame({ECTRL_CMD_SPEED_TIME});
    EXPECT_FALSE(Hub().IsTabPauseOn());
    EXPECT_FALSE(m_sim->IsPaused());
    EXPECT_EQ(Hub().GetSpeedState(), cSimulator::kSpeedMed);
}

// Game over waits one frame, then takes every button: for six seconds only
// the pause button ends it; then the game asks for the main menu every
// frame.
TEST_F(H2DTargetTest, GameOverTakesOnlyThePauseButtonForSixSecondsThenAsksForTheMainMenu)
{
    Made();
    _dt = 1.0f;
    Hub().TriggerGameOver();
    Frame();
    Frame();
    EXPECT_EQ(Hub().GetGameOverStage(), 2);
    Frame();
    EXPECT_EQ(Hub().GetGameOverStage(), 3);
    EXPECT_FALSE(Hub().AreSpeedControlsEnabled());
    EXPECT_EQ(Get("H2D_exists"), "loaded");
    Set("H2D_PAUSE");
    EXPECT_FALSE(Flow::IsFlowRequestPending()) << "its commands are gone";
    // A second a frame: up to six seconds in, select and cancel do nothing.
    for (int32_t second = 0; second <= 6; ++second) Frame({second % 2 ? ECTRL_CMD_CANCEL : ECTRL_CMD_SELECT});
    EXPECT_EQ(Hub().GetGameOverStage(), 3) << "select and cancel wait six seconds";
    EXPECT_TRUE(Hub().IsGameOverDrawn());
    Frame({ECTRL_CMD_SELECT});
    EXPECT_EQ(Hub().GetGameOverStage(), 4);
    for (int32_t frame = 0; frame < 3; ++frame) {
        Flow::ResetForTest();
        Frame();
        EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_MAINMENU) << frame;
    }
}

TEST_F(H2DTargetTest, ThePauseButtonEndsGameOverAtOnce)
{
    Made();
    _dt = 1.0f;
    Hub().TriggerGameOver();
    for (int32_t frame = 0; frame < 3; ++frame) Frame();
    ASSERT_EQ(Hub().GetGameOverStage(), 3);
    Frame({ECTRL_CMD_PAUSE});
    EXPECT_EQ(Hub().GetGameOverStage(), 4);
}

TEST_F(H2DTargetTest, ATooWideGameOverTextShrinksInStepsDownToNine)
{
    ERFont* const font = MakeParagraphTestFont();
    ASSERT_NE(font, nullptr);
    gpParagraphFont = font;
    // One word, which cannot wrap onto a second line.
    auto word = [](int32_t letters) { return std::u16string(size_t(letters), u'W'); };
    const float fits = H2DTarget::GameOverTextScale(u"Over");
    const float shrunk = H2DTarget::GameOverTextScale(word(40).c_str());
    const float floor = H2DTarget::GameOverTextScale(word(400).c_str());
    gpParagraphFont = nullptr;
    font->SafeDelete();

    EXPECT_EQ(fits, 50.0f);
    EXPECT_LT(shrunk, 50.0f);
    EXPECT_GT(shrunk, 9.0f);
    const float steps = (50.0f - shrunk) / 0.2f;
    EXPECT_NEAR(steps, float(int32_t(steps + 0.5f)), 1e-3f) << "in steps of 0.2";
    EXPECT_EQ(floor, 9.0f) << "and not past 9";
}

}  // namespace
