// The demo chirp heard: an effect made for half a second ahead and played at
// once sounds in the host sink's audio.wav from that moment, at the gains
// getLRVolume gives. Those gains and the moment are written beside the file
// as "sound-heard.txt" (start seconds, left, right) for sound_heard.py to
// check with python's wave module. The files go into $OV_SOUND_HEARD_DIR
// when it is set, so that two runs can be compared, else into a folder of
// the test's own.
#include "target/game/simulator/core/cTarnSnd.h"
#include "target/game/simulator/core/cTarnSndSys.h"
#include "tests/target/game/simulator/core/SoundWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr double kHeardGameFrame = 0.02;
constexpr float kHeardDelay = 0.5f;
constexpr int32_t kHeardPan = 768;  // half way to the right

class cTarnSndHeardTest : public SoundHeardWorld {};

TEST_F(cTarnSndHeardTest, AnEffectSoundsFromItsTimeAtTheGainsOfItsPan)
{
    const std::filesystem::path folder = StartWaveSink("OV_SOUND_HEARD_DIR");
    ASSERT_FALSE(folder.empty());

    ASSERT_NE(cITarnSndSys::CreateInstance(), nullptr);
    cTarnSndSys* const sys = _tarnSndSys;
    auto* const chirp = static_cast<cTarnSnd*>(sys->CreateSoundEffect(kSoundChirpId, cTarnSndSys::Now() + kHeardDelay, false));
    chirp->SetPan(kHeardPan);
    chirp->Play();
    EXPECT_TRUE(chirp->IsPlaying()) << "waiting counts as playing";
    for (int32_t frame = 0; frame < 50; ++frame) {
        sys->Update();
        if (frame == 0) {
            EXPECT_EQ(cTarnSndSys::g_soundThatIsLoading, chirp);
        }
        if (!chirp->m_voice) {
            EXPECT_LT(cTarnSndSys::Now(), kHeardDelay) << "not before its time";
        }
        LetLoaderRun();
        Wait(kHeardGameFrame);
    }
    ASSERT_NE(chirp->m_voice, nullptr);
    const EVoiceDesc sent = m_audio.m_states[chirp->m_voice];
    EXPECT_FLOAT_EQ(sent.volumeL, 0.5f);
    EXPECT_FLOAT_EQ(sent.volumeR, 1.0f);
    chirp->Release();
    delete sys;
    ASSERT_TRUE(AXStopWaveSinkForHost());

    std::ofstream expect(folder / "sound-heard.txt");
    expect << kHeardDelay << ' ' << sent.volumeL << ' ' << sent.volumeR << '\n';
    EXPECT_TRUE(expect.good());
    EXPECT_GE(std::filesystem::file_size(folder / "audio.wav"), 44u + 4u * 32000u);
}

}  // namespace
