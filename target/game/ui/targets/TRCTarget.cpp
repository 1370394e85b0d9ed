/*
 * Puts one console message on screen and holds the rest of the game back until it is gone. A Show
 * call sets the texts, then SpawnDialog measures them, loads the screen and takes the pauses and
 * filters. The movie drives the rest through SetVariable: loaded leads to layout and a fade in,
 * the fade's end makes the message visible, and the accept button hides it. HideDialog gives back
 * what SpawnDialog took, with m_TRCSpawned tying the two together. The sizes must be worked out
 * before the movie loads, since the layout and the movie's height queries both use them.
 */
#include "target/game/ui/targets/TRCTarget.h"

#include "common/base/core/Numeric.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr const char* kTRCClassName = "TRCTarget";
constexpr const char* kTRCInputFilterName = "TRCDialogInputOnly";
constexpr float kTRCFontSize = 12.0f;
constexpr int32_t kTRCMaxSelections = 3;

constexpr const char* kTRCGetNames[] = {"TRC_exists",         "TRC_swf_Type",       "TRC_swf_boxWidth",
                                        "TRC_swf_boxHeight1", "TRC_swf_boxHeight2", "TRC_swf_boxHeight3"};
constexpr const char* kTRCSetNames[] = {"TRC_loaded",        "TRC_ready",         "TRC_show_callback",
                                        "TRC_hide_callback", "TRC_DPAD_UP",       "TRC_DPAD_DOWN",
                                        "TRC_X_BUTTON",      "TRC_SELECT_BUTTON", "TRC_CANCEL_BUTTON"};
constexpr const char* kTRCTextNames[] = {"TRC_title_text", "TRC_body_text", "TRC_sel0", "TRC_sel1", "TRC_sel2"};
constexpr const char* kTRCButtonNames[] = {"TRC_button0", "TRC_button1", "TRC_button2"};
constexpr char kTRCSelPrefix[] = "TRC_sel";

int32_t TRCToInt(float v)
{
    return ConsoleFloatToS32(double(v));
}

UIScreenManager* TRCScreens()
{
    return GetULMGlobals()->m_pUIScreenManager;
}

// Null when there is no controller manager, so callers test the result before they touch a filter.
EController* TRCPlayerController()
{
    return _pCtrlMan ? _pCtrlMan->GetController(_pCtrlMan->GetPlayerControllerIndex()) : nullptr;
}

CAFTarget* TRCFamilyCreation()
{
    return GetGameData()->m_pCAFTarget;
}

CameraDirector* TRCDirector()
{
    return GetULMGlobals()->m_pCameraDirector;
}

BString2 TRCUIText(const char* key)
{
    return EGlobal::GetNewUIString(key, nullptr);
}

}  // namespace

TRCTarget::TRCTarget()
{
    TargetBegin(*this, kTRCClassName, {kTRCGetNames, kTRCSetNames, kTRCTextNames});
    m_cbFtor = makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &TRCTarget::SelectionCallback);
    m_cbFtorZeroInputs = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &TRCTarget::ZeroInputCallback);
    m_cbFtorDialogClosed = makeFunctor(static_cast<CBFunctor0*>(nullptr), *this, &UIDialog::DialogClosedCallback);
    m_dialogName = kTRCClassName;
    positioning = 3;
    smallDialogFlag = 0;
    timeoutEnabled = 0;
    for (const char* name : {"TRC_icon", "TRC_icon_background", "TRC_picture", "TRC_background"})
        Install2DObject(name, kBlankShaderID, 0);
}

TRCTarget::~TRCTarget()
{
    UIObjectBaseClean();
}

// Keeps the key's pointer, not a copy, for the trace in SpawnDialog, so the key must outlive the
// message; the callers pass literals. Any count above zero fills only the first option, with the
// "ok" text, and the other two are emptied so that nothing stays from an earlier message.
void TRCTarget::SetMessage(const char* bodyKey, int32_t options)
{
    m_messageKey = bodyKey;
    body = TRCUIText(bodyKey);
    selection0 = u"";
    selection1 = u"";
    selection2 = u"";
    if (options > 0) selection0 = TRCUIText("ok");
    number_of_selections = options;
}

void TRCTarget::ShowCoreDialog(int32_t)
{
    // With no options OnAccept refuses the button, so this message stays until HideDialog is
    // called from elsewhere or the movie sends its hide callback.
    SetMessage("trc_controller_disconnect", 0);
    SpawnDialog();
}

