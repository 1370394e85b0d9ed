// QTimer: a pair of times in seconds read from the system clock, for the
// game's stage timing, cheat capture and waits measured against it.
#pragma once

class QTimer {
public:
    // Seconds on the system clock.
    static float RealTime();

    float Time() const;
    void Reset();
    float SetLastTime();
    float GetLastTime() const;
    float LastTime() const;

    float m_fStartTime = 0.0f;
    float m_fLastTime = 0.0f;
};
