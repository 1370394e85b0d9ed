// The interaction menu over the object world, on the level's display.
//
// MenuPersonWorld is what the menu's tests share: a selected person, a
// thing offering "Alpha", "Beta" and "Gamma" with its drawable, the types
// a test adds, the real pie menu of player 0, a scripted controller with
// the game's map as the player's and a recording tool; MakeDisplay makes
// the level's display (its manager's panels made), whose interaction menu
// is m_menu, once the movie's viewer is there.
//
// ActionMenuWorld plays the movie's side in the test: a viewer that reads
// the controller as the player's, every function the menu calls into the
// movie heard (the display's own calls are not the menu's, unless a test
// widens what it hears), and the movie's answers set by name, as the movie
// sets them.
#pragma once

#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/Player.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/CURTarget.h"
#include "tests/target/game/interactor/MenuFixtures.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class MenuPersonWorld : public ObjectWorld {
protected:
    static constexpr int16_t kThingTable = 10;
    static constexpr int32_t kPersonGUID = 0xE20, kThingGUID = 0xE21;

    void SetUp() override
    {
        ObjectWorld::SetUp();
        m_treeTables = {MenuTreeTable(kThingTable, {u"Alpha", u"Beta", u"Gamma"}, 500)};
        ObjDefinitionRecord thing = TypeRow(150, kThingGUID);
        thing.Set<DL::treeTableID>(kThingTable);
        ObjDefinitionRecord person = TypeRow(152, kPersonGUID);
        person.Set<DL::type>(2);
        std::vector<ObjDefinitionRecord> types = {thing, person};
        types.insert(types.end(), m_moreTypes.begin(), m_moreTypes.end());
        std::vector<std::pair<uint16_t, AssembledTree>> trees = {{500, Tree({Prim(0, 0, 0)})}};
        trees.insert(trees.end(), m_moreTrees.begin(), m_moreTrees.end());
        Load(types, trees);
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
        m_savedDt = _dt;
    }
    void TearDown() override
    {
        _dt = m_savedDt;
        m_menu = nullptr;
        m_display.reset();
        CURTarget::Shutdown();
        ShutdownUITablesForTest();
        InteractorModule::InteractorManager::ResetForTest();
        EControllerManager::_ctrlPads[0] = m_savedPad;
        _pCtrlMan = m_savedMan;
        GetULMGlobals()->_pSelectedVok = nullptr;
        ObjectWorld::TearDown();
    }

    void MakeDisplay()
    {
        m_display.emplace();
        m_display->MakePanels();
        // Nobody here is the player's household awake on the lot, which
        // would set the game running very fast: not the menu's concern.
        m_display->Hub().EnableSpeedControls(false);
        m_menu = &m_display->Menu();
    }
    HUDTarget& Hud() { return m_display->Hud(); }

    // The commands' buttons go down and the pointer is at (x, y) in screen
    // fractions, as the controller reads them this frame.
    void Press(std::initializer_list<ECTRL_CMD> pressed, float x, float y)
    {
        uint32_t bits = 0;
        for (const ECTRL_CMD cmd : pressed) bits |= m_pad.GetCmdButtonMask(cmd);
        m_pad.ResetControllerData(true);
        m_pad.UpdateButtonData(0);
        m_pad.UpdateButtonData(bits);
        m_pad.UpdateCursorData(x, y);
        m_pad.Update();
    }
    std::vector<std::string> Chosen() const
    {
        std::vector<std::string> out;
        for (const auto& ia : m_tool.m_ChosenCopies)
            out.push_back(ia ? NarrowMenuText(Interaction(*ia).GetName()) : "nothing");
        return out;
    }

    // Types and global trees a test adds before the set-up loads them.
    std::vector<ObjDefinitionRecord> m_moreTypes;
    std::vector<std::pair<uint16_t, AssembledTree>> m_moreTrees;
    cXPerson* m_person = nullptr;
    cXObject* m_thing = nullptr;
    IVokInstance m_drawable;
    EController m_pad;
    EControllerManager m_padMan;
    RecordingTool<> m_tool;
    std::optional<LiveDisplay> m_display;
    ActionMenu* m_menu = nullptr;

