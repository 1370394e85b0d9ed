// The graphics manager's wide-screen settings that the render-state cache's
// orthographic projections follow: the console graphics manager keeps one
// copy of them up to date and registers it with the cache.
#pragma once

struct ENgcWideScreenSettings {
    bool m_bWiiFullScreen = false;
    float m_WiiWideScreenXOffset = 0.0f;        // pixels
    float m_WiiWideScreenXOffsetScaled = 0.0f;  // share of the unit square
};
