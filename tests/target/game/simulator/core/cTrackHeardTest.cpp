// The demo chime heard: its event and program from the demo data set, read
// through their managers, started as the sound-event player starts a sound
// and ticked once a 20 ms game frame with the sound system's update, over
// the resource loader and the audio device in lockstep. Its beep sounds in
// the host sink's audio.wav from the tick after its start, at 0.2 s, to its
// end; tone_spans.py checks the file. The files go into $OV_CHIME_HEARD_DIR
// when it is set, else into a folder of the test's own.
#include "common/engine/resource/SoundEvent.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cTarnSndSys.h"
#include "target/game/simulator/core/cTrack.h"
#include "tests/target/game/simulator/core/SoundWorld.h"
#include "tools/SoundProgramAssembler/DemoChime.h"

#include <gtest/gtest.h>


namespace {

constexpr double kChimeGameFrame = 0.02;
constexpr int32_t kChimeStartFrame = 10;
constexpr int32_t kChimeFrames = 60;

class cTrackHeardTest : public SoundHeardWorld {
protected:
    void MoreEntries(std::vector<ResourceEntry>& entries) override
    {
        std::vector<uint8_t> event;
        std::vector<uint8_t> program;
        ASSERT_TRUE(BuildDemoChime(event, program).Ok());
        entries.push_back({"soundtrackdatas", kDemoChimeName, program, 0});
        entries.push_back({"soundevents", kDemoChimeName, event, 0});
    }
    void TearDown() override
    {
        g_soundeventman.Shutdown();
        g_soundtrackdataman.Shutdown();
        SoundHeardWorld::TearDown();
    }
};

TEST_F(cTrackHeardTest, TheDemoChimeSoundsFromTheTickAfterItsStart)
{
    ASSERT_FALSE(StartWaveSink("OV_CHIME_HEARD_DIR").empty());
    g_soundtrackdataman.Init("soundtrackdatas");
    g_soundeventman.Init("soundevents");
    ERSoundEvent* const chime = g_soundeventman.AddRef(kDemoChimeName);
    ASSERT_NE(chime, nullptr);
    ASSERT_NE(chime->m_trackData, nullptr);
    // The player holds an event's samples while it may play.
    chime->AddRefSoundsEffects();
    LetLoaderRun();

    ASSERT_NE(cITarnSndSys::CreateInstance(), nullptr);
    cTarnSndSys* const sys = _tarnSndSys;
    g_pSndSys = sys;
    cHitMan hitMan;
    hitMan.Init();
    cTrack* track = nullptr;
    for (int32_t frame = 0; frame < kChimeFrames; ++frame) {
        if (frame == kChimeStartFrame) {
            EXPECT_NEAR(cTarnSndSys::Now(), kChimeStartFrame * kChimeGameFrame, 1e-4);
            track = hitMan.GetSoundCache()->GetTrackObject(chime, true);
            ASSERT_NE(track, nullptr);
            track->PlayPause(0, cTrack::kFullVolume, cTrack::kCentrePan, cTarnSndSys::Now());
            track->Unpause();
        }
        hitMan.TimerCallback();
        sys->Update();
        if (frame == kChimeStartFrame) {
            ASSERT_NE(sys->m_pSndList, nullptr);
            EXPECT_NE(sys->m_pSndList->m_voice, nullptr) << "the beep has its voice in the first tick";
        }
        LetLoaderRun();
        Wait(kChimeGameFrame);
    }
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->LastFlowError(), nullptr);
    EXPECT_FALSE(track->IsPlaying()) << "the program ended with its note";

    hitMan.Shutdown();
    chime->DelRefSoundsEffectsAsync();
    g_soundeventman.DelRef(chime, DISABLE_CACHING);
    g_pSndSys = nullptr;
    delete sys;
    ASSERT_TRUE(AXStopWaveSinkForHost());
}

}  // namespace
