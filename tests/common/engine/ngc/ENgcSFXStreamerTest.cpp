// The effect streamer over the host's audio library: allocation of single
// and paired entries, volume and pan on the mixer, pause and resume, the
// end of a one-shot seen within a frame, a voice taken away, and the demo
// beep heard through the whole path into audio.wav.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/ngc/ENgcAudioSampleManager.h"
#include "common/engine/ngc/ENgcSFXStreamer.h"
#include "platform/ax/AI.h"
#include "platform/ax/AX.h"
#include "platform/ax/AXWaveSink.h"
#include "platform/ax/MIX.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSTestSupport.h"
#include "tests/platform/ax/AudioReset.h"
#include "tests/platform/ax/WaveFile.h"
#include "tests/platform/os/HostFolder.h"
#include "tools/DspAdpcm/DemoSamples.h"
#include "tools/DspAdpcm/SampleEntryWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// One audio frame, 5 ms, which is 160 samples at 32000 Hz.
constexpr OSTime kStreamerFrame = OS_TIMER_CLOCK / 200;

// The audio callback takes no argument, so it finds the streamer through this pointer.
ENgcSFXStreamer* s_streamer = nullptr;

void UpdateStreamer() { s_streamer->Update(); }

// Loads a built entry through the sample manager, reading it from memory as if from a file. The
// caller must release the result.
ERSampledata* LoadSample(const std::vector<uint8_t>& entry)
{
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    return static_cast<ERSampledata*>(_ngcAudioSampleMan.AllocateAndLoadResource(&file, uint32_t(entry.size()), 1));
}

// A sine with a period of 64 samples and a peak of 8000, so 500 Hz when played at 32000 Hz. Sample
// 16 is the first peak.
std::vector<int16_t> Tone(size_t count)
{
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i) pcm[i] = int16_t(8000.0 * std::sin(2.0 * std::numbers::pi * double(i) / 64.0));
    return pcm;
}

class ENgcSFXStreamerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AXResetForTest();
        MIXInit();
        AXInit();
        _ngcAudioSampleMan.Init("samples");
        m_streamer = new ENgcSFXStreamer;
        s_streamer = m_streamer;
        // Registered last: UpdateStreamer uses the pointer without a null check, so the streamer
        // must exist before the first callback.
        AXRegisterCallback(UpdateStreamer);
    }
    void TearDown() override
    {
        // Audio stops first, as the callback would otherwise reach samples and a streamer that are
        // being deleted.
        StopAudioForTest();
        for (ERSampledata* s : m_samples) s->SafeDelete();
        // Needed because one test calls TearDown and SetUp itself. Without it the fixture's final
        // TearDown would delete the first run's samples again.
        m_samples.clear();
        _ngcAudioSampleMan.Shutdown();
        delete m_streamer;
        s_streamer = nullptr;
    }

    ERSampledata* Sample(size_t samples, bool looping)
    {
        ERSampledata* const s = LoadSample(BuildSampleEntryFromPcm(Tone(samples), 32000, looping));
        // The list keeps the sample until TearDown, and lets tests name it again as m_samples[0]
        // or m_samples.back().
        m_samples.push_back(s);
        return s;
    }
    // The sample with a second channel of its own, as a two-channel load
    // would give it.
    ERSampledata* StereoSample()
    {
        ERSampledata* const s = Sample(320, false);
        s->m_pHeader2 = new sDSPADPCM(*s->m_pHeader);
        // Both channels play the same data; the second has just its own copy of the header.
        s->aram_location2 = s->aram_location;
        return s;
    }
    // The demo beep through the loader, the streamer, the library, the DMA
    // and the sink for 50 frames; the file's bytes.
    std::vector<uint8_t> RecordBeep()
    {
        // Declared first so that the folder outlives the recording and is still there when the
        // bytes are read back.
        HostFolder folder;
        ERSampledata* const beep = LoadSample(BuildSampleEntryFromPcm(DemoBeepPcm(), kDemoSampleRate, false));
        m_samples.push_back(beep);
        EXPECT_NE(beep->aram_location, 0u);
        EXPECT_TRUE(AXStartWaveSinkForHost());
        const uint32_t h = m_streamer->Allocate(beep, 127);
        m_streamer->Play(h, beep);
        RunFrames(50);
        // The sink is stopped before the file is read, so that the recording is finished.
        EXPECT_TRUE(AXStopWaveSinkForHost());
        return folder.Bytes(AX_WAVE_FILE_NAME);
    }
    static void RunFrames(uint32_t n) { OSAdvanceLockstep(OSTime(n) * kStreamerFrame); }

    // A member, so it is built before SetUp and destroyed after TearDown, and the streamer lives
    // wholly inside it.
    OSTestWorld m_world{24};
    ENgcSFXStreamer* m_streamer = nullptr;
    std::vector<ERSampledata*> m_samples;
};

