// ENgcAudio: the console's engine audio, _ngcAudio, the one object behind
// _pActualAudio once the console's static objects are built. It starts and
// stops the audio libraries, plays one piece of music at a time through the
// stream player (two slots of ENgcAudio_streams reserved per request), gives
// out effect voices through the effect streamer, and pauses everything while
// the drive reports a disc error: effects come back at recovery, music
// 5,000 ms later. While gAudioEnabled is 0 music, voices, the update and the
// audio frame do nothing.
#pragma once

#include "common/base/core/EMutex.h"
#include "common/engine/core/EAudio.h"
#include "common/engine/ngc/ENGCAudioStreamer.h"
#include "common/engine/ngc/ENgcAudioGlobals.h"
#include "common/engine/ngc/sDSPADPCM.h"
#include "platform/os/OSAlarm.h"

#include <cstdint>

inline constexpr uint32_t kMusicSlots = 64;
inline constexpr uint32_t kSFXRegistrySize = 64;
inline constexpr int32_t kMusicResumeDelayMs = 5000;

extern int32_t gWarmupMilliCount;
extern bool bWasPlayingWhenPaused;
extern NGCStreamInfo ENgcAudio_streams[kMusicSlots];
extern uint32_t ActiveSFXHandles[kSFXRegistrySize];
extern ERSampledata* ActiveSFXSamples[kSFXRegistrySize];
extern bool ActiveSFXWasPlaying[kSFXRegistrySize];
extern sDSPADPCM dspHeader;

class ENgcAudio : public EAudio {
public:
    using DiscErrorCallback = void (*)(bool error);
    using UpdateCallback = void (*)(ENgcAudio* audio);
    using FrameCallback = void (*)();

    ENgcAudio() = default;
    ~ENgcAudio() override = default;

    void InitAudio() override;
    void Shutdown() override;
    // Every event tick: the disc check, the music's resume countdown and the
    // release of slots whose streams have ended.
    void Update() override;
    void Flush(bool) override {}
    void AddEvent(EAudioEvent, EMsgQueue&, unsigned) override {}
    void RemoveEvent(EAudioEvent, EMsgQueue&, unsigned) override {}
    // A stream id without a resource, or an entry too short for its header,
    // plays nothing and holds no slot.
    void PlayMusic(const EPMDesc& desc) override;
    void StopMusic() override;
    void PauseMusic() override;
    void PauseFX() override;
    void ResumeFX() override;
    void ResumeMusic() override;
    void SetMusicVolume(float volume) override;
    float GetMusicVolume() override { return m_NgcVolume; }
    void SetMusicPan(float pan) override;
    float GetMusicPan() override { return m_NgcPan; }
    bool IsPlayingMusic() override;
    EVoice* AudioAllocVoice() override;
    void FreeVoice(EVoice* voice) override;
    void AudioBindVoice(EVoice* voice, unsigned sampleId) override;
    void UnbindVoice(EVoice* voice) override;
    void GetVoiceState(EVoice* voice, EVoiceDesc& desc) override;
    void SetVoiceState(EVoice* voice, const EVoiceDesc& desc) override;
    unsigned GetIndexFromVoice(EVoice*) override { return 0; }
    EVoice* GetVoiceFromIndex(unsigned char) override { return nullptr; }
    bool IsMusicHeldBack() override;

    void SetDiscErrorCallback(DiscErrorCallback callback) { m_discErrorCallback = callback; }
    // The audio library's frame callback.
    static void AudioFrameCallback();

    float m_NgcVolume = 1.0f;
    float m_NgcPan = 0.5f;
    bool m_bMusicPaused = false;
    OSAlarm m_AudioAlarm{};
    bool m_bPausedDueToDiskError = false;
    DiscErrorCallback m_discErrorCallback = nullptr;
    EMutex m_streamAccessMutex;
    EMutex m_voiceAccessMutex;
    UpdateCallback m_fpAudioUpdateCB = nullptr;
    static FrameCallback m_fpAudioFrameCB;

private:
    void ApplyMusicVolume();
    void ReleaseEndedSlots();
    void ReleaseSlot(NGCStreamInfo& slot);
};

extern ENgcAudio _ngcAudio;
