/*
 * Runs one memory-card visit for the game flow, from the source stored in "MEM_source" to a single
 * flow request at the end. The source picks the first mode: ask a question, save at once, or let
 * the main menu's choice decide between loading and a new game. Once the movie has loaded, Update
 * drives everything: dialog answers change m_mode, SetCurrState creates the load or save target
 * that the mode needs, and the target's result is polled each frame. Every ending sets m_destState
 * and then WIDGETSTATE_RETURN, which posts the request, and the screen is unloaded after that. A
 * new ending must keep that order, because HideWidget resets the widget state.
 */
#include "target/game/ui/targets/M2MTarget.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/ngc/ENgcReset.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/VoksMemCardWrap.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/statemachine/FlowTrace.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/LoadGameTarget.h"
#include "target/game/ui/targets/MMUTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <cstring>

namespace {

// The result the flow is handed back, traced as it is set.
void M2MSetResult(int32_t result)
{
    // In the save flows 1 means the flow may go on as if saved, which includes the player
    // answering "no" to saving, and 0 means it must go back.
    UIDB::UIDBSetInt("MEM_result", result);
    FlowTrace::Value("MEM_result", result);
}


using Flow = StateMachineFlow;

constexpr const char* kM2MClassName = "M2MTarget";
constexpr uint32_t kM2MAnswerSize = 32;
// The simulator's global that forbids saving while it is set.
constexpr int32_t kM2MNoSaveGlobal = 24;
// The space check's answer when only free files are short.
constexpr unsigned int kM2MOnlyFilesShort = 1;
constexpr int kM2MBackOut = G2DTarget::kNoSelection;

constexpr const char* kM2MGetNames[] = {"M2M_exists",         "M2M_swf_Type",       "M2M_swf_boxWidth",
                                        "M2M_swf_boxHeight1", "M2M_swf_boxHeight2", "M2M_swf_boxHeight3"};
constexpr const char* kM2MSetNames[] = {"M2M_loaded",   "M2M_DPAD_UP",       "M2M_DPAD_DOWN",
                                        "M2M_X_BUTTON", "M2M_CANCEL_BUTTON", "M2M_SELECT_BUTTON"};
constexpr const char* kM2MTextNames[] = {"M2M_body_text",  "M2M_item_text0", "M2M_item_text1",
                                         "M2M_item_text2", "M2M_item_text3", "M2M_item_text4",
                                         "M2M_item_text5", "M2M_item_text6", "M2M_item_text7"};
constexpr const char kM2MItemTextPrefix[] = "M2M_item_text";

// The requests the manager ends with; any other destination posts nothing.
constexpr Flow::eGameState kM2MDestinations[] = {
    Flow::GAMESTATE_MAINMENU,
    Flow::GAMESTATE_CAF_ANIMATION,
    Flow::GAMESTATE_HUD,
    Flow::GAMESTATE_PAUSE_MENU,
    Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU,
    Flow::GAMESTATE_MEMORY_TARGET_LOAD_ACCEPTED,
    Flow::GAMESTATE_MEMORY_TARGET_LOAD_CANCELED,
    Flow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_ACCEPTED,
    Flow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_CANCELED,
    Flow::GAMESTATE_PREGAME,
    Flow::GAMESTATE_PREGAME_SAVEMENU,
};

// Both the load and the save use this port. The new-game check builds its own port with SAVENUM_1
// instead.
const MemoryDevicePort_t kM2MSavePort(DEVICE_HDD, SAVENUM_EXCLUSIVE);

constexpr MemCardDialogLayout kM2MCreateAVokSave{"ngc_yesno_savebeforedovexit_body", {"yes", "no", "cancel"}, 0,
                                                 true, false};
constexpr MemCardDialogLayout kM2MGameSave{"ngc_yesno_savebeforequit_body", {"yes", "no", "cancel"}, 0, true, false};
constexpr MemCardDialogLayout kM2MLeaveWithoutSaving{"ngc_yesno_nosavebeforequit_body", {"yes", "no"}, 1, true, false};
// The body is null because two texts share this layout; SpawnNoSpaceDialog picks one when it shows
// the dialog.
constexpr MemCardDialogLayout kM2MNoSpace{nullptr, {"ngc_continue", "ngc_manage_memcard"}, 0, true, true};

void FlushSaveImage()
{
    if (NghResFile* const image = GetNghResFile()) image->FlushAllData();
}

bool IsDestination(Flow::eGameState state)
{
    // A linear search is enough for this short list. GAMESTATE_NONE is not in it, so a source
    // without a destination ends without posting a request.
    for (const Flow::eGameState d : kM2MDestinations)
        if (d == state) return true;
    return false;
}

// Saving is possible unless the screen on show forbids it, a player is in
// social mode or the simulator's no-save global is set.
bool SavingPossible()
{
    if (!EGlobal::IsSaveGameEnabled()) return false;
    if (EGlobal::IsPlayerInSocialMode(0) || EGlobal::IsPlayerInSocialMode(1)) return false;
    const cSimulator* const sim = GetSimulator();
    // Without a simulator there is no global that could forbid the save, so the answer is yes.
    return !sim || sim->GetGlobal(kM2MNoSaveGlobal) == 0;
}

}  // namespace

