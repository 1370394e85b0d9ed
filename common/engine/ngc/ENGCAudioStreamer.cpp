/*
 * Plays long ADPCM sounds from disc through looping voices, each fed from a playback buffer of two
 * halves. Allocate takes a free stream and issues the first read; dvd_callback copies what arrived
 * and starts the voice. From then on Update watches the voice's position, and whenever it enters a
 * half, stream_data refills the other one. Stereo is two linked streams sharing a handle, each
 * waiting for the other before sounding. Main code and the disc callback share the stream table,
 * so changes to it are made with interrupts off, and a stream is freed only when no read is
 * pending or its file is closed.
 */
#include "common/engine/ngc/ENGCAudioStreamer.h"

#include "common/base/core/ContainerAlloc.h"
#include "common/engine/ngc/ENgcSFXStreamer.h"
#include "platform/ax/AX.h"
#include "platform/ax/MIX.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSMemory.h"

#include <cstring>

Stream ENGCAudioStreamer_streams[kStreamCount];
uint32_t next_stream_handle = 0;
// Depth of nested disable calls. Only the outermost pair saves and restores the interrupt state,
// so helpers may open the section again inside a caller's.
uint32_t ENGCAudioStreamer_irq_counter = 0;
bool ENGCAudioStreamer_old_irq_state = false;

namespace {

constexpr uint32_t kStreamVoicePriority = 31;
constexpr uint32_t kBufferAlignment = 32;
constexpr int32_t kReadPriority = 1;
constexpr float kStreamRateBase = 32028.66f;

uint8_t* PlaybackAt(const Stream& s, uint32_t byteOffset)
{
    return static_cast<uint8_t*>(OSWindowPointer(s.aram_start)) + byteOffset;
}

// A link is set on one side as child and on the other as parent, so at most one of the two is
// non-null; a mono stream gives null.
Stream* PartnerOf(const Stream& s) { return s.child ? s.child : s.parent; }

// Back to free: the buffers and voice stay for the next start.
void Release(Stream& s)
{
    // The partner's link is cleared too, so it carries on as a mono stream and never follows a
    // pointer to a stream that has been reused. Callers hold the interrupt section.
    if (s.child) s.child->parent = nullptr;
    if (s.parent) s.parent->child = nullptr;
    s.child = s.parent = nullptr;
    s.state = SS_FREE;
    s.handle = kStreamNoHandle;
    s.info = nullptr;
    s.flags = uint8_t(s.flags & Stream::paused);
}

void Silence(Stream& s)
{
    if (!s.voice) return;
    MIXSetFader(s.voice, MIX_SILENCE_DB);
    AXSetVoiceState(s.voice, AX_VOICE_STOP);
}

// The file is closed while the stream still counts as taken, so the slot cannot be handed out with
// its old file open.
void CloseAndRelease(Stream& s)
{
    DVDClose(&s.file_info);
    Release(s);
}

// Copies one half of the read buffer into the same half of the playback
// buffer.
void CopyHalf(Stream& s, uint32_t half)
{
    ENGCAudioStreamer_disable_IRQ();
    std::memcpy(PlaybackAt(s, half), s.buffer + half, kStreamHalfBytes);
    // The copy may still sit in the CPU's data cache; flushing it to memory lets the audio
    // hardware read the new samples.
    DCFlushRange(PlaybackAt(s, half), kStreamHalfBytes);
    ENGCAudioStreamer_enable_IRQ();
}

uint32_t DrawHandle()
{
    for (;;) {
        const uint32_t h = next_stream_handle++;
        // The counter may wrap round, so the reserved no-handle value and handles still in use are
        // skipped.
        if (h != kStreamNoHandle && get_private_index(h) < 0) return h;
    }
}

// get_free and a fresh handle, inside the section; none when both streams
// are busy.
Stream* TakeStream()
{
    Stream* const s = get_free();
    if (!s) return nullptr;
    // Drawn while the stream still counts as free, so its stale handle is not taken for one in
    // use. Leaving SS_FREE below is what makes a second TakeStream pick the other stream.
    s->handle = DrawHandle();
    if (s->voice) MIXSetInput(s->voice, MIX_SILENCE_DB);
    s->state = SS_INACTIVE;
    s->child = s->parent = nullptr;
    return s;
}

// Opens the archive and issues the first read; a stream whose archive
// cannot be opened or read would wait for a completion that never comes,
// so it is freed at once.
bool StartFirstRead(Stream& s)
{
    // A sound shorter than half a buffer is read whole in one go; init_stream has already zeroed
    // the rest of that half.
    const uint32_t first = s.total_length < kStreamHalfBytes ? s.total_length : kStreamHalfBytes;
    if (DVDOpen(kAudioStreamArchive, &s.file_info) &&
        DVDReadAsyncPrio(&s.file_info, s.buffer, int32_t(first), int32_t(s.info->offset), dvd_callback,
                         kReadPriority)) {
        return true;
    }
    ENGCAudioStreamer_disable_IRQ();
    CloseAndRelease(s);
    ENGCAudioStreamer_enable_IRQ();
    return false;
}

// Undoes the silence set by TakeStream: the fader takes the stream's volume and the input goes to
// 0 dB. A paused voice gets its levels but is not set running.
void RunAudible(Stream& s)
{
    if (!s.voice) return;
    if (!(s.flags & Stream::paused)) AXSetVoiceState(s.voice, AX_VOICE_RUN);
    MIXSetFader(s.voice, ENGCAudioStreamer_GetDB(s.vol));
    MIXSetInput(s.voice, 0);
}

// Runs body on the stream carrying the handle inside the section; a handle
// that finds none does nothing.
template <class Body>
bool WithStream(uint32_t handle, Body body)
{
    ENGCAudioStreamer_disable_IRQ();
    const int32_t i = get_private_index(handle);
    // The lookup and the body share one section, so the disc callback cannot free the stream
    // between them.
    if (i >= 0) body(ENGCAudioStreamer_streams[i]);
    ENGCAudioStreamer_enable_IRQ();
    return i >= 0;
}

}  // namespace