TEST_F(ENgcSFXStreamerTest, TheSixtyThirdOneChannelAllocationGivesNone)
{
    ERSampledata* const s = Sample(140, false);
    // Handles are entry indexes given out from 0 upwards. Allocating alone occupies an entry;
    // nothing has to be played.
    for (uint32_t i = 0; i < kSFXStreamerVoices; ++i) EXPECT_EQ(m_streamer->Allocate(s, 100), i);
    EXPECT_EQ(m_streamer->Allocate(s, 100), kSFXNoHandle);
    m_streamer->Free(5);
    EXPECT_EQ(m_streamer->Allocate(s, 100), 5u) << "a freed entry is taken again";
}

TEST_F(ENgcSFXStreamerTest, APairTakesTwoEntriesPannedApartOrNoneAndFreeingTheFirstFreesBoth)
{
    ERSampledata* const mono = Sample(140, false);
    ERSampledata* const stereo = StereoSample();
    // Fills entries 0 to 60 and leaves 61 as the one free entry, too few for a pair.
    for (uint32_t i = 0; i + 1 < kSFXStreamerVoices; ++i) m_streamer->Allocate(mono, 100);
    EXPECT_EQ(m_streamer->Allocate(stereo, 100), kSFXNoHandle);
    EXPECT_EQ(ENgcSFXStreamer_voices[61].current_sample, nullptr) << "the one free entry stays free";
    // Now 0 and 61 are free. The pair takes both, which shows that its entries need not be
    // neighbours and are tied by child and parent.
    m_streamer->Free(0);
    const uint32_t h = m_streamer->Allocate(stereo, 90);
    ASSERT_EQ(h, 0u);
    const Voice& first = ENgcSFXStreamer_voices[0];
    const Voice& second = ENgcSFXStreamer_voices[61];
    EXPECT_EQ(first.child, 61);
    EXPECT_EQ(second.parent, 0);
    EXPECT_EQ(first.pan, 0);
    EXPECT_EQ(second.pan, 127);
    EXPECT_EQ(second.vol, 90);
    // Freeing the first entry follows its child link, so the caller needs no handle for the
    // second.
    m_streamer->Free(h);
    EXPECT_EQ(first.current_sample, nullptr);
    EXPECT_EQ(second.current_sample, nullptr);
}

TEST_F(ENgcSFXStreamerTest, VolumeAndPanReachTheMixer)
{
    const uint32_t h = m_streamer->Allocate(Sample(140, false), 127);
    m_streamer->SetPan(h, 0.0f);
    m_streamer->SetVolume(h, 0.5f);
    const Voice& e = ENgcSFXStreamer_voices[h];
    EXPECT_EQ(e.pan, 64);
    // Half of 127 is 63.5, cut to 63. The mixer's fader then gets the decibel value for 63, which
    // is -69.
    EXPECT_EQ(e.vol, 63);
    const MIXChannelForHost channel = MIXGetChannelForHost(e.voice);
    EXPECT_EQ(channel.pan, 64);
    EXPECT_EQ(channel.fader, -69);
    m_streamer->SetVolume(kSFXNoHandle, 0.0f);  // none: nothing happens
    EXPECT_EQ(e.vol, 63);
}

TEST_F(ENgcSFXStreamerTest, VolumesBecomeDecibels)
{
    const struct {
        uint8_t vol;
        // The steps around 12 and 13 matter: 13 still gives -224, while 12 already drops to the
        // same value as 0.
        int32_t db;
    } cases[] = {{127, 0}, {64, -68}, {63, -69}, {13, -224}, {12, -904}, {0, -904}};
    for (const auto& c : cases) EXPECT_EQ(ENgcSFXStreamer_GetDB(c.vol), c.db) << int(c.vol);
}

TEST_F(ENgcSFXStreamerTest, PlayOnAPausedVoiceResumesWhereItStopped)
{
    // One second of sound, so the voice cannot reach its end within the six frames this test runs.
    const uint32_t h = m_streamer->Allocate(Sample(32000, false), 127);
    m_streamer->Play(h, m_samples[0]);
    RunFrames(3);
    m_streamer->Pause(h);
    const AXVPB* const hw = ENgcSFXStreamer_voices[h].voice;
    const uint32_t at = AXGetVoiceCurrentAddr(hw);
    RunFrames(2);
    EXPECT_EQ(AXGetVoiceCurrentAddr(hw), at) << "paused";
    m_streamer->Play(h, m_samples[0]);
    // Read before another frame runs, so a restart would show here as a jump back to the start.
    EXPECT_EQ(AXGetVoiceCurrentAddr(hw), at) << "not restarted";
    RunFrames(1);
    EXPECT_GT(AXGetVoiceCurrentAddr(hw), at);
    EXPECT_TRUE(m_streamer->IsPlaying(h));
}

