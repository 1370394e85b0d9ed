// CRDTarget: screen "CRD" (49), the credits. The main menu makes it with
// itself as the calling target, the end of the story's credits manager
// with itself; ShowCredits loads the screen and fades it in, and the text
// then scrolls up through the movie's box "CRD_credits_box", which the
// movie draws through ScrollingCallback: the credits' text blocks
// ("creditsblock0" to "creditsblock19", fetched in turn as the text runs
// out) laid out line by line, long lines split at a blank or "|", the lines
// fading towards the box's top and bottom. A pad's right trigger scrolls
// five times faster, its left trigger holds the text. Player cheat 4 slides
// a photograph across. When the movie ends the screen, the fade out's end
// tells the calling target "CRD_Completed"; its owner deletes it. While it
// lives it holds every button and hides the pointer. Application thread.
#pragma once

#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class EWindow;

class CRDTarget : public UIObjectBase {
public:
    // The text buffer, in 16-bit units with its terminator.
    static constexpr int32_t kTextUnits = 5377;
    static constexpr int32_t kTextBlocks = 20;
    static constexpr float kFontHeight = 14.0f;
    static constexpr float kFadeRange = 0.4f;
    // A tenth of the box's height a second; five times that on the fast
    // button.
    static constexpr float kScrollRate = 0.1f;
    static constexpr float kFastFactor = 5.0f;
    // The pad's triggers, as the controller layer reports them.
    static constexpr uint32_t kFastButton = 0x8;
    static constexpr uint32_t kHoldButton = 0x4;
    static constexpr int32_t kPhotoCheat = 4;
    static constexpr int32_t kPhotoUpdates = 3600;
    static constexpr int32_t kPhotoStartX = 640;
    static constexpr int32_t kPhotoEndX = -1600;
    static constexpr int32_t kPhotoY = 24;
    static constexpr unsigned int kTweenMilliseconds = 250;

    static constexpr uint32_t kBackgroundShader = 0x20B8427Du;
    static constexpr uint32_t kTeamShaders[4] = {0x303F738Cu, 0xA9362236u, 0xDE3112A0u, 0x40558703u};

    explicit CRDTarget(UIObjectBase* callingTarget);
    ~CRDTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    void ShowCredits();
    void HideCredits();
    void StartCredits();
    void EndCredits();
    void InitCreditsTextFetch();
    void ShowPhoto();
    void HidePhoto();
    // The movie's drawing of the credits box, once a frame.
    void ScrollingCallback(ERC* rc, structDrawCBparams* params);

    bool IsMovieLoaded() const { return m_CRDLoaded; }
    bool IsActive() const { return m_CRDActive; }
    bool IsTweenActive() const { return m_tweenActive; }
    bool IsRunning() const { return m_startCredits == 1; }
    bool IsDone() const { return m_creditsDone == 1; }
    bool IsPhotoShown() const { return m_cheatEnabled; }
    int32_t GetNextBlock() const { return m_nNextBlock; }
    float GetLineHeight() const { return m_nCreditsLineHeight; }
    float GetBaseOffset() const { return m_yBaseOffset; }
    float GetSpeed() const { return m_creditsSpeed; }
    // The text still to show, from the first line in the box; null while
    // no text is held.
    const char16_t* GetTextPosition() const { return m_pCreditsTextPos; }
    uint32_t GetFilterId() const { return m_filterId; }

private:
    // Appends the next block behind the text still to show; the units
    // copied.
    int32_t FetchNextBlock();
    // Lays the line out alone in the box, splitting it where it is too wide.
    void FitLine(char16_t* line, int32_t length, float width);
    // Past the terminator at end: CR CR LF and CR LF count as one.
    static char16_t* SkipTerminator(char16_t* end);
    static char16_t* LineEnd(char16_t* line);
    float LineAlpha(float y, float top, float bottom) const;

    bool m_CRDLoaded = false;
    bool m_CRDActive = false;
    bool m_tweenActive = false;
    bool m_displayState = false;
    int32_t m_cheatTickCount = 0;
    bool m_cheatEnabled = false;
    int32_t m_creditsDone = 0;
    int32_t m_startCredits = 0;
    float m_creditsFadeRange = kFadeRange;
    float m_creditsSpeed = 1.0f;
    int32_t m_nNextBlock = 0;
    float m_nCreditsLineHeight = 0.0f;
    char16_t* m_pCreditsText = nullptr;
    char16_t* m_pCreditsTextPos = nullptr;
    bool m_cheatState = false;
    EWindow* win = nullptr;
    UIObjectBase* m_pCallingTarget = nullptr;
    uint32_t m_filterId = 0;
    // The y of the first line in the box, kept from frame to frame.
    float m_yBaseOffset = 0.0f;
    UIReflow m_reflow;
};
