/*
 * Runs the loading of a saved game from a memory device as a state machine that Update moves on.
 * An answer comes in through SelectionCallback, or through ZeroInputCallback for a notice without
 * buttons; these pick the next state and raise m_bSelectionMade, and a later Update lowers that
 * flag and lets Act do the state's work. The usual path is the checking notice, a short timer, the
 * card checks, the confirmation, the loading notice and a background load polled in passes. The
 * flow is over once m_loadResult leaves kResultRunning, after which Update does nothing.
 */
#include "target/game/ui/targets/LoadGameTarget.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/ngc/ENgcDiscCheck.h"
#include "common/engine/resource/Background.h"
#include "common/engine/resource/ResourceLoader.h"
#include "target/game/hub/BG.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/VoksMemCardWrap.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/SaveGameTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/UITargets.h"

namespace {

constexpr const char* kLoadGameClassName = "LoadGameTarget";
constexpr uint32_t kLoadGameAllButtons = 0xFFFFFFFFu;
// The selection the dialog service reports for a back-out.
constexpr int kLoadGameBackOut = G2DTarget::kNoSelection;

// The count is compared for equality alone: a value that differs from the one last noted means a
// disc error happened in between.
uint32_t DiscErrorCount()
{
    return uint32_t(gNumDiskErrors);
}

}  // namespace

// The disc error count is noted at the start, so errors from before this flow do not restart it.
LoadGameTarget::LoadGameTarget(M2MTarget* parent, const MemoryDevicePort_t& port, int32_t flags)
    : m_M2MparentTarget(parent), m_curDiskOpenCount(DiscErrorCount()), m_port(port), m_loadGameFlags(flags)
{
    TargetBegin(*this, kLoadGameClassName, TargetNames{});
    MemCardSetUpDialog(*this, kLoadGameClassName);
}

// The closing call gets true for kResultLoaded alone. A failed, cancelled or not-loaded end, and a
// flow destroyed while still running, all report false.
LoadGameTarget::~LoadGameTarget()
{
    MemCardForgetDialogs(this);
    UIObjectBaseClean();
    MemCardFlowEnded(m_loadResult == kResultLoaded);
}

// Without a manager, the device of the flow's own port.
MemoryDevice_t LoadGameTarget::GetDevice() const
{
    return m_M2MparentTarget ? m_M2MparentTarget->GetDevice() : m_port.device;
}

// ---- The frame

void LoadGameTarget::Update()
{
    if (m_loadResult != kResultRunning) return;
    // While the dialog service is changing dialogs nothing moves, not even the check timer or the
    // report of a failed end. A missing service does not hold the flow up.
    if (const G2DTarget* const service = GetULMGlobals()->m_pG2DTarget; service && service->HasPendingTransition())
        return;
    // This comes before the state switch because a dialog that never appeared brings no callback,
    // and its state would wait for one for ever.
    if (AnswerUnshownDialog()) return;

    switch (m_state) {
        case STATE_INITIALIZING:
            m_state = STATE_CHECKING;
            SpawnCheckingDialog(false);
            break;
        case STATE_RETURNFAILED:
            m_loadResult = kResultFailed;
            return;
        case STATE_MEMCARDREMOVED:
            // The state changes before the next device check, which leaves STATE_RETURNNOCARD
            // alone. If that state were checked too, the absent card would hide this dialog and
            // ask for it again, over and over, before the player could answer.
            m_state = STATE_RETURNNOCARD;
            SpawnCardRemovedDialog();
            break;
        case STATE_CHECKING_TIMED:
            // Keeps the checking notice up for kCheckDelaySeconds more. When the time is over the
            // flag is raised as if an answer had come, so the next Update passes the gate below
            // and Act runs the card checks. The early return puts off the disc and device
            // questions until then.
            m_delayTimer -= _dt;
            if (m_delayTimer <= 0.0f) {
                m_state = STATE_CHECKCARD;
                m_bSelectionMade = true;
            }
            return;
        default:
            break;
    }
    if (!CheckDiscAndDevice()) return;
    if (!m_bSelectionMade) return;
    // Lowered before Act, not after: Act's branches raise it again when the state they choose
    // should be worked on at the next Update without waiting for the player.
    m_bSelectionMade = false;
    Act();
}

