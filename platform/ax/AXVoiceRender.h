// One voice's sound: DSP-ADPCM decoded from memory at the voice's current
// nibble address and resampled by its converter. Kept apart from the voice
// table so the mixer and the benchmark run the same code.
#pragma once

#include "platform/ax/AX.h"

#include <cstdint>

// Renders count output samples of the voice into out, reading memory[0,
// size) (bytes outside it read as 0). A voice that reaches its end without
// the loop flag stops: the rest of out is silence. Returns the samples
// produced before it stopped.
uint32_t AXRenderVoice(AXVPB& voice, const uint8_t* memory, uint64_t size, int16_t* out, uint32_t count);
