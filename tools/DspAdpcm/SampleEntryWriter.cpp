/*
 * Wraps encoded ADPCM data in its stored header, and can blank such an entry in place. Building
 * goes from PCM through the encoder to a header, then to one buffer with the header's bytes ahead
 * of the data.
 */
#include "tools/DspAdpcm/SampleEntryWriter.h"

#include <algorithm>

sDSPADPCM BuildSampleHeader(const DspAdpcmEncoded& encoded, uint32_t sampleRate, bool looping)
{
    using L = sDSPADPCMLayout;
    sDSPADPCM h;
    h.Set<L::num_samples>(encoded.numSamples);
    h.Set<L::num_adpcm_nibbles>(encoded.numNibbles);
    h.Set<L::sample_rate>(sampleRate);
    h.Set<L::loop_flag>(looping ? 1 : 0);
    h.Set<L::format>(0);
    // Addresses count nibbles with frame headers included, so 2 is the first sample's nibble.
    h.Set<L::sa>(looping ? encoded.loopNibble : 2);
    // The end address is inclusive: 24 nibbles end at 23.
    h.Set<L::ea>(encoded.numNibbles ? encoded.numNibbles - 1 : 0);
    h.Set<L::ca>(2);
    for (uint32_t i = 0; i < 16; ++i) h.SetAt<L::coef>(i, kDspAdpcmCoefficients[i]);
    h.Set<L::ps>(encoded.ps);
    if (looping) {
        h.Set<L::lps>(encoded.lps);
        h.Set<L::lyn1>(encoded.lyn1);
        h.Set<L::lyn2>(encoded.lyn2);
        h.SetAt<L::pad>(0, 1);
    }
    return h;
}

std::vector<uint8_t> BuildSampleEntry(const DspAdpcmEncoded& encoded, uint32_t sampleRate, bool looping)
{
    const sDSPADPCM header = BuildSampleHeader(encoded, sampleRate, looping);
    // 23 nibbles take 12 bytes, so the unused end of the last frame is dropped; the minimum keeps
    // the copy within the data.
    const size_t dataBytes = std::min<size_t>((size_t(encoded.numNibbles) + 1) / 2, encoded.data.size());
    std::vector<uint8_t> entry(header.Size() + dataBytes);
    std::copy(header.Bytes(), header.Bytes() + header.Size(), entry.begin());
    std::copy(encoded.data.begin(), encoded.data.begin() + ptrdiff_t(dataBytes), entry.begin() + header.Size());
    return entry;
}

std::vector<uint8_t> BuildSampleEntryFromPcm(const std::vector<int16_t>& pcm, uint32_t sampleRate, bool looping)
{
    return BuildSampleEntry(EncodeDspAdpcm(pcm), sampleRate, looping);
}

void SilenceDspAdpcmEntry(std::vector<uint8_t>& entry)
{
    using L = sDSPADPCMLayout;
    if (entry.size() < kDSPADPCMHeaderSize) return;
    // Starting from the entry's own header keeps its rate, length and loop fields. With history
    // and nibbles all zero, the prediction is zero whatever coefficients the header holds.
    sDSPADPCM header(entry.data());
    header.Set<L::ps>(0);
    header.Set<L::yn1>(0);
    header.Set<L::yn2>(0);
    header.Set<L::lps>(0);
    header.Set<L::lyn1>(0);
    header.Set<L::lyn2>(0);
    std::copy(header.Bytes(), header.Bytes() + header.Size(), entry.begin());
    std::fill(entry.begin() + ptrdiff_t(kDSPADPCMHeaderSize), entry.end(), uint8_t(0));
}
