// TRCTarget: screen "TRC", the console's required messages (remote or
// nunchuk disconnected, battery low) in a dialog box of its own, so that
// one can sit over anything, a general dialog included. While one is up the
// player's buttons reach only it, the game and the story sequence stand,
// the heads-up display is forced off and the pointer is off. The hub makes
// it once; the console-requirement machine shows and hides it.
#pragma once

#include "common/base/core/EVec.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

// The remote's parts a message is about.
enum _PADDataType : int32_t {
    PAD_DATA_TYPE_CORE = 2,
    PAD_DATA_TYPE_NUNCHUK = 3,
};

enum eTRCState : int32_t {
    eTRCState_None = 0,
    eTRCState_Visible = 1,
    eTRCState_Loading = 2,
    eTRCState_Unloading = 3,
};

class TRCTarget : public UIObjectBase, public UIDialog {
public:
    static constexpr uint32_t kOpenSound = 0xAE80F928u;
    static constexpr uint32_t kAcceptSound = 0xCF99DB1Eu;
    static constexpr uint32_t kInputFilterPriority = 100;

    TRCTarget();
    ~TRCTarget() override;

    void ShowCoreDialog(int32_t channel);
    // Only the nunchuk has a message; any other extension shows nothing.
    void ShowExtensionDialog(_PADDataType type, int32_t channel);
    void ShowBatteryLowDialog(int32_t channel);
    // No guard of its own: each call takes one more pause and one more of
    // each filter, so a caller hides the message on show first.
    void SpawnDialog();
    virtual void HideDialog();
    void HideDialog(_PADDataType, int32_t) { HideDialog(); }
    bool IsShowing() const { return m_dialogState == eTRCState_Visible || m_dialogState == eTRCState_Loading; }

    void SelectionCallback(int) override {}
    void ZeroInputCallback() override {}

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;

    eTRCState GetDialogState() const { return m_dialogState; }
    uint32_t GetBoxHeight() const { return m_boxHeight; }
    int32_t GetTitleHeight() const { return m_titleHeight; }
    int32_t GetBodyHeight() const { return m_bodyHeight; }
    float GetMaxOptionWidth() const { return m_maxOptionWidth; }
    void SetStateForTest(eTRCState state) { m_dialogState = state; }

private:
    void SetMessage(const char* bodyKey, int32_t options);
    void OnLoaded();
    void OnShown();
    void OnAccept();
    void CalculateBackgroundSize();
    void SetupWidgets();

    const char* m_messageKey = "";
    eTRCState m_dialogState = eTRCState_None;
    uint32_t m_kelFilterId = 0;
    uint32_t m_ignoreFilterId = 0;
    uint32_t m_boxHeight = 0;
    int32_t m_titleHeight = 0;
    int32_t m_bodyHeight = 0;
    float m_maxOptionWidth = 0.0f;
    EVec2 m_vBackdropPos{0.0f, 0.0f};
    EVec2 m_vBodyBox{0.0f, 0.0f};
    EVec2 m_vPictureSize{0.0f, 0.0f};
    EVec2 m_vBodyPos{0.0f, 0.0f};
    EVec2 m_vIconPos{0.0f, 0.0f};
    bool m_TRCSpawned = false;
    bool m_TRCLoaded = false;
    bool m_TRCFlashLoaded = false;
    bool m_tweenActive = false;
    UIReflow reflow;
};
