/*
 * Plays one movie at a time through threads joined by message queues. A reader fills buffers from
 * the disc, an audio and a video decoder turn them into samples and textures, and PlayControl
 * picks the picture to show at each retrace while the audio mix uses up the samples. For a movie
 * held in memory the decoders walk the data themselves and no reader runs. Calls go in the order
 * open, create buffers, prepare, play, stop, close. The threads and interrupt callbacks share
 * ActivePlayer, so state changes that must hold together are made with interrupts off.
 */
#include "common/engine/ngc/ENgcMoviePlayer.h"

#include "common/base/core/AllocGroup.h"
#include "common/base/core/ByteOrder.h"
#include "common/base/core/EMsgQueue.h"
#include "common/base/core/Numeric.h"
#include "platform/os/OSCache.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSLockedRead.h"
#include "platform/os/OSThread.h"
#include "platform/thp/THP.h"

#include <cstring>

namespace ngcmovie {

// The threads and the interrupt callbacks get no argument that names a player; they work on this
// one.
THPPlayer ActivePlayer;

namespace {

constexpr int32_t kDiscPriority = 2;
constexpr int32_t kReadError = -1;
constexpr uint32_t kDiscAlign = 32;
constexpr int32_t kBlockAlign = 64;
// Nothing the player reads comes near this; a header naming more is bad.
constexpr uint32_t kLargestFrame = 16u << 20;
// Past this a block's size would not fit the alloc group's signed sizes.
constexpr uint32_t kLargestBlock = 1u << 30;

// Read buffers go round: free, filled by the reader, then through the second queue once the sound
// is decoded, and back to free after the video. A silent movie skips the second queue.
EMsgQueue FreeReadQueue;
EMsgQueue ReadedBufferQueue;
EMsgQueue ReadedBufferQueue2;
// Texture sets go from free to decoded, are displayed, wait in the used queue until drawn, and
// become free again.
EMsgQueue FreeTextureSetQueue;
EMsgQueue DecodedTextureSetQueue;
EMsgQueue UsedTextureSetQueue;
// The mix callback takes decoded sound buffers and hands them back here when their samples are
// used up.
EMsgQueue FreeAudioBufferQueue;
EMsgQueue DecodedAudioBufferQueue;
// Carries one answer from the threads to PlayerPrepare: 1 once the first picture is decoded, 0 on
// failure.
EMsgQueue PrepareReadyQueue;

OSThread ReadThread;
OSThread AudioDecodeThread;
OSThread VideoDecodeThread;
bool ReadThreadCreated = false;
bool AudioDecodeThreadCreated = false;
bool VideoDecodeThreadCreated = false;
// True until the first picture is decoded; as long as it holds, VideoDecode owes PlayerPrepare an
// answer.
bool First = true;

VIRetraceCallback OldVIPostCallback = nullptr;
// The largest header record, 48 bytes, rounds up to exactly this size; disc reads need the 32-byte
// alignment.
alignas(kDiscAlign) uint8_t WorkBuffer[64];
uint32_t RetraceHz = VI_RETRACE_HZ;

template <class T>
T* Take(EMsgQueue& queue, bool wait)
{
    uintptr_t message = 0;
    return queue.Receive(&message, wait) ? reinterpret_cast<T*>(message) : nullptr;
}

void Put(EMsgQueue& queue, const void* item) { queue.Send(reinterpret_cast<uintptr_t>(item), true); }

uint32_t RoundUp32(uint32_t n) { return (n + kDiscAlign - 1) / kDiscAlign * kDiscAlign; }

bool PrepareReady(bool ok) { return PrepareReadyQueue.Send(ok ? 1 : 0, false); }

[[noreturn]] void SuspendForever()
{
    // A thread that is done must neither return nor run on, so a stray resume only puts it back to
    // sleep; CancelThread ends it.
    for (;;) OSSuspendThread(OSGetCurrentThread());
}

using H = THPHeaderLayout;

uint32_t NumFrames() { return ActivePlayer.header.Get<H::numFrames>(); }
uint32_t Tracks() { return ActivePlayer.audioInfo.Get<THPAudioInfoLayout::sndNumTracks>(); }

// Whether the size bytes at offset lie inside the movie.
bool InMovie(uint64_t offset, uint64_t size)
{
    // The sum is 64-bit, so an offset near 4 GiB can't wrap round and pass. The end is exclusive.
    return offset >= ActivePlayer.movieStart && offset + size <= ActivePlayer.movieEnd;
}

// size bytes of the movie at offset into out, through the 64-byte block.
bool ReadRecord(uint32_t offset, uint32_t size, uint8_t* out)
{
    THPPlayer& p = ActivePlayer;
    if (size > sizeof(WorkBuffer) || !InMovie(offset, size)) return false;
    // Whole 32-byte units are read, so a 20-byte record fetches 32 bytes and only the first 20 are
    // copied out.
    const int32_t length = int32_t(RoundUp32(size));
    if (DVDReadPrio(&p.fileInfo, WorkBuffer, length, int32_t(offset), kDiscPriority) != length) return false;
    std::memcpy(out, WorkBuffer, size);
    return true;
}

// A frame's components, in table order, with where each one's data starts:
// false when the sizes do not fit in the frame's size bytes or a track holds
// more pairs than an audio buffer.
struct FrameParts {
    // Offsets count from the start of the frame; audioSize is one track's bytes, with the tracks
    // one after another.
    uint32_t video = 0, videoSize = 0;
    uint32_t audio = 0, audioSize = 0;
};

bool SplitFrame(const uint8_t* frame, uint32_t size, FrameParts& parts)
{
    const THPPlayer& p = ActivePlayer;
    const uint32_t count = p.compInfo.Get<THPFrameCompInfoLayout::numComponents>();
    // With video of 1,000 bytes and two sound tracks of 400, the data begins at 8 + 8 = 16, the
    // sound at 1,016, and the frame needs 1,816 bytes.
    uint64_t at = THP_FRAME_HEAD_BYTES + 4ull * count;
    if (at > size) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t bytes = LoadBE32(frame + THP_FRAME_HEAD_BYTES + 4 * i);
        if (p.compInfo.GetAt<THPFrameCompInfoLayout::frameComp>(i) == THP_AUDIO_COMP) {
            // Four bytes hold one stereo pair, and more pairs than audioMaxSamples wouldn't fit
            // the buffer AudioDecode fills.
            if (bytes / 4 > p.header.Get<H::audioMaxSamples>()) return false;
            parts.audio = uint32_t(at);
            parts.audioSize = bytes;
            at += uint64_t(bytes) * Tracks();
        } else {
            parts.video = uint32_t(at);
            parts.videoSize = bytes;
            at += bytes;
        }
        if (at > size) return false;
    }
    return true;
}

// Whether a frame of size bytes may be read at offset into a read buffer.
bool FrameReadable(int64_t offset, uint32_t size)
{
    // The read goes straight into a buffer of bufSize bytes, so the size must fit it and be whole
    // disc units.
    return size > 0 && size % kDiscAlign == 0 && size <= ActivePlayer.header.Get<H::bufSize>() &&
           offset >= 0 && InMovie(uint64_t(offset), size);
}

void ReadFailed(int32_t frame)
{
    ActivePlayer.dvdError = kReadError;
    // Only for the first frame is PlayerPrepare waiting. Later failures reach PlayControl through
    // dvdError, and it moves the player to its error state.
    if (frame == 0) PrepareReady(false);
    SuspendForever();
}

bool EndOfPass(int32_t framesDone)
{
    // Started at frame 10 of 100, the first pass ends after 90 frames and later ones after 100
    // more each.
    return uint32_t(framesDone + ActivePlayer.initReadFrame) % NumFrames() == 0;
}

// The in-memory movie's frames, walked as the reader walks the disc.
struct MemoryWalk {
    // Counts from the start of movieData, so the constructor takes the archive offset of the movie
    // data off. The frame number below runs on through loops.
    uint32_t at;
    uint32_t size;
    int32_t number = 0;

