// The pause menu over lot 1 with the family's first member selected: the
// row it starts on, the rows the movie selects, each destination's request
// and guard (death, the lockout), what the neighbourhood and the wardrobe
// leave for the screens they go to, the icon states and the figures shown.
#include "target/game/ui/targets/PAZTarget.h"

#include "target/game/hub/GameData.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/object/Motives.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/PLNTarget.h"
#include "tests/target/game/ui/targets/PersonalInfoWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

// Named for the file: its program builds its tests as one unit.
namespace paz_target_test {

using Flow = StateMachineFlow;
using Menu = PAZTarget;

// The menu keeps its last row in static state, so it is reset on both sides of a test, and the
// menu goes before the world under it. Choose drives a whole selection on a fresh menu, and
// Refused then reads the sounds of that selection.
class PAZTargetTest : public PersonalInfoWorld {
protected:
    void SetUp() override
    {
        PersonalInfoWorld::SetUp();
        if (HasFatalFailure()) return;
        Menu::ResetForTest();
        UIAUDIO::Instance()->ResetForTest();
        // With books 1 to 6 locked, the goals icon starts at 0, and a test can turn it on by
        // opening a single book.
        for (int16_t book = 1; book <= 6; ++book)
            Hood().GetGoalAndUnlockData().SetStatus(IGoalUnlock::kUnlockTypeBook, book, GoalUnlock::kLocked);
    }
    void TearDown() override
    {
        m_menu.reset();
        GetULMGlobals()->m_pauseMenuLockout = false;
        Menu::ResetForTest();
        PersonalInfoWorld::TearDown();
    }
    // The movie's read of PAZ_exists is what makes the menu count as loaded. The calls heard up to
    // then are dropped, so the next TakeCalls returns what the test itself caused.
    Menu& OpenMenu(bool fromLive = true)
    {
        m_menu.reset();
        Menu& menu = m_menu.emplace(fromLive);
        Get("PAZ_exists");
        TakeCalls();
        return menu;
    }
    // The row chosen on a fresh menu; the request it posted, -1 for none.
    int32_t Choose(int32_t row)
    {
        // The flow and the sounds are reset after the menu opens, so the request and the sounds
        // found later come from the selection. The row must be set before PAZ_TabSelected, which
        // acts on the current row.
        OpenMenu();
        Flow::ResetForTest();
        UIAUDIO::Instance()->ResetForTest();
        Set("PAZ_SetCurrTab", std::to_string(row).c_str());
        Set("PAZ_TabSelected");
        return Flow::IsFlowRequestPending() ? int32_t(Flow::GetFlowRequest()) : -1;
    }
    static bool Refused()
    {
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        // Exactly one refusal sound counts, so a guard that fired twice would fail as surely as
        // one that stayed silent.
        return std::count(played.begin(), played.end(), Menu::kRefusedSound) == 1;
    }
    // A hunger of -100 brings the person to the point of death that the menu's guard looks for,
    // and 50 takes it away again.
    static void Starve(bool starving) { Self().GetPerson()->SetMotive(Motives::kHunger, starving ? -100.0f : 50.0f); }

