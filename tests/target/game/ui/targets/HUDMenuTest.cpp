// The level's display and its stand-in interaction menu over the object
// world: the pie-menu builder finds the display the level made, the menu it
// is handed shows, and only while it shows do A, B and the cross-pad reach
// it, through its own filter above the tools'; A hands the highlighted
// interaction to player 0's tool, B backs out choosing nothing. The tool is
// the recording double; the controller is scripted with the game's map.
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

#include <gtest/gtest.h>

#include <initializer_list>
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

        m_hud = HUDTarget::CreateLevelDisplay();
        ASSERT_NE(m_hud, nullptr);
        m_menu = HUDTarget::GetActionMenu();
        ASSERT_NE(m_menu, nullptr);
    }
    void TearDown() override
    {
        delete m_hud;
        InteractorModule::InteractorManager::ResetForTest();
        EControllerManager::_ctrlPads[0] = m_savedPad;
        _pCtrlMan = m_savedMan;
        GetULMGlobals()->_pSelectedVok = nullptr;
        ObjectWorld::TearDown();
    }

    // One frame in which the commands' buttons go down, read by the display.
    void Frame(std::initializer_list<ECTRL_CMD> pressed = {})
    {
        uint32_t bits = 0;
        for (const ECTRL_CMD cmd : pressed) bits |= m_pad.GetCmdButtonMask(cmd);
        m_pad.ResetControllerData(true);
        m_pad.UpdateButtonData(0);
        m_pad.UpdateButtonData(bits);
        m_pad.Update();
        HUDTarget::UpdateAll();
    }

    // The thing's menu opened as the direct tool opens it.
    bool OpenThingMenu()
    {
        TNodeList<IVokInstance*> objects(false);
        objects.AddTail(&m_drawable);
        return GameData::GetPlayerPiMenu()->DirectControlCreateObjectMenuFromObjList(objects, false, false, true);
    }

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> out;
        for (const ActionMenu::Item& item : m_menu->m_items) out.push_back(NarrowMenuText(item.text));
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
    EXPECT_TRUE(m_hud->IsMenuAvailable());
    ASSERT_TRUE(OpenThingMenu()) << "the pie menu finds a display to show on";
    EXPECT_FALSE(m_hud->IsMenuAvailable()) << "a shown menu locks others out";

    delete m_hud;
    m_hud = nullptr;
    EXPECT_EQ(HUDTarget::GetInstance(), nullptr);
    EXPECT_EQ(H2DTarget::GetInstance(), nullptr);
    EXPECT_EQ(GetGameData()->m_pH2DTarget, nullptr);
    EXPECT_EQ(m_pad.GetFilterStackTop(), 0) << "only the tool's filter is left";
}

TEST_F(HUDMenuTest, AShownMenuTakesTheButtonsFromTheToolsAndAChoosesTheHighlightedLine)
{
    Frame({ECTRL_CMD_SELECT});
    EXPECT_TRUE(ToolSees(ECTRL_CMD_SELECT)) << "no menu: A is the tool's";
    EXPECT_TRUE(m_tool.m_Chosen.empty());

    ASSERT_TRUE(OpenThingMenu());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_TRUE(m_menu->IsMenuActive());
    EXPECT_EQ(m_menu->GetSelectedObject(), m_thing);
    const int32_t at = m_pad.GetFilterIndex(m_hud->GetMenuFilterId());
    ASSERT_GE(at, 0);
    EXPECT_EQ(m_pad.GetFilterEntry(at).m_filterPriority, HUDTarget::kMenuFilterPriority);

    // Left and right page only when the menu shows its arrows, which it
    // does not here.
    for (const ECTRL_CMD cmd : {ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN, ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN,
                                ECTRL_CMD_DPAD_ONLY_NAVIGATE_DOWN, ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP,
                                ECTRL_CMD_DPAD_ONLY_NAVIGATE_LEFT, ECTRL_CMD_DPAD_ONLY_NAVIGATE_RIGHT}) {
        Frame({cmd});
        EXPECT_FALSE(ToolSees(cmd)) << "the cross-pad is the menu's";
    }
    EXPECT_EQ(NarrowMenuText(m_menu->GetSelectedItem()->text), "Beta") << "down stops at the last line";

    Frame({ECTRL_CMD_SELECT});
    EXPECT_FALSE(ToolSees(ECTRL_CMD_SELECT));
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"Beta"}));
    EXPECT_FALSE(m_menu->IsMenuActive());
    EXPECT_EQ(m_hud->GetMenuFilterId(), 0u);
    EXPECT_EQ(m_pad.GetFilterStackTop(), 0);

    Frame({ECTRL_CMD_SELECT});
    EXPECT_TRUE(ToolSees(ECTRL_CMD_SELECT)) << "A is the tool's again";
    EXPECT_EQ(Chosen().size(), 1u);
}

TEST_F(HUDMenuTest, BBacksOutChoosingNothing)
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
        Frame({ECTRL_CMD_SELECT});
        EXPECT_TRUE(ToolSees(ECTRL_CMD_SELECT)) << c.how;
        EXPECT_TRUE(m_tool.m_Chosen.empty()) << c.how;
        EXPECT_EQ(m_pad.GetFilterStackTop(), 0) << c.how;
        EXPECT_TRUE(m_hud->IsMenuAvailable()) << c.how;
    }
}

TEST_F(HUDMenuTest, OnlyAnObjectTheMenuConcernsClosesItWhenItLeavesTheWorld)
{
    // A header may concern no object (an icon-less level).
    m_hud->AddMenu(nullptr, u"Sub", 0, nullptr);
    m_hud->AddMenuItem(m_thing, nullptr, u"Take", 0, nullptr, 0, false);
    m_hud->CompleteMenu();
    ASSERT_TRUE(m_hud->ShowMenu(false));
    m_hud->NotifyMenuRemoveObj(nullptr);
    EXPECT_TRUE(m_menu->IsMenuActive());
    m_hud->NotifyMenuRemoveObj(m_person);
    EXPECT_TRUE(m_menu->IsMenuActive());
    m_hud->NotifyMenuRemoveObj(m_thing);
    EXPECT_FALSE(m_menu->IsMenuActive());
}

TEST_F(HUDMenuTest, UpFromTheCompactFormAsksForTheWholeMenu)
{
    TNodeList<IVokInstance*> objects(false);
    objects.AddTail(&m_drawable);
    ASSERT_TRUE(GameData::GetPlayerPiMenu()->DirectControlCreateObjectMenuFromObjList(objects, true, false, true));
    ASSERT_TRUE(m_menu->m_b2LineMoreEnable) << "three entries: the compact form";
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Alpha"}));
    Frame({ECTRL_CMD_DPAD_ONLY_NAVIGATE_UP});
    EXPECT_FALSE(m_menu->m_b2LineMoreEnable);
    EXPECT_TRUE(m_menu->IsMenuActive()) << "the tool replaces it with the whole menu";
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
