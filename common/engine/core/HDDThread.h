// HDDThread: the hard-disk archive cache of consoles that have a disk. This
// console has none: the thread is never created, no archive is ever cached
// (archives always come from the disc), and the calls the game makes on it
// answer accordingly. One static instance, `g_hddThread`.
#pragma once

#include "common/base/core/EThread.h"

class HDDThread : public EThread {
public:
    static constexpr int kArchiveSlots = 32;
    static constexpr int kArchiveNameSize = 32;
    static constexpr int kHighPriority = 23;
    static constexpr int kLowPriority = 25;

    void Main() override {}
    // Whether the archive of that name (case ignored) is cached and current.
    bool ArcIsCurrent(const char* name) const;
    // Only with the disk file system initialised, which never happens here.
    void SetPriorityHigh();
    void SetPriorityLow();

private:
    struct ArchiveSlot {
        char name[kArchiveNameSize] = {};
        bool current = false;
    };

    ArchiveSlot m_archives[kArchiveSlots];
};

extern HDDThread g_hddThread;
