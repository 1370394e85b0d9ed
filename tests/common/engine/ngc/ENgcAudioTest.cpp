// The audio device over the host's libraries, in lockstep: the mixer's mode
// from the console's sound mode, the disc-error pause and the music's late
// resume, music volume and pan as the streams get them, silent voices, and
// music requests that hold no slot (an unknown id, an entry too short for
// its header) or that a bad header would run past their entry.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "common/engine/ngc/ENgcAudioSampleManager.h"
#include "common/engine/ngc/ENgcSFXStreamer.h"
#include "common/engine/resource/AudioStream.h"
#include "common/engine/resource/KindManagers.h"
#include "platform/sc/SC.h"
#include "tests/common/engine/ngc/AudioStreamWorld.h"
#include "tools/DspAdpcm/SampleEntryWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr uint32_t kThemeId = 0x7E11u;
constexpr uint32_t kOtherId = 0x7E12u;
constexpr uint32_t kBeepId = 0x5A11u;

// Holds the callback's values in order of arrival, so a test can check both how often and in which
// order errors were reported.
std::vector<bool> s_discErrors;
void RecordDiscError(bool error) { s_discErrors.push_back(error); }

class ENgcAudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_discErrors.clear();
        gAudioEnabled = 1;
        gAudioInitialised = 0;
        // Minus one means that no warm-up is pending: Tick leaves it alone, and a finished resume
        // puts it back. It is a global like the flags above, so a value left by the test before
        // would carry over.
        gWarmupMilliCount = -1;
        bWasPlayingWhenPaused = false;
        m_audio = std::make_unique<ENgcAudio>();
        m_audio->SetDiscErrorCallback(RecordDiscError);
        _audiostreamman.Init("audiostreams");
    }
    void TearDown() override
    {
        // Music and device stop before the streams lose their references, and the file goes last
        // because the streams point to it through m_pFile.
        m_audio->StopMusic();
        m_audio->Shutdown();
        delete fx;
        fx = nullptr;
        for (ERAudioStream* s : m_streams) _audiostreamman.DelRef(s, ENABLE_CACHING);
        _audiostreamman.Shutdown();
        delete m_file;
        SCSetSoundModeForHost(1);
    }

    // An entry of the archive as a stream resource under id.
    uint32_t AddStream(uint32_t id, const std::vector<uint8_t>& entry)
    {
        // Only noted here. Start registers what has been noted by then, so entries must be added
        // before it runs.
        m_entries.push_back({id, m_world.AddEntry(entry), uint32_t(entry.size())});
        return id;
    }
    // Mounts the disc, starts the audio and registers the streams.
    void Start()
    {
        m_world.Mount();
        m_file = new EMemoryFile(m_world.Archive().data(), uint32_t(m_world.Archive().size()));
        for (const Entry& e : m_entries) {
            auto* const s = new ERAudioStream;
            s->m_pFile = m_file;
            s->m_uStartOffset = e.at;
            // The end offset is inclusive: a 64-byte entry at 256 ends at 319.
            s->m_uEndOffset = e.at + e.size - 1;
            ASSERT_TRUE(_audiostreamman.AddResource(s, e.id));
            m_streams.push_back(s);
        }
        m_audio->InitAudio();
    }
    // One event tick: two audio frames, the alarm's countdown, then the
    // device's update.
    void Tick(uint32_t n = 1)
    {
        for (uint32_t i = 0; i < n; ++i) {
            AudioStreamWorld::RunFrames(2);
            // Takes off 10 a tick with a floor of 0, so 7 becomes 0 and not a negative number like
            // the idle mark. It runs before Update: a count that Update sets is first lowered in
            // the next tick, and one that reaches 0 is seen in the same tick.
            if (gWarmupMilliCount > 0) gWarmupMilliCount = gWarmupMilliCount > 10 ? gWarmupMilliCount - 10 : 0;
            m_audio->Update();
        }
    }
    // Returns the first active stream, or null. Tests ask again after each request because a new
    // piece may use another element of the array.
    static const Stream* PlayingStream()
    {
        for (const Stream& s : ENGCAudioStreamer_streams) {
            if (s.state == SS_ACTIVE) return &s;
        }
        return nullptr;
    }
    // The handle is an index into the streamer's voices, so the voice must be bound to a real
    // sample; a silent one holds kSFXNoHandle.
    static bool EffectRuns(const EVoice* voice)
    {
        return AXIsVoiceRunning(ENgcSFXStreamer_voices[voice->voiceHandle].voice);
    }
    // Asks AX whether the voice runs instead of relying on the device's own flags. No active
    // stream, or a stream without a voice, counts as not running.
    static bool MusicVoiceRuns()
    {
        const Stream* const s = PlayingStream();
        return s && s->voice && AXIsVoiceRunning(s->voice);
    }
    static uint32_t UsedSlots()
    {
        uint32_t n = 0;
        for (const NGCStreamInfo& slot : ENgcAudio_streams) n += slot.file_id != 0xFFFFFFFFu;
        return n;
    }

    struct Entry {
        uint32_t id;
        uint32_t at;
        uint32_t size;
    };
    AudioStreamWorld m_world;
    std::unique_ptr<ENgcAudio> m_audio;
    std::vector<Entry> m_entries;
    std::vector<ERAudioStream*> m_streams;
    EMemoryFile* m_file = nullptr;
};

