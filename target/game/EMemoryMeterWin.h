// EMemoryMeterWin: the debug window that shows the heaps' levels. Until the
// game layer lands this is its least stand-in: hidden or not, it counts its
// polls.
#pragma once

#include <cstdint>

class EMemoryMeterWin {
public:
    bool IsHidden() const { return m_bHidden; }
    void SetHidden(bool hidden) { m_bHidden = hidden; }
    void PollMemoryLevels() { ++m_Polls; }
    int32_t CountPolls() const { return m_Polls; }

private:
    bool m_bHidden = false;
    int32_t m_Polls = 0;
};
