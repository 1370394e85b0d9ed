/*
 * Plays sound samples on a fixed table of entries, each tied to an AX hardware voice and its mixer
 * channel. An entry is taken while current_sample is set: Allocate fills it, Play loads the voice
 * and runs it, Update stops a one-shot once its address lies in the zero buffer, and Free clears
 * the sample. A two-channel sample takes two entries linked through child and parent, and Play,
 * Pause and Free follow those links. Methods taking a handle touch the table only inside the
 * interrupt section.
 */
#include "common/engine/ngc/ENgcSFXStreamer.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "common/engine/ngc/ENgcAudioSampleManager.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSMemory.h"

Voice ENgcSFXStreamer_voices[kSFXStreamerVoices];
uint32_t ENgcSFXStreamer_irq_counter = 0;
bool ENgcSFXStreamer_old_irq_state = false;

namespace {

constexpr uint32_t kVoicePriority = 15;
// A one-shot has ended once its voice reads the zero buffer.
constexpr uint32_t kZeroBufferNibbles = 2 * ENgcAudioSampleManager::kZeroBufferSize;
// The sample rate at which a bend of 1 gives a source ratio of 1; a 16014 Hz sample at bend 1 gets
// about 0.5.
constexpr float kPitchBendRate = 32028.66f;

// Runs body over the entry of a handle inside the critical section; a
// handle outside the table does nothing.
template <class Body>
void WithEntry(uint32_t handle, Body body)
{
    if (handle >= kSFXStreamerVoices) return;
    ENgcSFXStreamer_disable_IRQ();
    body(ENgcSFXStreamer_voices[handle]);
    ENgcSFXStreamer_enable_IRQ();
}

Voice* EntryOf(int32_t index)
{
    return index >= 0 && uint32_t(index) < kSFXStreamerVoices ? &ENgcSFXStreamer_voices[index] : nullptr;
}

uint32_t ZeroBufferNibble()
{
    const uint8_t* zero = ENgcAudioSampleManager::m_pZeroBuffer;
    // Voice addresses count 4-bit nibbles, two to a byte, and the added 2 steps over the ADPCM
    // frame's header byte, as for a sample's start. Without a zero buffer the result is 2.
    return (zero ? OSWindowOffset(zero) : 0) * 2 + 2;
}

// Loads the entry's sample into its hardware voice, stopped.
void SetUpHardware(const Voice& e)
{
    using L = sDSPADPCMLayout;
    const sDSPADPCM& h = *e.current_sample;
    MIXSetFader(e.voice, ENgcSFXStreamer_GetDB(e.vol));
    MIXSetPan(e.voice, e.pan);
    AXAdpcmBlock adpcm;
    for (uint32_t i = 0; i < 16; ++i) adpcm.coef[i] = h.GetAt<L::coef>(i);
    adpcm.gain = h.Get<L::gain>();
    adpcm.predScale = h.Get<L::ps>();
    adpcm.yn1 = h.Get<L::yn1>();
    adpcm.yn2 = h.Get<L::yn2>();
    AXSetVoiceAdpcm(e.voice, adpcm);
    const bool looped = (e.flags & Voice::looped) != 0;
    AXAddressBlock addr;
    addr.currentAddress = e.aram_start * 2 + 2;
    // The end nibble is inclusive. With aram_start 0x1000 and length 0x100 the voice runs from
    // 0x2002 to 0x20FF; at length 3, the least HasData admits, start and end are the same nibble.
    addr.endAddress = e.aram_start * 2 + e.length - 1;
    addr.loopAddress = looped ? addr.currentAddress : ZeroBufferNibble();
    addr.loopFlag = looped ? 1 : 0;
    addr.format = AX_FORMAT_ADPCM;
    AXSetVoiceAddr(e.voice, addr);
    // The ratio is 16.16 fixed point, so a sample at half of AX_SAMPLE_RATE gets 32768. The
    // product is taken in 64 bits because a rate of 65536 would already overflow 32.
    AXSetVoiceSrc(e.voice, AX_SRC_LINEAR, uint32_t(uint64_t(65536) * h.Get<L::sample_rate>() / AX_SAMPLE_RATE));
    AXSetVoiceType(e.voice, AX_VOICE_NORMAL);
}

// A sample without data (the silent sample of a failed load) is never put
// on the hardware: its addresses would run from the window's start.
bool HasData(const Voice& e) { return e.aram_start != 0 && e.length >= 3; }

void Start(Voice& e)
{
    if (e.voice && HasData(e)) {
        SetUpHardware(e);
        AXSetVoiceState(e.voice, AX_VOICE_RUN);
        MIXUnMute(e.voice);
    }
    e.flags = uint8_t((e.flags | Voice::play_under_way) & ~Voice::paused);
}

void Release(Voice& e)
{
    if (e.voice) {
        AXSetVoiceState(e.voice, AX_VOICE_STOP);
        MIXMute(e.voice);
    }
    e.flags = uint8_t(e.flags & ~Voice::play_under_way);
    e.current_sample = nullptr;
    e.parent = e.child = -1;
}

// Resets the pair links, so Allocate can join two entries only after both have been through here.
void TakeChannel(Voice& e, const sDSPADPCM* header, uint32_t aram, uint8_t vol, uint8_t pan, bool looping)
{
    e.current_sample = header;
    e.aram_start = aram;
    e.length = header->Get<sDSPADPCMLayout::num_adpcm_nibbles>();
    e.vol = vol;
    e.pan = pan;
    e.parent = e.child = -1;
    e.flags = uint8_t(looping ? (e.flags | Voice::looped) : (e.flags & ~Voice::looped));
}

}  // namespace

