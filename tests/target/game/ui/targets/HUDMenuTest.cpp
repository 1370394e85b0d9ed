// The level's display and the interaction menu its manager makes, over the
// object world with the menu's movie played by the test: the pie-menu
// builder finds the display the level made, its calls reach the one menu,
// and only while the menu shows does its filter, above the tools', take
// cancel and the choice; the movie's choice hands the highlighted
// interaction to player 0's tool, cancel backs out choosing nothing. The
// tool is the recording double; the controller is scripted with the
// game's map.
#include "tests/target/game/ui/targets/ActionMenuWorld.h"

#include "target/game/statemachine/StateMachineFlow.h"
#include "tests/target/game/ui/targets/IMUMovie.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

// The tools' input sessions filter at this priority.
constexpr uint32_t kToolFilterPriority = 90;

class HUDMenuTest : public MenuPersonWorld {
protected:
    void SetUp() override
    {
        MenuPersonWorld::SetUp();
        m_toolFilter = m_pad.AddFilter(0, "tool", kToolFilterPriority);
        UseToolForTest(&m_tool);
        m_movie.emplace(&m_pad);
        MakeDisplay();
        m_movie->Load();
        m_displayFilters = m_pad.GetFilterStackTop();
    }
    void TearDown() override
    {
        MenuPersonWorld::TearDown();
        m_movie.reset();
    }

    // One frame in which the commands' buttons go down and the pointer is at
    // (x, y), read by the display and the menu, and the movie's answers.
    void Frame(std::initializer_list<ECTRL_CMD> pressed = {}, float x = -1.0f, float y = -1.0f)
    {
        Press(pressed, x, y);
        m_movie->Frame();
    }

    // The thing's menu opened as the direct tool opens it, shown by the
    // movie, and the highlight where the nunchuk left it.
    bool OpenThingMenu(bool compact = false)
    {
        TNodeList<IVokInstance*> objects(false);
        objects.AddTail(&m_drawable);
        const bool opened =
            GameData::GetPlayerPiMenu()->DirectControlCreateObjectMenuFromObjList(objects, compact, false, true);
        Frame();
        Frame();
        return opened;
    }
    // The player moves the movie's highlight to entry n.
    void Highlight(int32_t n)
    {
        m_movie->highlight = n;
        IMUMovie::Set("IMU_Highlight", std::to_string(n).c_str());
    }

    // The labels the movie shows for the rows of the level.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> out;
        for (int32_t row = 0; row < m_movie->count; ++row) {
            const std::string name = "IMU_0" + std::to_string(row);
            std::string text;
            for (const char16_t c : IMUMovie::Text(name.c_str())) text += char(c);
            out.push_back(text);
        }
        return out;
    }
    bool ToolSees(ECTRL_CMD cmd) const { return m_pad.GetCmdPressed(cmd, m_toolFilter); }

    uint32_t m_toolFilter = 0;
    // The filters on the pad with the display up and no menu: the tool's
    // and the display's own.
    int32_t m_displayFilters = 0;
    std::optional<IMUMovie> m_movie;
};

TEST_F(HUDMenuTest, TheLevelsDisplayIsTheOneTheGameFindsUntilItGoes)
{
    EXPECT_EQ(GetGameData()->m_pHUDTarget, &Hud());
    H2DTarget* const hub = GetGameData()->m_pH2DTarget;
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(Hud().GetH2DTarget(), hub);
    EXPECT_NE(hub->m_pSWSTarget, nullptr);
    EXPECT_TRUE(m_menu->IsActionMenuFlashReady()) << "the movie reported itself loaded";
    EXPECT_TRUE(Hud().IsMenuAvailable());
    ASSERT_TRUE(OpenThingMenu()) << "the pie menu finds a display to show on";
    EXPECT_FALSE(Hud().IsMenuAvailable()) << "a shown menu locks others out";

    m_menu = nullptr;
    m_display.reset();
    EXPECT_EQ(GetGameData()->m_pHUDTarget, nullptr);
    EXPECT_EQ(GetGameData()->m_pH2DTarget, nullptr);
    EXPECT_EQ(m_pad.GetFilterStackTop(), 0) << "only the tool's filter is left";
    EXPECT_EQ(IMUMovie::Get("IMU_exists"), "<null>") << "the menu went with its manager";
}

