// The level's display and the interaction menu its hub makes, over the
// object world with the menu's movie played by the test: the pie-menu
// builder finds the display the level made, its calls reach the one menu,
// and only while the menu shows does its filter, above the tools', take
// cancel and the choice; the movie's choice hands the highlighted
// interaction to player 0's tool, cancel backs out choosing nothing. The
// tool is the recording double; the controller is scripted with the
// game's map.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "target/game/app/Player.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "tests/target/game/interactor/MenuFixtures.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/ui/targets/IMUMovie.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int16_t kThingTable = 10;
constexpr int32_t kPersonGUID = 0xE10, kThingGUID = 0xE11;
// The tools' input sessions filter at this priority.
constexpr uint32_t kToolFilterPriority = 90;

class HUDMenuTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        m_treeTables = {MenuTreeTable(kThingTable, {u"Alpha", u"Beta", u"Gamma"}, 500)};
        ObjDefinitionRecord thing = TypeRow(150, kThingGUID);
        thing.Set<DL::treeTableID>(kThingTable);
        ObjDefinitionRecord person = TypeRow(152, kPersonGUID);
        person.Set<DL::type>(2);
        Load({thing, person}, {{500, Tree({Prim(0, 0, 0)})}});
        m_person = Make<cXPerson>(kPersonGUID);
        m_thing = Make(kThingGUID);
        m_drawable.SetXOb(m_thing);
        GetULMGlobals()->_pSelectedVok = m_person;
        GameData::GetPlayer()->Reset(0);

        m_pad.SetCommandMap(g_voksCtrlCommands, g_voksCtrlNumCommands);
        m_savedPad = EControllerManager::_ctrlPads[0];
        EControllerManager::_ctrlPads[0] = &m_pad;
        m_savedMan = _pCtrlMan;
        _pCtrlMan = &m_padMan;
        ASSERT_TRUE(m_padMan.Init());
        m_toolFilter = m_pad.AddFilter(0, "tool", kToolFilterPriority);
        UseToolForTest(&m_tool);
        m_movie.emplace(&m_pad);

        m_hud = HUDTarget::CreateLevelDisplay();
        ASSERT_NE(m_hud, nullptr);
        m_menu = HUDTarget::GetActionMenu();
        ASSERT_NE(m_menu, nullptr);
        m_movie->Load();
    }
    void TearDown() override
    {
        delete m_hud;
        m_movie.reset();
        ShutdownUITablesForTest();
        InteractorModule::InteractorManager::ResetForTest();
        EControllerManager::_ctrlPads[0] = m_savedPad;
        _pCtrlMan = m_savedMan;
        GetULMGlobals()->_pSelectedVok = nullptr;
        ObjectWorld::TearDown();
    }

    // One frame in which the commands' buttons go down and the pointer is at
    // (x, y), read by the display and the menu, and the movie's answers.
    void Frame(std::initializer_list<ECTRL_CMD> pressed = {}, float x = -1.0f, float y = -1.0f)
    {
        uint32_t bits = 0;
        for (const ECTRL_CMD cmd : pressed) bits |= m_pad.GetCmdButtonMask(cmd);
        m_pad.ResetControllerData(true);
        m_pad.UpdateButtonData(0);
        m_pad.UpdateButtonData(bits);
        m_pad.UpdateCursorData(x, y);
        m_pad.Update();
        HUDTarget::UpdateAll();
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
    std::vector<std::string> Chosen() const
    {
        std::vector<std::string> out;
        for (const auto& ia : m_tool.m_ChosenCopies) out.push_back(ia ? NarrowMenuText(Interaction(*ia).GetName()) : "nothing");
        return out;
    }
    bool ToolSees(ECTRL_CMD cmd) const { return m_pad.GetCmdPressed(cmd, m_toolFilter); }

    cXPerson* m_person = nullptr;
    cXObject* m_thing = nullptr;
    IVokInstance m_drawable;
    EController m_pad;
    EControllerManager m_padMan;
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedMan = nullptr;
    uint32_t m_toolFilter = 0;
    RecordingTool<> m_tool;
    std::optional<IMUMovie> m_movie;
    HUDTarget* m_hud = nullptr;
    ActionMenu* m_menu = nullptr;
};

