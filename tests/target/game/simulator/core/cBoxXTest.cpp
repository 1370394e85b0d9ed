// The sound-event player's commands: objects sharing one positional track
// and its mix, the effects and music pauses, the group levels and their
// read-back, the cap of 24 active tracks, and what is dropped while a movie
// runs, before initialisation or during the selected person's social at a
// raised speed; the programs' questions about objects, and the ambient
// score by mode.
#include "common/engine/core/EApp.h"
#include "target/game/simulator/core/AmbientScorePlayer.h"
#include "target/game/simulator/core/SoundLevels.h"
#include "target/game/simulator/core/cAudioInfo.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/cXPerson.h"
#include "tests/target/game/simulator/core/SoundPlayerWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the sound player through posted commands and reads the outcome from the player, its hit
// manager and the tracks. Each test starts in live mode with the listener at (10, 10), since
// positions and mode both decide what a play command does. Expected mixes are worked out with the
// player's own surround functions, so those tests check which sources are combined and when, while
// the numbers of the model itself are left to its own tests.
class BoxXTest : public SoundPlayerWorld {
protected:
    void SetUp() override
    {
        SoundPlayerWorld::SetUp();
        ListenerAt(10.0f, 10.0f);
        ASSERT_EQ(Post(kBoxX_SetMode, snd::kLive), 1);
    }

    // The volume and pan the track was last given.
    static std::pair<int, int> VolPan(ERSoundEvent* event)
    {
        const cTrack* const track = TrackOf(event);
        // A volume of -1 matches no real mix, so a missing track fails the comparison instead of
        // being dereferenced.
        if (!track) return {-1, -1};
        return {track->RegisterVal(cTrack::kRegVolume), track->RegisterVal(cTrack::kRegPan)};
    }
    // The volume and pan of sources heard together, by the surround model.
    static std::pair<int, int> MixOf(ERSoundEvent* event, const std::vector<int>& sources)
    {
        int l = 0, r = 0, f = 0, b = 0;
        for (const int s : sources) {
            int sl = 0, sr = 0, sf = 0, sb = 0;
            EXPECT_TRUE(cBoxX::GetInstanceSurroundVol(s, TrackOf(event), sl, sr, sf, sb)) << s;
            // The four levels are summed first and converted once, because pans of separate
            // sources cannot be added.
            l += sl, r += sr, f += sf, b += sb;
        }
        int vol = 0, pan = 0;
        cBoxX::ConvertSurroundToVolPan(l, r, f, b, vol, pan);
        return {vol, pan};
    }
    static int Group(int id) { return g_pHitMan->ControlGroup(id)->Volume(); }
};

TEST_F(BoxXTest, ObjectsPlayingOneEventShareItsTrackAtTheMixOfTheirPlaces)
{
    ERSoundEvent* const cue = Event(Fields(1, true));
    const int ahead = StandAt(kAudioLampGUID, 10.0f, 16.0f)->GetID();
    const int right = StandAt(kAudioLampGUID, 16.0f, 10.0f)->GetID();
    cBoxX* const box = g_pBoxX;

    EXPECT_EQ(Post(kBoxX_Play, 0, ahead, cue), 1);
    // Both mixes are worked out beforehand and must differ; if they were equal, the check after
    // the first stop could not tell a remix from a stale volume.
    const auto both = MixOf(cue, {ahead, right});
    const auto rightAlone = MixOf(cue, {right});
    ASSERT_NE(both, rightAlone);
    EXPECT_EQ(Post(kBoxX_Play, 0, right, cue), 1);
    // The repeat is deliberate: the same object and event must not add a second pair, or one stop
    // would leave the other behind.
    EXPECT_EQ(Post(kBoxX_Play, 0, right, cue), 1);
    EXPECT_EQ(box->m_InstanceIdFromSndobId.count(cue), 2u) << "each pair once";
    EXPECT_EQ(g_pHitMan->NumActiveTracks(), 1);
    EXPECT_EQ(VolPan(cue), both);

    // Stopping by source takes away only this object's pair. The track lives on until no pair for
    // its event is left.
    Player().QuietBySourceID(ahead);
    EXPECT_TRUE(Plays(cue)) << "the other object still plays it";
    EXPECT_EQ(VolPan(cue), rightAlone) << "remixed from what is left";
    Player().QuietBySourceID(right);
    EXPECT_FALSE(Plays(cue)) << "the last source stopped, the track stops";
    EXPECT_TRUE(box->m_InstanceIdFromSndobId.empty());
}

