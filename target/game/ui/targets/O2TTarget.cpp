// The page writes the options record as the movie moves a control: nothing
// waits for a confirmation, so "no" to the keep-changes question has to put
// back what the tab was entered with. A level or an offset from the movie is
// clamped to the record's range, whatever slider value it sent.
#include "target/game/ui/targets/O2TTarget.h"

#include "common/base/core/Numeric.h"
#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/ngc/EVibrate.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/MSSTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/TargetGrid.h"

#include <algorithm>

namespace {

using Flow = StateMachineFlow;

// Serves the options movie by turning the variables it reads and writes into fields of the options
// record. Small tables tie each slider or switch to its field and its remembered value, and the
// same rows drive reading, writing, remembering, restoring and change detection. Entering a tab
// takes a snapshot. Leaving it compares the record with that snapshot and either tells the movie
// at once that it may go on, or asks a question first and tells it after the answer. Closing and
// quitting only post flow requests, and a few flags keep help, save, question and close from
// overlapping.
constexpr const char* kO2TClassName = "O2TTarget";
constexpr uint32_t kO2TAnswerSize = 32;
// One level out of ten, so a single step on a volume slider moves the record by exactly one.
constexpr float kO2TVolumeStep = 0.1f;
// The offsets span 50 units from -25 to 25, so one unit is 1/50 of the slider, which is 0.02.
constexpr float kO2TScreenStep = 0.02f;
// "MEM_source" for quitting to the main menu with a question about saving.
constexpr int32_t kO2TQuitSource = 7;

// These three lists are handed to TargetBegin in the constructor. A name added to a table below
// for the movie to read or write belongs in the matching list too.
constexpr const char* kO2TGetNames[] = {
    "O2T_exists",        "O2T_sfx_vol",        "O2T_music_vol",      "O2T_ambience_vol",   "O2T_voice_vol",
    "O2T_sfx_step",      "O2T_music_step",     "O2T_ambience_step",  "O2T_voice_step",     "O2T_screen_x",
    "O2T_screen_y",      "O2T_screen_x_step",  "O2T_screen_y_step",  "O2T_Vibrate",        "O2T_invert_cam_rot",
    "O2T_Invert_CC_Cam", "O2T_Get_Cam_Rot_DC", "O2T_Invert_DC_Cam",  "O2T_Free_Will",      "O2T_Classic_Free_Will",
    "O2T_Time_Delay",    "O2T_CancelEnabled",
};
constexpr const char* kO2TSetNames[] = {
    "O2T_Change_Main_State", "O2T_CurrTab",          "O2T_TabsReady",      "O2T_HoverTab",
    "O2T_SettingsSave",      "O2T_Close_Screen",     "O2T_ShowHelp",       "O2T_Quit_Game",
    "O2T_sfx_vol",           "O2T_music_vol",        "O2T_ambience_vol",   "O2T_voice_vol",
    "O2T_screen_x",          "O2T_screen_y",         "O2T_Vibrate",        "O2T_Rollover",
    "O2T_Free_Will",         "O2T_Classic_Free_Will", "O2T_Invert_CC_Cam", "O2T_Invert_DC_Cam",
    "O2T_Time_Delay",        "O2T_ScreenWizard",     "O2T_ScreenWizardExit", "O2T_rgKey",
    "O2T_rgOffSetX",         "O2T_rgOffSetY",        "O2T_rgSizeX",        "O2T_rgSizeY",
    "O2T_Set_Wii_DPD_Zones",
};
constexpr const char* kO2TTextNames[] = {
    "O2T_TabName",          "O2T_Vibrate_Text",         "O2T_Music_Vol_Text",
    "O2T_Sound_FX_Vol_Text", "O2T_Invert_CM_Cam_Text",  "O2T_Invert_DC_Cam_Text",
    "O2T_Screen_Pos_Text",  "O2T_Free_Will_Text",       "O2T_Classic_Free_Will_Text",
    "O2T_TitleText",
};

// The interface's texts of the page, by variable.
constexpr struct {
    const char* name;
    const char* key;
} kO2TNewUITexts[] = {
    {"O2T_Vibrate_Text", "option_rumble_ngc"},
    {"O2T_Music_Vol_Text", "option_music_volume"},
    {"O2T_Sound_FX_Vol_Text", "option_sfx_volume"},
    {"O2T_Invert_CM_Cam_Text", "option_invert_camera"},
    {"O2T_Invert_DC_Cam_Text", "option_invert_camera_dc"},
    {"O2T_Screen_Pos_Text", "option_calib_position"},
    {"O2T_Free_Will_Text", "option_freewill"},
    {"O2T_Classic_Free_Will_Text", "option_freewill_classic"},
};
// Indexed directly by the tab number, so the order must follow the Tab enum; GetLocalizable checks
// the range before it indexes.
constexpr const char* kO2TTabNames[] = {"header_options_audio", "header_options_music", "header_options_other"};

// Names the movie plays sounds by. Two names may share one id, as the cancel and error sounds do
// here.
constexpr struct {
    const char* name;
    uint32_t id;
} kO2TSounds[] = {
    {"O2T_UI_BROWSE_KBD_SAMPLE", 0xCB2FA7CDu}, {"O2T_UI_LEVEL_ADJUST_SAMPLE", 0xB837EAF4u},
    {"O2T_UI_CANCEL_SAMPLE", 0x2AAFF358u},     {"O2T_UI_SELECT_SAMPLE", 0x374BDCEAu},
    {"O2T_UI_BACK_SAMPLE", 0x048AE94Fu},       {"O2T_SndTabChanged", 0x93914889u},
    {"O2T_SndError", 0x2AAFF358u},             {"O2T_OpenPanel", 0x649E20F6u},
};

// A sound level's slider: its record field, the sound player's setter that
// stores and applies it, and where the tab's entry value is kept. In the
// order a restore applies them.
struct O2TVolume {
    const char* name;
    const char* step;
    // A pointer to member rather than an address, so a row stays valid whichever record the
    // globals hold at the time of the call.
    int8_t OptionsRecon::*field;
    void (cSoundPlayer::*apply)(int);
    // Points at one of the page's class statics, so what is remembered here does not go away with
    // the page object.
    int8_t* remembered;
};
// A row added here is picked up by GetVariable, SetVariable, the audio remember and restore, and
// the change check without further code.
const O2TVolume kO2TVolumes[] = {
    {"O2T_sfx_vol", "O2T_sfx_step", &OptionsRecon::m_nSFXVolume, &cSoundPlayer::SetOldFXVolume,
     &O2TTarget::m_CurrentSFXVolume},
    {"O2T_music_vol", "O2T_music_step", &OptionsRecon::m_nMusicVolume, &cSoundPlayer::SetMusicVolume,
     &O2TTarget::m_CurrentMusicVolume},
    {"O2T_ambience_vol", "O2T_ambience_step", &OptionsRecon::m_nAmbientVolume, &cSoundPlayer::SetAmbientVolume,
     &O2TTarget::m_CurrentAmbientVolume},
    {"O2T_voice_vol", "O2T_voice_step", &OptionsRecon::m_nVOXVolume, &cSoundPlayer::SetVOXVolume,
     &O2TTarget::m_CurrentVoiceVolume},
};

struct O2TScreenOffset {
    const char* name;
    const char* step;
    int8_t OptionsRecon::*field;
};
constexpr O2TScreenOffset kO2TScreenOffsets[] = {
    {"O2T_screen_x", "O2T_screen_x_step", &OptionsRecon::m_nScreenAdjustX},
    {"O2T_screen_y", "O2T_screen_y_step", &OptionsRecon::m_nScreenAdjustY},
};

// A switch of the other tab: what the movie reads it as and sets it
// through (null where it only reads), and where its entry value is kept.
struct O2TSwitch {
    const char* get;
    // A second name that reads the same field, or null; it is tested for null before any
    // comparison.
    const char* alsoGet;
    const char* set;
    bool OptionsRecon::*field;
    bool* remembered;
};
// The vibration row has no set name because SetVariable handles that write by itself, to add a
// short rumble. It still belongs in the table so that remembering, restoring and the change check
// cover it.
const O2TSwitch kO2TSwitches[] = {
    {"O2T_Vibrate", nullptr, nullptr, &OptionsRecon::m_bRumble, &O2TTarget::m_bRumbleOn},
    {"O2T_invert_cam_rot", "O2T_Invert_CC_Cam", "O2T_Invert_CC_Cam", &OptionsRecon::m_blCameraInvertRotation,
     &O2TTarget::m_bCameraRotate},
    {"O2T_Get_Cam_Rot_DC", "O2T_Invert_DC_Cam", "O2T_Invert_DC_Cam", &OptionsRecon::m_blCameraInvertRotationDC,
     &O2TTarget::m_bCameraRotateDC},
    {"O2T_Free_Will", nullptr, "O2T_Free_Will", &OptionsRecon::m_bFreeWill, &O2TTarget::m_bFreeWill},
    {"O2T_Classic_Free_Will", nullptr, "O2T_Classic_Free_Will", &OptionsRecon::m_bFreeWillClassic,
     &O2TTarget::m_bFreeWillClassic},
};

// Fetched anew on each use and possibly null, so callers test it. Without a record, reads answer
// zero or the middle position, writes are dropped and no change is reported.
OptionsRecon* O2TOptions()
{
    return GetULMGlobals()->m_pOptionsRecon;
}

void O2TCall(const char* function)
{
    UIObjectBase::KelViewer_CallFunction(function, nullptr, 0, nullptr, 0, nullptr);
}

char* O2TAnswerFloat(float value)
{
    char text[kO2TAnswerSize];
    Snprintf(text, int(sizeof text), "%f", double(value));
    return TargetAnswerText(text, kO2TAnswerSize);
}

// The record's level through the sound player, which stores and applies
// it; without a player the record alone takes it.
void O2TApplyVolume(const O2TVolume& volume, int8_t level)
{
    // The return ends the function here, so the direct write below runs only when there is no
    // player.
    if (cSoundPlayer* const player = GetSoundPlayer()) return (player->*volume.apply)(level);
    if (OptionsRecon* const options = O2TOptions()) options->*volume.field = level;
}

// A slider's 0..1 as a level of 0..10, rounded to the nearest.
int8_t O2TVolumeLevel(float slider)
{
    // Adding 0.5 before the conversion does the rounding: 0.74 gives 7.9 and level 7, while 0.75
    // gives 8.0 and level 8. A slider of 1.3 gives 13, which the clamp brings down to 10.
    const int32_t level = ConsoleFloatToS32(10.0f * slider + 0.5f);
    return int8_t(std::clamp<int32_t>(level, 0, O2TTarget::kMaxVolume));
}

// The offset -25..25 as a slider position 0..1, computed as the console
// did on either side of the middle.
float O2TSliderOfOffset(int8_t offset)
{
    // Both halves meet at 0.5: -25 gives 0, 0 gives 0.5, 10 gives 0.5 + 0.4 * 0.5 = 0.7, and 25
    // gives 1.
    const float v = float(offset);
    const float limit = float(O2TTarget::kMaxScreenOffset);
    return offset < 0 ? (v + limit) / limit * 0.5f : 0.5f + v / limit * 0.5f;
}

int8_t O2TOffsetOfSlider(float slider)
{
    const float limit = float(O2TTarget::kMaxScreenOffset);
    // The inverse of O2TSliderOfOffset, with 0 giving -25 and 0.5 giving 0. On the upper half the
    // added 0.5 rounds: 0.76 gives 13.5 and so 13, the offset that reads back as 0.76. At 1 the
    // sum is 25.5, and a slider of 1.2 would reach 35 without the clamp.
    const int32_t offset = slider < 0.5f ? ConsoleFloatToS32(-limit * (1.0f - 2.0f * slider))
                                         : ConsoleFloatToS32(0.5f + limit * 2.0f * (slider - 0.5f));
    return int8_t(std::clamp<int32_t>(offset, -O2TTarget::kMaxScreenOffset, O2TTarget::kMaxScreenOffset));
}

bool O2TFlag(const char* value)
{
    return AtoI(value) != 0;
}

}  // namespace

