// The console's mixer on the host: one channel per hardware voice with an
// input level and a fader (tenths of a decibel, −904 or less is silence), a
// pan (0 left, 64 centre, 127 right) and a mute, and the output's sound
// mode. Settings are read at every audio frame, so they take effect at the
// next one; MIXUpdateSettings only keeps the console's order of calls.
#pragma once

#include <cstdint>

struct AXVPB;

enum MIXSoundMode : uint32_t {
    MIX_SOUND_MODE_MONO = 0,
    MIX_SOUND_MODE_STEREO = 1,
    MIX_SOUND_MODE_SURROUND = 2,
    MIX_SOUND_MODE_DPL2 = 3,
};

inline constexpr int32_t MIX_SILENCE_DB = -904;
inline constexpr int32_t MIX_PAN_CENTRE = 64;

void MIXInit();
void MIXQuit();
// Sets up the voice's channel, unmuted. The auxiliary sends and the span
// are kept but feed nothing: the host has no effects and no rear speakers.
void MIXInitChannel(AXVPB* voice, uint32_t mode, int32_t input, int32_t auxA, int32_t auxB, int32_t auxC,
                    int32_t pan, int32_t span, int32_t fader);
void MIXReleaseChannel(AXVPB* voice);
void MIXSetFader(AXVPB* voice, int32_t fader);
void MIXSetInput(AXVPB* voice, int32_t input);
// Clamped to 0..127.
void MIXSetPan(AXVPB* voice, int32_t pan);
void MIXMute(AXVPB* voice);
void MIXUnMute(AXVPB* voice);
void MIXSetSoundMode(uint32_t mode);
uint32_t MIXGetSoundMode();
void MIXUpdateSettings();

struct MIXChannelForHost {
    bool active;
    bool muted;
    int32_t input;
    int32_t fader;
    int32_t pan;
};
MIXChannelForHost MIXGetChannelForHost(const AXVPB* voice);

// The pan law, declared once: Q15 gains of each side. Centre gives both
// sides full level; towards an edge the other side falls linearly to
// silence at 0 and 127.
struct MIXPanGains {
    int32_t left;
    int32_t right;
};
constexpr MIXPanGains MIXPanLaw(int32_t pan)
{
    const int32_t p = pan < 0 ? 0 : (pan > 127 ? 127 : pan);
    const int32_t left = p <= 64 ? 32768 : (127 - p) * 32768 / 63;
    const int32_t right = p >= 64 ? 32768 : p * 32768 / 64;
    return {left, right};
}

// The amplitude of a level in tenths of a decibel, Q16: 10^(dB / 200).
// −904 or less gives 0; levels above +6 dB are held there.
int32_t MIXGainOfLevel(int32_t level);

namespace mix_internal {
// The Q16 gain of each side for the voice's channel; false for an inactive
// or muted channel (silence).
bool ChannelGains(uint32_t index, int32_t& left, int32_t& right);
}  // namespace mix_internal
