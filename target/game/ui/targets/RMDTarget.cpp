/*
 * Runs one modal reward dialog as a small state machine, from new through showing, shown and
 * hiding to closed. The constructor takes a button filter and a pause, picks texts, model and
 * sound from a table by reward type, sizes two banners to their texts and starts the fade in. From
 * there the movie drives it: the names given to the tweens come back through SetVariable, which
 * moves the state on. The button and the timer in Update both go through StartHideTween, and the
 * end of that tween unloads the screen and gives back filter and pause.
 */
#include "target/game/hub/GameData.h"
#include "target/game/ui/targets/RMDTarget.h"

#include "common/base/core/Numeric.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/kelauxpculmgl/KelAuxPCUlmGL.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIScreenManager.h"
#include "target/game/ui/targets/G2DTarget.h"
#include "target/game/ui/targets/TargetAnswers.h"
#include "target/game/ui/targets/H2DTarget.h"

#include <algorithm>

namespace {

constexpr const char* kRMDClassName = "RMDTarget";
constexpr uint32_t kRMDNumberAnswerSize = 32;
constexpr const char* kRMDGetNames[] = {"RMD_exists"};
constexpr const char* kRMDSetNames[] = {"RMD_SELECT_BUTTON", "hide_tween_RMD", "show_tween_RMD"};
constexpr const char* kRMDTextNames[] = {"RMD_btn_text", "RMD_title"};

struct RewardType {
    const char* titleKey;
    const char* buttonKey;
    uint32_t soundId;
    uint32_t modelId;
};

// Indexed by the reward type, so the rows must keep their order. Types 3 and 4 share their texts
// and differ only in sound; types 2, 3 and 4 share one model.
constexpr RewardType kRewardTypes[RMDTarget::kNumTypes] = {
    {"reward_reciple_title", "reward_recipe", 0xCF76CA31u, 0x074E8E8Eu},
    {"reward_fashion_title", "reward_fashion", 0x1D4927F8u, 0xE1B59838u},
    {"reward_location_title", "reward_location", 0xA8E77567u, 0x31709330u},
    {"reward_congrats_1", "reward_congrats_1", 0x2C556600u, 0x31709330u},
    {"reward_congrats_1", "reward_congrats_1", 0x6019840Cu, 0x31709330u},
    {"reward_object_title", "reward_object", 0x1D4927F8u, 0x44F18A84u},
};

int32_t RMDToInt(float v)
{
    return ConsoleFloatToS32(double(v));
}

// Adds one to an odd value, 183 becoming 184, so that the halves RMDPlaceBanner takes of a width
// lose nothing.
int32_t UpToEven(int32_t v)
{
    return v + (v & 1);
}

float PrintWidth(const BString2& text, float size)
{
    return G2DMeasureText(text, size, EVec2{0.0f, 0.0f}, EVec2{640.0f, 0.0f}).x;
}

}  // namespace

// A type from outside the table is shown as a recipe rather than read past
// the table's end.
RMDTarget::RMDTarget(int32_t type, int32_t goalIndex)
    : m_type(type >= 0 && type < kNumTypes ? type : 0), m_goalIndex(goalIndex)
{
    BindTarget(*this, kRMDClassName);
    UIObjectBaseInit();
    m_controllerFilterID = pushKelButtonFilterALL(kRMDClassName);
    removeCmdFromKelButtonFilter(m_controllerFilterID, ECTRL_CMD_PAUSE);
    TargetInstallNames(*this, {kRMDGetNames, kRMDSetNames, kRMDTextNames});
    Install2DObject("RMD_bg", 0xAE12E3C2u, 0);
    Install2DObject("RMD_title_A1", 0x4B7B0C9Cu, 0);
    Install2DObject("RMD_btn_A1", 0x4B7B0C9Cu, 0);
    Install2DObject("RMD_title_A2", 0xA912C11Bu, 0);
    Install2DObject("RMD_btn_A2", 0xA912C11Bu, 0);
    Install2DObject("RMD_title_A3", 0x35457F32u, 0);
    Install2DObject("RMD_btn_A3", 0x35457F32u, 0);
    const RewardType& reward = kRewardTypes[m_type];
    // Both texts must be set before SetupWidgets, which measures them to size the banners.
    m_title = EGlobal::GetNewUIString(reward.titleKey, nullptr);
    m_buttonText = EGlobal::GetNewUIString(reward.buttonKey, nullptr);
    Install3DObject("RMD_model", reward.modelId, reward.modelId, reward.modelId, 0);
    m_nDialogTimer = GetULMGlobals()->Cheats.m_debugEnableModalDialogTimeout ? 1.0f : kTimeoutSeconds;
    // The flag records that this dialog holds a pause, so that ReleaseFilterAndPause gives back
    // the one taken here and no more.
    H2DTarget::IncPause(false);
    m_pausedSimulator = true;
    InstallUpdate(UIUpdateTable::eBeforeFlashPriority);
    TargetLoadScreen(UIScreenID_RewardMomentDialog);
    SetupWidgets();
    StartShowTween();
    UIAUDIO::Instance()->PlaySound(reward.soundId);
}

