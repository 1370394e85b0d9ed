// The sound system over the demo samples in lockstep: the stereo and rear
// gains of a pan, the length of a fade, the loading order (one at a time,
// loud first, late footsteps and late quiet effects dropped), the voices'
// pitch following the simulation speed, an effect let go while it sounds,
// and music that waits for the options and for the channel.
#include "target/game/simulator/core/cTarnMusic.h"
#include "target/game/simulator/core/cTarnSnd.h"
#include "target/game/simulator/core/cTarnSndSys.h"
#include "tests/target/game/simulator/core/SoundWorld.h"

#include <gtest/gtest.h>

namespace {

class cTarnSndSysTest : public SoundWorld {
protected:
    void SetUp() override
    {
        SoundWorld::SetUp();
        // The new system is reached through the global _tarnSndSys, which is also where the
        // fixture takes its pointer from.
        ASSERT_NE(cITarnSndSys::CreateInstance(), nullptr);
        m_sys = _tarnSndSys;
    }
    void TearDown() override
    {
        // The system is deleted while the world below it still stands, and its destructor clears
        // the global.
        delete m_sys;
        EXPECT_EQ(_tarnSndSys, nullptr);
        SoundWorld::TearDown();
    }

    cTarnSnd* Effect(uint32_t sample, float at, bool footstep = false)
    {
        return static_cast<cTarnSnd*>(m_sys->CreateSoundEffect(sample, at, footstep));
    }
    // An effect asked to play and updated until its sample is in and it
    // sounds.
    cTarnSnd* Sounding(uint32_t sample)
    {
        // Two updates are needed: the first asks for the sample, the loader then brings it in, and
        // the second gives the effect a voice and starts it.
        cTarnSnd* const s = Effect(sample, cTarnSndSys::Now());
        s->Play();
        m_sys->Update();
        LetLoaderRun();
        m_sys->Update();
        EXPECT_NE(s->m_voice, nullptr);
        return s;
    }
    // Call this only for an effect that has a voice: the look-up with brackets would add an empty
    // entry for an unknown key instead of failing.
    const EVoiceDesc& Sent(const cTarnSnd* s) { return m_audio.m_states[s->m_voice]; }
    bool Listed(const cTarnSnd* s) const
    {
        // Only addresses are compared and the effect itself is never read, so this can also be
        // asked about one that has been deleted.
        for (const cTarnSnd* e = m_sys->m_pSndList; e; e = e->m_pNext)
            if (e == s) return true;
        return false;
    }