// Sets up the page in one pass: names registered, pictures and sounds installed, dialog callbacks
// bound, then the movie loaded and the music panel made. The button filter, the screen, the cursor
// and the stick-only navigation taken here are each given back in the destructor, so a new
// acquisition needs its release there.
O2TTarget::O2TTarget(int32_t)
{
    m_pSingletonPtr = this;
    // The page takes its update after the movies have run.
    TargetBegin(*this, kO2TClassName, {kO2TGetNames, kO2TSetNames, kO2TTextNames},
                UIUpdateTable::eAfterFlashPriority);
    Install2DObject("O2T_titleIcon", kTitleIcon, 0);
    Install2DObject("O2T_ScreenWizard", kScreenWizardPicture, 0);
    Install2DObject("O2T_ScreenWizard2", kScreenWizardOtherPicture, 0);
    for (const auto& sound : kO2TSounds) InstallAudio(sound.name, sound.id);

    // The answer comes back to the page with the chosen index. The callbacks without an argument
    // go to the dialog's own handler instead, and the closed callback is a copy of that one, so it
    // must be assigned after it.
    m_SaveSettingsDialog.m_cbFtor =
        makeFunctor(static_cast<CBFunctor1<int>*>(nullptr), *this, &O2TTarget::OnSaveSettingsDialogClose);
    m_SaveSettingsDialog.m_cbFtorZeroInputs =
        makeFunctor(static_cast<CBFunctor0*>(nullptr), m_SaveSettingsDialog, &UIDialog::DialogClosedCallback);
    m_SaveSettingsDialog.m_cbFtorDialogClosed = m_SaveSettingsDialog.m_cbFtorZeroInputs;

    m_ControllerFilterID = pushKelButtonFilterALL(m_className);
    TargetLoadScreen(UIScreenID_O2ETarget);
    m_pMSSTarget = std::make_unique<MSSTarget>();
    // Both snapshots are taken at once, since the statics may still hold values from an earlier
    // page, and the page starts on the audio tab without passing through ChangeTab.
    RememberAudioOptions();
    RememberGameOptions();
    TargetTakeCursor(m_CURRefID, "O2TTarget::O2TTarget");
    TargetAnalogOnlyNavigation(true);
}

