/*
 * Measures from two marks on the system clock: Time and LastTime grow with the clock, while
 * GetLastTime is the fixed span between the marks.
 */
#include "common/engine/core/QTimer.h"

#include "common/engine/core/EClock.h"

float QTimer::RealTime() { return _sysclock.GetSec(); }

float QTimer::Time() const { return RealTime() - m_fStartTime; }

void QTimer::Reset()
{
    const float now = RealTime();
    m_fStartTime = now;
    m_fLastTime = now;
}

float QTimer::SetLastTime()
{
    m_fLastTime = RealTime();
    return GetLastTime();
}

float QTimer::GetLastTime() const { return m_fLastTime - m_fStartTime; }

float QTimer::LastTime() const { return RealTime() - m_fLastTime; }
