// LoadGameTarget: one load of the saved game as a chain of modal dialogs
// shown by the dialog service. It checks the device a second after its
// checking dialog is up, asks before loading, reads the save and rebuilds
// the neighbourhood on the engine's background thread while a loading
// dialog holds every button, or says why it cannot, and answers one result
// code. Only the memory-card manager makes it (flags 7), polls GetResult
// each frame and deletes it once the result is final. It loads no screen of
// its own: its update and the dialogs' callbacks run on the application
// thread; only BGExec_PerformLoad runs on the background thread, and it
// writes m_bPerformLoad before it ends the background call.
#pragma once

#include "common/engine/core/EMemoryCard.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/MemCardFlow.h"
#include "target/game/ui/targets/MemCardSaveLoad.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class M2MTarget;

class LoadGameTarget : public UIObjectBase, public UIDialog, public MemCardSaveLoad {
public:
    // The creator's behaviour flags; 0x02 has no effect.
    static constexpr int32_t kFlagTwoRows = 0x01;       // fault dialogs offer the action and "cancel"; no save is asked
    static constexpr int32_t kFlagCancelResult = 0x04;  // cancelling ends with kResultCancelled

    enum Result : int32_t {
        kResultRunning = 0,
        kResultLoaded = 1,
        kResultFailed = 2,
        kResultNotLoaded = 3,  // the player went on without loading, or no save exists
        kResultCancelled = 6,  // or the no-save dialog was acknowledged
    };

    enum LoadState : int32_t {
        STATE_INITIALIZING = -1,
        STATE_CHECKING = 0,
        STATE_CHECKCARD = 1,
        STATE_LOADCONFIRM = 2,
        STATE_STARTLOAD = 3,
        STATE_LOADING = 4,
        STATE_LOADFAILED = 5,
        STATE_MEMCARDREMOVED = 7,
        STATE_NOSAVE = 8,
        STATE_WRONGDEVICE = 9,
        STATE_CARDDAMAGED = 10,
        STATE_CARDCORRUPT = 11,
        STATE_INVALIDSAVE = 12,
        STATE_FORMATDECIDE = 13,
        STATE_FORMATCONFIRM = 14,
        STATE_FORMATCANCEL = 15,
        STATE_FORMATFAIL = 16,
        STATE_FORMATTING = 18,
        STATE_FORMATSUCCESS = 19,
        STATE_DELETE_FILE = 20,
        STATE_RETURNNOCARD = 21,
        STATE_RETURNFAILED = 22,
        STATE_CHECKING_TIMED = 23,
    };

    // The checks start this long after the checking dialog is up.
    static constexpr float kCheckDelaySeconds = 1.0f;
    static constexpr const char* kGrabFilterName = "BackGroundLoadGrabControl";
    static constexpr uint32_t kGrabFilterPriority = 100;

    LoadGameTarget(M2MTarget* parent, const MemoryDevicePort_t& port, int32_t flags);
    ~LoadGameTarget() override;

    int GetResult() override { return m_loadResult; }
    void Update() override;
    void SelectionCallback(int selection) override;
    void ZeroInputCallback() override;
    // The manager's device, which every dialog text keys on.
    MemoryDevice_t GetDevice() const;

    LoadState GetState() const { return m_state; }
    int32_t GetLoadGamePass() const { return m_loadGamePass; }

    // The load on the background thread; arg is the flow, and the call's
    // end is reported through BG whatever arg is.
    static void BGExec_PerformLoad(void* arg);

private:
    void Hide() { HideDialog(); }
    bool AnswerUnshownDialog();
    // false when the frame's work stops: a disc error was shown, or the
    // device went away.
    bool CheckDiscAndDevice();
    void Act();
    bool PerformMemoryCardChecks();
    bool ReportDeviceGone();
    bool ReportCorrupt();
    // No usable save: with kFlagTwoRows the no-save dialog, else result 3.
    bool ReportNoSave();
    void Fail() { m_state = STATE_RETURNFAILED; }
    void Cancel();
    void Restart() { m_state = STATE_INITIALIZING; }
    void StartDeleting();
    void Format();
    void BackgroundPerformLoad();
    bool PerformLoad();
    void BGCall_PerformLoad();

    void ShowDialog(const MemCardDialogLayout& layout);
    void ShowDialog(const MemCardDialogLayout& layout, const BString2& text);
    void SpawnStateDialog(LoadState state);
    void SpawnCheckingDialog(bool deleting);
    void SpawnWrongDeviceDialog();
    void SpawnCardDamagedDialog();
    void SpawnCardCorruptDialog();
    void SpawnInvalidSaveDialog();
    void SpawnNoSaveDialog();
    void SpawnLoadConfirmDialog();
    void SpawnLoadingDialog();
    void SpawnLoadFailedDialog();
    void SpawnCardRemovedDialog();
    void SpawnFormatDecideDialog();
    void SpawnFormatConfirmDialog();
    void SpawnFormattingDialog();
    void SpawnFormatCancelDialog();
    void SpawnFormatFailDialog();
    void SpawnFormatSuccessDialog();

    M2MTarget* m_M2MparentTarget;
    bool bCheckingBothSlots = false;
    bool bOnOtherSlot = false;
    uint32_t m_curDiskOpenCount = 0;
    MemoryDevicePort_t m_port;
    LoadState m_state = STATE_INITIALIZING;
    bool m_bSelectionMade = false;
    int32_t m_loadGamePass = 0;
    int32_t m_loadGameFlags;
    bool m_bLoadConfirmed = false;
    bool m_bPerformLoad = false;
    int32_t m_filterId = 0;
    float m_delayTimer = 0.0f;
    MemCardUnshownDialog m_unshown;
};
