// The event thread: the most urgent thread of the program, woken every 10 ms
// by a one-shot alarm that it re-arms, to update the audio, act on a reset
// request and check the disc drive once (ENgcReset.h, ENgcDiscCheck.h). The console start-up starts it; the
// program stops it as it ends.
#pragma once

#include "platform/dvd/DVD.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSThread.h"

#include <cstdint>

inline constexpr int32_t sEventThreadPriority = 0;
inline constexpr uint32_t kEventThreadStackSize = 4096;
// 10 ms of the timer clock.
inline constexpr OSTime sEventAlarmTicks = OS_TIMER_CLOCK / 1000 * 10;

// The resource index, kept open from the console start-up for the disc probe.
extern DVDFileInfo s_forceRead;
// The audio's warm-up, counted down by 10 at each alarm under the interrupt
// lock; the audio sets it.
extern int32_t gWarmupMilliCount;

void* EventThread(void* param);
void EventAlarmHandler(OSAlarm* alarm, OSContext* context);

// Creates and resumes the event thread unless it is running; false when the
// OS refused it.
bool StartEventThread();
// Stops the alarm, ends the thread and waits until it has left.
void StopEventThread();
bool IsEventThreadRunning();
