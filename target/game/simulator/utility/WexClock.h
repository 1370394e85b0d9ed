// The simulator's clocks: a performance counter and a millisecond clock on
// one engine clock, started once (by the application as it loads the
// simulator's globals, or by the first timeGetTime), and the packed calendar
// stamp. Application thread only; the start is not guarded.
#pragma once

#include <cstdint>

void InitPerformanceCounter();
// Always 16141 counts a second, although the counter runs at 16141.872.
bool QueryPerformanceFrequency(int64_t* out);
// 0 before InitPerformanceCounter.
bool QueryPerformanceCounter(int64_t* out);
// Milliseconds since the clock started; a first call before anything
// started it starts it and answers 0.
uint32_t timeGetTime();
// The present date and time: year (low 6 bits) in bits 31-26, month 0-11 in
// 25-22, day of the month in 21-17, seconds since midnight in 16-0.
uint32_t GetTimeDate();

// Test hook: the counter not started and its clock at zero.
void ResetPerformanceCounterForTest();
