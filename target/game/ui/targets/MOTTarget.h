// MOTTarget: the motives panel (screen 59, "MOT"), the selected person's
// eight motive bars. The display's manager makes it at step 1 of its panel
// creation, opens it when the tabs appear, fades it with them, refreshes
// its bars every sixth frame, takes from it the motive that needs a warning
// and deletes it. A bar steps towards the simulator's value one step every
// fifth refresh on its rising or falling row of pictures, and lands at once
// on its steady row after a jump, at 0, or for a new person. The panel
// registers its area with the manager's pointer mapper. Application thread
// only.
#pragma once

#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class cXPerson;

enum eMotiveState : int32_t {
    eMotiveState_None = 0,
    eMotiveState_Increase = 1,
    eMotiveState_Decrease = 2,
};

class MOTTarget : public UIObjectBase {
public:
    static constexpr int32_t kNumBars = 8;
    static constexpr int32_t kMaxBarValue = 10;
    // The bar pictures' rows: frame row + value.
    static constexpr int32_t kRisingRow = 0;
    static constexpr int32_t kFallingRow = 11;
    static constexpr int32_t kSteadyRow = 22;
    // Refreshes a bar waits between two steps.
    static constexpr int32_t kStepWait = 4;
    // A change of this many bar steps lands at once; of this much in the
    // motive value it marks the bar rising or falling.
    static constexpr int32_t kJumpSteps = 4;
    static constexpr int32_t kMotiveChange = 4;
    // Below this a bar shows its alarm and asks for the warning.
    static constexpr int32_t kWarningValue = 2;
    static constexpr int32_t kRowHeight = 36;
    static constexpr int32_t kLayoutBottom = 288;
    static constexpr uint32_t kTextBackgroundShaderId = 0x94FCBA6Bu;
    static constexpr uint32_t kTweenMilliseconds = 250;

    MOTTarget();
    ~MOTTarget() override;

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    // Fades the panel in or out as it is wanted, once its movie is there.
    void Update() override;

    // Wanted, and laid out for the motives unlocked now.
    void ShowMotives();
    // Whether it was wanted.
    bool HideMotives();
    // alpha 0..255.
    void SetAlpha(uint32_t alpha);
    // The bars are drawn afresh for the person at the next refresh.
    void SelectedPersonChanged(cXPerson*) { m_selectedPersonChanged = true; }
    void SetTextButtonPressed(bool pressed) { m_textButtonPressed = pressed; }
    // One refresh of the bars; force redraws every bar at once. Only while
    // shown, with the simulator running and a person selected.
    void UpdateMotiveBars(bool force);
    int32_t CountUnlockedMotives() const;
    // The bar's value 0..10 for the shown person (0 without one), marking
    // it rising or falling on a change of the motive.
    int32_t ReadMotiveBar(int32_t bar);
    void ResetRealMotiveValues();
    // The motive bar i shows; 0 for a bar the panel does not have.
    static int32_t MapMotiveIDFromBar(int32_t bar);

    bool IsMotivesWanted() const { return m_displayState; }
    bool IsMotivesActive() const { return m_MOTActive; }
    bool IsSelectedPersonChangePending() const { return m_selectedPersonChanged; }
    bool IsForceUpdatePending() const { return m_forceUpdatePending; }
    const cXPerson* GetShownPerson() const { return m_selectedPerson; }
    int32_t GetDisplaySetting(int32_t bar) const { return m_displaySetting[bar]; }
    int32_t GetLastDisplayFrame(int32_t bar) const { return m_lastDisplayFrame[bar]; }
    eMotiveState GetMotiveState(int32_t bar) const { return m_motiveState[bar]; }
    int32_t GetNumberUnlocked() const { return m_numberUnlocked; }
    int32_t GetMotiveX() const { return m_MotiveX; }

private:
    void Tween(uint32_t alpha, const char* callback);

    bool m_MOTLoaded = false;
    bool m_MOTActive = false;
    bool m_MOTFlashLoaded = false;
    bool m_textTweenActive = false;
    bool m_textButtonPressed = false;
    bool m_textPanelVisible = false;
    int32_t m_simulatorSetting[kNumBars] = {};
    int32_t m_displaySetting[kNumBars] = {};
    int32_t m_lastDisplayFrame[kNumBars] = {};
    int32_t m_animationCounter[kNumBars] = {};
    int32_t m_previousMotiveValue[kNumBars] = {};
    eMotiveState m_motiveState[kNumBars] = {};
    bool m_tweenActive = false;
    bool m_displayState = false;
    cXPerson* m_selectedPerson = nullptr;
    bool m_selectedPersonChanged = true;
    UIReflow m_reflow;
    int32_t m_MotiveX = 56;
    int32_t m_MotiveY = 40;
    int32_t m_MotiveWidth = 62;
    int32_t m_Height = 310;
    int32_t m_numberUnlocked = 0;
    bool m_forceUpdatePending = true;
};
