// The movie player over movies from the writer, in lockstep: what fails to
// open or prepare, frames in step with the retrace and with the sound, the
// end of a movie, the disc cover and the home menu's sound pause, the mix
// and its volume steps, and the decoder's pictures and samples.
#include "common/base/core/AllocGroup.h"
#include "common/base/core/ByteOrder.h"
#include "common/engine/ngc/ENgcMovie.h"
#include "common/engine/ngc/ENgcMoviePlayer.h"
#include "platform/ax/AX.h"
#include "platform/dvd/DVDHost.h"
#include "platform/os/OSMemory.h"
#include "platform/os/OSTestSupport.h"
#include "platform/thp/THP.h"
#include "tests/platform/ax/AudioReset.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tools/ThpWriter/ThpWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace ngcmovie;

namespace {

// Not zero, so that an offset taken from the start of the archive instead of the movie would read
// the wrong bytes.
constexpr uint32_t kMovieAt = 64;  // the movie's offset in the archive
constexpr uint32_t kSide = 32;
constexpr uint32_t kPairs = kSoundBufferSamples;  // one frame's sound is one mix

// Frame 3 is 50. Values stay distinct up to frame 23, at 250; frame 24 would wrap round to 4.
uint8_t LumaOfFrame(uint32_t n) { return uint8_t(20 + 10 * n); }
// Frame 0 is 1000 and frame 2 is 3000. Frame 31 is the last to fit in 16 bits.
int16_t SampleOfFrame(uint32_t n) { return int16_t(1000 * (n + 1)); }

// Frames told apart by their luminance and by their samples.
std::vector<uint8_t> TestMovie(uint32_t frames, float rate, bool audio, uint32_t tracks = 1)
{
    ThpWriterMovie movie;
    movie.width = movie.height = kSide;
    movie.frameRate = rate;
    movie.audio = audio;
    for (uint32_t n = 0; n < frames; ++n) {
        ThpWriterFrame& f = movie.frames.emplace_back();
        f.y.assign(kSide * kSide, LumaOfFrame(n));
        // The colour planes have half the width and half the height, so a quarter of the samples;
        // 128 is no colour.
        f.u.assign(kSide * kSide / 4, 128);
        f.v.assign(kSide * kSide / 4, 128);
        for (uint32_t t = 0; audio && t < tracks; ++t) {
            // Tracks differ by their number, so track 1 of frame 0 holds 1001. A pair is a left
            // and a right sample, hence twice kPairs.
            f.tracks.emplace_back(2 * kPairs, int16_t(SampleOfFrame(n) + int16_t(t)));
        }
    }
    std::vector<uint8_t> out;
    // An ASSERT cannot be used in a function that returns a value, so a failed write is recorded
    // and the test goes on.
    EXPECT_TRUE(WriteThpMovie(movie, out).Ok());
    return out;
}

template <THPHeaderLayout::Field F>
void PatchHeader(std::vector<uint8_t>& movie, StoredValue<THPHeaderLayout, F> value)
{
    StoredSet<THPHeaderLayout, F>(movie.data(), value);
}

uint32_t HeaderOf(const std::vector<uint8_t>& movie, THPHeaderLayout::Field f)
{
    return LoadBE32(movie.data() + THPHeaderLayout::kFields[f].offset);
}

void PutWord(std::vector<uint8_t>& bytes, uint32_t at, uint32_t value)
{
    // Most significant byte first, as the movie stores its words: 17 becomes 00 00 00 11 in hex.
    for (int i = 0; i < 4; ++i) bytes[at + uint32_t(i)] = uint8_t(value >> (24 - 8 * i));
}

// Where frame n starts in the movie, from the offset table.
uint32_t FrameAt(const std::vector<uint8_t>& movie, uint32_t n)
{
    const uint32_t data = HeaderOf(movie, THPHeaderLayout::movieDataOffsets);
    // The table holds where each frame ends, counted from the start of the frame data, so frame n
    // starts at entry n - 1. Frame 0 has no entry and starts at the data itself; frame 2 is found
    // from the word 4 bytes into the table.
    return n == 0 ? data : data + LoadBE32(movie.data() + HeaderOf(movie, THPHeaderLayout::offsetDataOffsets) + 4 * (n - 1));
}

// The first byte of frame n's picture.
uint32_t PictureAt(const std::vector<uint8_t>& movie, uint32_t n)
{
    const uint32_t components = LoadBE32(movie.data() + HeaderOf(movie, THPHeaderLayout::compInfoDataOffsets));
    // A frame opens with a fixed head and then one size word for each component. The picture is
    // the first component, so it follows those words directly.
    return FrameAt(movie, n) + THP_FRAME_HEAD_BYTES + 4 * components;
}

class MovieTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drive, the audio library and the player keep global state, so it is put in a known
        // condition before each test.
        DVDResetForTest();
        AXResetForTest();
        ENgcMovie::bPausedDueToDiskError = false;
        ENgcMovie::PauseSound(false);
        PlayerSetRetraceHzForHost(60);
    }
    void TearDown() override
    {
        // The player is stopped and closed before the group is freed, because its buffers were
        // allocated from that group. The later resets go from the player down to the drive it
        // reads.
        PlayerStop();
        PlayerClose();
        PlayerQuit();
        m_group.DeallocateAll();
        PlayerSetRetraceHzForHost(VI_RETRACE_HZ);
        DVDClearDriveStatusForTest();
        StopAudioForTest();
        DVDResetForTest();
    }

    void Mount(const std::vector<uint8_t>& movie)
    {
        // The movie is surrounded by bytes of 0xEE, so a read that strays outside it meets junk
        // and not harmless zeros. m_length covers the movie alone.
        std::vector<uint8_t> archive(kMovieAt, 0xEE);
        archive.insert(archive.end(), movie.begin(), movie.end());
        archive.resize(archive.size() + 96, 0xEE);
        m_length = uint32_t(movie.size());
        m_disc.Add("DATA/MOVIES.ARC", archive);
        DVDSetRootForHost(m_disc.Root().c_str());
        DVDInit();
    }
    bool Open() { return PlayerInit(1) && PlayerOpen(kMovieAt, m_length, false); }
    bool Prepare(int32_t loop = 0)
    {
        // The order the player needs: open, then buffers, then preparation. The chain stops at the
        // first step that fails.
        return Open() && PlayerCreateBuffers(m_group) && PlayerPrepare(0, loop, 0);
    }
    bool Play(const std::vector<uint8_t>& movie, int32_t loop = 0)
    {
        Mount(movie);
        return Prepare(loop) && PlayerPlay();
    }
    // Calls the player's retrace handler by hand, so that a test decides exactly when each retrace
    // happens.
    void Retrace() { PlayControl(m_retrace++); }
    static int32_t Shown()
    {
        // -1 until a first frame is shown. The number counts frames since the start of play and
        // goes on rising when a movie loops.
        return ActivePlayer.dispTextureSet ? ActivePlayer.dispTextureSet->frameNumber : -1;
    }

    // Declared first, so it is built before the disc folder and the group and outlives them.
    OSTestWorld m_world{24};
    DiscFolder m_disc;
    EAllocGroup m_group{4096};
    uint32_t m_length = 0;
    uint32_t m_retrace = 0;
};

