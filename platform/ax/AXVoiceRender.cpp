#include "platform/ax/AXVoiceRender.h"

#include <algorithm>

namespace {

// Frames of 16 nibbles: the header byte, then 14 samples.
constexpr uint32_t kFrameNibbles = 16;

int16_t Clamp16(int32_t v) { return int16_t(std::min(std::max(v, -32768), 32767)); }

// The voice's decoder state copied out for one render, so that it stays in
// registers: the output samples could otherwise alias the voice's fields.
class Decoder {
public:
    Decoder(AXVPB& v, const uint8_t* memory, uint64_t size)
        : m_voice(v), m_memory(memory), m_size(size), m_current(v.addr.currentAddress), m_end(v.addr.endAddress),
          m_yn1(v.adpcm.yn1), m_yn2(v.adpcm.yn2), m_running(v.state == AX_VOICE_RUN)
    {
        TakePredScale(v.adpcm.predScale);
    }
    ~Decoder()
    {
        // Samples decoded ahead and not used are decoded again next time.
        if (m_blockAt < m_blockCount) {
            m_current = m_blockFirst + m_blockAt;
            const int32_t before[2] = {m_blockYn2, m_blockYn1};
            m_yn1 = m_blockAt >= 1 ? m_block[m_blockAt - 1] : before[1];
            m_yn2 = m_blockAt >= 2 ? m_block[m_blockAt - 2] : before[m_blockAt];
        }
        m_voice.addr.currentAddress = m_current;
        m_voice.adpcm.predScale = m_predScale;
        m_voice.adpcm.yn1 = int16_t(m_yn1);
        m_voice.adpcm.yn2 = int16_t(m_yn2);
        if (!m_running) m_voice.state = AX_VOICE_STOP;
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool Running() const { return m_running || m_blockAt < m_blockCount; }

    // The next sample, or 0 once the voice has stopped.
    int16_t Next()
    {
        if (m_blockAt < m_blockCount) return m_block[m_blockAt++];
        if (!m_running) return 0;
        if ((m_current % kFrameNibbles) != 0 && DecodeRestOfFrame()) return m_block[m_blockAt++];
        // A header nibble is never a sample: an end address on one ends the
        // sound before it. Bounded, for a loop made of nothing but a header.
        for (int headers = 0; (m_current % kFrameNibbles) == 0; ++headers) {
            if (headers == 2) return 0;
            TakePredScale(ByteAt(m_current));
            for (int i = 0; i < 2 && m_running; ++i) Advance();
            if (!m_running) return 0;
        }
        const uint8_t byte = ByteAt(m_current);
        const int32_t nibble = int32_t(int8_t(uint8_t((m_current & 1) ? byte << 4 : byte)) >> 4);
        const int32_t value = ((nibble << m_scale) << 11) + m_a1 * m_yn1 + m_a2 * m_yn2;
        const int32_t sample = Clamp16((value + 1024) >> 11);
        m_yn2 = m_yn1;
        m_yn1 = sample;
        Advance();
        return int16_t(sample);
    }

private:
    // The rest of the frame at once, when it all lies before the end and in
    // memory: the common case, without the per-nibble checks.
    bool DecodeRestOfFrame()
    {
        const uint32_t last = m_current | (kFrameNibbles - 1);
        if (last >= m_end || (uint64_t(last) >> 1) >= m_size) return false;
        m_blockFirst = m_current;
        m_blockYn1 = m_yn1;
        m_blockYn2 = m_yn2;
        m_blockCount = 0;
        m_blockAt = 0;
        for (uint32_t at = m_current; at <= last; ++at) {
            const uint8_t byte = m_memory[at >> 1];
            const int32_t nibble = int32_t(int8_t(uint8_t((at & 1) ? byte << 4 : byte)) >> 4);
            const int32_t sample = Clamp16(((((nibble << m_scale) << 11) + m_a1 * m_yn1 + m_a2 * m_yn2) + 1024) >> 11);
            m_yn2 = m_yn1;
            m_yn1 = sample;
            m_block[m_blockCount++] = int16_t(sample);
        }
        m_current = last + 1;
        return true;
    }

    uint8_t ByteAt(uint32_t nibble) const
    {
        const uint64_t at = nibble >> 1;
        return at < m_size ? m_memory[at] : 0;
    }

    void TakePredScale(uint16_t predScale)
    {
        m_predScale = predScale;
        const uint32_t pair = (predScale >> 4) & 7;
        m_a1 = m_voice.adpcm.coef[pair * 2];
        m_a2 = m_voice.adpcm.coef[pair * 2 + 1];
        m_scale = predScale & 0xF;
    }

    // Moves past the nibble just used: on to the loop address after the end
    // one, stopping there without the loop flag.
    void Advance()
    {
        if (m_current < m_end) {
            ++m_current;
            return;
        }
        m_current = m_voice.addr.loopAddress;
        if (!m_voice.addr.loopFlag) {
            m_running = false;
            return;
        }
        if (m_voice.hasLoopContext) {
            TakePredScale(m_voice.loop.predScale);
            m_yn1 = m_voice.loop.yn1;
            m_yn2 = m_voice.loop.yn2;
        }
    }

    AXVPB& m_voice;
    const uint8_t* const m_memory;
    const uint64_t m_size;
    uint32_t m_current;
    const uint32_t m_end;
    int32_t m_yn1;
    int32_t m_yn2;
    bool m_running;
    uint16_t m_predScale = 0;
    int32_t m_a1 = 0;
    int32_t m_a2 = 0;
    int32_t m_scale = 0;
    int16_t m_block[kFrameNibbles] = {};
    uint32_t m_blockCount = 0;
    uint32_t m_blockAt = 0;
    uint32_t m_blockFirst = 0;
    int32_t m_blockYn1 = 0;
    int32_t m_blockYn2 = 0;
};

// Cubic (Catmull-Rom) weights of the four taps at a 16-bit phase, Q15;
// the sound lies between h[1] and h[2].
int16_t FourTap(const int32_t* h, uint32_t phase)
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
    int32_t h[4] = {voice.history[0], voice.history[1], voice.history[2], voice.history[3]};
    uint32_t fraction = voice.srcFraction;
    const uint32_t ratio = voice.srcRatio;
    const bool fourTap = voice.srcType == AX_SRC_4TAP;
    {
        Decoder decoder(voice, memory, size);
        // At the rate of the output the linear converter only delays: the
        // same samples as below, without the arithmetic.
        if (!fourTap && ratio == 0x10000 && fraction == 0) {
            for (; produced < count && decoder.Running(); ++produced) {
                out[produced] = int16_t(h[2]);
                h[0] = h[1];
                h[1] = h[2];
                h[2] = h[3];
                h[3] = decoder.Next();
            }
        }
        for (; produced < count && decoder.Running(); ++produced) {
            const uint32_t phase = fraction & 0xFFFF;
            out[produced] = fourTap ? FourTap(h, phase) : Clamp16(h[2] + int32_t((int64_t(h[3] - h[2]) * phase) >> 16));
            const uint32_t position = phase + ratio;
            for (uint32_t steps = position >> 16; steps > 0 && decoder.Running(); --steps) {
                h[0] = h[1];
                h[1] = h[2];
                h[2] = h[3];
                h[3] = decoder.Next();
            }
            fraction = position & 0xFFFF;
        }
    }
    for (int i = 0; i < 4; ++i) voice.history[i] = int16_t(h[i]);
    voice.srcFraction = fraction;
    std::fill(out + produced, out + count, int16_t(0));
    return produced;
}