    MemoryWalk()
        : at(uint32_t(ActivePlayer.initOffset) - ActivePlayer.header.Get<H::movieDataOffsets>()),
          size(uint32_t(ActivePlayer.initReadSize))
    {
    }
    // The frame's bytes, or null (the player then in error) for one that
    // does not fit the movie's data.
    const uint8_t* Frame(FrameParts& parts) const
    {
        const THPPlayer& p = ActivePlayer;
        if (size == 0 || size > p.header.Get<H::bufSize>() ||
            uint64_t(at) + size > p.header.Get<H::movieDataSize>()) {
            return nullptr;
        }
        const uint8_t* const frame = p.movieData + at;
        return SplitFrame(frame, size, parts) ? frame : nullptr;
    }
    // On to the next frame; false at the end of a movie that does not loop.
    bool Next(const uint8_t* frame)
    {
        at += size;
        size = LoadBE32(frame);
        ++number;
        if (!EndOfPass(number)) return true;
        if (!(ActivePlayer.playFlag & 1)) return false;
        // Only the position goes back; size already holds what the last frame names as its next,
        // which must be the first frame's size for a loop.
        at = 0;
        return true;
    }
};

void AudioDecode(const uint8_t* frame, const FrameParts& parts)
{
    THPPlayer& p = ActivePlayer;
    // Waits until the mix has given a buffer back, which keeps this thread from running far ahead
    // of the playback.
    THPAudioBuffer* const buffer = PopFreeAudioBuffer();
    const uint8_t* const track = frame + parts.audio + uint64_t(parts.audioSize) * uint32_t(p.curAudioTrack);
    buffer->validSample =
        THPAudioDecode(buffer->buffer, track, parts.audioSize, p.header.Get<H::audioMaxSamples>(), 0);
    buffer->curPtr = buffer->buffer;
    PushDecodedAudioBuffer(buffer);
}

void VideoDecode(const uint8_t* frame, const FrameParts& parts, int32_t frameNumber)
{
    THPPlayer& p = ActivePlayer;
    THPTextureSet* const set = PopFreeTextureSet();
    const uint32_t x = p.videoInfo.Get<THPVideoInfoLayout::xSize>();
    const uint32_t y = p.videoInfo.Get<THPVideoInfoLayout::ySize>();
    const int32_t error = THPVideoDecode(frame + parts.video, parts.videoSize, set->ytexture, set->utexture,
                                         set->vtexture, x, y, p.thpWork);
    if (error != THP_VIDEO_OK) {
        p.videoError = error;
        if (First) PrepareReady(false);
        SuspendForever();
    }
    set->frameNumber = frameNumber;
    PushDecodedTextureSet(set);
    // PlayControl lowers the same count at the retrace interrupt, so the change must not be split.
    const bool level = OSDisableInterrupts();
    ++p.videoAhead;
    OSRestoreInterrupts(level);
    // Reported after the set is queued, so PlayerPrepare returns with a picture ready to show.
    if (First) {
        PrepareReady(true);
        First = false;
    }
}

bool VideoBehind()
{
    const bool level = OSDisableInterrupts();
    // Below zero means TakeFrame has asked for more pictures than were decoded or dropped.
    const bool behind = ActivePlayer.videoAhead < 0;
    OSRestoreInterrupts(level);
    return behind;
}

void CountDropped()
{
    const bool level = OSDisableInterrupts();
    // A dropped frame counts as delivered: at -2, two drops bring the count back to 0 and decoding
    // goes on.
    ++ActivePlayer.videoAhead;
    OSRestoreInterrupts(level);
}

bool IsLastFrameOfOnePass(int32_t frameNumber)
{
    const THPPlayer& p = ActivePlayer;
    // Started at 10 of 100 without looping, the last frame is number 89. It is decoded even when
    // late, so the movie ends on its final picture.
    return !(p.playFlag & 1) && uint32_t(frameNumber + p.initReadFrame) == NumFrames() - 1;
}

void* Reader(void*)
{
    THPPlayer& p = ActivePlayer;
    int64_t offset = p.initOffset;
    uint32_t size = uint32_t(p.initReadSize);
    for (int32_t frame = 0;; ) {
        THPReadBuffer* const buffer = PopFreeReadBuffer();
        FrameParts parts;
        if (!FrameReadable(offset, size) ||
            DVDReadPrio(&p.fileInfo, buffer->ptr, int32_t(size), int32_t(offset), kDiscPriority) != int32_t(size) ||
            !SplitFrame(buffer->ptr, size, parts)) {
            ReadFailed(frame);
        }
        // Read while this thread still owns the buffer; once pushed, it belongs to the decoders.
        const uint32_t next = LoadBE32(buffer->ptr);
        buffer->frameNumber = frame;
        PushReadedBuffer(buffer);
        offset += size;
        size = next;
        ++frame;
        if (!EndOfPass(frame)) continue;
        if (!(p.playFlag & 1)) SuspendForever();
        // Looping goes back to frame 0 even when playing began later; size already came from the
        // last frame's header.
        offset = p.header.Get<H::movieDataOffsets>();
    }
}

void* AudioDecoder(void*)
{
    for (;;) {
        THPReadBuffer* const buffer = PopReadedBuffer();
        FrameParts parts;
        // The reader has already accepted this frame's layout, so the result needs no test. The
        // buffer doesn't carry its size, hence the upper bound bufSize.
        SplitFrame(buffer->ptr, ActivePlayer.header.Get<H::bufSize>(), parts);
        AudioDecode(buffer->ptr, parts);
        // Passed on only now, as the video decoder frees the buffer when it is done.
        PushReadedBuffer2(buffer);
    }
}

void* VideoDecoder(void*)
{
    const THPPlayer& p = ActivePlayer;
    for (;;) {
        FrameParts parts;
        // Each late frame is skipped, raising the count by one, until the picture has caught up
        // with the sound. Without sound nothing lowers the count, so nothing is dropped.
        while (p.audioExist && VideoBehind()) {
            THPReadBuffer* const late = PopReadedBuffer2();
            if (IsLastFrameOfOnePass(late->frameNumber)) {
                SplitFrame(late->ptr, p.header.Get<H::bufSize>(), parts);
                VideoDecode(late->ptr, parts, late->frameNumber);
            } else {
                CountDropped();
            }
            PushFreeReadBuffer(late);
        }
        // A silent movie has no audio decoder to fill the second queue; waiting there would never
        // end.
        THPReadBuffer* const buffer = p.audioExist ? PopReadedBuffer2() : PopReadedBuffer();
        SplitFrame(buffer->ptr, p.header.Get<H::bufSize>(), parts);
        VideoDecode(buffer->ptr, parts, buffer->frameNumber);
        PushFreeReadBuffer(buffer);
    }
}

void* AudioDecoderForOnMemory(void*)
{
    for (MemoryWalk walk;;) {
        FrameParts parts;
        const uint8_t* const frame = walk.Frame(parts);
        if (!frame) ReadFailed(walk.number);
        AudioDecode(frame, parts);
        if (!walk.Next(frame)) SuspendForever();
    }
}

void* VideoDecoderForOnMemory(void*)
{
    const THPPlayer& p = ActivePlayer;
    for (MemoryWalk walk;;) {
        FrameParts parts;
        const uint8_t* const frame = walk.Frame(parts);
        if (!frame) ReadFailed(walk.number);
        // The same rule as in VideoDecoder: drop when late, except for the last frame of a single
        // pass.
        if (!(p.audioExist && VideoBehind()) || IsLastFrameOfOnePass(walk.number)) {
            VideoDecode(frame, parts, walk.number);
        } else {
            CountDropped();
        }
        if (!walk.Next(frame)) SuspendForever();
    }
}

bool CreateThread(OSThread& thread, bool& created, void* (*body)(void*), int32_t priority)
{
    // The thread doesn't run until StartThread resumes it, which lets PlayerPrepare fill the
    // queues first.
    created = OSCreateThread(&thread, body, nullptr, nullptr, kThreadStackBytes, priority, OS_THREAD_ATTR_DETACH);
    return created;
}

void StartThread(OSThread& thread, bool created)
{
    if (created) OSResumeThread(&thread);
}

void CancelThread(OSThread& thread, bool& created)
{
    if (!created) return;
    OSCancelThread(&thread);
    created = false;
}

bool CreateReadThread(int32_t priority) { return CreateThread(ReadThread, ReadThreadCreated, Reader, priority); }
void ReadThreadStart() { StartThread(ReadThread, ReadThreadCreated); }
void ReadThreadCancel() { CancelThread(ReadThread, ReadThreadCreated); }

bool CreateAudioDecodeThread(int32_t priority, bool onMemory)
{
    return CreateThread(AudioDecodeThread, AudioDecodeThreadCreated,
                        onMemory ? AudioDecoderForOnMemory : AudioDecoder, priority);
}
void AudioDecodeThreadStart() { StartThread(AudioDecodeThread, AudioDecodeThreadCreated); }
void AudioDecodeThreadCancel() { CancelThread(AudioDecodeThread, AudioDecodeThreadCreated); }

bool CreateVideoDecodeThread(int32_t priority, bool onMemory)
{
    return CreateThread(VideoDecodeThread, VideoDecodeThreadCreated,
                        onMemory ? VideoDecoderForOnMemory : VideoDecoder, priority);
}
void VideoDecodeThreadStart() { StartThread(VideoDecodeThread, VideoDecodeThreadCreated); }
void VideoDecodeThreadCancel() { CancelThread(VideoDecodeThread, VideoDecodeThreadCreated); }

void CancelAllThreads()
{
    ReadThreadCancel();
    AudioDecodeThreadCancel();
    VideoDecodeThreadCancel();
}

// The header's sizes, each checked against the movie it describes.
bool HeaderFits(const THPHeader& h, uint32_t length)
{
    const uint32_t frames = h.Get<H::numFrames>();
    const uint32_t buf = h.Get<H::bufSize>();
    const uint32_t first = h.Get<H::firstFrameSize>();
    const uint32_t data = h.Get<H::movieDataOffsets>();
    const float rate = h.Get<H::frameRate>();
    // Written as !(rate > 0) so that a NaN is refused as well as zero and negative rates.
    if (frames == 0 || buf == 0 || first == 0 || h.Get<H::movieDataSize>() == 0 || !(rate > 0.0f)) return false;
    if (buf > kLargestFrame || buf > length || first > buf) return false;
    // These offsets still count from the start of the movie; 64-bit sums keep a huge value from
    // wrapping below length.
    if (uint64_t(data) + h.Get<H::movieDataSize>() > length) return false;
    if (uint64_t(h.Get<H::audioMaxSamples>()) * 4 > buf) return false;
    const uint32_t table = h.Get<H::offsetDataOffsets>();
    return table == 0 || uint64_t(table) + 4ull * frames <= length;
}

bool ReadComponents()
{
    THPPlayer& p = ActivePlayer;
    // The descriptions follow the table in its order, so with video first they lie 20 and 32 bytes
    // past its start.
    uint32_t at = p.header.Get<H::compInfoDataOffsets>();
    if (!ReadRecord(at, THPFrameCompInfoLayout::kStoredSize, p.compInfo.Bytes())) return false;
    at += THPFrameCompInfoLayout::kStoredSize;
    const uint32_t count = p.compInfo.Get<THPFrameCompInfoLayout::numComponents>();
    if (count == 0 || count > THP_COMP_MAX) return false;
    bool video = false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t type = p.compInfo.GetAt<THPFrameCompInfoLayout::frameComp>(i);
        // A second video or audio component, or an unknown type, is refused, so one record of each
        // is enough. audioExist must be false on entry; PlayerOpen clears it.
        if (type == THP_VIDEO_COMP && !video) {
            if (!ReadRecord(at, THPVideoInfoLayout::kStoredSize, p.videoInfo.Bytes())) return false;
            at += THPVideoInfoLayout::kStoredSize;
            video = true;
        } else if (type == THP_AUDIO_COMP && !p.audioExist) {
            if (!ReadRecord(at, THPAudioInfoLayout::kStoredSize, p.audioInfo.Bytes())) return false;
            at += THPAudioInfoLayout::kStoredSize;
            p.audioExist = true;
        } else {
            return false;
        }
    }
    const uint32_t x = p.videoInfo.Get<THPVideoInfoLayout::xSize>();
    const uint32_t y = p.videoInfo.Get<THPVideoInfoLayout::ySize>();
    const bool sized = x > 0 && y > 0 && x <= THP_SIZE_MAX && y <= THP_SIZE_MAX && x % THP_SIZE_ALIGNMENT == 0 &&
                       y % THP_SIZE_ALIGNMENT == 0;
    const bool sounded = !p.audioExist || (p.audioInfo.Get<THPAudioInfoLayout::sndNumTracks>() > 0 &&
                                           p.header.Get<H::audioMaxSamples>() > 0);
    return video && sized && sounded;
}

