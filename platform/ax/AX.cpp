/*
 * Holds the table of voices and turns it into one frame of stereo sound each time RunFrame is
 * called. Holders take a slot with AXAcquireVoice and set it up through setters built on
 * EditVoice; MixVoices then renders the running slots, which also advances their read positions,
 * and sums them into one half of s_output. AXInit has to come first, since RunFrame does nothing
 * until initialised is set.
 */
#include "platform/ax/AX.h"

#include "platform/ax/AI.h"
#include "platform/ax/AXVoiceRender.h"
#include "platform/ax/MIX.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSLockedRead.h"
#include "platform/os/OSMemory.h"

#include <algorithm>
#include <array>

namespace {


// Changed under the interrupt lock: the audio frame reads and changes the
// voices in interrupt context.
struct AudioState {
    AXUserCallback callback = nullptr;
    AXCallsForTest calls = {};
    std::array<AXVPB, AX_MAX_VOICES> voices = {};
    uint32_t mode = AX_MODE_STEREO;
    uint32_t frames = 0;
    bool initialised = false;
};

constinit AudioState s_audio;
// The library's two output buffers in the window, where the audio DMA reads:
// taken once from the link area and kept, as the window is.
constinit int16_t* s_output = nullptr;

// The index outlives the clearing, as EditVoice checks the slot by it and the mixer looks up gains
// by it.
void ClearVoice(AXVPB& v, uint32_t index)
{
    v = AXVPB{};
    v.index = index;
}

void ClearVoices()
{
    for (uint32_t i = 0; i < AX_MAX_VOICES; ++i) ClearVoice(s_audio.voices[i], i);
}

// Applies the change only to a pointer into the table; null or a copy of a voice is ignored. The
// slot is checked, not the holder, so a pointer kept after the voice was freed or taken would edit
// the next holder's sound.
template <class Change>
void EditVoice(AXVPB* voice, Change change)
{
    if (!voice || voice->index >= AX_MAX_VOICES || voice != &s_audio.voices[voice->index]) return;
    const bool level = OSDisableInterrupts();
    change(*voice);
    OSRestoreInterrupts(level);
}

void MixVoices(int16_t* out)
{
    // Clamped only after the last voice, so loud voices can cancel: 30000 + 10000 - 15000 gives
    // 25000, with no cut at 32767 on the way.
    int32_t left[AX_FRAME_SAMPLES] = {};
    int32_t right[AX_FRAME_SAMPLES] = {};
    const uint8_t* const memory = OSGetWindowBase();
    const uint64_t size = OSGetWindowSize();
    for (AXVPB& v : s_audio.voices) {
        if (v.priority == AX_PRIORITY_FREE || v.state != AX_VOICE_RUN) continue;
        int16_t samples[AX_FRAME_SAMPLES];
        // Rendered before the gains are looked up, so a voice that gets none still moves through
        // its sound and can reach its end.
        const uint32_t produced = AXRenderVoice(v, memory, size, samples, AX_FRAME_SAMPLES);
        int32_t gainLeft = 0, gainRight = 0;
        if (!mix_internal::ChannelGains(v.index, gainLeft, gainRight)) continue;
        // Up to unity gain the products fit 32 bits.
        if (gainLeft <= 65536 && gainRight <= 65536) {
            for (uint32_t i = 0; i < produced; ++i) {
                left[i] += (samples[i] * gainLeft) >> 16;
                right[i] += (samples[i] * gainRight) >> 16;
            }
        } else {
            for (uint32_t i = 0; i < produced; ++i) {
                left[i] += int32_t((int64_t(samples[i]) * gainLeft) >> 16);
                right[i] += int32_t((int64_t(samples[i]) * gainRight) >> 16);
            }
        }
    }
    for (uint32_t i = 0; i < AX_FRAME_SAMPLES; ++i) {
        out[2 * i] = int16_t(std::clamp(left[i], -32768, 32767));
        out[2 * i + 1] = int16_t(std::clamp(right[i], -32768, 32767));
    }
}

}  // namespace

void AXInit()
{
    OSInit();
    if (!s_output) s_output = static_cast<int16_t*>(OSAllocFromLinkArea(2 * AX_FRAME_BYTES, 32));
    const bool level = OSDisableInterrupts();
    // If the allocation gave null, the library stays uninitialised and a later call tries again.
    const bool start = !s_audio.initialised && s_output;
    if (start) {
        ClearVoices();
        s_audio.initialised = true;
        s_audio.frames = 0;
        std::fill(s_output, s_output + 2 * AX_FRAME_BYTES / sizeof(int16_t), int16_t(0));
    }
    OSRestoreInterrupts(level);
    if (!start) return;
    AIInit(nullptr);
    AIInitDMA(OSWindowOffset(s_output), AX_FRAME_BYTES);
    AIStartDMA();
}

void AXSetMode(uint32_t mode)
{
    const bool level = OSDisableInterrupts();
    s_audio.mode = mode;
    OSRestoreInterrupts(level);
}

uint32_t AXGetMode() { return OSReadUnderInterruptLock(s_audio.mode); }

AXUserCallback AXRegisterCallback(AXUserCallback callback)
{
    const bool level = OSDisableInterrupts();
    const AXUserCallback previous = s_audio.callback;
    s_audio.callback = callback;
    ++s_audio.calls.registrations;
    OSRestoreInterrupts(level);
    return previous;
}

