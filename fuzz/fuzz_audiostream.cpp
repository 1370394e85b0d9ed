// Plays arbitrary bytes as an entry of the audio-stream archive, as the
// music does: the audio device reads the entry's header, the stream player
// streams its data from the disc in lockstep for a few dozen event ticks,
// then the music stops. Byte 0: bit 0 loops the music; bits 1 and 2 put the
// entry that many 32-byte steps into the archive. Byte 1: that many bytes at
// the input's end lie in the archive behind the entry, not in it. Byte 2:
// the ticks played before the stop; from 225 on (2.25 s) the voice has
// crossed into the playback buffer's second half, so the refills run. The
// rest is the entry.
//
// A stream never reaches past its entry, and once stopped the music frees
// its streams and slots within a few ticks.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries made by
// the stream-entry writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/stdio/DbgTrace.h"
#include "common/base/core/EMemoryFile.h"
#include "common/engine/ngc/ENGCAudioStreamer.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/resource/AudioStream.h"
#include "common/engine/resource/KindManagers.h"
#include "fuzz/FuzzDisc.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSTestSupport.h"
#include "tools/DspAdpcm/AudioStreamEntryWriter.h"
#include "tools/DspAdpcm/DemoSamples.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

enum Flags : uint8_t { kLooped = 1 };

constexpr uint32_t kStreamId = 0x7E11u;
constexpr int32_t kFuzzAudioPriority = 16;
// The archive on the disc keeps one size, so the disc is mounted once; each
// input's bytes are written into it and taken out again.
constexpr uint32_t kArchiveBytes = 1u << 16;
constexpr uint32_t kMaxEntryBytes = kArchiveBytes - 3 * 32;
constexpr uint32_t kStopTicks = 8;
constexpr const char* kArchiveName = "DATA/AUDIOSTR.ARC";

Bytes Seed(uint8_t flags, uint8_t behind, uint8_t ticks, const Bytes& entry)
{
    Bytes seed{flags, behind, ticks};
    seed.insert(seed.end(), entry.begin(), entry.end());
    return seed;
}

void WriteSeeds(const std::string& dir)
{
    const Bytes tone = BuildAudioStreamEntry(DemoTonePcm(330.0f, 0.2f, 0.5f), kDemoSampleRate);
    WriteFuzzSeed(dir, "tone", Seed(0, 0, 20, tone));
    WriteFuzzSeed(dir, "tone-looped-offset", Seed(kLooped | 4, 0, 240, tone));
    Bytes tail = tone;
    tail.insert(tail.end(), 64, 0x77);
    WriteFuzzSeed(dir, "tone-then-other-bytes", Seed(kLooped, 64, 255, tail));
    std::vector<int16_t> surf = DemoSurfPcm();
    surf.resize(4000);
    WriteFuzzSeed(dir, "surf-22050", Seed(kLooped | 2, 0, 12, BuildAudioStreamEntry(surf, 22050)));
}

// The world the audio runs in for the whole run: lockstep time, the disc
// with the archive, the device started and the stream registered.
class AudioRun {
public:
    AudioRun() : m_archive(kArchiveBytes, 0), m_file(m_archive.data(), kArchiveBytes)
    {
        if (!TheFuzzDisc().Mount({{kArchiveName, m_archive}})) FuzzFail("the disc did not mount");
        m_host.open(TheFuzzDisc().Root() / kArchiveName, std::ios::in | std::ios::out | std::ios::binary);
        if (!m_host) FuzzFail("the archive did not open");
        gAudioEnabled = 1;
        gAudioInitialised = 0;
        gWarmupMilliCount = -1;
        _audiostreamman.Init("audiostreams");
        m_stream = new ERAudioStream;
        m_stream->m_pFile = &m_file;
        if (!_audiostreamman.AddResource(m_stream, kStreamId)) FuzzFail("the stream was not registered");
        m_audio.InitAudio();
    }

    // The entry's bytes at offset, and `behind` more after it in the archive.
    void Place(const uint8_t* data, uint32_t size, uint32_t offset, uint32_t behind)
    {
        std::fill(m_archive.begin(), m_archive.begin() + m_used, 0);
        std::copy(data, data + size, m_archive.begin() + offset);
        Write(std::max(m_used, offset + size));
        m_used = offset + size;
        m_stream->m_uStartOffset = offset;
        m_stream->m_uEndOffset = offset + (size - behind) - 1;
    }

    void Play(bool looped, uint32_t ticks)
    {
        m_audio.PlayMusic({kStreamId, looped});
        for (const Stream& s : ENGCAudioStreamer_streams) {
            if (s.state == SS_FREE || !s.info) continue;
            FuzzCheck(s.info->offset >= m_stream->m_uStartOffset &&
                          uint64_t(s.info->offset) + s.info->length <= uint64_t(m_stream->m_uEndOffset) + 1,
                      "a stream reaches past its entry");
        }
        Tick(ticks);
        m_audio.StopMusic();
        Tick(kStopTicks);
        for (const Stream& s : ENGCAudioStreamer_streams) FuzzCheck(s.state == SS_FREE, "a stopped stream was not freed");
        for (const NGCStreamInfo& slot : ENgcAudio_streams)
            FuzzCheck(slot.file_id == kStreamNoHandle, "a stopped stream kept its slot");
    }

private:
    // One event tick: two audio frames, then the device's update.
    void Tick(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i) {
            OSAdvanceLockstep(2 * (OS_TIMER_CLOCK / 200));
            m_audio.Update();
        }
    }

    void Write(uint32_t end)
    {
        m_host.seekp(0);
        m_host.write(reinterpret_cast<const char*>(m_archive.data()), std::streamsize(end));
        m_host.flush();
        if (!m_host) FuzzFail("the archive was not written");
    }

    Bytes m_archive;
    EMemoryFile m_file;
    std::fstream m_host;
    ERAudioStream* m_stream = nullptr;
    ENgcAudio m_audio;
    uint32_t m_used = 0;
};

AudioRun& Run()
{
    static AudioRun* const run = new AudioRun;
    return *run;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    SetDbgTraceCapture([](const char*, int, void*) {}, nullptr);
    static OSTestWorld world(kFuzzAudioPriority, 0, 86400);
    Run();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size - 3 > kMaxEntryBytes) return 0;
    const uint8_t flags = data[0];
    const uint32_t entryBytes = uint32_t(size - 3);
    const uint32_t behind = std::min<uint32_t>(data[1], entryBytes - 1);
    Run().Place(data + 3, entryBytes, 32 * ((flags >> 1) & 3), behind);
    Run().Play((flags & kLooped) != 0, data[2]);
    return 0;
}