O2TTarget::~O2TTarget()
{
    // Cleared only if it still points here, so destroying an older page cannot wipe out the
    // pointer of a newer one.
    if (m_pSingletonPtr == this) m_pSingletonPtr = nullptr;
    // No answer of a question still on show may reach the page once gone.
    if (G2DTarget* const service = GetULMGlobals()->m_pG2DTarget) {
        // The two dialogs are members and die with the page, so each has to be forgotten
        // separately from the page itself.
        service->ForgetCallee(this);
        service->ForgetCallee(&m_SaveSettingsDialog);
        service->ForgetCallee(&m_HelpDialog);
    }
    TargetUnloadScreen(UIScreenID_O2ETarget);
    m_pMSSTarget.reset();
    TargetAnalogOnlyNavigation(false);
    UIObjectBaseClean();
    TargetPopFilter(m_ControllerFilterID);
    TargetDropCursor(m_CURRefID, "O2TTarget::~O2TTarget");
}

bool O2TTarget::FlashScreenReady()
{
    // The leading colons select the free function of the same name; without them the lookup would
    // stop at this member.
    return ::FlashScreenReady(UIScreenID_O2ETarget);
}

bool O2TTarget::DialogServiceBusy()
{
    // A dialog that is spawned but not yet active counts as busy too. Without a service nothing
    // can be on show, so the answer is false.
    const G2DTarget* const service = GetULMGlobals()->m_pG2DTarget;
    return service && (service->IsG2DActive() || service->IsG2DSpawned());
}