TEST_F(HUDMenuTest, WithoutAMenuTheDisplaysCallsDoNothing)
{
    H2DTarget* const hub = GetGameData()->m_pH2DTarget;
    ActionMenu* const menu = hub->m_pActionMenu;
    hub->m_pActionMenu = nullptr;
    Hud().AddMenuItem(m_thing, nullptr, u"Take", 0, nullptr, 0, false);
    EXPECT_FALSE(Hud().ShowMenu(false));
    EXPECT_FALSE(Hud().IsMenuAvailable());
    EXPECT_FALSE(hub->IsActionMenuFlashReady());
    hub->m_pActionMenu = menu;
    EXPECT_EQ(menu->GetRoot().GetSubMenu(), nullptr) << "the item reached no menu";
}

TEST_F(HUDMenuTest, AShownMenuTakesTheChoiceFromTheToolsAndTheMoviesChoiceIsQueued)
{
    Frame({ECTRL_CMD_SELECT_ACTION});
    EXPECT_TRUE(ToolSees(ECTRL_CMD_SELECT_ACTION)) << "no menu: the button is the tool's";
    EXPECT_TRUE(m_tool.m_Chosen.empty());

    ASSERT_TRUE(OpenThingMenu());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(m_menu->IsMenuActive());
    EXPECT_EQ(uint32_t(m_movie->highlight), m_menu->GetSelectedItemIndex()) << "the movie and the menu agree";
    EXPECT_EQ(m_menu->GetSelectedObject(), m_thing);
    const int32_t at = m_pad.GetFilterIndex(m_menu->GetFilterId());
    ASSERT_GE(at, 0);
    EXPECT_GT(m_pad.GetFilterEntry(at).m_filterPriority, kToolFilterPriority);

    for (const ECTRL_CMD cmd : {ECTRL_CMD_CANCEL, ECTRL_CMD_SELECT_ACTION}) {
        m_movie->calls.clear();
        m_menu->CloseMenu(false);
        ASSERT_TRUE(OpenThingMenu());
        Highlight(1);
        Frame({cmd});
        EXPECT_FALSE(ToolSees(cmd)) << "the menu's";
        Frame();
    }
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"nothing", "Beta"})) << "cancel backs out, the choice queues";
    EXPECT_FALSE(m_menu->IsMenuActive());
    EXPECT_EQ(m_menu->GetFilterId(), 0u);
    EXPECT_EQ(m_pad.GetFilterStackTop(), m_displayFilters);

    Frame({ECTRL_CMD_SELECT_ACTION});
    EXPECT_TRUE(ToolSees(ECTRL_CMD_SELECT_ACTION)) << "the button is the tool's again";
    EXPECT_EQ(Chosen().size(), 2u);
}

TEST_F(HUDMenuTest, TheChoiceIsTheEntryTheMovieHighlighted)
{
    ASSERT_TRUE(OpenThingMenu());
    for (const int32_t n : {0, 2}) {
        Highlight(n);
        Frame();
    }
    Frame({ECTRL_CMD_SELECT_ACTION});
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"Gamma"}));
    EXPECT_EQ(m_person->CountActions(true), 1) << "queued on the selected person";
}

TEST_F(HUDMenuTest, CancelBacksOutChoosingNothing)
{
    ASSERT_TRUE(OpenThingMenu());
    Frame({ECTRL_CMD_CANCEL});
    EXPECT_FALSE(ToolSees(ECTRL_CMD_CANCEL));
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"nothing"}));
    EXPECT_EQ(m_person->CountActions(true), 0);
    EXPECT_FALSE(m_menu->IsMenuActive());
    EXPECT_EQ(m_pad.GetFilterStackTop(), m_displayFilters);
}