M2MTarget::M2MTarget()
{
    BindTarget(*this, kM2MClassName);
    UIObjectBaseInit();
    TargetInstallNames(*this, {kM2MGetNames, kM2MSetNames, kM2MTextNames});
    Install2DObject("M2M_icon", kBlankShaderID, 0);
    InstallAudio("M2M_NAVIGATE_SOUND", G2DTarget::kMoveSound);
    InstallAudio("M2M_SELECT_SOUND", G2DTarget::kAcceptSound);
    InstallAudio("M2M_BADSELECT_SOUND", kErrorSoundID);
    MemCardSetUpDialog(*this, kM2MClassName);

    // The source is read once here and kept, and the two flags derived from it later choose the
    // save target's flags. SelectionCallback reads "MEM_source" again for itself.
    m_source = UIDB::UIDBGetInt("MEM_source");
    FlowTrace::Value("MEM_source", m_source);
    m_bInCreateAVok = m_source == kSourceCreateAVok;
    m_bInNeightborhood = m_source == kSourceNeighborhoodSaveQuit || m_source == kSourceNeighborhoodSavePlay;
    // The filter stays on until UnloadDialog pops it by this id, so the id must be kept for the
    // whole life of the manager.
    m_filterId = pushKelButtonFilterALL(m_className);
    if (!TargetCursorStopped()) CURTarget::Instance()->DelVisibilityRef(m_CURRefID, "M2MTarget::M2MTarget");
    InstallUpdate(UIUpdateTable::eBeforeFlashPriority);
    // The screen is loaded only if it is not managed already. Update does nothing until its movie
    // reports "M2M_loaded".
    if (UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager;
        screens && !screens->IsScreenManaged(UIScreenID_M2M))
        screens->LoadUIScreen(UIScreenID_M2M);

    switch (m_source) {
        case kSourceMainMenu:
            // The main menu has already made the choice, so no question is asked: the set flag
            // makes the first working Update act on the mode as if a dialog had been answered.
            m_bSelectionMade = true;
            break;
        case kSourceCreateAVok:
            m_mode = kModeAskSave;
            break;
        case kSourcePauseSave:
        case kSourceNeighborhoodSaveQuit:
        case kSourcePauseSaveQuit:
        case kSourceNeighborhoodSavePlay:
            // The save target is not created here. Start does it through SetCurrState once the
            // movie has loaded, so no save dialog appears before that.
            m_mode = kModeSaving;
            m_port = kM2MSavePort;
            m_widgetState = WIDGETSTATE_INVISIBLE;
            break;
        case kSourceOptionsQuit:
            // When saving is forbidden the player is asked only whether to leave without saving,
            // and is not offered a save that could not be made.
            m_mode = SavingPossible() ? kModeAskSave : kModeAskLeave;
            break;
        default:
            // Nobody would ever post the request that deletes the manager,
            // and it holds every button: the game would stand for good.
            ULMDbgTrace("M2MTarget: \"MEM_source\" %d asks for nothing; ended as a failure\n", m_source);
            // Both choices are in kM2MDestinations, so the request does go out. With a main menu
            // present the flow sees a cancelled load, otherwise it returns to the pause menu's
            // game submenu.
            m_destState = GetGameData()->m_pMMUTarget ? Flow::GAMESTATE_MEMORY_TARGET_LOAD_CANCELED
                                                       : Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU;
            m_widgetState = WIDGETSTATE_RETURN;
            break;
    }
    m_entryMode = m_mode;
    // Clears what an earlier visit left behind. The leave-without-saving question never sets a
    // result, so the flow reads this 0 after it.
    M2MSetResult(0);
    ClearTexts();
}

