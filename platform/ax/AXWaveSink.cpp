/*
 * Records audio frames into a WAV file through a ring of 64 slots with one producer, QueueFrame,
 * and one consumer, WriterMain. A slot's full flag, changed under the lock, says which side owns
 * its samples, so the writer does its file work without holding the lock. Starting writes a header
 * with zero sizes, resets the ring, launches the thread and then installs the frame callback.
 * Stopping withdraws the callback, lets the writer drain the ring, joins it and rewrites the
 * header with the real count before committing.
 */
#include "platform/ax/AXWaveSink.h"

#include "platform/ax/AI.h"
#include "platform/ax/AX.h"
#include "platform/os/OSHostFolder.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr uint32_t kFrameValues = AX_FRAME_SAMPLES * 2;
constexpr uint32_t kHeaderBytes = 44;
// Frames queued and not yet written; a frame finding all of them taken
// waits for the writer, so no frame is lost in lockstep.
constexpr uint32_t kSlots = 64;
// 36 is the part of the 44-byte header that follows the first size field; 4 is the bytes of one
// stereo pair.
static_assert(uint64_t(AX_WAVE_MOST_SAMPLES) * 4 + 36 <= 0xFFFFFFFFu, "the header's sizes hold the most");
static_assert(AX_WAVE_MOST_SAMPLES % AX_FRAME_SAMPLES == 0, "whole frames");

struct Slot {
    std::array<int16_t, kFrameValues> values{};
    // While true the values belong to the writer; QueueFrame sets it after filling them and
    // WriterMain clears it after writing them.
    bool full = false;
};

// Shared between the audio frame and the writer, a host helper thread:
// host synchronisation, never the console's.
struct Sink {
    std::mutex lock;
    std::condition_variable changed;
    std::thread writer;
    std::array<Slot, kSlots> slots;
    // The slot QueueFrame fills next. The writer keeps its own index; both start at 0 and step by
    // one, so frames are written in queue order.
    uint32_t next = 0;
    uint32_t samples = 0;
    uint32_t mostSamples = AX_WAVE_MOST_SAMPLES;
    bool cut = false;
    bool stopping = false;
    // Set by the writer without the lock, so others read it only after the join.
    bool failed = false;
    OSHostOutputFile file;
};

// Never destroyed: the writer may still be joined after static destructors
// would have run. Made by the first start, so a run without a sink holds
// none of its memory.
Sink* s_sink = nullptr;

Sink& TheSink()
{
    if (!s_sink) s_sink = new Sink;
    return *s_sink;
}

void PutLE(uint8_t* p, uint32_t value, int bytes)
{
    // Lowest byte first on any host: 44 in four bytes is 2C 00 00 00.
    for (int i = 0; i < bytes; ++i) p[i] = uint8_t(value >> (8 * i));
}

std::array<uint8_t, kHeaderBytes> WaveHeader(uint32_t samples)
{
    constexpr uint32_t kChannels = 2, kBits = 16;
    const uint32_t dataBytes = samples * kChannels * (kBits / 8);
    std::array<uint8_t, kHeaderBytes> h{};
    const uint8_t tags[4][4] = {{'R', 'I', 'F', 'F'}, {'W', 'A', 'V', 'E'}, {'f', 'm', 't', ' '}, {'d', 'a', 't', 'a'}};
    std::copy(tags[0], tags[0] + 4, h.begin());
    PutLE(&h[4], 36 + dataBytes, 4);
    std::copy(tags[1], tags[1] + 4, h.begin() + 8);
    std::copy(tags[2], tags[2] + 4, h.begin() + 12);
    PutLE(&h[16], 16, 4);
    PutLE(&h[20], 1, 2);  // integer samples
    PutLE(&h[22], kChannels, 2);
    PutLE(&h[24], AX_SAMPLE_RATE, 4);
    PutLE(&h[28], AX_SAMPLE_RATE * kChannels * (kBits / 8), 4);
    PutLE(&h[32], kChannels * (kBits / 8), 2);
    PutLE(&h[34], kBits, 2);
    std::copy(tags[3], tags[3] + 4, h.begin() + 36);
    PutLE(&h[40], dataBytes, 4);
    return h;
}

