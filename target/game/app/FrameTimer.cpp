#include "target/game/app/FrameTimer.h"

#include "common/base/core/Numeric.h"
#include "common/engine/core/EClock.h"

namespace {

EClock* gpClock = nullptr;
float fCurrentTime = 0.0f;
float fPrevTime = 0.0f;
float fFrameTime = 0.0f;
uint32_t uCurrentTime = 0;
uint32_t uPrevTime = 0;
uint32_t uFrameTime = 0;

float ReadClock()
{
    return gpClock && _pClockMan ? _pClockMan->GetSec(gpClock) : 0.0f;
}

// To the nearest millisecond: the clock sums its frames in single
// precision, and a 20 ms frame read as 19.999 ms would lose a whole
// millisecond to truncation and the movie a frame.
uint32_t Milliseconds(float seconds)
{
    return ConsoleFloatToU32(1000.0f * seconds + 0.5f);
}

}  // namespace

bool Timer_Init(EClock* clock)
{
    gpClock = clock;
    if (gpClock && _pClockMan) _pClockMan->Start(gpClock);
    fCurrentTime = ReadClock();
    uCurrentTime = Milliseconds(fCurrentTime);
    return true;
}

void Timer_StartFrame()
{
    fPrevTime = fCurrentTime;
    uPrevTime = uCurrentTime;
    fCurrentTime = ReadClock();
    fFrameTime = fCurrentTime - fPrevTime;
    uCurrentTime = Milliseconds(fCurrentTime);
    uFrameTime = uCurrentTime - uPrevTime;
    if (fFrameTime > 0.5f || fFrameTime < 0.0f) {
        fPrevTime = fCurrentTime;
        uPrevTime = uCurrentTime;
        fFrameTime = 0.0f;
        uFrameTime = 0;
    }
}

uint32_t Timer_GetTicks()
{
    return uFrameTime;
}
