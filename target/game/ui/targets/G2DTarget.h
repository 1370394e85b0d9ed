// G2DTarget: the one dialog service, screen "G2D". It shows a UIDialog
// request: loads its layout screen, lays the box out around the texts,
// tweens it in, takes the answer from the buttons, the pointer or a
// time-out, tweens out, unloads, and only then calls the request back. One
// dialog shows at a time and one more request may wait in a single slot,
// shown once the first has gone and reported. The service keeps its own
// copy of what it shows and of what waits, callbacks and shader references
// included, so a caller may refill or drop its request once it has spawned
// it. The hub makes it once and keeps it for the run; everything runs on
// the application thread, in the interface's update and the movie's
// commands.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/interactor/WiiMoteToMenuInteractor.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/CBFunctor.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>
#include <optional>

class ERShader;

enum eG2DState : int32_t {
    eG2DState_None = 0,
    eG2DState_ShowTweenStart = 1,
    eG2DState_ShowTweening = 2,
    eG2DState_Visible = 3,
    eG2DState_Removing = 4,
    eG2DState_HideTweening = 5,
    eG2DState_UnloadingUI = 6,
};

// The service's default time-out, in milliseconds.
inline constexpr int32_t g_g2dDialogTimeout = 60000;

// The service's diagnostics: the engine's trace in debug builds, nothing
// otherwise.
void G2DDummyPrintf(const char* format, ...);

// The print width and height of text laid out at size in box from origin.
EVec2 G2DMeasureText(const BString2& text, float size, const EVec2& origin, const EVec2& box);

class G2DTarget : public UIObjectBase {
public:
    static constexpr uint32_t kOpenSound = 0xAE80F928u;
    static constexpr uint32_t kAcceptSound = 0xCF99DB1Eu;
    static constexpr uint32_t kBackOutSound = 0x2AAFF358u;
    static constexpr uint32_t kMoveSound = 0x0064AC15u;
    static constexpr uint32_t kDefaultTitleIconID = 0xD2205195u;
    static constexpr int32_t kMaxSelections = 3;
    // The selection reported for a back-out or a time-out.
    static constexpr int32_t kNoSelection = 3;
    // Frames a no-input dialog stays up at least, counted since the service
    // was made.
    static constexpr int32_t kMinDrawnFrames = 45;
    // Units of a text answer, its terminator included.
    static constexpr int32_t kTextScratchUnits = 4096;

    G2DTarget();
    ~G2DTarget() override;

    void SpawnDialog(const UIDialogRequest* request);
    void HideDialog();
    // The owner takes its request back: a copy of it still waiting is
    // dropped; otherwise the visible dialog is hidden.
    void WithdrawDialog(const UIDialogRequest& owner);
    // The object callee goes away: a waiting request that would call it is
    // dropped, and a dialog under way forgets its callbacks into it (a
    // visible one is hidden), so no answer reaches a deleted object.
    void ForgetCallee(const void* callee);
    void HideDialogRunCallbacks();
    void HideDialogCursor(bool hide);
    bool IsG2DActive() const { return m_G2DLoaded; }
    bool IsG2DSpawned() const { return m_G2DSpawned; }
    bool HasPendingTransition() const { return m_dialogState != eG2DState_None && m_dialogState != eG2DState_Visible; }
    // True while the service still has work to finish before a flow moves
    // on; a visible dialog is answered as it stands.
    bool ServiceG2DShutdown();
    void PushKelButtonFilters();
    void PushKelButtonFiltersForPlayer() { PushKelButtonFilters(); }
    void PopKelButtonFilters();
    bool CheckPlayerInput(const char* name) const;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    eG2DState GetDialogState() const { return m_dialogState; }
    const UIDialogRequest* GetWaitingRequest() const { return m_newDialogData ? &*m_newDialogData : nullptr; }
    int32_t GetSelection() const { return m_selection; }
    int32_t GetNumberOfSelections() const { return m_numberOfSelections; }
    const BString2& GetBody1() const { return m_body1; }
    const BString2& GetBody2() const { return m_body2; }
    const BString2& GetTitle() const { return m_title; }
    const BString2& GetSelectionText(int32_t index) const;
    float GetTimer() const { return m_nDialogTimer; }
    float GetMaxOptionWidth() const { return m_maxOptionWidth; }
    uint32_t GetBoxHeight() const { return m_boxHeight; }
    bool IsTimeoutEnabled() const { return m_timeoutEnabled; }
    int32_t GetContinueType() const { return m_continueType; }
    ERShader* GetPictureShader() const { return m_pPictureShader; }
    int16_t GetPictureHeight() const { return m_pictureHeight; }
    int16_t GetPictureWidth() const { return m_pictureWidth; }
    const InteractorModule::WiiMoteToMenuInteractor& GetMenuInteractor() const { return m_WiiMoteToMenuInteractor; }

