// HUDTarget: the live-mode display, which the game flow makes when play on a
// lot starts and deletes when it leaves the lot; the game data keep it as
// m_pHUDTarget. It owns the display's manager (H2DTarget, which it makes
// and which the game data keep too), writes the clock into the interface
// database every 30 frames, carries the job display mode the behaviour
// trees ask for, forwards the interaction menu's building calls and the
// lot's start and end to the manager, and answers whether the display
// should show. It asks for no screen and registers no movie variables, so
// its display states stay hidden. Its update also takes button 2 into
// build and buy. Application thread only.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class ActionMenu;
class BString2;
class ERFont;
class ERShader;
class H2DTarget;
class Interaction;
class MotiveCurveTable;
class cXObject;

class HUDTarget : public UIObjectBase {
public:
    // Frames between two writes of the clock.
    static constexpr uint32_t kClockFrames = 30;
    static constexpr int32_t kNumMeterIcons = 5;
    static constexpr const char* s_strMeterIcons[kNumMeterIcons] = {"mc_mi0", "mc_mi1", "mc_mi2", "mc_mi3",
                                                                     "mc_mi4"};
    static constexpr uint32_t kMeterIconIDs[kNumMeterIcons] = {0x1B9D263Cu, 0xF0C635F1u, 0x18A80280u, 0x514CDF07u,
                                                               0x472475E0u};
    // The display movie's states.
    enum : uint32_t { kHUDHidden = 0, kHUDHiding = 1, kHUDShown = 2 };

    HUDTarget();
    ~HUDTarget() override;

    void Update() override;

    void InstallHUDIcons();
    void AttachControllers();
    void ReleaseControllers();
    // Nothing without a simulator.
    void UpdateClock();
    void UpdateTutorialLocks();
    void ShowHUD();
    void HideHUD();
    bool ShouldHUDBeVisible() const;
    void UpdateActivePlayer(bool attach);

    // ---- The job display the trees build.
    // Nothing when both mode and level are the current ones; mode 0 clears
    // the level and the player number.
    bool RequestHUD(int16_t mode, int16_t level, int16_t value);
    // out: the control itself.
    bool AddHUDControl(int16_t control, int16_t instance, int32_t& out);
    bool RemoveHUDControl(int16_t instance, int16_t control);
    // op 0 shows, 1 hides, 2 clears the mode; answers true.
    bool ManageHUD(int16_t value, int16_t op, int16_t player);
    // False while no job level is set.
    bool ApplyMotiveCurveArray(uint32_t namespaceID, int16_t id);
    bool GetHUDMode() const { return m_hudMode != 0; }
    uint16_t GetHUDModeValue() const { return m_hudMode; }
    uint16_t GetHUDJobLevel() const { return m_hudJobLevel; }
    int32_t GetJobActivePlayerNum() const { return m_jobActivePlayerNum; }
    const MotiveCurveTable* GetMotiveCurves() const { return m_pHudMotiveCurveArray; }

    // ---- Leaving for the main menu.
    void GotoMainMenu();
    uint32_t GetHudTransitionTarget() const { return m_transitionRequested; }

    // ---- The manager and its interaction menu, null while absent.
    H2DTarget* GetH2DTarget() const { return m_pH2DTarget; }
    ActionMenu* GetActionMenu() const;
    void NotifyLotStartOccured();
    void NotifyLotEndOccured();
    // A menu may be opened now: there is one, none is shown, the tutorial
    // does not lock it and the display is not on its way out.
    bool IsMenuAvailable() const;
    void NotifyMenuRemoveObj(cXObject* obj);
    void CloseMenu(bool ghost);
    void AddMenu(cXObject* obj, const BString2& name, uint32_t iconID, ERShader* shader);
    void AddMenuItem(cXObject* obj, Interaction* ia, const BString2& text, uint32_t iconID, ERShader* shader, int32_t,
                     bool disabled);
    void CompleteMenu();
    // The menu's answer; false without one.
    bool ShowMenu(bool refresh);

    uint32_t GetHUDState() const { return m_nHUDState; }
    int32_t GetPlayerTutorial() const { return m_nPlayerTutorial; }
    int32_t GetFilterId() const { return m_hudCtrlFilterIDs; }

    // The game font as the last display found it; the manager holds the
    // reference its drawing needs.
    static inline ERFont* m_pFont = nullptr;

private:
    void UpdateBuildBuyRoad();

    uint32_t m_clockFrames = 1;
    MotiveCurveTable* m_pHudMotiveCurveArray = nullptr;
    uint16_t m_hudMode = 0;
    uint16_t m_hudJobLevel = 0;
    bool m_bHUDInitialized = false;
    uint32_t m_nHUDState = kHUDHidden;
    int32_t m_nPlayerTutorial = 0;
    int32_t m_hudCtrlFilterIDs = 0;
    uint32_t m_transitionRequested = 0;
    int32_t m_jobActivePlayerNum = 0;
    H2DTarget* m_pH2DTarget = nullptr;
};