TEST_F(HUDMenuTest, HowEverTheMenuClosesTheButtonsGoBackToTheTools)
{
    const struct {
        const char* how;
        void (*close)(HUDTarget&, ActionMenu&, cXObject*);
    } cases[] = {
        {"the display closes it", [](HUDTarget& hud, ActionMenu&, cXObject*) { hud.CloseMenu(false); }},
        {"its object leaves the world", [](HUDTarget& hud, ActionMenu&, cXObject* thing) { hud.NotifyMenuRemoveObj(thing); }},
        {"the hub's menu is closed directly", [](HUDTarget&, ActionMenu& menu, cXObject*) { menu.CloseMenu(false); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(OpenThingMenu()) << c.how;
        c.close(Hud(), *m_menu, m_thing);
        // A filter released in a frame hides that frame's buttons from all.
        Frame();
        Frame({ECTRL_CMD_SELECT_ACTION});
        EXPECT_TRUE(ToolSees(ECTRL_CMD_SELECT_ACTION)) << c.how;
        EXPECT_TRUE(m_tool.m_Chosen.empty()) << c.how;
        EXPECT_EQ(m_pad.GetFilterStackTop(), m_displayFilters) << c.how;
        EXPECT_TRUE(Hud().IsMenuAvailable()) << c.how;
    }
}

TEST_F(HUDMenuTest, OnlyAnObjectTheMenuConcernsClosesItWhenItLeavesTheWorld)
{
    cXObject* const other = Make(kThingGUID);
    Hud().AddMenu(m_person, u"Sub", 0, nullptr);
    Hud().AddMenuItem(m_thing, nullptr, u"Take", 0, nullptr, 0, false);
    Hud().CompleteMenu();
    ASSERT_TRUE(Hud().ShowMenu(false));
    Frame();
    ASSERT_TRUE(m_menu->IsMenuActive());
    Hud().NotifyMenuRemoveObj(nullptr);
    EXPECT_TRUE(m_menu->IsMenuActive());
    Hud().NotifyMenuRemoveObj(other);
    EXPECT_TRUE(m_menu->IsMenuActive());
    Hud().NotifyMenuRemoveObj(m_thing);
    EXPECT_FALSE(m_menu->IsMenuActive()) << "an object deep in a submenu";
}

TEST_F(HUDMenuTest, PointingAboveTheCompactFormAsksForTheWholeMenu)
{
    ASSERT_TRUE(OpenThingMenu(true));
    ASSERT_TRUE(m_menu->Is2LineMoreEnabled()) << "three entries: the compact form";
    EXPECT_EQ(IMUMovie::Get("IMU_draw_one"), "1");
    // The pointer on the upper of the compact form's two rows, above the
    // selected entry.
    const EVec4 box = m_menu->GetMenuInteractor().GetBoundingBox();
    Frame({}, (box.x + box.z) / 2.0f, box.y + (box.w - box.y) / 4.0f);
    EXPECT_FALSE(m_menu->Is2LineMoreEnabled());
    EXPECT_EQ(IMUMovie::Get("IMU_draw_one"), "0");
    EXPECT_TRUE(m_menu->IsMenuActive());
}

// The rows the movie draws, a level at a time: a header's entry on the
// first level and its items once it is chosen; a label keeps its colour
// markup for the movie's text; the highlight is the movie's; a disabled
// entry shows but cannot be chosen; a closed menu is hidden.
TEST_F(HUDMenuTest, TheMoviesRowsAreALevelsLabelsAndAHeaderOpensItsItems)
{
    Hud().AddMenu(m_thing, u"Cat", 0, nullptr);
    Hud().AddMenuItem(m_thing, nullptr, u"Alpha", 0, nullptr, 0, false);
    Hud().AddMenuItem(m_thing, nullptr, u"<COLOR_FF1AAF2B>Beta", 0, nullptr, 0, false);
    Hud().AddMenuItem(m_thing, nullptr, u"Gamma", 0, nullptr, 0, true);
    Hud().CompleteMenu();
    Hud().AddMenuItem(m_thing, nullptr, u"Delta", 0, nullptr, 0, false);
    ASSERT_TRUE(Hud().ShowMenu(false));
    Frame();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Cat", "Delta"}));
    Frame();
    Highlight(0);
    Frame({ECTRL_CMD_SELECT_ACTION});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Alpha", "<COLOR_FF1AAF2B>Beta", "Gamma"}));
    EXPECT_EQ(m_movie->calls.back(), "imuRefresh 3 0 0");
    EXPECT_TRUE(m_tool.m_Chosen.empty()) << "a header opens, it queues nothing";

    Frame();
    Highlight(2);
    Frame({ECTRL_CMD_SELECT_ACTION});
    EXPECT_TRUE(m_tool.m_Chosen.empty()) << "the disabled entry";
    EXPECT_TRUE(m_menu->IsMenuActive());

    Hud().CloseMenu(false);
    EXPECT_FALSE(m_movie->shown);
}

TEST_F(HUDMenuTest, TheCompactFormAsksTheMovieForALineOfferingMore)
{
    ASSERT_TRUE(OpenThingMenu(true));
    EXPECT_EQ(IMUMovie::Get("IMU_draw_one"), "1");
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Alpha"}));
    EXPECT_NE(IMUMovie::Text("IMU_MoreText"), u"<null>");
}

}  // namespace

namespace {

// Button 2 posts build and buy only from the display, with player 0
// pointing (the ray tool or the person cursor), no menu up and build and
// buy not already open.
TEST_F(HUDMenuTest, ButtonTwoOpensBuildAndBuyOnlyFromThePointingTools)
{
    using Flow = StateMachineFlow;
    using IM = InteractorModule::InteractorType;
    struct Case {
        const char* what;
        IM tool;
        bool button;
        Flow::eGameState state;
        bool buildBuy;
        bool menu;
        bool opens;
    };
    const Case cases[] = {
        {"the ray tool", InteractorModule::RAY_INTERACTOR, true, Flow::GAMESTATE_HUD, false, false, true},
        {"the person cursor", InteractorModule::VOK_INTERACTOR, true, Flow::GAMESTATE_HUD, false, false, true},
        {"live play from the level's entry", InteractorModule::RAY_INTERACTOR, true, Flow::GAMESTATE_ENTER_LEVEL,
         false, false, true},
        {"the direct tool keeps button 2", InteractorModule::DIRECT_INTERACTOR, true, Flow::GAMESTATE_HUD, false,
         false, false},
        {"without button 2", InteractorModule::RAY_INTERACTOR, false, Flow::GAMESTATE_HUD, false, false, false},
        {"the pause menu up", InteractorModule::RAY_INTERACTOR, true, Flow::GAMESTATE_PAUSE_MENU, false, false,
         false},
        {"build and buy up", InteractorModule::RAY_INTERACTOR, true, Flow::GAMESTATE_HUD, true, false, false},
        {"a menu up", InteractorModule::RAY_INTERACTOR, true, Flow::GAMESTATE_HUD, false, true, false},
    };
    for (const Case& c : cases) {
        Flow::ResetForTest();
        Flow::SetFlowRequest(c.state);
        Flow::AcceptFlowRequest();
        GameData::SetBuildBuyMode(c.buildBuy);
        InteractorModule::InteractorManager::ResetForTest();
        UseToolForTest(&m_tool, c.tool);
        if (c.menu) {
            ASSERT_TRUE(OpenThingMenu()) << c.what;
        }
        Frame();
        if (c.button)
            Frame({ECTRL_CMD_CURSOR_ROOM_PREVIEW});
        else
            Frame({ECTRL_CMD_SELECT});
        EXPECT_EQ(Flow::GetFlowRequest(), c.opens ? Flow::GAMESTATE_PAUSE_MENU_BUY : c.state) << c.what;
        Hud().CloseMenu(false);
    }
    GameData::SetBuildBuyMode(false);
    Flow::ResetForTest();
}

}  // namespace
