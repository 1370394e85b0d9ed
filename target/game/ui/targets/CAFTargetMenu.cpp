// How the player works the family screen: the movie's variables, the menu
// entries, the selector over the stage, the yes/no and OK dialogs and the
// hand-over to the person editor and back. Input from the movie outside the
// main mode is ignored, but for the two callouts that bring the menu back.
#include "target/game/ui/targets/CAFTarget.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/Dataset.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/dov/DovEvents.h"
#include "target/game/dov/DovScene.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/dov/DovVokRenderer.h"
#include "target/game/dov/DovVokState.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/statemachine/TRCStateMachine.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

namespace {

constexpr uint32_t kCAFAnswerSize = 32;
// These three values go into the UI variable "DOV_mode": 7 before the editor is made for a new
// person, 8 before it is made for an existing one, and 6 once HandleDOV finds the editor done.
constexpr int32_t kDovModeNewMember = 7;
constexpr int32_t kDovModeEditMember = 8;
constexpr int32_t kDovModeFamily = 6;

constexpr const char* kCAFGetNames[] = {"CAF_exists", "CAF_AllowInput", "CAF_FamState", "CAF_ToHighlight"};
constexpr const char* kCAFSetNames[] = {
    "CAF_RefreshCallout", "CAF_SelectorModeLoaded", "CAF_Cancel",    "CAF_Highlight",   "CAF_Accept",
    "CAF_HideCallout",    "CAF_ShowCallout",        "CAF_SQUARE_BUTTON", "KPK_CAF_done", "CAF_rgKey",
    "CAF_rgOffSetX",      "CAF_rgOffSetY",          "CAF_rgSizeX",   "CAF_rgSizeY",     "CAF_Rollover",
};
constexpr const char* kCAFTextNames[] = {"CAF_Selection"};

struct CAFNamedSound {
    const char* name;
    uint32_t id;
};
constexpr CAFNamedSound kCAFSounds[] = {
    {"CAF_SndCancel", CAFTarget::kSndCancel}, {"CAF_SndTabChanged", CAFTarget::kSndTabChanged},
    {"CAF_SndBrowse", CAFTarget::kSndBrowse}, {"CAF_SndError", CAFTarget::kSndError},
    {"CAF_SndHit", CAFTarget::kSndHit},
};

// The menu entries by the movie's words, and the new-interface text of each.
struct CAFMenuEntry {
    CAFTarget::eCAFUIMessage entry;
    const char* word;
    const char* text;
};
// Two rows share the word "Done". FindCAFEntry searches by entry, so both are found. The search by
// word in SetVariable has to skip CAF_CHOOSE_INITIAL_VOK, since its loop runs to the end and the
// later row would otherwise win.
constexpr CAFMenuEntry kCAFEntries[] = {
    {CAFTarget::CAF_ADD_FAMILY_MEMBER, "Add", "dov_family_add_vok"},
    {CAFTarget::CAF_EDIT_FAMILY_MEMBER, "Edit", "dov_family_edit"},
    {CAFTarget::CAF_REMOVE_FAMILY_MEMBER, "Delete", "dov_family_delete"},
    {CAFTarget::CAF_ADD_VOK, "Vok", "dov_family_add_vok"},
    {CAFTarget::CAF_CANCEL, "Cancel", "cancel"},
    {CAFTarget::CAF_DONE, "Done", "done"},
    {CAFTarget::CAF_CHOOSE_INITIAL_VOK, "Done", "done"},
};

// Null for an entry without a row, such as CAF_INVALID_MSG or CAF_KEYBOARD; the callers then
// answer with an empty text.
const CAFMenuEntry* FindCAFEntry(CAFTarget::eCAFUIMessage entry)
{
    for (const CAFMenuEntry& e : kCAFEntries)
        if (e.entry == entry) return &e;
    return nullptr;
}

// Returned by value: a c_str() taken from the result in a call's argument list is valid until that
// call returns, so it must not be kept longer.
BString2 CAFText(const char* key)
{
    return EGlobal::GetNewUIString(key, nullptr);
}

// Loaded and at once released: the dataset stays in the resource cache.
void CAFTouchDataset(const char* name)
{
    if (ERDataset* const dataset = _datasetman.AddRef(name)) dataset->DelRef();
}

}  // namespace