// Nobody can answer a question the service did not show, and the player
// cannot take the load on from it: the load ends as failed.
bool LoadGameTarget::AnswerUnshownDialog()
{
    switch (m_unshown.Take()) {
        // A notice asks nothing, so the flow goes on as if it had been shown: an unshown checking
        // notice still starts the timer, and an unshown loading notice still lets the load begin.
        case MemCardUnshownDialog::kNotice:
            ZeroInputCallback();
            return true;
        case MemCardUnshownDialog::kQuestion:
            Fail();
            return true;
        default:
            return false;
    }
}

// Neither is asked while the device works or a dialog of its own is up
// that only the player's answer ends.
bool LoadGameTarget::CheckDiscAndDevice()
{
    switch (m_state) {
        case STATE_CHECKING:
        case STATE_LOADING:
        case STATE_FORMATTING:
        case STATE_DELETE_FILE:
        case STATE_RETURNNOCARD:
        case STATE_RETURNFAILED:
            return true;
        default:
            break;
    }
    // A disc-error screen came and went: what was asked may be stale.
    if (DiscErrorCount() != m_curDiskOpenCount) {
        Hide();
        Restart();
        // Taken over after the restart, so one change of the count restarts the flow once. With
        // the old count kept, later updates would find the same difference and restart again.
        m_curDiskOpenCount = DiscErrorCount();
        return false;
    }
    // Starts as absent, so a query that left it unwritten would count as a removed card.
    bool present = false;
    VoksMemCardWrap::IsCardInSlot(m_port.device, present);
    if (!present) {
        Hide();
        // A waiting answer belongs to the dialog just hidden and must not act on the state that
        // follows.
        m_bSelectionMade = false;
        m_state = STATE_MEMCARDREMOVED;
        return false;
    }
    bCheckingBothSlots = false;
    bOnOtherSlot = false;
    return true;
}

// Reached with the answer already taken. Some states open their dialog here and stay, such as
// STATE_LOADCONFIRM, whose answer then picks the next state. Others had their dialog opened on the
// way in, so being here means it was answered: STATE_CARDCORRUPT goes straight on to the first
// format question.
void LoadGameTarget::Act()
{
    switch (m_state) {
        case STATE_CHECKCARD:
            // On false the checks have already set the state and dialog, or the result, that ends
            // this attempt, so nothing may be changed here. A load the player has already
            // confirmed skips the question.
            if (PerformMemoryCardChecks()) {
                m_state = m_bLoadConfirmed ? STATE_STARTLOAD : STATE_LOADCONFIRM;
                m_bSelectionMade = true;
            }
            return;
        case STATE_LOADCONFIRM:
            return SpawnLoadConfirmDialog();
        case STATE_STARTLOAD:
            // The pass must be back at 0 before the loading state is worked on, or the load would
            // be taken up in the middle.
            m_loadGamePass = 0;
            m_state = STATE_LOADING;
            return SpawnLoadingDialog();
        case STATE_LOADING:
            return BackgroundPerformLoad();
        case STATE_LOADFAILED:
            return SpawnLoadFailedDialog();
        case STATE_CARDCORRUPT:
            m_state = STATE_FORMATDECIDE;
            return SpawnFormatDecideDialog();
        case STATE_FORMATDECIDE:
            m_state = STATE_FORMATCONFIRM;
            return SpawnFormatConfirmDialog();
        case STATE_FORMATCONFIRM:
            m_state = STATE_FORMATTING;
            return SpawnFormattingDialog();
        case STATE_FORMATCANCEL:
        case STATE_FORMATFAIL:
        case STATE_FORMATSUCCESS:
            return SpawnStateDialog(m_state);
        case STATE_FORMATTING:
            return Format();
        case STATE_DELETE_FILE:
            // The outcome is not read here. The card checks run again from the top, and what they
            // find on the card decides how the flow goes on.
            VoksMemCardWrap::DeleteFile(m_port);
            m_state = STATE_CHECKCARD;
            m_bSelectionMade = true;
            return;
        default:
            return;
    }
}

