// HUDTarget: the heads-up display's screen target. Until the interface
// lands this is its least stand-in: the one display, when a test made it,
// counting the objects whose menu it was told to drop, the times it was
// told to close its menu and the times it was asked for the main menu, and
// the screen it is changing to, which a test sets.
#pragma once

#include <cstdint>

class cXObject;

class HUDTarget {
public:
    static HUDTarget* GetInstance() { return s_pInstance; }
    static void SetInstanceForTest(HUDTarget* hud) { s_pInstance = hud; }

    void NotifyMenuRemoveObj(cXObject* obj)
    {
        ++m_MenuRemovals;
        m_pLastRemoved = obj;
    }

    void CloseMenu(bool /*animate*/) { ++m_MenuCloses; }
    void GotoMainMenu() { ++m_MainMenuRequests; }

    int32_t m_MenuRemovals = 0;
    int32_t m_MenuCloses = 0;
    int32_t m_MainMenuRequests = 0;
    cXObject* m_pLastRemoved = nullptr;

private:
    static inline HUDTarget* s_pInstance = nullptr;

public:
    // The screen the display is changing to; 0 unless a test sets one.
    int32_t GetHudTransitionTarget() const { return m_HudTransitionTarget; }
    int32_t m_HudTransitionTarget = 0;
};
