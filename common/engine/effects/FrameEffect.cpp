/*
 * Runs the fades of the full-screen effects. Enable picks a direction and restarts the clock, and
 * each Update advances it, recomputes the settings during a fade, draws and then tests for the end
 * of the fade. The three effect classes supply only the interpolation, from the settings saved
 * when the fade began.
 */
#include "common/engine/effects/FrameEffect.h"

void FrameEffect::Enable(bool on)
{
    if (!on && m_effectState == kNotRunning) return;
    m_effectState = on ? kFadingIn : kFadingOut;
    // Settings classes save their current values as the fade's start here, so reversing a
    // half-finished fade continues without a jump.
    EffectStateChanged(m_effectState);
    m_elapsedTime = 0.0f;
}

void FrameEffect::Update(float dt, ERC* rc)
{
    m_elapsedTime += dt;
    // Interpolating before the state test lets the update that reaches the fade time write the
    // exact end values while the effect still counts as ramping.
    if (IsEffectRamping()) UpdateTargetParameters(m_elapsedTime);
    if (IsEffectRunning()) Draw(rc);
    UpdateEffectState();
}

void FrameEffect::UpdateEffectState()
{
    if (m_effectState == kFadingIn && EffectIsFinishedFadingIn(m_elapsedTime)) {
        m_effectState = kRunning;
        EffectStateChanged(kRunning);
    } else if (m_effectState == kFadingOut && EffectIsFinishedFadingOut(m_elapsedTime)) {
        m_effectState = kNotRunning;
        EffectStateChanged(kNotRunning);
    }
}

void MotionBlur::UpdateTargetParameters(float t)
{
    const MotionBlurSettings& from = m_interpolationStartSettings;
    MotionBlurSettings& now = m_currentSettings;
    const bool in = m_effectState == kFadingIn;
    const float time = in ? m_fadeInTime : m_fadeOutTime;
    now.m_colorOffset = InterpolateLinear(from.m_colorOffset, in ? m_targetSettings.m_colorOffset : 0.0f, 0.0f, time, t);
    now.m_previousFrameBlendAmount = InterpolateLinear(
        from.m_previousFrameBlendAmount, in ? m_targetSettings.m_previousFrameBlendAmount : 0.0f, 0.0f, time, t);
    now.m_downSampleLevel = in ? m_targetSettings.m_downSampleLevel : 0;
}

void Bloom::UpdateTargetParameters(float t)
{
    BloomSettings& now = m_currentSettings;
    if (m_effectState == kFadingIn) {
        const float threshold = InterpolateLinear(m_interpolationStartSettings.m_bloomThreshold,
                                                  m_targetSettings.m_bloomThreshold, 0.0f, m_fadeInTime, t);
        // The copy also overwrites the threshold, so the interpolated one is put back after it.
        now = m_targetSettings;
        now.m_bloomThreshold = threshold;
        return;
    }
    // From 0.6 over a fade of 2, the threshold is 0.8 at time 1.
    now.m_bloomThreshold =
        InterpolateLinear(m_interpolationStartSettings.m_bloomThreshold, 1.0f, 0.0f, m_fadeOutTime, t);
}

void DepthOfField::UpdateTargetParameters(float t)
{
    const DepthOfFieldSettings& from = m_interpolationStartSettings;
    DepthOfFieldSettings& now = m_currentSettings;
    if (m_effectState == kFadingIn) {
        now.m_tint = InterpolateLinear(from.m_tint, m_targetSettings.m_tint, 0.0f, m_fadeInTime, t);
        now.m_blurFactor = InterpolateLinear(from.m_blurFactor, m_targetSettings.m_blurFactor, 0.0f, m_fadeInTime, t);
        now.m_downSampleLevel = m_targetSettings.m_downSampleLevel;
        return;
    }
    // White and zero blur are the neutral values; m_downSampleLevel keeps its last value.
    now.m_tint = InterpolateLinear(from.m_tint, EVec3(1.0f), 0.0f, m_fadeOutTime, t);
    now.m_blurFactor = InterpolateLinear(from.m_blurFactor, 0.0f, 0.0f, m_fadeOutTime, t);
}
