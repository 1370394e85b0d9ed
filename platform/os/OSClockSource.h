// The clock source behind OSGetTime, as the scheduler and the alarm machinery
// in platform/os see it: lockstep stepping and the conversion host timers use.
// Not for code outside platform/os.
#pragma once

#include "platform/os/OSTime.h"

namespace os_internal {

bool IsLockstep();
// Moves the stepped clock; the scheduler does this as it fires alarms.
void SetLockstepNow(OSTime now);
// Back to real time from the wall clock, UTC, the stepped clock at 0.
void ResetClock();
// Host nanoseconds for a span of ticks (0 for a span that is not positive).
int64_t TicksToHostNanoseconds(OSTime ticks);

}  // namespace os_internal
