// Execution contexts that take turns on one host thread: a created thread's
// fiber on its guarded stack, or an attached thread's own host stack. A switch
// saves the caller's registers and float environment (MXCSR, x87 control
// word) and resumes the target; it carries the sanitizers' fiber annotations.
// Not for code outside platform/os.
#pragma once

#include <cstddef>

namespace os_internal {

struct FiberContext {
    void* saved = nullptr;  // where a context that is not running resumes
    // The stack the context runs on, as the address sanitizer must be told;
    // a host stack's bounds are learnt on its first switch away.
    const void* stackLow = nullptr;
    size_t stackSize = 0;
    void* asanFakeStack = nullptr;
    void* tsanFiber = nullptr;
    void (*entry)(void* arg, FiberContext* previous) = nullptr;  // a fiber's start, until it runs
    void* entryArg = nullptr;
    bool finished = false;  // left for good through ExitFiber
};

// The calling host thread's own stack as a context, for the thread that
// attaches there.
void InitHostFiber(FiberContext* fiber);
// Makes a context that starts at `entry(arg, previous)` on the given stack the
// first time it is switched to; `previous` is the context that switched.
void PrepareFiber(FiberContext* fiber, void* stackLow, size_t stackSize,
                  void (*entry)(void* arg, FiberContext* previous), void* arg);
// Runs `to` on the calling host thread. Returns, with the context that
// switched back, once some context switches to `from` again.
FiberContext* SwitchFiber(FiberContext* from, FiberContext* to);
// The dying switch: `from` never runs again. Whoever arrives finds it marked
// finished and may then release its stack.
[[noreturn]] void ExitFiber(FiberContext* from, FiberContext* to);
// Forgets a context made by PrepareFiber that is not running (finished, or
// dropped as it stands); its stack is the caller's to unmap afterwards.
void DestroyFiber(FiberContext* fiber);

}  // namespace os_internal