void AXQuit()
{
    const bool level = OSDisableInterrupts();
    ++s_audio.calls.axQuits;
    s_audio.initialised = false;
    s_audio.callback = nullptr;
    // Frees the voices without calling their drop callbacks.
    ClearVoices();
    OSRestoreInterrupts(level);
}

AXVPB* AXAcquireVoice(uint32_t priority, AXVoiceCallback callback, uintptr_t context)
{
    if (priority == AX_PRIORITY_FREE || priority > AX_PRIORITY_MAX) return nullptr;
    const bool level = OSDisableInterrupts();
    AXVPB* chosen = nullptr;
    for (AXVPB& v : s_audio.voices) {
        if (v.priority == AX_PRIORITY_FREE) {
            chosen = &v;
            break;
        }
        // The strict comparisons spare voices of equal priority and let the lowest index win a
        // tie: with no slot free and voices held at 12, 5, 3 and 3, a request at 10 takes the
        // first 3.
        if (v.priority < priority && (!chosen || v.priority < chosen->priority)) chosen = &v;
    }
    // Called before the clearing, so the holder can still read its context and position from the
    // voice. It runs under the interrupt lock.
    if (chosen && chosen->priority != AX_PRIORITY_FREE && chosen->callback) chosen->callback(chosen);
    if (chosen) {
        ClearVoice(*chosen, chosen->index);
        chosen->priority = priority;
        chosen->callback = callback;
        chosen->context = context;
    }
    OSRestoreInterrupts(level);
    return chosen;
}

void AXFreeVoice(AXVPB* voice)
{
    EditVoice(voice, [](AXVPB& v) { ClearVoice(v, v.index); });
}

void AXSetVoiceState(AXVPB* voice, AXVoiceState state)
{
    EditVoice(voice, [&](AXVPB& v) { v.state = state; });
}

void AXSetVoiceType(AXVPB* voice, AXVoiceType type)
{
    EditVoice(voice, [&](AXVPB& v) { v.type = type; });
}

void AXSetVoiceAddr(AXVPB* voice, const AXAddressBlock& addr)
{
    EditVoice(voice, [&](AXVPB& v) { v.addr = addr; });
}

void AXSetVoiceAdpcm(AXVPB* voice, const AXAdpcmBlock& adpcm)
{
    EditVoice(voice, [&](AXVPB& v) { v.adpcm = adpcm; });
}

void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXAdpcmLoopBlock& loop)
{
    EditVoice(voice, [&](AXVPB& v) {
        v.loop = loop;
        // Makes the decoder load this state at each jump to the loop address; otherwise it carries
        // on with the state it has.
        v.hasLoopContext = true;
    });
}

void AXSetVoiceSrc(AXVPB* voice, AXSrcType type, uint32_t ratio)
{
    EditVoice(voice, [&](AXVPB& v) {
        v.srcType = type;
        v.srcRatio = ratio;
        v.srcFraction = 0;
        std::fill(std::begin(v.history), std::end(v.history), int16_t(0));
    });
}

void AXSetVoiceSrcRatio(AXVPB* voice, uint32_t ratio)
{
    // Fraction and history stay, so the pitch can change in mid-sound without restarting the
    // converter.
    EditVoice(voice, [&](AXVPB& v) { v.srcRatio = ratio; });
}

void AXSetVoiceCurrentAddr(AXVPB* voice, uint32_t address)
{
    EditVoice(voice, [&](AXVPB& v) { v.addr.currentAddress = address; });
}

uint32_t AXGetVoiceCurrentAddr(const AXVPB* voice)
{
    if (!voice) return 0;
    return OSReadUnderInterruptLock(voice->addr.currentAddress);
}

bool AXIsVoiceRunning(const AXVPB* voice)
{
    return voice && OSReadUnderInterruptLock(voice->state) == AX_VOICE_RUN;
}

uint32_t AXRatioOf(float ratio)
{
    // Written as a negation so that NaN gives 0 as well.
    if (!(ratio > 0.0f)) return 0;
    const float fixed = ratio * 65536.0f;
    // 4294967040 is 0xFFFFFF00, the largest float below 2^32; a larger value would not convert to
    // 32 bits. A ratio of 0.5 gives 32768.
    return fixed >= 4294967040.0f ? 0xFFFFFF00u : uint32_t(fixed);
}

AXCallsForTest AXGetCallsForTest() { return OSReadUnderInterruptLock(s_audio.calls); }

AXUserCallback AXGetCallbackForHost() { return OSReadUnderInterruptLock(s_audio.callback); }

void AXResetForTest()
{
    const bool level = OSDisableInterrupts();
    s_audio = AudioState{};
    // The fresh state numbers every voice 0, so without this EditVoice would refuse all but the
    // first.
    ClearVoices();
    OSRestoreInterrupts(level);
}

void ax_internal::CountMixQuit()
{
    const bool level = OSDisableInterrupts();
    ++s_audio.calls.mixQuits;
    if (s_audio.calls.axQuits == 0) s_audio.calls.mixQuitBeforeAxQuit = true;
    OSRestoreInterrupts(level);
}

void ax_internal::RunFrame()
{
    if (!s_audio.initialised) return;
    // Runs before the mix, so what it changes in the voices is heard in this frame's output.
    if (s_audio.callback) s_audio.callback();
    // The halves take turns: a count of 3 gives 1 * 160 * 2, the half starting 320 samples in.
    int16_t* const out = s_output + (s_audio.frames & 1) * AX_FRAME_SAMPLES * 2;
    ++s_audio.frames;
    MixVoices(out);
    AIInitDMA(OSWindowOffset(out), AX_FRAME_BYTES);
}