M2MTarget::~M2MTarget()
{
    MemCardForgetDialogs(this);
    // In WIDGETSTATE_UNLOADED Update has already unloaded the dialog, and doing it again would pop
    // the button filter a second time. Deleting the target afterwards is harmless, since the
    // pointer is null by then.
    if (m_widgetState != WIDGETSTATE_UNLOADED) UnloadDialog();
    DeleteSaveLoadTarget();
    if (!TargetCursorStopped()) CURTarget::Instance()->AddVisibilityRef(m_CURRefID, "M2MTarget::~M2MTarget");
    UIObjectBaseClean();
}

// ---- The movie

void M2MTarget::SetVariable(const char* name, const char*)
{
    // The widget never shows in these flows, so its buttons have nothing
    // to move or take.
    if (varcmp(name, "M2M_loaded")) m_M2MLoaded = true;
}

// Answers the movie's queries by name. Only the first and third box heights depend on members; an
// unknown name gets an empty text.
char* M2MTarget::GetVariable(const char* name)
{
    if (varcmp(name, "M2M_exists")) return TargetAnswerText("loaded", kM2MAnswerSize);
    if (varcmp(name, "M2M_swf_Type")) return TargetAnswerNumber(2, kM2MAnswerSize);
    if (varcmp(name, "M2M_swf_boxWidth")) return TargetAnswerNumber(432, kM2MAnswerSize);
    // A height of 100 is answered as 132 and a height of 0 as 32. A negative height is passed on
    // as -1, without the added 32.
    if (varcmp(name, "M2M_swf_boxHeight1"))
        return TargetAnswerNumber(m_boxHeight >= 0 ? m_boxHeight + 32 : -1, kM2MAnswerSize);
    if (varcmp(name, "M2M_swf_boxHeight2")) return TargetAnswerNumber(0, kM2MAnswerSize);
    if (varcmp(name, "M2M_swf_boxHeight3")) return TargetAnswerNumber(int32_t(m_optionHeight), kM2MAnswerSize);
    return TargetAnswerText("", kM2MAnswerSize);
}

char16_t* M2MTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "M2M_body_text")) return TargetLocalizableAnswer(m_body);
    constexpr size_t prefix = sizeof kM2MItemTextPrefix - 1;
    // The prefix is 13 characters long, so "M2M_item_text3" has its digit at index 13 and its end
    // at index 14, and gives m_item_text[3]. "M2M_item_text10" fails the end check and gets the
    // empty text. A single digit is read, so kItems must not exceed 10.
    if (name && std::strncmp(name, kM2MItemTextPrefix, prefix) == 0 && name[prefix] >= '0' &&
        name[prefix] < char('0' + kItems) && name[prefix + 1] == 0)
        return TargetLocalizableAnswer(m_item_text[name[prefix] - '0']);
    return TargetLocalizableAnswer(u"");
}

void M2MTarget::HideWidget()
{
    // This overwrites whatever state was set before, so callers that want WIDGETSTATE_RETURN or
    // WIDGETSTATE_UNLOADING must set it after calling HideWidget.
    m_widgetState = WIDGETSTATE_INVISIBLE;
    ++m_hideWidgetCount;
    reflow.OpenReflowBlock();
    for (const char* element : {"M2M", "M2M_items", "M2M_body"}) {
        reflow.Reflow_Id(element);
        reflow.Reflow_Visibility(false);
    }
    reflow.SubmitReflowBlock();
}

