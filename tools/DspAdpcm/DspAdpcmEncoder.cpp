/*
 * Turns PCM into ADPCM frames by exhaustive search: each frame is tried with every predictor pair
 * at every scale up to the largest, and the trial with the least squared error is kept. The
 * decoded output of that trial, not the source, becomes the history of the next frame, so frames
 * must be encoded in order. The loop state is picked up on the way, from the frame that holds the
 * loop start.
 */
#include "tools/DspAdpcm/DspAdpcmEncoder.h"

#include <algorithm>
#include <limits>

// clang-format off
const std::array<int16_t, 16> kDspAdpcmCoefficients = {
    0, 0,
    2048, 0,
    3072, -1024,
    3584, -1536,
    3840, -1792,
    4000, -1968,
    4064, -2032,
    1024, 0,
};
// clang-format on

namespace {

constexpr int32_t kLargestScale = 12;

struct Trial {
    uint8_t nibbles[kDspAdpcmFrameSamples] = {};
    int16_t decoded[kDspAdpcmFrameSamples] = {};
    int64_t error = 0;
};

int16_t Clamp16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

// Encodes count samples with one pair and scale from the history given.
// The error only grows, so a trial stops once it reaches bound: it can no
// longer be the best, and most of the 96 trials of a frame end early.
Trial TryFrame(const int16_t* pcm, uint32_t count, uint32_t pair, int32_t scale, int16_t yn1, int16_t yn2,
               int64_t bound)
{
    Trial t;
    const int32_t a1 = kDspAdpcmCoefficients[pair * 2], a2 = kDspAdpcmCoefficients[pair * 2 + 1];
    for (uint32_t i = 0; i < count; ++i) {
        // The pairs are Q11, so 1024 is one half and the shift rounds; pair 1 (2048, 0) predicts
        // the previous sample unchanged.
        const int32_t predicted = (a1 * yn1 + a2 * yn2 + 1024) >> 11;
        const int32_t residual = pcm[i] - predicted;
        const int32_t step = 1 << scale;
        // Rounded to the nearest step, halves away from zero.
        int32_t q = residual >= 0 ? (residual + step / 2) >> scale : -((-residual + step / 2) >> scale);
        q = std::clamp(q, -8, 7);
        const int16_t out = Clamp16(predicted + q * step);
        t.nibbles[i] = uint8_t(q & 0xF);
        t.decoded[i] = out;
        const int64_t d = int64_t(pcm[i]) - out;
        t.error += d * d;
        if (t.error >= bound) return t;
        yn2 = yn1;
        yn1 = out;
    }
    return t;
}

}  // namespace

DspAdpcmEncoded EncodeDspAdpcm(std::span<const int16_t> pcm, uint32_t loopStart)
{
    DspAdpcmEncoded e;
    e.numSamples = uint32_t(pcm.size());
    const uint32_t frames = uint32_t((pcm.size() + kDspAdpcmFrameSamples - 1) / kDspAdpcmFrameSamples);
    const uint32_t tail = uint32_t(pcm.size() % kDspAdpcmFrameSamples);
    // A whole frame counts 16 nibbles and a partial one its samples plus two for the header: 20
    // samples give 16 + 6 + 2 = 24.
    e.numNibbles = uint32_t(pcm.size() / kDspAdpcmFrameSamples) * 16 + (tail ? tail + 2 : 0);
    e.data.assign(size_t(frames) * kDspAdpcmFrameBytes, 0);
    int16_t yn1 = 0, yn2 = 0;
    for (uint32_t f = 0; f < frames; ++f) {
        const uint32_t first = f * kDspAdpcmFrameSamples;
        const uint32_t count = std::min<uint32_t>(kDspAdpcmFrameSamples, uint32_t(pcm.size()) - first);
        Trial best;
        best.error = std::numeric_limits<int64_t>::max();
        uint8_t header = 0;
        for (uint32_t pair = 0; pair < 8; ++pair) {
            for (int32_t scale = 0; scale <= kLargestScale; ++scale) {
                Trial t = TryFrame(pcm.data() + first, count, pair, scale, yn1, yn2, best.error);
                // A tie keeps the earlier trial, and a trial that stopped at the bound cannot
                // pass, so a half-filled one is never written.
                if (t.error < best.error) {
                    best = t;
                    header = uint8_t(pair << 4 | uint32_t(scale));
                }
            }
        }
        uint8_t* out = &e.data[size_t(f) * kDspAdpcmFrameBytes];
        out[0] = header;
        for (uint32_t i = 0; i < count; ++i) out[1 + i / 2] |= uint8_t(best.nibbles[i] << (i % 2 ? 0 : 4));
        if (f == 0) e.ps = header;
        // This must run before the history below moves on, since a loop start on the first or
        // second sample of a frame needs samples from before the frame. A loop start at or past
        // the end matches no frame and leaves the loop fields at 0.
        if (loopStart >= first && loopStart < first + count) {
            const uint32_t k = loopStart - first;
            e.loopNibble = f * 16 + 2 + k;
            e.lps = header;
            e.lyn1 = k >= 1 ? best.decoded[k - 1] : yn1;
            e.lyn2 = k >= 2 ? best.decoded[k - 2] : (k == 1 ? yn1 : yn2);
        }
        yn2 = count >= 2 ? best.decoded[count - 2] : yn1;
        yn1 = best.decoded[count - 1];
    }
    return e;
}