// ---- The movie

char* O2TTarget::GetVariable(const char* name)
{
    if (varcmp(name, "O2T_exists")) return TargetAnswerExists(m_O2TLoaded, kO2TAnswerSize);
    if (varcmp(name, "O2T_CancelEnabled")) {
        // The same three conditions that make Shutdown refuse, so the movie offers cancel only
        // when a close would be accepted. Keep the two in step.
        const bool busy = m_bSaveActive || m_HelpDialog.m_enabled || DialogServiceBusy();
        return TargetAnswerFlag(!busy, kO2TAnswerSize);
    }
    const OptionsRecon* const options = O2TOptions();
    for (const O2TVolume& volume : kO2TVolumes) {
        if (varcmp(name, volume.step)) return O2TAnswerFloat(kO2TVolumeStep);
        if (!varcmp(name, volume.name)) continue;
        // Reading the music level has a side effect: it also resets the grid's selected row and
        // column.
        if (volume.field == &OptionsRecon::m_nMusicVolume) m_WiiMoteToGridInteractor.ResetSelectedRowCol();
        return O2TAnswerFloat(options ? float(options->*volume.field) / 10.0f : 0.0f);
    }
    for (const O2TScreenOffset& offset : kO2TScreenOffsets) {
        if (varcmp(name, offset.step)) return O2TAnswerFloat(kO2TScreenStep);
        // Without a record the offset counts as 0, which puts the slider in the middle at 0.5.
        if (varcmp(name, offset.name)) return O2TAnswerFloat(O2TSliderOfOffset(options ? options->*offset.field : 0));
    }
    for (const O2TSwitch& s : kO2TSwitches) {
        if (varcmp(name, s.get) || (s.alsoGet && varcmp(name, s.alsoGet)))
            return TargetAnswerNumber(options && options->*s.field ? 1 : 0, kO2TAnswerSize);
    }
    if (varcmp(name, "O2T_Time_Delay"))
        return TargetAnswerNumber(options ? options->m_nDelayInitiateFreeWill : 0, kO2TAnswerSize);
    return TargetAnswerText("", kO2TAnswerSize);
}

