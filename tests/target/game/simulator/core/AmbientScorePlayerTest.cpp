// The ambient score: which of its sounds the hour, the listeners and the
// weather allow, the weighted draw among them once a second, and the slots
// that keep playing while the score is paused or stopped.
#include "tests/target/game/simulator/core/AmbientWorld.h"

#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/weather/WeatherTablesForTest.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Slots are checked by which entry of the loaded score they play, so a test can compare them with
// the order in which it listed the sounds.
class AmbientScorePlayerTest : public AmbientWorld {
protected:
    // The entry of the score that slot i plays, -1 for a free slot.
    static int Playing(const AmbientScorePlayer& player, int i)
    {
        // A player whose score could not be loaded gives null even for slot 0, so null counts as
        // free here.
        const AmbientSoundPlayer* const slot = player.GetSlot(i);
        if (!slot || !slot->IsValid()) return -1;
        const TArray<ERAmbientSound>& sounds = player.GetAmbientScore()->m_sounds;
        // Entries are matched by address, not content: a slot points into the score's own array,
        // and two entries with equal fields stay distinct.
        for (int32_t k = 0; k < sounds.GetSize(); ++k)
            if (&sounds[k] == slot->GetAmbientSound()) return k;
        // A valid slot whose sound is not in the current score gets its own value, so it cannot
        // pass for a free slot in a comparison with -1.
        return -2;
    }
};

TEST_F(AmbientScorePlayerTest, AnHourRangeWrapsPastMidnightAndAnEqualPairMeansAllDay)
{
    AmbientScorePlayer player;
    const struct {
        uint8_t start, end;
        float hour;
        // The start hour is included and the end hour is not. For 22..6, 23.5 passes as past the
        // start and 3.0 as before the end, while 12.0 is neither and 6.0 is already out.
        bool covers;
    } cases[] = {
        {22, 6, 23.5f, true}, {22, 6, 3.0f, true},   {22, 6, 12.0f, false}, {22, 6, 6.0f, false},
        {22, 6, 22.0f, true}, {6, 6, 0.0f, true},    {6, 6, 12.0f, true},   {6, 6, 23.9f, true},
        {6, 20, 6.0f, true},  {6, 20, 20.0f, false}, {6, 20, 5.99f, false},
    };
    for (const auto& c : cases) {
        ERAmbientSound sound;
        sound.m_startTime = c.start;
        sound.m_endTime = c.end;
        player.SetTime(c.hour);
        EXPECT_EQ(player.SoundRangeCoversCurTime(sound), c.covers)
            << int(c.start) << ".." << int(c.end) << " at " << c.hour;
    }
}

TEST_F(AmbientScorePlayerTest, WithoutAListenerOnlyTheEverywhereTypesAreHeard)
{
    AmbientScorePlayer player;
    ERAmbientSound sound;
    sound.m_radius = 200;
    // The box spans -100..100 on each axis and point 1 lies about 173 from the origin, within the
    // radius of 200. A listener assumed at the origin would therefore be in range, so silence here
    // comes from having no listener at all.
    sound.m_point2 = {100.0f, -100.0f, -100.0f};
    sound.m_point1 = {-100.0f, 100.0f, 100.0f};
    for (int type = 0; type <= 14; ++type) {
        sound.m_positionType = uint8_t(type);
        EXPECT_EQ(player.SoundInHearingDistance(sound), type == 1 || type == 3 || type == 5) << type;
    }
}

TEST_F(AmbientScorePlayerTest, AListenerHearsPointsWithinTheRadiusAndBoxesGrownOrShrunkByIt)
{
    AmbientScorePlayer player;
    // The corners are not sorted: this one has the smaller x but the larger y and z, so the player
    // must order each axis itself.
    const ER_Point3d low{10.0f, 20.0f, 5.0f};  // box x 10..30, y 0..20, z 0..5
    const ER_Point3d high{30.0f, 0.0f, 0.0f};
    const struct {
        uint8_t type, flags, radius;
        EVec3 listener;
        bool heard;
        // Flag 0x04 turns the box inside out: the sound is heard outside the box shrunk by the
        // radius. With radius 5, z 0..5 shrinks to nothing, so even a listener in the middle
        // counts as outside. With radius 1 the box is x 11..29, y 1..19, z 1..4, and (20, 10, 2)
        // is inside it and hears nothing.
        const char* what;
    } cases[] = {
        {0, 0, 5, {10.0f, 24.0f, 5.0f}, true, "the point 4 away within 5"},
        {0, 0, 5, {13.0f, 24.0f, 5.0f}, false, "the point exactly 5 away"},
        {2, 0, 5, {6.0f, 10.0f, 2.0f}, true, "4 outside the box, within its growth"},
        {9, 0, 5, {5.0f, 10.0f, 2.0f}, false, "on the grown box's face"},
        {2, 0x04, 5, {20.0f, 10.0f, 2.0f}, true, "inside, near the floor: outside the shrunk box"},
        {4, 0x04, 1, {20.0f, 10.0f, 2.0f}, false, "inside the shrunk box"},
        {2, 0x04, 1, {50.0f, 10.0f, 2.0f}, true, "far outside"},
        {14, 0, 250, {20.0f, 10.0f, 2.0f}, false, "no such type"},
    };
    for (const auto& c : cases) {
        ERAmbientSound sound;
        sound.m_positionType = c.type;
        sound.m_looping = c.flags;
        sound.m_radius = c.radius;
        sound.m_point1 = low;
        sound.m_point2 = high;
        // Updating listener 0 creates it on the first pass and overwrites it afterwards, so one
        // listener is in play for each case.
        player.UpdateListener(0, c.listener, EVec3(0.0f, 1.0f, 0.0f));
        EXPECT_EQ(player.SoundInHearingDistance(sound), c.heard) << c.what;
    }
}

