// The console OS counting semaphore. Waiting is the only blocking call; the
// try-once form never waits. Signalling is allowed from interrupt context.
#pragma once

#include "platform/os/OSSection.h"
#include "platform/os/OSThread.h"

#include <cstdint>

struct OSSemaphore {
    int32_t count = 0;
    OSThreadQueue queue;
};

void OSInitSemaphore(OSSemaphore* sem, int32_t count);
// Waits until the count is positive and takes one; returns the count before.
inline int32_t OSWaitSemaphore(OSSemaphore* sem);
// Takes one when the count is positive; returns the count before (0 or less: nothing taken).
inline int32_t OSTryWaitSemaphore(OSSemaphore* sem);
// Adds one and wakes the waiters; returns the count before.
inline int32_t OSSignalSemaphore(OSSemaphore* sem);
inline int32_t OSGetSemaphoreCount(const OSSemaphore* sem);
// Adds one and wakes the waiters unless the count has reached limit, with
// interrupts held off from the test to the signal; returns the count before.
// The release of an engine semaphore, which has a maximum.
inline int32_t OSSignalSemaphoreBelow(OSSemaphore* sem, int32_t limit);
// A wait on guard; then, as decide() answers from what the guard guards,
// a wait on held (-1), a signal of held below heldLimit (+1) or neither (0),
// and commit() of the guarded change; then a signal of guard below
// guardLimit. Done at once when none of the calls would wait, wake a thread
// or hand the run token over, so that they change only the counts and what
// commit changes. False, having changed nothing, when one would or decide()
// answers kRefuseGuardedChange: the caller then makes the calls one by one.
constexpr int32_t kRefuseGuardedChange = INT32_MIN;
template <typename Decide, typename Commit>
inline bool OSTryGuardedSemaphoreChange(OSSemaphore* guard, int32_t guardLimit, OSSemaphore* held, int32_t heldLimit,
                                        Decide&& decide, Commit&& commit);

namespace os_internal {
int32_t WaitSemaphoreSlow(OSSemaphore* sem);
int32_t TryWaitSemaphoreSlow(OSSemaphore* sem);
int32_t SignalSemaphoreSlow(OSSemaphore* sem);
int32_t GetSemaphoreCountSlow(const OSSemaphore* sem);
int32_t SignalSemaphoreBelowSlow(OSSemaphore* sem, int32_t limit);

// For the token holder inside a section: whether taking the interrupt lock,
// and giving it back, would neither wait nor wake.
inline bool InterruptLockIsQuiet(const OSThread* self)
{
    const SectionState& g = g_section;
    const void* const owner = g.interruptOwner;
    return owner ? owner == self : g.interruptTickets == g.interruptServing && g.interruptWaiters == 0;
}

// Whether a signal that adds a count finds nobody to wake.
inline bool SignalWakesNobody(const OSSemaphore* sem) { return !sem->queue.head && g_section.foreignWaiters == 0; }
}  // namespace os_internal

// The engine's queues and locks wait and signal on every message: the token
// holder does without a call what takes no waiting, wakes nobody and hands
// nothing over.
inline int32_t OSWaitSemaphore(OSSemaphore* sem)
{
    using namespace os_internal;
    int32_t previous = 0;
    const bool done = TryInSection([&](OSThread* self) {
        previous = sem->count;
        if (previous <= 0 || MustDispatch(self)) return false;
        sem->count = previous - 1;
        return true;
    });
    return done ? previous : WaitSemaphoreSlow(sem);
}

inline int32_t OSTryWaitSemaphore(OSSemaphore* sem)
{
    using namespace os_internal;
    int32_t previous = 0;
    const bool done = TryInSection([&](OSThread* self) {
        if (MustDispatch(self)) return false;
        previous = sem->count;
        if (previous > 0) sem->count = previous - 1;
        return true;
    });
    return done ? previous : TryWaitSemaphoreSlow(sem);
}

inline int32_t OSSignalSemaphore(OSSemaphore* sem)
{
    using namespace os_internal;
    int32_t previous = 0;
    const bool done = TryInSection([&](OSThread* self) {
        if (!SignalWakesNobody(sem) || MustDispatch(self)) return false;
        previous = sem->count++;
        return true;
    });
    return done ? previous : SignalSemaphoreSlow(sem);
}

inline int32_t OSGetSemaphoreCount(const OSSemaphore* sem)
{
    using namespace os_internal;
    int32_t count = 0;
    const bool done = TryInSection([&](OSThread*) {
        count = sem->count;
        return true;
    });
    return done ? count : GetSemaphoreCountSlow(sem);
}

// Every engine lock releases through this: the four calls it stands for
// (interrupts off, the count, the signal, interrupts back) are one section
// when none of them would wait for the interrupt lock, wake anyone or hand
// the token over, and so change nothing but the count.
inline int32_t OSSignalSemaphoreBelow(OSSemaphore* sem, int32_t limit)
{
    using namespace os_internal;
    int32_t previous = 0;
    const bool done = TryInSection([&](OSThread* self) {
        if (!InterruptLockIsQuiet(self)) return false;
        previous = sem->count;
        if (previous >= limit) return true;
        if (!SignalWakesNobody(sem) || MustDispatch(self)) return false;
        sem->count = previous + 1;
        return true;
    });
    return done ? previous : SignalSemaphoreBelowSlow(sem, limit);
}

// The engine's recursive lock guards its owner and depth with one semaphore
// while it holds another, so each acquire and release is three semaphore
// calls; as the token holder's only sections in a row, with nothing between
// them that another thread could see, they are one section.
template <typename Decide, typename Commit>
inline bool OSTryGuardedSemaphoreChange(OSSemaphore* guard, int32_t guardLimit, OSSemaphore* held, int32_t heldLimit,
                                        Decide&& decide, Commit&& commit)
{
    using namespace os_internal;
    return TryInSection([&](OSThread* self) {
        // The signals take the interrupt lock and give it back.
        if (MustDispatch(self) || !InterruptLockIsQuiet(self)) return false;
        const int32_t guardCount = guard->count;
        if (guardCount <= 0) return false;
        const bool guardAdds = guardCount - 1 < guardLimit;
        if (guardAdds && !SignalWakesNobody(guard)) return false;
        const int32_t heldChange = decide();
        if (heldChange == kRefuseGuardedChange) return false;
        int32_t heldCount = held->count;
        if (heldChange < 0) {
            if (heldCount <= 0) return false;
            --heldCount;
        } else if (heldChange > 0 && heldCount < heldLimit) {
            if (!SignalWakesNobody(held)) return false;
            ++heldCount;
        }
        held->count = heldCount;
        guard->count = guardAdds ? guardCount : guardCount - 1;
        commit();
        return true;
    });
}