// Tries the tables first, then the single names, and leaves the grid's names for last; the first
// match ends the call. Values arrive as text and take effect at once, so undoing them depends on
// the snapshots taken when the tab was entered.
void O2TTarget::SetVariable(const char* name, const char* value)
{
    OptionsRecon* const options = O2TOptions();
    for (const O2TVolume& volume : kO2TVolumes) {
        if (varcmp(name, volume.name)) return O2TApplyVolume(volume, O2TVolumeLevel(AtoF(value)));
    }
    for (const O2TScreenOffset& offset : kO2TScreenOffsets) {
        if (!varcmp(name, offset.name)) continue;
        if (options) options->*offset.field = O2TOffsetOfSlider(AtoF(value));
        // Called after the field is written, so that the picture moves while the slider is being
        // dragged.
        return EGlobal::UseOptionsScreenAdjustXY();
    }
    for (const O2TSwitch& s : kO2TSwitches) {
        if (s.set && varcmp(name, s.set)) {
            if (options) options->*s.field = O2TFlag(value);
            return;
        }
    }
    if (varcmp(name, "O2T_Vibrate")) {
        if (options) options->m_bRumble = O2TFlag(value);
        EVibrate* const vibrate = GetULMGlobals()->m_pVibrate;
        // The short rumble plays only when the switch is turned on, as a sample of what was
        // chosen.
        if (O2TFlag(value) && vibrate && _pCtrlMan)
            vibrate->VibrateAll(_pCtrlMan->GetPlayerControllerIndex(), 1.0f, 1.0f, 0.1f, 0.1f);
        return;
    }
    if (varcmp(name, "O2T_Rollover")) return TargetRolloverRumble();
    if (varcmp(name, "O2T_Time_Delay")) {
        const int32_t delay = AtoI(value);
        // A delay outside 0 to 100 is ignored rather than clamped: 150 leaves the previous value
        // in place. The range also keeps the narrowing to eight bits exact.
        if (options && delay >= 0 && delay <= kMaxFreeWillDelay) options->m_nDelayInitiateFreeWill = int8_t(delay);
        return;
    }

    if (varcmp(name, "O2T_Change_Main_State")) {
        // Stores the number without checking its range and takes no snapshot, unlike ChangeTab.
        // Code that indexes by the current tab must therefore check it first.
        m_PreviousTopLevelState = m_CurrentTopLevelState;
        m_CurrentTopLevelState = AtoI(value);
        return;
    }
    if (varcmp(name, "O2T_CurrTab")) return ChangeTab(AtoI(value));
    if (varcmp(name, "O2T_TabsReady")) return UpdateTabPictures(AtoI(value));
    if (varcmp(name, "O2T_HoverTab")) {
        // Hovering lights the tab's picture but leaves the current tab alone, so the name shown
        // and the change check still refer to the tab that is open.
        m_PreviousTopLevelState = m_CurrentTopLevelState;
        return UpdateTabPictures(AtoI(value));
    }
    if (varcmp(name, "O2T_SettingsSave")) return CheckLeave();
    if (varcmp(name, "O2T_Close_Screen")) {
        // While this flag is set CheckLeave returns at once, so a settings-save message from the
        // closing movie does not raise the question.
        m_bDialogActive = true;
        return Shutdown();
    }
    if (varcmp(name, "O2T_ShowHelp")) return ShowHelp();
    if (varcmp(name, "O2T_Quit_Game")) return QuitGame();
    if (varcmp(name, "O2T_ScreenWizard")) {
        Install2DObject("O2T_ScreenWizard", AtoI(value) == 1 ? kScreenWizardPicture : kScreenWizardOtherPicture, 0);
        return;
    }
    if (varcmp(name, "O2T_ScreenWizardExit")) {
        Install2DObject("O2T_ScreenWizard", kBlankShaderID, 0);
        return;
    }

    if (TargetGridVariable(m_WiiMoteToGridInteractor, "O2T", name, value)) return;
    if (varcmp(name, "O2T_Set_Wii_DPD_Zones")) {
        const int32_t keys = AtoI(value);
        // A count outside 0 to 100 becomes 0 instead of the nearest limit, so 101 leaves the grid
        // with no items.
        m_WiiMoteToGridInteractor.SetMaxItems(keys >= 0 && keys <= kMaxGridKeys ? keys : 0);
    }
}

