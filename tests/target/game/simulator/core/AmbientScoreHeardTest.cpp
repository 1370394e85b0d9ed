// The demo disc's "score1" heard: a minute of lockstep with the player
// camera on lot 1 at 9 h, the score deciding once a second and its sounds
// played by the sound system over the demo samples into the host sink's
// audio.wav. When each sound started, and at what volume, is written beside
// the file as "ambient-heard.txt" (one "surf SECONDS VOLUME" or "bird
// SECONDS VOLUME" a line) for ambient_heard.py to find the surf throughout
// and the bird at those times.
// The files go into $OV_AMBIENT_HEARD_DIR when it is set, else into a
// folder of the test's own.
#include "common/engine/resource/KindManagers.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/simulator/core/AmbientScorePlayer.h"
#include "target/game/simulator/core/cBoxX.h"
#include "target/game/simulator/core/cTarnSndSys.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/simulator/utility/WexClock.h"
#include "tests/target/game/simulator/core/SoundWorld.h"
#include "tools/DemoAmbientScore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

constexpr double kAmbientFrame = 0.02;
constexpr int32_t kAmbientFrames = 3000;
constexpr float kMorning = 9.0f;

// The sound system as the players see it, noting each effect made and when
// before the real system makes it.
class NotedSndSys : public cITarnSndSys {
public:
    explicit NotedSndSys(cITarnSndSys& real) : m_real(real) {}
    bool Initialize() override { return m_real.Initialize(); }
    void Update() override { m_real.Update(); }
    cITarnSnd* CreateSoundEffect(uint32_t sampleID, float timeToPlayAt, bool isFootStep) override
    {
        cITarnSnd* const sound = m_real.CreateSoundEffect(sampleID, timeToPlayAt, isFootStep);
        m_made.push_back({sampleID, timeToPlayAt, sound, 0});
        return sound;
    }
    cITarnSnd* CreateAudioStream(uint32_t streamID, bool loop, float timeToPlayAt) override
    {
        return m_real.CreateAudioStream(streamID, loop, timeToPlayAt);
    }
    // The volume is the one the sound was started at, noted by the test.
    struct Made {
        uint32_t sample;
        float at;
        cITarnSnd* sound;
        int32_t volume;
    };
    std::vector<Made> m_made;

private:
    cITarnSndSys& m_real;
};

class AmbientScoreHeardTest : public SoundHeardWorld {
protected:
    void MoreEntries(std::vector<ResourceEntry>& entries) override
    {
        std::vector<uint8_t> score;
        ASSERT_TRUE(BuildDemoScore1(score).Ok());
        entries.push_back({"ambientscores", demo_ambient::kScore1, score, 0});
    }
    void SetUp() override
    {
        SoundHeardWorld::SetUp();
        ResetPerformanceCounterForTest();
        ResetSRandSeedForTest();
        g_ambientscoreman.Init("ambientscores");
    }
    void TearDown() override
    {
        g_ambientscoreman.Shutdown();
        ResetPerformanceCounterForTest();
        SoundHeardWorld::TearDown();
    }
};

TEST_F(AmbientScoreHeardTest, TheSurfSoundsThroughoutAndTheBirdWhenDrawn)
{
    const std::filesystem::path folder = StartWaveSink("OV_AMBIENT_HEARD_DIR");
    ASSERT_FALSE(folder.empty());
    ASSERT_NE(cITarnSndSys::CreateInstance(), nullptr);
    cTarnSndSys* const sys = _tarnSndSys;
    NotedSndSys noted(*sys);
    g_pSndSys = &noted;

    // The camera over lot 1, 10 units in from its sea edge, looking inland.
    EVoksCam camera;
    camera.SetAnimationMode(EVoksCam::kCameraAnimationOverride, nullptr, nullptr, false);
    camera.SetPos(EVec3(24.0f, 7.0f, 2.0f), EVec3(24.0f, 8.0f, 2.0f), EVec3(0.0f, 0.0f, 1.0f));
    EVec3 listenPos, listenDir;
    cBoxX::GetListenerPosAndDir(&camera, listenPos, listenDir);
    EXPECT_EQ(listenPos, EVec3(24.0f, 10.0f, 0.0f));

    auto player = std::make_unique<AmbientScorePlayer>();
    ASSERT_TRUE(player->Load(demo_ambient::kScore1));
    ASSERT_NE(player->GetAmbientScore(), nullptr);
    player->SetListenerCount(1);
    player->UpdateListener(0, listenPos, listenDir);
    player->SetTime(kMorning);
    player->Start();

    for (int32_t frame = 0; frame < kAmbientFrames; ++frame) {
        const size_t before = noted.m_made.size();
        player->Update();
        for (size_t i = before; i < noted.m_made.size(); ++i)
            if (noted.m_made[i].sound) noted.m_made[i].volume = noted.m_made[i].sound->GetVolume();
        sys->Update();
        LetLoaderRun();
        Wait(kAmbientFrame);
    }
    player.reset();
    g_pSndSys = nullptr;
    delete sys;
    ASSERT_TRUE(AXStopWaveSinkForHost());

    const uint32_t surf = CalcResourceId(demo_ambient::kSurfSample);
    const uint32_t bird = CalcResourceId(demo_ambient::kBirdSample);
    std::ofstream starts(folder / "ambient-heard.txt");
    int32_t surfs = 0, birds = 0;
    for (const NotedSndSys::Made& made : noted.m_made) {
        ASSERT_TRUE(made.sample == surf || made.sample == bird) << "no rain without the weather";
        starts << (made.sample == surf ? "surf " : "bird ") << made.at << ' ' << made.volume << '\n';
        (made.sample == surf ? surfs : birds) += 1;
    }
    EXPECT_TRUE(starts.good());
    EXPECT_EQ(surfs, 1) << "the surf loops on from its start";
    EXPECT_GE(birds, 5) << "about two in five seconds draw the bird";
}

}  // namespace
