// The live display as the level makes it, for the tests of what reaches
// it: a HUDTarget with its manager, both on the game data, in play on a
// level; MakePanels runs the manager's first updates, which make its
// panels one a frame with the game held still meanwhile, and ShowMenuOn
// shows a one-row menu on an object as the pie menu does, its movie
// answering at once; ReadyMenu has the menu's movie report itself loaded,
// which the tools wait for, and OpenMotives plays the motives panel's movie
// up to its bars following the person. ReadySwitcher has the person
// switcher's movie arrive and its first second pass, so that an update that
// finds it wanted shows it, and ShowSwitcher opens it as the player would,
// its movie's show answering at once, as RunSwitcherHide's hide does;
// MakeHousehold makes people the player's household for it. Deleting the
// display takes both off the game data and gives the play flags back.
#pragma once

#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/GameData.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "target/game/ui/targets/MDITarget.h"
#include "target/game/ui/targets/MODTarget.h"
#include "target/game/ui/targets/MOTTarget.h"
#include "target/game/ui/targets/RSPTarget.h"
#include "target/game/ui/targets/SWSTarget.h"

#include <vector>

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

    void ReadySwitcher()
    {
        VoksKelFreeFunc(Switcher().GetVariable("SWS_exists"));
        const float dt = _dt;
        _dt = SWSTarget::kStartDelaySeconds;
        Switcher().Update();
        _dt = dt;
    }
    void ShowSwitcher()
    {
        Hub().ActivateVokSwitcher();
        ReadySwitcher();
        Switcher().SetVariable("SWS_show_callback", "1");
    }
    // The next update of a switcher no longer wanted starts its hide, and
    // the movie answers at once.
    void RunSwitcherHide()
    {
        Switcher().Update();
        Switcher().SetVariable("SWS_hide_callback", "1");
    }
    // The people, in order, make family `number` of the neighbourhood, the
    // player's: each its own leader, selectable and of that household.
    static Family* MakeHousehold(Neighborhood& hood, const std::vector<cXPerson*>& people, int32_t number = 1)
    {
        Family* const family = hood.MakeNewFreePlayFamily(number);
        for (cXPerson* const person : people) {
            family->AddMember(person->GetGUID());
            person->SetData(11, person->GetID());
            person->SetPersonData(cXPerson::kPD_Selectable, 1);
            if (Neighbor* const neighbor = person->GetNeighbor())
                neighbor->SetNeighborPersonData(Neighbor::kFamilyIndex, int16_t(number));
        }
        GameData::SetSelectedFamily(number);
        return family;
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