// Turns the header's movie offsets into archive offsets; false when one
// would not fit.
bool Rebase(uint32_t offset)
{
    THPHeader& h = ActivePlayer.header;
    const uint32_t from[] = {h.Get<H::compInfoDataOffsets>(), h.Get<H::offsetDataOffsets>(),
                             h.Get<H::movieDataOffsets>(), h.Get<H::finalFrameDataOffsets>()};
    // Tested before the first Set, so a refusal leaves the header as it was.
    for (const uint32_t v : from) {
        if (uint64_t(v) + offset > UINT32_MAX) return false;
    }
    h.Set<H::compInfoDataOffsets>(from[0] + offset);
    // Zero stays zero, as ChooseStart reads it as no table.
    if (from[1] != 0) h.Set<H::offsetDataOffsets>(from[1] + offset);
    h.Set<H::movieDataOffsets>(from[2] + offset);
    h.Set<H::finalFrameDataOffsets>(from[3] + offset);
    return true;
}

void* AllocBlock(EAllocGroup& group, uint32_t size)
{
    // The cap comes first, so rounding and the signed cast can't overflow. The rounding gives disc
    // reads room for a whole last unit.
    if (size > kLargestBlock) return nullptr;
    return group.Alloc(int32_t(RoundUp32(size)), kBlockAlign);
}