void CAFTarget::InstallMovieNames()
{
    TargetInstallNames(*this, {kCAFGetNames, kCAFSetNames, kCAFTextNames});
    for (const CAFNamedSound& sound : kCAFSounds) InstallAudio(sound.name, sound.id);
}

void CAFTarget::SetHandleInput(bool on)
{
    m_nFlags.setFlag(kFlagHandleInput, on);
    // Done for on and off alike, so a grid position picked before a pause in input is not carried
    // over into the next screen.
    m_WiiMoteToGridInteractor.ResetSelectedRowCol();
}

// ---- The movie's side

char* CAFTarget::GetVariable(const char* name)
{
    // This question also changes state: until the movie has asked it, CAF_AllowInput answers no,
    // and HideFlashUIScreen does nothing unless a refresh has marked the menu as shown.
    if (varcmp(name, "CAF_exists")) {
        m_nFlags.setFlag(kFlagMovieLoaded);
        m_nFlags.setFlag(kFlagMenuShown);
        return TargetAnswerText("loaded", kCAFAnswerSize);
    }
    if (varcmp(name, "CAF_AllowInput"))
        return TargetAnswerFlag(m_nFlags.testFlag(kFlagMovieLoaded) && GetHandleInput(), kCAFAnswerSize);
    if (varcmp(name, "CAF_FamState")) {
        // The full test comes first, so "max" wins when both tests hold.
        const char* const state = FamilyMembersMax() ? "max" : FamilyHasOneVok() ? "hasVok" : "";
        return TargetAnswerText(state, kCAFAnswerSize);
    }
    if (varcmp(name, "CAF_ToHighlight")) {
        const CAFMenuEntry* const entry = FindCAFEntry(m_CAFUIState);
        return TargetAnswerText(entry ? entry->word : "", kCAFAnswerSize);
    }
    return TargetAnswerBlock(kCAFAnswerSize);
}

char16_t* CAFTarget::GetLocalizable(const char* name)
{
    // Null means the name is not handled here. A known name without a current entry gets an empty
    // string instead.
    if (!varcmp(name, "CAF_Selection")) return nullptr;
    const CAFMenuEntry* const entry = FindCAFEntry(m_CAFUIState);
    return TargetLocalizableAnswer(entry ? CAFText(entry->text) : BString2());
}

