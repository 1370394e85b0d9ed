// The stream player over the host's disc and audio libraries, in lockstep:
// a short stream plays its data then silence and ends, a looped one comes
// back after one further silent half, a free waits for a pending read, a
// failed read frees the stream, pause and resume, a pair started in step,
// and no third stream.
#include "common/engine/ngc/ENGCAudioStreamer.h"
#include "common/engine/ngc/sDSPADPCM.h"
#include "tests/common/engine/ngc/AudioStreamWorld.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Drives the stream player from the audio frame callback and judges it by its handles, its mixer
// settings and the sound that came out. A test builds its slots, mounts the archive that holds
// them, allocates, then advances the stepped clock; each audio frame delivers finished disc reads
// and updates the player. The callback is a plain function, so it reaches the current player
// through this static, which must be set for as long as the callback is registered.
ENGCAudioStreamer* s_stream_player = nullptr;
// Cleared by a test that needs a read to stay pending; SetUp sets it again because it outlives the
// fixture.
bool s_deliverReads = true;

// The reads report at the frame here, as the event thread's polls would.
void StreamPlayerFrame()
{
    // Delivered before Update, so that the player sees a finished read in the same frame.
    if (s_deliverReads) DVDDeliverCompletionsForHost();
    s_stream_player->Update();
}

class ENGCAudioStreamerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_deliverReads = true;
        MIXInit();
        AXInit();
        m_player = new ENGCAudioStreamer;
        s_stream_player = m_player;
        // Registered last: from here on a frame may call the player.
        AXRegisterCallback(StreamPlayerFrame);
    }
    void TearDown() override
    {
        // Unregistered before the delete, so that no later frame updates a dead player.
        AXRegisterCallback(nullptr);
        delete m_player;
        s_stream_player = nullptr;
    }

    // A slot for a tone of seconds, as the audio device fills it.
    NGCStreamInfo& Slot(double seconds, bool looped, double hz = 440.0, uint32_t rate = kStreamRate)
    {
        const std::vector<uint8_t> entry = BuildAudioStreamEntry(StreamTone(seconds, hz, rate), rate);
        const uint32_t at = m_world.AddEntry(entry);
        const sDSPADPCM header(entry.data());
        using L = sDSPADPCMLayout;
        NGCStreamInfo& slot = m_slots.emplace_back();
        // Counted from the archive's start and past the header, so it points at the first ADPCM
        // byte.
        slot.offset = at + kDSPADPCMHeaderSize;
        // Two nibbles make a byte, and the byte count is cut down to a multiple of 32: 18286
        // nibbles are 9143 bytes and give 9120. Up to 31 bytes of the tail are left out.
        slot.length = header.Get<L::num_adpcm_nibbles>() / 2 / 32 * 32;
        slot.frq = uint16_t(header.Get<L::sample_rate>());
        for (uint32_t i = 0; i < 16; ++i) slot.adpcmcoef[i] = uint16_t(header.GetAt<L::coef>(i));
        slot.pred_scale = header.Get<L::ps>();
        slot.flags = looped ? NGCStreamInfo::looped : 0;
        return slot;
    }

    AudioStreamWorld m_world;
    ENGCAudioStreamer* m_player = nullptr;
    std::deque<NGCStreamInfo> m_slots;  // slots stay where they are
};

// One half of the playback buffer lasts this long at the stream's rate.
constexpr double kHalfSeconds = double(kStreamBufferSamples / 2) / 32028.66;

TEST_F(ENGCAudioStreamerTest, AShortStreamPlaysItsDataThenSilenceAndIsFreedWhenTheVoiceLeavesItsHalf)
{
    NGCStreamInfo& slot = Slot(0.5, false);
    m_world.Mount();
    AudioStreamWorld::Listen();
    const uint32_t h = m_player->Allocate(&slot, 127, 64);
    ASSERT_NE(h, kStreamNoHandle);
    EXPECT_EQ(slot.handle, h);
    // The data ends at 0.5 s but the stream is held until the voice leaves the half. This stops
    // 0.1 s before that point and the next run ends 0.1 s after it.
    AudioStreamWorld::RunSeconds(kHalfSeconds - 0.1);
    EXPECT_TRUE(m_player->IsActive(h)) << "still within the half holding its end";
    AudioStreamWorld::RunSeconds(0.2);
    EXPECT_FALSE(m_player->IsActive(h));
    EXPECT_FALSE(m_player->AnyIsActive());
    AudioStreamWorld::RunSeconds(kHalfSeconds);
    // A sine of peak 16000 has a mean level near 10186, so 3000 leaves room for the mixer's
    // attenuation.
    EXPECT_GT(PlayedLevel(0.05, 0.45), 3000.0) << "the tone";
    EXPECT_LT(PlayedLevel(0.6, kHalfSeconds * 2), 1.0) << "silence after it, and nothing once freed";
    EXPECT_NE(m_player->Allocate(&slot, 127, 64), kStreamNoHandle) << "a freed stream is taken again";
}