    std::optional<Menu> m_menu;
};

TEST_F(PAZTargetTest, ANewMenuStartsOnTheRowTheLastWasLeftOnAndTheRunsFirstOnRowZero)
{
    OpenMenu();
    EXPECT_EQ(Get("PAZ_GetTabIndex"), "0");
    // Row 5 is left behind in the static state when this menu goes. The next one starts there
    // although it is opened with a different launch flag.
    Set("PAZ_SetCurrTab", "5");
    m_menu.reset();
    OpenMenu(false);
    EXPECT_EQ(Get("PAZ_GetTabIndex"), "5");
    EXPECT_EQ(Get("PAZ_LaunchFromLiveMode"), "0");
    EXPECT_EQ(Text("PAZ_TabName"), Keyed("goals"));
}

TEST_F(PAZTargetTest, TheSelectedRowIsTheMoviesValueModuloNineTakenUnsigned)
{
    // The value is read as a 32-bit unsigned number before the remainder is taken. "-1" becomes
    // 4294967295, which leaves 3 when divided by 9, and "-9" becomes 4294967287, which leaves 4.
    const struct {
        const char* value;
        int32_t row;
    } cases[] = {{"8", 8}, {"9", 0}, {"10", 1}, {"-1", 3}, {"-9", 4}};
    OpenMenu();
    for (const auto& c : cases) {
        Set("PAZ_SetCurrTab", c.value);
        EXPECT_EQ(m_menu->GetSelectedItem(), c.row) << c.value;
    }
}

TEST_F(PAZTargetTest, EachRowPostsItsScreenUnlessItsGuardRefusesItBackToLivePlay)
{
    enum Guard { kNone, kDeath, kLockout };
    const struct {
        int32_t row;
        Flow::eGameState request;
        bool death;    // refused with the person about to die
        bool lockout;  // refused with the pause menu locked
    } rows[] = {
        {0, Flow::GAMESTATE_PAUSE_MENU_PLANS, true, true},
        {1, Flow::GAMESTATE_PAUSE_MENU_INVENTORY, true, true},
        {2, Flow::GAMESTATE_PAUSE_MENU_PERSONAL_INFO, true, false},
        {3, Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT_NGH, true, true},
        {4, Flow::GAMESTATE_PAUSE_MENU_OPTIONS, false, false},
        {5, Flow::GAMESTATE_PAUSE_MENU_GOALS, true, false},
        {6, Flow::GAMESTATE_PAUSE_MENU_COLLECTIBLES, true, false},
        {7, Flow::GAMESTATE_WARDROBE, true, true},
        {8, Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT, false, false},
    };
    // One guard is in force at a time, and both conditions are written anew on each pass, so
    // nothing carries over from the pass before.
    for (const Guard guard : {kNone, kDeath, kLockout}) {
        Starve(guard == kDeath);
        GetULMGlobals()->m_pauseMenuLockout = guard == kLockout;
        for (const auto& r : rows) {
            SCOPED_TRACE(testing::Message() << "row " << r.row << " guard " << guard);
            // The guard must be one that this row honours. Row 2 is refused at death but opens
            // under the lockout, while rows 4 and 8 open under both.
            const bool refused = (guard == kDeath && r.death) || (guard == kLockout && r.lockout);
            const int32_t posted = Choose(r.row);
            EXPECT_EQ(posted, refused ? int32_t(Flow::GAMESTATE_HUD) : int32_t(r.request));
            EXPECT_EQ(Refused(), refused);
        }
    }
}

TEST_F(PAZTargetTest, NobodySelectedOutsideAuthorModeIsRefusedAsDeathIsAndTheWardrobeInAuthorModePostsNothing)
{
    // The selection is cleared before the menu opens, so the portrait and the name are built with
    // nobody there.
    Hub()._pSelectedVok = nullptr;
    OpenMenu();
    EXPECT_EQ(Picture("PAZ_vok"), Menu::kNoPortrait);
    EXPECT_EQ(Text("PAZ_vok_name"), u"");
    EXPECT_EQ(Choose(Menu::kGoals), int32_t(Flow::GAMESTATE_HUD));
    EXPECT_TRUE(Refused());
    EXPECT_EQ(Choose(Menu::kOptions), int32_t(Flow::GAMESTATE_PAUSE_MENU_OPTIONS));
    // The two flags left on are rows 4 and 8, the same two that the death guard lets through.
    EXPECT_EQ(Get("PAZ_iconState"), "0,0,0,0,1,0,0,0,1");

    GameData::SetAuthorMode(true);
    // The result -1 means that no request is pending at all, which differs from a refusal, where
    // live play is requested and the sound is heard.
    EXPECT_EQ(Choose(Menu::kWardrobe), -1);
    EXPECT_FALSE(Refused());
    EXPECT_TRUE(Heard(TakeCalls(), "hideBlackPoly")) << "the backdrop goes all the same";
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 1);
    GameData::SetAuthorMode(false);
}

