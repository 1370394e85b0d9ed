// The console OS mutex: recursive, owned by one thread, its depth readable.
//
// The allocator reads `count` to drop every level it holds before calling a
// failure function, and takes the mutex back as many times afterwards.
#pragma once

#include <cstdint>

struct OSThread;

struct OSMutex {
    OSThread* thread;  // owner, null when free
    int32_t count;     // how many times the owner holds it
    void* link[2];     // the scheduler's bookkeeping
};

void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
// Releases one level; a call from a thread that does not own it does nothing.
void OSUnlockMutex(OSMutex* mutex);
// Takes the mutex when free or already owned by the caller; never waits.
bool OSTryLockMutex(OSMutex* mutex);