bool CreateQueues()
{
    // The used queue isn't among these: PlayerInitQueues makes it during PlayerInit, and
    // PlayerStop empties it.
    bool ok = FreeReadQueue.Create(int(kReadBufferCount)) && ReadedBufferQueue.Create(int(kReadBufferCount)) &&
              ReadedBufferQueue2.Create(int(kReadBufferCount)) &&
              FreeTextureSetQueue.Create(int(kTextureSetCount)) &&
              DecodedTextureSetQueue.Create(int(kTextureSetCount)) &&
              FreeAudioBufferQueue.Create(int(kAudioBufferCount)) &&
              DecodedAudioBufferQueue.Create(int(kAudioBufferCount));
    return ok && PrepareReadyQueue.Create(1);
}

// The entry n of the frame offset table.
bool OffsetEntry(uint32_t n, uint32_t& entry)
{
    uint8_t bytes[4];
    if (!ReadRecord(ActivePlayer.header.Get<H::offsetDataOffsets>() + 4 * n, 4, bytes)) return false;
    entry = LoadBE32(bytes);
    return true;
}

bool ChooseStart(int32_t frame)
{
    THPPlayer& p = ActivePlayer;
    const THPHeader& h = p.header;
    if (frame == 0) {
        p.initOffset = int32_t(h.Get<H::movieDataOffsets>());
        p.initReadSize = int32_t(h.Get<H::firstFrameSize>());
        p.initReadFrame = 0;
        return true;
    }
    if (frame < 0 || h.Get<H::offsetDataOffsets>() == 0 || uint32_t(frame) >= NumFrames()) return false;
    // Entry n is where frame n ends, counted from the start of the movie data. With entries 1,000
    // and 2,500, frame 1 starts at 1,000 and has 1,500 bytes; frame 0 needs no table.
    uint32_t begin = 0, end = 0;
    if (!OffsetEntry(uint32_t(frame) - 1, begin) || !OffsetEntry(uint32_t(frame), end) || end <= begin) return false;
    const uint64_t at = uint64_t(h.Get<H::movieDataOffsets>()) + begin;
    if (!InMovie(at, end - begin)) return false;
    p.initOffset = int32_t(at);
    p.initReadSize = int32_t(end - begin);
    p.initReadFrame = frame;
    return true;
}