void CAFTarget::SetVariable(const char* name, const char* value)
{
    // This and the next name stand before the main-mode test because they arrive in other modes.
    // While the editor is up the mode is left alone, so a refresh from the movie cannot cut the
    // hand-over short.
    if (varcmp(name, "CAF_RefreshCallout")) {
        if (m_CAFMode != CAF_DOV_MODE) {
            SetCAFMode(CAF_MAIN_MODE);
            SetupVoksForCAF();
        }
        if (m_CAFMode == CAF_MAIN_MODE) m_nFlags.setFlag(kFlagMenuShown);
        return;
    }
    // Gives back the input that onButtonSelect switched off on the way to the selector.
    // UpdateSelectorMode ignores the pad until then.
    if (varcmp(name, "CAF_SelectorModeLoaded")) return SetHandleInput(true);
    if (m_CAFMode != CAF_MAIN_MODE) return;
    // The last argument preselects answer 1, "no", so a hasty press does not leave the screen.
    if (varcmp(name, "CAF_Cancel"))
        return SpawnYesNoDialog(CAF_NAV_EXIT, CAFText("car_exit_prompt").c_str(), u"", 1);
    if (varcmp(name, "CAF_Highlight")) {
        // Cleared first, so a word not in the table leaves CAF_INVALID_MSG, which onButtonSelect
        // ignores. For example "Vok" gives CAF_ADD_VOK and "Done" gives CAF_DONE.
        m_CAFUIState = CAF_INVALID_MSG;
        for (const CAFMenuEntry& e : kCAFEntries)
            if (e.entry != CAF_CHOOSE_INITIAL_VOK && varcmp(value, e.word)) m_CAFUIState = e.entry;
        // Runs when "Done" is highlighted, before it is accepted, and again whenever the highlight
        // comes back to it.
        if (m_CAFUIState == CAF_DONE) DeleteAllClothingItemsInInventoryForAllVoks();
        return;
    }
    if (varcmp(name, "CAF_Accept")) return onButtonSelect();
    if (varcmp(name, "CAF_HideCallout")) {
        // This is where selector mode really starts; EnterVokSelectorMode just hides the menu.
        // When HandleDOV hides the menu the mode is already CAF_DOV_MODE, so the test above
        // returns first and the editor's hand-over is not mistaken for the selector.
        if (m_CAFUIState != CAF_KEYBOARD) SetCAFMode(CAF_SELECTOR_MODE);
        return;
    }
    if (TargetGridVariable(m_WiiMoteToGridInteractor, "CAF", name, value)) return;
    if (varcmp(name, "CAF_Rollover")) return TargetRolloverRumble();
}

// ---- The menu

void CAFTarget::HideFlashUIScreen()
{
    // The flag makes a second hide harmless: "cafHide" is sent once for each time the menu was
    // marked as shown.
    if (!m_nFlags.testFlag(kFlagMenuShown)) return;
    m_nFlags.clearFlag(kFlagMenuShown);
    KelViewer_CallFunction("cafHide", nullptr, 0, nullptr, 0, nullptr);
}

void CAFTarget::RefreshFlashUIScreen()
{
    // Unlike the hide, this sends its call even when the menu is already marked as shown. It does
    // not touch m_CAFMode; the return to the main mode comes with CAF_RefreshCallout in
    // SetVariable or from the caller.
    m_nFlags.setFlag(kFlagMenuShown);
    KelViewer_CallFunction("cafRefresh", nullptr, 0, nullptr, 0, nullptr);
}

// Acts on the entry the last CAF_Highlight left in m_CAFUIState. The entry stays set through the
// selector, where it decides what a press on a person does.
void CAFTarget::onButtonSelect()
{
    if (!GetHandleInput()) return;
    switch (m_CAFUIState) {
        case CAF_EDIT_FAMILY_MEMBER:
        case CAF_REMOVE_FAMILY_MEMBER:
            if (!FamilyHasOneVok()) return;
            // Off until the movie reports CAF_SelectorModeLoaded, so the press that opened the
            // selector cannot also choose a person in it.
            SetHandleInput(false);
            return EnterVokSelectorMode();
        case CAF_ADD_VOK:
            if (!IsFreeFamilySlot()) return;
            KelViewer_CallFunction("showAnimatedLoadingClock", nullptr, 0, nullptr, 0, nullptr);
            // Slot 0 is a placeholder here: EnterDOV replaces it with the first free slot once the
            // camera has come to rest.
            SetTargetState(Character::kVokFemale, ENTER_TARGET_NEW_CHARACTER, CAF_START_TRANSITION, 0);
            return SetCAFMode(CAF_DOV_MODE);
        // Both entries take the same path by head count: with 0 people a message, with 1 straight
        // to the game, with 2 or more the selector asks who is to be the initial one. Leaving
        // without a family goes through the CAF_Cancel variable instead.
        case CAF_CANCEL:
        case CAF_DONE: {
            const int32_t members = CountFamilyMembers();
            if (members == 0) return SpawnOKDialog(CAFText("cap_msg_minimum_voks").c_str(), u"");
            if (members == 1) return GotoGame();
            m_CAFUIState = CAF_CHOOSE_INITIAL_VOK;
            SetHandleInput(false);
            return EnterVokSelectorMode();
        }
        default:
            return;
    }
}

