#include "platform/dvd/DVDCompletion.h"

#include "platform/dvd/DVDHost.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

struct Pending {
    uint64_t sequence;
    DVDFileInfo* fileInfo;
    int32_t result;
    DVDCallback callback;
};

std::mutex s_lock;
std::deque<Pending> s_pending;
uint64_t s_nextSequence = 1;
bool s_delivering = false;

// Takes the oldest report issued before the delivery began, with the block's
// final state set under the lock so a poll never sees it half-done.
bool TakeNext(uint64_t last, Pending& next)
{
    std::lock_guard lock(s_lock);
    if (s_pending.empty() || s_pending.front().sequence > last) return false;
    next = s_pending.front();
    s_pending.pop_front();
    next.fileInfo->block.state = next.result >= 0 ? DVD_STATE_IDLE : DVD_STATE_FATAL_ERROR;
    return true;
}

}  // namespace

void DVDQueueCompletion(DVDFileInfo* fileInfo, int32_t result, DVDCallback callback)
{
    std::lock_guard lock(s_lock);
    fileInfo->block.state = DVD_STATE_BUSY;
    s_pending.push_back({s_nextSequence++, fileInfo, result, callback});
}

void DVDDropCompletions(const DVDFileInfo* fileInfo)
{
    std::lock_guard lock(s_lock);
    std::erase_if(s_pending, [&](const Pending& p) { return p.fileInfo == fileInfo; });
}

bool DVDHasPendingCompletions()
{
    std::lock_guard lock(s_lock);
    return !s_pending.empty();
}

void DVDClearCompletionsForTest()
{
    std::lock_guard lock(s_lock);
    s_pending.clear();
    s_delivering = false;
}

// One report at a time, the lock released around each callback: a callback
// may close files (dropping their reports), issue reads or poll.
void DVDDeliverCompletionsForHost()
{
    uint64_t last = 0;
    {
        std::lock_guard lock(s_lock);
        if (s_delivering) return;
        s_delivering = true;
        last = s_nextSequence - 1;
    }
    Pending next{};
    while (TakeNext(last, next)) {
        if (next.callback) next.callback(next.result, next.fileInfo);
    }
    std::lock_guard lock(s_lock);
    s_delivering = false;
}