// Interlaced material starts on its own field: the even one for bit 0,
// the odd one for bit 1. The fields alternate at each retrace.
uint32_t StartField()
{
    const uint32_t type = ActivePlayer.videoInfo.Get<THPVideoInfoLayout::videoType>();
    return (type & 1) ? 0 : 1;
}

bool Interlaced() { return (ActivePlayer.videoInfo.Get<THPVideoInfoLayout::videoType>() & 3) != 0; }

bool ProperTimingForStart(uint32_t retrace)
{
    // With bit 0 set the start field is 0, so retrace 7 fits because 8 is even, and retrace 8
    // doesn't.
    return !Interlaced() || (retrace + 1) % 2 == StartField();
}

bool ProperTimingForGettingNextFrame(uint32_t retrace)
{
    THPPlayer& p = ActivePlayer;
    if (Interlaced()) return (retrace + 1) % 2 == StartField();
    // 100 × the rate in single precision, truncated; the rest in 64 bits.
    const float rate100 = 100.0f * p.header.Get<H::frameRate>();
    const int64_t perRetrace = ConsoleFloatToS32(rate100);
    const int64_t divisor = RetraceHz == 50 ? 5000 : 5994;
    // At 30 frames a second and a divisor of 5994, retrace 1 gives 3000 / 5994 = 0 and retrace 2
    // gives 6000 / 5994 = 1, so the picture first moves at retrace 2. Working from the total keeps
    // rounding errors from adding up.
    p.curCount = int32_t(p.retraceCount * perRetrace / divisor);
    if (p.curCount == p.prevCount) return false;
    p.prevCount = p.curCount;
    return true;
}

