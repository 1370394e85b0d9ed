/*
 * Takes raw performance counter readings; Stop must follow Start before the two can be compared,
 * and a new Start leaves mStop stale.
 */
#include "target/game/simulator/utility/WexMicroTimer.h"

#include "target/game/simulator/utility/WexClock.h"

WexMicroTimer::WexMicroTimer() : mStart(0), mStop(0), mFrequency(0), mIsRunning(false)
{
    QueryPerformanceFrequency(&mFrequency);
}

void WexMicroTimer::Start()
{
    QueryPerformanceCounter(&mStart);
    mIsRunning = true;
}

void WexMicroTimer::Stop()
{
    QueryPerformanceCounter(&mStop);
    mIsRunning = false;
}
