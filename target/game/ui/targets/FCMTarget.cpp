// The gauge moves only by tweens the movie ends with a callback: one flag a
// tweened object, and no new tween of it while its flag is set, so values
// that arrive meanwhile wait and the next tween goes straight to the last.
#include "target/game/ui/targets/FCMTarget.h"

#include "common/base/core/Numeric.h"
#include "common/engine/graphics/EGraphics.h"
#include "target/game/ui/core/UIScreenID.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/TargetAnswers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr const char* kFCMClassName = "FCMTarget";
constexpr const char* kFCMGauge = "FCM";
constexpr const char* kFCMFullBar = "FCM_fullbar";
constexpr const char* kFCMCap = "FCM_cap";
constexpr const char* kFCMFire = "FCM_fire";
constexpr const char* kFCMGetNames[] = {"FCM_exists"};
constexpr const char* kFCMSetNames[] = {"show_callback_FCM", "hide_callback_FCM", "tween_zenith_FCM",
                                        "show_fire_tween_FCM", "hide_fire_tween_FCM"};
constexpr struct {
    const char* name;
    uint32_t id;
} kFCMPictures[] = {
    {"FCM_overlay", FCMTarget::kOverlayShader}, {kFCMFullBar, FCMTarget::kFullBarShader},
    {kFCMCap, FCMTarget::kCapShader},           {"FCM_bottom", FCMTarget::kBottomShader},
    {kFCMFire, FCMTarget::kFireShader},
};
constexpr int32_t kFCMFullLevel = 100;
constexpr uint32_t kFCMOpaque = 255;

// The wide-screen offset is negated to shift the gauge left when it is positive; without a
// graphics object the gauge stays at 0.
int32_t FCMScreenX()
{
    return _pGfx ? -ConsoleFloatToS32(_pGfx->GetWiiWideScreenXOffset()) : 0;
}

}  // namespace

// The height is the level's share of 53, and barY plus half the height is 104 at every level, so
// that point stays fixed while the bar grows. Level 50 gives 26, made 27, then barY 91 and capY
// 67. Level 100 gives 53, 78 and 41.
FCMTarget::Geometry FCMTarget::GeometryOf(int32_t level)
{
    // A show takes the lot's level unclamped: in 64 bits a level of any
    // size gives a height that fits.
    int32_t height = int32_t(int64_t(kMaxBarHeight) * level / kFCMFullLevel);
    // An even height is raised by one, so level 0 still has a bar of height 1.
    if (height % 2 == 0) ++height;
    const int32_t barY = kBarCentreY - height / 2;
    return {height, barY, barY - height / 2 - kCapRise};
}

// The time grows with the distance and is the same up or down: 20 to 50 takes 33 + 6 * 30 = 213.
uint32_t FCMTarget::BarDuration(int32_t from, int32_t to)
{
    return kBarBaseDuration + kBarDurationPerLevel * uint32_t(std::abs(to - from));
}

FCMTarget::FCMTarget()
{
    TargetBegin(*this, kFCMClassName, {kFCMGetNames, kFCMSetNames, {}});
    for (const auto& picture : kFCMPictures) Install2DObject(picture.name, picture.id, 0);
    TargetLoadScreen(UIScreenID_FireCodeMeter);
}

FCMTarget::~FCMTarget()
{
    TargetUnloadScreen(UIScreenID_FireCodeMeter);
    UIObjectBaseClean();
}

char* FCMTarget::GetVariable(const char* name)
{
    if (varcmp(name, "FCM_exists")) return TargetAnswerExists(m_FCMLoaded);
    return TargetAnswerText("");
}

char16_t* FCMTarget::GetLocalizable(const char*)
{
    return TargetLocalizableAnswer(u"");
}

void FCMTarget::SetVariable(const char* name, const char*)
{
    if (varcmp(name, "show_callback_FCM")) {
        m_tweenActive = false;
    } else if (varcmp(name, "hide_callback_FCM")) {
        // The gauge counts as active until its fade-out has ended. Only then is it made invisible
        // and m_FCMActive cleared, which lets Update start a new fade-in.
        m_tweenActive = false;
        m_reflow.ResetVisibility(kFCMGauge, false);
        m_FCMActive = false;
    } else if (varcmp(name, "tween_zenith_FCM")) {
        m_tweenZenith = false;
    } else if (varcmp(name, "show_fire_tween_FCM")) {
        m_tweenFire = false;
        m_fireActive = true;
    } else if (varcmp(name, "hide_fire_tween_FCM")) {
        m_tweenFire = false;
        m_fireActive = false;
    }
}

