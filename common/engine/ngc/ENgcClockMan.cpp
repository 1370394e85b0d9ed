#include "common/engine/ngc/ENgcClockMan.h"

#include "common/base/core/EThread.h"
#include "common/base/tovalloc/OvHeap.h"
#include "platform/os/OSTime.h"

namespace {

OvHeap::HeapFullMoment HeapFullMoment()
{
    const double seconds = _pClockMan ? _pClockMan->GetSecDouble(&_sysclock) : 0.0;
    return OvHeap::HeapFullMoment{seconds, EThread::GetCurrentThreadId()};
}

}  // namespace

void ENgcClockMan::Start(EClock* pData)
{
    pData->m_lastTime = OSGetTime();
    pData->m_time = 0.0f;
}

float ENgcClockMan::GetSec(EClock* pData)
{
    Advance(pData);
    return pData->m_time;
}

double ENgcClockMan::GetSecDouble(EClock* pData)
{
    Advance(pData);
    return double(pData->m_time);
}

void ENgcClockMan::Advance(EClock* pData)
{
    const OSTime now = OSGetTime();
    // The whole difference counts: taken in the low 32 bits, readings 2^31
    // ticks (35 s) or more apart would lose time or not advance at all.
    const int64_t delta = now - pData->m_lastTime;
    if (delta > 0) pData->m_time += float(delta) * (1.0f / float(OS_TIMER_CLOCK));
    pData->m_lastTime = now;
}

void ENgcClockMan::InstallHeapFullProbe() { OvHeap::SetWarnHeapFullProbe(HeapFullMoment); }
