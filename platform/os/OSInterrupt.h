// The interrupt lock: one process-wide lock with an owner, standing for the
// console's interrupt mask. Interrupt-context handlers run entirely under it; a
// console thread that waits while owning it gives it up for the wait and takes
// it back before its call returns. Sections under it stay short.
#pragma once

#include "platform/os/OSSection.h"

// Takes the lock unless the caller owns it; returns whether the caller owned it
// already (the previous level, handed back to OSRestoreInterrupts).
inline bool OSDisableInterrupts();
// Releases the lock only when `previous` says the caller did not own it before.
// Returns whether the caller owned it on entry. An interrupt handler keeps it
// to its end: releasing it there stops the program with a message.
inline bool OSRestoreInterrupts(bool previous);
// Releases the lock when the caller owns it; returns whether it did. As above,
// not from an interrupt handler.
inline bool OSEnableInterrupts();

namespace os_internal {
bool DisableInterruptsSlow();
bool ReleaseInterruptsSlow(bool keep);
}  // namespace os_internal

// The token holder takes a free lock, or finds it its own, without a call.
inline bool OSDisableInterrupts()
{
    using namespace os_internal;
    bool owned = false;
    const bool done = TryInSection([&](OSThread* self) {
        const void* const owner = g_section.interruptOwner;
        if (owner ? owner != self : g_section.interruptTickets != g_section.interruptServing) return false;
        owned = owner != nullptr;
        g_section.interruptOwner = self;
        return true;
    });
    return done ? owned : DisableInterruptsSlow();
}

// The token holder gives its lock back without a call when nobody waits for it.
inline bool OSRestoreInterrupts(bool previous)
{
    using namespace os_internal;
    bool owned = false;
    const bool done = TryInSection([&](OSThread* self) {
        owned = g_section.interruptOwner == self;
        const bool release = owned && !previous;
        if (release && g_section.interruptWaiters > 0) return false;
        if (release) g_section.interruptOwner = nullptr;
        return true;
    });
    return done ? owned : ReleaseInterruptsSlow(previous);
}

inline bool OSEnableInterrupts() { return OSRestoreInterrupts(false); }