TEST_F(ENgcSFXStreamerTest, AOneShotStopsPlayingWithinAFrameOfItsEndAndALoopNever)
{
    for (const bool looping : {false, true}) {
        // 700 samples last a little over four frames of 160. The 40 frames below are 6400 samples,
        // enough for a loop to go round nine times.
        const uint32_t h = m_streamer->Allocate(Sample(700, looping), 127);
        m_streamer->Play(h, m_samples.back());
        const AXVPB* const hw = ENgcSFXStreamer_voices[h].voice;
        // 0 means the voice has not been seen to stop, which is why frames are counted from 1.
        uint32_t endedAt = 0;
        for (uint32_t frame = 1; frame <= 40; ++frame) {
            RunFrames(1);
            if (!endedAt && !AXIsVoiceRunning(hw)) endedAt = frame;
            // The frame in which the voice stops is not checked, since the streamer may notice the
            // end at its next update.
            if (endedAt && frame > endedAt) {
                EXPECT_FALSE(m_streamer->IsPlaying(h)) << "frame " << frame;
            }
        }
        EXPECT_EQ(endedAt != 0, !looping);
        EXPECT_EQ(m_streamer->IsPlaying(h), looping);
        m_streamer->Free(h);
    }
}

TEST_F(ENgcSFXStreamerTest, AnEntryWhoseVoiceWasTakenPlaysSilentlyAndCanBeFreed)
{
    // The streamer already holds 62 of the library's 64 voices. These two take the rest, so the
    // next request, at a higher priority, has to take one from the streamer.
    for (int i = 0; i < 2; ++i) ASSERT_NE(AXAcquireVoice(15, nullptr, 0), nullptr);
    ASSERT_NE(AXAcquireVoice(20, nullptr, 0), nullptr);
    EXPECT_EQ(ENgcSFXStreamer_voices[0].voice, nullptr) << "the drop callback forgot it";
    const uint32_t h = m_streamer->Allocate(Sample(140, false), 127);
    // An entry counts as free when it has no sample, even if it has lost its voice, so 0 is still
    // given out first.
    ASSERT_EQ(h, 0u);
    m_streamer->Play(h, m_samples[0]);
    EXPECT_TRUE(m_streamer->IsPlaying(h));
    m_streamer->Free(h);
    EXPECT_EQ(ENgcSFXStreamer_voices[0].current_sample, nullptr);
}

TEST_F(ENgcSFXStreamerTest, ASampleWithoutDataIsFlaggedPlayingButNeverStarted)
{
    ERSampledata* const silent = Sample(140, false);
    // The data is released while its location is still known. Setting the location to 0 afterwards
    // marks the sample as having none.
    _ngcAudioSampleMan.Free(static_cast<uint8_t*>(OSWindowPointer(silent->aram_location)));
    silent->aram_location = 0;
    const uint32_t h = m_streamer->Allocate(silent, 127);
    m_streamer->Play(h, silent);
    EXPECT_TRUE(m_streamer->IsPlaying(h));
    EXPECT_FALSE(AXIsVoiceRunning(ENgcSFXStreamer_voices[h].voice));
}

TEST_F(ENgcSFXStreamerTest, TheDemoBeepIsHeardAtFourHundredFortyHertzAndTwoRunsAreAlike)
{
    const std::vector<uint8_t> first = RecordBeep();
    // Rebuilds the audio, the manager and the streamer, so the second recording starts from the
    // same state as the first and can match it byte for byte.
    TearDown();
    SetUp();
    const std::vector<uint8_t> second = RecordBeep();
    EXPECT_EQ(first, second);

    // The recording's own folder went with RecordBeep, and ReadWave wants a path, so the bytes are
    // written out again here.
    HostFolder folder;
    {
        OSHostOutputFile out;
        ASSERT_TRUE(out.Open("beep.wav"));
        out.Write(first.data(), uint32_t(first.size()));
        ASSERT_TRUE(out.Commit());
    }
    const WaveFile w = ReadWave((folder.Root() / "beep.wav").string());
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.left.size(), 8000u) << "50 frames of 160";
    EXPECT_EQ(Rms(w.left, 0, 160), 0.0) << "the first frame plays before any mix";
    // Half level at full volume and centre pan: 0.5 / sqrt(2) of full scale.
    const double expected = 0.5 * 32767.0 / std::sqrt(2.0);
    // Each window is 3200 samples, 0.1 s or 44 periods at 440 Hz. They cover samples 1600 to 4800
    // and 4800 to 8000, so the second ends exactly with the file.
    for (const double at : {0.05, 0.15}) {
        const size_t from = size_t(at * 32000);
        EXPECT_NEAR(ZeroCrossingHz(w.left, from, 3200, 32000.0), 440.0, 10.0) << at << " s";
        EXPECT_NEAR(Rms(w.left, from, 3200), expected, 0.05 * expected) << at << " s";
        EXPECT_EQ(w.left, w.right) << "centre pan";
    }
}

}  // namespace