TEST_F(MovieTest, AHeaderOrComponentTableThatDoesNotHoldFailsToOpen)
{
    using H = THPHeaderLayout;
    const std::vector<uint8_t> good = TestMovie(3, 30.0f, true);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> patch;
        uint32_t cut = 0;  // bytes the archive's entry is short of the movie
    };
    // The component table is a word with the count, then one byte of type for each component: comp
    // + 4 is the video's and comp + 5 the audio's.
    const uint32_t comp = HeaderOf(good, H::compInfoDataOffsets);
    // Each case breaks one field of a good movie. The values sit just past a limit where there is
    // one: 17 components against 16, or a first frame 32 bytes over the buffer size. The offset
    // 0xFFFFFFF0 is chosen to wrap in 32 bits, since adding 16 gives 0, which a plain comparison
    // with the end would let through.
    const Case cases[] = {
        {"a version other than 0x11000", [](auto& m) { PatchHeader<H::version>(m, 0x10000); }},
        {"a wrong magic", [](auto& m) { PatchHeader<H::magic>(m, 0x54485100); }},
        {"a component neither video nor audio", [comp](auto& m) { m[comp + 4 + 1] = 2; }},
        {"no video component", [comp](auto& m) { m[comp + 4] = THP_AUDIO_COMP; }},
        {"more than 16 components", [comp](auto& m) { PutWord(m, comp, 17); }},
        {"a zero buffer size", [](auto& m) { PatchHeader<H::bufSize>(m, 0); }},
        {"no frames", [](auto& m) { PatchHeader<H::numFrames>(m, 0); }},
        {"a first frame above the buffer size",
         [](auto& m) { PatchHeader<H::firstFrameSize>(m, HeaderOf(m, H::bufSize) + 32); }},
        {"a table offset that overflows", [](auto& m) { PatchHeader<H::compInfoDataOffsets>(m, 0xFFFFFFF0u); }},
        {"a frame table past the movie", [](auto& m) { PatchHeader<H::offsetDataOffsets>(m, uint32_t(m.size()) - 4); }},
        {"a zero frame rate", [](auto& m) { PatchHeader<H::frameRate>(m, 0.0f); }},
        {"more samples a frame than a buffer holds",
         [](auto& m) { PatchHeader<H::audioMaxSamples>(m, HeaderOf(m, H::bufSize)); }},
        {"a movie whose data runs past its entry", [](auto&) {}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> movie = good;
        c.patch(movie);
        Mount(movie);
        // The archive stays whole; only the length handed to the player shrinks, by 64 bytes in
        // the last case and by none in the others.
        m_length -= c.cut;
        EXPECT_FALSE(Open());
        EXPECT_FALSE(ActivePlayer.open);
        DVDResetForTest();
    }
    Mount(good);
    EXPECT_TRUE(Open()) << "the unpatched movie opens";
}

