// MODTarget: the mood and time-of-day panel, which serves the display's own
// movie (screen 58, "HUD"): the selected person's mood meter with their live
// head drawn beside it through the "HUD_icon" user draw, the time-of-day
// dial, the cloud and moon pictures, and the warning of the motive that
// needs it. The display's manager makes it at step 4 of its panel
// creation, shows and hides it with the display, refreshes it every sixth
// frame, hands it the motives panel's warning and deletes it. Application
// thread only.
#pragma once

#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

class ERC;
struct structDrawCBparams;

enum eSidePanelIcon : int32_t {
    eSidePanelIcon_None = 0,
    eSidePanelIcon_UpDownArrowsIdle = 1,
    eSidePanelIcon_UpArrow = 2,
    eSidePanelIcon_DownArrow = 3,
    eSidePanelIcon_LeftRightArrowsIdle = 4,
    eSidePanelIcon_LeftArrow = 5,
    eSidePanelIcon_RightArrow = 6,
    eSidePanelIcon_RelationshipSidePanel = 7,
    eSidePanelIcon_Motives = 8,
    eSidePanelIcon_WantsAndFears = 9,
};

class MODTarget : public UIObjectBase {
public:
    static constexpr int32_t kNumMeterSteps = 16;
    // The five-minute steps of a day the dial shows.
    static constexpr int32_t kNumTimeOfDaySteps = 288;
    static constexpr int32_t kNoWarning = -1;
    static constexpr uint32_t kMeterSound = 0x968C0A16u;
    static constexpr int32_t kMeterSoundLockUpdates = 10;
    // The box the lot's name is centred in under the head, in the
    // interface's 640 x 448.
    static constexpr float kHouseNameLeft = 60.0f, kHouseNameTop = 214.0f;
    static constexpr float kHouseNameRight = 580.0f, kHouseNameBottom = 234.0f;
    static constexpr float kHouseNameScale = 20.0f;

    MODTarget();
    ~MODTarget() override;

    char* GetVariable(const char* name) override;
    char16_t* GetLocalizable(const char* name) override;

    // The selected person's mood as a meter step 0..15; without one, the
    // step last set.
    int32_t GetMeterDisplayValue();
    // value is a percentage; sound asks for the meter's sound on a change.
    void SetMeterValue(float value, bool sound);
    // The five-minute step of the day: the simulator's clock with a house
    // loaded, else a running weather's forced-rain clock, else 0.
    static int32_t GetTimeOfDayDisplayValue();
    static bool GetIsCloudy();
    static int32_t GetMoonDisplayValue();

    void ShowMood();
    void HideMood();
    bool IsMoodActive() const { return m_MODActive; }
    // Sends what changed since the last update to the movie, while shown.
    void UpdateMood();
    // A motive 0..17 shows its red picture and the warning; anything else
    // clears them. The same motive twice sends nothing the second time.
    void SetWarning(int32_t motive);
    // The catalogue rating a motive bar's picture is found under.
    static int32_t MapBarToCatalogRating(int32_t bar);
    // The "HUD_icon" user draw: the selected person's head in the box, and
    // the name of a lot whose portal the person is near.
    void DrawMoodHeadCallback(ERC* rc, structDrawCBparams* params);

    void RelationshipChangeOccured() { m_updateMoodOnce = true; }
    // The panel shows no d-pad pictures, text pop-up or pet form.
    void SetDpadIcons(eSidePanelIcon) {}
    void RestoreLastDPadVisualState() {}
    void SetTextButtonPressed(bool) {}
    void SetPetMode(bool) {}

    bool IsMoodLoaded() const { return m_MODLoaded; }
    int32_t GetMeterValue() const { return m_meterValue; }
    int32_t GetWarningMotive() const { return m_warningMotive; }
    bool IsRelationshipChangePending() const { return m_updateMoodOnce; }

private:
    bool m_MODLoaded = false;
    bool m_MODActive = false;
    int32_t m_soundLockTimer = 0;
    bool m_firstMoodUpdate = true;
    bool m_updateMoodOnce = false;
    int32_t m_meterValue = 8;
    int32_t m_warningMotive = kNoWarning;
    int32_t m_lastWarningMotive = kNoWarning;
    // What UpdateMood last sent. Each panel keeps its own: a panel made
    // afresh has a movie that was sent nothing yet.
    int32_t m_lastTimeOfDaySent = 0;
    int32_t m_lastMeterSent = 0;
    int32_t m_lastMoonSent = 0;
};
