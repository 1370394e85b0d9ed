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
    if (!owned || keep) return owned;
    // A handler runs whole under the lock: released early, a console thread
    // would run beside the rest of the handler and then lose the lock to its
    // return.
    if (InInterrupt()) Fatal("an interrupt handler must not release the interrupt lock");
    FreeInterruptLock(a);
    return owned;
}
