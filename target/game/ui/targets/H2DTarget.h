// H2DTarget: the heads-up display's manager, screen "H2D". The display
// target (HUDTarget) makes it and deletes it; the game data keep it as
// m_pH2DTarget, through which the simulator, the player's tools and the
// game flow reach it. It owns the interaction menu and the side panels,
// making the panels one a frame after it starts while it holds the game
// paused; it runs the row of seven tabs that fades while the pointer
// rests, holds the one pause count every screen that stills the game
// shares, spawns the reward-moment, thought-balloon, modeless and tutorial
// dialogs, launches crafting and forwards calls to its panels. The speed
// button, the game-over screen and its text are its other duties
// (H2DSpeedControls.cpp). Application thread only.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToGridInteractor.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class ActionMenu;
class BString2;
class ERFont;
class ERShader;
class ITBTarget;
class Interaction;
class KFTTarget;
class MDITarget;
class MODTarget;
class MOTTarget;
class RMDTarget;
class RSPTarget;
class SWSTarget;
class UIDialog;
class cXPerson;

enum eSidePanelVisible : int32_t {
    eSidePanelVisible_None = 0,
    eSidePanelVisible_Motives = 1,
    eSidePanelVisible_RelationshipSidePanel = 2,
};

enum eFastForwardState : int32_t {
    eFastForwardState_none = 0,
    eFastForwardState_fast = 1,
    eFastForwardState_very_fast = 2,
    eFastForwardState_pause = 3,
};

class H2DTarget : public UIObjectBase {
public:
    // The tabs: 0 pause menu, 1 tools' inventory, 2 goals, 3 relationships,
    // 4 person switcher, 5 pause, 6 nothing; 7 is no tab.
    static constexpr uint32_t kNumTabs = 7;
    static constexpr uint32_t kNoTab = 7;
    // The panel-creation step from which the panels are all there.
    static constexpr int32_t kPanelsDone = 100;
    static constexpr float m_fSuperHudFade_CursorMovtThreshold = 140.0f;
    static constexpr float m_fSuperHudFade_FrameThreshold = 150.0f;
    static constexpr float m_fSuperHudFade_FrameAlphaDecrement = 1.0f;
    static constexpr float m_fSuperHudFade_MaxAlpha = 100.0f;
    // Frames a speed indicator stays up after its last showing.
    static constexpr int32_t kFastForwardFrames = 6;
    static constexpr uint32_t kTabsShownSound = 0xCD34ABDCu;
    static constexpr uint32_t kWallModeSound = 0x0064AC15u;
    static constexpr uint32_t kCancelSound = 0x048AE94Fu;
    static constexpr uint32_t kTransparencySound = 0x427A1515u;
    static constexpr uint32_t kRelationshipDownSound = 0xE522567Bu;
    static constexpr uint32_t kRelationshipUpSound = 0x31139249u;
    static constexpr uint32_t kSpeedUpSound = 0xB367F797u;
    static constexpr uint32_t kSpeedNormalSound = 0xE1327588u;
    static constexpr uint32_t kSpeedDownSound = 0xACFAD483u;

    H2DTarget();
    ~H2DTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    void Update() override;
    void Draw(ERC* rc) override;

    // ---- The one pause count. The first reference pauses the simulator,
    // the release that brings the count back to 0 resumes it; with sounds
    // the sound player's mode and sounds follow.
    static void IncPause(bool sounds);
    static void ReleasePause(bool sounds);
    static int32_t GetPauseCount() { return m_nPauseRefCount; }
    static void ResetPauseCountForTest() { m_nPauseRefCount = 0; }

    // ---- Visibility and the tabs.
    // Whether the pointer may drive the tabs: no pause menu, switcher,
    // screen opened from a tab, crafting screen, switcher lockout or dialog.
    bool DoProcessDPDMovt() const;
    static bool ShouldH2DBeVisible();
    void SetSuperHUDAlpha(float alpha);
    // Hides the motives and relationship panels; whether either was shown.
    bool CloseSidePanels();
    // One more tab key for the motives panel's area.
    void RegisterMotivesForDPD(int32_t x, int32_t y, int32_t width, int32_t height);

