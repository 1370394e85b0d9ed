// The sound modes: the effects level lent to the music's while loading, the
// music fade, the build and creation tracks in turn, music switched off,
// the creation music's lower volume, the effects fade that stops every
// sound, and the load sample, let go while a movie plays and asked again
// after. Over a device that plays music only as the test says.
#include "common/engine/core/EApp.h"
#include "common/engine/core/EAudio.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/ngc/ENgcAudioSampleManager.h"
#include "common/engine/resource/AudioSampleManager.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/simulator/core/cSoundModeManager.h"
#include "tests/target/game/simulator/core/SoundPlayerWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

// A device whose music plays from PlayMusic until StopMusic, with what it
// was asked kept; it has one voice to give.
class ScriptedAudio : public EAudio {
public:
    void InitAudio() override {}
    void Shutdown() override {}
    void Update() override {}
    void Flush(bool) override {}
    void AddEvent(EAudioEvent, EMsgQueue&, unsigned) override {}
    void RemoveEvent(EAudioEvent, EMsgQueue&, unsigned) override {}
    void PlayMusic(const EPMDesc& desc) override
    {
        // The id is kept even after the music stops, so a test can tell that a track was started
        // and which one it was.
        m_played.push_back(desc.uAudioStreamID);
        m_playing = true;
    }
    void StopMusic() override
    {
        m_playing = false;
        ++m_stops;
    }
    void PauseMusic() override {}
    void ResumeMusic() override {}
    void SetMusicVolume(float volume) override { m_volume = volume; }
    float GetMusicVolume() override { return m_volume; }
    void SetMusicPan(float) override {}
    float GetMusicPan() override { return 0.5f; }
    bool IsPlayingMusic() override { return m_playing; }
    EVoice* AudioAllocVoice() override
    {
        // A second request while the voice is out gets null and isn't counted, so m_allocs holds
        // only the voices really given.
        if (m_voiceOut) return nullptr;
        m_voiceOut = true;
        ++m_allocs;
        return &m_voice;
    }
    void FreeVoice(EVoice*) override { m_voiceOut = false; }
    void AudioBindVoice(EVoice*, unsigned sampleId) override { m_bound = sampleId; }
    void UnbindVoice(EVoice*) override { m_bound = 0; }
    void GetVoiceState(EVoice*, EVoiceDesc& desc) override { desc = m_state; }
    void SetVoiceState(EVoice*, const EVoiceDesc& desc) override { m_state = desc; }
    unsigned GetIndexFromVoice(EVoice*) override { return 0; }
    EVoice* GetVoiceFromIndex(unsigned char) override { return nullptr; }
    bool IsMusicHeldBack() override { return m_heldBack; }

    std::vector<uint32_t> m_played;
    bool m_playing = false;
    bool m_heldBack = false;
    int m_stops = 0;
    float m_volume = 1.0f;
    EVoice m_voice{};
    bool m_voiceOut = false;
    int m_allocs = 0;
    uint32_t m_bound = 0;
    EVoiceDesc m_state;
};

// The id is made by the same EPMDesc whose uAudioStreamID PlayMusic records, so the two can be
// compared directly.
uint32_t TrackId(int index) { return EPMDesc(cSoundModeManager::s_frontEndTracks[index], false).uAudioStreamID; }

// Sample names end in a number that starts at 1, not 0.
uint32_t LoadSampleId(int n)
{
    char name[48];
    std::snprintf(name, sizeof name, "%s%d", cSoundModeManager::kLoadSampleName, n);
    return EResourceManager::CalcId(name, true);
}

