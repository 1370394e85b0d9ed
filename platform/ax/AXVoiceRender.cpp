#include "platform/ax/AXVoiceRender.h"

#include <algorithm>

namespace {

// Frames of 16 nibbles: the header byte, then 14 samples.
constexpr uint32_t kFrameNibbles = 16;

int16_t Clamp16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

uint8_t ByteAt(const uint8_t* memory, uint64_t size, uint32_t nibble)
{
    const uint64_t at = nibble >> 1;
    return at < size ? memory[at] : 0;
}

// Moves past the nibble just used: on to the loop address after the end
// one, stopping there without the loop flag.
void Advance(AXVPB& v)
{
    if (v.addr.currentAddress < v.addr.endAddress) {
        ++v.addr.currentAddress;
        return;
    }
    v.addr.currentAddress = v.addr.loopAddress;
    if (!v.addr.loopFlag) {
        v.state = AX_VOICE_STOP;
        return;
    }
    if (v.hasLoopContext) {
        v.adpcm.predScale = v.loop.predScale;
        v.adpcm.yn1 = v.loop.yn1;
        v.adpcm.yn2 = v.loop.yn2;
    }
}

// The next sample, or 0 once the voice has stopped.
int16_t DecodeNext(AXVPB& v, const uint8_t* memory, uint64_t size)
{
    if (v.state != AX_VOICE_RUN) return 0;
    // A header nibble is never a sample: an end address on one ends the
    // sound before it. Bounded, for a loop made of nothing but a header.
    for (int headers = 0; (v.addr.currentAddress % kFrameNibbles) == 0; ++headers) {
        if (headers == 2) return 0;
        v.adpcm.predScale = ByteAt(memory, size, v.addr.currentAddress);
        for (int i = 0; i < 2 && v.state == AX_VOICE_RUN; ++i) Advance(v);
        if (v.state != AX_VOICE_RUN) return 0;
    }
    const uint8_t byte = ByteAt(memory, size, v.addr.currentAddress);
    int32_t nibble = (v.addr.currentAddress & 1) ? (byte & 0xF) : (byte >> 4);
    if (nibble >= 8) nibble -= 16;
    const uint32_t pair = (v.adpcm.predScale >> 4) & 7;
    const int32_t scale = 1 << (v.adpcm.predScale & 0xF);
    const int32_t predicted = int32_t(v.adpcm.coef[pair * 2]) * v.adpcm.yn1 + int32_t(v.adpcm.coef[pair * 2 + 1]) * v.adpcm.yn2;
    const int16_t sample = Clamp16(((nibble * scale) * 2048 + predicted + 1024) >> 11);
    v.adpcm.yn2 = v.adpcm.yn1;
    v.adpcm.yn1 = sample;
    Advance(v);
    return sample;
}

void Push(AXVPB& v, int16_t sample)
{
    v.history[0] = v.history[1];
    v.history[1] = v.history[2];
    v.history[2] = v.history[3];
    v.history[3] = sample;
}

// Cubic (Catmull-Rom) weights of the four taps at a 16-bit phase, Q15;
// the sound lies between history[1] and history[2].
int32_t FourTap(const int16_t* h, uint32_t phase)
{
    const int64_t t = phase >> 1;  // Q15
    const int64_t t2 = (t * t) >> 15, t3 = (t2 * t) >> 15;
    const int64_t w0 = (-t3 + 2 * t2 - t) / 2;
    const int64_t w1 = (3 * t3 - 5 * t2 + 2 * 32768) / 2;
    const int64_t w2 = (-3 * t3 + 4 * t2 + t) / 2;
    const int64_t w3 = (t3 - t2) / 2;
    return Clamp16(int32_t((w0 * h[0] + w1 * h[1] + w2 * h[2] + w3 * h[3]) >> 15));
}

}  // namespace

uint32_t AXRenderVoice(AXVPB& voice, const uint8_t* memory, uint64_t size, int16_t* out, uint32_t count)
{
    uint32_t produced = 0;
    for (; produced < count && voice.state == AX_VOICE_RUN; ++produced) {
        const int16_t* h = voice.history;
        const uint32_t phase = voice.srcFraction & 0xFFFF;
        out[produced] = voice.srcType == AX_SRC_4TAP ? int16_t(FourTap(h, phase))
                                                     : Clamp16(h[2] + ((int32_t(h[3] - h[2]) * int32_t(phase)) >> 16));
        const uint32_t position = voice.srcFraction + voice.srcRatio;
        for (uint32_t steps = position >> 16; steps > 0 && voice.state == AX_VOICE_RUN; --steps) {
            Push(voice, DecodeNext(voice, memory, size));
        }
        voice.srcFraction = position & 0xFFFF;
    }
    std::fill(out + produced, out + count, int16_t(0));
    return produced;
}
