// One ambient sound: its drift, where it is placed and kept by its type, the
// fades at the ends of its hours, the cut of a room-bound sound heard from
// another room, and the level it is finally given.
#include "tests/target/game/simulator/core/AmbientWorld.h"

#include "common/base/core/MathUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Runs single slots against one owner that supplies what they do not hold themselves: the hour and
// the listener. A test fills an entry and sets the hour or listener on the owner; Play then links
// owner, entry and slot and starts the slot. Positions, headings and levels are read back after
// the start or an Update. The last test lets the owner load a score and make the slot itself,
// which covers the path down to the recorded sound effect. Random draws are pinned by setting the
// seed just before a start.
class AmbientSoundPlayerTest : public AmbientWorld {
protected:
    // The owner reads the clock as it is made.
    void SetUp() override
    {
        AmbientWorld::SetUp();
        m_owner = std::make_unique<AmbientScorePlayer>();
    }
    void TearDown() override
    {
        // The owner goes before the base is torn down, which drops the scores, shuts their manager
        // down and clears the clock pointer.
        m_owner.reset();
        AmbientWorld::TearDown();
    }

    // An entry of the type playing sample 7.
    static void Entry(ERAmbientSound& s, uint8_t type, uint8_t flags = 0, uint8_t radius = 0)
    {
        s.m_positionType = type;
        s.m_looping = flags;
        s.m_radius = radius;
        s.m_volume = 100;
        s.m_samples.SetSize(1, 0);
        s.m_samples[0] = 7;
    }
    // A box x 0..30, y 0..20, z 0..5.
    static void Box(ERAmbientSound& s, uint8_t flags, uint8_t radius = 10)
    {
        Entry(s, 2, flags, radius);
        // Neither corner is the lowest: point1 holds the larger y and z, point2 the larger x, so
        // the bounds have to be sorted axis by axis.
        s.m_point1 = {0.0f, 20.0f, 5.0f};
        s.m_point2 = {30.0f, 0.0f, 0.0f};
    }
    void Listen(const EVec3& at)
    {
        m_owner->SetListenerCount(1);
        m_owner->UpdateListener(0, at, EVec3(0.0f, 1.0f, 0.0f));
    }
    void Play(AmbientSoundPlayer& slot, const ERAmbientSound& entry)
    {
        slot.SetScorePlayer(m_owner.get());
        slot.SetAmbientSound(&entry);
        ASSERT_TRUE(slot.Start());
    }

    std::unique_ptr<AmbientScorePlayer> m_owner;
};

TEST_F(AmbientSoundPlayerTest, ASoundDriftsAlongItsAngleWithinItsVariation)
{
    ERAmbientSound entry;
    Entry(entry, 0);
    entry.m_point1 = {4.0f, 5.0f, 1.0f};
    // 64 x 360 / 255 is 90.35, which would give an x of about -0.012 at speed 2; the tight x
    // tolerance below passes only for 90 itself.
    entry.m_angle = 64;
    entry.m_velocity = 20;
    AmbientSoundPlayer slot;
    Play(slot, entry);
    EXPECT_NEAR(slot.GetMoveDir().x, 0.0f, 1e-6f) << "64 of 255 is 90 degrees";
    EXPECT_FLOAT_EQ(slot.GetMoveDir().y, 2.0f) << "a twentieth of a unit a second, tenfold";
    _dt = 0.5f;
    slot.Update();
    EXPECT_NEAR(slot.GetCurPos().x, 4.0f, 1e-6f);
    EXPECT_FLOAT_EQ(slot.GetCurPos().y, 6.0f);
    EXPECT_EQ(slot.GetCurPos().z, 1.0f);

    entry.m_angleVariation = 10;
    float lowest = 360.0f, highest = 0.0f;
    for (uint32_t seed = 0; seed < 64; ++seed) {
        SetSRandSeed(seed);
        AmbientSoundPlayer varied;
        Play(varied, entry);
        const float heading = ANGLE_RTOD(MathAtan2(varied.GetMoveDir().y, varied.GetMoveDir().x));
        lowest = std::min(lowest, heading);
        highest = std::max(highest, heading);
        EXPECT_NEAR(varied.GetMoveDir().Mag(), 2.0f, 1e-5f);
    }
    EXPECT_GE(lowest, 80.0f - 1e-3f);
    EXPECT_LE(highest, 100.0f + 1e-3f);
    EXPECT_GT(highest - lowest, 10.0f) << "the variation spreads the headings";
}

