/*
 * Runs one save to a memory device as a state machine that Update advances, from the device checks
 * through formatting and overwrite questions to the write itself. Each step shows a dialog or does
 * work, then waits until m_bSelectionMade says the next step is due; the dialog answers arrive
 * through ZeroInputCallback and SelectionCallback, which pick the next m_state. While m_state is
 * STATE_SAVING, a second machine in m_saveGamePass prepares the lot, hands the write to the
 * background thread and undoes the preparations afterwards. The flow is over once m_saveResult
 * leaves kResultRunning, and the owner reads the outcome there.
 */
#include "target/game/ui/targets/SaveGameTarget.h"

#include "common/base/core/ESleep.h"
#include "common/base/core/EVec.h"
#include "common/base/core/Numeric.h"
#include "common/engine/core/EAudio.h"
#include "common/engine/core/EController.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/ngc/ENgcAudioGlobals.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/ngc/EVibrate.h"
#include "common/engine/resource/Background.h"
#include "common/engine/resource/ResourceLoader.h"
#include "target/game/hub/BG.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/VoksMemCardWrap.h"
#include "target/game/probes/LiveRunTrace.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/MemCardFlow.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/UITargets.h"

// Raised in PostSave before the thread is started and lowered once the call is seen complete;
// while it is up, WatchesPresence keeps the application thread from querying the device.
uint8_t g_backgroundSaveInProgress = 0;
uint8_t g_backgroundLoadInProgress = 0;

namespace {

constexpr const char* kSaveGameClassName = "SaveGameTarget";
constexpr uint32_t kSaveGameAllButtons = 0xFFFFFFFFu;
// The space check's answer when only free files are short.
constexpr unsigned int kSaveGameOnlyFilesShort = 1;
// The selection the dialog service reports for a back-out.
constexpr int kSaveGameBackOut = G2DTarget::kNoSelection;

// The last picture stays on screen while the frame buffer is not cleared.
void SaveGameReapplyBackground(bool clear)
{
    // Colour and alpha are read back and set again unchanged, so the clear flag is the one thing
    // this call alters.
    if (!_pGfx) return;
    EVec3 colour{0.0f, 0.0f, 0.0f};
    int alpha = 0;
    _pGfx->GetBackgroundColor(colour, alpha);
    _pGfx->SetBackgroundColor(colour, alpha, clear);
}

}  // namespace

SaveGameTarget::SaveGameTarget(M2MTarget* parent, const MemoryDevicePort_t& port, int32_t flags)
    : m_M2MparentTarget(parent), m_port(port), m_saveGameFlags(flags)
{
    TargetBegin(*this, kSaveGameClassName, TargetNames{});
    MemCardSetUpDialog(*this, kSaveGameClassName);
}

SaveGameTarget::~SaveGameTarget()
{
    MemCardForgetDialogs(this);
    UIObjectBaseClean();
    // A flow with kFlagChecksOnly also ends in kResultSaved and is reported as saved here,
    // although it wrote nothing.
    MemCardFlowEnded(m_saveResult == kResultSaved);
}

// Without a manager, the device of the flow's own port.
MemoryDevice_t SaveGameTarget::GetDevice() const
{
    // This choice serves the dialog texts; the checks, the format and the save go to m_port
    // itself.
    return m_M2MparentTarget ? m_M2MparentTarget->GetDevice() : m_port.device;
}

// HoldForSave and ReleaseAfterSave both ask this, and the answer must be the same both times: if
// it turned true in between, the frame buffer clearing that the first switched off would stay off.
bool SaveGameTarget::InCreateAVok() const
{
    return m_M2MparentTarget && m_M2MparentTarget->m_bInCreateAVok;
}

// ---- The frame

