/*
 * Keeps the last 256 freed pointers in a mutex-guarded ring and hands the oldest back to the
 * caller, who must free it.
 */
#include "common/base/tovalloc/HeapQuarantine.h"

#include "platform/os/OSMutex.h"

#include <cstddef>

namespace Ov::Allocator {

namespace {

constexpr size_t kQuarantineSize = 256;

struct Quarantine {
    Quarantine() { OSInitMutex(&mutex); }
    OSMutex mutex;
    void* blocks[kQuarantineSize] = {};
    size_t next = 0;
    size_t count = 0;
};

Quarantine& TheQuarantine()
{
    static Quarantine quarantine;
    return quarantine;
}

}  // namespace

void* QuarantineBlock(void* p)
{
    Quarantine& q = TheQuarantine();
    OSLockMutex(&q.mutex);
    // Once the ring is full, next points at the oldest entry, which must be read before p
    // overwrites it.
    void* leaving = q.count == kQuarantineSize ? q.blocks[q.next] : nullptr;
    q.blocks[q.next] = p;
    q.next = (q.next + 1) % kQuarantineSize;
    if (q.count < kQuarantineSize) ++q.count;
    OSUnlockMutex(&q.mutex);
    return leaving;
}

void* ReleaseQuarantinedBlock()
{
    Quarantine& q = TheQuarantine();
    OSLockMutex(&q.mutex);
    void* leaving = nullptr;
    if (q.count) {
        // The oldest entry lies count slots behind next. Adding the ring size first avoids going
        // below zero: next 3 and count 5 give slot 254.
        leaving = q.blocks[(q.next + kQuarantineSize - q.count) % kQuarantineSize];
        --q.count;
    }
    OSUnlockMutex(&q.mutex);
    return leaving;
}

void ForgetQuarantineForTest()
{
    Quarantine& q = TheQuarantine();
    OSLockMutex(&q.mutex);
    q.count = 0;
    q.next = 0;
    OSUnlockMutex(&q.mutex);
}

}  // namespace Ov::Allocator