    static bool IsInitComplete() { return m_bInitComplete; }

private:
    // True when a selection callback was there to run.
    bool ExecuteSelectionCallback(int32_t selection);
    void ExecuteZeroInputCallback();
    void ExecuteDialogClosedCallback();
    bool IsShowing(const UIDialogRequest& request) const;
    void Wait(const UIDialogRequest& request);
    void DropWaiting();
    void SetupDialogData(const UIDialogRequest* request);
    void SetShaders(const UIDialogRequest* request);
    void CalculateBackgroundSize();
    void CalculateBody1AndBody2();
    EVec2 GetOptionTextSize(const BString2& text, float size, const EVec2& origin, const EVec2& box) const;
    void SetupWidgets();
    void ReflowButtonSelection();
    void OnLoaded();
    void OnShown();
    void OnHidden();
    void OnAccept();
    void OnBackOut();
    void MoveHighlight(int32_t step);
    void UnloadDialog();
    void UpdateUnloading();
    void UpdateRemoving();
    void UpdateVisible();
    void ReadPointer();
    void StartHideTween();
    void TakeCursor(const char* label);
    void ReleaseCursor(const char* label);

    bool m_G2DSpawned = false;
    bool m_G2DLoaded = false;
    bool m_G2DFlashLoaded = false;
    bool m_tweenActive = false;
    int32_t m_drawnCount = 0;
    bool m_bDrawnCountReached = false;
    std::optional<UIDialogRequest> m_newDialogData;
    int32_t m_mode = 0;
    int32_t m_numberOfSelections = 1;
    int32_t m_preselected = 0;
    int32_t m_continueType = 0;
    int32_t m_selection = 0;
    bool m_smallDialogBox = false;
    bool m_timeoutEnabled = true;
    bool m_timeoutOccured = false;
    bool m_backoutEnabled = true;
    bool m_closeCallbackEnabled = false;
    bool m_bUseSelectButton = false;
    ERShader* m_pPictureShader = nullptr;
    ERShader* m_pIconShader = nullptr;
    ERShader* m_pBackgroundShader = nullptr;
    int16_t m_pictureHeight = 0;
    int16_t m_pictureWidth = 0;
    uint32_t m_boxHeight = 0;
    int32_t m_bodyHeight = 0;
    float m_maxOptionWidth = 0.0f;
    EVec2 m_vTitleBox{0.0f, 0.0f};
    EVec2 m_vBackdropPos{0.0f, 0.0f};
    EVec2 m_vBody1Box{0.0f, 0.0f};
    EVec2 m_vPictureSize{0.0f, 0.0f};
    EVec2 m_vBody1Pos{0.0f, 0.0f};
    EVec2 m_vIconPos{0.0f, 0.0f};
    BString2 m_body1;
    BString2 m_title;
    BString2 m_selection0;
    BString2 m_selection1;
    BString2 m_selection2;
    CBFunctor1<int> m_cb;
    CBFunctor0 m_cbZeroInputs;
    CBFunctor0 m_cbDialogClosed;
    // The body as the request gave it, before its tokens were substituted
    // and it was split: a caller spawning the same request again is known
    // by it.
    BString2 m_requestedBody;
    int32_t m_filterId = -1;
    float m_originalTimerValue = 0.0f;
    float m_nDialogTimer = 0.0f;
    [[maybe_unused]] int32_t m_savePlayerNumber = -1;
    eG2DState m_dialogState = eG2DState_None;
    UIReflow reflow;
    int32_t m_memoryOfDisableAnalogNavigation = 0;
    int32_t reflowMemory[9] = {};
    float m_body1TextHeight = 0.0f;
    BString2 m_body2;
    EVec2 m_vBody2Box{0.0f, 0.0f};
    EVec2 m_vBody2Pos{0.0f, 0.0f};
    InteractorModule::WiiMoteToMenuInteractor m_WiiMoteToMenuInteractor;
    InteractorModule::CursorMovementTracker m_CursorTracker{-30, 640, -35, 448};
    EVec2 m_CursorPoint{0.0f, 0.0f};
    int32_t m_OptionsPosition_TopX = 0;
    int32_t m_OptionsPosition_TopY = 0;
    int32_t m_OptionsPosition_BottomX = 0;
    int32_t m_OptionsPosition_BottomY = 0;

    static inline bool m_bInitComplete = false;
};
