// The console OS mutex: recursive, owned by one thread, its depth readable.
//
// The allocator reads `count` to drop every level it holds before calling a
// failure function, and takes the mutex back as many times afterwards. While a
// more urgent console thread waits for it, its owner runs at that priority.
#pragma once

#include "platform/os/OSThread.h"

#include <cstdint>

struct OSMutex {
    OSThread* thread = nullptr;  // owner, null when free
    int32_t count = 0;           // how many times the owner holds it
    OSThreadQueue queue;         // console threads waiting for it
    OSMutex* heldNext = nullptr; // the owner's list of mutexes it holds
    OSMutex* heldPrev = nullptr;
};

void OSInitMutex(OSMutex* mutex);
void OSLockMutex(OSMutex* mutex);
// Releases one level; a call from a thread that does not own it does nothing.
void OSUnlockMutex(OSMutex* mutex);
// Takes the mutex when free or already owned by the caller; never waits.
bool OSTryLockMutex(OSMutex* mutex);
