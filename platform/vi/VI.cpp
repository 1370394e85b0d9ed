#include "platform/vi/VI.h"

#include "platform/os/OSAlarm.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSLockedRead.h"
#include "platform/os/OSSemaphore.h"
#include "platform/vi/VIFrameSink.h"

namespace {

constexpr OSTime kRetracePeriod = OS_TIMER_CLOCK / VI_RETRACE_HZ;
static_assert(kRetracePeriod * VI_RETRACE_HZ == OS_TIMER_CLOCK, "a whole number of ticks per retrace");

// Read and written under the interrupt lock: by the retrace handler, which
// runs under it, and by the calls below.
struct RetraceState {
    OSAlarm alarm;
    OSSemaphore wake;  // one signal per thread waiting for the next retrace
    OSTime start = 0;
    OSTime due = 0;  // when the next retrace is set to come
    uint32_t count = 0;
    int32_t waiters = 0;
    bool running = false;
    VIRetraceCallback pre = nullptr;
    VIRetraceCallback post = nullptr;
    // Set, flushed, and shown: a setting moves on at each flush and retrace.
    void* setBuffer = nullptr;
    bool setBlack = true;
    void* flushedBuffer = nullptr;
    bool flushedBlack = true;
    void* shownBuffer = nullptr;
    bool shownBlack = true;
    uint32_t flushes = 0;
    uint32_t shownFlushes = 0;  // the flush count the last retrace took
    VIFramePacing pacing;
};

constinit RetraceState s_vi;
constinit VIPresentCallback s_presenter = nullptr;
constinit uint32_t s_timeToDimming = VI_DM_DEFAULT;

void ReleaseWaiters()
{
    for (; s_vi.waiters > 0; --s_vi.waiters) OSSignalSemaphore(&s_vi.wake);
}

void OnRetrace(OSAlarm* alarm, OSContext*)
{
    ++s_vi.count;
    // The pre-retrace callback runs before the new settings are taken, so a
    // buffer it flushes is shown from this retrace.
    if (s_vi.pre) s_vi.pre(s_vi.count);
    s_vi.shownBuffer = s_vi.flushedBuffer;
    s_vi.shownBlack = s_vi.flushedBlack;
    // A flush since the last retrace puts a frame on screen, even one whose
    // buffer was on screen already (a message redrawn in place).
    if (s_vi.flushes != s_vi.shownFlushes) {
        s_vi.shownFlushes = s_vi.flushes;
        vi_internal::CaptureShownFrame(s_vi.shownBuffer, s_vi.shownBlack);
        if (s_presenter) s_presenter(s_vi.shownBlack ? nullptr : s_vi.shownBuffer);
        ++s_vi.pacing.shown;
    } else {
        ++s_vi.pacing.repeated;
    }
    ReleaseWaiters();
    if (s_vi.post) s_vi.post(s_vi.count);
    // The next retrace keeps to the rhythm from the start; one that a late
    // host timer has missed is not made up in a burst.
    const OSTime now = OSGetTime();
    OSTime next = s_vi.start + OSTime(s_vi.count + 1) * kRetracePeriod;
    if (next <= now) next = now + kRetracePeriod - (now - s_vi.start) % kRetracePeriod;
    // Retrace times between the one this retrace was set for and the next
    // went by unseen.
    s_vi.pacing.missed += uint32_t((next - s_vi.due) / kRetracePeriod) - 1;
    s_vi.due = next;
    OSSetAlarm(alarm, next - now, OnRetrace);
}

VIRetraceCallback Swap(VIRetraceCallback& slot, VIRetraceCallback callback)
{
    const bool level = OSDisableInterrupts();
    const VIRetraceCallback previous = slot;
    slot = callback;
    OSRestoreInterrupts(level);
    return previous;
}

}  // namespace

void VIInit()
{
    const bool level = OSDisableInterrupts();
    const bool start = !s_vi.running;
    if (start) {
        s_vi.running = true;
        s_vi.count = 0;
        s_vi.pacing = {};
        s_vi.start = OSGetTime();
        s_vi.due = s_vi.start + kRetracePeriod;
        OSInitSemaphore(&s_vi.wake, 0);
        OSCreateAlarm(&s_vi.alarm);
    }
    OSRestoreInterrupts(level);
    if (start) OSSetAlarm(&s_vi.alarm, kRetracePeriod, OnRetrace);
}

VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback) { return Swap(s_vi.pre, callback); }

VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) { return Swap(s_vi.post, callback); }

void VIWaitForRetrace()
{
    const bool level = OSDisableInterrupts();
    if (!s_vi.running) {
        OSRestoreInterrupts(level);
        return;
    }
    ++s_vi.waiters;
    ++s_vi.pacing.waits;
    OSRestoreInterrupts(level);
    OSWaitSemaphore(&s_vi.wake);
}

uint32_t VIGetRetraceCount() { return OSReadUnderInterruptLock(s_vi.count); }

bool VIIsRetraceRunningForHost() { return OSReadUnderInterruptLock(s_vi.running); }

void VISetNextFrameBuffer(void* frameBuffer)
{
    const bool level = OSDisableInterrupts();
    s_vi.setBuffer = frameBuffer;
    OSRestoreInterrupts(level);
}

void VISetBlack(bool black)
{
    const bool level = OSDisableInterrupts();
    s_vi.setBlack = black;
    OSRestoreInterrupts(level);
}

void VIFlush()
{
    const bool level = OSDisableInterrupts();
    s_vi.flushedBuffer = s_vi.setBuffer;
    s_vi.flushedBlack = s_vi.setBlack;
    ++s_vi.flushes;
    if (!s_vi.running) {
        s_vi.shownBuffer = s_vi.flushedBuffer;
        s_vi.shownBlack = s_vi.flushedBlack;
    }
    OSRestoreInterrupts(level);
}

uint32_t VISetTimeToDimming(uint32_t setting)
{
    const bool level = OSDisableInterrupts();
    const uint32_t previous = s_timeToDimming;
    s_timeToDimming = setting;
    OSRestoreInterrupts(level);
    return previous;
}

void* VIGetFrameBufferForHost() { return OSReadUnderInterruptLock(s_vi.shownBuffer); }

bool VIIsBlackForHost() { return OSReadUnderInterruptLock(s_vi.shownBlack); }

void VISetPresenterForHost(VIPresentCallback presenter)
{
    const bool level = OSDisableInterrupts();
    s_presenter = presenter;
    OSRestoreInterrupts(level);
}

uint32_t VIGetFlushCountForHost() { return OSReadUnderInterruptLock(s_vi.flushes); }

VIFramePacing VIGetFramePacingForHost()
{
    const bool level = OSDisableInterrupts();
    const VIFramePacing pacing = s_vi.pacing;
    OSRestoreInterrupts(level);
    return pacing;
}

void VIStopForHost()
{
    OSCancelAlarm(&s_vi.alarm);
    const bool level = OSDisableInterrupts();
    s_vi.running = false;
    s_vi.count = 0;
    s_vi.pre = nullptr;
    s_vi.post = nullptr;
    s_vi.setBuffer = s_vi.flushedBuffer = s_vi.shownBuffer = nullptr;
    s_vi.setBlack = s_vi.flushedBlack = s_vi.shownBlack = true;
    s_vi.flushes = 0;
    s_vi.shownFlushes = 0;
    s_vi.pacing = {};
    s_timeToDimming = VI_DM_DEFAULT;
    ReleaseWaiters();
    OSRestoreInterrupts(level);
    VIFlushFrameSinkForHost();
}