TEST_F(AmbientSoundPlayerTest, ALoopingSoundFadesOverTheFirstAndLastQuarterHour)
{
    Listen(EVec3(5.0f, 5.0f, 0.0f));
    const struct {
        uint8_t start, end, flags;
        float hour;
        // The ramp lasts 0.25 h: 20.1 is 0.1 h in, and 0.1 / 0.25 x 1024 = 409.6 is cut to 409.
        // Equal hours, as 6 and 6, have no ends to fade at, and a sound without bit 0x01 or with
        // bit 0x08 is at full level at once.
        int volume;
    } cases[] = {
        {20, 6, 0x01, 20.1f, 409},  {20, 6, 0x01, 5.9f, 409},   {20, 6, 0x01, 20.0f, 0},  {20, 6, 0x01, 20.3f, 1024},
        {20, 6, 0x09, 20.1f, 1024}, {20, 6, 0x00, 20.1f, 1024}, {6, 6, 0x01, 6.1f, 1024},
    };
    for (const auto& c : cases) {
        ERAmbientSound entry;
        Entry(entry, 1, c.flags);
        entry.m_startTime = c.start;
        entry.m_endTime = c.end;
        m_owner->SetTime(c.hour);
        AmbientSoundPlayer slot;
        Play(slot, entry);
        slot.Update();
        EXPECT_EQ(slot.GetCurVol(), c.volume)
            << int(c.start) << ".." << int(c.end) << " flags " << int(c.flags) << " at " << c.hour;
    }
}

TEST_F(AmbientSoundPlayerTest, ARoomBoundSoundHeardFromAnotherRoomIsCut)
{
    // Tiles swap the axes: the sound at world (5.5, 9.5) is on tile (9, 5), the listener at (8.5,
    // 12.5) on tile (12, 8).
    GetFixedWorld()->SetRoom(CTilePt(9, 5, 1), 7);
    GetFixedWorld()->SetRoom(CTilePt(12, 8, 1), 8);
    ERAmbientSound entry;
    Entry(entry, 0, 0x02, 20);
    entry.m_point1 = {5.5f, 9.5f, 0.0f};
    Listen(EVec3(8.5f, 12.5f, 0.0f));
    AmbientSoundPlayer slot;
    Play(slot, entry);
    EXPECT_EQ(slot.GetStartRoom(), 7);
    slot.Update();
    const int cut = slot.GetCurVol();
    // Only the room changes between the two readings, so the loss by distance is the same in both
    // and their ratio is the cut alone.
    GetFixedWorld()->SetRoom(CTilePt(12, 8, 1), 7);
    Listen(EVec3(8.5f, 12.5f, 0.0f));
    slot.Update();
    const int full = slot.GetCurVol();
    // Rules out silence, for which the ratio check below would hold as 0 = 0.
    EXPECT_GT(full, 500);
    EXPECT_EQ(cut, ConsoleFloatToS32(0.45f * float(full)));
    slot.Stop();
    EXPECT_EQ(slot.GetStartRoom(), -1);
}

TEST_F(AmbientSoundPlayerTest, ALoopingBoxSoundFollowsTheListenerAlongTheBox)
{
    const struct {
        uint8_t flags;
        EVec3 listener;
        // With edges, at (10, 3, 1) the face y = 0 is 3 away and the top 4; at (10, 5, 1) that
        // face is 5 away, so the top at z = 5 wins. The floor, 1 away, is passed over both times.
        EVec3 sound;
        const char* what;
    } cases[] = {
        {0x01, {40.0f, 10.0f, 1.0f}, {30.0f, 10.0f, 1.0f}, "outside: the nearest point of the box"},
        {0x01, {-5.0f, 25.0f, 1.0f}, {0.0f, 20.0f, 1.0f}, "round a corner"},
        {0x01, {10.0f, 5.0f, 1.0f}, {10.0f, 5.0f, 1.0f}, "inside: on the listener"},
        {0x05, {10.0f, 3.0f, 1.0f}, {10.0f, 0.0f, 1.0f}, "edges: the nearest face"},
        {0x05, {10.0f, 5.0f, 1.0f}, {10.0f, 5.0f, 5.0f}, "edges: the floor of a box on the ground is no face"},
        {0x05, {40.0f, 10.0f, 1.0f}, {40.0f, 10.0f, 1.0f}, "edges, outside: on the listener"},
    };
    ERAmbientSound plain;
    Box(plain, 0x01);
    ERAmbientSound edges;
    Box(edges, 0x05);
    // The slots outlive the cases: the first case of each kind checks the placement at the start,
    // the later ones the move made by Update.
    AmbientSoundPlayer plainSlot, edgeSlot;
    for (const auto& c : cases) {
        Listen(c.listener);
        AmbientSoundPlayer& slot = c.flags & 0x04 ? edgeSlot : plainSlot;
        if (!slot.IsValid())
            Play(slot, c.flags & 0x04 ? edges : plain);
        else
            slot.Update();
        EXPECT_EQ(slot.GetCurPos(), c.sound) << c.what;
    }
}