void ENgcSFXStreamer_disable_IRQ()
{
    // Interrupts go off before the counter is touched, so nothing can cut in between its test and
    // its increment. Only the outermost entry saves the state; a nested one would save "off" and
    // the last exit would leave interrupts disabled.
    const bool previous = OSDisableInterrupts();
    if (ENgcSFXStreamer_irq_counter++ == 0) ENgcSFXStreamer_old_irq_state = previous;
}

void ENgcSFXStreamer_enable_IRQ()
{
    // An exit without an entry would release a lock another section holds.
    if (ENgcSFXStreamer_irq_counter == 0) return;
    if (--ENgcSFXStreamer_irq_counter == 0) OSRestoreInterrupts(ENgcSFXStreamer_old_irq_state);
}

// Finds an entry without marking it taken. The caller must hold the section and set current_sample
// before searching again, or the same index comes back, which is why Allocate sets it first.
uint32_t ENgcSFXStreamer_GetVoiceHandle()
{
    for (uint32_t i = 0; i < kSFXStreamerVoices; ++i) {
        Voice& e = ENgcSFXStreamer_voices[i];
        if (e.current_sample) continue;
        e.flags = uint8_t(e.flags & ~(Voice::play_under_way | Voice::on_queue | Voice::paused));
        return i;
    }
    return kSFXNoHandle;
}

int32_t ENgcSFXStreamer_GetDB(uint8_t vol)
{
    const float x = 1.0f - float(127 - int32_t(vol)) / 127.0f;
    // Below a tenth the level is silence: log10(0.1) is exactly −1.
    if (x <= 0.1f) return MIX_SILENCE_DB;
    // A quarter of 904 times log10(vol / 127), rounded down by the shift: 127 gives 0, 64 gives
    // -269 and then -68, and 13, the lowest volume above silence, gives -894 and then -224.
    const int32_t d = ConsoleFloatToS32(904.0f * (MathLog(x) / MathLog(10.0f)));
    return d > MIX_SILENCE_DB ? ShiftRightArith32(d, 2) : d;
}

// The entry keeps its sample and stays allocated until Free; the null voice makes the other
// methods skip their hardware calls.
void ENgcSFXStreamer_ax_drop_voice_callback(AXVPB* voice)
{
    for (Voice& e : ENgcSFXStreamer_voices) {
        if (e.voice != voice) continue;
        MIXReleaseChannel(voice);
        e.voice = nullptr;
    }
}

ENgcSFXStreamer::ENgcSFXStreamer()
{
    for (Voice& e : ENgcSFXStreamer_voices) {
        e = Voice{};
        e.voice = AXAcquireVoice(kVoicePriority, ENgcSFXStreamer_ax_drop_voice_callback, 0);
        MIXInitChannel(e.voice, 0, 0, MIX_SILENCE_DB, MIX_SILENCE_DB, 0, MIX_PAN_CENTRE, 127, 0);
        MIXMute(e.voice);
    }
    // The count starts afresh, so the object must not be built inside a section: the matching exit
    // would find 0 and return with interrupts still off.
    ENgcSFXStreamer_irq_counter = 0;
}

uint32_t ENgcSFXStreamer::Allocate(ERSampledata* sample, uint8_t vol)
{
    if (!sample || !sample->m_pHeader) return kSFXNoHandle;
    ENgcSFXStreamer_disable_IRQ();
    const uint32_t h = ENgcSFXStreamer_GetVoiceHandle();
    if (h != kSFXNoHandle) {
        Voice& first = ENgcSFXStreamer_voices[h];
        first.current_sample = sample->m_pHeader;
        if (!sample->m_pHeader2) {
            TakeChannel(first, sample->m_pHeader, sample->aram_location, vol, MIX_PAN_CENTRE, sample->bLooping);
        } else {
            const uint32_t h2 = ENgcSFXStreamer_GetVoiceHandle();
            if (h2 == kSFXNoHandle) {
                first.current_sample = nullptr;
                ENgcSFXStreamer_enable_IRQ();
                return kSFXNoHandle;
            }
            Voice& second = ENgcSFXStreamer_voices[h2];
            TakeChannel(first, sample->m_pHeader, sample->aram_location, vol, 0, sample->bLooping);
            TakeChannel(second, sample->m_pHeader2, sample->aram_location2, vol, 127, sample->bLooping);
            first.child = int32_t(h2);
            second.parent = int32_t(h);
        }
    }
    ENgcSFXStreamer_enable_IRQ();
    return h;
}

