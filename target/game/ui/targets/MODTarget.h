// MODTarget: the mood and time-of-day panel, which serves the display's
// own movie. Until the panel lands this is its least stand-in, made and
// deleted by the heads-up display's manager: shown or not, with what the
// manager last told it (the motive warning, the text button, pet mode) and
// how often it was refreshed or told of a relationship change.
#pragma once

#include <cstdint>

class MODTarget {
public:
    void ShowMood() { m_bActive = true; }
    void HideMood() { m_bActive = false; }
    bool IsMoodActive() const { return m_bActive; }
    void UpdateMood() { ++m_MoodUpdates; }
    void SetWarning(int32_t motive) { m_WarningMotive = motive; }
    void RelationshipChangeOccured() { ++m_RelationshipChanges; }
    void SetTextButtonPressed(bool pressed) { m_bTextButtonPressed = pressed; }
    void SetPetMode(bool pet) { m_bPetMode = pet; }
    // The d-pad pictures back to their idle state.
    void RestoreLastDPadVisualState() { ++m_DPadResets; }

    int32_t m_MoodUpdates = 0;
    int32_t m_WarningMotive = -1;
    int32_t m_RelationshipChanges = 0;
    int32_t m_DPadResets = 0;
    bool m_bTextButtonPressed = false;
    bool m_bPetMode = false;

private:
    bool m_bActive = false;
};
