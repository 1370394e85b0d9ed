// The trees' synchronised samples. A command that fails sets mErrorCode and
// changes nothing; the error stays until GetErrorCode reads it.
#include "target/game/simulator/core/SyncAudio.h"

#include "common/base/core/EAutoMutex.h"
#include "common/engine/core/EAudio.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/simulator/core/cTarnSndSys.h"

#include <new>

namespace {

SyncAudio* s_pSyncAudio = nullptr;

// A volume out of range becomes full, not the nearer limit: -0.5 and 1.5 both give 1.0, and so
// does a NaN, which fails the first comparison.
float SyncVolume(float v) { return v >= 0.0f && v <= 1.0f ? v : 1.0f; }

}  // namespace

SyncAudio* SyncAudio::Instance()
{
    if (!s_pSyncAudio) s_pSyncAudio = new (std::nothrow) SyncAudio;
    return s_pSyncAudio;
}

void SyncAudio::Shutdown()
{
    delete s_pSyncAudio;
    // Cleared so that a later Instance makes a new object instead of returning the deleted one.
    s_pSyncAudio = nullptr;
}

SyncAudio::SyncAudio()
{
    EAutoMutex hold(mSyncAudioMutex);
    ClearOrvelTrackingData();
}

SyncAudio::~SyncAudio() { CleanUpAllChannelsAndSamples(); }

int32_t SyncAudio::GetErrorCode()
{
    const int32_t code = mErrorCode;
    mErrorCode = 0;
    return code;
}

// Stores the code and supplies the -1 the commands return. A second failure overwrites a code not
// yet read.
int32_t SyncAudio::Fail(int32_t code)
{
    mErrorCode = code;
    return -1;
}

// Id 0 marks a free entry, so FindStatus(0) finds the first free slot. Preload relies on this and
// turns sample 0 away beforehand.
SyncAudio::SampleStatus* SyncAudio::FindStatus(uint32_t sampleID)
{
    for (SampleStatus& s : mSampleStatus) {
        if (s.sampleID == sampleID) return &s;
    }
    return nullptr;
}

int32_t SyncAudio::TrySyncAudio(int16_t command, int32_t sampleID, int16_t objectID, int16_t& channel)
{
    switch (command) {
    case kReserve: return Reserve(objectID, channel);
    case kPreload: return Preload(sampleID);
    case kIsLoaded: return Check(sampleID);
    case kPlay: return Play(sampleID, channel);
    case kUnload: return Unload(sampleID);
    case kRelease: return Release(channel);
    // An unknown command counts as done and sets no error.
    default: return 1;
    }
}

int32_t SyncAudio::Reserve(int16_t objectID, int16_t& channel)
{
    if (objectID == 0) return Fail(kErrNoObject);
    ChannelMap* entry = nullptr;
    for (ChannelMap& m : mChannelMap) {
        if (m.objectID != 0) continue;
        entry = &m;
        break;
    }
    // The map entry is found before any voice is taken, so a full map fails with nothing to give
    // back.
    if (!entry) return Fail(kErrNoChannelFree);
    const int32_t reserved = ReserveSoundChannel();
    if (reserved == -1) return Fail(kErrNoChannelFree);
    // Written only on success; a failed reservation leaves the caller's channel as it was.
    channel = int16_t(reserved);
    *entry = {objectID, channel};
    return 1;
}

int32_t SyncAudio::Preload(int32_t sampleID)
{
    if (sampleID == 0) return Fail(kErrNoSample);
    if (SampleStatus* const known = FindStatus(uint32_t(sampleID))) {
        // A sample already held only gains a count, and each preload then needs its own unload
        // before the sample is let go.
        if (known->refCount >= 1) {
            ++known->refCount;
            return 1;
        }
        *known = {};
    }
    SampleStatus* const entry = FindStatus(0);
    if (!entry) return Fail(kErrNoSampleSlotFree);
    // With no free sample slot the answer is 0, not an error, and no status entry is taken, so the
    // tree can repeat the command.
    if (!PreloadSyncSample(uint32_t(sampleID))) return 0;
    *entry = {uint32_t(sampleID), 1, false};
    return 1;
}

int32_t SyncAudio::Check(int32_t sampleID)
{
    SampleStatus* const entry = FindStatus(uint32_t(sampleID));
    if (!entry) return Fail(kErrSampleNotLoaded);
    // Once set, loaded answers for the sample until its entry is cleared, without searching the
    // sample slots again.
    if (entry->loaded) return 1;
    if (!IsLoadedSyncSample(uint32_t(sampleID))) return 0;
    entry->loaded = true;
    return 1;
}