TEST_F(ENGCAudioStreamerTest, ALoopedStreamRestartsAtItsDataAfterTheRestOfItsHalfAndOneFurtherHalf)
{
    NGCStreamInfo& slot = Slot(0.5, true);
    m_world.Mount();
    AudioStreamWorld::Listen();
    const uint32_t h = m_player->Allocate(&slot, 127, 64);
    // Two halves pass before the data returns; the further 0.7 s covers the window heard last.
    AudioStreamWorld::RunSeconds(2 * kHalfSeconds + 0.7);
    EXPECT_TRUE(m_player->IsActive(h));
    EXPECT_GT(PlayedLevel(0.05, 0.45), 3000.0);
    EXPECT_LT(PlayedLevel(0.6, 2 * kHalfSeconds - 0.05), 1.0) << "the rest of the first half and the whole second";
    EXPECT_GT(PlayedLevel(2 * kHalfSeconds + 0.1, 2 * kHalfSeconds + 0.45), 3000.0) << "its data again";
}

TEST_F(ENGCAudioStreamerTest, AStreamLongerThanAHalfIsRefilledWithoutAGap)
{
    NGCStreamInfo& slot = Slot(3 * kHalfSeconds, false);
    m_world.Mount();
    AudioStreamWorld::Listen();
    m_player->Allocate(&slot, 127, 64);
    AudioStreamWorld::RunSeconds(3 * kHalfSeconds + 0.2);
    // Windows of 0.1 s start every 0.25 s and the last ends at least 0.1 s before the data does. A
    // half that was not refilled would leave several of them silent.
    for (double t = 0.1; t < 3 * kHalfSeconds - 0.2; t += 0.25) {
        EXPECT_GT(PlayedLevel(t, t + 0.1), 3000.0) << "at " << t << " s";
    }
}

TEST_F(ENGCAudioStreamerTest, AStreamPlaysAtItsOwnRate)
{
    for (const uint32_t rate : {32000u, 16000u}) {
        SCOPED_TRACE(rate);
        // PlayedPitch counts seconds from the first kept frame, so the second rate must start from
        // an empty buffer.
        PlayedPairs().clear();
        NGCStreamInfo& slot = Slot(1.0, false, 440.0, rate);
        m_world.Mount();
        AudioStreamWorld::Listen();
        const uint32_t h = m_player->Allocate(&slot, 127, 64);
        AudioStreamWorld::RunSeconds(0.7);
        // Over half a second each rising crossing counts for 2 Hz, so 5 Hz allows an error of two
        // crossings. The 16000 Hz stream played at 32000 would read 880.
        EXPECT_NEAR(PlayedPitch(0.1, 0.6), 440.0, 5.0);
        m_player->Free(h);
        // Gives the free its frames before the disc is reset for the next mount.
        AudioStreamWorld::RunFrames(2);
        DVDResetForTest();
    }
}

TEST_F(ENGCAudioStreamerTest, FreeingWithAReadPendingFreesOnItsCompletion)
{
    NGCStreamInfo& slot = Slot(0.5, false);
    m_world.Mount();
    s_deliverReads = false;
    const uint32_t h = m_player->Allocate(&slot, 127, 64);
    // True means the free was accepted; the stream itself is kept until the read reports.
    EXPECT_TRUE(m_player->Free(h));
    AudioStreamWorld::RunFrames(3);
    EXPECT_TRUE(m_player->IsActive(h)) << "its read is still pending";
    EXPECT_TRUE(ENGCAudioStreamer_streams[0].flags & Stream::shutdown_pending);
    // Delivered by hand with no frame run afterwards, so the completion itself must free the
    // stream.
    DVDDeliverCompletionsForHost();
    EXPECT_FALSE(m_player->IsActive(h));
    EXPECT_FALSE(m_player->Free(h)) << "the handle is gone";
}

TEST_F(ENGCAudioStreamerTest, AFailedReadOrAMissingArchiveFreesTheStream)
{
    NGCStreamInfo& slot = Slot(0.5, false);
    m_world.Mount();
    DVDFailNextReadsForTest(1);
    const uint32_t h = m_player->Allocate(&slot, 127, 64);
    AudioStreamWorld::RunFrames(2);
    EXPECT_FALSE(m_player->IsActive(h));

    // Initialised again with no root set, so there is no disc to open. The slot still carries the
    // handle of the failed stream, which the refusal must overwrite.
    DVDResetForTest();
    DVDInit();
    EXPECT_EQ(m_player->Allocate(&slot, 127, 64), kStreamNoHandle) << "no disc: nothing would ever complete";
    EXPECT_EQ(slot.handle, kStreamNoHandle);
    EXPECT_FALSE(m_player->AnyIsActive());
}

