/*
 * Turns the engine's music and voice requests into calls on the stream player and the effect
 * streamer. PlayMusic reserves a slot, reads the entry's header from the disc and passes the slot
 * to the stream player, which writes a handle back; StopMusic or ReleaseEndedSlots later returns
 * the slot. AX calls AudioFrameCallback to advance both streamers, while Update watches the drive
 * and times the music's return. InitAudio must come first, as it makes the streamers and marks the
 * tables empty.
 */
#include "common/engine/ngc/ENgcAudio.h"

#include "common/base/core/EFile.h"
#include "common/engine/ngc/ENgcAudioSampleManager.h"
#include "common/engine/ngc/ENgcSFXStreamer.h"
#include "common/engine/resource/AudioStream.h"
#include "common/engine/resource/KindManagers.h"
#include "platform/ax/AI.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/dvd/DVD.h"
#include "common/base/stdio/DbgTrace.h"
#include "platform/sc/SC.h"

#include <cmath>
#include <new>

bool bWasPlayingWhenPaused = false;
NGCStreamInfo ENgcAudio_streams[kMusicSlots];
// These three arrays run in parallel: one index describes one bound voice. An entry is empty when
// its handle is kFree, and its sample and playing flag then mean nothing.
uint32_t ActiveSFXHandles[kSFXRegistrySize];
ERSampledata* ActiveSFXSamples[kSFXRegistrySize];
bool ActiveSFXWasPlaying[kSFXRegistrySize];
sDSPADPCM dspHeader;

ENgcAudio::FrameCallback ENgcAudio::m_fpAudioFrameCB = nullptr;
ENgcAudio _ngcAudio;

namespace {

constexpr uint32_t kFree = 0xFFFFFFFFu;
constexpr uint8_t kMusicVolume = 127;
constexpr uint8_t kMusicPan = 64;

bool Enabled() { return gAudioEnabled != 0; }

bool IsDiscError(int32_t status)
{
    return status == DVD_STATE_NO_DISC || status == DVD_STATE_COVER_OPEN || status == DVD_STATE_WRONG_DISC ||
           status == DVD_STATE_RETRY;
}

// Waiting, idle and pausing say nothing about the disc either way.
bool IsDiscNeutral(int32_t status)
{
    return status == DVD_STATE_IDLE || status == DVD_STATE_WAITING || status == DVD_STATE_PAUSING;
}

// Both tests matter: PlayMusic sets file_id before a stream exists, so a slot still being prepared
// is taken but is skipped by pause, volume and release.
bool Playing(const NGCStreamInfo& slot) { return slot.file_id != kFree && slot.handle != kFree; }

template <class Body>
void ForEachPlayingSlot(Body body)
{
    for (NGCStreamInfo& slot : ENgcAudio_streams) {
        if (Playing(slot)) body(slot);
    }
}

// Holds the mutex for the enclosing scope, so early returns release it too.
class MutexHold {
public:
    explicit MutexHold(EMutex& mutex) : m_mutex(mutex) { m_mutex.Acquire(ESyncObject::kWaitForever); }
    ~MutexHold() { m_mutex.Release(); }
    MutexHold(const MutexHold&) = delete;
    MutexHold& operator=(const MutexHold&) = delete;

private:
    EMutex& m_mutex;
};

// The data bytes of a one-channel entry: the header's count, kept within
// the entry so that a bad header cannot play the archive's next entries.
uint32_t PlayableBytes(const sDSPADPCM& header, uint32_t entryBytes)
{
    // Two nibbles make a byte, and the result is rounded down to a multiple of 32: 2,001 nibbles
    // give 1,000 bytes, then 992. The entry must be at least a header long or the subtraction
    // below wraps; PlayMusic checks that first. Under 32 bytes gives 0, which PlayMusic treats as
    // a failure.
    const uint32_t named = header.Get<sDSPADPCMLayout::num_adpcm_nibbles>() / 2;
    const uint32_t room = entryBytes - kDSPADPCMHeaderSize;
    return (named < room ? named : room) & ~31u;
}

}  // namespace

