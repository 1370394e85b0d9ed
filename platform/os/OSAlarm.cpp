#include "platform/os/OSAlarm.h"

#include "platform/os/OSScheduler.h"

#include <chrono>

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
    Lock lk(s.lock);
    while (!s.timerStop) {
        if (IsLockstep() || !s.alarms) {
            s.timerWake.wait(lk);
            continue;
        }
        const OSTime now = OSGetTime();
        if (FireNextAlarm(lk, now)) continue;
        if (!s.alarms) continue;
        s.timerWake.wait_for(lk, std::chrono::nanoseconds(TicksToHostNanoseconds(s.alarms->fireTime - now)));
    }
    return nullptr;
}

void StartTimerThread(Scheduler& s)
{
    if (s.timerStarted) return;
    s.timerStarted = pthread_create(&s.timer, nullptr, TimerMain, nullptr) == 0;
    if (!s.timerStarted) Fatal("cannot start the alarm timer thread");
}

}  // namespace

namespace os_internal {

void StopTimerThread()
{
    Scheduler& s = Sched();
    {
        Lock lk(s.lock);
        if (!s.timerStarted) return;
        s.timerStop = true;
        s.timerWake.notify_all();
    }
    pthread_join(s.timer, nullptr);
    Lock lk(s.lock);
    s.timerStarted = false;
    s.timerStop = false;
}

}  // namespace os_internal

void OSCreateAlarm(OSAlarm* alarm)
{
    Scheduler& s = Sched();
    Lock lk(s.lock);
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
    Lock lk(s.lock);
    UnlinkAlarm(s, alarm);
    // Moving an alarm whose handler has not started yet drops that firing.
    if (s.firing == alarm && !s.firingStarted) s.firingCancelled = true;
    alarm->handler = handler;
    alarm->fireTime = OSGetTime() + (ticks > 0 ? ticks : 0);
    InsertAlarm(s, alarm);
    if (!IsLockstep()) {
        StartTimerThread(s);
        s.timerWake.notify_all();
    } else if (!s.current) {
        NotifyIdleDrivers(s);
    }
}

void OSCancelAlarm(OSAlarm* alarm)
{
    Scheduler& s = Sched();
    Lock lk(s.lock);
    UnlinkAlarm(s, alarm);
    if (s.firing != alarm || InInterrupt()) return;
    if (!s.firingStarted) {
        s.firingCancelled = true;
        return;
    }
    while (s.firing == alarm) s.interruptFree.wait(lk);
}

void OSSetAlarmTag(OSAlarm* alarm, uintptr_t tag) { alarm->tag = tag; }

uintptr_t OSGetAlarmTag(const OSAlarm* alarm) { return alarm->tag; }

bool OSAdvanceLockstep(OSTime ticks)
{
    if (!IsLockstep() || InInterrupt()) return false;
    Scheduler& s = Sched();
    Lock lk(s.lock);
    while (s.driving) s.foreignWake.wait(lk);
    s.driving = true;
    const OSTime target = OSGetTime() + (ticks > 0 ? ticks : 0);
    while (FireNextAlarm(lk, target)) {
    }
    SetLockstepNow(target);
    s.driving = false;
    s.foreignWake.notify_all();
    if (!s.current && s.alarms) NotifyIdleDrivers(s);
    Reschedule(lk);
    return true;
}
