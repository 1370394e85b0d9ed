// The audio library heard through its output: ADPCM decoded close to its
// source, the converter's ratio, the ends of one-shot and looped voices,
// fader and pan, mono, voice priorities and the DMA's one-frame lag, read
// back from the sink's WAV file.
#include "platform/ax/AI.h"
#include "platform/ax/AX.h"
#include "platform/ax/AXVoiceRender.h"
#include "platform/ax/AXWaveSink.h"
#include "platform/ax/MIX.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSMemory.h"
#include "tests/platform/ax/AudioReset.h"
#include "tests/platform/ax/WaveFile.h"
#include "tests/platform/os/ConsoleTest.h"
#include "tests/platform/os/HostFolder.h"
#include "tools/DspAdpcm/DspAdpcmEncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

// Timer ticks in a 200th of a second. At 32000 Hz that is 160 sample pairs, so 20 such frames give
// 3200.
constexpr OSTime kAudioFrame = OS_TIMER_CLOCK / 200;

// The level is a share of full scale and must stay within 1 for the cast to fit: 0.5 peaks near
// 16384. At 32000 Hz a 1000 Hz tone repeats every 32 samples.
std::vector<int16_t> SinePcm(double hz, double level, size_t count)
{
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i) {
        pcm[i] = int16_t(std::lround(level * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * double(i) / 32000.0)));
    }
    return pcm;
}

// Encoded sounds are placed in the console's memory window, since the renderer reads voices by
// offset from the window's base. TearDown stops the audio before the base class takes down the
// rest.
class AXMixerTest : public ConsoleTest {
protected:
    void SetUp() override
    {
        OSInit();
        AXResetForTest();
        MIXInit();
        // Placing starts at the low end of the MEM2 arena, which is asked for after OSInit. Just
        // m_free moves from here; the arena's own bound stays as it was.
        m_free = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    }
    void TearDown() override
    {
        StopAudioForTest();
        ConsoleTest::TearDown();
    }

    // Copies data into the window; its byte offset there.
    uint32_t Place(const std::vector<uint8_t>& data)
    {
        uint8_t* const at = m_free;
        std::memcpy(at, data.data(), data.size());
        // The next start is rounded up to 32 bytes: 1832 bytes of data take 1856.
        m_free += (data.size() + 31) & ~size_t(31);
        return OSWindowOffset(at);
    }

    // The blocks of a voice playing encoded data from its start, as the
    // effect voices set theirs up.
    static AXVPB VoiceFor(uint32_t at, const DspAdpcmEncoded& e, bool loop, uint32_t ratio)
    {
        AXVPB v;
        for (int i = 0; i < 16; ++i) v.adpcm.coef[i] = kDspAdpcmCoefficients[size_t(i)];
        v.adpcm.predScale = e.ps;
        v.addr.loopFlag = loop ? 1 : 0;
        // Voice addresses count nibbles, so the byte offset is doubled, and 2 more skip the header
        // byte of the first ADPCM frame. Data at byte 32 starts at nibble 66.
        v.addr.currentAddress = at * 2 + 2;
        // The end address is the last nibble itself, not one past it: 16 nibbles at byte 32 end at
        // 79.
        v.addr.endAddress = at * 2 + e.numNibbles - 1;
        v.addr.loopAddress = at * 2 + 2;
        // The ratio is 16.16 fixed point: 0x10000 takes one source sample for each output sample,
        // 0x8000 half of one.
        v.srcRatio = ratio;
        v.state = AX_VOICE_RUN;
        return v;
    }

    // Acquires a voice and sets it up for real playback through the mixer. It returns null when no
    // voice is to be had, so callers assert on the result. The voice is set running last, once its
    // data, ratio and mix are in place.
    AXVPB* Play(const DspAdpcmEncoded& e, bool loop, int32_t pan, int32_t fader)
    {
        AXVPB* const v = AXAcquireVoice(15, nullptr, 0);
        if (!v) return nullptr;
        const AXVPB blocks = VoiceFor(Place(e.data), e, loop, 0x10000);
        AXSetVoiceAdpcm(v, blocks.adpcm);
        AXSetVoiceAddr(v, blocks.addr);
        AXSetVoiceSrc(v, AX_SRC_LINEAR, blocks.srcRatio);
        MIXInitChannel(v, 0, 0, MIX_SILENCE_DB, MIX_SILENCE_DB, 0, pan, 127, fader);
        AXSetVoiceState(v, AX_VOICE_RUN);
        return v;
    }

