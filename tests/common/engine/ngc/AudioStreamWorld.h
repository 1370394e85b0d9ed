// What the stream player's and the audio device's tests share: a disc whose
// "data/audiostr.arc" holds stream entries made by the writer, the audio
// frames run in lockstep, and the played frames kept in memory to be heard.
#pragma once

#include "platform/ax/AI.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSTestSupport.h"
#include "tests/platform/ax/AudioReset.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tools/DspAdpcm/AudioStreamEntryWriter.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

inline constexpr OSTime kAudioFrameTime = OS_TIMER_CLOCK / 200;
inline constexpr uint32_t kStreamRate = 32000;

inline std::vector<int16_t>& PlayedPairs()
{
    static std::vector<int16_t> pairs;
    return pairs;
}

inline void KeepPlayedFrame(const int16_t* frame)
{
    PlayedPairs().insert(PlayedPairs().end(), frame, frame + 2 * AX_FRAME_SAMPLES);
}

// A steady tone of seconds at hz, at half level, sampled at rate.
inline std::vector<int16_t> StreamTone(double seconds, double hz, uint32_t rate = kStreamRate)
{
    std::vector<int16_t> pcm(size_t(seconds * rate));
    for (size_t i = 0; i < pcm.size(); ++i) {
        pcm[i] = int16_t(16000.0 * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    }
    return pcm;
}

// The left channel's pitch over [from, to) seconds, from its rising zero
// crossings.
inline double PlayedPitch(double from, double to)
{
    const std::vector<int16_t>& p = PlayedPairs();
    const size_t a = size_t(from * kStreamRate);
    const size_t b = std::min(p.size() / 2, size_t(to * kStreamRate));
    uint32_t rising = 0;
    for (size_t i = a + 1; i < b; ++i) rising += p[2 * (i - 1)] < 0 && p[2 * i] >= 0;
    return b > a ? double(rising) * kStreamRate / double(b - a) : 0.0;
}

// The left channel's mean level over [from, to) seconds of what was played.
inline double PlayedLevel(double from, double to)
{
    const std::vector<int16_t>& p = PlayedPairs();
    const size_t a = size_t(from * kStreamRate);
    const size_t b = std::min(p.size() / 2, size_t(to * kStreamRate));
    if (b <= a) return 0.0;
    double sum = 0.0;
    for (size_t i = a; i < b; ++i) sum += std::fabs(double(p[2 * i]));
    return sum / double(b - a);
}

class AudioStreamWorld {
public:
    AudioStreamWorld()
    {
        DVDResetForTest();
        AXResetForTest();
        PlayedPairs().clear();
    }
    ~AudioStreamWorld()
    {
        ai_internal::SetFrameSink(nullptr);
        StopAudioForTest();
        DVDResetForTest();
    }
    AudioStreamWorld(const AudioStreamWorld&) = delete;
    AudioStreamWorld& operator=(const AudioStreamWorld&) = delete;

    // Appends an entry on a 32-byte boundary; its offset in the archive.
    uint32_t AddEntry(const std::vector<uint8_t>& entry)
    {
        m_archive.resize((m_archive.size() + 31) / 32 * 32);
        const uint32_t at = uint32_t(m_archive.size());
        m_archive.insert(m_archive.end(), entry.begin(), entry.end());
        return at;
    }
    void Mount()
    {
        m_disc.Add("DATA/AUDIOSTR.ARC", m_archive);
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
    }
    static void Listen() { ai_internal::SetFrameSink(KeepPlayedFrame); }
    static void RunFrames(uint32_t n) { OSAdvanceLockstep(OSTime(n) * kAudioFrameTime); }
    static void RunSeconds(double s) { RunFrames(uint32_t(s * 200.0 + 0.5)); }

    const std::vector<uint8_t>& Archive() const { return m_archive; }

private:
    OSTestWorld m_world{24};
    DiscFolder m_disc;
    std::vector<uint8_t> m_archive;
};
