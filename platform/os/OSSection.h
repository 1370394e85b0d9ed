// What an OS call of the token holder needs to run without the host lock:
// the holder, the hand-shake with other host threads that enter the
// scheduler (visitors), whether the holder's next call must choose again, and
// the calling host thread's identity. Kept apart from the rest of the
// scheduler so that the lock-free paths of the mutex calls can be inline.
// Not for code outside platform/os.
#pragma once

#include "platform/os/OSThread.h"

#include <atomic>
#include <cstdint>

namespace os_internal {

struct SectionState {
    // Host threads inside the scheduler under the lock (or waiting for it),
    // and whether the token holder is inside without it: each sees the other.
    std::atomic<int32_t> visitors{0};
    std::atomic<bool> holderInside{false};
    // Whether a section's announcement is made visible by the visitors' fence
    // (the kernel can fence every thread of the process) rather than its own.
    // Chosen when the first host thread attaches, before any section can start.
    std::atomic<bool> asymmetricFence{false};
    // Holds the run token. Only changed under the lock when it goes from or
    // to nobody, so a visitor that finds nobody needs no hand-shake.
    std::atomic<OSThread*> current{nullptr};
    // A thread may be ready that goes before the holder: the holder's next OS
    // call must choose again. Kept by whoever readies or reorders a thread.
    bool preempt = false;
    int32_t handlersRunning = 0;
    int32_t foreignWaiters = 0;    // host threads blocked in OS calls, to be woken under the lock
    int32_t interruptWaiters = 0;  // host threads waiting for the interrupt lock or a handler
    const void* interruptOwner = nullptr;
    // Takers that found the interrupt lock held queue up by ticket: a pending
    // handler gets it when it is given back, as an interrupt fires when
    // enabled, rather than the releaser retaking it first.
    uint32_t interruptTickets = 0;
    uint32_t interruptServing = 0;
};

extern constinit SectionState g_section;

// Per host thread: the created thread whose fiber runs on it, its own record
// (the identity of an attached or foreign host thread), and how deep in
// interrupt handlers it is.
extern constinit thread_local OSThread* t_running;
extern constinit thread_local OSThread t_record;
extern constinit thread_local int t_interruptDepth;
// Open OSHostAllocations scopes on this host thread.
extern constinit thread_local int t_hostAllocations;

inline OSThread* Holder() { return g_section.current.load(std::memory_order_relaxed); }
// The caller's record: the created thread whose fiber runs, else the host
// thread's own record.
inline OSThread* Self() { return t_running ? t_running : &t_record; }
inline bool IsScheduled(const OSThread* t) { return t && t->host != nullptr; }
// True when the caller is a scheduled console thread outside interrupt context.
inline bool CallerIsConsole() { return t_interruptDepth == 0 && IsScheduled(Self()); }
inline bool InInterrupt() { return t_interruptDepth > 0; }

// The token holder outside interrupt context announces itself and enters a
// section, unless a visitor is inside; false (and nothing changed) otherwise.
inline bool TryEnterSection(OSThread* self)
{
    SectionState& s = g_section;
    if (t_interruptDepth != 0 || Holder() != self) return false;
    if (s.asymmetricFence.load(std::memory_order_relaxed)) {
        s.holderInside.store(true, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
        s.holderInside.store(true, std::memory_order_seq_cst);
    }
    if (s.visitors.load(std::memory_order_seq_cst) == 0) return true;
    s.holderInside.store(false, std::memory_order_release);
    return false;
}

inline void LeaveSection() { g_section.holderInside.store(false, std::memory_order_release); }

// The lock-free form of an OS call: `fast(self)` runs inside a section when
// the caller holds the token and no visitor is inside, and returns whether it
// did the whole call; when it did not, it changed nothing and the caller
// takes the full path.
template <typename Fast>
inline bool TryInSection(Fast&& fast)
{
    OSThread* const self = Self();
    if (!TryEnterSection(self)) return false;
    const bool done = fast(self);
    LeaveSection();
    return done;
}

// Whether the holder's OS call is a hand-over point with something to do:
// a thread may go first, a handler runs, the holder is cancelled or no
// longer holds the token.
inline bool MustDispatch(const OSThread* self)
{
    const SectionState& s = g_section;
    return s.preempt || s.handlersRunning > 0 || self->cancelRequested || Holder() != self;
}

}  // namespace os_internal

inline bool OSIsConsoleThread() { return os_internal::CallerIsConsole(); }
inline bool OSInHostAllocations() { return os_internal::t_hostAllocations > 0; }
