// The movie's sound: mixed into the audio output at every audio DMA
// interrupt, and the player's start and end, which hook the mix in and out.
#include "common/engine/ngc/ENgcMoviePlayer.h"

#include "common/base/core/EMsgQueue.h"
#include "platform/ax/AX.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSMemory.h"
#include "platform/thp/THP.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ngcmovie {

bool gIsSoundPaused = false;
int32_t AudioSystem = 0;

namespace {

constexpr uint32_t kSoundBufferBytes = kSoundBufferSamples * 2 * sizeof(int16_t);

// floor(32,768 × i² / 16,129): the loudness curve of the volume steps.
constexpr auto kVolumeTable = [] {
    std::array<uint16_t, 128> table{};
    for (uint32_t i = 0; i < 128; ++i) table[i] = uint16_t(32768u * i * i / 16129u);
    return table;
}();

// Two 640-byte buffers the audio DMA plays from, in the memory window where
// the DMA reads; taken once, as the link area never gives memory back.
int16_t* SoundBuffer[2] = {};
int32_t SoundBufferIndex = 0;
int16_t* LastAudioBuffer = nullptr;
int16_t* CurAudioBuffer = nullptr;
AIDCallback OldAIDCallback = nullptr;

bool MakeSoundBuffers()
{
    if (SoundBuffer[0]) return true;
    auto* const both = static_cast<int16_t*>(OSAllocFromLinkArea(2 * kSoundBufferBytes, 32));
    if (!both) return false;
    SoundBuffer[0] = both;
    SoundBuffer[1] = both + kSoundBufferSamples * 2;
    return true;
}

// What the audio library made for the DMA, when it lies in the window. Our
// own buffer is no source: with no library running it is last frame's mix,
// and mixing it again would echo.
int16_t* DmaBuffer()
{
    const uint32_t at = AIGetDMAStartAddr();
    if (at == 0 || uint64_t(at) + kSoundBufferBytes > OSGetWindowSize()) return nullptr;
    auto* const buffer = static_cast<int16_t*>(OSWindowPointer(at));
    return buffer == SoundBuffer[0] || buffer == SoundBuffer[1] ? nullptr : buffer;
}

int16_t Clamp16(int32_t v) { return int16_t(std::clamp(v, -32768, 32767)); }

void CopyRest(int16_t* destination, const int16_t* source, uint32_t pairs)
{
    if (source) {
        std::memcpy(destination, source, pairs * 2 * sizeof(int16_t));
    } else {
        std::fill(destination, destination + 2 * pairs, int16_t(0));
    }
}

}  // namespace

uint16_t VolumeTable[128] = {};

void THPAudioMixCallback()
{
    if (gIsSoundPaused) {
        if (OldAIDCallback) OldAIDCallback();
        return;
    }
    if (AudioSystem == 0) {
        SoundBufferIndex ^= 1;
        AIInitDMA(OSWindowOffset(SoundBuffer[SoundBufferIndex]), kSoundBufferBytes);
        MixAudio(SoundBuffer[SoundBufferIndex], nullptr, kSoundBufferSamples);
        return;
    }
    if (AudioSystem == 1) CurAudioBuffer = LastAudioBuffer;
    // The audio library sets the next DMA up, in its own callback on the
    // console, before this one on the host.
    if (OldAIDCallback) OldAIDCallback();
    LastAudioBuffer = DmaBuffer();
    if (AudioSystem != 1) CurAudioBuffer = LastAudioBuffer;
    SoundBufferIndex ^= 1;
    int16_t* const out = SoundBuffer[SoundBufferIndex];
    AIInitDMA(OSWindowOffset(out), kSoundBufferBytes);
    if (CurAudioBuffer) DCInvalidateRange(CurAudioBuffer, kSoundBufferBytes);
    MixAudio(out, CurAudioBuffer, kSoundBufferSamples);
    DCFlushRange(out, kSoundBufferBytes);
}

void MixAudio(int16_t* destination, const int16_t* source, uint32_t samples)
{
    THPPlayer& p = ActivePlayer;
    if (!p.open || p.internalState != THP_PLAYER_PLAY || !p.audioExist) {
        CopyRest(destination, source, samples);
        return;
    }
    for (uint32_t i = 0; i < samples;) {
        if (!p.playAudioBuffer) {
            p.playAudioBuffer = PopDecodedAudioBuffer(false);
            if (!p.playAudioBuffer) {
                CopyRest(destination + 2 * i, source ? source + 2 * i : nullptr, samples - i);
                return;
            }
            ++p.curAudioNumber;
            if (p.playAudioBuffer->validSample == 0) {
                PushFreeAudioBuffer(p.playAudioBuffer);
                p.playAudioBuffer = nullptr;
                continue;
            }
        }
        if (p.rampCount > 0) {
            --p.rampCount;
            p.curVolume += p.deltaVolume;
        } else {
            p.curVolume = p.targetVolume;
        }
        const int32_t step = std::clamp(int32_t(p.curVolume), 0, 127);
        const int32_t volume = VolumeTable[step];
        THPAudioBuffer& b = *p.playAudioBuffer;
        for (int c = 0; c < 2; ++c) {
            const int32_t movie = (int32_t(b.curPtr[c]) * volume) >> 15;
            destination[2 * i + c] = Clamp16((source ? source[2 * i + c] : 0) + movie);
        }
        b.curPtr += 2;
        ++i;
        if (--b.validSample == 0) {
            PushFreeAudioBuffer(p.playAudioBuffer);
            p.playAudioBuffer = nullptr;
        }
    }
}

bool PlayerInit(int32_t audioSystem)
{
    THPPlayer& p = ActivePlayer;
    p = THPPlayer{};
    std::copy(kVolumeTable.begin(), kVolumeTable.end(), VolumeTable);
    if (!PlayerInitQueues() || !THPInit() || !MakeSoundBuffers()) return false;
    const bool level = OSDisableInterrupts();
    AudioSystem = audioSystem;
    SoundBufferIndex = 0;
    LastAudioBuffer = CurAudioBuffer = nullptr;
    // A player started again keeps the callback it first replaced: chaining
    // to itself would never end.
    const AIDCallback previous = AIRegisterDMACallback(THPAudioMixCallback);
    if (previous != THPAudioMixCallback) OldAIDCallback = previous;
    if (AudioSystem == 0) {
        std::fill(SoundBuffer[0], SoundBuffer[0] + 4 * kSoundBufferSamples, int16_t(0));
        AIInitDMA(OSWindowOffset(SoundBuffer[0]), kSoundBufferBytes);
    }
    OSRestoreInterrupts(level);
    if (AudioSystem == 0) AIStartDMA();
    return true;
}

void PlayerQuit()
{
    const bool level = OSDisableInterrupts();
    AIRegisterDMACallback(OldAIDCallback);
    OldAIDCallback = nullptr;
    OSRestoreInterrupts(level);
}

}  // namespace ngcmovie