void M2MTarget::ClearTexts()
{
    m_body = u"";
    for (BString2& text : m_item_text) text = u"";
}

// ---- The frame

void M2MTarget::Update()
{
    if (!m_M2MLoaded || m_widgetState == WIDGETSTATE_UNLOADED) return;
    const G2DTarget* const service = GetULMGlobals()->m_pG2DTarget;
    // Nothing moves while the dialog service is between two dialogs, so the steps below do not act
    // on a dialog that is still changing.
    if (service && service->HasPendingTransition()) return;
    if (!m_bStarted) Start();
    if (AnswerUnshownDialog()) return;
    // A change of widget state waits until no dialog is up. The flow request and the unloading
    // that follow WIDGETSTATE_RETURN therefore cannot start under an open question.
    if (!(service && service->IsG2DSpawned()) && m_widgetState != m_widgetStatePrev) UpdateWidgetState();
    if (m_widgetState == WIDGETSTATE_UNLOADING) {
        // The screen is unloaded only once it is ready, and until then this is tried again every
        // frame. WIDGETSTATE_UNLOADED then stops Update at its first line.
        if (FlashScreenReady(UIScreenID_M2M)) {
            UnloadDialog();
            m_widgetState = WIDGETSTATE_UNLOADED;
        }
        return;
    }
    if (m_bSelectionMade) {
        // The flag is cleared before the switch because Decide may set it again. PrepareNewGame
        // relies on this: it sets the flag with a no-space mode, and the next Update shows the
        // dialog.
        m_bSelectionMade = false;
        switch (m_mode) {
            case kModeDecide:
                Decide();
                break;
            case kModeNoSpace:
                SpawnNoSpaceDialog(SaveGameTarget::NOSPACE);
                break;
            case kModeNoSpaceFiles:
                SpawnNoSpaceDialog(SaveGameTarget::NOSPACE_FILES);
                break;
            default:
                break;
        }
    }
    // The mode becomes kModeLoaded inside the poll below, so a finished load is started one frame
    // later.
    if (m_mode == kModeLoaded) StartLoadedGame();
    PollLoadSaveTarget();
}

// Nothing shows before the movie has loaded: the first question, or the
// save the source asks for, waits for it.
void M2MTarget::Start()
{
    m_bStarted = true;
    // Called directly because m_widgetState may already equal m_widgetStatePrev, in which case
    // Update would see no change and create no save target.
    if (m_mode == kModeSaving) return SetCurrState(WIDGETSTATE_INVISIBLE);
    if (m_mode == kModeAskLeave) return SpawnLeaveWithoutSavingDialog();
    if (m_mode != kModeAskSave) return;
    if (m_source == kSourceCreateAVok)
        SpawnCreateAVokSaveDialog();
    else
        SpawnGameSaveDialog();
}

// A question nobody can see is backed out of, which leaves by the way its
// caller expects for "cancel".
bool M2MTarget::AnswerUnshownDialog()
{
    if (m_unshown.Take() == MemCardUnshownDialog::kNone) return false;
    SelectionCallback(kM2MBackOut);
    return true;
}

// Without a main menu there is no choice to read, so the saved game is loaded. A choice other than
// continue or new starts nothing.
void M2MTarget::Decide()
{
    const MMUTarget* const menu = GetGameData()->m_pMMUTarget;
    if (!menu) return PrepareLoadGame();
    switch (menu->GetCurrentMainScreenChoice()) {
        case MMU_CONTINUE_EXISTING_NEIGHBORHOOD:
            return PrepareLoadGame();
        case MMU_CREATE_NEW_NEIGHBORHOOD:
            return PrepareNewGame();
        default:
            return;
    }
}

bool M2MTarget::NewGameChosen()
{
    const MMUTarget* const menu = GetGameData()->m_pMMUTarget;
    return menu && menu->GetCurrentMainScreenChoice() == MMU_CREATE_NEW_NEIGHBORHOOD;
}