void ENgcAudio::InitAudio()
{
    if (!Enabled() || gAudioInitialised) return;
    AIInit(nullptr);
    AXInit();
    MIXInit();
    // Frames can arrive from here on, before the streamers exist, which is why AudioFrameCallback
    // tests both pointers.
    AXRegisterCallback(AudioFrameCallback);
    AXSetMode(AX_MODE_DPL2);
    // Sound mode 0 is the console's mono setting; the others get the DPL2 mix, matching the AX
    // mode set above.
    MIXSetSoundMode(SCGetSoundMode() == 0 ? MIX_SOUND_MODE_MONO : MIX_SOUND_MODE_DPL2);
    if (!fx) fx = new (std::nothrow) ENgcSFXStreamer;
    if (!streamer) streamer = new (std::nothrow) ENGCAudioStreamer;
    for (NGCStreamInfo& slot : ENgcAudio_streams) slot.file_id = slot.voice_id = slot.handle = kFree;
    // Static storage starts these at 0, which would read as a handle in use.
    for (uint32_t& h : ActiveSFXHandles) h = kFree;
    m_bMusicPaused = false;
    gAudioInitialised = 1;
}

void ENgcAudio::Shutdown()
{
    if (!Enabled() || !gAudioInitialised) return;
    delete streamer;
    streamer = nullptr;
    AXRegisterCallback(nullptr);
    // The mixer works on AX voices, so it ends before AX does.
    MIXQuit();
    AXQuit();
    gAudioInitialised = 0;
}

// Runs in AX's interrupt context, so it takes neither of the class's mutexes.
void ENgcAudio::AudioFrameCallback()
{
    if (!Enabled()) return;
    if (m_fpAudioFrameCB) m_fpAudioFrameCB();
    MIXUpdateSettings();
    if (streamer) streamer->Update();
    if (fx) fx->Update();
}

void ENgcAudio::Update()
{
    if (!Enabled() || !gAudioInitialised) return;
    const int32_t status = DVDGetDriveStatus();
    if (IsDiscError(status)) {
        // An error during the countdown cancels it, so music does not restart while the disc is
        // still unreadable.
        if (bWasPlayingWhenPaused) gWarmupMilliCount = -1;
        // Update runs every tick, so this flag limits the pause and the callback to once per
        // error.
        if (!m_bPausedDueToDiskError) {
            PauseFX();
            // Music paused before the error is left out of the record and stays paused at
            // recovery. If a second error interrupts the countdown, the record from the first is
            // still set, so recovery starts the full delay again.
            if (!m_bMusicPaused) {
                bWasPlayingWhenPaused = true;
                PauseMusic();
            }
            if (m_discErrorCallback) m_discErrorCallback(true);
            m_bPausedDueToDiskError = true;
        }
    } else if (!IsDiscNeutral(status) && m_bPausedDueToDiskError) {
        m_bPausedDueToDiskError = false;
        if (m_discErrorCallback) m_discErrorCallback(false);
        ResumeFX();
        if (bWasPlayingWhenPaused) gWarmupMilliCount = kMusicResumeDelayMs;
    }
    // Zero means the delay has run out and −1 that none is running; storing −1 keeps the next tick
    // from resuming again.
    if (gWarmupMilliCount == 0) {
        gWarmupMilliCount = -1;
        bWasPlayingWhenPaused = false;
        ResumeMusic();
    }
    if (m_fpAudioUpdateCB) m_fpAudioUpdateCB(this);
    ReleaseEndedSlots();
}

// The caller holds m_streamAccessMutex. The reference is dropped by file_id, so that must happen
// before the id is cleared. The old handle may stay, since Playing needs both ids.
void ENgcAudio::ReleaseSlot(NGCStreamInfo& slot)
{
    _audiostreamman.DelRef(slot.file_id, ENABLE_CACHING);
    slot.file_id = kFree;
}

