// SyncAudio: samples the behaviour trees play at the tick they choose, on
// console voices of their own beside the sound system. A tree reserves a
// channel for an object, preloads a sample, checks that it is loaded, plays
// it, unloads it and releases the channel, one command a call of
// TrySyncAudio; a failure leaves an error code for the tree. Channel k owns
// voices 2k and 2k + 1, of which only the first sounds. One instance, made by
// the global hub at start-up and deleted at its reset; application thread.
#pragma once

#include "common/base/core/EMutex.h"

#include <cstdint>

struct EVoice;
class EResource;

class SyncAudio {
public:
    static constexpr int32_t kNumVoices = 12;
    static constexpr int32_t kNumChannels = kNumVoices / 2;
    static constexpr int32_t kNumSamples = 12;
    static constexpr int32_t kNumMapEntries = 12;

    enum Command : int16_t { kReserve = 0, kPreload = 1, kIsLoaded = 2, kPlay = 3, kUnload = 4, kRelease = 5 };
    enum ErrorCode : int32_t {
        kErrNoObject = 51,
        kErrNoChannelFree = 101,
        kErrNoSampleSlotFree = 102,
        kErrNoSample = 103,
        kErrNoChannel = 104,
        kErrSampleNotLoaded = 105,
    };

    struct SyncSoundChannel {
        EVoice* pVoice = nullptr;
        bool bind = false;
        float leftVolume = 1.0f;
        float rightVolume = 1.0f;
    };
    struct SyncSoundSample {
        uint32_t sampleID = 0;
        EResource* pResource = nullptr;
    };
    struct ChannelMap {
        int16_t objectID = 0;
        int16_t channel = -1;
    };
    struct SampleStatus {
        uint32_t sampleID = 0;
        int16_t refCount = 0;
        bool loaded = false;
    };

    SyncAudio();
    // Lets every voice and sample go.
    virtual ~SyncAudio();
    SyncAudio(const SyncAudio&) = delete;
    SyncAudio& operator=(const SyncAudio&) = delete;

    // Made on first use; null only when there is no memory for it.
    static SyncAudio* Instance();
    static void Shutdown();

    // 1 done, 0 not yet (call again), -1 failed (GetErrorCode says why). A
    // reservation gives its channel back through channel.
    int32_t TrySyncAudio(int16_t command, int32_t sampleID, int16_t objectID, int16_t& channel);
    // The last error, cleared by the reading.
    int32_t GetErrorCode();

    int32_t ReserveSoundChannel();
    void ReleaseSoundChannel(int32_t channelNumber);
    bool PreloadSyncSample(uint32_t resNumber);
    bool IsLoadedSyncSample(uint32_t resNumber);
    bool UnloadSyncSample(uint32_t resNumber);
    void PlaySyncSample(uint32_t resNumber, int32_t channelNumber, float leftVolume, float rightVolume);
    void CleanUpAllChannelsAndSamples();
    void ClearOrvelTrackingData();

    SyncSoundChannel m_voices[kNumVoices];
    SyncSoundSample m_samples[kNumSamples];
    EMutex mSyncAudioMutex;
    ChannelMap mChannelMap[kNumMapEntries];
    SampleStatus mSampleStatus[kNumSamples];
    int32_t mErrorCode = 0;

private:
    // The caller holds the mutex.
    void ActuallyPlaySyncSample(uint32_t resNumber, int32_t voiceIndex, float leftVolume, float rightVolume);
    void ReleaseVoice(SyncSoundChannel& slot);
    SampleStatus* FindStatus(uint32_t sampleID);
    int32_t Fail(int32_t code);

    int32_t Reserve(int16_t objectID, int16_t& channel);
    int32_t Preload(int32_t sampleID);
    int32_t Check(int32_t sampleID);
    int32_t Play(int32_t sampleID, int16_t channel);
    int32_t Unload(int32_t sampleID);
    int32_t Release(int16_t channel);
};
