// ITBTarget: screen "ITB", the intro thought balloon: a bubble that grows
// out of a person's head in three steps and shows one line of text for a
// reading time that grows with the text. A body of " " or "_" hides it.
// The heads-up display makes it, keeps its movie loaded and ticks its
// reading time once a frame.
#pragma once

#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class UIDialog;

enum eITBShowState : int32_t {
    eITBShowState_None = 0,
    eITBShowState_SmallBubble = 1,
    eITBShowState_BigBubble = 2,
    eITBShowState_Text = 3,
    eITBShowState_FinishText = 4,
};

class ITBTarget : public UIObjectBase {
public:
    ITBTarget();
    ~ITBTarget() override;

    void SpawnIntroThoughtBalloon(UIDialog* request);
    // Counts the reading time down by a frame of 1/30 s whatever the rate.
    void UpdateIntroThoughtBalloon();
    void ShowIntroThoughtBalloon() { m_displayState = true; }
    void HideIntroThoughtBalloon() { m_displayState = false; }
    float GetUserReadTime() const { return m_userReadTime; }

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    eITBShowState GetShowState() const { return m_showState; }
    bool IsActive() const { return m_ITBActive; }
    bool IsDisplayed() const { return m_displayState; }
    const BString2& GetText() const { return *m_text; }

private:
    void RunShowStep();

    bool m_ITBLoaded = false;
    bool m_ITBActive = false;
    BString2* m_text = nullptr;
    eITBShowState m_showState = eITBShowState_None;
    bool m_tweenActive = false;
    bool m_displayState = false;
    float m_userReadTime = 15.0f;
    UIReflow reflow;
};