void TRCTarget::ShowExtensionDialog(_PADDataType type, int32_t)
{
    if (type != PAD_DATA_TYPE_NUNCHUK) return;
    SetMessage("trc_nunchuck_disconnect", 0);
    SpawnDialog();
}

void TRCTarget::ShowBatteryLowDialog(int32_t)
{
    SetMessage("trc_low_battery", 1);
    SpawnDialog();
}

void TRCTarget::SpawnDialog()
{
    if (GetGameData()->m_pH2DTarget) H2DTarget::IncPause(false);
    if (CAFTarget* const caf = TRCFamilyCreation()) caf->PauseClosingSequence();
    SequenceManager::GetSingleton()->PauseSequence();

    // Reads the texts and the option count, so SetMessage has to come first.
    CalculateBackgroundSize();
    TargetLoadScreen(UIScreenID_TRC);
    CURTarget::Instance()->DelVisibilityRef(m_CURRefID, "TRCTarget::SpawnDialog");
    UIAUDIO::Instance()->PlaySound(kOpenSound);
    m_dialogState = eTRCState_Loading;
    // From here HideDialog owes the releases; without this flag it would return early and leave
    // the pauses and filters in place.
    m_TRCSpawned = true;
    // The host's record of the messages, for runs compared line by line.
    ULMDbgTrace("TRC: message \"%s\" at frame %u\n", m_messageKey, _framecount);

    if (EController* const pad = TRCPlayerController())
        m_ignoreFilterId = pad->AddFilter(0xFFFFFFFFu, kTRCInputFilterName, kInputFilterPriority);
    // Both filter ids are kept for HideDialog, where zero means that no filter is held.
    m_kelFilterId = pushKelButtonFilterALL(kTRCClassName);

    if (CameraDirector* const director = TRCDirector()) director->ForceDisableHud(true);
    if (_pCtrlMan) _pCtrlMan->ToggleDPD(false);
}

// The screen leaves only when the root movie reports it gone, so a second
// hide in the meantime (the flow's and the hide callback's) would find it
// still there: whether this message took its releases is kept instead.
void TRCTarget::HideDialog()
{
    // Set ahead of the guard, so IsShowing answers false after any hide, even one that finds no
    // message up.
    m_dialogState = eTRCState_Unloading;
    if (!m_TRCSpawned) return;
    m_TRCSpawned = false;
    m_TRCLoaded = false;
    m_TRCFlashLoaded = false;
    if (EController* const pad = TRCPlayerController(); pad && m_ignoreFilterId != 0)
        pad->RemoveFilter(m_ignoreFilterId);
    m_ignoreFilterId = 0;
    if (m_kelFilterId != 0) popKelButtonFilter(m_kelFilterId);
    m_kelFilterId = 0;
    TargetUnloadScreen(UIScreenID_TRC);
    CURTarget::Instance()->AddVisibilityRef(m_CURRefID, "TRCTarget::HideDialog");
    if (GetGameData()->m_pH2DTarget) H2DTarget::ReleasePause(false);
    if (CAFTarget* const caf = TRCFamilyCreation()) caf->UnpauseClosingSequence();
    SequenceManager::GetSingleton()->UnpauseSequence();
    if (CameraDirector* const director = TRCDirector()) director->ForceDisableHud(false);
    if (_pCtrlMan) _pCtrlMan->ToggleDPD(true);
    ULMDbgTrace("TRC: message down at frame %u\n", _framecount);
}