TEST_F(HUDMenuTest, TheLevelsDisplayIsTheOneTheGameFindsUntilItGoes)
{
    EXPECT_EQ(HUDTarget::GetInstance(), m_hud);
    H2DTarget* const hub = H2DTarget::GetInstance();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(GetGameData()->m_pH2DTarget, hub);
    EXPECT_NE(hub->m_pSWSTarget, nullptr);
    EXPECT_TRUE(m_menu->IsActionMenuFlashReady()) << "the movie reported itself loaded";
    EXPECT_TRUE(m_hud->IsMenuAvailable());
    ASSERT_TRUE(OpenThingMenu()) << "the pie menu finds a display to show on";
    EXPECT_FALSE(m_hud->IsMenuAvailable()) << "a shown menu locks others out";

    delete m_hud;
    m_hud = nullptr;
    EXPECT_EQ(HUDTarget::GetInstance(), nullptr);
    EXPECT_EQ(H2DTarget::GetInstance(), nullptr);
    EXPECT_EQ(GetGameData()->m_pH2DTarget, nullptr);
    EXPECT_EQ(m_pad.GetFilterStackTop(), 0) << "only the tool's filter is left";
    EXPECT_EQ(IMUMovie::Get("IMU_exists"), "<null>") << "the menu went with its hub";
}

TEST_F(HUDMenuTest, WithoutAMenuTheDisplaysCallsDoNothing)
{
    H2DTarget* const hub = H2DTarget::GetInstance();
    ActionMenu* const menu = hub->m_pActionMenu;
    hub->m_pActionMenu = nullptr;
    m_hud->AddMenuItem(m_thing, nullptr, u"Take", 0, nullptr, 0, false);
    EXPECT_FALSE(m_hud->ShowMenu(false));
    EXPECT_FALSE(m_hud->IsMenuAvailable());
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
    EXPECT_EQ(m_pad.GetFilterStackTop(), 0);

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
    EXPECT_EQ(m_pad.GetFilterStackTop(), 0);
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
        c.close(*m_hud, *m_menu, m_thing);
        // A filter released in a frame hides that frame's buttons from all.
        Frame();
        Frame({ECTRL_CMD_SELECT_ACTION});
        EXPECT_TRUE(ToolSees(ECTRL_CMD_SELECT_ACTION)) << c.how;
        EXPECT_TRUE(m_tool.m_Chosen.empty()) << c.how;
        EXPECT_EQ(m_pad.GetFilterStackTop(), 0) << c.how;
        EXPECT_TRUE(m_hud->IsMenuAvailable()) << c.how;
    }
}

TEST_F(HUDMenuTest, OnlyAnObjectTheMenuConcernsClosesItWhenItLeavesTheWorld)
{
    cXObject* const other = Make(kThingGUID);
    m_hud->AddMenu(m_person, u"Sub", 0, nullptr);
    m_hud->AddMenuItem(m_thing, nullptr, u"Take", 0, nullptr, 0, false);
    m_hud->CompleteMenu();
    ASSERT_TRUE(m_hud->ShowMenu(false));
    Frame();
    ASSERT_TRUE(m_menu->IsMenuActive());
    m_hud->NotifyMenuRemoveObj(nullptr);
    EXPECT_TRUE(m_menu->IsMenuActive());
    m_hud->NotifyMenuRemoveObj(other);
    EXPECT_TRUE(m_menu->IsMenuActive());
    m_hud->NotifyMenuRemoveObj(m_thing);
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
    m_hud->AddMenu(m_thing, u"Cat", 0, nullptr);
    m_hud->AddMenuItem(m_thing, nullptr, u"Alpha", 0, nullptr, 0, false);
    m_hud->AddMenuItem(m_thing, nullptr, u"<COLOR_FF1AAF2B>Beta", 0, nullptr, 0, false);
    m_hud->AddMenuItem(m_thing, nullptr, u"Gamma", 0, nullptr, 0, true);
    m_hud->CompleteMenu();
    m_hud->AddMenuItem(m_thing, nullptr, u"Delta", 0, nullptr, 0, false);
    ASSERT_TRUE(m_hud->ShowMenu(false));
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

    m_hud->CloseMenu(false);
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
        m_hud->CloseMenu(false);
    }
    GameData::SetBuildBuyMode(false);
    Flow::ResetForTest();
}

}  // namespace