class SoundModeTest : public SoundPlayerWorld {
protected:
    void SetUp() override
    {
        SoundPlayerWorld::SetUp();
        m_savedAudio = _pActualAudio;
        // The scripted device stands in from here until the end of TearDown, so whatever the
        // manager asks of the sound device ends up in m_audio.
        _pActualAudio = &m_audio;
        m_options.m_nSFXVolume = m_options.m_nMusicVolume = 10;
        m_options.m_nVOXVolume = m_options.m_nAmbientVolume = 10;
        GetULMGlobals()->m_pOptionsRecon = &m_options;
        GetGameData()->m_bPreDrawStatus = true;
        // The manager is a part of g_pBoxX, so this pointer is good only after the base SetUp and
        // before the base TearDown.
        m_modes = &g_pBoxX->m_soundModeManager;
    }
    void TearDown() override
    {
        // The global points at a member of this fixture and must not outlast it.
        GetULMGlobals()->m_pOptionsRecon = nullptr;
        SoundPlayerWorld::TearDown();
        // Put back last, so that the base tear-down still finds the scripted device in place.
        _pActualAudio = m_savedAudio;
    }
    // Group volumes run to 1024, which is what a setting of 10 gives.
    static int Group(int id) { return g_pHitMan->ControlGroup(id)->Volume(); }

    ScriptedAudio m_audio;
    EAudio* m_savedAudio = nullptr;
    OptionsRecon m_options{};
    cSoundModeManager* m_modes = nullptr;
};

TEST_F(SoundModeTest, WhileLoadingTheEffectsFollowTheMusicSetting)
{
    m_options.m_nSFXVolume = 3;
    m_options.m_nMusicVolume = 8;
    // The mode change writes the music's setting over the effects' setting in the options
    // themselves. The group level is setting * 1024 / 10, cut to a whole number: 8 gives 819, and
    // 3 gives 307 once live play brings the old setting back.
    Player().SetGameMode(snd::kLoad);
    EXPECT_EQ(m_options.m_nSFXVolume, 8);
    EXPECT_EQ(Group(kEffectsGroupId), 819);
    Player().SetGameMode(snd::kLive);
    EXPECT_EQ(m_options.m_nSFXVolume, 3);
    EXPECT_EQ(Group(kEffectsGroupId), 307);
}

TEST_F(SoundModeTest, AMusicFadeOfSixtySilencesFullVolumeInEighteenFrames)
{
    Player().SetGameMode(snd::kLive);
    m_audio.PlayMusic(EPMDesc(0x77u, false));
    m_audio.m_volume = 1.0f;
    m_modes->FadeOutMusic(60);
    // Seventeen updates take 17 * 60 = 1020 from 1024. The 4 left over are about 0.004 on the
    // device's scale, so the music is nearly silent but still playing; the eighteenth update uses
    // them up and stops it.
    for (int frame = 1; frame < 18; ++frame) m_modes->Update();
    EXPECT_TRUE(m_audio.m_playing);
    EXPECT_GT(m_audio.m_volume, 0.0f);
    EXPECT_LT(m_audio.m_volume, 0.01f);
    m_modes->Update();
    EXPECT_FALSE(m_audio.m_playing);
    EXPECT_FALSE(m_modes->IsFadingMusic());
}

TEST_F(SoundModeTest, BuildAndCreationMusicPlayTheirTracksInTurn)
{
    // Build mode goes round tracks 1 to 4 and creation mode round 5 to 8, so 4 leads to 1 and 8 to
    // 5. When the last track lies outside the mode's own range, the frame count picks the start:
    // from 6 in build mode, frame 0 gives 1 and frame 1 gives 2. Inside the range the frame
    // doesn't matter, as 6 to 7 at frame 1 shows. The front end plays track 0.
    const struct {
        snd::eMode mode;
        int from, frame, next;
    } cases[] = {
        {snd::kBuildBuy, 4, 0, 1}, {snd::kBuildBuy, 2, 0, 3}, {snd::kBuildBuy, 6, 0, 1},
        {snd::kBuildBuy, 6, 1, 2}, {snd::kDov, 8, 0, 5},      {snd::kDov, 6, 1, 7},
        {snd::kDov, 1, 0, 5},      {snd::kDov, 1, 1, 6},      {snd::kFrontEnd, 3, 0, 0},
    };
    for (const auto& c : cases) {
        // The mode is written straight into the manager, so that the choice made by Update is
        // tested without the other effects of SetGameMode.
        m_modes->m_lMode = c.mode;
        m_modes->m_curDovTrack = c.from;
        _framecount = uint32_t(c.frame);
        // A new track starts only when the device is silent, so each case first ends the one
        // before.
        m_audio.m_playing = false;
        m_modes->Update();
        ASSERT_FALSE(m_audio.m_played.empty());
        EXPECT_EQ(m_audio.m_played.back(), TrackId(c.next)) << c.mode << " from " << c.from;
        EXPECT_TRUE(m_audio.m_playing);
    }
    // The frame count is a global that later tests would otherwise inherit.
    _framecount = 0;
}