// Works out the box from the measured texts. A body 40 high with no title and one option gives 40
// + 22 + 30 + 24 = 116 for m_boxHeight and 24 + 40 = 64 for m_bodyHeight. A title 16 high makes
// m_titleHeight 40 and adds 44, the extra 4 being the gap under it, so the box becomes 160.
void TRCTarget::CalculateBackgroundSize()
{
    m_vBackdropPos = EVec2{320.0f, 224.0f};
    m_vBodyBox = EVec2{280.0f, 200.0f};
    const BString2* const options[] = {&selection0, &selection1, &selection2};
    float widest = 0.0f;
    for (const BString2* option : options)
        widest = std::max(widest, G2DMeasureText(*option, kTRCFontSize, EVec2{0.0f, 0.0f}, EVec2{640.0f, 488.0f}).x);
    // The 32 is a floor for the text and the 64 is added around it, so the width runs from 96 to
    // 320: text 100 wide gives 164, and anything over 256 is held at 320.
    m_maxOptionWidth = std::min(std::max(widest, 32.0f) + 64.0f, 320.0f);
    m_vBodyPos = EVec2{m_vBackdropPos.x - m_vBodyBox.x / 2.0f, m_vBackdropPos.y - m_vBodyBox.y / 2.0f};
    m_vIconPos = EVec2{m_vBodyPos.x - 32.0f, m_vBodyPos.y + 32.0f};
    m_vPictureSize = EVec2{0.0f, 0.0f};

    float content = G2DMeasureText(body, kTRCFontSize, m_vBodyPos, m_vBodyBox).y;
    // The body is measured in the full 200 high box first; from here the box holds the real text
    // height, which SetupWidgets uses to put the options below it.
    m_vBodyBox.y = content;
    m_titleHeight = 0;
    if (!title.empty()) {
        m_titleHeight = TRCToInt(24.0f + G2DMeasureText(title, kTRCFontSize, m_vBodyPos, m_vBodyBox).y);
        const float below = float(TRCToInt(4.0f + float(m_titleHeight)));
        m_vBodyPos.y += below;
        content += below;
    }
    const int32_t options_ = std::clamp(number_of_selections, 0, kTRCMaxSelections);
    if (options_ > 0) content += 22.0f + 30.0f * float(options_);
    m_boxHeight = ConsoleFloatToU32(double(content + 24.0f));
    m_bodyHeight = TRCToInt(24.0f + m_vBodyBox.y);
}

// Places the widgets for the box measured in CalculateBackgroundSize, so it needs that call first
// and a loaded movie to take the blocks. Buttons past the option count are hidden.
void TRCTarget::SetupWidgets()
{
    const int32_t options = std::clamp(number_of_selections, 0, kTRCMaxSelections);
    // Always 32 below the container's top, which is set so that the box plus its 40 stands centred
    // on 224. For a box of 116 the container starts at 224 - 78 = 146 and y0 is 236 - 58 = 178.
    const int32_t y0 = 12 + 224 - int32_t(m_boxHeight / 2);
    reflow.OpenReflowBlock();
    reflow.Reflow_Id("TRC_swf_container");
    reflow.Reflow_X(140);
    reflow.Reflow_Y(224 - int32_t((m_boxHeight + 40) / 2));
    for (int32_t i = 0; i < kTRCMaxSelections; ++i) {
        reflow.Reflow_Id(kTRCButtonNames[i]);
        reflow.Reflow_Visibility(i < options);
    }
    reflow.Reflow_Id("TRC_title");
    reflow.Reflow_X(TRCToInt(m_vBodyPos.x + 32.0f));
    reflow.Reflow_Y(y0);
    reflow.Reflow_W(280);
    // Replaces the height from CalculateBackgroundSize with the final one, and the picture, body
    // and options below all use it. A title height of 40 puts the body 44 under y0; without a
    // title it starts at y0 itself.
    m_vBodyPos.y = float(title.empty() ? y0 : y0 + m_titleHeight + 4);
    reflow.Reflow_Id("TRC_picture");
    reflow.Reflow_X(TRCToInt(m_vBodyPos.x));
    reflow.Reflow_Y(TRCToInt(m_vBodyPos.y));
    reflow.Reflow_W(0);
    reflow.Reflow_H(0);
    reflow.Reflow_Id("TRC_icon");
    reflow.Reflow_X(TRCToInt(m_vBodyPos.x) - 4);
    reflow.Reflow_Y(y0 + 8);
    reflow.Reflow_Id("TRC_icon_background");
    reflow.Reflow_X(TRCToInt(m_vBodyPos.x));
    reflow.Reflow_Y(y0 + 16);
    reflow.Reflow_Id("TRC_body");
    reflow.Reflow_X(TRCToInt(m_vBodyPos.x));
    reflow.Reflow_Y(TRCToInt(m_vBodyPos.y));
    reflow.Reflow_W(uint32_t(TRCToInt(m_vBodyBox.x)));
    if (options > 0) {
        reflow.Reflow_Id("TRC_options");
        reflow.Reflow_X(28 + (TRCToInt(m_vBackdropPos.x) - 160 - 32));
        reflow.Reflow_Y(TRCToInt(m_vBodyPos.y + 16.0f + m_vBodyBox.y));
        const int32_t width = TRCToInt(m_maxOptionWidth);
        for (int32_t i = 0; i < kTRCMaxSelections; ++i) {
            reflow.Reflow_Id(kTRCButtonNames[i]);
            reflow.Reflow_Action(i == 0 ? "Select" : "Unselect");
            if (i < options) {
                reflow.Reflow_W(uint32_t(width));
                // Keeps the button's middle at 164 for any width: 96 wide starts at 116, 320 wide
                // at 4.
                reflow.Reflow_X(164 - width / 2);
            }
        }
    }
    reflow.SubmitReflowBlock();
}