RMDTarget::~RMDTarget()
{
    ReleaseFilterAndPause();
    // A dialog closed through UnloadDialog has this flag cleared already, so its screen is not
    // unloaded a second time.
    if (m_RMDLoaded) {
        UnInstall3DObject("RMD_model");
        TargetUnloadScreen(UIScreenID_RewardMomentDialog);
    }
    UIObjectBaseClean();
}

void RMDTarget::ReleaseFilterAndPause()
{
    TargetPopFilter(m_controllerFilterID);
    if (m_pausedSimulator) H2DTarget::ReleasePause(false);
    m_pausedSimulator = false;
}

// A text 205 wide gives 183, made even 184, plus 8 is 192. A short one, 100 wide, falls back on
// the minimum of 160 and gives 168.
int32_t RMDTarget::TitleBannerWidth(float printWidth)
{
    return UpToEven(std::max(160, RMDToInt(printWidth - 22.0f))) + 8;
}

// The sum comes to the print width plus 8: 61 gives 69, then 70, then 78. Below the minimum, 30
// gives 48 and so 56.
int32_t RMDTarget::ButtonBannerWidth(float printWidth)
{
    return UpToEven(std::max(48, RMDToInt(36.0f + printWidth - 28.0f))) + 8;
}

namespace {

// A banner: a container centred on the screen, a left cap, a middle turned
// on its side and stretched to the width, a right cap and the text.
struct RMDBanner {
    const char* container;
    const char* middle;
    const char* rightCap;
    const char* text;
    int32_t y;
    int32_t caps;
    int32_t middleX;
    int32_t rightX;
    int32_t textExtra;
};

void RMDPlaceBanner(UIReflow& reflow, const RMDBanner& banner, int32_t width)
{
    reflow.Reflow_Id(banner.container);
    // Half of the whole banner, caps included, is taken off the screen's middle. The narrowest
    // title has width 168 and caps 38, so the container starts at 320 - 103 = 217 and the middle
    // piece sits at 84 + 19 = 103 inside it.
    reflow.Reflow_X(320 - int32_t(uint32_t(width + banner.caps) / 2));
    reflow.Reflow_Y(banner.y);
    reflow.Reflow_Id(banner.middle);
    // The rotation is cleared before the piece is placed and stretched and put back afterwards, so
    // that the height is set on the upright piece; once turned, that height runs along the banner.
    reflow.Reflow_Rotation(0.0f);
    reflow.Reflow_X(int32_t(uint32_t(width) / 2) + banner.middleX);
    reflow.Reflow_H(uint32_t(width));
    reflow.Reflow_Rotation(270.0f);
    reflow.Reflow_Id(banner.rightCap);
    reflow.Reflow_X(width + banner.rightX);
    reflow.Reflow_Id(banner.text);
    reflow.Reflow_W(uint32_t(width + banner.textExtra));
}

}  // namespace