void ENgcAudio::ReleaseEndedSlots()
{
    MutexHold hold(m_streamAccessMutex);
    for (uint32_t i = 0; i < kMusicSlots; ++i) {
        NGCStreamInfo& slot = ENgcAudio_streams[i];
        if (!Playing(slot) || (streamer && streamer->IsActive(slot.handle))) continue;
        const uint32_t handle = slot.handle;
        // Slots sharing a handle end together: if 3 and 4 share one, both are released at i = 3
        // and the outer loop then skips 4. Starting at i is enough because lower slots have
        // already been checked.
        for (uint32_t j = i; j < kMusicSlots; ++j) {
            if (ENgcAudio_streams[j].file_id != kFree && ENgcAudio_streams[j].handle == handle) {
                ReleaseSlot(ENgcAudio_streams[j]);
            }
        }
    }
}

void ENgcAudio::PlayMusic(const EPMDesc& desc)
{
    if (!Enabled()) return;
    StopMusic();
    NGCStreamInfo* slot = nullptr;
    uint32_t freeSlots = 0;
    for (NGCStreamInfo& s : ENgcAudio_streams) {
        if (s.file_id != kFree) continue;
        if (!slot) slot = &s;
        // Only the first free slot is filled, but the request goes ahead only if a second one is
        // free too.
        if (++freeSlots == 2) break;
    }
    if (freeSlots == 2 && streamer) {
        auto* const res = static_cast<ERAudioStream*>(_audiostreamman.AddRef(desc.uAudioStreamID));
        if (!res || !res->m_pFile) {
            // Only the first failed request in a run is traced, so repeated requests do not flood
            // the log.
            static bool s_traced = false;
            if (!s_traced) ULMDbgTrace("Audio: no audio stream %08x; music request dropped\n", desc.uAudioStreamID);
            s_traced = true;
            if (res) _audiostreamman.DelRef(res, ENABLE_CACHING);
        } else {
            // The end offset is inclusive: 1,000 to 1,999 is 1,000 bytes. An end before the start
            // would wrap here, so headerRead tests the order before the size is relied on.
            const uint32_t entryBytes = res->m_uEndOffset - res->m_uStartOffset + 1;
            {
                MutexHold hold(m_streamAccessMutex);
                // Reserves the slot under the lock, then lets go before the disc read so other
                // holders need not wait for it. With no handle yet, ReleaseEndedSlots passes it
                // over.
                slot->file_id = desc.uAudioStreamID;
                slot->handle = kFree;
            }
            EFile* const file = res->m_pFile;
            // The tests run left to right, so nothing is read until the range is known to hold a
            // header. A failed seek or short read leaves length at 0.
            const bool headerRead =
                res->m_uEndOffset >= res->m_uStartOffset && entryBytes >= kDSPADPCMHeaderSize &&
                file->Seek(int32_t(res->m_uStartOffset), EFile::ST_SET) == int32_t(res->m_uStartOffset) &&
                file->Read(dspHeader.Bytes(), kDSPADPCMHeaderSize) == kDSPADPCMHeaderSize;
            const uint32_t length = headerRead ? PlayableBytes(dspHeader, entryBytes) : 0;
            if (length > 0) {
                using L = sDSPADPCMLayout;
                slot->pFile = file;
                slot->offset = res->m_uStartOffset + kDSPADPCMHeaderSize;
                slot->length = length;
                slot->frq = uint16_t(dspHeader.Get<L::sample_rate>());
                // Only the looped bit changes; other flags in the slot are kept.
                slot->flags = uint16_t(desc.bLooping ? (slot->flags | NGCStreamInfo::looped)
                                                     : (slot->flags & ~NGCStreamInfo::looped));
                for (uint32_t i = 0; i < 16; ++i) slot->adpcmcoef[i] = uint16_t(dspHeader.GetAt<L::coef>(i));
                slot->gain = dspHeader.Get<L::gain>();
                slot->pred_scale = dspHeader.Get<L::ps>();
                slot->yn1 = uint16_t(dspHeader.Get<L::yn1>());
                slot->yn2 = uint16_t(dspHeader.Get<L::yn2>());
                streamer->Allocate(slot, kMusicVolume, kMusicPan);
            }
            // Allocate writes the handle into the slot, so this one test catches a bad header, an
            // empty entry and a refused stream. Each gives back both the slot and the reference
            // taken above.
            if (slot->handle == kFree) {
                MutexHold hold(m_streamAccessMutex);
                slot->file_id = kFree;
                _audiostreamman.DelRef(res, ENABLE_CACHING);
            }
        }
    }
    m_bMusicPaused = false;
    // The stream began at kMusicVolume; this brings it to the volume currently set.
    ApplyMusicVolume();
}

