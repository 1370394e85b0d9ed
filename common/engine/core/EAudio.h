// EAudio: the engine's audio interface. One implementation per console
// (ENgcAudio) is reached through _pActualAudio. It plays one piece of music
// at a time from the audio-stream archive, gives out effect voices bound to
// samples, and pauses and resumes both. _pActualAudio is null until the
// console layer sets it. EVoiceDesc carries a voice's state
// with a mask of the fields that count; EPMDesc is a music request.
#pragma once

#include <cstdint>

class EMsgQueue;
class ERSampledata;

struct EVoiceDesc {
    static constexpr uint32_t kLeftVolume = 1;
    static constexpr uint32_t kRightVolume = 2;
    static constexpr uint32_t kPitch = 4;
    static constexpr uint32_t kPlaying = 8;
    static constexpr uint32_t kLooping = 16;

    void SetLeftVolume(float v) { volumeL = v, mask |= kLeftVolume; }
    void SetRightVolume(float v) { volumeR = v, mask |= kRightVolume; }
    void SetPitch(float p) { pitch = p, mask |= kPitch; }
    void SetPlaying(bool playing) { bPlaying = playing, mask |= kPlaying; }

    uint32_t mask = 0;
    float volumeL = 0.0f;
    float volumeR = 0.0f;
    float pitch = 0.0f;
    bool bPlaying = false;
    bool bLooping = false;
};

struct EVoice {
    bool bInUse = false;
    ERSampledata* pSampleRes = nullptr;  // holds one reference
    uint32_t voiceHandle = 0xFFFFFFFFu;
    float volumeL = 1.0f;
    float volumeR = 1.0f;
    float pitch = 1.0f;
    bool bIsPlaying = false;
    bool bIsSilent = false;
};

struct EPMDesc {
    EPMDesc(uint32_t id, bool looping) : uAudioStreamID(id), bLooping(looping) {}
    // The id of the named stream.
    EPMDesc(const char* name, bool looping);

    uint32_t uAudioStreamID;
    int32_t sLoopStartOffset = 0;
    int32_t sLoopEndOffset = -1;
    bool bLooping;
    bool bPaused = false;
};

// The kinds of audio event; this console raises none.
enum class EAudioEvent {};

class EAudio {
public:
    virtual ~EAudio() = default;
    virtual void InitAudio() = 0;
    virtual void Shutdown() = 0;
    virtual void Update() = 0;
    virtual void Flush(bool) = 0;
    virtual void AddEvent(EAudioEvent, EMsgQueue&, unsigned) = 0;
    virtual void RemoveEvent(EAudioEvent, EMsgQueue&, unsigned) = 0;
    virtual void PlayMusic(const EPMDesc& desc) = 0;
    virtual void StopMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void PauseFX() {}
    virtual void ResumeFX() {}
    virtual void ResumeMusic() = 0;
    virtual void SetMusicVolume(float volume) = 0;
    virtual float GetMusicVolume() = 0;
    virtual void SetMusicPan(float pan) = 0;
    virtual float GetMusicPan() = 0;
    virtual bool IsPlayingMusic() = 0;
    virtual EVoice* AudioAllocVoice() = 0;
    virtual void FreeVoice(EVoice* voice) = 0;
    virtual void AudioBindVoice(EVoice* voice, unsigned sampleId) = 0;
    virtual void UnbindVoice(EVoice* voice) = 0;
    virtual void GetVoiceState(EVoice* voice, EVoiceDesc& desc) = 0;
    virtual void SetVoiceState(EVoice* voice, const EVoiceDesc& desc) = 0;
    virtual unsigned GetIndexFromVoice(EVoice* voice) = 0;
    virtual EVoice* GetVoiceFromIndex(unsigned char index) = 0;
    // True while music that a disc error paused waits to be resumed (the
    // error still on, or the warm-up after it running): a new track started
    // then would cut the warm-up short. A device without one never holds.
    virtual bool IsMusicHeldBack() { return false; }

    // Adds delta to the music volume, kept to 0..1; true when it had to be
    // kept.
    bool AdjustMusicVolume(float delta);
};

extern EAudio* _pActualAudio;
