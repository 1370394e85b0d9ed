#include "platform/os/OSAlarm.h"

#include "platform/os/OSScheduler.h"

using namespace os_internal;

namespace {

// Alarms due at one time fire in the order they were armed.
void InsertAlarm(Scheduler& s, OSAlarm* alarm)
{
    OSAlarm* prev = nullptr;
    OSAlarm* at = s.alarms;
    while (at && at->fireTime <= alarm->fireTime) {
        prev = at;
        at = at->next;
    }
    alarm->prev = prev;
    alarm->next = at;
    if (prev) prev->next = alarm;
    else s.alarms = alarm;
    if (at) at->prev = alarm;
    alarm->armed = true;
}

// Real time: an interrupt-context host thread that fires each alarm when due.
void* TimerMain(void*)
{
    Scheduler& s = Sched();
    Access a(Access::kLocked);
    while (!s.timerStop) {
        if (IsLockstep() || !s.alarms) {
            a.Wait(s.timerWake);
            continue;
        }
        const OSTime now = OSGetTime();
        if (FireNextAlarm(a, now)) continue;
        if (!s.alarms) continue;
        a.WaitFor(s.timerWake, TicksToHostNanoseconds(s.alarms->fireTime - now));
    }
    return nullptr;
}

void StartTimerThread(Scheduler& s)
{
    if (s.timerStarted) return;
    s.timerStarted = pthread_create(&s.timer, nullptr, TimerMain, nullptr) == 0;
    if (!s.timerStarted) Fatal("cannot start the alarm timer thread");
}

// Waits until nobody else steps the clock. The stepper's next handler may
// need the interrupt lock: a caller that owns it gives it up for the wait and
// takes it back before stepping.
void AwaitOtherStepper(Access& a, Scheduler& s)
{
    const void* const me = Self();
    const bool owned = g_section.interruptOwner == me;
    for (;;) {
        if (!s.driving) {
            if (!owned || g_section.interruptOwner == me) return;
            TakeInterruptLock(a, me);
            continue;
        }
        if (g_section.interruptOwner == me) FreeInterruptLock(a);
        a.Wait(s.foreignWake, &g_section.foreignWaiters);
    }
}

}  // namespace

namespace os_internal {

void StopTimerThread()
{
    Scheduler& s = Sched();
    {
        Access a(Access::kLocked);
        if (!s.timerStarted) return;
        s.timerStop = true;
        s.timerWake.NotifyAll();
    }
    pthread_join(s.timer, nullptr);
    Access a(Access::kLocked);
    s.timerStarted = false;
    s.timerStop = false;
}

}  // namespace os_internal

void OSCreateAlarm(OSAlarm* alarm)
{
    Scheduler& s = Sched();
    Access a(Access::kLocked);
    for (OSAlarm* a = s.alarms; a; a = a->next) {
        if (a != alarm) continue;
        UnlinkAlarm(s, alarm);
        break;
    }
    *alarm = OSAlarm{};
}

void OSSetAlarm(OSAlarm* alarm, OSTime ticks, OSAlarmHandler handler)
{
    Scheduler& s = Sched();
    Access a(Access::kLocked);
    UnlinkAlarm(s, alarm);
    // Moving an alarm whose handler has not started yet drops that firing.
    if (s.firing == alarm && !s.firingStarted) s.firingCancelled = true;
    alarm->handler = handler;
    alarm->fireTime = OSGetTime() + (ticks > 0 ? ticks : 0);
    InsertAlarm(s, alarm);
    if (!IsLockstep()) {
        StartTimerThread(s);
        s.timerWake.NotifyAll();
    } else if (!Holder()) {
        NotifyIdleDrivers(s);
    }
}

void OSCancelAlarm(OSAlarm* alarm)
{
    Scheduler& s = Sched();
    Access a(Access::kLocked);
    UnlinkAlarm(s, alarm);
    if (InInterrupt()) return;
    while (s.firing == alarm) {
        if (!s.firingStarted) {
            s.firingCancelled = true;
            return;
        }
        a.Wait(s.interruptFree, &g_section.interruptWaiters);
        // On the console no handler runs while a thread cancels; here the
        // handler may have armed its alarm again while the caller waited.
        UnlinkAlarm(s, alarm);
    }
}

void OSSetAlarmTag(OSAlarm* alarm, uintptr_t tag) { alarm->tag = tag; }

uintptr_t OSGetAlarmTag(const OSAlarm* alarm) { return alarm->tag; }

bool OSAdvanceLockstep(OSTime ticks)
{
    if (!IsLockstep() || InInterrupt()) return false;
    Scheduler& s = Sched();
    Access a(Access::kLocked);
    AwaitOtherStepper(a, s);
    s.driving = true;
    const OSTime target = OSGetTime() + (ticks > 0 ? ticks : 0);
    while (FireNextAlarm(a, target)) {
    }
    SetLockstepNow(target);
    s.driving = false;
    s.foreignWake.NotifyAll();
    if (!Holder() && s.alarms) NotifyIdleDrivers(s);
    Reschedule(a);
    return true;
}
