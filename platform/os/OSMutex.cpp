// Until the one-at-a-time scheduler exists, threads are plain host threads:
// one process-wide host lock guards every OS mutex's owner and count.
#include "platform/os/OSMutex.h"

#include <condition_variable>
#include <mutex>

namespace {

std::mutex s_guard;
std::condition_variable s_released;

OSThread* Self()
{
    thread_local char identity;
    return reinterpret_cast<OSThread*>(&identity);
}

}  // namespace

void OSInitMutex(OSMutex* mutex) { *mutex = OSMutex{}; }

void OSLockMutex(OSMutex* mutex)
{
    std::unique_lock lock(s_guard);
    s_released.wait(lock, [&] { return mutex->thread == nullptr || mutex->thread == Self(); });
    mutex->thread = Self();
    ++mutex->count;
}

void OSUnlockMutex(OSMutex* mutex)
{
    std::lock_guard lock(s_guard);
    if (mutex->thread != Self() || mutex->count <= 0) return;
    if (--mutex->count == 0) {
        mutex->thread = nullptr;
        s_released.notify_all();
    }
}

bool OSTryLockMutex(OSMutex* mutex)
{
    std::lock_guard lock(s_guard);
    if (mutex->thread != nullptr && mutex->thread != Self()) return false;
    mutex->thread = Self();
    ++mutex->count;
    return true;
}