void SaveGameTarget::Update()
{
    // A set result stops the machine for good, so code that sets m_saveResult need not care which
    // state it leaves behind.
    if (m_saveResult != kResultRunning) return;
    if (const G2DTarget* const service = GetULMGlobals()->m_pG2DTarget; service && service->HasPendingTransition())
        return;
    if (AnswerUnshownDialog()) return;
    // This comes before the m_bSelectionMade test because ReportDeviceGone enters the state
    // without setting that flag. Clearing the flag drops an answer still pending from the dialog
    // that the removal hid.
    if (m_state == STATE_MEMCARDREMOVED) {
        m_state = STATE_NOCARD;
        m_bSelectionMade = false;
        SpawnCardRemovedDialog();
        return;
    }
    if (WatchesPresence() && !CheckPresence()) return;
    if (!m_bSelectionMade) return;
    // The flag is consumed before the step runs. A step that needs another frame, such as a save
    // stage, has to set it again, or the flow stands still until a dialog callback does.
    m_bSelectionMade = false;

    switch (m_state) {
        // The state does not change here: ZeroInputCallback moves it to STATE_CHECKCARD, so the
        // checks do not start in the same step that asks for the notice.
        case STATE_STARTCHECKS:
            return SpawnCheckingDialog();
        case STATE_CHECKCARD:
            // On false the checks have already set the next state or the result and asked for any
            // dialog, so nothing is left to do here.
            if (PerformMemoryCardChecks()) {
                m_state = STATE_STARTSAVING;
                m_bSelectionMade = true;
            }
            return;
        case STATE_FORMATDECIDE:
        case STATE_FORMATCONFIRM:
        case STATE_FORMATCANCEL:
        case STATE_FORMATFAIL:
        case STATE_FORMATSUCCESS:
            return SpawnStateDialog(m_state);
        case STATE_STARTFORMAT:
            return SpawnFormattingDialog();
        case STATE_FORMATTING:
            return Format();
        case STATE_STARTSAVING:
            return StartSaving();
        case STATE_SAVING:
            return Save();
        case STATE_SAVINGFAILED:
            return SpawnSaveFailedDialog();
        case STATE_RETURNFAILED:
            m_saveResult = kResultFailed;
            return;
        default:
            return;
    }
}

// Nobody can answer a question the service did not show, and the player
// cannot take the save on from it: the save ends as failed.
bool SaveGameTarget::AnswerUnshownDialog()
{
    switch (m_unshown.Take()) {
        case MemCardUnshownDialog::kNotice:
            // A notice needs no answer, so the flow goes on as if it had been shown.
            ZeroInputCallback();
            return true;
        case MemCardUnshownDialog::kQuestion:
            m_state = STATE_RETURNFAILED;
            m_bSelectionMade = true;
            return true;
        default:
            return false;
    }
}

// The device is asked after every state that may show a question, but not
// while the background thread writes to it.
bool SaveGameTarget::WatchesPresence() const
{
    switch (m_state) {
        case STATE_STARTCHECKS:
        case STATE_MEMCARDREMOVED:
        case STATE_NOCARD:
        case STATE_STARTFORMAT:
        case STATE_FORMATTING:
        case STATE_FORMATSUCCESS:
        case STATE_STARTSAVING:
        case STATE_SAVINGFAILED:
        case STATE_RETURNFAILED:
            return false;
        default:
            // STATE_SAVING lands here: the device is watched during the waits before and after the
            // write, but not during the write.
            return !g_backgroundSaveInProgress;
    }
}

bool SaveGameTarget::CheckPresence()
{
    // Starts as true, so a query that fails without writing it does not pass for a removal.
    bool present = true;
    const EMC_OpStatus status = VoksMemCardWrap::IsCardInSlot(m_port.device, present);
    // During a save the removal is only noted. Leaving STATE_SAVING here would skip
    // ReleaseAfterSave and FinishSave, and the input filter, the stopped simulator and the paused
    // music would stay as they are.
    if (m_state == STATE_SAVING && !present) {
        m_bCardRemovedDuringSave = true;
        return true;
    }
    if (status == EMC_SUCCESS && !present) {
        Hide();
        m_state = STATE_MEMCARDREMOVED;
        return false;
    }
    m_bCheckingBothSlots = false;
    m_bOnOtherSlot = false;
    return true;
}

// ---- The answers

void SaveGameTarget::ZeroInputCallback()
{
    // Serves the notices, whose layouts have no answers: checking, formatting and saving. The
    // state set here starts the actual work on a later Update.
    switch (m_state) {
        case STATE_STARTCHECKS:
            // With this flag a missing device ends the flow at once with kResultNoDevice. Without
            // it the flow enters STATE_CHECKCARD, where CheckPresence finds the same thing and
            // leads to the card-removed dialog.
            if (m_saveGameFlags & kFlagNeedDevice) {
                bool present = true;
                VoksMemCardWrap::IsCardInSlot(m_port.device, present);
                if (!present) {
                    Hide();
                    m_saveResult = kResultNoDevice;
                    m_bSelectionMade = false;
                    return;
                }
            }
            m_state = STATE_CHECKCARD;
            m_bSelectionMade = true;
            return;
        case STATE_STARTFORMAT:
            m_bAttemptedFormat = false;
            m_state = STATE_FORMATTING;
            m_bSelectionMade = true;
            return;
        case STATE_STARTSAVING:
            m_state = STATE_SAVING;
            m_bSelectionMade = true;
            return;
        default:
            return;
    }
}