    // ---- The panels and dialogs.
    void SelectedPersonChanged(cXPerson* person);
    void RelationshipChangeOccured(int32_t delta);
    void SpawnIntroThoughtBalloon(UIDialog* dialog);
    void SpawnModelessDialog(UIDialog* dialog);
    void CleanupModelessDialogs();
    int32_t CountModelessDialogs() const;
    void TryCreateTutorialDialog(GoalUnlock::TutorialUnlockIndex index, const char* titleKey, const char* bodyKey,
                                 bool uiStrings, bool grantNow, void (*callback)(int));
    // A reward-moment dialog of type for the goal, made at the next update
    // that finds the dialog service idle.
    void SpawnRewardMomentDialog(int32_t type, int32_t unlockIndex);
    void RewardMomentDialogClosed() { m_deleteRMDTarget = true; }
    void MOTInWarning(int32_t motive);
    void NotifyLotStartOccured();
    void NotifyLotEndOccured() {}

    // ---- The action panel the display does not have, and the switcher.
    void AddAction(Interaction*, const BString2&, uint32_t, ERShader*, int32_t) {}
    void RemoveAction(Interaction*) {}
    void RemoveAllActions() {}
    bool IsActionQueueAvailable() const { return false; }
    void AddActionVokSwitcher(Interaction* ia, const BString2& name, uint32_t shaderId, ERShader* shader,
                              int32_t insertBefore);
    void ActivateVokSwitcher();
    void DeactivateVokSwitcher();
    bool IsVokSwitcherActive() const;
    cXPerson* GetVokSwitcherPlayer() const;

    // ---- The interaction menu, crafting and the hut.
    // False without a menu; true once its movie has loaded, or after 3 s.
    bool IsActionMenuFlashReady() const;
    static void ToggleHutObjectTransparency();
    // The crafting of the unlocked plans of a kind of crafting object: the
    // plans screen for several kinds, the clothing plans screen for only
    // clothing, a crafting screen of its own for one other kind. False (and
    // the error sound) without an unlocked plan of the kind.
    bool AutolaunchCrafting(int32_t kind);
    static int32_t GetCraftingResult();

    // ---- Speed controls, game over and the flags the game flow sets.
    void UpdateSpeedControls();
    void DisplayFastForwardState(eFastForwardState state);
    void UpdateGameOver();
    void TriggerGameOver() { m_endOfGameFlag = true; }
    void EnableSpeedControls(bool on) { m_EnableSpeedControls = on; }
    bool IsHudReturnPending() const { return m_bHudReturnPending; }
    void SetHudReturnPending(bool pending) { m_bHudReturnPending = pending; }
    bool GetPauseMenuActive() const { return m_bPauseMenuActive; }
    void SetPauseMenuActive(bool active) { m_bPauseMenuActive = active; }
    bool IsCursorOverSuperHud() const { return m_bSuperHudHover; }

