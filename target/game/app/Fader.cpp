#include "target/game/app/Fader.h"

// A fade of no length (or less) would divide by zero and read NaN: it runs
// with the inverse taken as 0 and finishes at the next update instead.
void Fader::StartFade(float t, uint32_t direction)
{
    const float length = t > 0.0f ? t : 0.0f;
    m_fFadeTimeMax = length;
    m_fFadeTimeLeft = length;
    m_fFadeTimeMaxInv = length > 0.0f ? 1.0f / length : 0.0f;
    m_status = (m_status & ~uint32_t(kFadingIn | kFadingOut | kFadedIn | kFadedOut)) | direction;
}

void Fader::Finish()
{
    m_fFadeTimeLeft = 0.0f;
    if (m_status & kFadingIn) {
        m_status = (m_status & ~uint32_t(kFadingIn)) | kFadedIn;
    } else if (m_status & kFadingOut) {
        m_status = (m_status & ~uint32_t(kFadingOut)) | kFadedOut;
    }
}

// An update with nothing to run clears the finished bits, so a finished fade
// is reported for one update. A fade in that never ran keeps its bit: an
// inactive fader never finishes.
void Fader::FadeUpdate(float dt)
{
    const bool running = (m_status & (kFadingIn | kFadingOut)) != 0;
    if (IsActive() && running && m_fFadeTimeLeft <= 0.0f) return Finish();
    if (!IsActive() || m_fFadeTimeLeft <= 0.0f) {
        m_status &= ~uint32_t(kFadingOut | kFadedIn | kFadedOut);
        return;
    }
    m_fFadeTimeLeft -= dt;
    if (m_fFadeTimeLeft <= 0.0f) Finish();
}

float Fader::GetFadeOpacity() const
{
    if (m_status & kFadingIn) return (m_fFadeTimeMax - m_fFadeTimeLeft) * m_fFadeTimeMaxInv;
    if (m_status & kFadingOut) return m_fFadeTimeLeft * m_fFadeTimeMaxInv;
    if (m_status & kFadedIn) return 1.0f;
    return 0.0f;
}
