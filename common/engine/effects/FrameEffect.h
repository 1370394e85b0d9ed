// FrameEffect: a full-screen effect as a small state machine that fades in
// and out over set times, interpolating its settings from where they stood
// toward a target. MotionBlur, Bloom and DepthOfField each keep three
// settings records (target, current, start of the running fade); the
// console's classes give them a drawing pass. The game switches them from
// animation notes and its screens, and updates them once a frame.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class ERC;

// From `from` at t0 to `to` at t1; the end value when the span is under
// 1 ms or t is within 1 ms of its end.
template <class T>
T InterpolateLinear(const T& from, const T& to, float t0, float t1, float t)
{
    const float span = t1 - t0;
    if ((span < 0.0f ? -span : span) < 0.001f || t > t1 - 0.001f) return to;
    if (t < t0 + 0.001f) return from;
    return from + (to - from) * ((t - t0) / span);
}

class FrameEffect {
public:
    enum EffectState : int32_t {
        kNotRunning = 1,
        kFadingIn = 2,
        kRunning = 4,
        kFadingOut = 8,
    };

    virtual ~FrameEffect() = default;

    // Off while stopped changes nothing; otherwise a fade in or out starts
    // from the current settings.
    void Enable(bool on);
    // The transition is tested after drawing: Draw sees the state the update
    // started in.
    void Update(float dt, ERC* rc);
    void UpdateEffectState();
    bool IsEffectRamping() const { return m_effectState == kFadingIn || m_effectState == kFadingOut; }
    bool IsEffectRunning() const { return m_effectState != kNotRunning; }
    EffectState GetEffectState() const { return m_effectState; }
    float GetElapsedTime() const { return m_elapsedTime; }
    void SetFadeInTime(float t) { m_fadeInTime = t; }
    void SetFadeOutTime(float t) { m_fadeOutTime = t; }

protected:
    virtual void UpdateTargetParameters(float elapsed) = 0;
    virtual void Draw(ERC* rc) = 0;
    virtual void EffectStateChanged(EffectState state) = 0;
    virtual bool EffectIsFinishedFadingIn(float t) const = 0;
    virtual bool EffectIsFinishedFadingOut(float t) const = 0;

    float m_fadeInTime = 0.0f;
    float m_fadeOutTime = 0.0f;
    float m_elapsedTime = -1.0f;
    EffectState m_effectState = kNotRunning;
};

// The three settings records of one effect and the fades between them.
template <class Settings>
class TFrameEffectSettings : public FrameEffect {
public:
    // The running fade heads for it from its next update.
    void SetTargetSettings(const Settings& s) { m_targetSettings = s; }
    const Settings& GetTargetSettings() const { return m_targetSettings; }
    const Settings& GetCurrentSettings() const { return m_currentSettings; }

protected:
    void EffectStateChanged(EffectState state) override
    {
        if (state == kFadingIn || state == kFadingOut) m_interpolationStartSettings = m_currentSettings;
    }
    bool EffectIsFinishedFadingIn(float t) const override { return t >= m_fadeInTime; }
    bool EffectIsFinishedFadingOut(float t) const override { return t >= m_fadeOutTime; }

    Settings m_targetSettings;
    Settings m_currentSettings;
    Settings m_interpolationStartSettings;
};

struct MotionBlurSettings {
    float m_colorOffset = 0.12f;
    float m_previousFrameBlendAmount = 0.7f;
    int32_t m_downSampleLevel = 0;
};

struct BloomSettings {
    static constexpr int kFrameBlends = 4;
    float m_frameAmp = 1.0f;
    float m_bloomThreshold = 0.9f;
    float m_bloomAmp = 0.7f;
    float m_bloomFrameBlends[kFrameBlends][2] = {{0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}};
};

struct DepthOfFieldSettings {
    int32_t m_downSampleLevel = 0;
    EVec3 m_tint{0.7f, 0.7f, 0.7f};
    float m_blurFactor = 1.0f;
};

// Fading in, the two amounts go to the target's and the down-sample level
// at once; fading out, both amounts go to 0 and the level drops to 0.
class MotionBlur : public TFrameEffectSettings<MotionBlurSettings> {
protected:
    void UpdateTargetParameters(float t) override;
};

// Fading in, the threshold goes to the target's and the rest at once;
// fading out, the threshold rises to 1 and the rest stays.
class Bloom : public TFrameEffectSettings<BloomSettings> {
protected:
    void UpdateTargetParameters(float t) override;
};

// Fading in, tint and blur go to the target's and the level at once; fading
// out, the tint turns white and the blur goes to 0.
class DepthOfField : public TFrameEffectSettings<DepthOfFieldSettings> {
protected:
    void UpdateTargetParameters(float t) override;
};

// The console's passes draw nothing: the settings run, no pixel changes.
class MotionBlurNGC final : public MotionBlur {
protected:
    void Draw(ERC*) override {}
};
class BloomNGC final : public Bloom {
protected:
    void Draw(ERC*) override {}
};
class DepthOfFieldNGC final : public DepthOfField {
protected:
    void Draw(ERC*) override {}
};