TEST_F(ENGCAudioStreamerTest, PauseSilencesAtOnceAndResumeRestoresTheVolume)
{
    NGCStreamInfo& slot = Slot(2.0, false);
    m_world.Mount();
    AudioStreamWorld::Listen();
    // A volume below the full 127 shows that Resume brings back the stream's own level.
    const uint32_t h = m_player->Allocate(&slot, 100, 64);
    // At 200 frames a second, 40 frames are 0.2 s: playing to 0.2, paused to 0.4, resumed to 0.6.
    // The windows below start slightly after each change.
    AudioStreamWorld::RunFrames(40);
    AXVPB* const voice = ENGCAudioStreamer_streams[0].voice;
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(MIXGetChannelForHost(voice).fader, ENGCAudioStreamer_GetDB(100));
    m_player->Pause(h);
    EXPECT_FALSE(AXIsVoiceRunning(voice));
    EXPECT_EQ(MIXGetChannelForHost(voice).fader, MIX_SILENCE_DB);
    AudioStreamWorld::RunFrames(40);
    EXPECT_LT(PlayedLevel(0.21, 0.4), 1.0) << "silent from the next frame";
    m_player->Resume(h);
    EXPECT_TRUE(AXIsVoiceRunning(voice));
    EXPECT_EQ(MIXGetChannelForHost(voice).fader, ENGCAudioStreamer_GetDB(100));
    AudioStreamWorld::RunFrames(40);
    EXPECT_GT(PlayedLevel(0.42, 0.6), 1000.0);
}

TEST_F(ENGCAudioStreamerTest, APairStartsBothHalvesPannedApartAndFreesThemTogether)
{
    NGCStreamInfo& left = Slot(1.0, true);
    NGCStreamInfo& right = Slot(1.0, true, 660.0);
    m_world.Mount();
    const uint32_t h = m_player->AllocateStereo(&left, &right, 127);
    ASSERT_NE(h, kStreamNoHandle);
    EXPECT_EQ(left.handle, h);
    EXPECT_EQ(right.handle, h);
    AudioStreamWorld::RunFrames(2);
    // The pair takes both streams, left in the first and right in the second, under one handle; a
    // single Free then releases both.
    for (const Stream& s : ENGCAudioStreamer_streams) {
        EXPECT_EQ(s.state, SS_ACTIVE);
        EXPECT_TRUE(AXIsVoiceRunning(s.voice));
    }
    EXPECT_EQ(MIXGetChannelForHost(ENGCAudioStreamer_streams[0].voice).pan, 0);
    EXPECT_EQ(MIXGetChannelForHost(ENGCAudioStreamer_streams[1].voice).pan, 127);
    EXPECT_TRUE(m_player->Free(h));
    AudioStreamWorld::RunFrames(2);
    EXPECT_FALSE(m_player->AnyIsActive());
}

TEST_F(ENGCAudioStreamerTest, AThirdAllocateGivesNoneAndVolumeAndPanReachTheMixer)
{
    NGCStreamInfo& a = Slot(2.0, true);
    NGCStreamInfo& b = Slot(2.0, true, 660.0);
    NGCStreamInfo& c = Slot(2.0, true, 880.0);
    m_world.Mount();
    const uint32_t ha = m_player->Allocate(&a, 127, 64);
    const uint32_t hb = m_player->Allocate(&b, 127, 64);
    EXPECT_NE(ha, hb);
    // A planted value, so that the check below proves the refusal writes to the slot.
    c.handle = 7;
    EXPECT_EQ(m_player->Allocate(&c, 127, 64), kStreamNoHandle);
    EXPECT_EQ(c.handle, kStreamNoHandle);
    AudioStreamWorld::RunFrames(4);
    m_player->SetVolume(hb, 50);
    m_player->SetPan(hb, 0);
    // Read with no frame run since the setters, so they must reach the mixer directly.
    const MIXChannelForHost channel = MIXGetChannelForHost(ENGCAudioStreamer_streams[1].voice);
    EXPECT_EQ(channel.fader, ENGCAudioStreamer_GetDB(50));
    EXPECT_EQ(channel.pan, 0);
    m_player->Free(ha);
    // One frame lets the free finish; until then both streams are taken.
    AudioStreamWorld::RunFrames(1);
    const uint32_t hc = m_player->Allocate(&c, 127, 64);
    EXPECT_NE(hc, kStreamNoHandle);
    EXPECT_NE(hc, hb) << "a handle in use is not drawn again";
}

}  // namespace