void WriteSlot(Sink& sink, const Slot& slot)
{
    uint8_t bytes[kFrameValues * 2];
    // Going through uint16_t keeps a negative sample's bit pattern: -2 becomes 0xFFFE, stored as
    // FE FF.
    for (uint32_t i = 0; i < kFrameValues; ++i) PutLE(&bytes[2 * i], uint16_t(slot.values[i]), 2);
    // After a short write the remaining slots are still drained but not written, so QueueFrame
    // never waits on a writer that has given up.
    if (!sink.failed && sink.file.Write(bytes, sizeof bytes) != sizeof bytes) sink.failed = true;
}

void WriterMain(Sink* sink)
{
    uint32_t at = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(sink->lock);
            sink->changed.wait(hold, [&] { return sink->slots[at].full || sink->stopping; });
            // Stopping alone does not end the loop: slots fill in order, so only an empty one here
            // means nothing is left to write.
            if (!sink->slots[at].full) return;
        }
        WriteSlot(*sink, sink->slots[at]);
        {
            std::lock_guard<std::mutex> hold(sink->lock);
            sink->slots[at].full = false;
        }
        sink->changed.notify_all();
        at = (at + 1) % kSlots;
    }
}

// From the audio frame, under the interrupt lock.
void QueueFrame(const int16_t* frame)
{
    Sink& sink = TheSink();
    std::unique_lock<std::mutex> hold(sink.lock);
    // samples never passes mostSamples, so the subtraction cannot wrap. With a limit of 400, two
    // frames are taken and the third is left out, as 80 is less than 160.
    if (sink.mostSamples - sink.samples < AX_FRAME_SAMPLES) {
        sink.cut = true;
        return;
    }
    Slot& slot = sink.slots[sink.next];
    sink.changed.wait(hold, [&] { return !slot.full; });
    std::copy(frame, frame + kFrameValues, slot.values.begin());
    slot.full = true;
    sink.next = (sink.next + 1) % kSlots;
    sink.samples += AX_FRAME_SAMPLES;
    hold.unlock();
    sink.changed.notify_all();
}

}  // namespace

bool AXStartWaveSinkForHost(uint32_t mostSamples)
{
    Sink& sink = TheSink();
    if (sink.writer.joinable()) AXStopWaveSinkForHost();
    if (!sink.file.Open(AX_WAVE_FILE_NAME)) return false;
    const auto header = WaveHeader(0);
    if (sink.file.Write(header.data(), kHeaderBytes) != kHeaderBytes) {
        sink.file.Abandon();
        return false;
    }
    // The new writer begins at slot 0, so next has to return there too.
    sink.next = 0;
    sink.samples = 0;
    sink.mostSamples = std::min(mostSamples, AX_WAVE_MOST_SAMPLES);
    sink.cut = false;
    sink.stopping = false;
    sink.failed = false;
    for (Slot& slot : sink.slots) slot.full = false;
    sink.writer = std::thread(WriterMain, &sink);
    ai_internal::SetFrameSink(QueueFrame);
    AIInit(nullptr);
    return true;
}

bool AXStopWaveSinkForHost()
{
    if (!s_sink) return false;
    Sink& sink = *s_sink;
    if (!sink.writer.joinable()) return false;
    ai_internal::SetFrameSink(nullptr);
    {
        std::lock_guard<std::mutex> hold(sink.lock);
        sink.stopping = true;
    }
    sink.changed.notify_all();
    sink.writer.join();
    const auto header = WaveHeader(sink.samples);
    // The steps stop at the first failure, so a file whose header was not rewritten is never
    // committed.
    const bool written = !sink.failed && sink.file.Seek(0, 0) == 0 &&
                         sink.file.Write(header.data(), kHeaderBytes) == kHeaderBytes && sink.file.Commit();
    if (!written) {
        sink.file.Abandon();
        std::fprintf(stderr, "audio: cannot write %s into %s\n", AX_WAVE_FILE_NAME, OSGetHostFolder().c_str());
    } else if (sink.cut) {
        std::fprintf(stderr, "audio: %s holds the run's first %u s only, all its header can say\n",
                     AX_WAVE_FILE_NAME, sink.samples / AX_SAMPLE_RATE);
    }
    return written;
}

uint32_t AXGetWaveSamplesForHost()
{
    // Makes the sink's state if none exists, giving 0; after a stop the last count stays until the
    // next start.
    Sink& sink = TheSink();
    std::lock_guard<std::mutex> hold(sink.lock);
    return sink.samples;
}