void SaveGameTarget::TakeCancelPath()
{
    // With the flag the flow ends here as cancelled. Otherwise it relies on SelectionCallback
    // having set m_bSelectionMade, so that the next Update reaches STATE_RETURNFAILED and reports
    // kResultFailed.
    if (m_saveGameFlags & kFlagCancelResult) {
        m_saveResult = kResultCancelled;
        m_bSelectionMade = false;
        return;
    }
    m_state = STATE_RETURNFAILED;
}

// "retry" on a faulty device ends the flow too: the manager's callers take
// a failure back to the question that started the save.
void SaveGameTarget::SelectionCallback(int selection)
{
    // Set up front for all the states; the branches that must not be followed by another step
    // clear it again.
    m_bSelectionMade = true;
    const bool second = selection == 1;
    const bool backOut = selection == kSaveGameBackOut;
    switch (m_state) {
        case STATE_OVERWRITE:
            if (selection == 0)
                m_state = STATE_STARTSAVING;
            else if (second || backOut)
                TakeCancelPath();
            return;
        case STATE_WRONGDEVICE:
        case STATE_CARDDAMAGED:
        case STATE_CARDCORRUPT:
            return TakeCancelPath();
        case STATE_NOSPACE:
            if (selection == 0) {
                m_saveResult = kResultContinueUnsaved;
            } else if (second) {
                RequestReset(RESET_RETURN_TO_MENU);
                m_bSelectionMade = false;
            } else {
                TakeCancelPath();
            }
            return;
        // An answer that matches neither branch leaves the state alone, and since the flag is set
        // the next Update shows the same question again. The same holds for the other format
        // questions below that test their answers.
        case STATE_FORMATDECIDE:
            if (selection == 0)
                m_state = STATE_FORMATCONFIRM;
            else if (second || backOut)
                m_state = STATE_FORMATCANCEL;
            return;
        case STATE_FORMATCONFIRM:
            if (selection == 0)
                m_state = STATE_STARTFORMAT;
            else if (second || backOut)
                m_state = STATE_FORMATCANCEL;
            return;
        case STATE_FORMATCANCEL:
            if (selection == 0)
                TakeCancelPath();
            else if (second || backOut)
                m_state = STATE_FORMATDECIDE;
            return;
        case STATE_FORMATFAIL:
            // Retrying runs the whole sequence again from the checking notice, not just the
            // format.
            if (selection == 0)
                m_state = STATE_STARTCHECKS;
            else if (second)
                m_saveResult = kResultContinueUnsaved;
            else if (backOut)
                TakeCancelPath();
            return;
        case STATE_FORMATSUCCESS:
            m_state = STATE_STARTCHECKS;
            return;
        default:
            // The card-removed and save-failed dialogs end up here, so "retry", "cancel" and "ok"
            // all end the save as failed, and kFlagCancelResult is not consulted.
            m_state = STATE_RETURNFAILED;
            return;
    }
}

// ---- The checks

bool SaveGameTarget::ReportDeviceGone()
{
    // m_bSelectionMade is left alone because Update handles STATE_MEMCARDREMOVED before it looks
    // at the flag.
    Hide();
    m_state = STATE_MEMCARDREMOVED;
    return false;
}

bool SaveGameTarget::FailQuietly()
{
    Hide();
    m_state = STATE_RETURNFAILED;
    // Unlike the removed state, STATE_RETURNFAILED sits behind the flag in Update; without this
    // line the result would never be set.
    m_bSelectionMade = true;
    return false;
}

bool SaveGameTarget::ReportFault(SaveState state)
{
    // Callers that asked for quiet faults get a plain failure and no question. Otherwise the state
    // is set before the dialog, because SelectionCallback reads the answer according to m_state.
    if (m_saveGameFlags & kFlagQuietFaults) return FailQuietly();
    m_state = state;
    SpawnStateDialog(state);
    return false;
}