TEST_F(ENgcAudioTest, MonoSoundGivesTheMonoMixAndStereoOrSurroundTheMatrixedOne)
{
    const struct {
        uint8_t sound;
        uint32_t mix;
    } cases[] = {{0, MIX_SOUND_MODE_MONO}, {1, MIX_SOUND_MODE_DPL2}, {2, MIX_SOUND_MODE_DPL2}};
    Start();
    m_audio->Shutdown();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.sound));
        SCSetSoundModeForHost(c.sound);
        m_audio->InitAudio();
        EXPECT_EQ(gAudioInitialised, 1);
        EXPECT_EQ(MIXGetSoundMode(), c.mix);
        // AX runs in the DPL2 mode in all three cases; only the MIX mode tells mono from the
        // others.
        EXPECT_EQ(AXGetMode(), uint32_t(AX_MODE_DPL2));
        m_audio->Shutdown();
        EXPECT_EQ(gAudioInitialised, 0);
        EXPECT_EQ(streamer, nullptr);
    }
}

TEST_F(ENgcAudioTest, AnOpenCoverPausesEverythingOnceAndMusicComesBack500TicksAfterTheClose)
{
    AddStream(kThemeId, BuildAudioStreamEntry(StreamTone(3.0, 330.0), kStreamRate));
    Start();
    _pAudiosampleman = &_ngcAudioSampleMan;
    _ngcAudioSampleMan.Init("samples");
    {
        const std::vector<uint8_t> beep = BuildSampleEntryFromPcm(StreamTone(1.0, 440.0), kStreamRate, true);
        // The file and its bytes end with this block, so the effect later plays from what the
        // manager loaded, not from them.
        EMemoryFile file(beep.data(), uint32_t(beep.size()));
        ASSERT_TRUE(_ngcAudioSampleMan.AddResource(
            _ngcAudioSampleMan.AllocateAndLoadResource(&file, uint32_t(beep.size()), kBeepId), kBeepId));
    }
    EVoice* const voice = m_audio->AudioAllocVoice();
    m_audio->AudioBindVoice(voice, kBeepId);
    ASSERT_FALSE(voice->bIsSilent);
    EVoiceDesc play;
    play.SetPlaying(true);
    m_audio->SetVoiceState(voice, play);
    m_audio->PlayMusic({kThemeId, true});
    Tick();
    ASSERT_TRUE(MusicVoiceRuns());
    ASSERT_TRUE(EffectRuns(voice));

    DVDSetDriveStatusForTest(DVD_STATE_COVER_OPEN);
    // Three updates see the open cover but the callback runs once, since only a change is
    // reported.
    Tick(3);
    EXPECT_EQ(s_discErrors, std::vector<bool>{true}) << "called once for the whole error";
    EXPECT_FALSE(MusicVoiceRuns());
    EXPECT_FALSE(EffectRuns(voice));
    EXPECT_FALSE(m_audio->IsPlayingMusic());
    EXPECT_TRUE(m_audio->IsMusicHeldBack());

    DVDSetDriveStatusForTest(DVD_STATE_COVER_CLOSED);
    Tick();
    EXPECT_EQ(s_discErrors, (std::vector<bool>{true, false}));
    EXPECT_TRUE(EffectRuns(voice)) << "effects come back at once";
    EXPECT_FALSE(MusicVoiceRuns());
    EXPECT_TRUE(m_audio->IsMusicHeldBack()) << "until the warm-up has run";
    // 300 of the 500 ticks pass, leaving 200. The cover then stays open for 250, long enough for a
    // countdown that had survived to bring the music back.
    Tick(300);
    DVDSetDriveStatusForTest(DVD_STATE_COVER_OPEN);
    Tick(250);
    EXPECT_FALSE(MusicVoiceRuns()) << "the reopening cancelled the resume 200 ticks away";
    DVDSetDriveStatusForTest(DVD_STATE_COVER_CLOSED);
    // The close is noticed in this tick, so the wait is counted from the next one: 499 ticks are
    // not enough and the 500th resumes, 5000 at 10 a tick.
    Tick();
    EXPECT_EQ(s_discErrors, (std::vector<bool>{true, false, true, false}));
    Tick(499);
    EXPECT_FALSE(MusicVoiceRuns());
    Tick();
    EXPECT_TRUE(MusicVoiceRuns()) << "500 ticks after the last close";
    EXPECT_TRUE(m_audio->IsPlayingMusic());
    EXPECT_FALSE(m_audio->IsMusicHeldBack());
    EXPECT_EQ(gWarmupMilliCount, -1);

    // The voice goes before the manager whose sample it plays, and the global pointer is cleared
    // so that later tests do not find it.
    m_audio->FreeVoice(voice);
    _ngcAudioSampleMan.Shutdown();
    _pAudiosampleman = nullptr;
}