TEST_F(AmbientScorePlayerTest, WeatherTypesNeedTheirLevelAndFlagsSilenceRainAndStrongWind)
{
    AmbientScorePlayer player;
    const struct {
        uint8_t type, flags;
        int32_t wind, rain;
        // A weather type needs its exact level, not at least that level: type 6 plays at wind 1
        // but not at wind 2, type 11 at rain 2 but not at rain 3. Flag 0x10 silences an ordinary
        // type in rain and 0x20 does so at wind 3 but not at wind 2. The last case shows that 0x10
        // does not silence a rain type at its own level.
        bool allowed;
    } cases[] = {
        {6, 0, 1, 0, true},    {6, 0, 2, 0, false},    {9, 0, 4, 0, true},    {8, 0, 0, 0, false},
        {10, 0, 0, 1, true},   {11, 0, 0, 2, true},    {11, 0, 0, 3, false},  {13, 0, 3, 4, true},
        {2, 0, 4, 4, true},    {2, 0x10, 0, 1, false}, {0, 0x10, 3, 0, true}, {1, 0x20, 3, 0, false},
        {1, 0x20, 2, 3, true}, {11, 0x10, 0, 2, true},
    };
    for (const auto& c : cases) {
        WeatherTablesForTest tables;
        WeatherManager& weather = tables.Weather();
        weather.SetWindLevel(c.wind);
        weather.SetRainLevel(c.rain);
        Globs::pWeatherManager = &weather;
        ERAmbientSound sound;
        sound.m_positionType = c.type;
        sound.m_looping = c.flags;
        EXPECT_EQ(player.SoundAllowedByWeatherState(sound), c.allowed)
            << "type " << int(c.type) << " flags " << int(c.flags) << " wind " << c.wind << " rain " << c.rain;
        // The manager belongs to this pass's tables, so the global must be cleared before they go
        // out of scope or it would dangle.
        Globs::pWeatherManager = nullptr;
    }
}

TEST_F(AmbientScorePlayerTest, WeightsAreChancesOutOfAHundredAboveTheMinimum)
{
    AddScore(Score("pair", {Sound(1, 30), Sound(3, 20)}));
    const struct {
        uint32_t r;
        int started;
    } cases[] = {{0, 0}, {30, 0}, {31, 1}, {50, 1}, {51, -1}, {99, -1}};
    for (const auto& c : cases) {
        AmbientScorePlayer player;
        Run(player, "pair");
        // The seed is set after the score is started and directly before the update, so that no
        // other random number is taken ahead of the draw being tested.
        SetSRandSeed(SeedDrawing(100, c.r));
        player.Update();
        EXPECT_EQ(Playing(player, 0), c.started) << "r " << c.r;
        EXPECT_EQ(player.GetNumPlayingSounds(), c.started < 0 ? 0 : 1) << "r " << c.r;
        player.Shutdown();
    }
}

TEST_F(AmbientScorePlayerTest, BelowTheMinimumOneCandidateAlwaysStarts)
{
    // By weight alone, 5 would win only for r 0..5, so most seeds would start nothing. A sound
    // under each of the 20 seeds shows that the minimum overrides the chance of silence.
    AddScore(Score("lone", {Sound(1, 5)}, 1, 2));
    for (uint32_t seed = 0; seed < 20; ++seed) {
        AmbientScorePlayer player;
        Run(player, "lone");
        SetSRandSeed(seed);
        player.Update();
        EXPECT_EQ(Playing(player, 0), 0) << "seed " << seed;
    }
}

