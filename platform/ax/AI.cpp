/*
 * Runs a periodic alarm and passes sound through it one frame at a time. AIInit arms the alarm;
 * each OnAudioFrame mixes, calls the DMA callback, gives the sinks the samples copied one frame
 * earlier, copies the buffer the DMA now points at and arms itself again. The DMA calls only
 * record an offset, a length and a flag, which take effect at that copy.
 */
#include "platform/ax/AI.h"

#include "platform/ax/AX.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSLockedRead.h"
#include "platform/os/OSMemory.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr OSTime kFramePeriod = OS_TIMER_CLOCK * AX_FRAME_SAMPLES / AX_SAMPLE_RATE;
static_assert(kFramePeriod * AX_SAMPLE_RATE == OS_TIMER_CLOCK * AX_FRAME_SAMPLES, "a whole number of ticks a frame");

// Read and written under the interrupt lock, which the frame runs under.
struct InterfaceState {
    OSAlarm alarm;
    OSTime start = 0;
    uint32_t frames = 0;
    bool running = false;
    AIDCallback dmaCallback = nullptr;
    uint32_t dmaStart = 0;
    uint32_t dmaLength = 0;
    bool dmaRunning = false;
    // What the DMA took at the last frame, played at this one.
    int16_t queued[AX_FRAME_SAMPLES * 2] = {};
    ai_internal::FrameSink sink = nullptr;
    ai_internal::FrameSink deviceSink = nullptr;
};

constinit InterfaceState s_ai;

// The DMA's buffer as it stands, or silence before the DMA runs or for a
// buffer outside the window.
void TakeDmaBuffer()
{
    std::fill(std::begin(s_ai.queued), std::end(s_ai.queued), int16_t(0));
    if (!s_ai.dmaRunning || s_ai.dmaStart == 0) return;
    // Drops a trailing odd byte: a length of 101 copies 100 bytes, 50 samples, and the rest stays
    // silent.
    const uint32_t bytes = std::min(s_ai.dmaLength, AX_FRAME_BYTES) & ~1u;
    // Summed in 64 bits, as an offset near the top of the 32-bit range would wrap to a small
    // number and pass.
    if (uint64_t(s_ai.dmaStart) + bytes > OSGetWindowSize()) return;
    std::memcpy(s_ai.queued, OSGetWindowBase() + s_ai.dmaStart, bytes);
}

void OnAudioFrame(OSAlarm* alarm, OSContext*)
{
    ++s_ai.frames;
    ax_internal::RunFrame();
    if (s_ai.dmaCallback) s_ai.dmaCallback();
    if (s_ai.sink) s_ai.sink(s_ai.queued);
    if (s_ai.deviceSink) s_ai.deviceSink(s_ai.queued);
    // Must follow the sinks, which still need the old samples, and the mix and callback, which may
    // just have pointed the DMA at a new buffer.
    TakeDmaBuffer();
    // Kept to the rhythm from the start; frames a late host timer missed
    // are not made up in a burst.
    const OSTime now = OSGetTime();
    OSTime next = s_ai.start + OSTime(s_ai.frames + 1) * kFramePeriod;
    // With start 0, a period of 100 and one frame counted, an alarm run at 350 finds 200 already
    // past and takes 350 + 100 - 50 = 400, the next beat. The frame count then trails the beats,
    // so later frames come through here too.
    if (next <= now) next = now + kFramePeriod - (now - s_ai.start) % kFramePeriod;
    OSSetAlarm(alarm, next - now, OnAudioFrame);
}

}  // namespace

void AIInit(uint8_t*)
{
    const bool level = OSDisableInterrupts();
    const bool start = !s_ai.running;
    if (start) {
        s_ai.running = true;
        s_ai.frames = 0;
        s_ai.start = OSGetTime();
        OSCreateAlarm(&s_ai.alarm);
    }
    OSRestoreInterrupts(level);
    if (start) OSSetAlarm(&s_ai.alarm, kFramePeriod, OnAudioFrame);
}

AIDCallback AIRegisterDMACallback(AIDCallback callback)
{
    const bool level = OSDisableInterrupts();
    const AIDCallback previous = s_ai.dmaCallback;
    s_ai.dmaCallback = callback;
    OSRestoreInterrupts(level);
    return previous;
}

void AIInitDMA(uint32_t start, uint32_t length)
{
    const bool level = OSDisableInterrupts();
    s_ai.dmaStart = start;
    s_ai.dmaLength = length;
    OSRestoreInterrupts(level);
}

void AIStartDMA()
{
    const bool level = OSDisableInterrupts();
    s_ai.dmaRunning = true;
    OSRestoreInterrupts(level);
}

void AIStopDMA()
{
    const bool level = OSDisableInterrupts();
    s_ai.dmaRunning = false;
    OSRestoreInterrupts(level);
}

uint32_t AIGetDMAStartAddr() { return OSReadUnderInterruptLock(s_ai.dmaStart); }

uint32_t AIGetDMALength() { return OSReadUnderInterruptLock(s_ai.dmaLength); }

uint32_t AIGetFrameCountForHost() { return OSReadUnderInterruptLock(s_ai.frames); }

void AIStopForHost()
{
    // Cancelled before the reset below overwrites the alarm itself. With running false again, the
    // next AIInit starts a new count.
    OSCancelAlarm(&s_ai.alarm);
    const bool level = OSDisableInterrupts();
    const ai_internal::FrameSink sink = s_ai.sink;
    const ai_internal::FrameSink deviceSink = s_ai.deviceSink;
    s_ai = InterfaceState{};
    s_ai.sink = sink;
    s_ai.deviceSink = deviceSink;
    OSRestoreInterrupts(level);
}

void ai_internal::SetFrameSink(FrameSink sink)
{
    const bool level = OSDisableInterrupts();
    s_ai.sink = sink;
    OSRestoreInterrupts(level);
}

void ai_internal::SetDeviceSink(FrameSink sink)
{
    const bool level = OSDisableInterrupts();
    s_ai.deviceSink = sink;
    OSRestoreInterrupts(level);
}
