/*
 * Turns milliseconds into alarm ticks and blocks the caller until OnAlarm, finding the object
 * through the alarm's tag, releases the semaphore.
 */
#include "common/base/core/ESleep.h"

ESleep::ESleep()
{
    m_semaphore.Create(1, 0);
    OSCreateAlarm(&m_alarm);
    OSSetAlarmTag(&m_alarm, reinterpret_cast<uintptr_t>(this));
}

ESleep::~ESleep() { OSCancelAlarm(&m_alarm); }

void ESleep::Sleep(unsigned ms)
{
    // The time base runs at a quarter of the bus clock.
    const OSTime ticks = OSTime(ms) * OS_BUS_CLOCK / 4000;
    OSSetAlarm(&m_alarm, ticks, OnAlarm);
    m_semaphore.Acquire(ESyncObject::kWaitForever);
}

void ESleep::OnAlarm(OSAlarm* alarm, OSContext*)
{
    reinterpret_cast<ESleep*>(OSGetAlarmTag(alarm))->m_semaphore.Release();
}