void ENGCAudioStreamer_disable_IRQ()
{
    // Interrupts go off before the counter is touched, so no interrupt can come between its test
    // and its increment.
    const bool previous = OSDisableInterrupts();
    if (ENGCAudioStreamer_irq_counter++ == 0) ENGCAudioStreamer_old_irq_state = previous;
}

void ENGCAudioStreamer_enable_IRQ()
{
    // An enable without a matching disable is ignored; decrementing would wrap the counter and
    // leave later sections unable to restore interrupts.
    if (ENGCAudioStreamer_irq_counter == 0) return;
    if (--ENGCAudioStreamer_irq_counter == 0) OSRestoreInterrupts(ENGCAudioStreamer_old_irq_state);
}

int32_t ENGCAudioStreamer_GetDB(uint8_t vol) { return ENgcSFXStreamer_GetDB(vol); }

// Called when AX takes a voice away. The stream keeps its slot with a null voice, which is why
// each use of a voice tests it first. Without a position to follow, Update no longer refills it,
// but Free still works.
void ENGCAudioStreamer_ax_drop_voice_callback(AXVPB* voice)
{
    for (Stream& s : ENGCAudioStreamer_streams) {
        if (s.voice != voice) continue;
        MIXReleaseChannel(voice);
        s.voice = nullptr;
    }
}

Stream* get_free()
{
    for (Stream& s : ENGCAudioStreamer_streams) {
        // A stream whose buffers could not be allocated is passed over for good, while one without
        // a voice may still be taken.
        if (s.state == SS_FREE && s.buffer && s.aram_start != 0) return &s;
    }
    return nullptr;
}

int32_t get_private_index(uint32_t handle)
{
    for (uint32_t i = 0; i < kStreamCount; ++i) {
        const Stream& s = ENGCAudioStreamer_streams[i];
        // Released streams are skipped by state. The halves of a stereo pair share a handle, so
        // this finds the one with the lower index, and Free reaches the other through the links.
        if (s.state != SS_FREE && s.handle == handle) return int32_t(i);
    }
    return -1;
}