TEST_F(PAZTargetTest, TheNeighbourhoodAndTheWardrobeLeaveTheLotAndThePersonForTheirScreens)
{
    EHouse house;
    house.SetLotNum(3);
    Hub()._pCurHouse = &house;
    // The hub points at a house on this stack frame. The guard is declared after the house and so
    // is destroyed first, and it clears the pointer even when the assertion below returns early.
    struct Restore {
        ~Restore() { Hub()._pCurHouse = nullptr; }
    } restore;
    const int32_t id = Self().GetPerson()->GetNeighborID();
    // A person with the number 0 would make the later comparisons pass without anything having
    // been written.
    ASSERT_NE(id, 0);
    // The stored values are set to something else first, so finding them changed proves that the
    // choice wrote them.
    UIDB::UIDBSetInt("DOV_neighborID", 0);
    GetGameData()->m_VokSwitcherLockout = false;
    EXPECT_EQ(Choose(Menu::kNeighborhood), int32_t(Flow::GAMESTATE_PAUSE_MENU_SAVE_QUIT_NGH));
    EXPECT_EQ(UIDB::UIDBGetInt("INV_LotNumber"), 3);
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_neighborID"), id);
    EXPECT_TRUE(GetGameData()->m_VokSwitcherLockout);
    EXPECT_TRUE(Heard(TakeCalls(), "hideBlackPoly"));

    // The neighbourhood choice has just left the same person here, so it is cleared again to see
    // the wardrobe write it.
    UIDB::UIDBSetInt("DOV_neighborID", 0);
    EXPECT_EQ(Choose(Menu::kWardrobe), int32_t(Flow::GAMESTATE_WARDROBE));
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_mode"), 1);
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_lotnumber"), 3);
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_CurrentGameTime"), Sim().GetCurrentGameTime().GetSecondsSinceEpoch());
    EXPECT_EQ(UIDB::UIDBGetInt("DOV_neighborID"), id);
    EXPECT_EQ(UIDB::UIDBGetInt("PlayerNumber"), 1);
}

TEST_F(PAZTargetTest, TheIconStatesAreNineFlagsAndOnlyAdvice)
{
    OpenMenu();
    EXPECT_EQ(Get("PAZ_iconState"), "1,1,1,1,1,0,1,1,1") << "no goal book unlocked";
    EXPECT_EQ(Choose(Menu::kGoals), int32_t(Flow::GAMESTATE_PAUSE_MENU_GOALS)) << "goals open all the same";

    Hood().GetGoalAndUnlockData().SetStatus(IGoalUnlock::kUnlockTypeBook, 4, GoalUnlock::kOpen);
    EXPECT_EQ(Get("PAZ_iconState"), "1,1,1,1,1,1,1,1,1");

    // The wardrobe is offered only to a person in its everyday outfit.
    Self().GetPerson()->GetPersonDataArray()[2] = 1;
    // A 1 in data 2 turns off the flag of row 7, yet the choice below still posts the wardrobe,
    // because the flags do not guard the rows.
    EXPECT_EQ(Get("PAZ_iconState"), "1,1,1,1,1,1,1,0,1");
    EXPECT_EQ(Choose(Menu::kWardrobe), int32_t(Flow::GAMESTATE_WARDROBE));
    Self().GetPerson()->GetPersonDataArray()[2] = 0;

    GetULMGlobals()->m_pauseMenuLockout = true;
    // The lockout clears rows 0, 1, 3 and 7, the rows it refuses. The outfit is back at 0 by now,
    // so the lockout alone accounts for row 7.
    EXPECT_EQ(Get("PAZ_iconState"), "0,0,1,0,1,1,1,0,1");
}

TEST_F(PAZTargetTest, TheMenuShowsThePersonTheFundsAndZeroPetPointsAndCancelGoesBackToLivePlay)
{
    Sim().SetFunds(12345);
    Menu& menu = OpenMenu();
    EXPECT_TRUE(menu.IsMovieLoaded());
    EXPECT_EQ(PLNTarget::m_object, 0);
    // The expected text is made by the same formatter as the menu's, so the test checks which
    // amount is shown and not how money is written.
    char16_t money[64] = {};
    UIObjectBase::makeMoneyString(12345, money, false);
    EXPECT_EQ(Text("PAZ_money"), std::u16string(money));
    UIObjectBase::makeMoneyString(0, money, false);
    EXPECT_EQ(Text("PAZ_pet_points"), std::u16string(money));
    const ObjSelector* const type = Self().GetPerson()->GetSelector();
    EXPECT_EQ(Text("PAZ_vok_name"), MemCardText(type->GetUserName()) + u" " + MemCardText(type->GetUserLastName()));
    EXPECT_EQ(Picture("PAZ_Shad_8"), Menu::sRootItems[8].mShaderId);
    EXPECT_EQ(Get("PAZ_GetTabCount"), "9");

    // Any earlier request is dropped, so the live-play request below is the cancel's own.
    Flow::ResetForTest();
    Set("PAZ_Cancel");
    EXPECT_EQ(Flow::GetFlowRequest(), Flow::GAMESTATE_HUD);
    EXPECT_TRUE(Heard(TakeCalls(), "hideBlackPoly"));
}

}  // namespace paz_target_test
