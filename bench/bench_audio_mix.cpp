// One second of 64 looping DSP-ADPCM voices mixed by the audio library, 200
// audio frames through its decoder, converter and mixer, beside a plain loop
// that only decodes the same ADPCM of the same voices in the same run. The
// ratio (medians of three) is what the library's frame costs over decoding.
#include "bench/BenchRatios.h"
#include "common/base/core/ContainerAlloc.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSThread.h"
#include "platform/os/OSTime.h"
#include "tools/DspAdpcm/DspAdpcmEncoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Eight voices share each tone: voice 9 plays tone 1, 220 Hz.
constexpr uint32_t kMixVoices = 64;
constexpr uint32_t kTones = 8;
constexpr uint32_t kFramesASecond = AX_SAMPLE_RATE / AX_FRAME_SAMPLES;

struct Tone {
    DspAdpcmEncoded encoded;
    uint8_t* data = nullptr;  // in the audio heap
};

// Built on the first call and kept for the whole run. Tone k is one second of a sine at 110 * (k +
// 1) Hz, so 110 to 880 Hz. The encoded bytes are copied into the audio heap because voices address
// them by window offset, so the heaps must be carved before the first call.
const std::vector<Tone>& Tones()
{
    static const auto* const tones = [] {
        auto* t = new std::vector<Tone>(kTones);
        for (uint32_t k = 0; k < kTones; ++k) {
            std::vector<int16_t> pcm(AX_SAMPLE_RATE);
            const double hz = 110.0 * (k + 1);
            for (size_t i = 0; i < pcm.size(); ++i) {
                pcm[i] = int16_t(6000.0 * std::sin(2.0 * std::numbers::pi * hz * double(i) / AX_SAMPLE_RATE));
            }
            Tone& tone = (*t)[k];
            tone.encoded = EncodeDspAdpcm(pcm);
            tone.data = static_cast<uint8_t*>(ContainerHeapAlloc(AudioHeap(), tone.encoded.data.size(), 32));
            std::memcpy(tone.data, tone.encoded.data.data(), tone.encoded.data.size());
        }
        return t;
    }();
    return *tones;
}

void StartVoices()
{
    AXResetForTest();
    MIXInit();
    AXInit();
    for (uint32_t i = 0; i < kMixVoices; ++i) {
        const Tone& tone = Tones()[i % kTones];
        AXVPB* const v = AXAcquireVoice(AX_PRIORITY_MAX, nullptr, 0);
        AXAdpcmBlock adpcm;
        std::copy(kDspAdpcmCoefficients.begin(), kDspAdpcmCoefficients.end(), adpcm.coef);
        // Playback starts past the first frame's header byte, so that frame's predictor and scale
        // are handed over here.
        adpcm.predScale = tone.encoded.ps;
        AXSetVoiceAdpcm(v, adpcm);
        AXAddressBlock addr;
        addr.loopFlag = 1;
        // Addresses count nibbles, two a byte, and the extra 2 skips the header byte: data at
        // offset 0x1000 starts at nibble 0x2002. The end address is the last nibble itself, hence
        // the - 1.
        addr.currentAddress = addr.loopAddress = OSWindowOffset(tone.data) * 2 + 2;
        addr.endAddress = OSWindowOffset(tone.data) * 2 + tone.encoded.numNibbles - 1;
        AXSetVoiceAddr(v, addr);
        AXSetVoiceSrc(v, AX_SRC_LINEAR, 0x10000);
        MIXInitChannel(v, 0, 0, MIX_SILENCE_DB, MIX_SILENCE_DB, 0, int32_t(i * 2), 127, -60);
        AXSetVoiceState(v, AX_VOICE_RUN);
    }
}

void BM_LibraryMix(benchmark::State& state)
{
    StartVoices();
    // The voices loop, so they are started once, outside the timed loop, and each iteration mixes
    // one more second of them.
    for (auto _ : state) {
        for (uint32_t f = 0; f < kFramesASecond; ++f) {
            const bool level = OSDisableInterrupts();
            ax_internal::RunFrame();
            OSRestoreInterrupts(level);
        }
    }
    AXQuit();
}

// The plain decoder: whole frames of one voice's second, nothing else.
int64_t DecodePlain(const Tone& tone)
{
    int32_t yn1 = 0, yn2 = 0;
    int64_t sum = 0;
    const uint32_t frames = uint32_t(tone.encoded.data.size() / kDspAdpcmFrameBytes);
    for (uint32_t f = 0; f < frames; ++f) {
        const uint8_t* p = tone.data + f * kDspAdpcmFrameBytes;
        // The header's high nibble picks the coefficient pair and its low nibble the shift: 0x35
        // gives pair 3 and scale 32.
        const int32_t a1 = kDspAdpcmCoefficients[(p[0] >> 4 & 7) * 2], a2 = kDspAdpcmCoefficients[(p[0] >> 4 & 7) * 2 + 1];
        const int32_t scale = 1 << (p[0] & 0xF);
        for (uint32_t i = 0; i < kDspAdpcmFrameSamples; ++i) {
            // The high nibble comes first; values 8 to 15 stand for -8 to -1.
            int32_t nibble = i % 2 ? p[1 + i / 2] & 0xF : p[1 + i / 2] >> 4;
            if (nibble >= 8) nibble -= 16;
            // Fixed point with 11 fraction bits, 1024 being the rounding half: nibble 3 at scale 4
            // with no history gives 25600 >> 11 = 12. The clamped sample is what enters the
            // history.
            const int32_t s = std::clamp((nibble * scale * 2048 + a1 * yn1 + a2 * yn2 + 1024) >> 11, -32768, 32767);
            yn2 = yn1;
            yn1 = s;
            sum += s;
        }
    }
    return sum;
}

void BM_PlainDecode(benchmark::State& state)
{
    // Builds the tones before timing starts.
    Tones();
    for (auto _ : state) {
        for (uint32_t i = 0; i < kMixVoices; ++i) benchmark::DoNotOptimize(DecodePlain(Tones()[i % kTones]));
    }
}

// The repetitions add "/repeats:3" to the row names, which Peers matches literally; change both
// together, or the ratio is silently left out.
BENCHMARK(BM_LibraryMix)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_PlainDecode)->Unit(benchmark::kMillisecond)->Repetitions(3);

std::vector<RatioOf> Peers(const std::string& row)
{
    if (row == "BM_LibraryMix/repeats:3") return {"BM_PlainDecode/repeats:3"};
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    // The audio frames are stepped by nobody: the benchmark runs them itself.
    OSSetClockMode(OSClockMode::Lockstep);
    // Attached here, so asApplicationThread stays false below and the thread is not attached
    // twice.
    OSAttachCurrentThread(24);
    return RunBenchmarksWithRatios(argc, argv, Peers, "ratio of the library's mix to a plain decoding loop");
}
