// EClock: a clock that accumulates elapsed seconds, advanced each time it is
// read, through the one clock manager `_pClockMan` (the console sets it).
// The engine keeps its frame and processor clocks this way, and the system
// clock `_sysclock`, started at engine start-up, is what QTimer and the
// heap-full statistics read.
#pragma once

#include <cstdint>

class EClock {
public:
    void Start();
    float GetSec();

    int64_t m_lastTime = 0;  // the console time base at the last reading
    float m_time = 0.0f;     // seconds accumulated
};

// The interface the console's clock manager fills; it holds no data.
class EClockMan {
public:
    virtual ~EClockMan() = default;
    virtual bool Init() = 0;
    virtual void Update() = 0;
    virtual void Start(EClock* pData) = 0;
    virtual float GetSec(EClock* pData) = 0;
    virtual double GetSecDouble(EClock* pData) = 0;
};

extern EClockMan* _pClockMan;
extern EClock _sysclock;

// Test hook: the system clock back to its state before engine start-up.
void ResetSysClockForTest();
