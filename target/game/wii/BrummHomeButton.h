// The game's home-button menu: one global wrapper, _wiiHomeButton, owns the
// menu's driver, lets the rest of the game enable and disable the menu
// (screens that must not be interrupted disable it), shows the ban icon
// when home is pressed while the menu is disabled, and runs the open menu
// as a modal loop after the frame in which home was pressed, with every
// sound paused, until the user chooses: a choice to leave the game requests
// the reset, closing the menu gives the game back with its sounds.
// Without the menu's files the wrapper does nothing.
#pragma once

#include <cstdint>

class TRCHomeButton;

class BrummHomeButton {
public:
    constexpr BrummHomeButton() = default;
    ~BrummHomeButton();
    BrummHomeButton(const BrummHomeButton&) = delete;
    BrummHomeButton& operator=(const BrummHomeButton&) = delete;

    // Loads the menu from "data/HomeButton2" unless it is up already; false
    // on success, true when the menu cannot be used (and the driver is gone
    // again).
    bool Init();
    void Enable();
    // The two ban-icon offsets; every caller passes 0, 0.
    void Disable(int32_t banOffsetX, int32_t banOffsetY);
    // Whether the game allows the menu now: the driver's answer, or without
    // a driver the last Enable or Disable.
    bool IsEnabled() const;

    // Each frame while drawing: the ban icon of a press while disabled.
    void UpdateDraw(bool bHomeButtonPressed);
    // After the frame is presented: the modal menu of a press while enabled.
    void PostFrameUpdate(bool bHomeButtonPressed);
    TRCHomeButton* GetTRCHomeButton() const { return pHomeButton; }
    // The engine's texture-environment swap tables, which the menu changes.
    static void PostRenderRestoreStates();

    // Destroys the driver; the wrapper then does nothing until Init.
    void ShutdownForTest();

private:
    TRCHomeButton* pHomeButton = nullptr;
    bool m_bOldDPDState = false;
    bool m_bAllowed = false;
};

extern BrummHomeButton _wiiHomeButton;

void PauseAllSounds(bool pause);
// Blends a bottom-up picture of w x h blue-green-red pixels over black by
// alpha into the video frame buffer at (dx, dy).
void DrawBanIconToFB(const unsigned char* pData, int dx, int dy, int w, int h, float alpha);
// The disc check's update while the disc-error screen shows, on the event
// thread: true when it drew the ban icon into the frame buffer.
bool HomeButton_DiskEjectUpdate();