// Runs once the formatting notice has reported through ZeroInputCallback. Resets, which
// SpawnFormattingDialog turned off, are allowed again before the first return, so every way out
// restores them.
void LoadGameTarget::Format()
{
    const EMC_OpStatus status = VoksMemCardWrap::FormatCard(m_port.device);
    Hide();
    MemCardAllowResets(true);
    if (status == EMC_NOCARD) {
        // No flag is needed for this state: Update handles it ahead of the flag's gate. The
        // success and failure states below do need it, since Act opens their dialogs.
        m_state = STATE_MEMCARDREMOVED;
        return;
    }
    if (status == EMC_SUCCESS) {
        // A successful status is not taken as proof. The card is asked again, and one that still
        // reads as unformatted ends in STATE_FORMATFAIL.
        bool formatted = false;
        if (VoksMemCardWrap::IsCardFormatted(m_port.device, formatted) == EMC_NOCARD) {
            m_state = STATE_MEMCARDREMOVED;
            return;
        }
        m_state = formatted ? STATE_FORMATSUCCESS : STATE_FORMATFAIL;
    } else {
        m_state = STATE_FORMATFAIL;
    }
    m_bSelectionMade = true;
}

// ---- The answers

void LoadGameTarget::ZeroInputCallback()
{
    switch (m_state) {
        case STATE_CHECKING:
            m_state = STATE_CHECKING_TIMED;
            m_delayTimer = kCheckDelaySeconds;
            return;
        case STATE_LOADING:
        case STATE_FORMATTING:
        case STATE_DELETE_FILE:
            m_bSelectionMade = true;
            return;
        default:
            return;
    }
}

// The flag decides how backing away is reported: with kFlagCancelResult the owner sees
// kResultCancelled, without it the same choice counts as a failure.
void LoadGameTarget::Cancel()
{
    if (m_loadGameFlags & kFlagCancelResult) {
        m_loadResult = kResultCancelled;
        m_bSelectionMade = false;
        return;
    }
    Fail();
}

void LoadGameTarget::StartDeleting()
{
    m_state = STATE_DELETE_FILE;
    m_bSelectionMade = true;
    SpawnCheckingDialog(true);
}

