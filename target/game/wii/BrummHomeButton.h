// The game's home-button menu over the console's home-button library: the
// driver, the game's wrapper and the ban icon join here. Until then the
// wrapper only keeps whether the rest of the game allows the menu (screens
// that must not be interrupted disable it), the menu never shows, and the
// disc check's update draws nothing over the disc-error screen.
#pragma once

class BrummHomeButton {
public:
    void Enable() { m_bEnabled = true; }
    // The two ban-icon offsets; every caller passes 0, 0.
    void Disable(int /*banOffsetX*/, int /*banOffsetY*/) { m_bEnabled = false; }
    bool IsEnabled() const { return m_bEnabled; }

private:
    bool m_bEnabled = false;
};

extern BrummHomeButton _wiiHomeButton;

// The disc check's update while the disc-error screen shows, on the event
// thread: true when it drew its icon into the frame buffer.
bool HomeButton_DiskEjectUpdate();