// Asks the device one question after another and stops at the first problem; a device that
// vanishes midway is caught at each query. True means the save may start. False means a dialog, a
// failure or a result has taken over.
bool SaveGameTarget::PerformMemoryCardChecks()
{
    bool wrong = false;
    if (VoksMemCardWrap::IsWrongDevice(m_port.device, wrong) == EMC_NOCARD) return ReportDeviceGone();
    if (wrong) return ReportFault(STATE_WRONGDEVICE);

    // Damaged and corrupt start as true, and formatted and space further down as false, so a query
    // that fails without filling in its answer stops the save instead of letting it through.
    bool damaged = true;
    if (VoksMemCardWrap::IsCardDamaged(m_port, damaged) == EMC_NOCARD) return ReportDeviceGone();
    if (damaged) return ReportFault(STATE_CARDDAMAGED);

    bool corrupt = true;
    if (VoksMemCardWrap::IsCardCorrupted(m_port, corrupt) == EMC_NOCARD) return ReportDeviceGone();
    if (corrupt) return ReportFault(STATE_CARDCORRUPT);

    bool formatted = false;
    const EMC_OpStatus format = VoksMemCardWrap::IsCardFormatted(m_port.device, formatted);
    if (format == EMC_NOCARD) return ReportDeviceGone();
    // A device of the wrong type is reported as corrupt rather than offered for formatting, which
    // the unformatted case below would do.
    if (format == EMC_WRONGCARDTYPE) return ReportFault(STATE_CARDCORRUPT);
    if (!formatted) return ReportFault(STATE_FORMATDECIDE);

    bool exists = false;
    if (VoksMemCardWrap::HasSavedGame(m_port, exists) == EMC_NOCARD) return ReportDeviceGone();
    // An existing save ends the checks here: space is only asked about when there is none, and a
    // "yes" to overwriting goes straight to STATE_STARTSAVING.
    if (exists) {
        if (m_saveGameFlags & kFlagChecksOnly) return true;
        m_state = STATE_OVERWRITE;
        SpawnOverwriteDialog();
        return false;
    }

    bool space = false;
    unsigned int kind = 0;
    if (VoksMemCardWrap::HasSpaceForSave(m_port.device, space, &kind) == EMC_NOCARD) return ReportDeviceGone();
    if (space) return true;
    if (m_saveGameFlags & kFlagQuietNoSpace) {
        Hide();
        // The result alone ends the flow; the state is set but not run, since Update returns early
        // once there is a result.
        m_state = STATE_RETURNFAILED;
        m_saveResult = kResultNoSpace;
        return false;
    }
    if (m_saveGameFlags & kFlagQuietFaults) return FailQuietly();
    m_state = STATE_NOSPACE;
    SpawnNoSpaceDialog(kind == kSaveGameOnlyFilesShort ? NOSPACE_FILES : NOSPACE);
    return false;
}

void SaveGameTarget::Format()
{
    m_bFormatSucceeded = false;
    const EMC_OpStatus status = VoksMemCardWrap::FormatCard(m_port.device);
    m_bAttemptedFormat = true;
    // Hiding the notice, allowing resets and restoring the music undo SpawnFormattingDialog. They
    // come before the status is looked at, so that a failed format undoes them too.
    Hide();
    MemCardAllowResets(true);
    RestoreMusic();
    if (status == EMC_NOCARD) {
        m_state = STATE_MEMCARDREMOVED;
        return;
    }
    // Success and failure each have a dialog that Update shows from the new state, so the step is
    // marked due for both.
    m_bSelectionMade = true;
    if (status != EMC_SUCCESS) {
        m_state = STATE_FORMATFAIL;
        return;
    }
    m_bFormatSucceeded = true;
    // The device is asked again after a format that reported success; if it still does not read as
    // formatted, the player gets the format-failed question.
    bool formatted = false;
    const EMC_OpStatus check = VoksMemCardWrap::IsCardFormatted(m_port.device, formatted);
    m_state = check == EMC_NOCARD ? STATE_MEMCARDREMOVED : formatted ? STATE_FORMATSUCCESS : STATE_FORMATFAIL;
}

// ---- The save

void SaveGameTarget::StartSaving()
{
    // The caller wanted the checks and not the write, so passing them counts as saved.
    if (m_saveGameFlags & kFlagChecksOnly) {
        Hide();
        m_saveResult = kResultSaved;
        return;
    }
    HideDialogCursor(true);
    // The state stays STATE_STARTSAVING until ZeroInputCallback answers this notice; the stage set
    // below is where Save then begins.
    SpawnSavingDialog();
    m_bCardRemovedDuringSave = false;
    m_saveGamePass = eSTAGE_0_PRESAVE;
}