// The flag is raised first for every answer, so a branch that leaves the state as it is still
// sends Act into it. That is how "yes" works in the format questions: selection 0 changes nothing
// here, and Act moves STATE_FORMATDECIDE on to STATE_FORMATCONFIRM, and that one on to
// STATE_FORMATTING.
void LoadGameTarget::SelectionCallback(int selection)
{
    m_bSelectionMade = true;
    const bool twoRows = (m_loadGameFlags & kFlagTwoRows) != 0;
    const bool backOut = selection == kLoadGameBackOut;
    switch (m_state) {
        case STATE_LOADCONFIRM:
            if (selection == 0) {
                m_bLoadConfirmed = true;
                m_state = STATE_STARTLOAD;
            } else if (selection == 1 || backOut) {
                Fail();
            }
            return;
        case STATE_WRONGDEVICE:
        case STATE_CARDDAMAGED:
        case STATE_FORMATFAIL:
            // The row numbers follow the layout on screen. With kFlagTwoRows the rows are retry 0
            // and cancel 1; without it they are retry 0, continue 1 and cancel 2. Selection 1
            // therefore cancels in the first form and ends as kResultNotLoaded in the second.
            if (selection == 0)
                Restart();
            else if (backOut)
                Fail();
            else if (selection == (twoRows ? 1 : 2))
                Cancel();
            else if (!twoRows && selection == 1)
                m_loadResult = kResultNotLoaded;
            return;
        case STATE_CARDCORRUPT:
            // Going on to the format questions leaves the state, whose own
            // update asks them.
            if (selection == 0)
                Restart();
            else if (backOut)
                Fail();
            else if (twoRows && selection == 2)
                Cancel();
            else if (!twoRows && selection == 1)
                m_loadResult = kResultNotLoaded;
            return;
        case STATE_LOADFAILED:
        case STATE_INVALIDSAVE:
            // The delete row changes place: it is row 0 with kFlagTwoRows, where row 1 cancels,
            // and row 1 without it, where row 0 goes on without a load. A back-out matches neither
            // row and fails.
            if (selection == (twoRows ? 0 : 1))
                StartDeleting();
            else if (twoRows && selection == 1)
                Cancel();
            else if (!twoRows && selection == 0)
                m_loadResult = kResultNotLoaded;
            else
                Fail();
            return;
        case STATE_FORMATDECIDE:
        case STATE_FORMATCONFIRM:
            if (selection == 1 || backOut) m_state = STATE_FORMATCANCEL;
            return;
        case STATE_FORMATCANCEL:
            // "Yes" gives up the format. "No" returns to STATE_CARDCORRUPT with the flag raised,
            // so Act leads directly to the first format question and the corrupt-card text is not
            // shown again.
            if (selection == 0)
                Cancel();
            else if (selection == 1 || backOut)
                m_state = STATE_CARDCORRUPT;
            return;
        case STATE_FORMATSUCCESS:
            // A formatted card is not taken as ready; it goes through all the checks again.
            m_state = STATE_CHECKCARD;
            return;
        case STATE_RETURNNOCARD:
            if (selection == 0) {
                bCheckingBothSlots = false;
                Restart();
            } else if (selection == 1 || backOut) {
                Fail();
            }
            return;
        // There is one button and nothing to load, so a back-out and "ok" end alike.
        case STATE_NOSAVE:
            m_loadResult = kResultCancelled;
            return;
        default:
            Fail();
            return;
    }
}

// ---- The checks

bool LoadGameTarget::ReportDeviceGone()
{
    Hide();
    m_state = STATE_MEMCARDREMOVED;
    return false;
}

bool LoadGameTarget::ReportCorrupt()
{
    m_state = STATE_CARDCORRUPT;
    SpawnCardCorruptDialog();
    return false;
}

// Also serves an unformatted card, which holds no save either. With kFlagTwoRows the player is
// told and the end is kResultCancelled; without it the flow ends silently as kResultNotLoaded.
bool LoadGameTarget::ReportNoSave()
{
    if (m_loadGameFlags & kFlagTwoRows) {
        m_state = STATE_NOSAVE;
        SpawnNoSaveDialog();
        return false;
    }
    Hide();
    m_loadResult = kResultNotLoaded;
    return false;
}

// Asks from the general to the particular and stops at the first problem: kind of device, damage,
// corruption, format, presence of a save, validity of the save. The card can be pulled between two
// questions, so each call is tested for EMC_NOCARD. True means that no dialog was opened and the
// load may go on.
bool LoadGameTarget::PerformMemoryCardChecks()
{
    bool wrong = false;
    if (VoksMemCardWrap::IsWrongDevice(m_port.device, wrong) == EMC_NOCARD) return ReportDeviceGone();
    if (wrong) {
        m_state = STATE_WRONGDEVICE;
        SpawnWrongDeviceDialog();
        return false;
    }

    // From here on the start values assume the worst: damaged, corrupt and invalid begin as true,
    // formatted and exists as false. A query that failed without writing its answer would stop the
    // load, not let it through.
    bool damaged = true;
    if (VoksMemCardWrap::IsCardDamaged(m_port, damaged) == EMC_NOCARD) return ReportDeviceGone();
    if (damaged) {
        m_state = STATE_CARDDAMAGED;
        SpawnCardDamagedDialog();
        return false;
    }

    bool corrupt = true;
    if (VoksMemCardWrap::IsCardCorrupted(m_port, corrupt) == EMC_NOCARD) return ReportDeviceGone();
    if (corrupt) return ReportCorrupt();

    bool formatted = false;
    const EMC_OpStatus format = VoksMemCardWrap::IsCardFormatted(m_port.device, formatted);
    if (format == EMC_NOCARD) return ReportDeviceGone();
    // A card of the wrong type goes to the corrupt-card dialog, and so to the format questions,
    // whatever the formatted value says. This must stay ahead of the test below, which would treat
    // it as a card without a save.
    if (format == EMC_WRONGCARDTYPE) return ReportCorrupt();
    if (!formatted) return ReportNoSave();

    bool exists = false;
    if (VoksMemCardWrap::HasSavedGame(m_port, exists) == EMC_NOCARD) return ReportDeviceGone();
    if (!exists) return ReportNoSave();

    bool invalid = true;
    if (VoksMemCardWrap::HasInvalidGame(m_port, invalid) == EMC_NOCARD) return ReportDeviceGone();
    if (invalid) {
        m_state = STATE_INVALIDSAVE;
        SpawnInvalidSaveDialog();
        return false;
    }
    return true;
}