// ---- The selector

void CAFTarget::EnterVokSelectorMode()
{
    // Starts on the highest filled slot. onButtonSelect checks beforehand that there is somebody
    // to select.
    m_currentCharSlot = LastFilledFamilyMemberSlot();
    HideFlashUIScreen();
}

void CAFTarget::ExitVokSelectorMode()
{
    RefreshFlashUIScreen();
}

void CAFTarget::UpdateSelectorMode()
{
    if (!GetHandleInput()) return;
    const EController* const pad = TargetPlayerPad();
    if (!pad) return;
    const int32_t last = LastFilledFamilyMemberSlot();
    const int32_t start = m_currentCharSlot;
    // The cross-pad's or the stick's direction, whichever came.
    const uint32_t pressed = pad->GetBtnPressedMask(EController::kNoFilter);
    // A direction is handled before cancel and select and ends the call, so those are ignored when
    // they come in the same frame. Right wins over left if both are pressed.
    if (pressed & (kBtnRight | kBtnLeft)) {
        const int32_t step = (pressed & kBtnRight) ? 1 : -1;
        int32_t slot = start;
        // Walks to the next filled slot and wraps at both ends. With slots 0 and 2 filled, last is
        // 2: right from 0 passes the empty 1 and stops at 2, right from 2 becomes 3 and wraps to
        // 0, and left from 0 becomes -1 and wraps to 2. The comparison with start ends the walk
        // when there is no other person.
        do {
            slot += step;
            if (slot > last) slot = 0;
            if (slot < 0) slot = last;
        } while (slot != start && !HasCharacterInSlot(slot));
        m_currentCharSlot = slot;
        return;
    }
    if (pressed & kBtnCancel) {
        // The choice of the initial person is a step of "Done", not an entry the movie can
        // highlight, so backing out returns to CAF_DONE.
        if (m_CAFUIState == CAF_CHOOSE_INITIAL_VOK) m_CAFUIState = CAF_DONE;
        return ExitVokSelectorMode();
    }
    if (!(pressed & kBtnSelect)) return;
    switch (m_CAFUIState) {
        case CAF_EDIT_FAMILY_MEMBER: {
            DovVokState* const state = GetVokState(m_currentCharSlot);
            if (!state || !state->GetVokDescription()) return;
            SetTargetState(state->GetVokDescription()->GetSpecies(), ENTER_TARGET_EDIT_CHARACTER,
                           CAF_START_TRANSITION, m_currentCharSlot);
            // The mediator must point at the chosen person's state and renderer before the mode
            // changes to the editor.
            m_mediator.SetVokState(state);
            m_mediator.SetVokRenderer(GetVokRenderer(m_currentCharSlot));
            return SetCAFMode(CAF_DOV_MODE);
        }
        case CAF_REMOVE_FAMILY_MEMBER:
            // Nothing is removed yet. The "yes" answer removes whoever is in m_currentCharSlot, so
            // that slot must stay unchanged while the question is up.
            return SpawnYesNoDialog(CAF_NAV_DELETE_CHARACTER, CAFText("car_delete_vok_prompt").c_str(), u"", 1);
        case CAF_CHOOSE_INITIAL_VOK:
            return SpawnYesNoDialog(CAF_NAV_CHOOSE_INITIAL_VOK, CAFText("car_choose_initial_vok_prompt").c_str(), u"",
                                    1);
        default:
            return;
    }
}

// ---- The dialogs

