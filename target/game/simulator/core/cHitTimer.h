// cHitTimer: the track sequencer's clock, counted in ticks of the hit
// manager's timer callback (one per audio update) while it runs. Track
// programs schedule their next command in these ticks.
#pragma once

#include <cstdint>

class cHitTimer {
public:
    bool Init()
    {
        m_lElapsed = 0;
        m_bRunning = false;
        return true;
    }
    // Counts the first tick at once, so no scheduled tick is ever 0.
    bool Start()
    {
        m_bRunning = true;
        return Update();
    }
    bool Update()
    {
        if (m_bRunning) ++m_lElapsed;
        return true;
    }
    bool Stop()
    {
        m_bRunning = false;
        return true;
    }
    bool Shutdown() { return Stop(); }
    uint32_t GetElapsedTime() const { return m_lElapsed; }
    uint32_t TimeNTicksFromNow(int32_t n) const { return m_lElapsed + uint32_t(n); }

private:
    bool m_bRunning = false;
    uint32_t m_lElapsed = 0;
};