    // Lets the given number of audio frames pass with the sink open and reads the file back. The
    // sink must be stopped before reading, as that completes the file. The checks are EXPECT
    // because gtest's ASSERT cannot be used in a function that returns a value.
    WaveFile Record(HostFolder& folder, uint32_t frames)
    {
        EXPECT_TRUE(AXStartWaveSinkForHost());
        AXInit();
        OSAdvanceLockstep(OSTime(frames) * kAudioFrame);
        EXPECT_TRUE(AXStopWaveSinkForHost());
        return ReadWave((folder.Root() / AX_WAVE_FILE_NAME).string());
    }

    // A voice rendered by itself until it stops; the samples it gave.
    uint32_t RenderedLength(const DspAdpcmEncoded& e, uint32_t ratio)
    {
        // The buffer has room for four output samples per source sample, so the voice reaches its
        // end before the room does: 1400 samples at half ratio give about 2800 of a possible 5664.
        AXVPB v = VoiceFor(Place(e.data), e, false, ratio);
        std::vector<int16_t> out(size_t(e.numSamples) * 4 + 64);
        return AXRenderVoice(v, OSGetWindowBase(), OSGetWindowSize(), out.data(), uint32_t(out.size()));
    }

    // The next free byte for Place, kept inside the MEM2 part of the window.
    uint8_t* m_free = nullptr;
};

TEST_F(AXMixerTest, AnEncodedKilohertzToneDecodesCloseToItsSource)
{
    const std::vector<int16_t> source = SinePcm(1000.0, 0.5, 3200);
    const DspAdpcmEncoded e = EncodeDspAdpcm(source);
    // The count rounds up to whole frames: 3213 / 14 is 229, and 229 * 8 makes 1832 bytes.
    EXPECT_EQ(e.data.size(), (3200u + 13) / 14 * 8) << "8-byte frames of 14 samples";
    AXVPB v = VoiceFor(Place(e.data), e, false, 0x10000);
    // The spare samples keep the shifted read below in range: the last one is out[3201] of 3208.
    std::vector<int16_t> out(source.size() + 8);
    AXRenderVoice(v, OSGetWindowBase(), OSGetWindowSize(), out.data(), uint32_t(out.size()));
    // The linear converter lags two samples behind the decoder.
    double signal = 0, noise = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        signal += double(source[i]) * source[i];
        const double d = double(out[i + 2]) - source[i];
        noise += d * d;
    }
    // 30 dB means the error holds less than a thousandth of the tone's power.
    EXPECT_GT(10.0 * std::log10(signal / noise), 30.0) << "signal to noise in dB";
}

// Frames end inside ADPCM frames: what was decoded ahead is taken up again.
TEST_F(AXMixerTest, RenderingInPiecesGivesTheSameSoundAsInOneGo)
{
    const DspAdpcmEncoded e = EncodeDspAdpcm(SinePcm(700.0, 0.6, 2000));
    const uint32_t at = Place(e.data);
    // At 0xC000 each output sample steps 0.75 of a source sample, so pieces also end between two
    // source samples. Both ratios pass the 2000-sample loop: 3000 outputs use 3000 or 2250 source
    // samples.
    for (const uint32_t ratio : {0x10000u, 0xC000u}) {
        AXVPB whole = VoiceFor(at, e, true, ratio);
        std::vector<int16_t> once(3000);
        AXRenderVoice(whole, OSGetWindowBase(), OSGetWindowSize(), once.data(), 3000);
        AXVPB pieces = VoiceFor(at, e, true, ratio);
        std::vector<int16_t> parts(3000);
        // The piece lengths run 1, 6, 11, 16, 21, 26, 8 and so on, so cuts fall at many places
        // within the 14-sample frames. The last piece is trimmed to end at 3000.
        for (uint32_t done = 0, step = 1; done < 3000; done += step, step = step % 23 + 5) {
            const uint32_t n = std::min(step, 3000 - done);
            AXRenderVoice(pieces, OSGetWindowBase(), OSGetWindowSize(), parts.data() + done, n);
        }
        EXPECT_EQ(once, parts) << ratio;
    }
}