void SaveGameTarget::Save()
{
    switch (m_saveGamePass) {
        case eSTAGE_0_PRESAVE:
            // The flag is set in each waiting stage so that Update comes back next frame; a stage
            // that forgot it would stall the save with the simulator stopped.
            m_bSelectionMade = true;
            m_saveTimer.SetLastTime();
            // The first call runs PrepareSave and returns false, which clears any earlier success;
            // FinishSave sets it to true when the device reports success. The second call below
            // enters the waiting stage within the same frame.
            m_bSaveSucceeded = PerformSaveGame();
            m_saveGamePass = eSTAGE_BG_WAITBEFORESAVE;
            PerformSaveGame();
            return;
        case eSTAGE_BG_WAITBEFORESAVE:
        case eSTAGE_BG_WAITBEFORESAVE2:
        case eSTAGE_BG_WAITBEFORESAVE3:
        case eSTAGE_BG_WAITONSAVE:
        case eSTAGE_BG_WAITONSAVE2:
        case eSTAGE_BG_WAITONSAVE3:
        case eSTAGE_POSTSAVE:
            PerformSaveGame();
            return;
        default:
            return;
    }
}

// Runs the current stage. Stages with nothing left to wait for call this again to start the next
// one in the same frame; the others return false and continue on a later Update. Only FinishSave
// can return true.
bool SaveGameTarget::PerformSaveGame()
{
    switch (m_saveGamePass) {
        case eSTAGE_0_PRESAVE:
            PrepareSave();
            return false;
        case eSTAGE_BG_WAITBEFORESAVE:
            m_bSelectionMade = true;
            // An earlier background call has to be finished before this save takes the thread.
            if (!BGCall_IsComplete()) return false;
            HoldForSave();
            m_nNumFramesToWait = kFramesBeforeSave;
            m_saveGamePass = eSTAGE_BG_WAITBEFORESAVE2;
            return PerformSaveGame();
        case eSTAGE_BG_WAITBEFORESAVE2:
            m_bSelectionMade = true;
            // The first test comes in the same frame as the setting of the counter. With a count
            // of 2 it sees 2 and waits, sees 1 next frame and waits, then sees 0 and goes on, so
            // the count is the number of frames waited.
            if (m_nNumFramesToWait-- > 0) return false;
            m_saveGamePass = eSTAGE_BG_WAITBEFORESAVE3;
            return PerformSaveGame();
        case eSTAGE_BG_WAITBEFORESAVE3:
            PostSave();
            m_bSelectionMade = true;
            m_saveGamePass = eSTAGE_BG_WAITONSAVE;
            return false;
        case eSTAGE_BG_WAITONSAVE:
            m_bSelectionMade = true;
            // m_saveGameOps is written on the background thread and must not be read before this
            // reports completion.
            if (!BGCall_IsComplete()) return false;
            g_backgroundSaveInProgress = 0;
            m_nNumFramesToWait = kFramesAfterSave;
            m_saveGamePass = eSTAGE_BG_WAITONSAVE2;
            return PerformSaveGame();
        case eSTAGE_BG_WAITONSAVE2:
            m_bSelectionMade = true;
            if (m_nNumFramesToWait-- > 0) return false;
            m_saveGamePass = eSTAGE_BG_WAITONSAVE3;
            return PerformSaveGame();
        case eSTAGE_BG_WAITONSAVE3:
            ReleaseAfterSave();
            return false;
        case eSTAGE_POSTSAVE:
            return FinishSave();
        default:
            return false;
    }
}

