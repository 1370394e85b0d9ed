// The console's video interface on the host: the vertical retrace, the
// callbacks and waits that hang on it, and the frame buffer it shows. No
// picture leaves the program yet; what counts is the retrace's rhythm, 50 a
// second, the PAL television this build drives, and which buffer would be on
// screen.
//
// The retrace is a one-shot alarm of platform/os that re-arms itself, so in
// lockstep it steps with the clock and in real time the alarm timer fires it.
// Its callbacks run in interrupt context, under the interrupt lock.
#pragma once

#include <cstdint>

using VIRetraceCallback = void (*)(uint32_t retraceCount);

inline constexpr uint32_t VI_RETRACE_HZ = 50;

// Starts the retrace on the first call (the count is 0 until the first one);
// later calls keep it running as it is.
void VIInit();

// Install a callback run at each retrace before (pre) or after (post) the
// waiting threads are released; null removes it. Each returns the callback
// it replaced.
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);

// Waits until the next retrace. Returns at once when the retrace is not
// running, which would otherwise never come.
void VIWaitForRetrace();

// Retraces since VIInit.
uint32_t VIGetRetraceCount();
// Whether VIInit has started the retrace (and it has not been stopped).
bool VIIsRetraceRunningForHost();

// The frame buffer to show and whether the output is blacked out: both are
// set aside until VIFlush, and a flushed setting takes effect at the next
// retrace, as the console's registers did; one flushed by the pre-retrace
// callback takes effect at the retrace it runs for.
void VISetNextFrameBuffer(void* frameBuffer);
void VISetBlack(bool black);
void VIFlush();

// The time before an idle screen dims, as the console's setting: 0 never
// dims, VI_DM_DEFAULT the console's own setting. Returns the setting it
// replaced. The host has no dimming; the setting is only kept.
inline constexpr uint32_t VI_DM_DEFAULT = 1;
uint32_t VISetTimeToDimming(uint32_t setting);

// What the video shows: the buffer and blackout of the last retrace, or of
// the last flush when the retrace is not running.
void* VIGetFrameBufferForHost();
bool VIIsBlackForHost();
uint32_t VIGetFlushCountForHost();

// How the frames kept up with the retrace since VIInit: retraces that put a
// new frame on screen, retraces that found none flushed and showed the last
// again, retrace times a late host timer passed by (not made up), and the
// waits for a retrace. A game that keeps up waits at every frame and
// repeats none.
struct VIFramePacing {
    uint32_t shown = 0, repeated = 0, missed = 0, waits = 0;
};
VIFramePacing VIGetFramePacingForHost();

// The host's window, when one is open: called at each retrace that puts a
// frame on screen (as the frame sink captures it), in interrupt context under
// the interrupt lock, with the buffer shown, null for a black screen. It must
// copy what it keeps and return at once; null removes it. Not among the
// callbacks VIStopForHost forgets: the window outlives the retrace.
using VIPresentCallback = void (*)(const void* buffer);
void VISetPresenterForHost(VIPresentCallback presenter);

// Stops the retrace and forgets the callbacks and the frame-buffer settings,
// so that nothing fires while the program ends or between tests; the next
// VIInit starts afresh.
void VIStopForHost();
