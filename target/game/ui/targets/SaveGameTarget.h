// SaveGameTarget: one save of the game as a chain of modal dialogs shown by
// the dialog service. It checks the device, asks what the device's state
// calls for, writes the game on the engine's background thread while a
// saving dialog holds the picture, and answers one result code. Only the
// memory-card manager makes it; the manager polls GetResult each frame and
// deletes the flow once the result is final. It loads no screen of its own:
// it is driven by its update and the dialogs' callbacks on the application
// thread, and only BGExec_SaveGame runs on the background thread, which
// writes m_saveGameOps before it ends the background call.
#pragma once

#include "common/engine/core/EMemoryCard.h"
#include "common/engine/core/QTimer.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/ui/targets/MemCardFlow.h"
#include "target/game/ui/targets/MemCardSaveLoad.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class BString2;
class M2MTarget;

// Set from the frame a save is posted to the background thread until the
// frame its end is seen: the application leaves the state machines alone
// and a console reset waits.
extern uint8_t g_backgroundSaveInProgress;
// Set likewise for a load of the saved game (LoadGameTarget).
extern uint8_t g_backgroundLoadInProgress;

class SaveGameTarget : public UIObjectBase, public UIDialog, public MemCardSaveLoad {
public:
    // The creator's behaviour flags; 0x80 and 0x100 have no effect.
    static constexpr int32_t kFlagKeepLot = 0x01;       // the current lot is not written into the image
    static constexpr int32_t kFlagChecksOnly = 0x02;    // an existing save is accepted; nothing is written
    static constexpr int32_t kFlagOfferManage = 0x04;   // no space offers to manage the device
    static constexpr int32_t kFlagNeedDevice = 0x08;    // no device at the start ends with kResultNoDevice
    static constexpr int32_t kFlagCancelResult = 0x10;  // cancelling ends with kResultCancelled
    static constexpr int32_t kFlagQuietNoSpace = 0x20;  // no space ends with kResultNoSpace, unasked
    static constexpr int32_t kFlagQuietFaults = 0x40;   // device faults end as failed, unasked

    enum Result : int32_t {
        kResultRunning = 0,
        kResultSaved = 1,  // or, checks only, the checks passed
        kResultFailed = 2,
        kResultContinueUnsaved = 4,
        kResultNoDevice = 5,
        kResultCancelled = 6,
        kResultNoSpace = 7,
    };

    enum SaveState : int32_t {
        STATE_STARTCHECKS = 0,
        STATE_CHECKCARD = 1,
        STATE_MEMCARDREMOVED = 3,
        STATE_NOCARD = 4,
        STATE_WRONGDEVICE = 5,
        STATE_CARDDAMAGED = 6,
        STATE_CARDCORRUPT = 7,
        STATE_OVERWRITE = 8,
        STATE_NOSPACE = 9,
        STATE_FORMATDECIDE = 10,
        STATE_FORMATCONFIRM = 11,
        STATE_FORMATCANCEL = 12,
        STATE_FORMATFAIL = 13,
        STATE_STARTFORMAT = 14,
        STATE_FORMATTING = 15,
        STATE_FORMATSUCCESS = 16,
        STATE_STARTSAVING = 17,
        STATE_SAVING = 18,
        STATE_SAVINGFAILED = 19,
        STATE_RETURNFAILED = 21,
    };

    enum NoSpaceType : int32_t {
        NOSPACE = 0,
        NOSPACE_FOLDERS = 1,
        NOSPACE_FILES = 2,
    };

    enum SaveGamePass : int32_t {
        eSTAGE_0_PRESAVE = 0,
        eSTAGE_BG_WAITBEFORESAVE = 3,
        eSTAGE_BG_WAITBEFORESAVE2 = 4,
        eSTAGE_BG_WAITBEFORESAVE3 = 5,
        eSTAGE_BG_WAITONSAVE = 7,
        eSTAGE_BG_WAITONSAVE2 = 8,
        eSTAGE_BG_WAITONSAVE3 = 9,
        eSTAGE_POSTSAVE = 10,
        eSTAGE_INACTIVE = 11,
    };

