// Loads arbitrary bytes as a sample entry through a memory file and plays
// what loaded on a voice for two audio frames. Nothing may be read past the
// entry, the file must end after it, a sample always comes back (silent when
// its entry cannot hold its header and data), and the voice reads only the
// memory window however its header lies.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the sample-entry writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/engine/ngc/ENgcAudioSampleManager.h"
#include "platform/ax/AXVoiceRender.h"
#include "platform/os/OSMemory.h"
#include "tools/DspAdpcm/DemoSamples.h"
#include "tools/DspAdpcm/SampleEntryWriter.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using L = sDSPADPCMLayout;

void WriteSeeds(const std::string& dir)
{
    std::vector<int16_t> beep = DemoBeepPcm();
    beep.resize(700);
    WriteFuzzSeed(dir, "beep", 0, BuildSampleEntryFromPcm(beep, kDemoSampleRate, false));
    WriteFuzzSeed(dir, "beep-cut", 9, BuildSampleEntryFromPcm(beep, kDemoSampleRate, false));
    std::vector<int16_t> surf = DemoSurfPcm();
    surf.resize(500);
    WriteFuzzSeed(dir, "surf-loop", 0, BuildSampleEntryFromPcm(surf, 22050, true));
    WriteFuzzSeed(dir, "one-sample", 0, BuildSampleEntryFromPcm({1000}, kDemoSampleRate, false));
}

// The voice the effect streamer would set up for the sample.
void PlayTwoFrames(const ERSampledata& sample)
{
    const sDSPADPCM& h = *sample.m_pHeader;
    AXVPB v;
    for (uint32_t i = 0; i < 16; ++i) v.adpcm.coef[i] = h.GetAt<L::coef>(i);
    v.adpcm.predScale = h.Get<L::ps>();
    v.adpcm.yn1 = h.Get<L::yn1>();
    v.adpcm.yn2 = h.Get<L::yn2>();
    v.addr.currentAddress = sample.aram_location * 2 + 2;
    v.addr.endAddress = sample.aram_location * 2 + h.Get<L::num_adpcm_nibbles>() - 1;
    v.addr.loopAddress = v.addr.currentAddress;
    v.addr.loopFlag = sample.bLooping ? 1 : 0;
    v.srcRatio = uint32_t(uint64_t(65536) * h.Get<L::sample_rate>() / AX_SAMPLE_RATE) & 0xFFFFF;
    v.srcType = (h.Get<L::format>() & 1) ? AX_SRC_4TAP : AX_SRC_LINEAR;
    v.state = AX_VOICE_RUN;
    int16_t out[2 * AX_FRAME_SAMPLES];
    AXRenderVoice(v, OSGetWindowBase(), OSGetWindowSize(), out, 2 * AX_FRAME_SAMPLES);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20) return 0;
    FuzzEntryFile file(data, size);
    EResource* const res = _ngcAudioSampleMan.AllocateAndLoadResource(&file, file.Length(), 7);
    FuzzCheck(file.StayedInside(), "a read went past the entry");
    FuzzCheck(uint32_t(file.Tell()) == file.Length(), "the file did not end after the entry");
    FuzzCheck(res != nullptr, "no sample came back");
    auto* const sample = static_cast<ERSampledata*>(res);
    FuzzCheck(sample->m_pHeader != nullptr, "a sample without a header");
    if (sample->aram_location != 0) {
        FuzzCheck(file.Length() >= kDSPADPCMHeaderSize &&
                      SampleDataBytes(*sample->m_pHeader) <= file.Length() - kDSPADPCMHeaderSize,
                  "data loaded that the entry does not hold");
        FuzzCheck((sample->m_pHeader->Get<L::num_adpcm_nibbles>() & 1) == 0 ||
                      sample->m_pHeader->Get<L::num_adpcm_nibbles>() == UINT32_MAX,
                  "an odd nibble count was kept");
        PlayTwoFrames(*sample);
    } else {
        FuzzCheck(!sample->bLooping && sample->m_pHeader->Get<L::num_adpcm_nibbles>() == 0,
                  "a silent sample kept its header");
    }
    res->SafeDelete();
    return 0;
}