// Nothing the save reads may change under it: the walls' update and the
// simulator stop, the rumble ends, and the lot goes into the save image.
void SaveGameTarget::PrepareSave()
{
    GameData* const gd = GetGameData();
    // The old value is kept for FinishSave to put back, since the update may have been off
    // already.
    m_bUpdateWalls = gd->m_bUpdateWalls;
    gd->m_bUpdateWalls = false;
    m_bSimulatorPaused = false;
    // Only a simulator that was running is paused and remembered; one that was already paused
    // stays so after the save.
    if (cSimulator* const sim = GetSimulator(); sim && !sim->IsPaused()) {
        sim->Pause();
        m_bSimulatorPaused = true;
    }
    if (EVibrate* const vibrate = GetULMGlobals()->m_pVibrate) vibrate->StopAllVibration();
    m_bLotSaveFailed = false;
    // The save image keeps the lot it already holds, and m_bLotSaveFailed stays false, so the
    // write goes ahead.
    if (m_saveGameFlags & kFlagKeepLot) return;
    // The lot data is computed before SaveHouse puts the house into the image; a missing
    // neighborhood or a nonzero return counts as failure.
    House::ComputeAndStoreLotData();
    Neighborhood* const hood = GetNeighborhood();
    m_bLotSaveFailed = !hood || hood->SaveHouse(GetNghResFile()) != 0;
    if (m_bLotSaveFailed) return;
    TraceFunds("game saved");
    TraceLot("game saved");
}

void SaveGameTarget::HoldForSave()
{
    // Failure is assumed until the background routine stores its own status, so a routine that
    // never ran cannot look like a good save.
    m_saveGameOps = EMC_FAILURE;
    if (_pResLoader) _pResLoader->EnableReloads(false);
    if (EController* const pad = MemCardPlayersController())
        m_filterId = int32_t(pad->AddFilter(kSaveGameAllButtons, kGrabFilterName, kGrabFilterPriority));
    if (_pResLoader) _pResLoader->FlushCommandQueue();
    if (!InCreateAVok()) SaveGameReapplyBackground(false);
}

// A lot that did not go into the image is not written: the device would
// take the old lot and the save would be reported good. The save ends as a
// device failure does, and the device keeps the save it had.
void SaveGameTarget::PostSave()
{
    if (m_bLotSaveFailed) {
        m_saveGameOps = EMC_FAILURE;
        return;
    }
    // Raised before the thread starts, so no presence query can fall between the two.
    g_backgroundSaveInProgress = 1;
    BGCall_SaveGame();
}

void SaveGameTarget::ReleaseAfterSave()
{
    if (!InCreateAVok()) SaveGameReapplyBackground(true);
    if (EController* const pad = MemCardPlayersController()) pad->RemoveFilter(uint32_t(m_filterId));
    m_filterId = 0;
    // The final stage runs on the next Update, not in this one.
    m_saveGamePass = eSTAGE_POSTSAVE;
    m_bSelectionMade = true;
}

bool SaveGameTarget::FinishSave()
{
    // Undoes PrepareSave whether or not the save succeeded.
    if (m_bSimulatorPaused) {
        if (cSimulator* const sim = GetSimulator()) sim->Resume();
    }
    GetGameData()->m_bUpdateWalls = m_bUpdateWalls;
    if (m_saveGameOps == EMC_SUCCESS) {
        UIDB::UIDBSetInt("SelectedSaveGame", int32_t(m_port.device));
        m_bSaveSucceeded = true;
    }
    // The saving dialog is read, however fast the device was.
    const float remaining = kMinimumSaveSeconds - m_saveTimer.LastTime();
    // The time still missing is slept away on this thread, in milliseconds: 0.4 seconds short
    // gives a sleep of 400. A slower save gives zero or less and skips it.
    if (remaining > 0.0f) {
        ESleep sleeper;
        sleeper.Sleep(ConsoleFloatToU32(double(1000.0f * remaining)));
    }
    Hide();
    MemCardAllowResets(true);
    RestoreMusic();
    HideDialogCursor(false);
    // Success is tested first, so a device pulled out after a completed write still counts as
    // saved.
    if (m_bSaveSucceeded) {
        m_saveResult = kResultSaved;
    } else if (m_saveGameOps == EMC_NOCARD || m_bCardRemovedDuringSave) {
        // The dialog is left to the next Update, hence the flag. The branch below shows its own
        // dialog at once and leaves the flag clear, so the flow waits for the answer.
        m_state = STATE_SAVINGFAILED;
        m_bSelectionMade = true;
    } else {
        m_state = STATE_CARDDAMAGED;
        SpawnCardDamagedDialog();
    }
    m_saveGamePass = eSTAGE_INACTIVE;
    return m_bSaveSucceeded;
}

// Without a background thread the routine cannot run: the call is never
// started, so the save is seen done at once and ends as failed.
void SaveGameTarget::BGCall_SaveGame()
{
    if (!_pBackground) return;
    BG::Start();
    // The thread gets a bare pointer to this object, which must stay alive until the routine is
    // done.
    _pBackground->ExecuteArgRoutine(&BGExec_SaveGame, this);
}