TEST_F(BoxXTest, PausedEffectsStartNothingWhileMusicStillPlays)
{
    ERSoundEvent* const cue = Event(Fields(1, false));
    ERSoundEvent* const music = Event(Fields(2, false));
    EXPECT_EQ(Post(kBoxX_PauseSFX), 1);
    // Pauses are counted, so the matching number of resumes is needed. The second resume further
    // down must not take the count to -1, or the next pause would only bring it back to 0.
    ASSERT_EQ(g_pBoxX->m_sfxPauseCount, 1);
    Post(kBoxX_Play, 0, 0, cue);
    Post(kBoxX_Play, 0, 0, music);
    EXPECT_FALSE(Plays(cue));
    EXPECT_TRUE(Plays(music));

    Post(kBoxX_UnpauseSFX);
    Post(kBoxX_UnpauseSFX);
    EXPECT_EQ(g_pBoxX->m_sfxPauseCount, 0) << "a resume without a pause leaves the count at 0";
    Post(kBoxX_Play, 0, 0, cue);
    EXPECT_TRUE(Plays(cue));

    // The music started earlier is still playing and has to be stopped first, or the last check
    // would find that track.
    Post(kBoxX_StopEverything);
    Post(kBoxX_PauseMusic);
    Post(kBoxX_Play, 0, 0, music);
    EXPECT_FALSE(Plays(music)) << "music waits for its own pause";
}

TEST_F(BoxXTest, LevelsAreSetInTenthsAndReadBackTruncated)
{
    EXPECT_EQ(Post(kBoxX_SetEffectsAndAmbientLevel, 7), 1);
    // 7 x 1024 / 10 is 716.8, stored as 716. This command sets the effects group and the ambient
    // score together.
    EXPECT_EQ(Group(kEffectsGroupId), 716);
    EXPECT_EQ(g_pBoxX->GetAmbientScoreVolume(), 716);
    int read = -1;
    // The get commands take the address of an int in the argument that otherwise carries a value,
    // and write the level through it.
    EXPECT_EQ(Post(kBoxX_GetEffectsLevel, reinterpret_cast<intptr_t>(&read)), 1);
    EXPECT_EQ(read, 6) << "716 x 10 / 1024";

    // Only some levels survive the round trip: 3 is stored as 307 and reads back as 2, while 10
    // and 5 become 1024 and 512 and return unchanged. The effects row comes last and moves that
    // group from 716 to 512, which the ambient check after the loop relies on.
    const struct {
        int set, get, group, value;
    } levels[] = {
        {kBoxX_SetMusicLevel, kBoxX_GetMusicLevel, kMusicGroupId, 3},
        {kBoxX_SetVoiceLevel, kBoxX_GetVoiceLevel, kVoiceGroupId, 10},
        {kBoxX_SetEffectsLevel, kBoxX_GetEffectsLevel, kEffectsGroupId, 5},
    };
    for (const auto& l : levels) {
        Post(l.set, l.value);
        EXPECT_EQ(Group(l.group), l.value * 1024 / 10) << l.set;
        Post(l.get, reinterpret_cast<intptr_t>(&read));
        EXPECT_EQ(read, UserOfGroupLevel(l.value * 1024 / 10)) << l.get;
    }
    EXPECT_EQ(g_pBoxX->GetAmbientScoreVolume(), 716) << "0x2B leaves the ambient score alone";
    Post(kBoxX_SetAmbientLevel, 2);
    Post(kBoxX_GetAmbientLevel, reinterpret_cast<intptr_t>(&read));
    EXPECT_EQ(read, 1) << "204 x 10 / 1024";
}