char16_t* O2TTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "O2T_TabName")) {
        // The movie can set the current tab to any number through O2T_Change_Main_State, so the
        // index is checked here before the table is read.
        const bool known = m_CurrentTopLevelState >= kTabAudio && m_CurrentTopLevelState <= kTabOther;
        return TargetLocalizableAnswer(known ? EGlobal::GetPDAString(kO2TTabNames[m_CurrentTopLevelState])
                                             : BString2());
    }
    if (varcmp(name, "O2T_TitleText")) return TargetLocalizableAnswer(EGlobal::GetPDAString("main_game_options"));
    for (const auto& text : kO2TNewUITexts) {
        if (varcmp(name, text.name)) return TargetLocalizableAnswer(EGlobal::GetNewUIString(text.key, nullptr));
    }
    return TargetLocalizableAnswer(u"");
}

void O2TTarget::Update()
{
    // The test order matters: the position is not read while the cursor is stopped, and the
    // pointer step runs only after a successful read.
    if (TargetCursorStopped() || !ReadControllerCursorPosition(_pCtrlMan)) return;
    TargetGridPointerStep(m_CurrentControllerCursorPosXY, m_CursorTracker, m_CursorPoint, m_WiiMoteToGridInteractor);
}

// ---- The tabs

void O2TTarget::ChangeTab(int32_t tab)
{
    // Entering a tab takes the snapshot that leaving it is compared with, so this has to run
    // before the movie sends edits for that tab. An unknown number keeps the current tab and the
    // pictures, though the previous tab is still overwritten and the grid selection reset.
    m_PreviousTopLevelState = m_CurrentTopLevelState;
    switch (tab) {
        case kTabAudio:
            m_CurrentTopLevelState = kTabAudio;
            RememberAudioOptions();
            break;
        case kTabMusic:
            m_CurrentTopLevelState = kTabMusic;
            if (m_pMSSTarget) {
                m_pMSSTarget->ResetSelection();
                m_pMSSTarget->RememberMusicSelections();
            }
            break;
        case kTabOther:
            m_CurrentTopLevelState = kTabOther;
            RememberGameOptions();
            break;
        default:
            break;
    }
    UpdateTabPictures(tab);
    m_WiiMoteToGridInteractor.ResetSelectedRowCol();
}