TEST_F(AmbientScorePlayerTest, ASoundWithoutSamplesNeverStarts)
{
    AmbientSoundFields mute = Sound(1, 100);
    mute.samples.clear();
    // Full weight and an unmet minimum both favour this sound, which leaves its empty sample list
    // as the reason it is passed over.
    AddScore(Score("mute", {mute}, 1, 1));
    AmbientScorePlayer player;
    Run(player, "mute");
    for (int second = 0; second < 5; ++second) {
        player.Update();
        Advance(1000);
    }
    EXPECT_EQ(player.GetNumPlayingSounds(), 0);
    // The sound system was not even asked to make a sound, so the entry was dropped before that
    // step.
    EXPECT_TRUE(m_sys.m_made.empty());
}

TEST_F(AmbientScorePlayerTest, DecisionsComeAtMostOnceASecond)
{
    AddScore(Score("sure", {Sound(1, 100, 7), Sound(3, 100, 8)}));
    AmbientScorePlayer player;
    Run(player, "sure");
    player.Update();
    EXPECT_EQ(player.GetNumPlayingSounds(), 1);
    Advance(200);
    player.Update();
    EXPECT_EQ(player.GetNumPlayingSounds(), 1) << "200 ms later";
    // 200 + 800 ms is exactly one second after the first decision. The update in between must not
    // restart the wait, and a full second is already enough.
    Advance(800);
    player.Update();
    EXPECT_EQ(player.GetNumPlayingSounds(), 2) << "a second after the first";
    ASSERT_EQ(m_sys.m_made.size(), 2u);
    EXPECT_TRUE(m_sys.m_made[0]->m_playing);
    // The later decision adds a sound without starting the first one again.
    EXPECT_EQ(m_sys.m_made[0]->m_plays, 1);
}

TEST_F(AmbientScorePlayerTest, PausedAndStoppedScoresKeepUpdatingTheirSlotsButStartNothing)
{
    AmbientSoundFields drifter = Sound(1, 100, 7);
    drifter.velocity = 10;
    drifter.angle = 0;
    AddScore(Score("drift", {drifter, Sound(3, 100, 8)}));
    AmbientScorePlayer player;
    Run(player, "drift");
    player.Update();
    // No seed is needed: the first entry's weight of 100 covers every r from 0 to 99, so it wins
    // the first draw.
    ASSERT_EQ(Playing(player, 0), 0);
    ASSERT_TRUE(player.SetPause(true));
    EXPECT_TRUE(m_sys.m_made[0]->m_paused);
    const float x = player.GetSlot(0)->GetCurPos().x;
    // Drift follows this frame time, while decisions follow the clock moved by Advance, so both
    // are set. Velocity 10 over 1.0 s moves the sound 1.0 along x at angle 0, which makes velocity
    // tenths of a unit per second.
    _dt = 1.0f;
    Advance(1000);
    player.Update();
    EXPECT_FLOAT_EQ(player.GetSlot(0)->GetCurPos().x, x + 1.0f) << "the slot still drifts";
    EXPECT_EQ(player.GetNumPlayingSounds(), 1) << "nothing new while paused";
    player.SetPause(false);
    EXPECT_FALSE(m_sys.m_made[0]->m_paused);

    // This stands for the sample running out. The next update must free the slot before it draws,
    // since slot 0 is filled again in that same pass.
    m_sys.m_made[0]->m_playing = false;
    Advance(1000);
    player.Update();
    EXPECT_GE(Playing(player, 0), 0) << "the finished sound's slot is drawn again";
    // One sound came from the first update and one from the last; the paused update made none.
    EXPECT_EQ(m_sys.m_made.size(), 2u);
    EXPECT_EQ(m_sys.m_made[0]->m_refs, 0u) << "the finished sound was released";

    EXPECT_TRUE(player.Stop());
    // Unlike a pause, which keeps the slots, stopping ends their sounds at once, without waiting
    // for an update.
    EXPECT_EQ(player.GetNumPlayingSounds(), 0);
    EXPECT_FALSE(m_sys.m_made[1]->m_playing);
    Advance(1000);
    player.Update();
    EXPECT_EQ(player.GetNumPlayingSounds(), 0) << "a stopped score starts nothing";
}

