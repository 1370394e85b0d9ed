// The live display as the level makes it, for the tests of what reaches
// it: a HUDTarget with its manager, both on the game data, in play on a
// level; MakePanels runs the manager's first updates, which make its
// panels one a frame with the game held still meanwhile, and ShowMenuOn
// shows a one-row menu on an object as the pie menu does, its movie
// answering at once; ReadyMenu has the menu's movie report itself loaded,
// which the tools wait for, and OpenMotives plays the motives panel's movie
// up to its bars following the person. Deleting it takes both off the game
// data and gives the play flags back.
#pragma once

#include "target/game/hub/GameData.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "target/game/ui/targets/MDITarget.h"
#include "target/game/ui/targets/MODTarget.h"
#include "target/game/ui/targets/MOTTarget.h"
#include "target/game/ui/targets/RSPTarget.h"
#include "target/game/ui/targets/SWSTarget.h"

class LiveDisplay {
public:
    LiveDisplay()
    {
        GameData* const gd = GetGameData();
        m_savedInGamePlay = gd->m_bInGamePlay;
        m_savedInLevel = gd->m_bInLevel;
        gd->m_bInGamePlay = gd->m_bInLevel = true;
        m_hud = new HUDTarget;
        gd->m_pHUDTarget = m_hud;
    }
    ~LiveDisplay()
    {
        delete m_hud;
        GameData* const gd = GetGameData();
        gd->m_bInGamePlay = m_savedInGamePlay;
        gd->m_bInLevel = m_savedInLevel;
        H2DTarget::ResetPauseCountForTest();
    }
    LiveDisplay(const LiveDisplay&) = delete;
    LiveDisplay& operator=(const LiveDisplay&) = delete;

    void MakePanels()
    {
        while (Hub().GetDeferredLoadCounter() < H2DTarget::kPanelsDone) Hub().Update();
    }
    // The interaction menu's movie reports itself loaded.
    void ReadyMenu() { Menu().SetVariable("IMU_loaded", "1"); }

    ActionMenu& ShowMenuOn(cXObject* obj)
    {
        ActionMenu& menu = Menu();
        menu.AddMenuItem(obj, nullptr, BString2(u"Use"), 0, nullptr, false);
        menu.ShowMenu(false);
        menu.SetVariable("IMU_ShowCallback", "1");
        return menu;
    }

    // The motives panel's movie has arrived, the panel is wanted and its
    // show tween has run: its bars now follow the selected person.
    static void OpenMotives(MOTTarget& motives)
    {
        VoksKelFreeFunc(motives.GetVariable("MOT_exists"));
        motives.SetVariable("MOT_loaded", "1");
        motives.ShowMotives();
        motives.Update();
        motives.SetVariable("MOT_show_callback", "1");
    }

    // A closed menu has let its entries go.
    static bool IsMenuClosed(const ActionMenu& menu) { return menu.GetRoot().GetSubMenu() == nullptr; }

    HUDTarget& Hud() { return *m_hud; }
    ActionMenu& Menu() { return *m_hud->GetActionMenu(); }
    H2DTarget& Hub() { return *m_hud->GetH2DTarget(); }
    SWSTarget& Switcher() { return *Hub().m_pSWSTarget; }
    MDITarget& Notices() { return *Hub().GetMDITarget(); }
    MODTarget& Mood() { return *Hub().GetMODTarget(); }

private:
    HUDTarget* m_hud = nullptr;
    bool m_savedInGamePlay = false;
    bool m_savedInLevel = false;
};