// Installs all three slots each time, so the tab lit before goes dark without being tracked: for
// tab 1, slots 0 and 2 get their normal picture and slot 1 the lit one. A number outside the tabs
// changes nothing.
void O2TTarget::UpdateTabPictures(int32_t tab)
{
    if (tab < kTabAudio || tab > kTabOther) return;
    for (int32_t i = kTabAudio; i <= kTabOther; ++i) {
        const TabIcon& icon = kTabIcons[i];
        Install2DObject(icon.slot, i == tab ? icon.lit : icon.normal, 0);
    }
}

// ---- Remember and restore

void O2TTarget::RememberAudioOptions()
{
    const OptionsRecon* const options = O2TOptions();
    // Without a record the statics keep what they held before.
    if (!options) return;
    for (const O2TVolume& volume : kO2TVolumes) *volume.remembered = options->*volume.field;
}

// Goes through O2TApplyVolume rather than writing the fields, so that the sound player returns to
// the old levels along with the record.
void O2TTarget::RestoreAudioOptions()
{
    for (const O2TVolume& volume : kO2TVolumes) O2TApplyVolume(volume, *volume.remembered);
}

// The free-will delay is a number and not a switch, so it sits outside the table. It has to be
// handled by hand here, in RestoreGameOptions and in GameOptionsModified alike.
void O2TTarget::RememberGameOptions()
{
    const OptionsRecon* const options = O2TOptions();
    if (!options) return;
    for (const O2TSwitch& s : kO2TSwitches) *s.remembered = options->*s.field;
    m_DelayInitiateFreeWill = options->m_nDelayInitiateFreeWill;
}

void O2TTarget::RestoreGameOptions()
{
    OptionsRecon* const options = O2TOptions();
    if (!options) return;
    for (const O2TSwitch& s : kO2TSwitches) options->*s.field = *s.remembered;
    options->m_nDelayInitiateFreeWill = m_DelayInitiateFreeWill;
}

// Compares values and does not track edits: a level moved from 7 to 9 and back to 7 counts as
// unchanged and raises no question.
bool O2TTarget::AudioOptionsModified() const
{
    const OptionsRecon* const options = O2TOptions();
    return options && std::any_of(std::begin(kO2TVolumes), std::end(kO2TVolumes), [&](const O2TVolume& volume) {
               return options->*volume.field != *volume.remembered;
           });
}

bool O2TTarget::GameOptionsModified() const
{
    const OptionsRecon* const options = O2TOptions();
    if (!options) return false;
    const bool switched = std::any_of(std::begin(kO2TSwitches), std::end(kO2TSwitches),
                                      [&](const O2TSwitch& s) { return options->*s.field != *s.remembered; });
    return switched || options->m_nDelayInitiateFreeWill != m_DelayInitiateFreeWill;
}

// ---- Leaving a tab

void O2TTarget::CheckLeave()
{
    // Ignores a repeated request while the question is open. The movie gets no reply to it from
    // here; the answer to the open question sends one.
    if (m_bDialogActive || DialogServiceBusy()) return;
    bool modified = false;
    switch (m_CurrentTopLevelState) {
        case kTabAudio:
            modified = AudioOptionsModified();
            break;
        case kTabOther:
            modified = GameOptionsModified();
            break;
        case kTabMusic:
            modified = m_pMSSTarget && m_pMSSTarget->MusicSelectionsModified();
            // The player is fetched only when the music choices changed. The two mode calls run in
            // this order, so the player ends in kBuildBuy.
            if (cSoundPlayer* const player = modified ? GetSoundPlayer() : nullptr) {
                player->SetGameMode(snd::kLive);
                player->SetGameMode(snd::kBuildBuy);
            }
            break;
        default:
            break;
    }
    // Both ways end with the movie being told O2T_SettingsSaveDone: directly below when nothing
    // changed, otherwise from OnSaveSettingsDialogClose once the player has answered.
    if (modified) return SpawnSaveSettingsDialog();
    O2TCall("O2T_SettingsSaveDone");
}