    // ---- State the tests and the other screens read.
    bool IsGameOver() const { return m_endOfGameFlag; }
    bool IsRewardMomentClosing() const { return m_deleteRMDTarget; }
    int32_t GetGameOverStage() const { return m_gameOverStage; }
    bool IsGameOverDrawn() const { return m_enableGameOverDraw; }
    bool AreSpeedControlsEnabled() const { return m_EnableSpeedControls; }
    int32_t GetSpeedState() const { return m_nSpeedState; }
    eFastForwardState GetFastForwardState() const { return m_fastForwardState; }
    int32_t GetFastForwardTimer() const { return m_fastforwardTimer; }
    int32_t GetDeferredLoadCounter() const { return m_deferredLoadCounter; }
    uint32_t GetSelectedItem() const { return m_SelectedItem; }
    bool IsSuperHudVisible() const { return m_bSuperHudVisible; }
    bool IsTabPauseOn() const { return m_bIsPaused; }
    int32_t GetSuperHudAlpha() const { return m_SuperHudAlpha; }
    eSidePanelVisible GetOpenedPanel() const { return m_openedPanel; }
    uint32_t GetFilterId() const { return m_filterId; }
    MODTarget* GetMODTarget() const { return m_pMODTarget; }
    MOTTarget* GetMOTTarget() const { return m_pMOTTarget; }
    RSPTarget* GetRSPTarget() const { return m_pRSPTarget; }
    ITBTarget* GetITBTarget() const { return m_pITBTarget; }
    MDITarget* GetMDITarget() const { return m_pMDITarget; }
    RMDTarget* GetRMDTarget() const { return m_pRMDTarget; }
    KFTTarget* GetKFTTarget() const { return m_pKFTTarget; }
    UISimulatorSupport::TutorialGUIManager& GetTutorialManager() { return m_tutorialManager; }
    const InteractorModule::WiiMoteToGridInteractor& GetTabMapper() const { return m_WiiMoteToGridInteractor; }
    // The scale Draw lays the game-over text out at: from 50 down in steps
    // of 0.2 while it is wider than nine tenths of its box, never below 9.
    static float GameOverTextScale(const BString2& text);

    // The interaction menu and the switcher, which the tools reach; each
    // null while absent.
    ActionMenu* m_pActionMenu = nullptr;
    SWSTarget* m_pSWSTarget = nullptr;
    // A fire asked for while the display was away, started once it is back.
    bool m_StartFire = false;

private:
    void UpdateSuperHud();
    void CreateNextPanel();
    void UpdatePanels();
    void UpdateCancelButton();
    void UpdateDialogs();
    void UpdateVisibility();
    void SelectTab();
    void PausePressed();

    ERFont* m_pFont = nullptr;
    MODTarget* m_pMODTarget = nullptr;
    MOTTarget* m_pMOTTarget = nullptr;
    RSPTarget* m_pRSPTarget = nullptr;
    ITBTarget* m_pITBTarget = nullptr;
    MDITarget* m_pMDITarget = nullptr;
    RMDTarget* m_pRMDTarget = nullptr;
    KFTTarget* m_pKFTTarget = nullptr;
    int32_t m_rmdType = 0;
    int32_t m_rmdUnlockIndex = 0;
    bool m_spawnRMD = false;
    bool m_deleteRMDTarget = false;
    bool m_textButtonPressed = false;
    uint32_t m_filterId = 0;
    bool m_cancelButtonPressed = false;
    int32_t m_cancelButtonDownCount = 0;
    eSidePanelVisible m_openedPanel = eSidePanelVisible_None;
    int32_t m_deferredLoadCounter = 0;
    float m_time = 0.0f;
    UISimulatorSupport::TutorialGUIManager m_tutorialManager;
    bool m_EnableSpeedControls = false;
    uint32_t m_nLastSpeedButtons = 0;
    uint32_t m_nSpeedButtons = 0;
    int32_t m_nLastSpeedState = 0;
    int32_t m_nSpeedState = 0;
    bool m_enableGameOverDraw = false;
    int32_t m_gameOverStage = 0;
    int32_t notifyKFTCompleteOccured = 0;
    UIReflow m_reflow;
    int32_t m_fastforwardTimer = 0;
    eFastForwardState m_fastForwardState = eFastForwardState_none;
    bool m_endOfGameFlag = false;
    bool m_bPauseMenuActive = false;
    uint32_t m_SelectedItem = kNoTab;
    InteractorModule::WiiMoteToGridInteractor m_WiiMoteToGridInteractor;
    InteractorModule::CursorMovementTracker m_CursorTracker;
    EVec2 m_CursorPoint{0.0f, 0.0f};
    EVec2 m_prevCursorPoint{0.0f, 0.0f};
    bool m_bSuperHudVisible = false;
    bool m_bHudReturnPending = false;
    bool m_bIsPaused = false;
    bool m_bSuperHudHover = false;
    int32_t m_iSuperHudFade_CursorMovtCounter = 0;
    int32_t m_SuperHudAlpha = 0;

    static inline int32_t m_nPauseRefCount = 0;
};