// The next decoded frame, when the picture may move on: with sound, only
// while it is less than two frames ahead of it; a frame due but not yet
// decoded still counts, so the decoder drops one to catch up.
THPTextureSet* TakeFrame()
{
    THPPlayer& p = ActivePlayer;
    if (!p.audioExist) return PopDecodedTextureSet(false);
    if (p.curVideoNumber - p.curAudioNumber >= 2) {
        // The mix plays the movie's sound only in this internal state, so setting it lets the
        // sound catch up after a pause.
        p.internalState = THP_PLAYER_PLAY;
        return nullptr;
    }
    THPTextureSet* const set = PopDecodedTextureSet(false);
    ++p.curVideoNumber;
    --p.videoAhead;
    return set;
}

bool PlayedToTheEnd(bool newFrame)
{
    const THPPlayer& p = ActivePlayer;
    if (p.playFlag & 1) return false;
    // The sound buffers are all taken and the last one is used up: started at 10 of 100, that is
    // 90 buffers.
    if (p.audioExist) return uint32_t(p.initReadFrame + p.curAudioNumber) == NumFrames() && !p.playAudioBuffer;
    // A picture taken at this retrace stays up until at least the next one.
    if (newFrame) return false;
    if (!p.dispTextureSet) return uint32_t(p.initReadFrame) == NumFrames();
    return uint32_t(p.dispTextureSet->frameNumber + p.initReadFrame + 1) == NumFrames();
}

}  // namespace

void PlayControl(uint32_t retrace)
{
    // The callback this one replaced comes first, before any early return, so it runs whether or
    // not a movie plays.
    if (OldVIPostCallback) OldVIPostCallback(retrace);
    THPPlayer& p = ActivePlayer;
    if (!p.open || p.state != THP_PLAYER_PLAY) return;
    if (p.dvdError || p.videoError) {
        p.state = p.internalState = THP_PLAYER_ERROR;
        return;
    }
    ++p.retraceCount;
    THPTextureSet* taken = nullptr;
    // PlayerPlay sets the count to -1, so the first retrace afterwards is 0. On the wrong field it
    // goes back to -1 and tries again.
    if (p.retraceCount == 0) {
        if (ProperTimingForStart(retrace)) {
            taken = TakeFrame();
        } else {
            p.retraceCount = -1;
        }
    } else {
        // From here the mix may play the movie's sound, one retrace after the start.
        if (p.retraceCount == 1) p.internalState = THP_PLAYER_PLAY;
        if (ProperTimingForGettingNextFrame(retrace)) taken = TakeFrame();
    }
    if (taken) {
        // Recycled once the graphics processor has drawn it.
        if (p.dispTextureSet) PushUsedTextureSet(p.dispTextureSet);
        p.dispTextureSet = taken;
    }
    if (PlayedToTheEnd(taken != nullptr)) p.state = p.internalState = THP_PLAYER_PLAYED;
}

void PushFreeReadBuffer(THPReadBuffer* buffer) { Put(FreeReadQueue, buffer); }
THPReadBuffer* PopFreeReadBuffer() { return Take<THPReadBuffer>(FreeReadQueue, true); }
void PushReadedBuffer(THPReadBuffer* buffer) { Put(ReadedBufferQueue, buffer); }
THPReadBuffer* PopReadedBuffer() { return Take<THPReadBuffer>(ReadedBufferQueue, true); }
void PushReadedBuffer2(THPReadBuffer* buffer) { Put(ReadedBufferQueue2, buffer); }
THPReadBuffer* PopReadedBuffer2() { return Take<THPReadBuffer>(ReadedBufferQueue2, true); }
THPTextureSet* PopFreeTextureSet() { return Take<THPTextureSet>(FreeTextureSetQueue, true); }
void PushFreeTextureSet(THPTextureSet* set) { Put(FreeTextureSetQueue, set); }
THPTextureSet* PopDecodedTextureSet(bool wait) { return Take<THPTextureSet>(DecodedTextureSetQueue, wait); }
void PushDecodedTextureSet(THPTextureSet* set) { Put(DecodedTextureSetQueue, set); }
// Called at the retrace interrupt, where waiting isn't allowed; the queue has a place for each
// set, so it needn't.
void PushUsedTextureSet(THPTextureSet* set) { UsedTextureSetQueue.Send(reinterpret_cast<uintptr_t>(set), false); }
THPTextureSet* PopUsedTextureSet() { return Take<THPTextureSet>(UsedTextureSetQueue, false); }
THPAudioBuffer* PopFreeAudioBuffer() { return Take<THPAudioBuffer>(FreeAudioBufferQueue, true); }
void PushFreeAudioBuffer(THPAudioBuffer* buffer)
{
    // The mix returns buffers from the audio interrupt, so this must not wait either.
    FreeAudioBufferQueue.Send(reinterpret_cast<uintptr_t>(buffer), false);
}
THPAudioBuffer* PopDecodedAudioBuffer(bool wait) { return Take<THPAudioBuffer>(DecodedAudioBufferQueue, wait); }
void PushDecodedAudioBuffer(THPAudioBuffer* buffer) { Put(DecodedAudioBufferQueue, buffer); }