int32_t SyncAudio::Play(int32_t sampleID, int16_t channel)
{
    // A channel past the last would index voices past the table.
    if (channel < 0 || channel >= kNumChannels) return Fail(kErrNoChannel);
    if (sampleID == 0) return Fail(kErrNoSample);
    SampleStatus* const entry = FindStatus(uint32_t(sampleID));
    if (!entry) return Fail(kErrSampleNotLoaded);
    // A tree may play without checking first, so loading is tested here too. Unlike Check, which
    // answers 0, a sample still on its way is an error here.
    if (!entry->loaded) {
        if (!IsLoadedSyncSample(uint32_t(sampleID))) return Fail(kErrSampleNotLoaded);
        entry->loaded = true;
    }
    // The answer is 1 even when nothing sounds, for instance with sound switched off, because
    // PlaySyncSample returns no result.
    PlaySyncSample(uint32_t(sampleID), channel, 1.0f, 1.0f);
    return 1;
}

int32_t SyncAudio::Unload(int32_t sampleID)
{
    if (sampleID == 0) return Fail(kErrNoSample);
    SampleStatus* const entry = FindStatus(uint32_t(sampleID));
    // Unloading a sample that is not held answers 1 without an error.
    if (!entry || entry->refCount <= 0) return 1;
    // After two preloads the first unload takes the count from 2 to 1 and keeps the sample; the
    // second reaches 0 and drops it.
    if (--entry->refCount == 0) {
        UnloadSyncSample(uint32_t(sampleID));
        *entry = {};
    }
    return 1;
}

int32_t SyncAudio::Release(int16_t channel)
{
    // Free map entries hold channel -1, so a negative number has to stop here or it would match
    // one of them.
    if (channel < 0) return Fail(kErrNoChannel);
    // Every entry is searched: a reservation may sit in any of them.
    for (ChannelMap& m : mChannelMap) {
        if (m.channel != channel) continue;
        ReleaseSoundChannel(channel);
        m = {};
        break;
    }
    // A channel that no entry holds also answers 1, with no voice touched.
    return 1;
}

int32_t SyncAudio::ReserveSoundChannel()
{
    if (!_pActualAudio) return -1;
    EAutoMutex hold(mSyncAudioMutex);
    for (int32_t ch = 0; ch < kNumChannels; ++ch) {
        SyncSoundChannel& first = m_voices[2 * ch];
        SyncSoundChannel& second = m_voices[2 * ch + 1];
        // A channel is free only when both its voices are; channel 2 uses slots 4 and 5.
        if (first.pVoice || second.pVoice) continue;
        EVoice* const a = _pActualAudio->AudioAllocVoice();
        EVoice* const b = _pActualAudio->AudioAllocVoice();
        if (a && b) {
            first.pVoice = a;
            second.pVoice = b;
            return ch;
        }
        // A channel gets both voices or none: a single one goes back before the next channel is
        // tried.
        if (a) _pActualAudio->FreeVoice(a);
        if (b) _pActualAudio->FreeVoice(b);
    }
    return -1;
}

void SyncAudio::ReleaseVoice(SyncSoundChannel& slot)
{
    if (slot.pVoice && _pActualAudio) {
        if (slot.bind) _pActualAudio->UnbindVoice(slot.pVoice);
        _pActualAudio->FreeVoice(slot.pVoice);
    }
    // Cleared even without the audio system, so the slot reads as free again.
    slot = {};
}

void SyncAudio::ReleaseSoundChannel(int32_t channelNumber)
{
    if (channelNumber < 0 || channelNumber >= kNumChannels) return;
    EAutoMutex hold(mSyncAudioMutex);
    ReleaseVoice(m_voices[2 * channelNumber]);
    ReleaseVoice(m_voices[2 * channelNumber + 1]);
}

bool SyncAudio::PreloadSyncSample(uint32_t resNumber)
{
    if (resNumber == 0) return false;
    EAutoMutex hold(mSyncAudioMutex);
    for (SyncSoundSample& s : m_samples) {
        if (s.sampleID != 0) continue;
        s.sampleID = resNumber;
        // The id claims the slot even if no resource comes back yet; IsLoadedSyncSample fills in
        // the pointer later.
        s.pResource = _pAudiosampleman ? _pAudiosampleman->AddRefAsync(resNumber) : nullptr;
        return true;
    }
    return false;
}