void init_stream(Stream* stream, NGCStreamInfo* info, uint8_t vol, uint8_t pan)
{
    Stream& s = *stream;
    // Only the pointer is kept, and the codec values, offset and flags are read through it later,
    // so the caller's info must outlive the stream.
    s.info = info;
    s.vol = vol;
    s.pan = pan;
    // The pending mark is set before the read is issued, because that happens outside the section
    // and the completion may arrive at once.
    s.flags = uint8_t((s.flags | Stream::active | Stream::dvd_pending) &
                      ~(Stream::start_shutdown | Stream::shutdown_pending));
    // The first read fills half 0, so refilling starts with half 1 and with the data that follows
    // the first half.
    s.buffer_index = 1;
    s.buffer_length = kStreamBufferBytes;
    s.buffer_samples = kStreamBufferSamples;
    s.play_offset = kStreamHalfBytes;
    s.total_length = info->length;
    if (s.total_length < kStreamHalfBytes) std::memset(s.buffer + s.total_length, 0, kStreamHalfBytes - s.total_length);
    s.state = SS_INITIAL_FILL;
}

void activate_stream(Stream* stream)
{
    Stream& s = *stream;
    // Voice addresses count 4-bit samples, two to a byte, and the first two, the frame's header
    // byte, are skipped. An aram_start of 0x1000 and a buffer of 0x800 bytes give a start of
    // 0x2002 and an end of 0x2FFF.
    const uint32_t start = s.aram_start * 2 + 2;
    if (s.voice) {
        MIXSetFader(s.voice, MIX_SILENCE_DB);
        MIXSetPan(s.voice, s.pan);
        AXAddressBlock addr;
        addr.loopFlag = 1;
        addr.format = AX_FORMAT_ADPCM;
        addr.loopAddress = start;
        addr.endAddress = (s.aram_start + s.buffer_length) * 2 - 1;
        addr.currentAddress = start;
        AXSetVoiceAddr(s.voice, addr);
        AXAdpcmBlock adpcm;
        for (uint32_t i = 0; i < 16; ++i) adpcm.coef[i] = int16_t(s.info->adpcmcoef[i]);
        adpcm.gain = s.info->gain;
        adpcm.predScale = s.info->pred_scale;
        adpcm.yn1 = int16_t(s.info->yn1);
        adpcm.yn2 = int16_t(s.info->yn2);
        AXSetVoiceAdpcm(s.voice, adpcm);
        AXSetVoiceType(s.voice, AX_VOICE_STREAM);
        // A 16.16 fixed-point ratio of the sound's rate to the mixer's, so equal rates give 65536
        // and an frq of 16014 gives 32767, about half speed.
        AXSetVoiceSrc(s.voice, AX_SRC_4TAP, uint32_t(65536.0f * float(s.info->frq) / kStreamRateBase));
    }
    // Set past the middle on purpose: the first Update finds the voice below it, takes that for a
    // wrap and fetches half 1 while half 0 plays. In the example above it is 0x2802, with the
    // middle at 0x2800.
    s.last_position = start + s.buffer_length;
    s.flags = uint8_t(s.flags & ~Stream::paused);
    ENGCAudioStreamer_disable_IRQ();
    CopyHalf(s, 0);
    // Called directly, as the copy into the playback buffer is already done when CopyHalf returns.
    ENGCAudioStreamer_arq_callback(stream);
    ENGCAudioStreamer_enable_IRQ();
}

void ENGCAudioStreamer_arq_callback(Stream* stream)
{
    Stream& s = *stream;
    if (Stream* const partner = PartnerOf(s)) {
        // The first half of a pair to get here only marks itself as waiting. The second then
        // starts both voices in one go, which keeps left and right in step.
        if (partner->state != SS_STEREOACTIVEWAIT) {
            s.state = SS_STEREOACTIVEWAIT;
            return;
        }
        RunAudible(*partner);
        partner->state = SS_ACTIVE;
    }
    RunAudible(s);
    s.state = SS_ACTIVE;
}

void shutdown_stream(Stream* stream)
{
    Silence(*stream);
    // The voice stops at once, but a pending read still writes into the buffer, so the release is
    // left to dvd_callback when that read completes.
    if (stream->flags & Stream::dvd_pending) {
        stream->flags |= Stream::shutdown_pending;
    } else {
        CloseAndRelease(*stream);
    }
}

