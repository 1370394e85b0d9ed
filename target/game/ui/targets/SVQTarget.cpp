// Every question is the one dialog description refilled: the service takes
// a copy when it is spawned, so a question may be asked from inside the
// answer to the last one.
#include "target/game/ui/targets/SVQTarget.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

namespace {

using Flow = StateMachineFlow;

constexpr const char* kSVQClassName = "SVQTarget";
constexpr uint32_t kSVQAnswerSize = 32;
constexpr const char* kSVQGetNames[] = {"SVQ_exists"};

void SVQCall(const char* function)
{
    UIObjectBase::KelViewer_CallFunction(function, nullptr, 0, nullptr, 0, nullptr);
}

BString2 SVQText(const char* key)
{
    return EGlobal::GetNewUIString(key, nullptr);
}

}  // namespace

// The mode must be set before the body runs, because the first question is asked from here and its
// wording depends on it.
SVQTarget::SVQTarget(SVQMode mode) : m_Mode(mode)
{
    TargetBegin(*this, kSVQClassName, {kSVQGetNames, {}, {}});
    m_ControllerFilterID = pushKelButtonFilterALL(kSVQClassName);
    SpawnDialogsBegin();
}

SVQTarget::~SVQTarget()
{
    // No answer of a question still on show may reach the questions once
    // gone.
    if (G2DTarget* const service = GetULMGlobals()->m_pG2DTarget) {
        // The dialog's functors bind two objects: answers and cancel go to this target, the closed
        // callback to m_QuitDialog. Both must be forgotten, since the dialog is a member and goes
        // with the target.
        service->ForgetCallee(this);
        service->ForgetCallee(&m_QuitDialog);
    }
    TargetPopFilter(m_ControllerFilterID);
    UIObjectBaseClean();
}

char* SVQTarget::GetVariable(const char* name)
{
    if (varcmp(name, "SVQ_exists")) return TargetAnswerExists(m_bSVQLoaded, kSVQAnswerSize);
    return TargetAnswerText("", kSVQAnswerSize);
}

char16_t* SVQTarget::GetLocalizable(const char*)
{
    return TargetLocalizableAnswer(u"");
}

void SVQTarget::SpawnDialogsBegin()
{
    const bool neighborhood = m_Mode == SVQ_QuitToNeighborhoodScreen;
    m_DialogIconID = neighborhood ? kNeighborhoodIcon : kSaveQuitIcon;
    SpawnSaveQuitDialogBox(neighborhood ? SVQState_NeighborhoodRoot : SVQState_NonPlazaRoot);
}

void SVQTarget::OnSaveGameComplete(bool)
{
    SVQCall("O2T_GameSaveDone");
    SpawnDialogsBegin();
}