void O2TTarget::SpawnSaveSettingsDialog()
{
    // Set before the dialog is spawned and cleared only when its answer arrives, which holds off
    // further CheckLeave calls in between.
    m_bDialogActive = true;
    UIDialog& d = m_SaveSettingsDialog;
    d.number_of_selections = 2;
    d.continueType = 0;
    d.timeoutEnabled = 0;
    // Timeout and backing out are both switched off, so the question waits for one of its two
    // selections.
    d.backoutEnabled = 0;
    d.body = EGlobal::GetNewUIString("option_save_prompt", nullptr);
    // The order of the selections is fixed by OnSaveSettingsDialogClose, which takes 0 as keep and
    // 1 as put back.
    d.selection0 = EGlobal::GetNewUIString("yes", nullptr);
    d.selection1 = EGlobal::GetNewUIString("no", nullptr);
    d.SpawnDialog();
}

void O2TTarget::OnSaveSettingsDialogClose(int selection)
{
    // Keeping needs no work for the audio and other tabs, whose edits are already in the record;
    // only the music panel holds its choices back until this commit. A selection other than 0 or 1
    // changes nothing, but the movie is still told to go on.
    if (selection == 0) {
        if (m_pMSSTarget) m_pMSSTarget->CommitMusicSelections();
    } else if (selection == 1) {
        // The music tab's edits are dropped by keeping the record as it is.
        if (m_CurrentTopLevelState == kTabAudio) RestoreAudioOptions();
        if (m_CurrentTopLevelState == kTabOther) RestoreGameOptions();
    }
    O2TCall("O2T_SettingsSaveDone");
    m_bDialogActive = false;
}

// ---- Closing, help and the game save

void O2TTarget::Shutdown()
{
    // A close is refused while a save, the help or any dialog is under way. Otherwise it only
    // posts the request and does not delete the page, so the object stays usable after this
    // returns.
    if (m_bSaveActive || m_HelpDialog.m_enabled || DialogServiceBusy()) return;
    // From here on ShowHelp and QuitGame do nothing, so neither can start on a page that is about
    // to go.
    m_bIsCancelling = true;
    Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU);
}

void O2TTarget::ShowHelp()
{
    if (m_bIsCancelling || m_bSaveActive || m_HelpDialog.m_enabled || DialogServiceBusy()) return;
    const UIScreenManager* const screens = GetULMGlobals()->m_pUIScreenManager;
    // The dialog movie can still be managed when the service no longer reports a dialog, so help
    // waits for that as well.
    if (screens && screens->IsScreenManaged(UIScreenID_G2D)) return;
    m_HelpDialog.SpawnHelpDialog("option_help", nullptr, true, nullptr);
}

void O2TTarget::QuitGame()
{
    if (m_bIsCancelling || m_HelpDialog.m_enabled || DialogServiceBusy()) return;
    GetULMGlobals()->m_bKeepCurrentNGHLoaded = false;
    // Blocks closing and help until OnSaveGameComplete clears it, so the page stays up to receive
    // the end of the save.
    m_bSaveActive = true;
    O2TCall("O2T_GameSaveStart");
    // Written before the flow request, so the source is in place by the time the save state is
    // entered.
    UIDB::UIDBSetInt("MEM_source", kO2TQuitSource);
    Flow::SetFlowRequest(Flow::GAMESTATE_PAUSE_MENU_GAME_SAVE);
}

// The result is ignored: after a failed save as after a good one, the movie is told and closing
// and help become possible again.
void O2TTarget::OnSaveGameComplete(bool)
{
    O2TCall("O2T_GameSaveDone");
    m_bSaveActive = false;
}