void stream_data(Stream* stream)
{
    Stream& s = *stream;
    const uint32_t half = s.buffer_index == 1 ? kStreamHalfBytes : 0;
    uint8_t* const target = s.buffer + half;
    // Guards the unsigned subtraction, as play_offset starts at one half even when the sound is
    // shorter. Were a half 4096 bytes and the sound 10000, the reads would be 4096, 4096 and 1808,
    // the last padded with 2288 zeros, and then size is 0.
    const uint32_t remaining = s.play_offset < s.total_length ? s.total_length - s.play_offset : 0;
    const uint32_t size = remaining < kStreamHalfBytes ? remaining : kStreamHalfBytes;
    if (size < kStreamHalfBytes) std::memset(target + size, 0, kStreamHalfBytes - size);
    if (size == 0) {
        CopyHalf(s, half);
        if (s.info->flags & NGCStreamInfo::looped) {
            s.play_offset = 0;
        } else if (s.flags & Stream::active) {
            // The first time the data runs out, the last real half has only begun to play, so the
            // stream is merely marked as ending. The next call comes once that half has played,
            // and shuts the stream down.
            s.flags = uint8_t(s.flags & ~Stream::active);
        } else {
            shutdown_stream(stream);
            return;
        }
    } else if (DVDReadAsyncPrio(&s.file_info, target, int32_t(size), int32_t(s.info->offset + s.play_offset),
                                dvd_callback, kReadPriority)) {
        // Update calls this with interrupts off, so the completion cannot run before the mark, the
        // offset and buffer_index are all up to date.
        s.flags |= Stream::dvd_pending;
        s.play_offset += size;
    } else {
        // A refused read never completes: the stream ends as a failed one.
        Silence(s);
        CloseAndRelease(s);
        return;
    }
    // Flipped when the read is issued, not when it ends, so dvd_callback must copy the half
    // opposite to the index.
    s.buffer_index ^= 1;
}

void stream_update_handler(Stream* stream, bool wrapped, bool crossed)
{
    Stream& s = *stream;
    if (s.flags & Stream::start_shutdown) {
        // Comes round on each Update while a read is in flight; testing shutdown_pending keeps the
        // shutdown from being started again.
        if (s.state != SS_FREE && !(s.flags & Stream::shutdown_pending)) shutdown_stream(stream);
        return;
    }
    if (wrapped || crossed) stream_data(stream);
}

void ENGCAudioStreamer_stream_free(Stream* stream)
{
    // Null is accepted because Free passes both links of a stream, and at least one is null. The
    // stream is only muted and marked here; the next Update takes it down.
    if (!stream || stream->state == SS_FREE || (stream->flags & Stream::start_shutdown)) return;
    if (stream->voice) {
        MIXSetFader(stream->voice, MIX_SILENCE_DB);
        MIXSetInput(stream->voice, MIX_SILENCE_DB);
    }
    stream->flags |= Stream::start_shutdown;
}

void dvd_callback(int32_t result, DVDFileInfo* fileInfo)
{
    ENGCAudioStreamer_disable_IRQ();
    Stream* stream = nullptr;
    for (Stream& s : ENGCAudioStreamer_streams) {
        if (&s.file_info == fileInfo) stream = &s;
    }
    // A completion that arrives for a stream already released is dropped, as there is nothing left
    // to update.
    if (!stream || stream->state == SS_FREE) {
        ENGCAudioStreamer_enable_IRQ();
        return;
    }
    Stream& s = *stream;
    s.flags = uint8_t(s.flags & ~Stream::dvd_pending);
    // Tested before the result, since a stream waiting to be shut down is released whether its
    // read succeeded or not.
    if (s.flags & Stream::shutdown_pending) {
        s.flags = uint8_t(s.flags & ~Stream::shutdown_pending);
        CloseAndRelease(s);
    } else if (result < 0 || DVDGetCommandBlockStatus(&fileInfo->block) != DVD_STATE_IDLE) {
        if (s.flags & Stream::active) Silence(s);
        CloseAndRelease(s);
    } else if (s.state == SS_INITIAL_FILL) {
        Stream* const partner = PartnerOf(s);
        if (!partner) {
            activate_stream(stream);
        } else if (partner->state == SS_STEREOSYNCWAIT) {
            // The waiting partner goes first and stops at SS_STEREOACTIVEWAIT; activating this
            // stream then starts both.
            activate_stream(partner);
            activate_stream(stream);
        } else {
            s.state = SS_STEREOSYNCWAIT;
        }
    } else if (s.state == SS_ACTIVE) {
        // buffer_index has already moved on, so 0 means that the data just read is in the second
        // half.
        CopyHalf(s, s.buffer_index == 0 ? kStreamHalfBytes : 0);
    }
    ENGCAudioStreamer_enable_IRQ();
}