void SaveGameTarget::BGExec_SaveGame(void* arg)
{
    if (auto* const flow = static_cast<SaveGameTarget*>(arg)) {
        PauseMusic();
        flow->m_saveGameOps = VoksMemCardWrap::SaveGame(flow->m_port, false);
        RestoreMusic();
    }
    // Matches BG::Start in BGCall_SaveGame and runs on every path, even for a null argument.
    BG::End();
}

void SaveGameTarget::PauseMusic()
{
    if (cSoundPlayer* const player = GetSoundPlayer()) {
        player->PauseMusic();
        player->PauseSounds();
    }
    if (_pActualAudio) {
        _pActualAudio->PauseMusic();
        _pActualAudio->Flush(true);
        _pActualAudio->Update();
        _pActualAudio->Update();
    }
    // A plain switch, not a count. The RestoreMusic at the end of BGExec_SaveGame already turns it
    // back on, however many pauses came before, and the later call in FinishSave sets it once
    // more.
    gAudioEnabled = 0;
}

void SaveGameTarget::RestoreMusic()
{
    if (cSoundPlayer* const player = GetSoundPlayer()) {
        player->ResumeSounds();
        player->ResumeMusic();
    }
    if (_pActualAudio) _pActualAudio->ResumeMusic();
    gAudioEnabled = 1;
}

// ---- The dialogs

namespace {

// An answer's place in its list is the number SelectionCallback receives: in {"yes", "no"}, "yes"
// is 0 and "no" is 1. Reordering a list changes what its buttons do.
constexpr MemCardDialogLayout kSaveChecking{"ngc_info_checkingdata_body", {}, 0, false, true};
constexpr MemCardDialogLayout kSaveCardCorrupt{"ngc_ok_corrupt_body", {"ok"}, 0, true, true};
constexpr MemCardDialogLayout kSaveWrongDevice{nullptr, {"retry", "ngc_continue"}, 0, true, true};
constexpr MemCardDialogLayout kSaveCardDamaged{nullptr, {"retry", "ngc_continue"}, 0, true, true};
constexpr MemCardDialogLayout kSaveFormatDecide{nullptr, {"yes", "no"}, 1, true, true};
constexpr MemCardDialogLayout kSaveFormatConfirm{nullptr, {"yes", "no"}, 1, true, false};
constexpr MemCardDialogLayout kSaveFormatting{nullptr, {}, 0, false, false};
constexpr MemCardDialogLayout kSaveFormatCancel{nullptr, {"yes", "no"}, 0, true, false};
constexpr MemCardDialogLayout kSaveFormatFail{nullptr, {"retry", "ngc_continue"}, 0, true, false};
constexpr MemCardDialogLayout kSaveFormatSuccess{nullptr, {"ok"}, 0, true, false};
constexpr MemCardDialogLayout kSaveNoSpace{nullptr, {"ngc_continue"}, 0, true, true};
// The second answer exists in this layout but not in the one above; as selection 1 it requests the
// return to the menu.
constexpr MemCardDialogLayout kSaveNoSpaceManage{nullptr, {"ngc_continue", "ngc_manage_memcard"}, 0, true, true};
constexpr MemCardDialogLayout kSaveOverwrite{"ngc_yesno_overwrite_body", {"yes", "no"}, 1, true, true};
constexpr MemCardDialogLayout kSaveSaving{"ngc_info_savingdata_body", {}, 0, false, true};
constexpr MemCardDialogLayout kSaveFailed{"ngc_ok_savefailed_body", {"ok"}, 0, true, true};
// Internal memory is never taken out; when it cannot be reached all the
// same, its dialog needs a text, or the service would never show it.
constexpr MemCardDialogLayout kSaveCardRemoved{"ngc_retry_nodevice_body", {"retry", "cancel"}, 0, true, true};

}  // namespace

BString2 SaveGameTarget::Body(const char* key) const
{
    return MemCardBody(key, GetDevice());
}

void SaveGameTarget::ShowDialog(const MemCardDialogLayout& layout)
{
    ShowDialog(layout, Body(layout.body));
}

void SaveGameTarget::ShowDialog(const MemCardDialogLayout& layout, const BString2& text)
{
    // m_unshown also keeps track of a dialog the service did not show, which AnswerUnshownDialog
    // picks up on a later Update.
    m_unshown.Show(*this, layout, text, kSaveGameClassName);
}

