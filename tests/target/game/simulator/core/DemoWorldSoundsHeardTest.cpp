// The demo world's sounds heard as the game plays them: each object kind's
// event from its sound-info row, read through the managers and started as
// the sound-event player starts a sound, one after the other; then each of
// the ten load samples bound to a voice for a fifth of a second, as the
// sound mode manager plays one while a lot loads. The same once more with
// the disc's sounds silenced (voks-demodisc --silent). The file goes into
// $OV_WORLD_SOUNDS_DIR when it is set, where tone_spans.py checks it.
#include "common/engine/resource/SoundEvent.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cTarnSndSys.h"
#include "target/game/simulator/core/cTrack.h"
#include "tests/target/game/simulator/core/SoundWorld.h"
#include "tools/DemoDisc.h"
#include "tools/DemoWorldSounds.h"
#include "tools/SoundProgramAssembler/DemoChime.h"

#include <gtest/gtest.h>

namespace {

using namespace demo_sounds;

constexpr double kFrame = 0.02;
// Each object kind's event starts 30 frames after the one before, at 0.2 s,
// 0.8 s and 1.4 s; load sample n plays from 2.0 + 0.3 (n - 1) s for 0.2 s,
// the last for 1.2 s, over its loop's turn.
constexpr int32_t kFirstEventFrame = 10, kEventFrames = 30;
constexpr int32_t kFirstLoadFrame = 100, kLoadFrames = 15, kLoadPlayFrames = 10, kLastLoadPlayFrames = 60;
constexpr int32_t kFrames = kFirstLoadFrame + (kLoadSamples - 1) * kLoadFrames + kLastLoadPlayFrames + 10;
constexpr uint8_t kPlayCommand = 0x01;

class DemoWorldSoundsHeardTest : public SoundHeardWorld {
protected:
    virtual bool Silent() const { return false; }

    void MoreEntries(std::vector<ResourceEntry>& entries) override
    {
        std::vector<uint8_t> chime;
        std::vector<uint8_t> program;
        ASSERT_TRUE(BuildDemoChime(chime, program).Ok());
        entries.push_back({"soundtrackdatas", kDemoChimeName, program, 0});
        ASSERT_TRUE(AddDemoWorldSoundEntries(entries).Ok());
        if (Silent()) SilenceDemoDiscEntries(entries);
    }

    void TearDown() override
    {
        g_soundeventman.Shutdown();
        g_soundtrackdataman.Shutdown();
        SoundHeardWorld::TearDown();
    }

    // Plays the schedule above into the sink's audio.wav.
    void PlayEverySound()
    {
        ASSERT_FALSE(StartWaveSink("OV_WORLD_SOUNDS_DIR").empty());
        g_soundtrackdataman.Init("soundtrackdatas");
        g_soundeventman.Init("soundevents");

        // What the play-sound primitive finds: the event of each row.
        std::vector<ERSoundEvent*> events;
        for (const ObjectDataSound& row : DemoObjectSoundInfos()) {
            ERSoundEvent* const event = static_cast<ERSoundEvent*>(g_soundeventman.AddRef(row.sndEventID));
            ASSERT_NE(event, nullptr) << row.resID;
            EXPECT_EQ(event->GetEventType(), kPlayCommand) << "the sound-event player plays it";
            ASSERT_NE(event->m_trackData, nullptr);
            event->AddRefSoundsEffects();
            events.push_back(event);
        }
        LetLoaderRun();

        ASSERT_NE(cITarnSndSys::CreateInstance(), nullptr);
        cTarnSndSys* const sys = _tarnSndSys;
        g_pSndSys = sys;
        cHitMan hitMan;
        hitMan.Init();
        std::vector<cTrack*> tracks;
        EVoice* voice = nullptr;
        int32_t voiceEnd = 0;
        for (int32_t frame = 0; frame < kFrames; ++frame) {
            const int32_t sinceEvents = frame - kFirstEventFrame;
            if (sinceEvents >= 0 && sinceEvents % kEventFrames == 0 && sinceEvents / kEventFrames < 3) {
                cTrack* const track = hitMan.GetSoundCache()->GetTrackObject(events[size_t(sinceEvents / kEventFrames)], true);
                ASSERT_NE(track, nullptr);
                EXPECT_EQ(track->GetArgsType(), 0) << "heard alike wherever the listener is";
                track->PlayPause(0, cTrack::kFullVolume, cTrack::kCentrePan, cTarnSndSys::Now());
                track->Unpause();
                tracks.push_back(track);
            }
            const int32_t sinceLoads = frame - kFirstLoadFrame;
            if (sinceLoads >= 0 && sinceLoads % kLoadFrames == 0 && sinceLoads / kLoadFrames < kLoadSamples) {
                const uint32_t id = CalcResourceId(LoadSampleName(sinceLoads / kLoadFrames + 1).c_str());
                ASSERT_NE(_pAudiosampleman->AddRef(id), nullptr) << LoadSampleName(sinceLoads / kLoadFrames + 1);
                voice = m_audio.AudioAllocVoice();
                ASSERT_NE(voice, nullptr);
                m_audio.AudioBindVoice(voice, id);
                EVoiceDesc play;
                play.SetLeftVolume(1.0f);
                play.SetRightVolume(1.0f);
                play.SetPlaying(true);
                m_audio.SetVoiceState(voice, play);
                _pAudiosampleman->DelRef(id, ENABLE_CACHING);
                const bool last = sinceLoads / kLoadFrames == kLoadSamples - 1;
                voiceEnd = frame + (last ? kLastLoadPlayFrames : kLoadPlayFrames);
            }
            if (voice && frame == voiceEnd) {
                m_audio.UnbindVoice(voice);
                m_audio.FreeVoice(voice);
                voice = nullptr;
            }
            hitMan.TimerCallback();
            sys->Update();
            LetLoaderRun();
            Wait(kFrame);
        }
        for (const cTrack* track : tracks) {
            EXPECT_EQ(track->LastFlowError(), nullptr);
            EXPECT_FALSE(track->IsPlaying()) << "each program ended with its note";
        }
        hitMan.Shutdown();
        for (ERSoundEvent* event : events) {
            event->DelRefSoundsEffectsAsync();
            g_soundeventman.DelRef(event, DISABLE_CACHING);
        }
        g_pSndSys = nullptr;
        delete sys;
        ASSERT_TRUE(AXStopWaveSinkForHost());
    }
};

class SilencedDemoWorldSoundsHeardTest : public DemoWorldSoundsHeardTest {
protected:
    bool Silent() const override { return true; }
};

TEST_F(DemoWorldSoundsHeardTest, EachObjectKindAndEachLoadSamplePlays)
{
    PlayEverySound();
}

TEST_F(SilencedDemoWorldSoundsHeardTest, TheSilencedSoundsPlayTheirCourseUnheard)
{
    PlayEverySound();
}

}  // namespace