void PlayerSetRetraceHzForHost(uint32_t hz) { RetraceHz = hz; }

bool PlayerInitQueues() { return UsedTextureSetQueue.Create(int(kTextureSetCount)); }

bool PlayerOpen(uint32_t offset, uint32_t length, bool onMemory)
{
    THPPlayer& p = ActivePlayer;
    if (p.open) return false;
    if (!DVDOpen(kMovieArchive, &p.fileInfo)) return false;
    p.movieStart = offset;
    // Cut at the archive's end, so that InMovie also refuses data that too large a length would
    // place past the file.
    p.movieEnd = uint64_t(offset) + length > p.fileInfo.length ? p.fileInfo.length : offset + length;
    p.audioExist = false;
    // The order matters: HeaderFits checks offsets that count from the movie's start, Rebase turns
    // them into archive offsets, and ReadComponents reads at those.
    const bool ok = ReadRecord(offset, THPHeaderLayout::kStoredSize, p.header.Bytes()) &&
                    p.header.Get<H::magic>() == THP_MAGIC && p.header.Get<H::version>() == THP_VERSION &&
                    HeaderFits(p.header, p.movieEnd - offset) && Rebase(offset) && ReadComponents();
    if (!ok) {
        DVDClose(&p.fileInfo);
        p.audioExist = false;
        return false;
    }
    const bool level = OSDisableInterrupts();
    p.state = p.internalState = THP_PLAYER_STOP;
    p.playFlag = 0;
    p.onMemory = onMemory;
    p.open = true;
    p.curVolume = p.targetVolume = 127.0f;
    p.rampCount = 0;
    OSRestoreInterrupts(level);
    return true;
}

bool PlayerClose()
{
    THPPlayer& p = ActivePlayer;
    if (!p.open || p.state != THP_PLAYER_STOP) return false;
    const bool level = OSDisableInterrupts();
    p.open = false;
    OSRestoreInterrupts(level);
    DVDClose(&p.fileInfo);
    return true;
}

bool PlayerCreateBuffers(EAllocGroup& group)
{
    THPPlayer& p = ActivePlayer;
    // On a later failure the blocks already taken stay in the group, and the caller has to free
    // it.
    if (!p.open || p.state != THP_PLAYER_STOP) return false;
    if (p.onMemory) {
        p.movieData = static_cast<uint8_t*>(AllocBlock(group, p.header.Get<H::movieDataSize>()));
        if (!p.movieData) return false;
    } else {
        for (THPReadBuffer& b : p.readBuffer) {
            b.ptr = static_cast<uint8_t*>(AllocBlock(group, p.header.Get<H::bufSize>()));
            if (!b.ptr) return false;
        }
    }
    // At 640 by 480 this is 307,200 bytes, and each chroma plane, half as wide and half as high,
    // has 76,800.
    const uint32_t lumaBytes = p.videoInfo.Get<THPVideoInfoLayout::xSize>() * p.videoInfo.Get<THPVideoInfoLayout::ySize>();
    for (THPTextureSet& set : p.textureSet) {
        set.ytexture = static_cast<uint8_t*>(AllocBlock(group, lumaBytes));
        set.utexture = static_cast<uint8_t*>(AllocBlock(group, lumaBytes / 4));
        set.vtexture = static_cast<uint8_t*>(AllocBlock(group, lumaBytes / 4));
        if (!set.ytexture || !set.utexture || !set.vtexture) return false;
        DCInvalidateRange(set.ytexture, lumaBytes);
        DCInvalidateRange(set.utexture, lumaBytes / 4);
        DCInvalidateRange(set.vtexture, lumaBytes / 4);
    }
    if (p.audioExist) {
        for (THPAudioBuffer& b : p.audioBuffer) {
            b.buffer = static_cast<int16_t*>(AllocBlock(group, p.header.Get<H::audioMaxSamples>() * 4));
            if (!b.buffer) return false;
            b.curPtr = b.buffer;
            b.validSample = 0;
        }
    }
    p.thpWork = AllocBlock(group, THP_WORK_AREA_BYTES);
    return p.thpWork != nullptr;
}