TEST_F(BoxXTest, AtTwentyFourActiveTracksTheQuietestEffectStops)
{
    // Live play with no positional sound skips the cap: the menus do not.
    Post(kBoxX_SetMode, snd::kFrontEnd);
    // The last argument is the event's volume. Music is given the lowest of the three, so it would
    // be the first to go if it were not exempt.
    ERSoundEvent* const quiet = Event(Fields(1, false, 600));
    ERSoundEvent* const quieter = Event(Fields(1, false, 500));
    ERSoundEvent* const music = Event(Fields(2, false, 100));
    for (ERSoundEvent* e : {quiet, quieter, music}) Post(kBoxX_Play, 0, 0, e);
    // A new event is made for each play, so that each one adds a track of its own.
    const auto fillTo = [this](int32_t count) {
        while (g_pHitMan->NumActiveTracks() < count) Post(kBoxX_Play, 0, 0, Event(Fields(1, false)));
    };
    // At 23 tracks the cap has not acted yet. The next play brings the count to 24 and one effect
    // is stopped in the same command, which leaves 23 again.
    fillTo(cBoxX::kMaxActiveTracks - 1);
    EXPECT_TRUE(Plays(quieter));
    Post(kBoxX_Play, 0, 0, Event(Fields(1, false)));
    EXPECT_FALSE(Plays(quieter)) << "the quietest below full";
    EXPECT_TRUE(Plays(quiet)) << "one track a command";
    EXPECT_TRUE(Plays(music)) << "music is never chosen";
    EXPECT_EQ(g_pHitMan->NumActiveTracks(), cBoxX::kMaxActiveTracks - 1);

    // Clears the effect at 600 as well, so that only full-volume effects and the music remain and
    // the cap finds nothing to stop.
    Post(kBoxX_StopEverything);
    ASSERT_EQ(g_pHitMan->NumActiveTracks(), 0);
    Post(kBoxX_Play, 0, 0, music);
    fillTo(cBoxX::kMaxActiveTracks);
    // A command that starts no sound, posted to run the cap once more at exactly 24.
    Post(kBoxX_ViewChanged);
    EXPECT_EQ(g_pHitMan->NumActiveTracks(), cBoxX::kMaxActiveTracks) << "every effect at full: none stops";
}

TEST_F(BoxXTest, DroppedCommandsAnswerAsTheyShould)
{
    ERSoundEvent* const cue = Event(Fields(1, false));
    EXPECT_EQ(Post(kBoxX_KillSource, 0, 0), 0) << "no source to stop";
    // The answer 1 does not mean that a sound was stopped, as nothing is playing here.
    EXPECT_EQ(Post(kBoxX_KillSource, 0, 5), 1);

    // The application pointer is kept across the inner block and put back once the local EApp is
    // gone, so that later commands do not see the movie state or a dead object.
    EApp* const saved = _pApp;
    {
        EApp movie;
        movie.m_appState = E_APPSTATE_MOVIEPLAY;
        // During a movie these commands answer 1 and do nothing. That includes stopping source 0,
        // which was answered with 0 above, and the effects level, which stays at 1024 instead of
        // going to 307.
        for (const int command :
             {int(kBoxX_Play), int(kBoxX_KillSource), int(kBoxX_SetEffectsLevel), int(kBoxX_PauseSFX)})
            EXPECT_EQ(Post(command, 3, 0, cue), 1) << command;
        EXPECT_FALSE(Plays(cue));
        EXPECT_EQ(Group(kEffectsGroupId), 1024);
        EXPECT_EQ(g_pBoxX->m_sfxPauseCount, 0);
    }
    _pApp = saved;

    Post(kBoxX_EnableSound, 0);
    EXPECT_EQ(Post(kBoxX_Play, 0, 0, cue), 1);
    EXPECT_FALSE(Plays(cue)) << "sound off";
    Post(kBoxX_EnableSound, 1);
    Post(kBoxX_Play, 0, 0, cue);
    EXPECT_TRUE(Plays(cue)) << "only 0x22 passes while off";

    g_bBoxXIsInitted = false;
    EXPECT_EQ(Post(kBoxX_ViewChanged), 0) << "not initialised";
    // The flag is global, so it is raised again before the fixture's teardown and later tests.
    g_bBoxXIsInitted = true;
}

