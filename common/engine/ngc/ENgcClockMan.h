// ENgcClockMan: the console's clock manager, the object behind `_pClockMan`.
// A clock advances by the time base's ticks since its last reading, at the
// timer clock's 60,750,000 a second, accumulated in single precision.
#pragma once

#include "common/engine/core/EClock.h"

class ENgcClockMan : public EClockMan {
public:
    bool Init() override { return true; }
    void Update() override {}
    void Start(EClock* pData) override;
    float GetSec(EClock* pData) override;
    double GetSecDouble(EClock* pData) override;

    // Makes the heaps' full warnings record the system clock's seconds and
    // the calling thread.
    static void InstallHeapFullProbe();

private:
    static void Advance(EClock* pData);
};
