/*
 * Keeps one mixer channel per voice and turns its levels and pan into the left and right gains for
 * an audio frame. The per-voice setters go through Edit, which checks the voice and changes its
 * channel with interrupts off. ChannelGains reads the same table without turning them off, so its
 * caller must have done so.
 */
#include "platform/ax/MIX.h"

#include "platform/ax/AX.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSLockedRead.h"

#include <array>
#include <cmath>

namespace {

constexpr int32_t kLoudest = 60;

struct Channel {
    bool active = false;
    bool muted = false;
    int32_t input = 0;
    int32_t fader = 0;
    int32_t pan = MIX_PAN_CENTRE;
    int32_t span = 127;
    int32_t aux[3] = {MIX_SILENCE_DB, MIX_SILENCE_DB, MIX_SILENCE_DB};
};

// Changed under the interrupt lock: the audio frame reads it.
struct MixState {
    std::array<Channel, AX_MAX_VOICES> channels;
    uint32_t mode = MIX_SOUND_MODE_STEREO;
};

constinit MixState s_mix;

// The gains of every level from silence to the loudest, computed once.
const std::array<int32_t, kLoudest - MIX_SILENCE_DB + 1>& GainTable()
{
    static const auto table = [] {
        std::array<int32_t, kLoudest - MIX_SILENCE_DB + 1> t{};
        // Entry 0 stays 0 for silence. Level 0 gives 65536, full scale in Q16, and level -200
        // gives 6554, a tenth of it.
        for (int32_t level = MIX_SILENCE_DB + 1; level <= kLoudest; ++level) {
            t[size_t(level - MIX_SILENCE_DB)] = int32_t(std::lround(65536.0 * std::pow(10.0, level / 200.0)));
        }
        return t;
    }();
    return table;
}

template <class Change>
void Edit(const AXVPB* voice, Change change)
{
    // A null voice or an index past the table is ignored, so setters do nothing for it.
    if (!voice || voice->index >= AX_MAX_VOICES) return;
    const bool level = OSDisableInterrupts();
    change(s_mix.channels[voice->index]);
    OSRestoreInterrupts(level);
}

int32_t ClampPan(int32_t pan) { return pan < 0 ? 0 : (pan > 127 ? 127 : pan); }

}  // namespace

int32_t MIXGainOfLevel(int32_t level)
{
    if (level <= MIX_SILENCE_DB) return 0;
    return GainTable()[size_t((level > kLoudest ? kLoudest : level) - MIX_SILENCE_DB)];
}

void MIXInit()
{
    // Builds the table before interrupts go off, so the first audible frame does not pay for it.
    GainTable();
    const bool level = OSDisableInterrupts();
    s_mix = MixState{};
    OSRestoreInterrupts(level);
}

void MIXQuit()
{
    ax_internal::CountMixQuit();
    const bool level = OSDisableInterrupts();
    s_mix = MixState{};
    OSRestoreInterrupts(level);
}

void MIXInitChannel(AXVPB* voice, uint32_t, int32_t input, int32_t auxA, int32_t auxB, int32_t auxC, int32_t pan,
                    int32_t span, int32_t fader)
{
    Edit(voice, [&](Channel& c) {
        // Replacing the whole channel also drops a mute left from the voice's earlier use. Levels
        // are stored unclamped; only the gain is limited.
        c = Channel{true, false, input, fader, ClampPan(pan), span, {auxA, auxB, auxC}};
    });
}

void MIXReleaseChannel(AXVPB* voice)
{
    Edit(voice, [](Channel& c) { c = Channel{}; });
}

void MIXSetFader(AXVPB* voice, int32_t fader)
{
    Edit(voice, [&](Channel& c) { c.fader = fader; });
}

void MIXSetInput(AXVPB* voice, int32_t input)
{
    Edit(voice, [&](Channel& c) { c.input = input; });
}

void MIXSetPan(AXVPB* voice, int32_t pan)
{
    Edit(voice, [&](Channel& c) { c.pan = ClampPan(pan); });
}

void MIXMute(AXVPB* voice)
{
    Edit(voice, [](Channel& c) { c.muted = true; });
}

void MIXUnMute(AXVPB* voice)
{
    Edit(voice, [](Channel& c) { c.muted = false; });
}

void MIXSetSoundMode(uint32_t mode)
{
    const bool level = OSDisableInterrupts();
    s_mix.mode = mode;
    OSRestoreInterrupts(level);
}

uint32_t MIXGetSoundMode() { return OSReadUnderInterruptLock(s_mix.mode); }

void MIXUpdateSettings() {}

MIXChannelForHost MIXGetChannelForHost(const AXVPB* voice)
{
    if (!voice || voice->index >= AX_MAX_VOICES) return {};
    const Channel c = OSReadUnderInterruptLock(s_mix.channels[voice->index]);
    return {c.active, c.muted, c.input, c.fader, c.pan};
}

bool mix_internal::ChannelGains(uint32_t index, int32_t& left, int32_t& right)
{
    const Channel& c = s_mix.channels[index];
    // Each level is tested alone because their sum could be audible: -904 with a fader of 60 makes
    // -844, a gain of 4 rather than 0.
    if (!c.active || c.muted || c.input <= MIX_SILENCE_DB || c.fader <= MIX_SILENCE_DB) return false;
    // 64 bits are needed: the loudest gain, about 130762, times 32768 does not fit in an int32_t.
    const int64_t gain = MIXGainOfLevel(c.input + c.fader);
    const MIXPanGains pan = MIXPanLaw(c.pan);
    // Q16 times Q15, shifted by 15, is Q16 again: gain 65536 at pan 32 gives 65536 left and 32768
    // right.
    left = int32_t((gain * pan.left) >> 15);
    right = int32_t((gain * pan.right) >> 15);
    // Mono hears both sides summed.
    if (s_mix.mode == MIX_SOUND_MODE_MONO) left = right = left + right;
    // Two audible levels can still add up to silence: -500 and -500 make -1000, whose gain is 0.
    return left != 0 || right != 0;
}