void M2MTarget::PrepareLoadGame()
{
    m_bSelectionMade = true;
    // The image is flushed before the load begins, so nothing of an earlier game is left in it.
    FlushSaveImage();
    GetULMGlobals()->m_playerFamilyNumber = 0;
    m_mode = kModeLoading;
    m_port = kM2MSavePort;
    m_widgetState = WIDGETSTATE_INVISIBLE;
    // Creates the load target now. If Update later sees a state change and makes the same call,
    // the check for an existing target keeps a second one from being created.
    SetCurrState(WIDGETSTATE_INVISIBLE);
}

void M2MTarget::PrepareNewGame()
{
    // Needed for the no-space modes: it makes the next Update show their dialog.
    m_bSelectionMade = true;
    const MemoryDevicePort_t port(DEVICE_HDD, SAVENUM_1);
    bool saved = false;
    bool space = false;
    unsigned int kind = 0;
    VoksMemCardWrap::HasSavedGame(port, saved);
    VoksMemCardWrap::HasSpaceForSave(DEVICE_HDD, space, &kind);
    // An existing save is enough even without free space. For example, saved true with space false
    // is accepted, while both false with kind 1 leads to the message about files and any other
    // kind to the general one.
    if (saved || space) {
        m_mode = kModeNewGameAccepted;
        m_destState = Flow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_ACCEPTED;
        m_widgetState = WIDGETSTATE_RETURN;
        return;
    }
    m_mode = kind == kM2MOnlyFilesShort ? kModeNoSpaceFiles : kModeNoSpace;
}

void M2MTarget::StartLoadedGame()
{
    // PrepareLoadGame set this to 0, so it becomes 1 only after a load that succeeded.
    GetULMGlobals()->m_playerFamilyNumber = 1;
    m_destState = Flow::GAMESTATE_MEMORY_TARGET_LOAD_ACCEPTED;
    HideWidget();
    m_widgetState = WIDGETSTATE_RETURN;
}

// ---- The flows

void M2MTarget::PollLoadSaveTarget()
{
    if (!m_saveLoadTarget) return;
    // Load and save targets share these codes. Zero means still running. A load that answers 3
    // (not loaded) takes the default branch and ends as a cancelled load, just like 6. With 6 the
    // target is not deleted here but later in UnloadDialog.
    switch (m_saveLoadTarget->GetResult()) {
        case 0:
            return;
        case 1:
            return OnSaveLoadSucceed();
        case 4:
            // The player went on without saving.
            if (m_mode == kModeSaving) return OnSaveLoadSucceed();
            return OnSaveLoadFailed();
        case 6:
            return ReturnFailureDestination();
        default:
            return OnSaveLoadFailed();
    }
}

void M2MTarget::DeleteSaveLoadTarget()
{
    delete m_saveLoadTarget;
    m_saveLoadTarget = nullptr;
}

void M2MTarget::OnSaveLoadSucceed()
{
    // Deleting first also clears the pointer, so the poll stops and the final result is handled
    // once.
    DeleteSaveLoadTarget();
    // A load does not leave at once: it only changes the mode, and StartLoadedGame finishes the
    // job. A save sets its result and destination here.
    if (m_mode == kModeLoading) {
        m_mode = kModeLoaded;
        HideWidget();
        return;
    }
    if (m_mode != kModeSaving) return;
    M2MSetResult(1);
    m_destState = SuccessDestination(m_source);
    if (m_source == kSourceNeighborhoodSavePlay) TRCStateMachine::Monitor(true, 0);
    Leave();
}

void M2MTarget::OnSaveLoadFailed()
{
    DeleteSaveLoadTarget();
    if (m_mode == kModeLoading || m_mode == kModeSaving) ReturnFailureDestination();
}

void M2MTarget::ReturnFailureDestination()
{
    if (m_mode == kModeSaving) {
        M2MSetResult(0);
        m_destState = FailureDestination(m_source);
        // A failed or cancelled save from the neighbourhood returns to its save menu, so the
        // neighbourhood must stay loaded for the player to go on with it.
        if (m_bInNeightborhood) GetULMGlobals()->m_bKeepCurrentNGHLoaded = true;
    } else {
        m_destState = NewGameChosen() ? Flow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_CANCELED
                                      : Flow::GAMESTATE_MEMORY_TARGET_LOAD_CANCELED;
    }
    Leave();
}

