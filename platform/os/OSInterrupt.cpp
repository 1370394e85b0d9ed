#include "platform/os/OSInterrupt.h"

#include "platform/os/OSScheduler.h"

using namespace os_internal;

bool OSDisableInterrupts()
{
    Scheduler& s = Sched();
    Access a;
    const void* const me = InterruptIdentity();
    if (s.interruptOwner == me) return true;
    while (s.interruptOwner) {
        a.Lock();
        if (s.interruptOwner) a.Wait(s.interruptFree, &s.interruptWaiters);
    }
    s.interruptOwner = me;
    return false;
}

namespace {

bool Release(bool keep)
{
    Scheduler& s = Sched();
    Access a;
    const bool owned = s.interruptOwner == InterruptIdentity();
    if (owned && !keep) FreeInterruptLock(a);
    return owned;
}

}  // namespace

bool OSRestoreInterrupts(bool previous) { return Release(previous); }

bool OSEnableInterrupts() { return Release(false); }