// ---- The load

void LoadGameTarget::BackgroundPerformLoad()
{
    switch (m_loadGamePass) {
        case 0:
            // Update has just lowered the flag. Raising it before the early return is what brings
            // the next Update back here; without it the polling would stop after one call.
            m_bSelectionMade = true;
            if (!BGCall_IsComplete()) return;
            if (_pResLoader) _pResLoader->EnableReloads(false);
            // The filter covers the player's controller for the length of the load. Its number is
            // kept in m_filterId because pass 1 needs it to take the same filter off again.
            if (EController* const pad = MemCardPlayersController())
                m_filterId = int32_t(pad->AddFilter(kLoadGameAllButtons, kGrabFilterName, kGrabFilterPriority));
            g_backgroundLoadInProgress = 1;
            BGCall_PerformLoad();
            m_loadGamePass = 1;
            return;
        case 1:
            m_bSelectionMade = true;
            if (!BGCall_IsComplete()) return;
            g_backgroundLoadInProgress = 0;
            if (EController* const pad = MemCardPlayersController()) pad->RemoveFilter(uint32_t(m_filterId));
            m_filterId = 0;
            m_loadGamePass = 2;
            return;
        default:
            Hide();
            // Read only after the background call is complete. PerformLoad sets this to true at
            // its start and lowers it on failure, so an earlier look could take a running load for
            // a successful one.
            if (m_bPerformLoad) {
                m_loadResult = kResultLoaded;
            } else {
                m_state = STATE_LOADFAILED;
                m_bSelectionMade = true;
            }
            m_loadGamePass = 0;
            return;
    }
}

// Without a background thread the routine cannot run: the call is never
// started, so the load is seen done at once and ends as failed.
void LoadGameTarget::BGCall_PerformLoad()
{
    if (!_pBackground) return;
    // Start is paired with the End that the background routine calls last, so it must not run when
    // there is no thread to reach that End. The routine works on this object, which has to stay
    // alive until it is done.
    BG::Start();
    _pBackground->ExecuteArgRoutine(&BGExec_PerformLoad, this);
}

void LoadGameTarget::BGExec_PerformLoad(void* arg)
{
    if (auto* const flow = static_cast<LoadGameTarget*>(arg)) flow->PerformLoad();
    BG::End();
}

// A save whose neighbourhood does not rebuild is a failed load too: the
// game would otherwise start on a half-loaded world reported as loaded.
// Either way no part of a failed load stays in the save image.
bool LoadGameTarget::PerformLoad()
{
    m_bPerformLoad = true;
    NghResFile::ResetChecksums();
    NghResFile* const image = GetNghResFile();
    // The neighbourhood is rebuilt only if the read succeeded; after a failed read the second call
    // is skipped and the save image is flushed at once.
    const bool loaded = VoksMemCardWrap::LoadGame(m_port) == EMC_SUCCESS && GetGameData()->LoadSavedNeighborhood();
    if (!loaded) {
        if (image) image->FlushAllData();
        m_bPerformLoad = false;
    }
    return m_bPerformLoad;
}