TEST_F(SoundModeTest, WithTheMusicSetToNothingNoTrackStarts)
{
    m_options.m_nMusicVolume = 0;
    for (const snd::eMode mode : {snd::kFrontEnd, snd::kDov, snd::kBuildBuy}) {
        m_modes->m_lMode = mode;
        m_modes->Update();
    }
    EXPECT_TRUE(m_audio.m_played.empty());
    // This call also lands in m_played, so the check that nothing was started has to come before
    // it.
    m_audio.PlayMusic(EPMDesc(0x77u, false));
    m_modes->Update();
    EXPECT_TRUE(m_audio.m_playing) << "a track already playing plays on";
    EXPECT_EQ(m_audio.m_stops, 0);
}

TEST_F(SoundModeTest, NoTrackStartsWhileTheDeviceHoldsMusicBackAfterTheDisc)
{
    // The music setting is still 10 from SetUp, so the held-back flag alone keeps the tracks from
    // starting.
    m_audio.m_heldBack = true;
    for (const snd::eMode mode : {snd::kFrontEnd, snd::kDov, snd::kBuildBuy}) {
        m_modes->m_lMode = mode;
        m_modes->Update();
    }
    EXPECT_TRUE(m_audio.m_played.empty());
    m_audio.m_heldBack = false;
    m_modes->m_lMode = snd::kFrontEnd;
    m_modes->Update();
    // Exactly one: the refused updates left no requests behind to be played later.
    ASSERT_EQ(m_audio.m_played.size(), 1u);
    EXPECT_EQ(m_audio.m_played.back(), TrackId(0)) << "the theme once the device lets music play";
}

TEST_F(SoundModeTest, CreationMusicPlaysBelowTheSetting)
{
    m_modes->m_lMode = snd::kDov;
    m_options.m_nMusicVolume = 5;
    m_modes->Update();  // starts a track at the setting
    ASSERT_TRUE(m_audio.m_playing);
    // The first update only starts the track; the lower volume comes with the next one, when music
    // is already playing.
    m_modes->Update();
    // A setting of 5 is 512 of 1024, and 0.65 of that half is 0.325.
    EXPECT_NEAR(m_audio.m_volume, 0.65f * 512.0f / 1024.0f, 1e-6f);
    m_options.m_nMusicVolume = 10;
    m_modes->Update();
    EXPECT_FLOAT_EQ(m_audio.m_volume, 0.65f);
    // The factor of 0.65 goes to the device alone; the group keeps the full level of the setting.
    EXPECT_EQ(Group(kMusicGroupId), 1024);
}