// Refills the shared description for one state and spawns it. The neighbourhood is tested first,
// so an imminent death does not change that question. A state that matches neither of the first
// two branches gets the save-or-quit root.
void SVQTarget::SpawnSaveQuitDialogBox(int32_t state)
{
    UIDialog& d = m_QuitDialog;
    d.continueType = 0;
    d.timeoutEnabled = 0;
    d.backoutEnabled = 1;
    d.title = BString2();
    d.closeCallbackEnabled = 0;
    d.m_iconShaderId = m_DialogIconID;
    d.m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &SVQTarget::OnCancelDialog);
    d.m_cbFtorDialogClosed =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), m_QuitDialog, &UIDialog::DialogClosedCallback);
    // Every question but the root's is answered no or yes.
    d.number_of_selections = 2;
    d.selection0 = SVQText("no");
    d.selection1 = SVQText("yes");
    d.selection2 = BString2();

    using Answer = void (SVQTarget::*)(int);
    Answer answer = nullptr;
    if (state == SVQState_NeighborhoodRoot) {
        m_Question = kNeighborhood;
        d.title = EGlobal::GetPDAString("header_neighborhood");
        d.body = SVQText("pause_neighborhood_body");
        answer = &SVQTarget::OnNeighborhoodDialogClose;
    } else if (state == SVQState_QuitConfirm ||
               UISimulatorSupport::IsDeathImminentOrNoVok() || GetULMGlobals()->m_pauseMenuLockout) {
        // The death confirmation takes the root's place and offers no save:
        // backing out of it leaves.
        const bool confirm = state == SVQState_QuitConfirm;
        m_Question = confirm ? kQuitConfirm : kDeathQuitConfirm;
        // Read by OnCancelDialog: a confirmed quit returns to the root question, while
        // SVQState_End leads to Shutdown.
        m_BackoutState = confirm ? SVQState_NonPlazaRoot : SVQState_End;
        d.title = SVQText("pause_quit");
        d.body = SVQText("pause_quit_body");
        answer = confirm ? &SVQTarget::OnQuitConfirmDialogClose : &SVQTarget::OnDeathQuitConfirmDialogClose;
    } else {
        m_Question = kSaveOrQuit;
        d.title = EGlobal::GetPDAString("header_options_savequit");
        d.body = SVQText("pause_save_quit_body");
        d.number_of_selections = 3;
        d.selection0 = SVQText("pause_save");
        d.selection1 = SVQText("pause_quit");
        d.selection2 = SVQText("pause_save_and_quit");
        answer = &SVQTarget::OnSaveOrQuitDialogClose;
    }
    d.m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, answer);
    d.SpawnDialog();
    SVQCall("O2T_GameSaveStart");
}

// Selections 0, 1 and 2 are save, quit, and save and quit, in the order the root question lists
// them. Picking 2 stores 9 in "MEM_source", picking 0 stores 4, and both post the same save
// request.
void SVQTarget::OnSaveOrQuitDialogClose(int selection)
{
    // Cleared before anything is spawned, because the spawn records the new question here and a
    // later clear would erase it.
    m_Question = kNone;
    switch (selection) {
    case 0:
    case 2:
        UIDB::UIDBSetInt("MEM_source", selection == 0 ? kSaveSource : kSaveAndQuitSource);
        Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_GAME_SAVE);
        return;
    case 1:
        SpawnSaveQuitDialogBox(SVQState_QuitConfirm);
        m_BackoutState = SVQState_NonPlazaRoot;
        return;
    case 3:
        return Shutdown();
    // Any other number posts no request and asks nothing further.
    default:
        SVQCall("O2T_GameSaveDone");
        return;
    }
}

void SVQTarget::OnNeighborhoodDialogClose(int selection)
{
    m_Question = kNone;
    // Only yes leaves for the neighbourhood; no and every other number go back to the pause menu.
    if (selection != 1) return Shutdown();
    H2DTarget::ReleasePause(true);
    Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_NEIGHBORHOOD);
    SVQCall("O2T_GameSaveDone");
}

void SVQTarget::OnQuitConfirmDialogClose(int selection)
{
    m_Question = kNone;
    if (selection == 1) return Flow::SetFlowRequest(Flow::GAMESTATE_MAINMENU);
    // The spawn needs the stored state, so it is reset afterwards. After quit and then no,
    // NonPlazaRoot is asked again and the state becomes SVQState_End, so cancelling that root
    // question goes to the pause menu instead of repeating it.
    SpawnSaveQuitDialogBox(m_BackoutState);
    m_BackoutState = SVQState_End;
}

void SVQTarget::OnDeathQuitConfirmDialogClose(int selection)
{
    m_Question = kNone;
    if (selection == 1) return Flow::SetFlowRequest(Flow::GAMESTATE_MAINMENU);
    // This confirmation was itself the first question, so there is none to return to.
    Shutdown();
}

void SVQTarget::OnCancelDialog()
{
    m_Question = kNone;
    // The root questions leave the state at SVQState_End, so cancelling them ends here; cancelling
    // a normal quit confirmation finds NonPlazaRoot and asks the root again.
    if (m_BackoutState == SVQState_End) return Shutdown();
    SpawnSaveQuitDialogBox(m_BackoutState);
    m_BackoutState = SVQState_End;
}

void SVQTarget::Shutdown()
{
    // Only posts the request; the target itself is not destroyed here.
    Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU);
}