private:
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedMan = nullptr;
    float m_savedDt = 0.0f;
};

class ActionMenuWorld : public MenuPersonWorld {
protected:
    void SetUp() override
    {
        MenuPersonWorld::SetUp();
        UseToolForTest(&m_tool);
        m_savedViewer = _gpKelViewer;
        _gpKelViewer = &m_viewer;
        m_viewer.SetPlayersControllerForTest(&m_pad);
        s_pWorld = this;
        KelViewer::s_callWatcherForHost = Heard;
        MakeDisplay();
        TakeCalls();
    }
    void TearDown() override
    {
        MenuPersonWorld::TearDown();
        KelViewer::s_callWatcherForHost = nullptr;
        s_pWorld = nullptr;
        _gpKelViewer = m_savedViewer;
    }

    // The movie's side: reads as any screen's movie reads, and sets with a
    // value.
    static std::string Get(const char* name) { return G2DMovie::Get(name); }
    static std::u16string Text(const char* name) { return G2DMovie::Text(name); }
    static void Set(const char* name, const char* value = "1")
    {
        SetVariableCommandTable::Instance()->ExecuteCommand(name, name, value);
    }
    // The menu's calls heard since the last take, each as its name and
    // arguments joined by spaces.
    std::vector<std::string> TakeCalls() { return std::exchange(m_calls, {}); }
    static bool Heard(const std::vector<std::string>& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    // One frame: the commands' buttons go down, the pointer is at (x, y) in
    // screen fractions, and the interface's updates run.
    void Frame(std::initializer_list<ECTRL_CMD> pressed = {}, float x = -1.0f, float y = -1.0f)
    {
        Press(pressed, x, y);
        UIUpdateTable::Instance()->ExecuteUpdatesPreFlash();
    }

    // The thing's menu as the direct tool opens it, through the pie menu;
    // the movie has shown it.
    bool OpenThingMenu()
    {
        TNodeList<IVokInstance*> objects(false);
        objects.AddTail(&m_drawable);
        if (!GameData::GetPlayerPiMenu()->DirectControlCreateObjectMenuFromObjList(objects, false, false, true))
            return false;
        Set("IMU_ShowCallback");
        return true;
    }
    // A level of n entries on the thing, built directly, named "E0"...
    void BuildItems(int32_t n, cXObject* obj = nullptr)
    {
        for (int32_t i = 0; i < n; ++i) {
            const std::u16string label = u"E" + Digits(i);
            m_menu->AddMenuItem(obj ? obj : m_thing, nullptr, BString2(label.c_str()), 0, nullptr, false);
        }
    }
    static std::u16string Digits(int32_t n)
    {
        const std::string s = std::to_string(n);
        return std::u16string(s.begin(), s.end());
    }
    // The labels of a level, in order.
    static std::vector<std::string> Labels(const ActionMenu::MenuItem* first)
    {
        std::vector<std::string> out;
        for (const ActionMenu::MenuItem* item = first; item; item = item->GetNext())
            out.push_back(NarrowMenuText(item->GetLabel()));
        return out;
    }

    KelViewer m_viewer;
    // The calls heard are those whose names begin so: the menu's "imu".
    std::string m_heardPrefix = "imu";

private:
    static void Heard(const char* name, int32_t argc, const char* const* argv)
    {
        if (!s_pWorld || std::string(name).rfind(s_pWorld->m_heardPrefix, 0) != 0) return;
        std::string call = name;
        for (int32_t i = 0; i < argc; ++i) call += std::string(" ") + argv[i];
        s_pWorld->m_calls.push_back(call);
    }

    static inline ActionMenuWorld* s_pWorld = nullptr;
    std::vector<std::string> m_calls;
    KelViewer* m_savedViewer = nullptr;
};