TEST_F(AXMixerTest, HalfRatioDoublesALength)
{
    const DspAdpcmEncoded e = EncodeDspAdpcm(SinePcm(500.0, 0.3, 1400));
    const uint32_t whole = RenderedLength(e, 0x10000);
    const uint32_t half = RenderedLength(e, 0x8000);
    EXPECT_NEAR(double(whole), 1400.0, 2.0);
    // Half the ratio reads the source at half speed, so 1400 samples last about 2800.
    EXPECT_NEAR(double(half), 2.0 * whole, 2.0);
}

TEST_F(AXMixerTest, AOneShotStopsAtTheLoopAddressAndALoopedVoiceGoesOn)
{
    const DspAdpcmEncoded e = EncodeDspAdpcm(SinePcm(500.0, 0.3, 700));
    for (const bool loop : {false, true}) {
        const uint32_t at = Place(e.data);
        AXVPB v = VoiceFor(at, e, loop, 0x10000);
        // The one-shot gets a loop address away from its own start, nibble 8194, so the check
        // below can tell a jump there from a stop at the end of the data.
        v.addr.loopAddress = loop ? at * 2 + 2 : 0x1000 * 2 + 2;
        std::vector<int16_t> out(1000);
        const uint32_t produced = AXRenderVoice(v, OSGetWindowBase(), OSGetWindowSize(), out.data(), 1000);
        // The 700 samples run out before the 1000 asked for: the one-shot returns early and stops,
        // while the loop fills the buffer and keeps running.
        EXPECT_EQ(produced == 1000, loop) << loop;
        EXPECT_EQ(v.state == AX_VOICE_RUN, loop) << loop;
        if (!loop) {
            EXPECT_EQ(v.addr.currentAddress, 0x1000u * 2 + 2) << "left at the loop address";
        }
    }
}

TEST_F(AXMixerTest, PanZeroSilencesTheRightAndFaderMinusSixtyScalesByItsDecibels)
{
    HostFolder folder;
    AXInit();
    const DspAdpcmEncoded e = EncodeDspAdpcm(SinePcm(400.0, 0.4, 32000));
    // One voice is hard left and the other hard right, so each side carries a single voice and the
    // ratio of the sides is the ratio of the faders.
    ASSERT_NE(Play(e, true, 0, 0), nullptr);
    ASSERT_NE(Play(e, true, 127, -60), nullptr);
    const WaveFile w = Record(folder, 20);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.rate, 32000u);
    // Twenty frames give 3200 samples; the first 800 are skipped so that the start of the sound
    // does not weigh on the measure.
    const double left = Rms(w.left, 800, 2400), right = Rms(w.right, 800, 2400);
    ASSERT_GT(left, 1000.0);
    // Faders count tenths of a decibel: -60 is -6 dB, a factor of 10^-0.3 or about 0.501, checked
    // to within 1%.
    EXPECT_NEAR(right / left, std::pow(10.0, -0.3), 0.01 * std::pow(10.0, -0.3));
}

TEST_F(AXMixerTest, PanLawSilencesTheOtherSideAtTheEdgesAndIsEvenAtCentre)
{
    EXPECT_EQ(MIXPanLaw(0).right, 0);
    EXPECT_EQ(MIXPanLaw(127).left, 0);
    EXPECT_EQ(MIXPanLaw(64).left, MIXPanLaw(64).right);
    EXPECT_EQ(MIXGainOfLevel(MIX_SILENCE_DB), 0);
    // Gains are 16.16 fixed point, so a level of 0 dB is 65536, or 1.0.
    EXPECT_EQ(MIXGainOfLevel(0), 65536);
}

TEST_F(AXMixerTest, MonoSumsTheSides)
{
    HostFolder folder;
    AXInit();
    MIXSetSoundMode(MIX_SOUND_MODE_MONO);
    // The voice is panned hard left, so sound on the right can come from the mono sum alone.
    ASSERT_NE(Play(EncodeDspAdpcm(SinePcm(400.0, 0.2, 32000)), true, 0, 0), nullptr);
    const WaveFile w = Record(folder, 10);
    ASSERT_TRUE(w.ok);
    EXPECT_GT(Rms(w.right, 800, 800), 1000.0) << "the hard-left voice reaches the right";
    EXPECT_EQ(w.left, w.right);
}