void ENgcAudio::StopMusic()
{
    if (!Enabled()) return;
    MutexHold hold(m_streamAccessMutex);
    ForEachPlayingSlot([](NGCStreamInfo& slot) {
        if (streamer && streamer->Free(slot.handle)) _audiostreamman.DelRef(slot.file_id, ENABLE_CACHING);
        slot.file_id = kFree;
    });
}

void ENgcAudio::PauseMusic()
{
    if (!Enabled()) return;
    m_bMusicPaused = true;
    ForEachPlayingSlot([](NGCStreamInfo& slot) {
        if (streamer) streamer->Pause(slot.handle);
    });
}

void ENgcAudio::ResumeMusic()
{
    if (!Enabled()) return;
    m_bMusicPaused = false;
    ForEachPlayingSlot([](NGCStreamInfo& slot) {
        if (streamer) streamer->Resume(slot.handle);
    });
}

void ENgcAudio::PauseFX()
{
    if (!fx) return;
    for (uint32_t i = 0; i < kSFXRegistrySize; ++i) {
        if (ActiveSFXHandles[i] == kFree) continue;
        // Must be read before the pause, so that ResumeFX restarts only voices that were sounding.
        ActiveSFXWasPlaying[i] = fx->IsPlaying(ActiveSFXHandles[i]);
        fx->Pause(ActiveSFXHandles[i]);
    }
}

void ENgcAudio::ResumeFX()
{
    if (!fx) return;
    for (uint32_t i = 0; i < kSFXRegistrySize; ++i) {
        if (ActiveSFXHandles[i] != kFree && ActiveSFXWasPlaying[i]) fx->Play(ActiveSFXHandles[i], ActiveSFXSamples[i]);
    }
}

void ENgcAudio::ApplyMusicVolume()
{
    if (!Enabled()) return;
    const float v = m_NgcVolume;
    // Lifts the middle of the range while keeping both ends and never falling as v rises: 0.5
    // gives 0.625, so a level of 79 where a straight line would give 63. It relies on v lying in 0
    // to 1, as SetMusicVolume ensures.
    const float curved = v * (1.0f + (1.0f - v) * (1.0f - v));
    const uint8_t vol = uint8_t(int32_t(127.0f * curved));
    ForEachPlayingSlot([vol](NGCStreamInfo& slot) {
        if (streamer) streamer->SetVolume(slot.handle, vol);
    });
}

void ENgcAudio::SetMusicVolume(float volume)
{
    m_NgcVolume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
    ApplyMusicVolume();
}

void ENgcAudio::SetMusicPan(float pan)
{
    // A pan beyond an edge folds back inwards: −1.5 becomes −0.5 and 1.5 becomes 0.5.
    if (pan < -1.0f) pan = -2.0f - pan;
    if (pan > 1.0f) pan = 2.0f - pan;
    // One reflection each way leaves values past 3 outside the range (5 gives
    // -3), which the stream's pan byte would wrap.
    pan = pan < -1.0f ? -1.0f : pan > 1.0f ? 1.0f : pan;
    m_NgcPan = pan;
    if (!Enabled()) return;
    // Maps −1 to 0, 0 to 63 and 1 to 127, the stream player's range.
    const uint8_t p = uint8_t(int32_t(63.5f + 63.5f * pan));
    ForEachPlayingSlot([p](NGCStreamInfo& slot) {
        if (streamer) streamer->SetPan(slot.handle, p);
    });
}

bool ENgcAudio::IsPlayingMusic() { return Enabled() && streamer && streamer->AnyIsActive() && !m_bMusicPaused; }

// Set when the error paused playing music, cleared only by the resume.
bool ENgcAudio::IsMusicHeldBack() { return Enabled() && bWasPlayingWhenPaused; }

EVoice* ENgcAudio::AudioAllocVoice() { return new (std::nothrow) EVoice; }

void ENgcAudio::FreeVoice(EVoice* voice)
{
    if (!voice) return;
    // Returns the handle, registry entry and sample reference, which would be lost with the voice.
    UnbindVoice(voice);
    delete voice;
}

