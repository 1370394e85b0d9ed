// The console's audio interface on the host: the audio DMA and the 5 ms
// audio frame that drives all sound. The frame is a self-re-arming alarm of
// platform/os (stepped with the clock in lockstep). Each frame, under the
// interrupt lock: the audio library's callback and mix (AX.h), then the DMA
// callback chain, then the sink takes the buffer last given to AIInitDMA at
// the previous frame: what is played lags one frame, as on the console. DMA
// addresses are byte offsets in the memory window; a buffer holds 16-bit
// stereo pairs in host order, left first.
#pragma once

#include <cstdint>

// Called at every audio frame, in interrupt context.
using AIDCallback = void (*)();

// Starts the audio frames on the first call; later calls keep them going.
// The stack argument of the console's call has no use here.
void AIInit(uint8_t* stack);
// Installs the DMA callback; returns the one it replaced, which a chained
// callback calls itself.
AIDCallback AIRegisterDMACallback(AIDCallback callback);
// The buffer the next frames play: offset and length in bytes (a multiple of
// 32; past one frame's 640 bytes is not played, short of it is silence).
void AIInitDMA(uint32_t start, uint32_t length);
void AIStartDMA();
void AIStopDMA();
uint32_t AIGetDMAStartAddr();
uint32_t AIGetDMALength();

// Audio frames since AIInit.
uint32_t AIGetFrameCountForHost();
// Stops the frames and forgets the DMA and its callback.
void AIStopForHost();

namespace ai_internal {
// Receives each played frame (160 stereo pairs), under the interrupt lock.
using FrameSink = void (*)(const int16_t* frame);
void SetFrameSink(FrameSink sink);
// A second receiver of the same frames, after the first: the window's sound
// device, so what a person hears is what the file holds.
void SetDeviceSink(FrameSink sink);
}  // namespace ai_internal
