// Builds sample resources: the sDSPADPCM header over encoded data, then the
// data, as the sample loader reads them. Used by the audio tests, the
// sample fuzz target's seeds and the demo data set.
#pragma once

#include "common/engine/ngc/sDSPADPCM.h"
#include "tools/DspAdpcm/DspAdpcmEncoder.h"

#include <cstdint>
#include <vector>

// The header of encoded data at a rate; looping marks it by the first pad
// word and its loop flag, from the encoded loop start.
sDSPADPCM BuildSampleHeader(const DspAdpcmEncoded& encoded, uint32_t sampleRate, bool looping);
// The header and num_adpcm_nibbles / 2 data bytes (an odd count raised).
std::vector<uint8_t> BuildSampleEntry(const DspAdpcmEncoded& encoded, uint32_t sampleRate, bool looping);
// Encodes and builds in one go.
std::vector<uint8_t> BuildSampleEntryFromPcm(const std::vector<int16_t>& pcm, uint32_t sampleRate, bool looping);
// Turns an entry of a sample or an audio stream (the header, then its data)
// into silence of the same length, loop and size: every frame and the
// header's predictor, scale and history zero, which decode to zeros. An
// entry shorter than its header is left alone.
void SilenceDspAdpcmEntry(std::vector<uint8_t>& entry);