TEST_F(SoundModeTest, AnEffectsFadeEndsWhenVoiceAndAmbientAreSilent)
{
    m_modes->m_lMode = snd::kLive;
    g_pHitMan->ControlGroup(kEffectsGroupId)->SetVolume(500);
    g_pHitMan->ControlGroup(kVoiceGroupId)->SetVolume(0);
    g_pBoxX->SetAmbientScoreVolume(0);
    // Nothing loads this event, so the request stays in the queue until the end of the fade stops
    // everything.
    Player().PlayBySource(0x5E000009u, 4, 0, false);
    m_modes->FadeOutSFX(10);
    m_modes->Update();
    // One update takes 10 from the effects, 500 to 490. Voice and ambient are already at 0, so the
    // fade ends there with the effects still far from silent.
    EXPECT_FALSE(m_modes->m_fadeOutSFX) << "the effects level is not waited for";
    EXPECT_TRUE(Player().Queue().empty()) << "everything stopped";
    EXPECT_EQ(Group(kEffectsGroupId), 490);

    // At 10 a frame the voice needs two updates, 20 to 10 to 0, and the fade ends with the second.
    g_pHitMan->ControlGroup(kVoiceGroupId)->SetVolume(20);
    m_modes->FadeOutSFX(10);
    m_modes->Update();
    EXPECT_TRUE(m_modes->m_fadeOutSFX) << "the voice still fading";
    m_modes->Update();
    EXPECT_FALSE(m_modes->m_fadeOutSFX);
}

TEST_F(SoundModeTest, TheLoadSampleIsLetGoForAMovieAndAskedForAgainAfter)
{
    _ngcAudioSampleMan.Init("samples");
    EAudioSampleManager* const savedSamples = _pAudiosampleman;
    _pAudiosampleman = &_ngcAudioSampleMan;
    std::vector<ERSampledata*> samples;
    for (int n = 1; n <= cSoundModeManager::kNumLoadSamples; ++n) {
        samples.push_back(new ERSampledata);
        ASSERT_TRUE(_ngcAudioSampleMan.AddResource(samples.back(), LoadSampleId(n)));
    }
    // Being held for the load raises a sample's count to 2, so the count tells which one was
    // taken. The numbers start at 1, which leaves 0 free to mean none.
    const auto heldSample = [&]() -> int {
        for (int n = 1; n <= cSoundModeManager::kNumLoadSamples; ++n)
            if (samples[size_t(n - 1)]->GetNumRefs() == 2) return n;
        return 0;
    };

    // The mode only says that a load is on; the update after it takes a sample and a voice and
    // starts them.
    Player().SetGameMode(snd::kLoad);
    m_modes->Update();
    const int first = heldSample();
    ASSERT_NE(first, 0) << "one of the ten taken";
    EXPECT_EQ(m_audio.m_bound, LoadSampleId(first));
    EXPECT_TRUE(m_audio.m_state.bPlaying);
    EXPECT_FLOAT_EQ(m_audio.m_state.volumeL, 1.0f) << "at the effects level, the music's while loading";

    EApp* const savedApp = _pApp;
    {
        EApp movie;
        // The update looks at the state the app is about to enter, so the sample and the voice are
        // given up before the movie begins.
        movie.m_appNextState = E_APPSTATE_MOVIEPLAY;
        m_modes->Update();
        EXPECT_EQ(heldSample(), 0) << "released for the movie";
        EXPECT_FALSE(m_audio.m_voiceOut);
        EXPECT_EQ(m_audio.m_bound, 0u);
    }
    // The movie's app has left its scope here, so the global must point back at the old one before
    // the next update reads it.
    _pApp = savedApp;
    m_modes->Update();
    EXPECT_NE(heldSample(), 0) << "asked for anew";
    // The voice was freed and taken a second time, not kept through the movie.
    EXPECT_EQ(m_audio.m_allocs, 2);

    // Leaving the load mode lets go of the sample, which has to happen before the samples are
    // deleted below.
    Player().SetGameMode(snd::kLive);
    m_modes->Update();
    EXPECT_EQ(heldSample(), 0) << "the load is over";
    // Each sample is detached before it is deleted, so that the manager is shut down without
    // pointers to dead samples.
    for (ERSampledata* s : samples) _ngcAudioSampleMan.Detach(s);
    for (ERSampledata* s : samples) delete s;
    _pAudiosampleman = savedSamples;
    _ngcAudioSampleMan.Shutdown();
}

}  // namespace