int32_t FCMTarget::GetFireCodeMeterLevel()
{
    return ConsoleFloatToS32(100.0f * UISimulatorSupport::FireMarshall::GetCompositeFireValue(false));
}

void FCMTarget::SetMeterHeight(int32_t level)
{
    m_newZenith = std::clamp(level, 0, kFCMFullLevel);
}

// Bar, cap and flame are placed by a reflow, without tweens, while the gauge's own fade is left to
// Update. Setting m_fireActive together with the flame's alpha keeps the two in step, so no flame
// tween is started just to catch up.
void FCMTarget::ShowFireCodeMeter()
{
    m_currentZenith = GetFireCodeMeterLevel();
    const Geometry g = GeometryOf(m_currentZenith);
    m_fireActive = m_currentZenith > kFlameLevel;
    m_reflow.OpenReflowBlock();
    m_reflow.Reflow_Id(kFCMGauge);
    m_reflow.Reflow_Visibility(true);
    m_reflow.Reflow_X(FCMScreenX());
    m_reflow.Reflow_Id(kFCMFullBar);
    m_reflow.Reflow_H(uint32_t(g.height));
    m_reflow.Reflow_Y(g.barY);
    m_reflow.Reflow_Id(kFCMCap);
    m_reflow.Reflow_Y(g.capY);
    m_reflow.Reflow_Id(kFCMFire);
    m_reflow.Reflow_Alpha(m_fireActive ? kFCMOpaque : 0);
    m_reflow.SubmitReflowBlock();
    m_displayState = true;
}

void FCMTarget::Fade(uint32_t alpha, const char* callback)
{
    m_reflow.OpenTweenBlock(kFCMGauge, kFadeDuration, 0, callback);
    m_reflow.Tween_Alpha(alpha);
    m_reflow.SubmitTweenBlock();
    m_tweenActive = true;
}

void FCMTarget::FadeFire(uint32_t alpha, const char* callback)
{
    m_reflow.OpenTweenBlock(kFCMFire, kFlameDuration, 0, callback);
    m_reflow.Tween_Alpha(alpha);
    m_reflow.SubmitTweenBlock();
    m_tweenFire = true;
}

void FCMTarget::Update()
{
    // A show or hide asked for during a fade is not lost: m_displayState keeps the wish, and the
    // first Update after the callback compares it with m_FCMActive again.
    if (!m_FCMLoaded || m_tweenActive) return;
    if (m_displayState && !m_FCMActive) {
        Fade(kFCMOpaque, "show_callback_FCM");
        m_FCMActive = true;
    } else if (!m_displayState && m_FCMActive) {
        Fade(0, "hide_callback_FCM");
    }
}

void FCMTarget::UpdateFireCodeMeter()
{
    if (!m_FCMActive) return;
    // Once a hide is asked for, the target level is no longer refreshed, though a level already
    // waiting can still be tweened to during the fade-out.
    if (m_displayState) SetMeterHeight(GetFireCodeMeterLevel());
    if (m_newZenith != m_currentZenith && !m_tweenZenith) {
        const Geometry g = GeometryOf(m_newZenith);
        const uint32_t duration = BarDuration(m_currentZenith, m_newZenith);
        m_reflow.OpenTweenBlock(kFCMFullBar, duration, 0, "tween_zenith_FCM");
        m_reflow.Tween_H(uint32_t(g.height));
        m_reflow.Tween_Y(g.barY);
        m_reflow.SubmitTweenBlock();
        // The cap's tween has no callback of its own. It shares the bar's duration, so the bar's
        // callback stands for both when it clears m_tweenZenith.
        m_reflow.OpenTweenBlock(kFCMCap, duration, 0, "NO_CALLBACK");
        m_reflow.Tween_Y(g.capY);
        m_reflow.SubmitTweenBlock();
        m_tweenZenith = true;
        // This holds the level the bar is heading for, not the one drawn at the moment. The next
        // duration is measured from it, and the flame below is decided by it before the bar
        // arrives.
        m_currentZenith = m_newZenith;
    }
    if (m_tweenFire) return;
    // Level 97 lights the flame and 96 puts it out. m_fireActive changes only in the callback, so
    // m_tweenFire must block this choice meanwhile or the same fade would start again on each
    // call.
    if (m_currentZenith > kFlameLevel && !m_fireActive)
        FadeFire(kFCMOpaque, "show_fire_tween_FCM");
    else if (m_currentZenith <= kFlameLevel && m_fireActive)
        FadeFire(0, "hide_fire_tween_FCM");
}
