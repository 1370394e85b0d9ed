// One-shot alarms. A handler runs in interrupt context under the interrupt lock
// and may arm its alarm again. In real time a host timer thread fires them; in
// lockstep they fire inside the scheduler: when every console thread is
// blocked the stepped clock jumps to the next alarm, and a driver may step it.
// Foreign host threads are not part of that world: the clock does not wait
// for them.
#pragma once

#include "platform/os/OSTime.h"

#include <cstdint>

struct OSAlarm;
struct OSContext;  // never provided on the host: handlers receive null

using OSAlarmHandler = void (*)(OSAlarm* alarm, OSContext* context);

struct OSAlarm {
    OSAlarmHandler handler = nullptr;
    uintptr_t tag = 0;      // the owner's word, widened to hold a pointer
    OSTime fireTime = 0;
    OSAlarm* next = nullptr;
    OSAlarm* prev = nullptr;
    bool armed = false;
};

void OSCreateAlarm(OSAlarm* alarm);
// Arms the alarm to fire once, `ticks` from now (at once for 0 or less); an
// armed alarm is moved.
void OSSetAlarm(OSAlarm* alarm, OSTime ticks, OSAlarmHandler handler);
// Once this returns, the handler has run or never will (unless called from
// the handler itself), so the alarm's owner may go away.
void OSCancelAlarm(OSAlarm* alarm);
void OSSetAlarmTag(OSAlarm* alarm, uintptr_t tag);
uintptr_t OSGetAlarmTag(const OSAlarm* alarm);

// Lockstep only: moves the stepped clock forward by `ticks`, firing every alarm
// that falls due on the way at its own time, in order. Called by a console
// thread, threads it woke take over at the end of the call. While another
// host thread steps, the caller waits, giving up the interrupt lock meanwhile.
// Returns false (and does nothing) in real time or from interrupt context.
bool OSAdvanceLockstep(OSTime ticks);
