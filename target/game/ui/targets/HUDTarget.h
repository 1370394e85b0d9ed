// HUDTarget: the heads-up display's screen target, a screen the game data
// holds. Until the interface lands this is its least stand-in: the one
// display, when a test made it,
// counting the objects whose menu it was told to drop, the lots it was told
// were left and entered, the times it was told to close its menu and the
// times it was asked for the main menu, the interaction menu's headers and
// items in the order given, and the screen it is changing to, which a test
// sets. The job HUD that trees build records every call in
// order and answers as a test scripts it: success, and control ids counted
// up from 1.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/utility/BString2.h"

#include <cstdint>
#include <memory>
#include <vector>

class ERShader;
class cXObject;

class HUDTarget : public UIObjectBase {
public:
    static HUDTarget* GetInstance() { return s_pInstance; }
    static void SetInstanceForTest(HUDTarget* hud) { s_pInstance = hud; }

    void NotifyMenuRemoveObj(cXObject* obj)
    {
        ++m_MenuRemovals;
        m_pLastRemoved = obj;
    }

    void CloseMenu(bool /*animate*/) { ++m_MenuCloses; }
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
    // (the builder's list dies with the build), and shows the menu unless
    // a test says not.
    struct MenuCall {
        enum Kind : int32_t { kAddMenu, kAddMenuItem, kCompleteMenu, kShowMenu };
        Kind kind;
        cXObject* object;
        std::shared_ptr<Interaction> interaction;
        BString2 text;
        uint32_t iconID;
        bool flag;  // the item's disabled flag, or ShowMenu's argument
    };
    void AddMenu(cXObject* obj, const BString2& name, uint32_t iconID, ERShader*)
    {
        m_MenuCalls.push_back({MenuCall::kAddMenu, obj, nullptr, name, iconID, false});
    }
    void AddMenuItem(cXObject* obj, Interaction* ia, const BString2& text, uint32_t iconID, ERShader*, int32_t,
                     bool disabled)
    {
        m_MenuCalls.push_back({MenuCall::kAddMenuItem, obj, ia ? std::make_shared<Interaction>(*ia) : nullptr, text,
                               iconID, disabled});
    }
    void CompleteMenu() { m_MenuCalls.push_back({MenuCall::kCompleteMenu, nullptr, nullptr, {}, 0, false}); }
    bool ShowMenu(bool show)
    {
        m_MenuCalls.push_back({MenuCall::kShowMenu, nullptr, nullptr, {}, 0, show});
        return !m_bShowMenuFails;
    }
    std::vector<MenuCall> m_MenuCalls;
    bool m_bShowMenuFails = false;

private:
    static inline HUDTarget* s_pInstance = nullptr;

public:
    // The screen the display is changing to; 0 unless a test sets one.
    int32_t GetHudTransitionTarget() const { return m_HudTransitionTarget; }
    int32_t m_HudTransitionTarget = 0;
    // The display's mode; 0 (the plain display) unless a test sets another.
    int32_t GetHUDMode() const { return m_HUDMode; }
    int32_t m_HUDMode = 0;
};
