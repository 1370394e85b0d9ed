/*
 * Encodes 16-bit samples into one stream entry, padding first so that the header and data both
 * describe the padded sound.
 */
#include "tools/DspAdpcm/AudioStreamEntryWriter.h"

#include "tools/DspAdpcm/SampleEntryWriter.h"

#include <algorithm>

namespace {

// 32 bytes of data: four frames.
constexpr size_t kStepSamples = 4 * kDspAdpcmFrameSamples;

}  // namespace

std::vector<uint8_t> BuildAudioStreamEntry(const std::vector<int16_t>& pcm, uint32_t sampleRate)
{
    std::vector<int16_t> padded = pcm;
    // Rounds up to whole steps: with 14-sample frames a step is 56, so 100 samples become 112, and
    // 112 or 0 stay unchanged.
    padded.resize((pcm.size() + kStepSamples - 1) / kStepSamples * kStepSamples);
    const DspAdpcmEncoded encoded = EncodeDspAdpcm(padded);
    sDSPADPCM header = BuildSampleHeader(encoded, sampleRate, false);
    header.Set<sDSPADPCMLayout::num_adpcm_nibbles>(uint32_t(encoded.data.size() * 2));
    std::vector<uint8_t> entry(header.Size() + encoded.data.size());
    std::copy(header.Bytes(), header.Bytes() + header.Size(), entry.begin());
    std::copy(encoded.data.begin(), encoded.data.end(), entry.begin() + ptrdiff_t(header.Size()));
    return entry;
}