bool SyncAudio::IsLoadedSyncSample(uint32_t resNumber)
{
    EAutoMutex hold(mSyncAudioMutex);
    bool any = false, all = true;
    EResource* res = nullptr;
    for (const SyncSoundSample& s : m_samples) {
        if (s.sampleID != resNumber) continue;
        any = true;
        all = all && s.pResource;
        if (s.pResource) res = s.pResource;
    }
    if (!any) return false;
    if (all) return true;
    // A slot still without its resource takes it from another slot with the same id, and only if
    // none has it is the manager asked. The result is stored in every matching slot, so the next
    // call ends at the test above.
    if (!res && _pAudiosampleman) res = _pAudiosampleman->GetRef(resNumber);
    if (!res) return false;
    for (SyncSoundSample& s : m_samples) {
        if (s.sampleID == resNumber) s.pResource = res;
    }
    return true;
}

bool SyncAudio::UnloadSyncSample(uint32_t resNumber)
{
    EAutoMutex hold(mSyncAudioMutex);
    for (SyncSoundSample& s : m_samples) {
        if (s.sampleID != resNumber) continue;
        if (_pAudiosampleman) _pAudiosampleman->DelRefAsync(resNumber, ENABLE_CACHING);
        s = {};
        // One slot goes per call, matching the one slot a PreloadSyncSample call fills.
        return true;
    }
    return false;
}

void SyncAudio::PlaySyncSample(uint32_t resNumber, int32_t channelNumber, float leftVolume, float rightVolume)
{
    EAutoMutex hold(mSyncAudioMutex);
    // Channel 3, for example, plays on voice 6, while voice 7 stays reserved but silent.
    ActuallyPlaySyncSample(resNumber, 2 * channelNumber, leftVolume, rightVolume);
}

void SyncAudio::ActuallyPlaySyncSample(uint32_t resNumber, int32_t voiceIndex, float leftVolume, float rightVolume)
{
    if (!GetULMGlobals()->Cheats.m_audioEnableSound || !_pActualAudio) return;
    if (voiceIndex < 0 || voiceIndex >= kNumVoices) return;
    SyncSoundChannel& slot = m_voices[voiceIndex];
    if (!slot.pVoice) return;
    bool loaded = false;
    // Only a slot whose resource pointer is set counts, and IsLoadedSyncSample may be what sets
    // it, so Play calls that before the first play.
    for (const SyncSoundSample& s : m_samples) loaded = loaded || (s.sampleID == resNumber && s.pResource);
    if (!loaded) return;
    // A voice still bound from an earlier play is unbound before it takes the new sample.
    // ReleaseVoice reads the same flag.
    if (slot.bind) _pActualAudio->UnbindVoice(slot.pVoice);
    _pActualAudio->AudioBindVoice(slot.pVoice, resNumber);
    slot.bind = true;
    // The user's 0..10 setting becomes a factor: at 7, a volume of 1.0 plays at 0.7.
    const float option = float(cTarnSndSys::EffectsOption()) / 10.0f;
    slot.leftVolume = SyncVolume(leftVolume) * option;
    slot.rightVolume = SyncVolume(rightVolume) * option;
    EVoiceDesc desc;
    desc.SetPlaying(true);
    desc.SetLeftVolume(slot.leftVolume);
    desc.SetRightVolume(slot.rightVolume);
    desc.SetPitch(1.0f);
    _pActualAudio->SetVoiceState(slot.pVoice, desc);
}

void SyncAudio::CleanUpAllChannelsAndSamples()
{
    EAutoMutex hold(mSyncAudioMutex);
    for (SyncSoundChannel& slot : m_voices) ReleaseVoice(slot);
    for (SyncSoundSample& s : m_samples) {
        // One reference goes per slot whatever the status count says, because repeated preloads
        // raise only that count.
        if (s.sampleID != 0 && _pAudiosampleman) _pAudiosampleman->DelRefAsync(s.sampleID, ENABLE_CACHING);
        s = {};
    }
    ClearOrvelTrackingData();
}

// Resets only the trees' bookkeeping and takes no lock itself; voices and samples stay held, so
// CleanUpAllChannelsAndSamples releases them first.
void SyncAudio::ClearOrvelTrackingData()
{
    for (ChannelMap& m : mChannelMap) m = {};
    for (SampleStatus& s : mSampleStatus) s = {};
    mErrorCode = 0;
}