void ENgcAudio::AudioBindVoice(EVoice* voice, unsigned sampleId)
{
    if (!voice) return;
    if (!Enabled()) {
        // With audio off the voice still counts as in use, and being silent makes SetVoiceState
        // ignore it.
        voice->bIsSilent = true;
        voice->bInUse = true;
        voice->voiceHandle = kFree;
        return;
    }
    // UnbindVoice takes the voice mutex itself, so it is called before the hold below.
    if (voice->voiceHandle != kFree) UnbindVoice(voice);
    MutexHold hold(m_voiceAccessMutex);
    ERSampledata* const sample =
        sampleId != 0 && _pAudiosampleman ? static_cast<ERSampledata*>(_pAudiosampleman->AddRef(sampleId)) : nullptr;
    // A sample with location 0 gets no handle. The voice is then silent but still keeps its sample
    // reference for UnbindVoice to drop.
    if (sample && sample->aram_location != 0 && fx) voice->voiceHandle = fx->Allocate(sample, 127);
    voice->pSampleRes = sample;
    voice->bIsSilent = voice->voiceHandle == kFree;
    if (!voice->bIsSilent) {
        // Registers the voice in the first empty entry, where PauseFX and ResumeFX look for it.
        for (uint32_t i = 0; i < kSFXRegistrySize; ++i) {
            if (ActiveSFXHandles[i] != kFree) continue;
            ActiveSFXHandles[i] = voice->voiceHandle;
            ActiveSFXSamples[i] = sample;
            break;
        }
    }
    voice->bInUse = true;
}

void ENgcAudio::UnbindVoice(EVoice* voice)
{
    if (!voice) return;
    MutexHold hold(m_voiceAccessMutex);
    if (voice->voiceHandle != kFree) {
        if (fx) fx->Free(voice->voiceHandle);
        for (uint32_t& h : ActiveSFXHandles) {
            if (h == voice->voiceHandle) h = kFree;
        }
        voice->voiceHandle = kFree;
    }
    // Outside the handle test because a silent voice can hold a sample too. Clearing the pointer
    // makes a second unbind harmless.
    if (voice->pSampleRes && _pAudiosampleman) _pAudiosampleman->DelRef(voice->pSampleRes, ENABLE_CACHING);
    voice->pSampleRes = nullptr;
}

void ENgcAudio::GetVoiceState(EVoice* voice, EVoiceDesc& desc)
{
    if (!voice) return;
    // Asks the streamer afresh, so a sample that has ended by itself is noticed here.
    voice->bIsPlaying = voice->voiceHandle != kFree && fx && fx->IsPlaying(voice->voiceHandle);
    desc.mask = 31;
    desc.bLooping = voice->pSampleRes && voice->pSampleRes->bLooping;
    desc.bPlaying = voice->bIsPlaying;
    desc.pitch = voice->pitch;
    desc.volumeL = voice->volumeL;
    desc.volumeR = voice->volumeR;
}

void ENgcAudio::SetVoiceState(EVoice* voice, const EVoiceDesc& desc)
{
    if (!voice || voice->bIsSilent || !fx) return;
    const uint32_t h = voice->voiceHandle;
    if (desc.mask & EVoiceDesc::kPlaying) {
        if (desc.bPlaying) {
            fx->Play(h, voice->pSampleRes);
        } else {
            fx->Pause(h);
        }
    }
    if (desc.mask & EVoiceDesc::kPitch) fx->SetPitchBend(h, desc.pitch);
    if (desc.mask & EVoiceDesc::kLeftVolume) {
        const float l = std::fabs(desc.volumeL);
        const float r = std::fabs(desc.volumeR);
        // Turns two side volumes into one volume and a pan: the louder side sets the volume, the
        // ratio sets the pan. Left 0.8 and right 0.4 give volume 0.8, pan −0.5. The divisor is the
        // larger side, so it is never zero, and equal sides, silence included, give the centre.
        const float pan = r > l ? 1.0f - l / r : l > r ? -1.0f + r / l : 0.0f;
        fx->SetVolume(h, l > r ? l : r);
        fx->SetPan(h, pan);
    }
}
