// The two dialogs' shared half. A fade starts only once the movie has
// loaded and no other fade runs, so a request made meanwhile waits for the
// next frame; the button filter is held only between the fade in and the
// fade out, which leaves the buttons free again before the tree resumes.
#include "target/game/ui/targets/PetPointsDialog.h"

#include "target/game/simulator/object/cXObject.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/CURTarget.h"

namespace {

constexpr uint32_t kPetPointsDialogAnswerSize = 32;

// Any state other than ready or hit, kArrowDisabled included, plays "off".
const char* PetPointsArrowAnimation(PetPointsDialog::ArrowState state)
{
    switch (state) {
        case PetPointsDialog::kArrowReady:
            return "up";
        case PetPointsDialog::kArrowHit:
            return "down";
        default:
            return "off";
    }
}

}  // namespace

// The code is copied into a string, but the class name is kept as a bare pointer and used again by
// the filter push and the destructor, so it must outlive the dialog. The visibility reference
// taken away here is given back in the destructor.
PetPointsDialog::PetPointsDialog(const char* code, const char* className, UIScreenID screen,
                                 const TargetNames& names)
    : m_code(code), m_filterName(className), m_screen(screen)
{
    TargetBegin(*this, className, names, UIUpdateTable::eBeforeFlashPriority);
    if (!TargetCursorStopped()) CURTarget::Instance()->DelVisibilityRef(m_CURRefID, m_filterName);
}

// Pops the filter here as well, because a dialog destroyed while shown has not gone through
// HideMenuBegin.
PetPointsDialog::~PetPointsDialog()
{
    TargetUnloadScreen(m_screen);
    UIObjectBaseClean();
    TargetPopFilter(m_ControllerFilterID);
    if (!TargetCursorStopped()) CURTarget::Instance()->AddVisibilityRef(m_CURRefID, m_filterName);
}

void PetPointsDialog::Play(uint32_t sound)
{
    UIAUDIO::Instance()->PlaySound(sound);
}

char16_t* PetPointsDialog::AmountText(int32_t value)
{
    constexpr int32_t kTextUnits = 257;
    char16_t text[kTextUnits] = {};
    makeMoneyString(value, text, false);
    return TargetLocalizableAnswer(text);
}

// varcmp gives true on a match, unlike strcmp. With the code "PPC" and the suffix "_ready" this
// accepts "PPC_ready".
bool PetPointsDialog::Named(const char* name, const char* suffix) const
{
    return varcmp(name, Name(suffix).c_str());
}

// Compares the name with the code plus each suffix in turn: for "PPC", "PPC_swf_boxWidth" answers
// 448. An unknown name gets an empty text, not null.
char* PetPointsDialog::GetVariable(const char* name)
{
    const struct {
        const char* suffix;
        int32_t value;
    } numbers[] = {{"_swf_Type", 2},           {"_swf_boxWidth", 448},      {"_swf_boxHeight1", 384},
                   {"_swf_boxHeight2", 40},    {"_swf_boxHeight3", 128}};
    if (Named(name, "_exists")) return TargetAnswerText("loaded", kPetPointsDialogAnswerSize);
    for (const auto& n : numbers)
        if (Named(name, n.suffix)) return TargetAnswerNumber(n.value, kPetPointsDialogAnswerSize);
    return TargetAnswerText("", kPetPointsDialogAnswerSize);
}

// The value is ignored, since the name alone says what happened. The order of the tests matters:
// the load, callback and cancel names come before the shown check, because the hide callback
// arrives when m_Active is already false and would otherwise be dropped, leaving m_tweenActive set
// for good.
void PetPointsDialog::SetVariable(const char* name, const char*)
{
    if (Named(name, "_ready")) return UpdateSwfArrowState(kArrowReady, kArrowReady, true);
    if (Named(name, "_loaded")) {
        m_Loaded = true;
        return;
    }
    // The callback names carry the code at their end ("show_callback_PPC"), so Named cannot match
    // them. They must stay the same as the strings given to OpenTweenBlock in the two fade
    // methods.
    if (varcmp(name, ("show_callback_" + m_code).c_str())) {
        m_tweenActive = false;
        return OnShown();
    }
    if (varcmp(name, ("hide_callback_" + m_code).c_str())) {
        m_tweenActive = false;
        // The movie object is hidden once the fade has run out. The return code is set before the
        // flow request, so the answer is in place when the state changes.
        m_reflow.ResetVisibility(m_code.c_str(), false);
        cXObject::SetOverrideDialogReturnCode(HiddenReturnCode());
        StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_HUD);
        return;
    }
    if (Named(name, "_CANCEL")) return Cancel();
    // Once a close is asked for, no second confirm may charge again.
    if (!m_Active || !m_ActiveNext) return;
    // The rows do not wrap: up on the amount and down on Cancel do nothing, not even a sound.
    if (Named(name, "_DPAD_UP")) {
        if (m_SelectionState > kRowAmount) UpdateSelectionState(m_SelectionState - 1);
    } else if (Named(name, "_DPAD_DOWN")) {
        if (m_SelectionState < kRowCancel) UpdateSelectionState(m_SelectionState + 1);
    } else if (Named(name, "_DPAD_LEFT")) {
        Step(false);
    } else if (Named(name, "_DPAD_RIGHT")) {
        Step(true);
    } else if (Named(name, "_X")) {
        if (m_SelectionState != kRowAmount) Confirm(Row(m_SelectionState));
    }
}