void ENgcSFXStreamer::Play(uint32_t handle, ERSampledata* sample)
{
    WithEntry(handle, [&](Voice& e) {
        if (!e.current_sample) return;
        const bool looping = sample ? sample->bLooping : (e.flags & Voice::looped) != 0;
        e.flags = uint8_t(looping ? (e.flags | Voice::looped) : (e.flags & ~Voice::looped));
        if (e.voice && (e.flags & Voice::play_under_way)) {
            for (Voice* v : {&e, EntryOf(e.child), EntryOf(e.parent)}) {
                if (!v) continue;
                if (v->voice) AXSetVoiceState(v->voice, AX_VOICE_RUN);
                v->flags = uint8_t(v->flags & ~Voice::paused);
            }
            return;
        }
        if (Voice* child = EntryOf(e.child); child && child->current_sample) Start(*child);
        Start(e);
    });
}

void ENgcSFXStreamer::Pause(uint32_t handle)
{
    WithEntry(handle, [](Voice& e) {
        // Pausing leaves play_under_way set, so a later Play resumes where the voice stopped
        // instead of loading the sample again, and IsPlaying still answers true.
        const bool stop = e.voice && (e.flags & Voice::play_under_way);
        for (Voice* v : {&e, EntryOf(e.child), EntryOf(e.parent)}) {
            if (!v) continue;
            if (stop && v->voice) AXSetVoiceState(v->voice, AX_VOICE_STOP);
            v->flags = uint8_t(v->flags | Voice::paused);
        }
    });
}

void ENgcSFXStreamer::Free(uint32_t handle)
{
    // Mended: an entry whose hardware voice was taken away is freed too, or
    // every dropped voice would keep its entry for good.
    WithEntry(handle, [](Voice& e) {
        if (!e.current_sample) return;
        // Both links are looked up first, because Release resets them to -1.
        Voice* const child = EntryOf(e.child);
        Voice* const parent = EntryOf(e.parent);
        Release(e);
        for (Voice* v : {child, parent}) {
            if (v && v->current_sample) Release(*v);
        }
    });
}

bool ENgcSFXStreamer::IsPlaying(uint32_t handle) const
{
    bool playing = false;
    WithEntry(handle, [&](Voice& e) { playing = (e.flags & Voice::play_under_way) != 0; });
    return playing;
}

void ENgcSFXStreamer::SetVolume(uint32_t handle, float v)
{
    WithEntry(handle, [&](Voice& e) {
        // The level is also kept in the entry, since Start sets the fader from it each time it
        // loads the sample.
        e.vol = ConsoleFloatToU8(127.0f * v);
        if (e.voice) MIXSetFader(e.voice, ENgcSFXStreamer_GetDB(e.vol));
    });
}

void ENgcSFXStreamer::SetPan(uint32_t handle, float p)
{
    WithEntry(handle, [&](Voice& e) {
        e.pan = ConsoleFloatToU8(64.0f + 63.0f * p);
        if (e.voice) MIXSetPan(e.voice, e.pan);
    });
}

void ENgcSFXStreamer::SetPitchBend(uint32_t handle, float bend)
{
    WithEntry(handle, [&](Voice& e) {
        // The bend is not stored. A fresh start sets the ratio from the sample rate alone, so a
        // bend must be set after Play; resuming from a pause keeps it.
        if (!e.voice || !e.current_sample) return;
        const float rate = float(e.current_sample->Get<sDSPADPCMLayout::sample_rate>());
        AXSetVoiceSrcRatio(e.voice, AXRatioOf(bend * rate / kPitchBendRate));
    });
}

void ENgcSFXStreamer::Update()
{
    ENgcSFXStreamer_disable_IRQ();
    constexpr uint8_t kMask = Voice::play_under_way | Voice::paused | Voice::looped;
    for (Voice& e : ENgcSFXStreamer_voices) {
        if (!e.current_sample || !e.voice || (e.flags & kMask) != Voice::play_under_way) continue;
        const uint32_t loop = e.voice->addr.loopAddress;
        const uint32_t at = AXGetVoiceCurrentAddr(e.voice);
        // The first test keeps the unsigned difference from wrapping while the voice is at an
        // address below the zero buffer.
        if (at < loop || at - loop >= kZeroBufferNibbles) continue;
        AXSetVoiceState(e.voice, AX_VOICE_STOP);
        // current_sample stays set, so the handle remains allocated and can be played again from
        // the start until Free.
        e.flags = uint8_t(e.flags & ~Voice::play_under_way);
        MIXMute(e.voice);
    }
    ENgcSFXStreamer_enable_IRQ();
}
