#include "platform/os/OSInterrupt.h"

#include "platform/os/OSScheduler.h"

using namespace os_internal;

bool OSDisableInterrupts()
{
    Scheduler& s = Sched();
    Lock lk(s.lock);
    const void* const me = InterruptIdentity();
    if (s.interruptOwner == me) return true;
    while (s.interruptOwner) s.interruptFree.wait(lk);
    s.interruptOwner = me;
    return false;
}

namespace {

bool Release(bool keep)
{
    Scheduler& s = Sched();
    Lock lk(s.lock);
    const bool owned = s.interruptOwner == InterruptIdentity();
    if (owned && !keep) {
        s.interruptOwner = nullptr;
        s.interruptFree.notify_all();
    }
    return owned;
}

}  // namespace

bool OSRestoreInterrupts(bool previous) { return Release(previous); }

bool OSEnableInterrupts() { return Release(false); }
