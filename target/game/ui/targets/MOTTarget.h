// MOTTarget: the motives panel, the selected person's eight motive bars.
// Until the panel lands this is its least stand-in, made and deleted by
// the heads-up display's manager: wanted or not, with its alpha, the text
// button, the person it was last told of, and how often its bars were
// redrawn (forced or not).
#pragma once

#include <cstdint>

class cXPerson;

class MOTTarget {
public:
    void ShowMotives() { m_bWanted = true; }
    // Whether it was wanted.
    bool HideMotives()
    {
        const bool was = m_bWanted;
        m_bWanted = false;
        m_bTextButtonPressed = false;
        return was;
    }
    bool IsMotivesWanted() const { return m_bWanted; }
    void SetAlpha(uint32_t alpha) { m_Alpha = alpha; }
    void SelectedPersonChanged(cXPerson* person) { m_pLastPerson = person; }
    void SetTextButtonPressed(bool pressed) { m_bTextButtonPressed = pressed; }
    void UpdateMotiveBars(bool force) { ++(force ? m_ForcedBarUpdates : m_BarUpdates); }

    uint32_t m_Alpha = 255;
    cXPerson* m_pLastPerson = nullptr;
    bool m_bTextButtonPressed = false;
    int32_t m_BarUpdates = 0;
    int32_t m_ForcedBarUpdates = 0;

private:
    bool m_bWanted = false;
};