TEST_F(ENgcAudioTest, MusicTheGameHadPausedStaysPausedAfterADiscError)
{
    AddStream(kThemeId, BuildAudioStreamEntry(StreamTone(3.0, 330.0), kStreamRate));
    Start();
    m_audio->PlayMusic({kThemeId, true});
    Tick();
    m_audio->PauseMusic();
    DVDSetDriveStatusForTest(DVD_STATE_NO_DISC);
    Tick();
    DVDSetDriveStatusForTest(DVD_STATE_COVER_CLOSED);
    // Longer than the 500-tick wait, so a resume scheduled by the close would show.
    Tick(600);
    EXPECT_EQ(s_discErrors, (std::vector<bool>{true, false}));
    EXPECT_FALSE(MusicVoiceRuns());
    EXPECT_FALSE(m_audio->IsPlayingMusic());
    EXPECT_FALSE(m_audio->IsMusicHeldBack()) << "nothing waits for a resume";
}

TEST_F(ENgcAudioTest, MusicVolumeAndPanReachTheStreamsAndTheNextPieceKeepsTheVolume)
{
    AddStream(kThemeId, BuildAudioStreamEntry(StreamTone(1.0, 330.0), kStreamRate));
    AddStream(kOtherId, BuildAudioStreamEntry(StreamTone(1.0, 392.0), kStreamRate));
    Start();
    m_audio->PlayMusic({kThemeId, true});
    Tick();
    ASSERT_NE(PlayingStream(), nullptr);
    m_audio->SetMusicVolume(0.5f);
    // The curve is not linear: 0.5 gives 79 of 127, where a plain product would give 63.
    EXPECT_EQ(PlayingStream()->vol, 79);
    m_audio->SetMusicVolume(2.0f);
    EXPECT_EQ(PlayingStream()->vol, 127);
    EXPECT_FLOAT_EQ(m_audio->GetMusicVolume(), 1.0f);
    m_audio->SetMusicVolume(0.5f);
    m_audio->PlayMusic({kOtherId, true});
    Tick();
    ASSERT_NE(PlayingStream(), nullptr);
    EXPECT_EQ(PlayingStream()->info->file_id, kOtherId);
    EXPECT_EQ(PlayingStream()->vol, 79);
    EXPECT_EQ(MIXGetChannelForHost(PlayingStream()->voice).fader, ENGCAudioStreamer_GetDB(79));

    // A pan beyond 1 folds back: 2 - 1.25 = 0.75. The stream's pan is (0.75 + 1) / 2 * 127 =
    // 111.1, cut to 111.
    m_audio->SetMusicPan(1.25f);
    EXPECT_FLOAT_EQ(m_audio->GetMusicPan(), 0.75f);
    EXPECT_EQ(PlayingStream()->pan, 111);
    m_audio->SetMusicVolume(0.9f);
    // 0.9 + 0.3 is cut to 1.0 and the result is true; 1.0 - 0.5 stays within the range and gives
    // false.
    EXPECT_TRUE(m_audio->AdjustMusicVolume(0.3f));
    EXPECT_FLOAT_EQ(m_audio->GetMusicVolume(), 1.0f);
    EXPECT_FALSE(m_audio->AdjustMusicVolume(-0.5f));
}

