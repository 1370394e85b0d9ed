#include "platform/os/OSFiber.h"

#include <boost/context/detail/fcontext.hpp>

#if defined(__SANITIZE_ADDRESS__)
#define OV_FIBER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_FIBER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define OV_FIBER_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OV_FIBER_TSAN 1
#endif
#endif

#if defined(OV_FIBER_ASAN)
#include <sanitizer/common_interface_defs.h>
#endif
#if defined(OV_FIBER_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace os_internal {
namespace {

namespace ctx = boost::context::detail;

// Lives on the switching context's stack for the length of the jump, so the
// arriving side learns who left and, on a first start, who it is.
struct SwitchRecord {
    FiberContext* from;
    FiberContext* to;
};

// On arrival: where the context we left resumes, and the bounds of its stack
// when it ran on a host stack not yet described.
FiberContext* AfterSwitch(FiberContext* self, ctx::transfer_t t)
{
    FiberContext* const previous = static_cast<const SwitchRecord*>(t.data)->from;
    if (!previous->finished) previous->saved = t.fctx;
#if defined(OV_FIBER_ASAN)
    const void* low = nullptr;
    size_t size = 0;
    __sanitizer_finish_switch_fiber(self->asanFakeStack, &low, &size);
    if (!previous->stackLow) {
        previous->stackLow = low;
        previous->stackSize = size;
    }
#else
    (void)self;
#endif
    return previous;
}

void Trampoline(ctx::transfer_t t)
{
    FiberContext* const self = static_cast<const SwitchRecord*>(t.data)->to;
    FiberContext* const previous = AfterSwitch(self, t);
    const auto entry = self->entry;
    self->entry = nullptr;
    entry(self->entryArg, previous);
    // The entry leaves through ExitFiber: a fiber that returned would have
    // no context to go back to.
    __builtin_trap();
}

ctx::transfer_t Jump(FiberContext* from, FiberContext* to)
{
    SwitchRecord record{from, to};
#if defined(OV_FIBER_ASAN)
    // A context that never comes back hands its fake stack over with null.
    __sanitizer_start_switch_fiber(from->finished ? nullptr : &from->asanFakeStack, to->stackLow, to->stackSize);
#endif
#if defined(OV_FIBER_TSAN)
    __tsan_switch_to_fiber(to->tsanFiber, 0);
#endif
    void* const target = to->saved;
    to->saved = nullptr;
    return ctx::jump_fcontext(target, &record);
}

}  // namespace

void InitHostFiber(FiberContext* fiber)
{
    *fiber = FiberContext{};
#if defined(OV_FIBER_TSAN)
    fiber->tsanFiber = __tsan_get_current_fiber();
#endif
}

void PrepareFiber(FiberContext* fiber, void* stackLow, size_t stackSize, void (*entry)(void*, FiberContext*),
                  void* arg)
{
    *fiber = FiberContext{};
    fiber->stackLow = stackLow;
    fiber->stackSize = stackSize;
    fiber->entry = entry;
    fiber->entryArg = arg;
    fiber->saved = ctx::make_fcontext(static_cast<char*>(stackLow) + stackSize, stackSize, Trampoline);
#if defined(OV_FIBER_TSAN)
    fiber->tsanFiber = __tsan_create_fiber(0);
#endif
}

FiberContext* SwitchFiber(FiberContext* from, FiberContext* to)
{
    return AfterSwitch(from, Jump(from, to));
}

void ExitFiber(FiberContext* from, FiberContext* to)
{
    from->finished = true;
    Jump(from, to);
    __builtin_trap();
}

void DestroyFiber(FiberContext* fiber)
{
#if defined(OV_FIBER_TSAN)
    if (fiber->tsanFiber) __tsan_destroy_fiber(fiber->tsanFiber);
#endif
    *fiber = FiberContext{};
}

}  // namespace os_internal