ENGCAudioStreamer::ENGCAudioStreamer()
{
    for (Stream& s : ENGCAudioStreamer_streams) {
        s = Stream{};
        s.buffer = static_cast<uint8_t*>(ContainerHeapAlloc(MainHeap(), kStreamBufferBytes, kBufferAlignment));
        void* const playback = ContainerHeapAlloc(AudioHeap(), kStreamBufferBytes, kBufferAlignment);
        // Kept as a window offset, where 0 doubles as the mark for no playback buffer, the value
        // get_free tests.
        s.aram_start = playback ? OSWindowOffset(playback) : 0;
        s.voice = AXAcquireVoice(kStreamVoicePriority, ENGCAudioStreamer_ax_drop_voice_callback, 0);
        if (s.voice) MIXInitChannel(s.voice, 0, MIX_SILENCE_DB, MIX_SILENCE_DB, MIX_SILENCE_DB, 0, s.pan, 127, 0);
    }
    next_stream_handle = 0;
    ENGCAudioStreamer_irq_counter = 0;
}

// Every stream is closed before its buffers go: a read still queued for it
// would otherwise be copied into freed memory.
ENGCAudioStreamer::~ENGCAudioStreamer()
{
    for (uint32_t i = kStreamCount; i-- > 0;) {
        Stream& s = ENGCAudioStreamer_streams[i];
        ENGCAudioStreamer_disable_IRQ();
        // The voice is stopped before its playback buffer is freed, so it cannot go on reading
        // memory that has been given back.
        Silence(s);
        if (s.state != SS_FREE) CloseAndRelease(s);
        if (s.voice) {
            MIXReleaseChannel(s.voice);
            AXFreeVoice(s.voice);
        }
        ENGCAudioStreamer_enable_IRQ();
        ContainerHeapFree(MainHeap(), s.buffer);
        if (s.aram_start != 0) ContainerHeapFree(AudioHeap(), OSWindowPointer(s.aram_start));
        s = Stream{};
    }
}

uint32_t ENGCAudioStreamer::Allocate(NGCStreamInfo* info, uint8_t vol, uint8_t pan)
{
    if (!info) return kStreamNoHandle;
    ENGCAudioStreamer_disable_IRQ();
    Stream* const s = TakeStream();
    if (s) init_stream(s, info, vol, pan);
    info->handle = s ? s->handle : kStreamNoHandle;
    ENGCAudioStreamer_enable_IRQ();
    if (!s) return kStreamNoHandle;
    // Issued outside the section, once the stream is fully set up. If it fails, the stream is
    // already free again and only the caller's handle is left to clear.
    if (!StartFirstRead(*s)) info->handle = kStreamNoHandle;
    return info->handle;
}

uint32_t ENGCAudioStreamer::AllocateStereo(NGCStreamInfo* left, NGCStreamInfo* right, uint8_t vol)
{
    if (!left || !right) return kStreamNoHandle;
    ENGCAudioStreamer_disable_IRQ();
    Stream* const l = TakeStream();
    Stream* const r = l ? TakeStream() : nullptr;
    // A pair needs two streams, so when only one is free it is given back and the call fails.
    if (l && !r) Release(*l);
    if (r) {
        // Links, shared handle and both set-ups are finished before either read is issued, so
        // whichever completion comes first finds a partner to wait for.
        l->parent = r;
        r->child = l;
        r->handle = l->handle;
        init_stream(l, left, vol, 0);
        init_stream(r, right, vol, 127);
    }
    const uint32_t handle = r ? l->handle : kStreamNoHandle;
    left->handle = right->handle = handle;
    ENGCAudioStreamer_enable_IRQ();
    if (!r) return kStreamNoHandle;
    // A failed start frees its own half. The right half, whose read was
    // never issued, goes at once; the left, whose read is pending, waits
    // for it.
    if (!StartFirstRead(*l)) {
        ENGCAudioStreamer_disable_IRQ();
        CloseAndRelease(*r);
        ENGCAudioStreamer_enable_IRQ();
    } else if (!StartFirstRead(*r)) {
        // The failed right half has already unlinked itself, so the handle now finds the left one
        // alone and marks it for shutdown.
        Free(handle);
    } else {
        return handle;
    }
    left->handle = right->handle = kStreamNoHandle;
    return kStreamNoHandle;
}