void SaveGameTarget::SpawnStateDialog(SaveState state)
{
    switch (state) {
        case STATE_WRONGDEVICE:
            return SpawnWrongDeviceDialog();
        case STATE_CARDDAMAGED:
            return SpawnCardDamagedDialog();
        case STATE_CARDCORRUPT:
            return SpawnCardCorruptDialog();
        case STATE_FORMATDECIDE:
            return SpawnFormatDecideDialog();
        case STATE_FORMATCONFIRM:
            return SpawnFormatConfirmDialog();
        case STATE_FORMATCANCEL:
            return SpawnFormatCancelDialog();
        case STATE_FORMATFAIL:
            return SpawnFormatFailDialog();
        case STATE_FORMATSUCCESS:
            return SpawnFormatSuccessDialog();
        default:
            return;
    }
}

void SaveGameTarget::SpawnCheckingDialog()
{
    if (m_M2MparentTarget) m_M2MparentTarget->HideWidget();
    ShowDialog(kSaveChecking);
    MemCardAllowInterruptions(false);
}

void SaveGameTarget::SpawnCardCorruptDialog()
{
    ShowDialog(kSaveCardCorrupt);
}
void SaveGameTarget::SpawnWrongDeviceDialog()
{
    ShowDialog(kSaveWrongDevice);
}

void SaveGameTarget::SpawnCardDamagedDialog()
{
    // Internal memory gets its own text here because the layout has no body key.
    ShowDialog(kSaveCardDamaged,
               GetDevice() == DEVICE_HDD ? EGlobal::GetNewUIString("option_generic_no_save", nullptr) : BString2());
}

void SaveGameTarget::SpawnFormatDecideDialog()
{
    ShowDialog(kSaveFormatDecide);
}
void SaveGameTarget::SpawnFormatConfirmDialog()
{
    ShowDialog(kSaveFormatConfirm);
}

void SaveGameTarget::SpawnFormattingDialog()
{
    // Resets stay blocked and the music paused until Format has finished and undoes both.
    MemCardAllowResets(false);
    PauseMusic();
    ShowDialog(kSaveFormatting);
}

void SaveGameTarget::SpawnFormatCancelDialog()
{
    ShowDialog(kSaveFormatCancel);
}
void SaveGameTarget::SpawnFormatFailDialog()
{
    ShowDialog(kSaveFormatFail);
}
void SaveGameTarget::SpawnFormatSuccessDialog()
{
    ShowDialog(kSaveFormatSuccess);
}

// On a memory card every body but this one is empty.
void SaveGameTarget::SpawnNoSpaceDialog(NoSpaceType type)
{
    const MemCardDialogLayout& layout = (m_saveGameFlags & kFlagOfferManage) ? kSaveNoSpaceManage : kSaveNoSpace;
    const char* key = "ngc_ok_nospace_body";
    // For internal memory a shortage of files takes "wii_nospace", and a type other than the two
    // that PerformMemoryCardChecks passes gets no text. Plain NOSPACE keeps the common key on
    // either device.
    if (GetDevice() == DEVICE_HDD && type != NOSPACE) key = type == NOSPACE_FILES ? "wii_nospace" : nullptr;
    ShowDialog(layout, key ? EGlobal::GetMemCardString(key) : BString2());
    MemCardAllowInterruptions(true);
}

void SaveGameTarget::SpawnOverwriteDialog()
{
    ShowDialog(kSaveOverwrite);
    MemCardAllowInterruptions(true);
}

void SaveGameTarget::SpawnSavingDialog()
{
    // The music stops before the notice is requested, ahead of the pause that the background
    // routine makes itself; FinishSave restores it.
    PauseMusic();
    ShowDialog(kSaveSaving);
    MemCardAllowInterruptions(false);
}

void SaveGameTarget::SpawnSaveFailedDialog()
{
    ShowDialog(kSaveFailed);
    MemCardAllowInterruptions(true);
}

void SaveGameTarget::SpawnCardRemovedDialog()
{
    // Update has already moved to STATE_NOCARD, which is not watched for presence, so this dialog
    // is not replaced by another removal while it waits.
    if (m_M2MparentTarget) m_M2MparentTarget->HideWidget();
    ShowDialog(kSaveCardRemoved);
}