// The hold count is read before NotifyInputHappened, so a step is sized by the hold that led up to
// it. Left steps take n / 2 + 1: 1 at n = 0, 6 at n = 10. The amount may leave its range until
// CapAmount, which therefore runs before the texts are refreshed.
void PetPointsDialog::Step(bool right)
{
    if (m_SelectionState != kRowAmount) return;
    const int32_t n = m_InputSpinner.GetFramesPressed();
    if (right) {
        UpdateSwfArrowState(kArrowReady, kArrowHit, true);
        m_Amount += RightStep(n);
    } else {
        UpdateSwfArrowState(kArrowHit, kArrowReady, true);
        m_Amount -= n / 2 + 1;
        AfterLeftStep();
    }
    m_InputSpinner.NotifyInputHappened();
    CapAmount();
    RefreshLocalizables();
}

// m_ActiveNext is what was asked for and m_Active what is shown; a fade starts when they differ. A
// Hide during the fade in waits until the show callback clears m_tweenActive.
void PetPointsDialog::Update()
{
    if (!m_tweenActive && m_Loaded) {
        if (m_ActiveNext && !m_Active)
            ShowMenuBegin();
        else if (!m_ActiveNext && m_Active)
            HideMenuBegin();
    }
    // Updated before the arrow check below, which puts a lit arrow back to ready once the hold
    // count is zero. On the other rows the arrows stay off.
    m_InputSpinner.Update(m_ControllerFilterID);
    // Sent only when they change: the movie keeps what it was last told.
    if (m_SelectionState == kRowAmount && m_InputSpinner.GetFramesPressed() == 0 &&
        (m_MinusArrow != kArrowReady || m_PlusArrow != kArrowReady))
        UpdateSwfArrowState(kArrowReady, kArrowReady, true);
}

// The object is made visible at alpha 0 first, so the tween to 255 starts from nothing. m_Active
// is set at the start of the fade, which stops Update from opening again and lets the buttons work
// during the fade in.
void PetPointsDialog::ShowMenuBegin()
{
    Play(kOpenSound);
    m_ControllerFilterID = pushKelButtonFilterALL(m_filterName);
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id(m_code.c_str());
    m_reflow.Reflow_Visibility(true);
    m_reflow.Reflow_Alpha(0);
    m_reflow.SubmitReflowBlock();
    m_reflow.OpenTweenBlock(m_code.c_str(), kFadeMS, 0, ("show_callback_" + m_code).c_str());
    m_reflow.Tween_Alpha(255);
    m_reflow.SubmitTweenBlock();
    m_tweenActive = true;
    m_Active = true;
}

// Clearing m_Active now makes SetVariable drop row, step and confirm input during the fade out.
// m_tweenActive holds back a new Show until the hide callback.
void PetPointsDialog::HideMenuBegin()
{
    TargetPopFilter(m_ControllerFilterID);
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id(m_code.c_str());
    m_reflow.Reflow_Alpha(255);
    m_reflow.SubmitReflowBlock();
    m_reflow.OpenTweenBlock(m_code.c_str(), kFadeMS, 0, ("hide_callback_" + m_code).c_str());
    m_reflow.Tween_Alpha(0);
    m_reflow.SubmitTweenBlock();
    m_tweenActive = true;
    m_Active = false;
}

// Does not check the state; the callers keep it within the three rows.
void PetPointsDialog::UpdateSelectionState(int32_t state)
{
    Play(kBrowseSound);
    m_SelectionState = state;
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id(Name("_GlimsSelection").c_str());
    m_reflow.Reflow_Visibility(state == kRowAmount);
    m_reflow.Reflow_Id(Name("_button_OK").c_str());
    m_reflow.Reflow_Action(state == kRowOK ? "Select" : "Unselect");
    m_reflow.Reflow_Id(Name("_button_Cancel").c_str());
    m_reflow.Reflow_Action(state == kRowCancel ? "Select" : "Unselect");
    const ArrowState arrows = state == kRowAmount ? kArrowReady : kArrowDisabled;
    // Passed with submit false, so the arrows join the block opened above. This has to come before
    // SubmitReflowBlock.
    UpdateSwfArrowState(arrows, arrows, false);
    m_reflow.SubmitReflowBlock();
}

// Records both states before sending them, because Update compares the stored ones to decide
// whether the movie needs telling again.
void PetPointsDialog::UpdateSwfArrowState(ArrowState minus, ArrowState plus, bool submit)
{
    m_MinusArrow = minus;
    m_PlusArrow = plus;
    if (submit) m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id(Name("_Minus").c_str());
    m_reflow.Reflow_SwfAnimation(PetPointsArrowAnimation(minus));
    m_reflow.Reflow_Id(Name("_Plus").c_str());
    m_reflow.Reflow_SwfAnimation(PetPointsArrowAnimation(plus));
    if (submit) m_reflow.SubmitReflowBlock();
}

void PetPointsDialog::ResetFontSizes(std::initializer_list<const char*> texts)
{
    m_reflow.OpenReflowBlock();
    for (const char* text : texts) {
        m_reflow.Reflow_Id(text);
        m_reflow.Reflow_FontSizeOverride(kTextFontSize);
    }
    m_reflow.SubmitReflowBlock();
}