TEST_F(AXMixerTest, ADroppedVoiceGoesToAMoreUrgentRequestAndItsHolderIsTold)
{
    AXInit();
    // The lambda below has to turn into a plain function pointer and so cannot capture; a static
    // is within its reach. It is set to zero apart from its definition so that a repeated run
    // starts afresh.
    static int s_dropped;
    s_dropped = 0;
    for (uint32_t i = 0; i < AX_MAX_VOICES; ++i) {
        ASSERT_NE(AXAcquireVoice(15, [](AXVPB*) { ++s_dropped; }, i), nullptr);
    }
    EXPECT_EQ(AXAcquireVoice(15, nullptr, 0), nullptr) << "equal priority takes nothing";
    // A larger number alone does not win: 32 is refused while all voices are held at 15, yet 20
    // takes one.
    EXPECT_EQ(AXAcquireVoice(32, nullptr, 0), nullptr);
    AXVPB* const urgent = AXAcquireVoice(20, nullptr, 99);
    ASSERT_NE(urgent, nullptr);
    // One request costs exactly one holder its voice, and the new holder's context replaces the
    // old.
    EXPECT_EQ(s_dropped, 1);
    EXPECT_EQ(urgent->context, 99u);
}

// A chained DMA callback hands over a buffer marked with the frame number.
int16_t* s_markedBuffer = nullptr;
// The callback found at registration, called first by MarkedDma so that the chain stays whole.
AIDCallback s_previousDma = nullptr;
int16_t s_mark = 0;

// The buffer is handed over after the earlier callback has run, so this one is the last given. It
// holds two int16_t per sample pair, hence twice the frame's samples in values and four times in
// bytes.
void MarkedDma()
{
    if (s_previousDma) s_previousDma();
    ++s_mark;
    for (uint32_t i = 0; i < AX_FRAME_SAMPLES * 2; ++i) s_markedBuffer[i] = s_mark;
    AIInitDMA(OSWindowOffset(s_markedBuffer), AX_FRAME_SAMPLES * 4);
}

TEST_F(AXMixerTest, TheBufferGivenAtAFramePlaysAtTheNextAndNothingPlaysBeforeTheDma)
{
    HostFolder folder;
    // The buffer lies at m_free without moving it, so a later Place in this test would overwrite
    // it.
    s_markedBuffer = reinterpret_cast<int16_t*>(m_free);
    s_mark = 0;
    ASSERT_TRUE(AXStartWaveSinkForHost());
    OSAdvanceLockstep(2 * kAudioFrame);  // frames without any DMA
    s_previousDma = AIRegisterDMACallback(MarkedDma);
    AIStartDMA();
    OSAdvanceLockstep(3 * kAudioFrame);
    EXPECT_EQ(AIRegisterDMACallback(nullptr), &MarkedDma) << "the previous is returned";
    ASSERT_TRUE(AXStopWaveSinkForHost());
    const WaveFile w = ReadWave((folder.Root() / AX_WAVE_FILE_NAME).string());
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.left.size(), 5u * AX_FRAME_SAMPLES);
    // Frames 0 and 1 pass before the DMA starts. Frame 2 is its first and still silent, because
    // the buffer marked 1 is heard a frame later, in frame 3, and mark 2 in frame 4.
    const int16_t expected[5] = {0, 0, 0, 1, 2};
    // One sample can speak for its frame, since a marked buffer holds the same value throughout.
    for (uint32_t f = 0; f < 5; ++f) EXPECT_EQ(w.left[f * AX_FRAME_SAMPLES + 7], expected[f]) << "frame " << f;
}

// A run longer than a WAV file can say keeps its first frames, whole, under
// a header that matches them.
TEST_F(AXMixerTest, FramesPastTheFilesLimitAreLeftOutAndItsHeaderStaysRight)
{
    HostFolder folder;
    // The limit leaves room for 100 samples of a fourth frame, which shows that a frame that does
    // not fit whole is dropped rather than cut.
    ASSERT_TRUE(AXStartWaveSinkForHost(3 * AX_FRAME_SAMPLES + 100));
    OSAdvanceLockstep(5 * kAudioFrame);
    EXPECT_EQ(AXGetWaveSamplesForHost(), 3u * AX_FRAME_SAMPLES);
    ASSERT_TRUE(AXStopWaveSinkForHost());
    const WaveFile w = ReadWave((folder.Root() / AX_WAVE_FILE_NAME).string());
    ASSERT_TRUE(w.ok) << "the header's sizes match the file";
    EXPECT_EQ(w.left.size(), 3u * AX_FRAME_SAMPLES);
}

}  // namespace