    // The saving dialog stays up at least this long.
    static constexpr float kMinimumSaveSeconds = 3.0f;
    // Frames between the worker found idle and the save posted, and between
    // the save seen done and the controller given back.
    static constexpr int32_t kFramesBeforeSave = 5;
    static constexpr int32_t kFramesAfterSave = 1;
    static constexpr const char* kGrabFilterName = "BackGroundSaveGrabControl";
    static constexpr uint32_t kGrabFilterPriority = 100;

    SaveGameTarget(M2MTarget* parent, const MemoryDevicePort_t& port, int32_t flags);
    ~SaveGameTarget() override;

    int GetResult() override { return m_saveResult; }
    void Hide() { HideDialog(); }
    void Update() override;
    void SelectionCallback(int selection) override;
    void ZeroInputCallback() override;
    // The manager's device, which every dialog text keys on.
    MemoryDevice_t GetDevice() const;

    SaveState GetState() const { return m_state; }
    SaveGamePass GetSaveGamePass() const { return m_saveGamePass; }

    // The save on the background thread; arg is the flow, and the call's
    // end is reported through BG whatever arg is.
    static void BGExec_SaveGame(void* arg);
    // Every sound and the music held for the device's work, and given back.
    static void PauseMusic();
    static void RestoreMusic();

private:
    // false when the device went away and the frame's work stops.
    bool CheckPresence();
    // false when no dialog the service refused waited for its answer.
    bool AnswerUnshownDialog();
    bool WatchesPresence() const;
    bool PerformMemoryCardChecks();
    // A device fault's question, or with kFlagQuietFaults the failure state.
    bool ReportFault(SaveState state);
    bool FailQuietly();
    bool ReportDeviceGone();
    void TakeCancelPath();
    void Format();
    void StartSaving();
    void Save();
    bool PerformSaveGame();
    void PrepareSave();
    void HoldForSave();
    void PostSave();
    void ReleaseAfterSave();
    bool FinishSave();
    void BGCall_SaveGame();
    bool InCreateAVok() const;

    void ShowDialog(const MemCardDialogLayout& layout);
    void ShowDialog(const MemCardDialogLayout& layout, const BString2& text);
    // The body key's text on the console's internal memory; none elsewhere.
    BString2 Body(const char* key) const;
    void SpawnStateDialog(SaveState state);
    void SpawnCheckingDialog();
    void SpawnCardCorruptDialog();
    void SpawnWrongDeviceDialog();
    void SpawnCardDamagedDialog();
    void SpawnFormatDecideDialog();
    void SpawnFormatConfirmDialog();
    void SpawnFormattingDialog();
    void SpawnFormatCancelDialog();
    void SpawnFormatFailDialog();
    void SpawnFormatSuccessDialog();
    void SpawnNoSpaceDialog(NoSpaceType type);
    void SpawnOverwriteDialog();
    void SpawnSavingDialog();
    void SpawnSaveFailedDialog();
    void SpawnCardRemovedDialog();

    M2MTarget* m_M2MparentTarget;
    bool m_bCheckingBothSlots = false;
    bool m_bOnOtherSlot = false;
    MemoryDevicePort_t m_port;
    SaveState m_state = STATE_STARTCHECKS;
    bool m_bSelectionMade = true;
    SaveGamePass m_saveGamePass = eSTAGE_INACTIVE;
    int32_t m_saveGameFlags;
    EMC_OpStatus m_saveGameOps = EMC_FAILURE;
    bool m_bSaveSucceeded = false;
    bool m_bUpdateWalls = false;
    bool m_bSimulatorPaused = false;
    bool m_bAttemptedFormat = false;
    bool m_bFormatSucceeded = false;
    bool m_bCardRemovedDuringSave = false;
    // The lot did not go into the save image: the device is not written.
    bool m_bLotSaveFailed = false;
    int32_t m_filterId = 0;
    int32_t m_nNumFramesToWait = 0;
    QTimer m_saveTimer;
    MemCardUnshownDialog m_unshown;
};