// ---- The dialogs

namespace {

// The position of a label is the selection number SelectionCallback receives, so reordering labels
// here changes what the answers do. The layouts without labels belong to notices, whose states go
// on through ZeroInputCallback.
constexpr MemCardDialogLayout kLoadChecking{"ngc_info_checkingdata_body", {}, 0, false, true};
constexpr MemCardDialogLayout kLoadWrongDevice{nullptr, {"retry", "cancel"}, 0, true, true};
constexpr MemCardDialogLayout kLoadWrongDevice3{nullptr, {"retry", "ngc_continue", "cancel"}, 0, true, true};
constexpr MemCardDialogLayout kLoadCardDamaged{"ngc_ok_damaged_body", {"retry", "cancel"}, 0, true, true};
constexpr MemCardDialogLayout kLoadCardDamaged3{"ngc_ok_damaged_body", {"retry", "ngc_continue", "cancel"}, 0, true,
                                                true};
constexpr MemCardDialogLayout kLoadCardCorrupt{"ngc_ok_corrupt_body", {"ok"}, 0, true, true};
// This and the next layout both have two rows but different ones: delete and cancel with
// kFlagTwoRows, continue and delete without it. The two load-failed layouts follow the same
// pattern, which lets both states share one branch in SelectionCallback.
constexpr MemCardDialogLayout kLoadInvalidSave{"ngc_ok_wrongsavedgame_body", {"ngc_deletefile", "cancel"}, 0, true,
                                               true};
constexpr MemCardDialogLayout kLoadInvalidSave2{"ngc_ok_wrongsavedgame_body", {"ngc_continue", "ngc_deletefile"}, 0,
                                                true, true};
constexpr MemCardDialogLayout kLoadNoSave{"ngc_ok_nosavedgame_body", {"ok"}, 0, true, true};
constexpr MemCardDialogLayout kLoadConfirm{"ngc_yesno_loadgame_confirm_memcard_body", {"yes", "no"}, 0, true, true};
constexpr MemCardDialogLayout kLoadLoading{"ngc_info_loadingdata_body", {}, 0, false, true};
constexpr MemCardDialogLayout kLoadFailed{"ngc_ok_loadfailed_body", {"ngc_deletefile", "cancel"}, 0, true, true};
constexpr MemCardDialogLayout kLoadFailed2{"ngc_ok_loadfailed_body", {"ngc_continue", "ngc_deletefile"}, 0, true,
                                           true};
// Internal memory is never taken out; when it cannot be reached all the
// same, its dialog needs a text, or the service would never show it.
constexpr MemCardDialogLayout kLoadCardRemoved{"ngc_retry_nodevice_body", {"retry", "cancel"}, 0, true, false};
constexpr MemCardDialogLayout kLoadFormatDecide{nullptr, {"yes", "no"}, 1, true, false};
constexpr MemCardDialogLayout kLoadFormatConfirm{nullptr, {"yes", "no"}, 1, true, false};
constexpr MemCardDialogLayout kLoadFormatting{nullptr, {}, 0, false, false};
constexpr MemCardDialogLayout kLoadFormatCancel{nullptr, {"yes", "no"}, 0, true, false};
constexpr MemCardDialogLayout kLoadFormatFail{nullptr, {"retry", "cancel"}, 0, true, false};
constexpr MemCardDialogLayout kLoadFormatFail3{nullptr, {"retry", "ngc_continue", "cancel"}, 0, true, false};
constexpr MemCardDialogLayout kLoadFormatSuccess{nullptr, {"ok"}, 0, true, false};

}  // namespace

// The text depends on the device as well as on the layout, so layouts with a null body still go
// through MemCardBody.
void LoadGameTarget::ShowDialog(const MemCardDialogLayout& layout)
{
    ShowDialog(layout, MemCardBody(layout.body, GetDevice()));
}

