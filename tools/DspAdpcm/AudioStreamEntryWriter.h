// Builds entries of the audio-stream archive: the 96-byte sDSPADPCM header,
// then the encoded data. The sound is padded with silence to whole 32-byte
// runs of frames, as the stream player plays the data in 32-byte steps and
// would drop a shorter tail; the header's nibble count is twice the data
// bytes.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> BuildAudioStreamEntry(const std::vector<int16_t>& pcm, uint32_t sampleRate);