void M2MTarget::Leave()
{
    HideWidget();
    m_widgetState = WIDGETSTATE_RETURN;
}

// Says where the flow goes once the game is saved or the player declined to save. The main menu
// source has no entry, because its flows set their destination themselves.
Flow::eGameState M2MTarget::SuccessDestination(int32_t source)
{
    switch (source) {
        case kSourceCreateAVok:
            return DovUtils::UseArchetype() ? Flow::GAMESTATE_CAF_ANIMATION : Flow::GAMESTATE_HUD;
        case kSourcePauseSave:
            return Flow::GAMESTATE_PAUSE_MENU;
        case kSourceOptionsQuit:
        case kSourceNeighborhoodSaveQuit:
        case kSourcePauseSaveQuit:
            return Flow::GAMESTATE_MAINMENU;
        case kSourceNeighborhoodSavePlay:
            return Flow::GAMESTATE_PREGAME;
        default:
            return Flow::GAMESTATE_NONE;
    }
}

// A failed save never quits: kSourcePauseSaveQuit leads to the main menu on success but back to
// the pause menu's game submenu here.
Flow::eGameState M2MTarget::FailureDestination(int32_t source)
{
    switch (source) {
        case kSourceCreateAVok:
            return Flow::GAMESTATE_HUD;
        case kSourcePauseSave:
        case kSourceOptionsQuit:
        case kSourcePauseSaveQuit:
            return Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU;
        case kSourceNeighborhoodSaveQuit:
        case kSourceNeighborhoodSavePlay:
            return Flow::GAMESTATE_PREGAME_SAVEMENU;
        default:
            return Flow::GAMESTATE_NONE;
    }
}

// ---- The answers

void M2MTarget::SelectionCallback(int selection)
{
    m_bSelectionMade = true;
    const int32_t source = UIDB::UIDBGetInt("MEM_source");
    const bool asked = source == kSourceCreateAVok || source == kSourceOptionsQuit;
    const bool backOut = selection == kM2MBackOut;
    switch (m_mode) {
        case kModeAskSave:
            if (selection == 0) {
                // The mode must change before SetCurrState is called, since the mode decides which
                // target is created.
                m_mode = kModeSaving;
                m_entryMode = kModeSaving;
                m_port = kM2MSavePort;
                m_widgetState = WIDGETSTATE_INVISIBLE;
                return SetCurrState(WIDGETSTATE_INVISIBLE);
            }
            // "no" leaves as a save would have, unsaved.
            if (selection == 1) {
                M2MSetResult(1);
                m_destState = SuccessDestination(source);
                if (asked) Leave();
            } else if (selection == 2 || backOut) {
                M2MSetResult(0);
                m_destState = FailureDestination(source);
                if (asked) Leave();
            }
            return;
        case kModeAskLeave:
            if (selection == 0) {
                m_destState = Flow::GAMESTATE_MAINMENU;
                Leave();
            } else if (selection == 1 || backOut) {
                m_destState = Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU;
                Leave();
            }
            return;
        case kModeNoSpace:
        case kModeNoSpaceFiles:
            if (selection == 0) {
                m_mode = kModeNewGameAccepted;
            } else if (selection == 1) {
                // The mode stays on no space while the reset is pending, so the flag has to be
                // cleared or the next Update would show the same dialog again.
                RequestReset(RESET_RETURN_TO_MENU);
                m_bSelectionMade = false;
            } else if (backOut) {
                m_mode = kModeAbandoned;
            }
            // The service reports one outcome of a dialog: its answer. The
            // closed dialog's step follows it here, as it would on its own.
            return DialogClosedCallback();
        default:
            return;
    }
}