    cTarnSndSys* m_sys = nullptr;
};

TEST_F(cTarnSndSysTest, APanGivesItsSideGainsAndTheRearOneSideInOppositePhase)
{
    // One effect panned round in order: the phase a side took is kept.
    const struct {
        // A full turn is 2048 units: 0 is hard left, 512 ahead, 1024 hard right and 1536 behind.
        // The quieter side falls in a straight line, so at 768 the left gain is (1024 - 768) / 512
        // = 0.5.
        int32_t pan;
        float left, right;
    } steps[] = {
        {512, 1.0f, 1.0f},   // ahead
        {1024, 0.0f, 1.0f},  // hard right
        {768, 0.5f, 1.0f},
        {1536, -1.0f, 1.0f},  // behind: entering the rear negates the quieter side
        {1280, -0.5f, 1.0f},  // still behind: the phase stays
        {1792, -1.0f, 0.5f},
        {512, 1.0f, 1.0f},  // ahead again: back in phase
        {0, 1.0f, 0.0f},
    };
    cTarnSnd* const s = Effect(kSoundBeepId, 0.0f);
    for (const auto& step : steps) {
        s->SetPan(step.pan);
        // No gain can be 9, so a side that getLRVolume failed to write would show up.
        float left = 9.0f, right = 9.0f;
        s->getLRVolume(1024, left, right);
        EXPECT_FLOAT_EQ(left, step.left) << step.pan;
        EXPECT_FLOAT_EQ(right, step.right) << step.pan;
    }
    float left = 0.0f, right = 0.0f;
    s->SetPan(768);
    // A volume of 256 is a quarter of 1024, which turns the gains 0.5 and 1 into 0.125 and 0.25.
    s->getLRVolume(256, left, right);
    EXPECT_FLOAT_EQ(left, 0.125f) << "the volume scales both sides";
    EXPECT_FLOAT_EQ(right, 0.25f);
    s->Release();
}

TEST_F(cTarnSndSysTest, AFadeLastsItsTimeInFramesOfAThirtiethAndAtLeastOne)
{
    // The counts match a whole division by 33 ms that gives at least 1: 50 / 33 is 1, 66 / 33 is 2
    // and 1000 / 33 is 30, while 10 / 33 would be 0 and is raised to 1.
    const struct {
        uint32_t ms;
        int32_t ticks;
    } cases[] = {{0, 1}, {10, 1}, {50, 1}, {66, 2}, {1000, 30}};
    cTarnSnd* const s = Effect(kSoundBeepId, 0.0f);
    for (const auto& c : cases) {
        s->FadeVolume(1024, 0, c.ms);
        EXPECT_EQ(s->m_iFadeTicks, c.ticks) << c.ms;
        // The effect's own volume takes the end value at once; only the value last sent to the
        // voice moves step by step.
        EXPECT_EQ(s->m_volume, 0) << c.ms;
        EXPECT_EQ(s->m_iVolumeLastSet, 1024) << "the voice keeps its volume while the fade runs";
    }
    s->Release();
}

TEST_F(cTarnSndSysTest, AFadeStepsTheVoiceTowardItsEndOnceAFrame)
{
    cTarnSnd* const s = Sounding(kSoundSurfId);
    // 3 frames: each takes the rest of the way over the frames left after
    // it, so the last frame only ends the fade.
    s->FadeVolume(0, 100, 100);
    // The fade sets out from the voice's last volume, 1024, not from the 0 passed as its start.
    // With two frames left after the first, that frame takes half of the way to 100: 1024 - 924 /
    // 2 = 562. The second takes the rest.
    const int32_t expected[] = {562, 100, 100};
    for (const int32_t v : expected) {
        m_sys->Update();
        EXPECT_EQ(s->m_iVolumeLastSet, v);
        // The effect was never panned and sounds straight ahead, so each side's gain is simply the
        // volume over 1024.
        EXPECT_FLOAT_EQ(Sent(s).volumeL, float(v) / 1024.0f);
    }
    EXPECT_EQ(s->m_iFadeTicks, 0);
    s->Release();
}

TEST_F(cTarnSndSysTest, AFootstepLateByMoreThanAFifthOfASecondIsDroppedBeforeLoading)
{
    // Moves the clock on, so that a start 0.3 s in the past is still a time after zero.
    Wait(1.0);
    const float now = cTarnSndSys::Now();
    // The limit is 0.2 s: a footstep 0.3 s late is given up before its sample is asked for, and
    // one 0.1 s late still loads.
    const struct {
        float late;
        bool loads;
    } cases[] = {{0.3f, false}, {0.1f, true}};
    for (const auto& c : cases) {
        cTarnSnd* const step = Effect(kSoundChirpId, now - c.late, true);
        step->Play();
        m_sys->Update();
        EXPECT_EQ(step->m_bAddedRef, c.loads) << c.late;
        EXPECT_EQ(cTarnSndSys::g_soundThatIsLoading == step, c.loads) << c.late;
        EXPECT_EQ(step->m_bWaitingToStart, c.loads) << c.late;
        EXPECT_TRUE(Listed(step)) << "a cancelled effect stays until it is released";
        EXPECT_EQ(step->IsPlaying(), c.loads) << c.late;
        step->Release();
        // Lets a load that was begun finish, so that it doesn't reach into the next round or the
        // tear-down.
        LetLoaderRun();
    }
}

TEST_F(cTarnSndSysTest, OneSampleLoadsAtATimeAndTheLoudOneFirst)
{
    cTarnSnd* const loud = Effect(kSoundBeepId, 0.0f);
    // New effects go to the front of the list, so going by list order alone would load this quiet
    // one first.
    cTarnSnd* const quiet = Effect(kSoundChirpId, 0.0f);  // listed first
    quiet->SetVolume(200);
    loud->SetVolume(800);
    quiet->Play();
    loud->Play();
    m_sys->Update();
    EXPECT_EQ(cTarnSndSys::g_soundThatIsLoading, loud);
    // The loader runs only when the test lets it, so the loud sample is still on its way during
    // this update.
    m_sys->Update();
    EXPECT_FALSE(quiet->m_bAddedRef) << "nothing more is asked for while a sample loads";
    LetLoaderRun();
    // One update does both things: it starts the effect whose sample has come in, and then asks
    // for the next sample.
    m_sys->Update();
    EXPECT_NE(loud->m_voice, nullptr) << "it plays once its sample is in";
    EXPECT_EQ(cTarnSndSys::g_soundThatIsLoading, quiet);
    EXPECT_EQ(quiet->m_voice, nullptr);
    LetLoaderRun();
    m_sys->Update();
    EXPECT_NE(quiet->m_voice, nullptr);
    EXPECT_TRUE(Sent(quiet).bPlaying);
    loud->Release();
    quiet->Release();
}

TEST_F(cTarnSndSysTest, ALateQuietEffectIsDroppedOnceItsGraceIsOver)
{
    // The grace falls as more effects wait: 30 s for one, 4 - 0.4 n s for n
    // up to 8, then 0.2 s.
    const struct {
        // Each pair lies just on either side of its limit: 30 s for one, 4 - 1.2 = 2.8 s for
        // three, 4 - 3.2 = 0.8 s for eight and 0.2 s for nine.
        int32_t waiting;
        float late;
        bool dropped;
    } cases[] = {{1, 29.0f, false}, {1, 31.0f, true}, {3, 2.7f, false}, {3, 2.9f, true},
                 {8, 0.7f, false},  {8, 0.9f, true},  {9, 0.1f, false}, {9, 0.3f, true}};
    // The latest effect is 31 s late, so after 40 s its start still falls at about 9 s and not
    // before zero.
    Wait(40.0);
    for (const auto& c : cases) {
        const float at = cTarnSndSys::Now() - c.late;
        std::vector<cTarnSnd*> effects;
        for (int32_t i = 0; i < c.waiting; ++i) {
            cTarnSnd* const s = Effect(kSoundChirpId, at);
            // The volume has to be low, because the grace is for quiet effects.
            s->SetVolume(100);
            s->Play();
            effects.push_back(s);
        }
        // Called directly instead of through Update, so that nothing but the choice of the next
        // sample takes place.
        m_sys->StartLoadingNextSound();
        cTarnSnd* const first = effects.back();  // the newest leads the list
        EXPECT_EQ(!first->m_bWaitingToStart, c.dropped) << c.waiting << " waiting, " << c.late << " s late";
        if (c.dropped) {
            EXPECT_NE(cTarnSndSys::g_soundThatIsLoading, first) << "a dropped effect is not loaded";
        }
        for (cTarnSnd* s : effects) s->Release();
        LetLoaderRun();
    }
}

TEST_F(cTarnSndSysTest, PausedVoicesRunAtPitchZeroUntilAnUpdateSeesTheSpeedChange)
{
    cTarnSnd* const s = Sounding(kSoundSurfId);
    EXPECT_FLOAT_EQ(Sent(s).pitch, 1.0f);
    m_sim.Pause();
    m_sim.SetSpeed(cSimulator::kSpeedSlow);
    m_sys->Update();
    EXPECT_FLOAT_EQ(Sent(s).pitch, 0.0f);
    EXPECT_TRUE(Sent(s).bPlaying) << "paused, not stopped";
    m_sim.Resume();
    m_sim.SetSpeed(cSimulator::kSpeedMed);
    // Resuming alone sends nothing to the voice; the pitch follows only when the next update
    // notices the new speed.
    EXPECT_FLOAT_EQ(Sent(s).pitch, 0.0f);
    m_sys->Update();
    EXPECT_FLOAT_EQ(Sent(s).pitch, 1.0f);
    // A further update at an unchanged speed must leave the pitch as it is.
    m_sys->Update();
    EXPECT_FLOAT_EQ(Sent(s).pitch, 1.0f);
    s->Release();
}

TEST_F(cTarnSndSysTest, AnEffectLetGoWhileItSoundsFadesForOneFrameAndGoesAtTheNext)
{
    cTarnSnd* const s = Sounding(kSoundSurfId);
    const int32_t freed = m_audio.m_voicesFreed;
    // The count is already 0, but the effect stays in the list for a fade of one frame instead of
    // being cut off.
    EXPECT_EQ(s->Release(), 0u);
    ASSERT_TRUE(Listed(s));
    EXPECT_EQ(s->m_iFadeTicks, 1);
    EXPECT_EQ(s->m_volume, 0);
    EXPECT_FLOAT_EQ(Sent(s).volumeR, 1.0f) << "still heard this frame";
    // The voice is noted now because the update below deletes the effect, after which s must not
    // be read.
    const EVoice* const voice = s->m_voice;
    m_sys->Update();
    EXPECT_EQ(m_sys->m_pSndList, nullptr);
    EXPECT_EQ(m_audio.m_voicesFreed, freed + 1);
    // Asked with count, since brackets would create the very entry that should be gone.
    EXPECT_EQ(m_audio.m_states.count(voice), 0u);
}

TEST_F(cTarnSndSysTest, TheLevelLoaderFreesEffectsWithoutReferences)
{
    cTarnSnd* const kept = Sounding(kSoundSurfId);
    cTarnSnd* const fading = Sounding(kSoundSurfId);
    fading->Release();
    // Effects with no references left go at once, without waiting for the update that would end
    // their fade. The one still referenced is passed over.
    cTarnSndSys::FreeUnusedSounds();
    EXPECT_TRUE(Listed(kept));
    EXPECT_FALSE(Listed(fading));
    kept->Release();
}

TEST_F(cTarnSndSysTest, AStoppedEffectThatWasWaitingNoLongerSaysItPlays)
{
    // Five seconds ahead keeps the effect waiting for the whole test, so Stop meets one that has
    // no voice yet.
    cTarnSnd* const s = Effect(kSoundChirpId, cTarnSndSys::Now() + 5.0f);
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    m_sys->Update();
    EXPECT_FALSE(s->m_bAddedRef) << "nor is its sample loaded";
    s->Release();
}

TEST_F(cTarnSndSysTest, MusicPlayedWithTheOptionAtZeroStartsOnceItIsRaised)
{
    constexpr uint32_t kTheme = 0x7E11u;
    m_options.m_nMusicVolume = 0;
    cITarnSnd* const music = m_sys->CreateAudioStream(kTheme, true, 0.0f);
    music->Play();
    // Music held back by the option counts as playing, just as a waiting effect does.
    EXPECT_TRUE(music->IsPlaying());
    m_sys->Update();
    m_sys->Update();
    EXPECT_TRUE(m_audio.m_musicPlayed.empty());
    EXPECT_EQ(m_sys->m_pCurrentMusic, nullptr);
    m_options.m_nMusicVolume = 4;
    // The waiting stream is tried again at each update, so raising the option is enough and Play
    // needn't be called a second time.
    m_sys->Update();
    EXPECT_EQ(m_audio.m_musicPlayed, std::vector<uint32_t>{kTheme});
    EXPECT_EQ(m_sys->m_pCurrentMusic, music);
    EXPECT_EQ(music->GetPan(), 512);
    // Music stays in the middle at 512, and a pan set on it is ignored.
    music->SetPan(700);
    EXPECT_EQ(music->GetPan(), 512);
    // Unlike an effect that sounds, music leaves its list right at the last release, with no
    // update in between.
    music->Release();
    EXPECT_EQ(m_sys->m_pMusicList, nullptr);
}

}  // namespace