bool ENGCAudioStreamer::Free(uint32_t handle)
{
    return WithStream(handle, [](Stream& s) {
        Stream* const child = s.child;
        Stream* const parent = s.parent;
        ENGCAudioStreamer_stream_free(&s);
        ENGCAudioStreamer_stream_free(child);
        ENGCAudioStreamer_stream_free(parent);
    });
}

void ENGCAudioStreamer::Pause(uint32_t handle)
{
    WithStream(handle, [](Stream& s) {
        Silence(s);
        s.flags |= Stream::paused;
    });
}

void ENGCAudioStreamer::Resume(uint32_t handle)
{
    WithStream(handle, [](Stream& s) {
        s.flags = uint8_t(s.flags & ~Stream::paused);
        // A stream still filling starts its voice when it is activated.
        if (s.voice && s.state == SS_ACTIVE) {
            // The saved volume is applied again because Pause pulled the fader down to silence.
            AXSetVoiceState(s.voice, AX_VOICE_RUN);
            MIXSetFader(s.voice, ENGCAudioStreamer_GetDB(s.vol));
        }
    });
}

// True from allocation until the release, so also while the first read is pending or after Free,
// until the shutdown is complete.
bool ENGCAudioStreamer::IsActive(uint32_t handle) const { return get_private_index(handle) >= 0; }

bool ENGCAudioStreamer::AnyIsActive() const
{
    for (const Stream& s : ENGCAudioStreamer_streams) {
        if (s.state != SS_FREE) return true;
    }
    return false;
}

void ENGCAudioStreamer::SetVolume(uint32_t handle, uint8_t vol)
{
    WithStream(handle, [vol](Stream& s) {
        // Raising the fader of a stream being freed would make it heard again.
        if (s.flags & Stream::start_shutdown) return;
        // Only stored during the first fill; RunAudible applies it when the voice starts. While
        // paused it is likewise only stored, for Resume to apply.
        if (s.state == SS_INITIAL_FILL) {
            s.vol = vol;
            return;
        }
        const Stream* const partner = PartnerOf(s);
        if (s.state != SS_ACTIVE || (partner && partner->state != SS_ACTIVE)) return;
        s.vol = vol;
        if (s.voice && !(s.flags & Stream::paused)) MIXSetFader(s.voice, ENGCAudioStreamer_GetDB(vol));
    });
}

void ENGCAudioStreamer::SetPan(uint32_t handle, uint8_t pan)
{
    WithStream(handle, [pan](Stream& s) {
        s.pan = pan;
        if (s.voice) MIXSetPan(s.voice, pan);
    });
}

void ENGCAudioStreamer::Update()
{
    ENGCAudioStreamer_disable_IRQ();
    for (Stream& s : ENGCAudioStreamer_streams) {
        // A paused stream or one with a read pending is skipped and keeps its last_position, so a
        // boundary passed during the read is still noticed by the first Update after it.
        const bool running = s.state == SS_ACTIVE && !(s.flags & (Stream::paused | Stream::dvd_pending));
        // A stream marked for shutdown is handled even when paused or waiting for a read, as this
        // is where Free takes effect.
        if (!(s.flags & Stream::start_shutdown) && !running) continue;
        bool wrapped = false;
        bool crossed = false;
        if (s.voice) {
            const uint32_t p = AXGetVoiceCurrentAddr(s.voice);
            const uint32_t mid = s.aram_start * 2 + s.buffer_length;
            // Falling below the last position means the voice looped back into the first half;
            // passing mid means it entered the second. Only two positions are compared, so Update
            // must run at least once in the time a half takes to play.
            wrapped = p < s.last_position;
            crossed = p >= mid && s.last_position < mid;
            s.last_position = p;
        }
        stream_update_handler(&s, wrapped, crossed);
    }
    ENGCAudioStreamer_enable_IRQ();
}
