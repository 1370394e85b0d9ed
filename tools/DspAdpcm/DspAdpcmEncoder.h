// The DSP-ADPCM encoder: 16-bit samples into 8-byte frames, each a
// predictor-scale byte and 14 four-bit samples, with a fixed table of eight
// predictor pairs of our own. Each frame takes the pair and scale whose
// decoded samples come closest to the source, decoding exactly as the
// console's audio does, so the encoder's history matches the player's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

inline constexpr uint32_t kDspAdpcmFrameBytes = 8;
inline constexpr uint32_t kDspAdpcmFrameSamples = 14;

// Q11 pairs (a1, a2); pair 0 predicts silence, so a frame of zero bytes
// decodes to silence whatever came before.
extern const std::array<int16_t, 16> kDspAdpcmCoefficients;

struct DspAdpcmEncoded {
    std::vector<uint8_t> data;  // whole frames
    uint32_t numSamples = 0;
    uint32_t numNibbles = 0;  // frame headers counted, the last frame's unused nibbles not
    uint16_t ps = 0;          // the first frame's predictor-scale byte
    // The decoder's state at the loop start sample.
    uint32_t loopNibble = 0;  // its nibble address from the data's start
    uint16_t lps = 0;
    int16_t lyn1 = 0;
    int16_t lyn2 = 0;
};

// loopStart is the sample a loop goes back to (0 for the start).
DspAdpcmEncoded EncodeDspAdpcm(std::span<const int16_t> pcm, uint32_t loopStart = 0);