TEST_F(AmbientSoundPlayerTest, AOneShotBoxSoundStartsNearTheListenerOrKeepsItsPlace)
{
    ERAmbientSound edges;
    Box(edges, 0x04);
    Listen(EVec3(130.0f, 10.0f, 1.0f));
    AmbientSoundPlayer far;
    Play(far, edges);
    EXPECT_EQ(far.GetCurPos(), EVec3(0.0f, 0.0f, 0.0f)) << "no part of the box within reach";

    ERAmbientSound box;
    Box(box, 0x00, 3);
    Listen(EVec3(28.0f, 10.0f, 1.0f));
    for (uint32_t seed = 0; seed < 16; ++seed) {
        SetSRandSeed(seed);
        AmbientSoundPlayer slot;
        Play(slot, box);
        const EVec3 at = slot.GetCurPos();
        // Radius 3 about (28, 10, 1) gives x 25..31, y 7..13 and z -2..4; the box trims x to 30
        // and z to 0.
        EXPECT_TRUE(at.x >= 25.0f && at.x <= 30.0f && at.y >= 7.0f && at.y <= 13.0f && at.z >= 0.0f && at.z <= 4.0f)
            << "seed " << seed << ": inside the box and the listener's reach";
    }
}

TEST_F(AmbientSoundPlayerTest, TheNearestObjectWithAnAmbientSoundPlaysIt)
{
    // The lamp is nearest but its type has no ambient sound, and the far shell is made before the
    // near one, so neither distance alone nor creation order gives the right answer.
    StandAt(kAudioLampGUID, 1.0f, 1.0f);
    StandAt(kAudioShellGUID, 30.0f, 30.0f);
    StandAt(kAudioShellGUID, 3.0f, 4.0f);
    Listen(EVec3(0.0f, 0.0f, 0.0f));
    ERAmbientSound entry;
    Entry(entry, 5);
    AmbientSoundPlayer slot;
    Play(slot, entry);
    EXPECT_EQ(slot.GetCurPos(), EVec3(3.0f, 4.0f, 0.0f));
}

TEST_F(AmbientSoundPlayerTest, TheSoundIsMadeStartedAndLeveledByEntryScoreAndPlayer)
{
    AmbientSoundFields hum = Sound(1, 100, 9);
    hum.volume = 50;
    hum.looping = 0x01;
    AmbientScoreFields f = Score("hum", {hum}, 1, 1);
    f.volume = 80;
    AddScore(f);
    Listen(EVec3(5.0f, 5.0f, 0.0f));
    ASSERT_TRUE(m_owner->Load("hum"));
    m_owner->SetVolume(512);
    m_owner->Start();
    Advance(1000);
    m_owner->Update();
    ASSERT_EQ(m_owner->GetNumPlayingSounds(), 1);
    RecordedSnd* const snd = m_sys.Last();
    ASSERT_NE(snd, nullptr);
    EXPECT_EQ(snd->m_id, 9u);
    EXPECT_EQ(snd->m_plays, 1);
    // 1024 x 50 % = 512, x 80 % = 409.6 cut to 409, and 512 x 409 / 1024 = 204.5 cut to 204.
    EXPECT_EQ(snd->m_volume, 204) << "512 x (1024 x 50 % x 80 %) / 1024, each step truncated";
    EXPECT_EQ(snd->m_pan, 512);
    EXPECT_FALSE(m_owner->GetSlot(0)->IsFinished());
    // The slot learns of its end from the sound itself, so stopping the recorded one is enough.
    snd->m_playing = false;
    EXPECT_TRUE(m_owner->GetSlot(0)->IsFinished());

    ERAmbientSound mute;
    Entry(mute, 1);
    mute.m_samples.SetSize(0, 0);
    AmbientSoundPlayer slot;
    slot.SetScorePlayer(m_owner.get());
    slot.SetAmbientSound(&mute);
    EXPECT_FALSE(slot.Start());
}

}  // namespace