void M2MTarget::DialogClosedCallback()
{
    // The closing step can follow an answer that has already ended the visit. Without this check
    // it would set the state back to WIDGETSTATE_RETURN and the request would be posted twice.
    if (m_widgetState == WIDGETSTATE_RETURN || m_widgetState == WIDGETSTATE_UNLOADING) return;
    if (m_mode == kModeNewGameAccepted) {
        m_destState = Flow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_ACCEPTED;
        Leave();
    } else if (m_mode == kModeAbandoned) {
        ReturnFailureDestination();
    }
}

// ---- The widget

void M2MTarget::UpdateWidgetState()
{
    // The previous state is recorded before the call because SetCurrState may change m_widgetState
    // itself. After WIDGETSTATE_RETURN it is WIDGETSTATE_UNLOADING, which then counts as a new
    // change.
    m_widgetStatePrev = m_widgetState;
    SetCurrState(m_widgetState);
}

void M2MTarget::SetCurrState(WidgetState state)
{
    switch (state) {
        case WIDGETSTATE_INVISIBLE:
            // At most one target exists at a time. Repeated calls with the same mode do nothing
            // while it lives, which is why several places may ask for this state.
            if (m_mode == kModeLoading && !m_saveLoadTarget) {
                m_saveLoadTarget = new LoadGameTarget(this, m_port, kLoadFlags);
            } else if (m_mode == kModeSaving && !m_saveLoadTarget) {
                m_saveLoadTarget =
                    new SaveGameTarget(this, m_port, m_bInCreateAVok || m_bInNeightborhood ? kSaveFlagsOffLot : kSaveFlags);
            } else if (m_mode == kModeAbandoned) {
                ReturnFailureDestination();
            }
            return;
        case WIDGETSTATE_RETURN:
            HideWidget();
            HideDialog();
            // Nothing of this save image may leak into the next game.
            if (m_destState == Flow::GAMESTATE_MAINMENU || m_destState == Flow::GAMESTATE_MEMORY_TARGET_LOAD_CANCELED)
                FlushSaveImage();
            if (IsDestination(m_destState)) Flow::SetFlowRequest(m_destState);
            // Set last, since HideWidget above has put the state back to invisible. Leaving
            // WIDGETSTATE_RETURN is also what keeps the request from being posted again.
            m_widgetState = WIDGETSTATE_UNLOADING;
            return;
        default:
            return;
    }
}

void M2MTarget::UnloadDialog()
{
    // The target holds a pointer to this manager and shows its own dialogs, so it goes before the
    // filter and the screen do.
    DeleteSaveLoadTarget();
    TargetPopFilter(m_filterId);
    TargetUnloadScreen(UIScreenID_M2M);
    ClearTexts();
}

// ---- The questions

void M2MTarget::ShowQuestion(const MemCardDialogLayout& layout, const BString2& text)
{
    m_unshown.Show(*this, layout, text, kM2MClassName);
}

void M2MTarget::SpawnCreateAVokSaveDialog()
{
    // The save and leave questions are settled entirely in SelectionCallback, so they need no
    // callback on closing.
    closeCallbackEnabled = 0;
    ShowQuestion(kM2MCreateAVokSave, EGlobal::GetMemCardString(kM2MCreateAVokSave.body));
}

void M2MTarget::SpawnGameSaveDialog()
{
    closeCallbackEnabled = 0;
    ShowQuestion(kM2MGameSave, EGlobal::GetMemCardString(kM2MGameSave.body));
}

void M2MTarget::SpawnLeaveWithoutSavingDialog()
{
    closeCallbackEnabled = 0;
    ShowQuestion(kM2MLeaveWithoutSaving, EGlobal::GetMemCardString(kM2MLeaveWithoutSaving.body));
}

void M2MTarget::SpawnNoSpaceDialog(SaveGameTarget::NoSpaceType type)
{
    // Unlike the other questions, this one finishes in DialogClosedCallback, which turns the mode
    // chosen by the answer into a destination.
    closeCallbackEnabled = 1;
    const char* const key = type == SaveGameTarget::NOSPACE         ? "ngc_ok_nospace_body"
                            : type == SaveGameTarget::NOSPACE_FILES ? "wii_nospace"
                                                                    : nullptr;
    ShowQuestion(kM2MNoSpace, key ? EGlobal::GetMemCardString(key) : BString2());
}