void CAFTarget::SpawnYesNoDialog(eCAFDialogNavOptions nav, const char16_t* body, const char16_t* title,
                                 int preselected)
{
    // With the mode changed first, SetVariable drops the menu's input for as long as the question
    // is up.
    SetCAFMode(CAF_DIALOG_MODE);
    UIDialog& d = m_UIDialog;
    d.number_of_selections = 2;
    // The order is fixed by DialogYesNoSelectionCallback, which takes 0 as yes and anything else
    // as no.
    d.selection0 = CAFText("yes");
    d.selection1 = CAFText("no");
    d.selection2 = BString2();
    d.continueType = 1;
    d.preselected = preselected;
    d.body = BString2(body ? body : u"");
    // The family screen's questions carry no title.
    (void)title;
    d.title = BString2();
    d.backoutEnabled = 1;
    d.closeCallbackEnabled = 0;
    d.m_cbFtor =
        makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &CAFTarget::DialogYesNoSelectionCallback);
    // The callback without an argument counts as "no", so it never confirms a deletion or an exit.
    d.m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &CAFTarget::DialogNoSelectionCallback);
    d.m_cbFtorDialogClosed = makeFunctor(static_cast<CBFunctor0*>(nullptr), d, &UIDialog::DialogClosedCallback);
    // Both answer callbacks pick their action by this value, so it has to be set before the dialog
    // is spawned.
    m_DialogNavOption = nav;
    d.SpawnDialog();
}

void CAFTarget::DialogYesNoSelectionCallback(int selection)
{
    if (selection != 0) return DialogNoSelectionCallback();
    switch (m_DialogNavOption) {
        case CAF_NAV_EXIT: {
            const Neighborhood* const hood = GetNeighborhood();
            if (Family* const family = hood ? hood->GetFamily(GameData::GetSelectedFamily()) : nullptr) {
                // The house number is read from the family, so the eviction has to come before the
                // family is removed.
                HoodManager::EvictFamily(family->GetHouseNumber(), true);
                GetNeighborhood()->RemoveFamily(family);
            }
            m_nFlags.clearFlag(kFlagFamilySaved);
            SetCAFMode(CAF_OFF_MODE);
            StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_FREEPLAY_MANAGER);
            return;
        }
        case CAF_NAV_DELETE_CHARACTER: {
            RemoveMember(m_currentCharSlot);
            // The slot just emptied can no longer be the current one. The selection moves to the
            // last filled slot and the mediator is pointed there too, so that neither still refers
            // to the removed person.
            m_currentCharSlot = LastFilledFamilyMemberSlot();
            m_mediator.SetVokState(GetVokState(m_currentCharSlot));
            m_mediator.SetVokRenderer(GetVokRenderer(m_currentCharSlot));
            // With nobody left to delete, the highlight moves to "Add"; otherwise it stays on
            // "Delete".
            m_CAFUIState = FamilyHasOneVok() ? CAF_REMOVE_FAMILY_MEMBER : CAF_ADD_FAMILY_MEMBER;
            return ExitVokSelectorMode();
        }
        case CAF_NAV_CHOOSE_INITIAL_VOK:
            // The person selected is still m_currentCharSlot, which is preferred as the primary
            // person when the family is handed over.
            return GotoGame();
        default:
            return SetCAFMode(CAF_MAIN_MODE);
    }
}

void CAFTarget::DialogNoSelectionCallback()
{
    switch (m_DialogNavOption) {
        case CAF_NAV_EXIT:
            // The exit question was asked from the main mode, so that mode is restored here
            // directly. The next two questions came from the selector and return the way it does,
            // through ExitVokSelectorMode.
            SetCAFMode(CAF_MAIN_MODE);
            return RefreshFlashUIScreen();
        case CAF_NAV_DELETE_CHARACTER:
            m_CAFUIState = FamilyHasOneVok() ? CAF_REMOVE_FAMILY_MEMBER : CAF_ADD_FAMILY_MEMBER;
            return ExitVokSelectorMode();
        case CAF_NAV_CHOOSE_INITIAL_VOK:
            m_CAFUIState = CAF_DONE;
            return ExitVokSelectorMode();
        default:
            return SetCAFMode(CAF_MAIN_MODE);
    }
}

