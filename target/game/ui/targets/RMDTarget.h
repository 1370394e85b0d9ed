// RMDTarget: screen "RMD", the reward moment. Made for one reward, it
// pauses the game, shows the reward's model turning under a title banner
// with one button, and closes itself on that button or after a minute,
// telling the heads-up display, which deletes it. Until its show tween
// ends only the pause button reaches the game.
#pragma once

#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/core/UIReflow.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class RMDTarget : public UIObjectBase {
public:
    enum State : int32_t { kNew = 0, kShowing = 1, kShown = 2, kHiding = 3, kClosed = 4 };
    static constexpr int32_t kNumTypes = 6;
    static constexpr float kTimeoutSeconds = 60.0f;

    RMDTarget(int32_t type, int32_t goalIndex);
    ~RMDTarget() override;

    void StartShowTween();
    void StartHideTween();
    void SetupWidgets();
    void UnloadDialog();

    void SetVariable(const char* name, const char* value) override;
    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;
    void Update() override;

    // The banner's inner width T for a title printing printWidth wide.
    static int32_t TitleBannerWidth(float printWidth);
    static int32_t ButtonBannerWidth(float printWidth);

    int32_t GetState() const { return m_rmdState; }
    int32_t GetType() const { return m_type; }
    int32_t GetGoalIndex() const { return m_goalIndex; }
    bool HasTimedOut() const { return m_timeoutOccured; }
    const BString2& GetTitle() const { return m_title; }

private:
    void ReleaseFilterAndPause();

    bool m_RMDLoaded = false;
    int32_t m_rmdState = kNew;
    uint32_t m_controllerFilterID = 0;
    bool m_pausedSimulator = false;
    int32_t m_type = 0;
    int32_t m_goalIndex = 0;
    BString2 m_title;
    BString2 m_buttonText;
    float m_nDialogTimer = kTimeoutSeconds;
    bool m_timeoutOccured = false;
    UIReflow reflow;
};
