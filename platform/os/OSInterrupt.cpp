#include "platform/os/OSInterrupt.h"

#include "platform/os/OSScheduler.h"

using namespace os_internal;

bool os_internal::DisableInterruptsSlow()
{
    Scheduler& s = Sched();
    Access a;
    const void* const me = InterruptIdentity();
    if (g_section.interruptOwner == me) return true;
    while (g_section.interruptOwner) {
        a.Lock();
        if (g_section.interruptOwner) a.Wait(s.interruptFree, &g_section.interruptWaiters);
    }
    g_section.interruptOwner = me;
    return false;
}

bool os_internal::ReleaseInterruptsSlow(bool keep)
{
    Access a;
    const bool owned = g_section.interruptOwner == InterruptIdentity();
    if (owned && !keep) FreeInterruptLock(a);
    return owned;
}