void CAFTarget::SpawnOKDialog(const char16_t* body, const char16_t* title)
{
    SetCAFMode(CAF_DIALOG_MODE);
    UIDialog& d = m_UIDialog;
    d.number_of_selections = 1;
    d.selection0 = CAFText("ok");
    d.selection1 = BString2();
    d.selection2 = BString2();
    d.continueType = 1;
    d.preselected = 0;
    d.body = BString2(body ? body : u"");
    d.title = BString2(title ? title : u"");
    d.closeCallbackEnabled = 0;
    // The back-out stays as the last yes/no question left it: before any,
    // the message cannot be backed out of.
    d.m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &CAFTarget::DialogOKSelectionCallback);
    d.m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &CAFTarget::DialogNoSelectionCallback);
    d.m_cbFtorDialogClosed = makeFunctor(static_cast<CBFunctor0*>(nullptr), d, &UIDialog::DialogClosedCallback);
    d.SpawnDialog();
}

// The argument is ignored because the message has a single button.
void CAFTarget::DialogOKSelectionCallback(int)
{
    SetCAFMode(CAF_MAIN_MODE);
    m_UIDialog.HideDialog();
}

// ---- The editor hand-over

void CAFTarget::SetTargetState(Character::eSpecies species, eCharacterTargetMode mode, eCAFTargetState state,
                               int32_t slot)
{
    // The struct keeps the state before the mode, the reverse of the parameters. Each is its own
    // enum type, so swapping them does not compile.
    m_TargetState = {species, state, mode, slot};
}

void CAFTarget::EnterDOV()
{
    if (!IsFreeFamilySlot()) return;
    m_TargetState.charSlot = GetFirstFreeFamilySlot();
    // Written before the editor is constructed, so the value is in place for its constructor and
    // for its first screen.
    UIDB::UIDBSetInt("DOV_mode", kDovModeNewMember);
    m_pCharacterTarget = new DOVTargetMorvo(false);
    m_pCharacterTarget->GotoInitialScreen();
    SetCAFMode(CAF_DOV_MODE);
}

void CAFTarget::EnterDOVForEdit()
{
    UIDB::UIDBSetInt("DOV_mode", kDovModeEditMember);
    m_pCharacterTarget = new DOVTargetMorvo(false);
    // The editor is given the member's state before it goes to its first screen.
    m_pCharacterTarget->EnterDOVEditMode(GetVokState(m_TargetState.charSlot));
    m_pCharacterTarget->GotoInitialScreen();
    SetCAFMode(CAF_DOV_MODE);
}

