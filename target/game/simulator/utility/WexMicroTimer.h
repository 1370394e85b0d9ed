// WexMicroTimer: brackets a stretch of work with two readings of the
// performance counter. Elapsed seconds are (mStop - mStart) / mFrequency,
// which the caller computes.
#pragma once

#include <cstdint>

class WexMicroTimer {
public:
    WexMicroTimer();

    void Start();
    void Stop();

    int64_t mStart;
    int64_t mStop;
    int64_t mFrequency;
    bool mIsRunning;
};
