// Fader: a timer that runs a fade in or out over a given time and reports
// the opacity to draw with; the boot screens and story sequences hold one.
// It does nothing until activated. A finished fade reports faded in or out
// for one update only, which is when its callers read it.
#pragma once

#include <cstdint>

class Fader {
public:
    enum Status : uint32_t {
        kFadingIn = 1,
        kFadingOut = 2,
        kFadedIn = 4,
        kFadedOut = 8,
        kActive = 16,
    };

    void FadeIn(float t) { StartFade(t, kFadingIn); }
    void FadeOut(float t) { StartFade(t, kFadingOut); }
    void FadeActivate() { m_status = kActive; }
    void FadeDeactivate() { m_status = 0; }
    void FadeUpdate(float dt);
    float GetFadeOpacity() const;

    bool IsFadingIn() const { return (m_status & kFadingIn) != 0; }
    bool IsFadingOut() const { return (m_status & kFadingOut) != 0; }
    bool IsFadedIn() const { return (m_status & kFadedIn) != 0; }
    bool IsFadedOut() const { return (m_status & kFadedOut) != 0; }
    bool IsActive() const { return (m_status & kActive) != 0; }

private:
    void StartFade(float t, uint32_t direction);
    void Finish();

    float m_fFadeTimeMax = 0.0f;
    float m_fFadeTimeMaxInv = 0.0f;
    float m_fFadeTimeLeft = 0.0f;
    uint32_t m_status = 0;
};