// All dialogs of this flow pass through here, so m_unshown can tell AnswerUnshownDialog about one
// that did not appear.
void LoadGameTarget::ShowDialog(const MemCardDialogLayout& layout, const BString2& text)
{
    m_unshown.Show(*this, layout, text, kLoadGameClassName);
}

void LoadGameTarget::SpawnStateDialog(LoadState state)
{
    switch (state) {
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

// On a memory card only the deleting form has a body.
void LoadGameTarget::SpawnCheckingDialog(bool deleting)
{
    if (m_M2MparentTarget) m_M2MparentTarget->HideWidget();
    // The deleting text is used for memory cards alone. On DEVICE_HDD a deletion shows the same
    // body as a check.
    const bool card = GetDevice() != DEVICE_HDD;
    ShowDialog(kLoadChecking, deleting && card ? EGlobal::GetMemCardString("ngc_info_deletingdata_body")
                                               : MemCardBody(kLoadChecking.body, GetDevice()));
    // Stays off through the timer, the checks and a deletion until a question that waits for the
    // player allows interruptions again.
    MemCardAllowInterruptions(false);
}

void LoadGameTarget::SpawnWrongDeviceDialog()
{
    ShowDialog((m_loadGameFlags & kFlagTwoRows) ? kLoadWrongDevice : kLoadWrongDevice3);
    MemCardAllowInterruptions(true);
}

void LoadGameTarget::SpawnCardDamagedDialog()
{
    ShowDialog((m_loadGameFlags & kFlagTwoRows) ? kLoadCardDamaged : kLoadCardDamaged3);
    MemCardAllowInterruptions(true);
}

void LoadGameTarget::SpawnCardCorruptDialog()
{
    ShowDialog(kLoadCardCorrupt);
    MemCardAllowInterruptions(true);
}

void LoadGameTarget::SpawnInvalidSaveDialog()
{
    ShowDialog((m_loadGameFlags & kFlagTwoRows) ? kLoadInvalidSave : kLoadInvalidSave2);
    MemCardAllowInterruptions(true);
}

void LoadGameTarget::SpawnNoSaveDialog()
{
    ShowDialog(kLoadNoSave);
    MemCardAllowInterruptions(true);
}

void LoadGameTarget::SpawnLoadConfirmDialog()
{
    ShowDialog(kLoadConfirm);
    MemCardAllowInterruptions(true);
}

void LoadGameTarget::SpawnLoadingDialog()
{
    ShowDialog(kLoadLoading);
    MemCardAllowInterruptions(false);
}

void LoadGameTarget::SpawnLoadFailedDialog()
{
    ShowDialog((m_loadGameFlags & kFlagTwoRows) ? kLoadFailed : kLoadFailed2);
    MemCardAllowInterruptions(true);
}

void LoadGameTarget::SpawnCardRemovedDialog()
{
    if (m_M2MparentTarget) m_M2MparentTarget->HideWidget();
    ShowDialog(kLoadCardRemoved);
    MemCardAllowInterruptions(true);
}

// The format dialogs leave the interruption setting alone. They are reached through the
// corrupt-card state, whose dialog has already allowed interruptions.
void LoadGameTarget::SpawnFormatDecideDialog()
{
    ShowDialog(kLoadFormatDecide);
}

void LoadGameTarget::SpawnFormatConfirmDialog()
{
    ShowDialog(kLoadFormatConfirm);
}

void LoadGameTarget::SpawnFormattingDialog()
{
    // Turned off before the notice is requested, so resets are already barred when the format
    // begins; Format allows them again.
    MemCardAllowResets(false);
    ShowDialog(kLoadFormatting);
}

void LoadGameTarget::SpawnFormatCancelDialog()
{
    ShowDialog(kLoadFormatCancel);
}

void LoadGameTarget::SpawnFormatFailDialog()
{
    ShowDialog((m_loadGameFlags & kFlagTwoRows) ? kLoadFormatFail : kLoadFormatFail3);
}

void LoadGameTarget::SpawnFormatSuccessDialog()
{
    ShowDialog(kLoadFormatSuccess);
}
