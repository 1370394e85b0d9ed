// Console threads, run one at a time by priority (0 most urgent, 31 least;
// among equals, first ready first). The thread holding the run token is the
// only one running console code; the token changes hands only inside
// platform/os calls. A created thread is a fiber on its own guarded stack,
// run by the host thread that created it (its carrier), or by the main
// carrier, the host thread that attached first, when a foreign thread created
// it; a hand-over between two threads of one carrier is a context switch.
//
// The caller owns each OSThread record (engine thread objects embed one); the
// scheduler owns the fiber and its stack behind it. A host thread that is
// neither attached nor running a created thread is "foreign": it runs freely,
// has a record of its own for identity, and blocks on host waits inside OS
// calls.
#pragma once

#include <cstdint>

struct OSMutex;
struct OSThread;
struct OSThreadHost;

// Threads waiting on one object, in the order they started waiting.
struct OSThreadQueue {
    OSThread* head = nullptr;
    OSThread* tail = nullptr;
};

inline constexpr int32_t OS_PRIORITY_MIN = 0;   // most urgent
inline constexpr int32_t OS_PRIORITY_MAX = 31;  // least urgent
// While the scheduler is frozen, no thread of this priority number or above runs.
inline constexpr int32_t OS_PRIORITY_FROZEN_FROM = 2;

inline constexpr uint16_t OS_THREAD_ATTR_DETACH = 0x0001;
// Host only: the thread gets the large host stack the application and idle threads use.
inline constexpr uint16_t OS_THREAD_ATTR_LARGE_HOST_STACK = 0x0100;

// The fields belong to the scheduler and are read through the calls below.
struct OSThread {
    OSThreadHost* host = nullptr;  // null while the record is not a live scheduled thread
    OSThread* allNext = nullptr;
    OSThread* allPrev = nullptr;
    OSThreadQueue* queue = nullptr;  // the queue it waits in
    OSThread* queueNext = nullptr;
    OSThread* queuePrev = nullptr;
    OSMutex* waitingMutex = nullptr;  // the mutex it waits for, for priority inheritance
    OSMutex* heldFirst = nullptr;     // mutexes it owns
    OSThreadQueue joiners;            // threads waiting for it to end
    void* (*entry)(void*) = nullptr;
    void* param = nullptr;
    void* stackTop = nullptr;  // as the creator gave it; the fiber runs on its own host stack
    uint32_t stackSize = 0;
    uint64_t readyOrder = 0;
    int32_t basePriority = 0;
    int32_t priority = 0;  // effective: raised while a more urgent thread waits on a mutex it owns
    int32_t suspendCount = 0;
    uint16_t state = 0;
    uint16_t attr = 0;
    bool attached = false;
    bool cancelRequested = false;
};

// Creates a thread that starts suspended (one resume runs it). `stack` and
// `stackSize` are recorded; the thread runs on a host stack of at least 1 MiB
// with a guard region below it. Returns false for a priority outside 0..31, a
// null record or entry, a record that is a live thread, no attached host
// thread to run it, or a host failure.
bool OSCreateThread(OSThread* thread, void* (*entry)(void*), void* param, void* stack, uint32_t stackSize,
                    int32_t priority, uint16_t attr);

// Lowers the suspend count and returns its previous value. The count may go
// below zero, so a resume that arrives before its suspend is not lost.
int32_t OSResumeThread(OSThread* thread);
// Raises the suspend count and returns its previous value; the thread stops
// running while the count is above zero (the caller at once, if it is the one).
int32_t OSSuspendThread(OSThread* thread);
bool OSIsThreadSuspended(const OSThread* thread);
// True once the thread has ended (or for a record that never became a thread).
bool OSIsThreadTerminated(const OSThread* thread);

bool OSSetThreadPriority(OSThread* thread, int32_t priority);
int32_t OSGetThreadPriority(const OSThread* thread);

// The caller's record: its created or attached thread, or its foreign record.
OSThread* OSGetCurrentThread();

// True on a created or attached thread outside interrupt context: the threads
// that run engine and game code, and so allocate from the heaps.
inline bool OSIsConsoleThread();

// Host work that a console thread does for the platform, such as the
// rasteriser's caches and bins: while one of these is alive on the calling
// host thread its allocations come from the host allocator, so what the
// console's heaps hold never depends on how the host does that work (how
// many threads fill the frame, what it keeps decoded). Scopes nest. Nothing
// inside one may hand the thread's turn to another console thread.
class OSHostAllocations {
public:
    OSHostAllocations();
    ~OSHostAllocations();
    OSHostAllocations(const OSHostAllocations&) = delete;
    OSHostAllocations& operator=(const OSHostAllocations&) = delete;
};
// Whether the caller is inside an OSHostAllocations.
inline bool OSInHostAllocations();

// Ends the calling created thread; the OS mutexes it owns and the interrupt
// lock are released and its stack is abandoned as it stands. An attached
// thread is detached instead and the call returns.
void OSExitThread(void* result);
// Cooperative destroy of another thread: one that is not running is ended at
// once (a blocked thread ends at its wait) and its stack is gone on return;
// one that is running ends at its next platform/os call. One that has handed
// the token on but is still switching away is ended at once, and its carrier
// unmaps its stack once the switch is done. Its OS mutexes are released. An
// attached thread other than the caller is left alone.
void OSCancelThread(OSThread* thread);
// Waits until the thread has ended, so that its record may go; returns at
// once for a record that is no live thread, or for the caller's own.
void OSJoinThread(OSThread* thread);

// Hand-over points without a wait: a more urgent ready thread takes the token.
void OSPreemptionPoint();
// As above, and threads of the caller's own priority that are ready run first.
void OSYieldThread();

// Makes the calling host thread a console thread of the given priority and
// returns once it holds the token; the host thread becomes the carrier of the
// threads it creates. Calling it again returns the same record.
OSThread* OSAttachCurrentThread(int32_t priority);
// The calling attached thread leaves the scheduler and runs on as foreign.
// The threads it created wait, not running, until it attaches again.
void OSDetachCurrentThread();

// The freeze of the reset and disc-error paths: while frozen (nested calls
// count), threads of priority 2 and above do not get the token.
void OSFreezeScheduler();
void OSThawScheduler();
bool OSIsSchedulerFrozen();

// The host stack a created thread's fiber runs on (usable part; the guard
// lies just below `*low`). False for a thread without one.
bool OSGetThreadHostStack(const OSThread* thread, void** low, uint64_t* size);

// Every allocation asks OSIsConsoleThread, so it is inline, defined with the
// caller's identity in the scheduler's lock-free state.
#include "platform/os/OSSection.h"
