#include "platform/os/OSInterrupt.h"

#include "platform/os/OSScheduler.h"

using namespace os_internal;

bool os_internal::DisableInterruptsSlow()
{
    Access a;
    const void* const me = InterruptIdentity();
    if (g_section.interruptOwner == me) return true;
    TakeInterruptLock(a, me);
    return false;
}

bool os_internal::ReleaseInterruptsSlow(bool keep)
{
    Access a;
    const bool owned = g_section.interruptOwner == InterruptIdentity();
    if (owned && !keep) FreeInterruptLock(a);
    return owned;
}