TEST_F(ENgcAudioTest, APanPastThreeIsReflectedThenKeptToTheRange)
{
    AddStream(kThemeId, BuildAudioStreamEntry(StreamTone(1.0, 330.0), kStreamRate));
    Start();
    m_audio->PlayMusic({kThemeId, true});
    Tick();
    ASSERT_NE(PlayingStream(), nullptr);
    struct Case {
        float asked;
        float stored;
        uint8_t streamPan;
    };
    // 5 reflects to -3 and -5 to 3 then -1: both end full left, never a
    // wrapped byte.
    const Case cases[] = {{5.0f, -1.0f, 0}, {-5.0f, -1.0f, 0}, {-1.5f, -0.5f, 31}, {3.0f, -1.0f, 0}};
    // The lower end is folded before the upper. 5 becomes 2 - 5 = -3 and is then cut to -1;
    // folding it again at the lower end would give 1. -1.5 becomes -2 + 1.5 = -0.5, and (-0.5 + 1)
    // / 2 * 127 = 31.75 gives 31.
    for (const Case& c : cases) {
        m_audio->SetMusicPan(c.asked);
        EXPECT_FLOAT_EQ(m_audio->GetMusicPan(), c.stored) << c.asked;
        EXPECT_EQ(PlayingStream()->pan, c.streamPan) << c.asked;
    }
}

TEST_F(ENgcAudioTest, SampleIdZeroGivesASilentVoiceThatIgnoresItsState)
{
    Start();
    EVoice* const voice = m_audio->AudioAllocVoice();
    // Id 0 needs no sample: this test registers none and sets no sample manager.
    m_audio->AudioBindVoice(voice, 0);
    EXPECT_TRUE(voice->bInUse);
    EXPECT_TRUE(voice->bIsSilent);
    EXPECT_EQ(voice->voiceHandle, kSFXNoHandle);
    EVoiceDesc play;
    play.SetPlaying(true);
    m_audio->SetVoiceState(voice, play);
    EVoiceDesc state;
    m_audio->GetVoiceState(voice, state);
    // 31 is the low five bits. The read-back fills the mask even for a silent voice, while the
    // request to play has left no trace.
    EXPECT_EQ(state.mask, 31u);
    EXPECT_FALSE(state.bPlaying);
    m_audio->FreeVoice(voice);
}

TEST_F(ENgcAudioTest, AHeaderClaimingMoreThanItsEntryPlaysOnlyTheEntryAndAShortOrUnknownOneHoldsNoSlot)
{
    std::vector<uint8_t> lying = BuildAudioStreamEntry(StreamTone(0.25, 330.0), kStreamRate);
    const uint32_t realBytes = uint32_t(lying.size()) - kDSPADPCMHeaderSize;
    sDSPADPCM header(lying.data());
    // 4000000 nibbles claim 2000000 bytes, far more than a quarter of a second holds. The change
    // is made in the header object, so its bytes are then copied back over the entry.
    header.Set<sDSPADPCMLayout::num_adpcm_nibbles>(4000000);
    std::copy(header.Bytes(), header.Bytes() + header.Size(), lying.begin());
    AddStream(kThemeId, lying);
    AddStream(kOtherId, std::vector<uint8_t>(lying.begin(), lying.begin() + 64));
    Start();

    m_audio->PlayMusic({kThemeId, false});
    // Only whole 32-byte blocks count: 4616 bytes would give 144 * 32 = 4608.
    EXPECT_EQ(ENgcAudio_streams[0].length, realBytes / 32 * 32) << "kept to the entry, not the header's count";
    Tick();
    EXPECT_TRUE(m_audio->IsPlayingMusic());

    for (const uint32_t id : {kOtherId, 0xDEADu}) {
        SCOPED_TRACE(id);
        m_audio->PlayMusic({id, true});
        // The theme is still playing at the first request, so 0 slots also means that a failing
        // request stops the piece before it.
        EXPECT_EQ(UsedSlots(), 0u);
        EXPECT_FALSE(streamer->AnyIsActive() && PlayingStream() && PlayingStream()->info->file_id == id);
    }
    EXPECT_EQ(m_streams[1]->GetNumRefs(), 1) << "its reference given back";
}

}  // namespace
