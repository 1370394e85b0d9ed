// HUDTarget: the heads-up display's screen target, a screen the game data
// holds. Until the interface lands this is its least stand-in. The level
// makes it with its display hub (H2DTarget), the one interaction menu the
// hub holds and the person switcher. Its menu calls forward to the hub's
// ActionMenu, whose movie draws the rows and whose screen takes the
// player's buttons. A target a test makes has no hub of its own. Either
// way it records, for tests, the objects whose menu it was told to drop,
// the lots it was told were left and entered, the closes and the main-menu
// requests, the interaction menu's headers and items in the order given,
// and the screen it is changing to, which a test sets. The job HUD that
// trees build records every call in order and answers as a test scripts
// it: success, and control ids counted up from 1.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/utility/BString2.h"

#include <cstdint>
#include <memory>
#include <vector>

class ActionMenu;
class ERShader;
class H2DTarget;
class SWSTarget;
class cXObject;

class HUDTarget : public UIObjectBase {
public:
    HUDTarget();
    ~HUDTarget() override;

    static HUDTarget* GetInstance() { return s_pInstance; }
    static void SetInstanceForTest(HUDTarget* hud) { s_pInstance = hud; }
    // The level's display: the target with its hub, both the instances the
    // game reaches and the hub the game data's; null without memory.
    static HUDTarget* CreateLevelDisplay();
    // Button 2 into build and buy; called once a frame beside the other
    // screens' updates.
    static void UpdateAll();

    // The hub's interaction menu, when there is a hub with one.
    static ActionMenu* GetActionMenu();
    // A menu may be opened now: there is one, it is not locked by a shown
    // one, and the display is not on its way out.
    bool IsMenuAvailable() const;
    bool ShouldHUDBeVisible() const { return m_HudTransitionTarget == 0; }

    void NotifyMenuRemoveObj(cXObject* obj);
    void CloseMenu(bool ghost);
    // A lot is left or entered.
    void NotifyLotEndOccured() { ++m_LotEnds; }
    void NotifyLotStartOccured() { ++m_LotStarts; }
    int32_t m_LotEnds = 0;
    int32_t m_LotStarts = 0;
    void GotoMainMenu() { ++m_MainMenuRequests; }

    int32_t m_MenuRemovals = 0;
    int32_t m_MenuCloses = 0;
    int32_t m_MainMenuRequests = 0;
    cXObject* m_pLastRemoved = nullptr;

    // The job HUD that trees build and drive. Each answers false (0) when
    // the HUD cannot do it.
    struct JobHUDCall {
        enum Kind : int32_t { kRequestHUD, kAddControl, kRemoveControl, kManageHUD, kApplyMotiveCurves };
        Kind kind;
        int32_t a;
        int32_t b;
        int32_t c;
        bool operator==(const JobHUDCall&) const = default;
    };
    bool RequestHUD(int32_t hudType, int32_t jobLevel, int32_t unused)
    {
        m_JobHUDCalls.push_back({JobHUDCall::kRequestHUD, hudType, jobLevel, unused});
        return !m_bJobHUDFails;
    }
    // id: the new control's id on success.
    bool AddHUDControl(int32_t controlType, int32_t hudInstance, int32_t& id)
    {
        m_JobHUDCalls.push_back({JobHUDCall::kAddControl, controlType, hudInstance, 0});
        if (m_bJobHUDFails) return false;
        id = m_NextControlID++;
        return true;
    }
    bool RemoveHUDControl(int32_t hudInstance, int32_t id)
    {
        m_JobHUDCalls.push_back({JobHUDCall::kRemoveControl, hudInstance, id, 0});
        return !m_bJobHUDFails;
    }
    int32_t ManageHUD(int32_t hudInstance, int32_t operation, int32_t player)
    {
        m_JobHUDCalls.push_back({JobHUDCall::kManageHUD, hudInstance, operation, player});
        return m_bJobHUDFails ? 0 : 1;
    }
    bool ApplyMotiveCurveArray(uint32_t namespaceID, int32_t curveSet)
    {
        m_JobHUDCalls.push_back({JobHUDCall::kApplyMotiveCurves, int32_t(namespaceID), curveSet, 0});
        return !m_bJobHUDFails;
    }
    std::vector<JobHUDCall> m_JobHUDCalls;
    bool m_bJobHUDFails = false;
    int32_t m_NextControlID = 1;

    // The interaction menu, built header by header: the stand-in records
    // every call in order, with its own copy of each item's interaction
    // (the builder's list dies with the build).
    struct MenuCall {
        enum Kind : int32_t { kAddMenu, kAddMenuItem, kCompleteMenu, kShowMenu };
        Kind kind;
        cXObject* object;
        std::shared_ptr<Interaction> interaction;
        BString2 text;
        uint32_t iconID;
        bool flag;  // the item's disabled flag, or ShowMenu's argument
    };
    // Each call goes on to the hub's menu, and does nothing more without
    // one; ShowMenu answers the menu's answer, false without one.
    void AddMenu(cXObject* obj, const BString2& name, uint32_t iconID, ERShader* shader);
    void AddMenuItem(cXObject* obj, Interaction* ia, const BString2& text, uint32_t iconID, ERShader* shader, int32_t,
                     bool disabled);
    void CompleteMenu();
    bool ShowMenu(bool refresh);
    std::vector<MenuCall> m_MenuCalls;

private:
    void UpdateBuildBuyRoad();

    static inline HUDTarget* s_pInstance = nullptr;

    // What the level's display owns; a test's target owns nothing.
    std::unique_ptr<H2DTarget> m_pOwnedH2D;
    std::unique_ptr<ActionMenu> m_pOwnedMenu;
    std::unique_ptr<SWSTarget> m_pOwnedSwitcher;

public:
    // The screen the display is changing to; 0 unless a test sets one.
    int32_t GetHudTransitionTarget() const { return m_HudTransitionTarget; }
    int32_t m_HudTransitionTarget = 0;
    // The display's mode; 0 (the plain display) unless a test sets another.
    int32_t GetHUDMode() const { return m_HUDMode; }
    int32_t m_HUDMode = 0;
};
