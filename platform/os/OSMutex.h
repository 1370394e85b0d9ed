// The console OS mutex: recursive, owned by one thread, its depth readable.
//
// The allocator reads `count` to drop every level it holds before calling a
// failure function, and takes the mutex back as many times afterwards. While a
// more urgent console thread waits for it, its owner runs at that priority.
#pragma once

#include "platform/os/OSSection.h"
#include "platform/os/OSThread.h"

#include <cstdint>
#include <type_traits>

struct OSMutex {
    OSThread* thread = nullptr;  // owner, null when free
    int32_t count = 0;           // how many times the owner holds it
    OSThreadQueue queue;         // console threads waiting for it
    OSMutex* heldNext = nullptr; // the owner's list of mutexes it holds
    OSMutex* heldPrev = nullptr;
};

void OSInitMutex(OSMutex* mutex);
inline void OSLockMutex(OSMutex* mutex);
// Releases one level; a call from a thread that does not own it does nothing.
inline void OSUnlockMutex(OSMutex* mutex);
// Takes the mutex when free or already owned by the caller; never waits.
bool OSTryLockMutex(OSMutex* mutex);
// Runs `body` with the mutex held and returns what it returns. The body makes
// no OS call: a short section such as a pool's free list.
template <typename Body>
auto OSWithMutex(OSMutex* mutex, Body&& body) -> decltype(body());

namespace os_internal {

void LockMutexSlow(OSMutex* mutex);
void UnlockMutexSlow(OSMutex* mutex);

inline void LinkHeldMutex(OSThread* owner, OSMutex* m)
{
    m->heldPrev = nullptr;
    m->heldNext = owner->heldFirst;
    if (owner->heldFirst) owner->heldFirst->heldPrev = m;
    owner->heldFirst = m;
}

inline void UnlinkHeldMutex(OSThread* owner, OSMutex* m)
{
    if (m->heldPrev) m->heldPrev->heldNext = m->heldNext;
    else owner->heldFirst = m->heldNext;
    if (m->heldNext) m->heldNext->heldPrev = m->heldPrev;
    m->heldNext = m->heldPrev = nullptr;
}

}  // namespace os_internal

// Every heap call takes and gives back a mutex nobody else wants: the token
// holder does that here, lock-free and without a call, when nothing else is
// pending; everything else takes the full path.
inline void OSLockMutex(OSMutex* mutex)
{
    using namespace os_internal;
    const bool done = TryInSection([mutex](OSThread* self) {
        OSThread* const owner = mutex->thread;
        if ((owner && owner != self) || MustDispatch(self)) return false;
        if (owner) {
            ++mutex->count;
        } else {
            mutex->thread = self;
            mutex->count = 1;
            LinkHeldMutex(self, mutex);
        }
        return true;
    });
    if (!done) LockMutexSlow(mutex);
}

inline void OSUnlockMutex(OSMutex* mutex)
{
    using namespace os_internal;
    const bool done = TryInSection([mutex](OSThread* self) {
        if (mutex->thread != self) return false;
        if (mutex->count > 1) {
            --mutex->count;
            return true;
        }
        // The last level, with nobody to wake and no lent priority to give back.
        if (mutex->count != 1 || mutex->queue.head || g_section.foreignWaiters > 0 ||
            self->priority != self->basePriority || MustDispatch(self)) {
            return false;
        }
        mutex->thread = nullptr;
        mutex->count = 0;
        UnlinkHeldMutex(self, mutex);
        return true;
    });
    if (!done) UnlockMutexSlow(mutex);
}

// The token holder that finds the mutex free (or its own) and nothing pending
// runs the body in one lock-free section without the mutex changing hands:
// no other thread can run or look in between, so nobody can tell.
template <typename Body>
auto OSWithMutex(OSMutex* mutex, Body&& body) -> decltype(body())
{
    using namespace os_internal;
    using Result = decltype(body());
    if constexpr (std::is_void_v<Result>) {
        const bool done = TryInSection([&](OSThread* self) {
            const OSThread* const owner = mutex->thread;
            if ((owner && owner != self) || MustDispatch(self)) return false;
            body();
            return true;
        });
        if (done) return;
        OSLockMutex(mutex);
        body();
        OSUnlockMutex(mutex);
    } else {
        Result result{};
        const bool done = TryInSection([&](OSThread* self) {
            const OSThread* const owner = mutex->thread;
            if ((owner && owner != self) || MustDispatch(self)) return false;
            result = body();
            return true;
        });
        if (done) return result;
        OSLockMutex(mutex);
        result = body();
        OSUnlockMutex(mutex);
        return result;
    }
}