TEST_F(BoxXTest, DuringTheSelectedPersonsSocialAtSpeedAPlayEndsAtOnce)
{
    auto* const talker = StandAt<cXPerson>(kAudioPersonGUID, 10.0f, 12.0f);
    ERSoundEvent* const cue = Event(Fields(1, false));
    ERSoundEvent* const music = Event(Fields(2, false));
    // No object here has id 77; a non-zero partner is enough for the person to count as being in a
    // social.
    Select(talker, 77);
    GetSimulator()->SetSpeed(cSimulator::kSpeedFast);
    Post(kBoxX_Play, 0, 0, cue);
    Post(kBoxX_Play, 0, 0, music);
    EXPECT_FALSE(Plays(cue));
    EXPECT_TRUE(Plays(music)) << "music is not held back";
    GetSimulator()->SetSpeed(cSimulator::kSpeedMed);
    Post(kBoxX_Play, 0, 0, cue);
    EXPECT_TRUE(Plays(cue)) << "at normal speed the social only ducks";
}

TEST_F(BoxXTest, TrackProgramsAskAboutObjectsThroughThePlayersHandler)
{
    const int id = StandAt<cXPerson>(kAudioPersonGUID, 10.0f, 12.0f)->GetID();
    GetSimulator()->SetGlobal(0, 7);
    // The loop only shows that the two answers agree, which they would also do if both were zero
    // throughout; this makes sure that a real value came through.
    bool anyNonZero = false;
    for (const int index : {int(cAudioInfo::kAI_Gender), int(cAudioInfo::kAI_Hour), int(cAudioInfo::kAI_Neat)}) {
        int value = -1;
        EXPECT_TRUE(g_pHitMan->GetSourceDataField(id, index, &value)) << index;
        EXPECT_EQ(value, cAudioInfo::GetObjectData(id, cAudioInfo::DataIdx(index))) << index;
        anyNonZero = anyNonZero || value != 0;
    }
    EXPECT_TRUE(anyNonZero) << "the person's hour of 7 at least";
    int value = -1;
    EXPECT_FALSE(g_pHitMan->GetSourceDataField(id, cAudioInfo::kAI_DataCount, &value));
    EXPECT_EQ(value, -1) << "past the table: refused, nothing written";
}

TEST_F(BoxXTest, TheLotsAmbientScoreFollowsTheMode)
{
    AmbientScorePlayer* const ambient = g_pBoxX->m_pAmbientScorePlayer;
    ASSERT_NE(ambient, nullptr);
    // Set on the player, this mode leaves the ambient score running. Posted as a command further
    // down, coming from kDov, the same mode pauses it.
    Player().SetGameMode(snd::kDiskOpen);
    EXPECT_EQ(g_pBoxX->m_ambientPauseCount, 0) << "the cover goes round the ambient score";
    EXPECT_NE(ambient->GetState(), SCORE_PAUSED);
    // Written straight into the manager so that the next command is a change from kDov, without a
    // command for kDov having acted on the ambient score.
    g_pBoxX->m_soundModeManager.m_lMode = snd::kDov;
    Post(kBoxX_SetMode, snd::kDiskOpen);
    EXPECT_EQ(g_pBoxX->m_ambientPauseCount, 1);
    EXPECT_EQ(ambient->GetState(), SCORE_PAUSED);
    Post(kBoxX_SetMode, snd::kLive);
    EXPECT_EQ(g_pBoxX->m_ambientPauseCount, 0) << "back from the cover";
}

}  // namespace