TEST_F(AmbientScorePlayerTest, ALoopingSoundEndsWithItsHours)
{
    AmbientSoundFields evening = Sound(1, 100, 7);
    evening.looping = AmbientSoundPlayer::kLooping;
    evening.startTime = 18;
    evening.endTime = 22;
    AddScore(Score("evening", {evening}, 1, 1));
    AmbientScorePlayer player;
    Run(player, "evening", 21.5f);
    player.Update();
    ASSERT_EQ(Playing(player, 0), 0);
    m_sys.m_made[0]->m_playing = false;
    Advance(1000);
    player.Update();
    EXPECT_EQ(Playing(player, 0), 0) << "a looping sound is not ended by its sample";
    // The end hour is excluded, so 22.0 is already outside 18..22 and the loop ends. The clock
    // also moves on so that a decision is due: the slot stays free despite the minimum of 1,
    // because the hour rules the sound out as a candidate.
    player.SetTime(22.0f);
    Advance(1000);
    player.Update();
    EXPECT_EQ(Playing(player, 0), -1);
}

TEST_F(AmbientScorePlayerTest, AScoreThatCannotBeHadLeavesThePlayerEmpty)
{
    AddScore(Score("sure", {Sound(1, 100)}));
    AmbientScorePlayer player;
    Run(player, "sure");
    player.Update();
    ASSERT_EQ(player.GetNumPlayingSounds(), 1);
    // Loading returns true even though no score was found, so callers must look at GetAmbientScore
    // to know. The old score's sounds and slots are gone as well.
    EXPECT_TRUE(player.Load("missing"));
    EXPECT_EQ(player.GetAmbientScore(), nullptr);
    EXPECT_EQ(player.GetNumPlayingSounds(), 0);
    EXPECT_EQ(player.GetSlot(0), nullptr);
    Advance(1000);
    player.Update();
    EXPECT_EQ(m_sys.m_made.size(), 1u);
}

TEST_F(AmbientScorePlayerTest, NewListenersAreZeroAndTheRoomComesFromTheGrid)
{
    AmbientScorePlayer player;
    player.SetListenerCount(2);
    ASSERT_EQ(player.GetListenerInfos().size(), 2u);
    EXPECT_EQ(player.GetListenerInfos()[1].m_pos, EVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(player.GetListenerInfos()[1].m_room, 0);
    GetFixedWorld()->SetRoom(CTilePt(5, 9, 1), 3);
    // Index 3 is beyond the two listeners, so the list grows to four. World (9.5, 5.5) falls in
    // tile (5, 9), with the axes swapped, which is the tile given room 3 above.
    player.UpdateListener(3, EVec3(9.5f, 5.5f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
    ASSERT_EQ(player.GetListenerInfos().size(), 4u);
    EXPECT_EQ(player.GetListenerInfos()[3].m_room, 3) << "tile x is world y";
    player.UpdateListener(0, EVec3(70.0f, 5.0f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(player.GetListenerInfos()[0].m_room, 0) << "off the grid";
    // The grid is dropped last, as the lookups above need it. Room -1 for no grid stays distinct
    // from 0 for a place off the grid.
    cFixedWorld::ResetForTest();
    player.UpdateListener(0, EVec3(9.5f, 5.5f, 0.0f), EVec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(player.GetListenerInfos()[0].m_room, -1) << "no grid";
}

TEST_F(AmbientScorePlayerTest, ItsSoundsAreHeardFromItsFirstListenerDuckedWithoutExemption)
{
    AmbientScorePlayer player;
    EVec3 at(10.0f, 16.0f, 0.0f);
    int l = 0, r = 0, f = 0, b = 0;
    EXPECT_FALSE(cBoxX::GetSurroundVol(&player, at, 2.0f, 10.0f, l, r, f, b)) << "no listener";
    player.SetListenerCount(1);
    player.UpdateListener(0, EVec3(10.0f, 10.0f, 0.0f), EVec3(0.0f, 5.0f, 0.0f));
    ASSERT_TRUE(cBoxX::GetSurroundVol(&player, at, 2.0f, 10.0f, l, r, f, b));
    // The sound is 6 away, halfway between 2 and 10, and the front volume of 512 fits half of a
    // full 1024. It lies straight ahead, so left and right are equal at about 0.707 of the front,
    // and the back is 0.
    EXPECT_EQ((std::array{l, r, f, b}), (std::array{362, 362, 512, 0}));
    auto* const talker = StandAt<cXPerson>(kAudioPersonGUID, 30.0f, 30.0f);
    Select(talker, 5);
    ASSERT_TRUE(cBoxX::GetSurroundVol(&player, at, 2.0f, 10.0f, l, r, f, b));
    // Each volume falls to about 0.45 of its former value, such as 512 to 230, so ducking lowers
    // the level without moving the sound.
    EXPECT_EQ((std::array{l, r, f, b}), (std::array{162, 162, 230, 0})) << "ducked with no exemption";
}

}  // namespace