// The d-pad, select and cancel names are registered but match no branch, so the X button is the
// only one that can answer a message.
void TRCTarget::SetVariable(const char* name, const char*)
{
    if (varcmp(name, "TRC_loaded")) return OnLoaded();
    if (varcmp(name, "TRC_show_callback")) return OnShown();
    if (varcmp(name, "TRC_hide_callback")) {
        m_tweenActive = false;
        return HideDialog();
    }
    if (varcmp(name, "TRC_X_BUTTON")) return OnAccept();
}

void TRCTarget::OnLoaded()
{
    m_TRCFlashLoaded = true;
    SetupWidgets();
    reflow.OpenReflowBlock();
    reflow.Reflow_Id("TRC");
    // Made visible at alpha 0 in the same block, so the box doesn't flash at full strength before
    // the tween raises it to 255. The tween names TRC_show_callback, which leads to OnShown.
    reflow.Reflow_Visibility(true);
    reflow.Reflow_Alpha(0);
    reflow.SubmitReflowBlock();
    reflow.OpenTweenBlock("TRC", 175, 0, "TRC_show_callback");
    reflow.Tween_Alpha(255);
    reflow.SubmitTweenBlock();
    m_tweenActive = true;
}

// A message hidden during its show tween stays hidden.
void TRCTarget::OnShown()
{
    m_dialogState = eTRCState_None;
    const UIScreenManager* const screens = TRCScreens();
    if (screens && !screens->IsUIScreenUnloaded(UIScreenID_TRC) && m_TRCSpawned) m_dialogState = eTRCState_Visible;
}

// Takes the button only once the fade in has ended, as the state is still Loading before that.
// HideDialog moves the state on, so a second press neither sounds nor hides again.
void TRCTarget::OnAccept()
{
    if (m_dialogState != eTRCState_Visible || number_of_selections < 1) return;
    UIAUDIO::Instance()->PlaySound(kAcceptSound);
    ULMDbgTrace("TRC: accepted at frame %u\n", _framecount);
    HideDialog();
}

char* TRCTarget::GetVariable(const char* name)
{
    if (varcmp(name, "TRC_exists")) return TargetAnswerExists(m_TRCLoaded);
    if (varcmp(name, "TRC_swf_Type")) return TargetAnswerNumber(2);
    if (varcmp(name, "TRC_swf_boxWidth")) return TargetAnswerNumber(360);
    // The same 40 that SetupWidgets adds when it centres the container; the two must change
    // together.
    if (varcmp(name, "TRC_swf_boxHeight1")) return TargetAnswerNumber(int32_t(m_boxHeight + 40));
    if (varcmp(name, "TRC_swf_boxHeight2")) return TargetAnswerNumber(m_titleHeight);
    if (varcmp(name, "TRC_swf_boxHeight3")) return TargetAnswerNumber(m_bodyHeight);
    return TargetAnswerText("");
}

char16_t* TRCTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "TRC_title_text")) return TargetLocalizableAnswer(title);
    if (varcmp(name, "TRC_body_text")) return TargetLocalizableAnswer(body);
    if (name && std::strncmp(name, kTRCSelPrefix, sizeof kTRCSelPrefix - 1) == 0) {
        // Reads the digit after the seven-character prefix: "TRC_sel2" gives selection2. Any
        // number other than 1 or 2 falls back to selection0.
        const int32_t index = AtoI(name + sizeof kTRCSelPrefix - 1);
        return TargetLocalizableAnswer(index == 1 ? selection1 : index == 2 ? selection2 : selection0);
    }
    return TargetLocalizableAnswer(u"");
}