// Advances the hand-over by at most one state a call; a state that is waiting returns without
// changing transState. The order is start, transition to, in target, finished, transition out,
// shutdown, wait for creation, cleanup. It does not follow the enum's numbers: CAF_TARGET_SHUTDOWN
// is 3 but comes after CAF_TRANSITION_OUT, which is 5.
void CAFTarget::HandleDOV()
{
    TargetState& t = m_TargetState;
    const bool isNew = t.targetMode == ENTER_TARGET_NEW_CHARACTER;
    switch (t.transState) {
        case CAF_START_TRANSITION:
            SetHandleInput(false);
            if (m_pScene) m_pScene->Update(_dt);
            TRCStateMachine::Monitor(false, 0);
            if (isNew) CAFTouchDataset("af_ranger");
            PostFocus(isNew ? 1 : 2, 0, 0);
            HideFlashUIScreen();
            t.transState = CAF_TRANSITION_TO;
            return;
        case CAF_TRANSITION_TO:
            if (m_pScene) m_pScene->Update(_dt);
            // Holds the editor back until the camera is at rest. Without a scene there is nothing
            // to wait for and the state moves on at once.
            if (m_pScene && m_pScene->IsCameraMoving()) return;
            t.transState = CAF_IN_TARGET_STATE;
            if (isNew) {
                // Replaces CAF_ADD_VOK, so a later CAF_ToHighlight answers "Add" instead of "Vok".
                m_CAFUIState = CAF_ADD_FAMILY_MEMBER;
                EnterDOV();
            } else {
                m_CAFUIState = CAF_EDIT_FAMILY_MEMBER;
                EnterDOVForEdit();
            }
            return;
        case CAF_IN_TARGET_STATE:
            TRCStateMachine::Monitor(true, 0);
            if (!m_pCharacterTarget || !m_pCharacterTarget->isTargetDone() || m_pCharacterTarget->IsShuttingdown())
                return;
            UIDB::UIDBSetInt("DOV_mode", kDovModeFamily);
            // Requested once, since the state moves on in the same call. The editor object has to
            // live on until CAF_TARGET_SHUTDOWN sees that it has finished shutting down.
            m_pCharacterTarget->Shutdown();
            t.transState = CAF_FINISHED_TARGET;
            return;
        case CAF_FINISHED_TARGET:
            TRCStateMachine::Monitor(false, 0);
            PostFocus(0, 1, 0);
            t.transState = CAF_TRANSITION_OUT;
            return;
        case CAF_TRANSITION_OUT:
            if (m_pScene) m_pScene->Update(_dt);
            if (m_pScene && m_pScene->IsCameraMoving()) return;
            t.transState = CAF_TARGET_SHUTDOWN;
            return;
        case CAF_TARGET_SHUTDOWN: {
            if (m_pScene) m_pScene->Update(_dt);
            TRCStateMachine::Monitor(true, 0);
            if (m_pCharacterTarget && !m_pCharacterTarget->IsShutdown()) return;
            const DovVokState* const edited = m_pCharacterTarget ? m_pCharacterTarget->GetCharacterSlot(0) : nullptr;
            const DovVokDescription* const person = edited ? edited->GetVokDescription() : nullptr;
            // An edit that is not to be saved leaves the family as it was: no copy, no new member
            // and no change of focus.
            if (m_pCharacterTarget && m_pCharacterTarget->ShouldSaveCharacter() && person) {
                if (isNew) {
                    SaveNewCharacter(*person, t.charSlot, true);
                } else if (DovVokState* const own = GetVokState(t.charSlot); own && own->GetVokDescription()) {
                    // The contents are copied into the member's own description, so its state
                    // object stays the same and pointers to it remain good. The event then asks
                    // for that slot to be redrawn.
                    own->GetVokDescription()->CopyFrom(*person);
                    m_mediator.PostEvent(DovEventResetCharacterDraw(false, true, t.charSlot, false));
                }
                PostFocus(0, 0, 0);
            }
            // The person saved above belongs to the editor, so the deletion must come after the
            // save. Clearing the pointer lets the tests for a running editor fail from here on.
            delete m_pCharacterTarget;
            m_pCharacterTarget = nullptr;
            ResetCharacterRotations();
            UpdateRenderers();
            t.transState = CAF_TARGET_WAIT_FOR_VOK_CREATION;
            return;
        }
        case CAF_TARGET_WAIT_FOR_VOK_CREATION:
            if (m_pScene) m_pScene->Update(_dt);
            TRCStateMachine::Monitor(true, 0);
            // The renderers are updated on each waiting call as well, so that clothes changes can
            // go on while this state waits for them.
            UpdateRenderers();
            // One member still changing clothes holds the whole screen here; slots without a
            // renderer are passed over.
            for (int32_t i = 0; i < m_nNumSlots; ++i)
                if (DovVokRenderer* const r = GetVokRenderer(i); r && r->IsChangingClothes()) return;
            t.transState = CAF_TARGET_CLEANUP;
            return;
        case CAF_TARGET_CLEANUP:
            SetCAFMode(CAF_MAIN_MODE);
            SetupVoksForCAF();
            RefreshFlashUIScreen();
            // Input comes back last, after the members are set up and the menu is refreshed. It
            // was switched off in CAF_START_TRANSITION.
            SetHandleInput(true);
            return;
    }
}