// A bad first frame fails the preparation; a bad later one is a read or
// decode error that the next retrace turns into state 5.
TEST_F(MovieTest, AFrameThatReachesPastItsBufferOrDoesNotDecodeIsAnError)
{
    // At this rate a frame falls due on each retrace, so a bad frame is reached within a few
    // turns.
    const std::vector<uint8_t> good = TestMovie(4, 59.94f, true);
    const uint32_t bufSize = HeaderOf(good, THPHeaderLayout::bufSize);
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> patch;
        bool prepares;
    };
    // The first word of a frame is the size of the next one, so patching frame 0 spoils the read
    // of frame 1. The word at 8 is the size of the picture. A JPEG starts with 0xFF, so zeroing
    // its first byte is enough to stop it decoding.
    const Case cases[] = {
        {"a next frame above the buffer size", [&](auto& m) { PutWord(m, FrameAt(m, 0), bufSize + 32); }, true},
        {"a next frame size not in whole blocks", [&](auto& m) { PutWord(m, FrameAt(m, 1), 100); }, true},
        {"a next frame past the movie",
         [&](auto& m) {
             // The buffer size is raised as well, so the large frame passes that check and only
             // its reach past the end of the movie is left to fail.
             PatchHeader<THPHeaderLayout::bufSize>(m, bufSize + 64);
             PutWord(m, FrameAt(m, 2), bufSize + 64);
         },
         true},
        {"components larger than the frame", [&](auto& m) { PutWord(m, FrameAt(m, 0) + 8, bufSize); }, false},
        {"a picture that does not decode", [&](auto& m) { m[PictureAt(m, 0)] = 0; }, false},
        {"a later picture that does not decode", [&](auto& m) { m[PictureAt(m, 2)] = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> movie = good;
        c.patch(movie);
        Mount(movie);
        ASSERT_TRUE(Open());
        ASSERT_TRUE(PlayerCreateBuffers(m_group));
        EXPECT_EQ(PlayerPrepare(0, 0, 0), c.prepares);
        if (c.prepares) {
            ASSERT_TRUE(PlayerPlay());
            for (int i = 0; i < 8 && PlayerGetState() != THP_PLAYER_ERROR; ++i) {
                Retrace();
                int16_t out[2 * kPairs];
                // Mixing takes the frame's sound and PlayerDrawDone gives back the picture's
                // buffers. Without both, the player would stall before it got to the bad frame.
                MixAudio(out, nullptr, kPairs);
                PlayerDrawDone();
            }
            EXPECT_EQ(PlayerGetState(), THP_PLAYER_ERROR);
        }
        // TearDown runs once for the whole test, so each case cleans up after itself, again with
        // the player closed before its buffers are freed.
        PlayerStop();
        EXPECT_TRUE(PlayerClose());
        m_group.DeallocateAll();
        DVDResetForTest();
    }
}

TEST_F(MovieTest, ABadStartFrameOrAudioTrackFailsThePreparation)
{
    Mount(TestMovie(3, 30.0f, true, 2));
    ASSERT_TRUE(Open());
    ASSERT_TRUE(PlayerCreateBuffers(m_group));
    EXPECT_FALSE(PlayerPrepare(3, 0, 0)) << "past the last frame";
    EXPECT_FALSE(PlayerPrepare(0, 0, 2)) << "past the last track";
    // Runs on the player that has just refused twice, so a refused preparation must leave it
    // usable.
    ASSERT_TRUE(PlayerPrepare(1, 0, 1));
    ASSERT_TRUE(PlayerPlay());
    Retrace();
    EXPECT_EQ(ActivePlayer.initReadFrame, 1);
    EXPECT_EQ(Shown(), 0) << "counted from the start frame";
    // Frame 1 of the movie, with luminance 30. The plane is flat, so it decodes exactly and needs
    // no tolerance.
    EXPECT_EQ(ActivePlayer.dispTextureSet->ytexture[0], LumaOfFrame(1));
}

// Frames advance when 100 × the rate over the retraces' count moves on.
TEST_F(MovieTest, FramesAdvanceAtTheMovieRateOverTheRetrace)
{
    struct Case {
        float rate;
        uint32_t hz, retraces, advances;
    };
    // A setting of 60 counts as 59.94 retraces a second: 5994 × 29.97 / 59.94 = 2997 frames, where
    // a true 60 would give 2994. At 50 the count is plain: 100 × 25 / 50 = 50.
    for (const Case& c : {Case{29.97f, 60, 5994, 2997}, Case{25.0f, 50, 100, 50}, Case{59.94f, 60, 120, 120}}) {
        SCOPED_TRACE(c.rate);
        PlayerSetRetraceHzForHost(c.hz);
        // Without sound, so the retraces alone set the pace, and looping, so four frames are
        // enough for any length of run.
        ASSERT_TRUE(Play(TestMovie(4, c.rate, false), 1));
        // Shows frame 0 and is left out of the count, which takes in only the moves from one frame
        // to the next.
        Retrace();
        ASSERT_EQ(Shown(), 0);
        uint32_t advances = 0;
        for (uint32_t r = 0; r < c.retraces; ++r) {
            const int32_t before = Shown();
            Retrace();
            PlayerDrawDone();
            if (Shown() == before) continue;
            ++advances;
            EXPECT_EQ(Shown(), before + 1) << "at retrace " << r;
        }
        EXPECT_EQ(advances, c.advances);
        EXPECT_EQ(PlayerGetState(), THP_PLAYER_PLAY) << "a looping movie plays on";
        PlayerStop();
        PlayerClose();
        m_group.DeallocateAll();
        DVDResetForTest();
        m_retrace = 0;
    }
}

TEST_F(MovieTest, AMovieEndsWhenItsLastFramesSoundHasBeenMixed)
{
    ASSERT_TRUE(Play(TestMovie(3, 59.94f, true)));
    std::vector<int16_t> heard;
    for (int i = 0; i < 10; ++i) {
        // Asked before the retrace, which may be the one that ends the movie: sound is left while
        // fewer than three frames' sound has been taken or a buffer is still being played.
        const bool soundLeft = ActivePlayer.curAudioNumber < 3 || ActivePlayer.playAudioBuffer;
        Retrace();
        if (PlayerGetState() == THP_PLAYER_PLAYED) {
            EXPECT_FALSE(soundLeft) << "retrace " << i;
            break;
        }
        int16_t out[2 * kPairs];
        // At full volume and with no other source the samples come through unchanged, so out[0]
        // tells which frame was heard.
        MixAudio(out, nullptr, kPairs);
        heard.push_back(out[0]);
        PlayerDrawDone();
    }
    EXPECT_EQ(PlayerGetState(), THP_PLAYER_PLAYED);
    // The first retrace starts the picture; the sound starts with the next.
    EXPECT_EQ(heard, (std::vector<int16_t>{0, SampleOfFrame(0), SampleOfFrame(1), SampleOfFrame(2)}));
}

// The picture holds back while it is two frames ahead of the sound; frames
// due but not decoded put the video behind, and the decoder then drops
// frames until it has caught up.
TEST_F(MovieTest, VideoAheadOfTheSoundWaitsAndVideoBehindItIsDropped)
{
    ASSERT_TRUE(Play(TestMovie(12, 59.94f, true)));
    // With nothing mixed, the audio count stays at 0, and the picture stops once its own count is
    // 2.
    for (int i = 0; i < 4; ++i) {
        Retrace();
        PlayerDrawDone();
    }
    EXPECT_EQ(Shown(), 1) << "no sound mixed: two frames shown, then none";
    EXPECT_EQ(ActivePlayer.curVideoNumber, 2);

    // Sound keeps pace from here while no drawn frame is given back: the
    // three sets run out and due frames find none decoded.
    int16_t out[2 * kPairs];
    // Mixing goes on without PlayerDrawDone, so the sound's count rises while the picture is
    // stuck.
    for (int i = 0; i < 6; ++i) {
        MixAudio(out, nullptr, kPairs);
        Retrace();
    }
    const int32_t stuck = Shown();
    EXPECT_LT(ActivePlayer.videoAhead, 0);
    for (int i = 0; i < 3; ++i) {
        PlayerDrawDone();
        MixAudio(out, nullptr, kPairs);
        Retrace();
    }
    // Three retraces at one frame each could reach stuck + 3 at the most; going beyond that takes
    // skipped frames.
    EXPECT_GT(Shown(), stuck + 3) << "frames dropped to catch up with the sound";
    EXPECT_GE(ActivePlayer.videoAhead, 0);
    EXPECT_LE(ActivePlayer.curVideoNumber - ActivePlayer.curAudioNumber, 2);
}

TEST_F(MovieTest, VolumeStepsFollowTheLoudnessCurveAndTheMixClamps)
{
    // The table is read after PlayerInit. Play calls it again through Open, so a repeated call has
    // to succeed.
    ASSERT_TRUE(PlayerInit(1));
    // The curve is the square of the step over 127, scaled to 32768 and cut to a whole number: 64
    // gives 8321.7, so 8321. Step 127 gives 32768, which the mix's shift by 15 turns into no
    // change at all.
    for (const auto& [step, value] : {std::pair{0, 0}, {1, 2}, {2, 8}, {64, 8321}, {127, 32768}}) {
        EXPECT_EQ(VolumeTable[step], value) << step;
    }
    ASSERT_TRUE(Play(TestMovie(8, 59.94f, true)));
    // The first retrace starts the picture and the second the sound, so the first mix below gets
    // frame 0.
    Retrace();
    Retrace();
    struct Case {
        float target;
        int16_t source, heard;
    };
    // Each mix takes the next frame's sound.
    int32_t n = 0;
    // The volume scales the movie's sound and not the source added to it. In turn: 1000; 2000 -
    // 500 = 1500; 3000 + 32000 = 35000, held at 32767; 4000 × 8321 >> 15 = 1015; and at volume 0
    // just the source's 7.
    for (const Case& c : {Case{127, 0, SampleOfFrame(0)}, Case{127, -500, int16_t(SampleOfFrame(1) - 500)},
                          Case{127, 32000, 32767}, Case{64, 0, int16_t(SampleOfFrame(3) * 8321 >> 15)},
                          Case{0, 7, 7}}) {
        // Set directly, so the new volume holds for the whole mix; the first and the last sample
        // are both checked to show that it does not slide.
        ActivePlayer.targetVolume = c.target;
        const std::vector<int16_t> source(2 * kPairs, c.source);
        int16_t out[2 * kPairs];
        MixAudio(out, source.data(), kPairs);
        SCOPED_TRACE(n++);
        EXPECT_EQ(out[0], c.heard);
        EXPECT_EQ(out[2 * kPairs - 1], c.heard);
        Retrace();
    }
}

// With the audio library's frames: the movie's sound reaches the DMA's
// buffer through the callback, and the home menu's pause leaves both it and
// the decoded sound alone.
TEST_F(MovieTest, PausedSoundIsNeitherMixedNorConsumed)
{
    ASSERT_TRUE(Play(TestMovie(8, 59.94f, true)));
    Retrace();
    Retrace();
    THPAudioMixCallback();
    // Looks the address up at each call, since the callback can hand the DMA another buffer.
    const auto dma = [] { return static_cast<const int16_t*>(OSWindowPointer(AIGetDMAStartAddr())); };
    ASSERT_NE(dma(), nullptr);
    EXPECT_EQ(dma()[0], SampleOfFrame(0));
    EXPECT_EQ(ActivePlayer.curAudioNumber, 1);
    // PauseSound returns the state before the call: false here, and true when the pause is lifted.
    EXPECT_FALSE(ENgcMovie::PauseSound(true));
    const uint32_t at = AIGetDMAStartAddr();
    for (int i = 0; i < 4; ++i) THPAudioMixCallback();
    EXPECT_EQ(ActivePlayer.curAudioNumber, 1);
    EXPECT_EQ(AIGetDMAStartAddr(), at) << "the DMA left where it was";
    EXPECT_TRUE(ENgcMovie::PauseSound(false));
    THPAudioMixCallback();
    EXPECT_EQ(ActivePlayer.curAudioNumber, 2);
    // Frame 1 follows frame 0 although the callback ran four times in between, so the pause lost
    // no sound.
    EXPECT_EQ(dma()[0], SampleOfFrame(1));
}

TEST_F(MovieTest, TheOpenCoverPausesTheMovieAndDrawsNothingUntilItCloses)
{
    Mount(TestMovie(8, 59.94f, false));
    ENgcMovie movie;
    ASSERT_TRUE(movie.Load(nullptr, kMovieAt, m_length, 0));
    EXPECT_FALSE(movie.IsFinished()) << "prepared";
    movie.Start(0, 0);
    Retrace();
    EXPECT_TRUE(movie.GetNextFrame());
    EXPECT_EQ(movie.m_frame, 0);
    DVDSetDriveStatusForTest(DVD_STATE_COVER_OPEN);
    // The player pauses inside GetNextFrame, which is where the drive's status is noticed; false
    // tells the caller that there is no picture to draw.
    EXPECT_FALSE(movie.GetNextFrame());
    EXPECT_EQ(PlayerGetState(), THP_PLAYER_PAUSE);
    EXPECT_FALSE(movie.IsFinished());
    // None of these says that the cover was closed, so the movie has to stay paused through them.
    for (const int32_t neutral : {DVD_STATE_IDLE, DVD_STATE_WAITING, DVD_STATE_PAUSING}) {
        DVDSetDriveStatusForTest(neutral);
        Retrace();
        EXPECT_FALSE(movie.GetNextFrame()) << neutral;
    }
    DVDSetDriveStatusForTest(DVD_STATE_COVER_CLOSED);
    EXPECT_TRUE(movie.GetNextFrame());
    EXPECT_EQ(PlayerGetState(), THP_PLAYER_PLAY);
    Retrace();
    EXPECT_TRUE(movie.GetNextFrame());
    EXPECT_EQ(movie.m_frame, 1) << "on from where it paused";
    // Frames 2 to 7 are left, so ten turns are enough to run past the end.
    for (int i = 0; i < 10; ++i) {
        Retrace();
        movie.GetNextFrame();
    }
    EXPECT_TRUE(movie.IsFinished());
    movie.Stop();
}

TEST_F(MovieTest, AMovieThatCannotOpenOrPrepareIsFinished)
{
    std::vector<uint8_t> movie = TestMovie(2, 30.0f, false);
    PatchHeader<THPHeaderLayout::version>(movie, 0x10000);
    Mount(movie);
    ENgcMovie bad;
    EXPECT_FALSE(bad.Load(nullptr, kMovieAt, m_length, 0));
    EXPECT_TRUE(bad.IsFinished());
    // The same movie object is loaded again over a new disc, so a failed Load must leave it fit
    // for another try.
    DVDResetForTest();
    movie = TestMovie(2, 30.0f, false);
    // The header is good this time: the movie opens, and the preparation fails on its first
    // picture.
    movie[PictureAt(movie, 0)] = 0;
    Mount(movie);
    EXPECT_FALSE(bad.Load(nullptr, kMovieAt, m_length, 0));
    EXPECT_TRUE(bad.IsFinished());
    EXPECT_FALSE(ActivePlayer.open) << "closed again";
}

TEST(ThpDecodeTest, PicturesAndSamplesComeBackAsWritten)
{
    ASSERT_TRUE(THPInit());
    ThpWriterFrame f;
    f.y.resize(kSide * kSide);
    // Rises by 6 for each column and by 1 for each row, up to 31 × 6 + 31 = 217, so swapped axes
    // or tiles in the wrong order would show.
    for (uint32_t i = 0; i < f.y.size(); ++i) f.y[i] = uint8_t(i % kSide * 6 + i / kSide);
    f.u.assign(kSide * kSide / 4, 90);
    f.v.assign(kSide * kSide / 4, 200);
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(EncodeThpPicture(f, kSide, kSide, 95, jpeg).Ok());
    std::vector<uint8_t> y(kSide * kSide), u(kSide * kSide / 4), v(kSide * kSide / 4);
    uint8_t work[THP_WORK_AREA_BYTES];
    ASSERT_EQ(THPVideoDecode(jpeg.data(), uint32_t(jpeg.size()), y.data(), u.data(), v.data(), kSide, kSide, work),
              THP_VIDEO_OK);
    // The planes come tiled as the graphics processor reads them: 8 × 4
    // pixels of 32 bytes.
    for (uint32_t row = 0; row < kSide; ++row) {
        for (uint32_t x = 0; x < kSide; ++x) {
            // A row of tiles has kSide / 8 = 4 of them. For x = 10 and row = 5 the tile is 1 × 4 +
            // 1 = 5, and the place in it 1 × 8 + 2 = 10, which makes byte 170.
            const uint32_t tiled = (row / 4 * (kSide / 8) + x / 8) * 32 + row % 4 * 8 + x % 8;
            // The encoding loses a little even at quality 95, so the values are compared within a
            // tolerance.
            ASSERT_NEAR(y[tiled], f.y[row * kSide + x], 4) << x << ", " << row;
        }
    }
    EXPECT_NEAR(u[5], 90, 2);
    EXPECT_NEAR(v[5], 200, 2);

    struct Bad {
        const char* what;
        uint32_t size, side;
    };
    // 48 is made of whole 16-pixel blocks but is not the picture's size, while 40 is not made of
    // whole blocks; the two cases fail for different reasons.
    for (const Bad& b : {Bad{"another size", uint32_t(jpeg.size()), 48}, Bad{"cut short", 200, kSide},
                         Bad{"not in whole blocks", uint32_t(jpeg.size()), 40}, Bad{"empty", 0, kSide}}) {
        EXPECT_NE(THPVideoDecode(jpeg.data(), b.size, y.data(), u.data(), v.data(), b.side, b.side, work),
                  THP_VIDEO_OK)
            << b.what;
    }

    // Samples are stored high byte first: FF FE is -2 and 80 00 is -32768. Nine bytes hold two
    // pairs of four bytes and one byte over.
    const uint8_t stored[] = {0x12, 0x34, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 0xAA};
    int16_t pairs[4] = {};
    EXPECT_EQ(THPAudioDecode(pairs, stored, sizeof stored, 2, 0), 2u) << "the odd byte is no pair";
    EXPECT_EQ(pairs[0], 0x1234);
    EXPECT_EQ(pairs[1], -2);
    EXPECT_EQ(pairs[2], -32768);
    EXPECT_EQ(pairs[3], 1);
    // With room for one pair and data for two, the decoder returns 0 and does not report a partial
    // result.
    EXPECT_EQ(THPAudioDecode(pairs, stored, sizeof stored, 1, 0), 0u) << "more than the buffer holds";
}

}  // namespace