void RMDTarget::SetupWidgets()
{
    static constexpr RMDBanner kTitle{"RMD_title_container", "RMD_title_A2", "RMD_title_A3", "RMD_title", 340, 38,
                                      19, 28, 30};
    static constexpr RMDBanner kButton{"RMD_btn_container", "RMD_btn_A2", "RMD_btn_A3", "RMD_btn_text", 382, 44,
                                       22, 33, -8};
    reflow.OpenReflowBlock();
    RMDPlaceBanner(reflow, kTitle, TitleBannerWidth(PrintWidth(m_title, 14.0f)));
    RMDPlaceBanner(reflow, kButton, ButtonBannerWidth(PrintWidth(m_buttonText, 14.0f)));
    reflow.SubmitReflowBlock();
}

void RMDTarget::StartShowTween()
{
    if (m_rmdState != kNew) return;
    m_rmdState = kShowing;
    reflow.OpenReflowBlock();
    reflow.Reflow_Id("RMD");
    reflow.Reflow_Alpha(0);
    reflow.Reflow_Visibility(true);
    // The model stays hidden during the fade and appears when SetVariable hears that the show
    // tween has ended.
    reflow.Reflow_Id("RMD_model");
    reflow.Reflow_Visibility(false);
    reflow.SubmitReflowBlock();
    reflow.OpenTweenBlock("RMD", 250, 0, "show_tween_RMD");
    reflow.Tween_Alpha(255);
    reflow.SubmitTweenBlock();
}

void RMDTarget::StartHideTween()
{
    // Only a fully shown dialog can start to hide. A press during the show tween, or a second one
    // while hiding, does nothing, so the tween and the unload after it are not started twice.
    if (m_rmdState != kShown) return;
    m_rmdState = kHiding;
    reflow.ResetVisibility("RMD_model", false);
    reflow.OpenTweenBlock("RMD", 250, 0, "hide_tween_RMD");
    reflow.Tween_Alpha(0);
    reflow.SubmitTweenBlock();
}

void RMDTarget::UnloadDialog()
{
    m_rmdState = kClosed;
    // Filter and pause are given back even when the screen never loaded, hence before the test
    // below.
    ReleaseFilterAndPause();
    if (!m_RMDLoaded) return;
    m_RMDLoaded = false;
    UIObjectBaseClean();
    TargetUnloadScreen(UIScreenID_RewardMomentDialog);
    // The display deletes this dialog, so the call comes last and no member is touched after it.
    if (H2DTarget* const hud = GetGameData()->m_pH2DTarget) hud->RewardMomentDialogClosed();
}

void RMDTarget::SetVariable(const char* name, const char*)
{
    if (varcmp(name, "show_tween_RMD")) {
        m_rmdState = kShown;
        reflow.OpenReflowBlock();
        for (const char* id : {"RMD_model", "RMD_btn_container", "RMD_title_container"}) {
            reflow.Reflow_Id(id);
            reflow.Reflow_Visibility(true);
        }
        reflow.SubmitReflowBlock();
    } else if (varcmp(name, "RMD_SELECT_BUTTON")) {
        StartHideTween();
    } else if (varcmp(name, "hide_tween_RMD")) {
        reflow.ResetVisibility("RMD", false);
        UnloadDialog();
    }
}

char* RMDTarget::GetVariable(const char* name)
{
    if (varcmp(name, "RMD_exists")) return TargetAnswerExists(m_RMDLoaded, kRMDNumberAnswerSize);
    return TargetAnswerText("", kRMDNumberAnswerSize);
}

char16_t* RMDTarget::GetLocalizable(const char* name)
{
    if (varcmp(name, "RMD_title")) return TargetLocalizableAnswer(m_title);
    if (varcmp(name, "RMD_btn_text")) return TargetLocalizableAnswer(m_buttonText);
    return TargetLocalizableAnswer(u"");
}

void RMDTarget::Update()
{
    // The time runs only while the screen is loaded, and the timeout flag lets it fire once. The
    // hide then takes the same path as a button press.
    if (!m_RMDLoaded || m_timeoutOccured || m_nDialogTimer <= 0.0f) return;
    m_nDialogTimer -= _dt;
    if (m_nDialogTimer > 0.0f) return;
    m_timeoutOccured = true;
    StartHideTween();
}