bool PlayerPrepare(int32_t frame, int32_t playFlag, int32_t audioTrack)
{
    THPPlayer& p = ActivePlayer;
    if (!p.open || p.state != THP_PLAYER_STOP || !ChooseStart(frame)) return false;
    if (p.audioExist) {
        if (audioTrack < 0 || uint32_t(audioTrack) >= Tracks()) return false;
        p.curAudioTrack = audioTrack;
    }
    // Bit 0 is the loop flag; the others are dropped.
    p.playFlag = uint8_t(playFlag & 1);
    p.videoAhead = 0;
    // Cleared before the threads start, or an old error would make PlayControl end the new movie
    // at once.
    p.dvdError = p.videoError = 0;
    First = true;
    if (!CreateQueues()) return false;
    bool created = false;
    if (p.onMemory) {
        // Rounded as AllocBlock rounded the block, so the longer read still fits.
        const uint32_t size = RoundUp32(p.header.Get<H::movieDataSize>());
        const uint32_t at = p.header.Get<H::movieDataOffsets>();
        created = InMovie(at, p.header.Get<H::movieDataSize>()) &&
                  DVDReadPrio(&p.fileInfo, p.movieData, int32_t(size), int32_t(at), kDiscPriority) == int32_t(size) &&
                  CreateVideoDecodeThread(kVideoDecoderPriority, true) &&
                  (!p.audioExist || CreateAudioDecodeThread(kAudioDecoderPriority, true));
    } else {
        created = CreateVideoDecodeThread(kVideoDecoderPriority, false) &&
                  (!p.audioExist || CreateAudioDecodeThread(kAudioDecoderPriority, false)) &&
                  CreateReadThread(kReaderPriority);
        for (THPReadBuffer& b : p.readBuffer) PushFreeReadBuffer(&b);
    }
    if (!created) {
        CancelAllThreads();
        return false;
    }
    for (THPTextureSet& set : p.textureSet) PushFreeTextureSet(&set);
    if (p.audioExist) {
        for (THPAudioBuffer& b : p.audioBuffer) PushFreeAudioBuffer(&b);
    }
    // By now the free buffers are queued. Starting a thread that wasn't created does nothing, so
    // silent and in-memory movies need no test here.
    VideoDecodeThreadStart();
    AudioDecodeThreadStart();
    ReadThreadStart();
    uintptr_t ready = 0;
    PrepareReadyQueue.Receive(&ready, true);
    if (!ready) {
        CancelAllThreads();
        p.dvdError = p.videoError = 0;
        return false;
    }
    const bool level = OSDisableInterrupts();
    p.internalState = THP_PLAYER_STOP;
    p.state = THP_PLAYER_PREPARE;
    p.dispTextureSet = nullptr;
    p.playAudioBuffer = nullptr;
    p.curVideoNumber = p.curAudioNumber = 0;
    p.retraceCount = 0;
    p.prevCount = p.curCount = 0;
    OSRestoreInterrupts(level);
    // Hooked in last, once the counters are reset. Until PlayerPlay, PlayControl only calls the
    // earlier callback.
    OldVIPostCallback = VISetPostRetraceCallback(PlayControl);
    return true;
}

bool PlayerPlay()
{
    THPPlayer& p = ActivePlayer;
    const bool level = OSDisableInterrupts();
    const bool ok = p.open && (p.state == THP_PLAYER_PREPARE || p.state == THP_PLAYER_PAUSE);
    if (ok) {
        p.state = THP_PLAYER_PLAY;
        p.prevCount = p.curCount = 0;
        // PlayControl adds one before it looks, so the next retrace counts as 0 and the picture
        // timing starts afresh.
        p.retraceCount = -1;
    }
    OSRestoreInterrupts(level);
    return ok;
}

bool PlayerPause()
{
    THPPlayer& p = ActivePlayer;
    const bool level = OSDisableInterrupts();
    const bool ok = p.state == THP_PLAYER_PLAY;
    // The outer state stops the picture and the inner one the movie's sound, which the mix then
    // leaves in its buffer.
    if (ok) p.state = p.internalState = THP_PLAYER_PAUSE;
    OSRestoreInterrupts(level);
    return ok;
}

void PlayerStop()
{
    THPPlayer& p = ActivePlayer;
    if (!p.open || p.state == THP_PLAYER_STOP) return;
    bool level = OSDisableInterrupts();
    // The callbacks see the stopped state first; then the hook is removed and the threads are
    // cancelled, so the decoders no longer write when the caller frees the buffers.
    p.state = p.internalState = THP_PLAYER_STOP;
    OSRestoreInterrupts(level);
    VISetPostRetraceCallback(OldVIPostCallback);
    OldVIPostCallback = nullptr;
    // Reads are synchronous here: none is left to cancel.
    CancelAllThreads();
    // Thrown away, as PlayerPrepare puts every texture set back in the free queue itself.
    while (PopUsedTextureSet()) {
    }
    level = OSDisableInterrupts();
    p.dispTextureSet = nullptr;
    p.playAudioBuffer = nullptr;
    p.rampCount = 0;
    p.curVolume = p.targetVolume;
    p.dvdError = p.videoError = 0;
    OSRestoreInterrupts(level);
}

const THPVideoInfo* PlayerGetVideoInfo() { return ActivePlayer.open ? &ActivePlayer.videoInfo : nullptr; }
const THPAudioInfo* PlayerGetAudioInfo()
{
    return ActivePlayer.open && ActivePlayer.audioExist ? &ActivePlayer.audioInfo : nullptr;
}
int32_t PlayerGetState() { return OSReadUnderInterruptLock(ActivePlayer.state); }

}  // namespace ngcmovie
