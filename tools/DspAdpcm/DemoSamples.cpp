/*
 * Computes short sounds from formulas as signed 16-bit PCM. The beep and the chirp hand a phase
 * function to one shared tone loop, while the surf has its own loop over filtered noise; both
 * paths scale to 16 bits through the same clamp.
 */
#include "tools/DspAdpcm/DemoSamples.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRamp = 0.005;

double Ramp(double t, double length) { return std::min({1.0, t / kRamp, (length - t) / kRamp}); }

int16_t Level(double v) { return int16_t(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0)); }

template <class PhaseAt>
std::vector<int16_t> Tone(double seconds, double level, PhaseAt phaseAt)
{
    std::vector<int16_t> pcm(size_t(seconds * kDemoSampleRate));
    for (size_t i = 0; i < pcm.size(); ++i) {
        const double t = double(i) / kDemoSampleRate;
        pcm[i] = Level(level * Ramp(t, seconds) * std::sin(phaseAt(t)));
    }
    return pcm;
}

}  // namespace

std::vector<int16_t> DemoBeepPcm() { return DemoTonePcm(kDemoBeepHz, 0.5f, 0.5f); }

std::vector<int16_t> DemoTonePcm(float hz, float seconds, float level)
{
    return Tone(seconds, level, [hz](double t) { return 2.0 * std::numbers::pi * double(hz) * t; });
}

std::vector<int16_t> DemoChirpPcm()
{
    // Frequency rising linearly from 200 Hz to 2 kHz over 0.4 s.
    return Tone(0.4, 0.5, [](double t) { return 2.0 * std::numbers::pi * (200.0 * t + 0.5 * 4500.0 * t * t); });
}

std::vector<int16_t> DemoSurfPcm()
{
    // Noise from a fixed generator, smoothed, under a swell of whole cycles
    // so the last sample leads into the first.
    std::vector<int16_t> pcm(kDemoSampleRate);
    // The state must not start at zero, because the xor and shift steps would then give zero
    // forever.
    uint32_t state = 0x2545F491u;
    double smooth = 0.0;
    for (size_t i = 0; i < pcm.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double noise = double(int32_t(state)) / 2147483648.0;
        smooth += 0.15 * (noise - smooth);
        // The swell goes from 0.1 at the start to 1.0 halfway through.
        const double swell = 0.55 - 0.45 * std::cos(2.0 * std::numbers::pi * double(i) / double(pcm.size()));
        pcm[i] = Level(0.6 * swell * smooth * 3.0);
    }
    return pcm;
}
