// The surround model: four levels from a position around the listener, the
// mix of an event's sources, one volume and pan from the four, and the
// selected person's social lowering everything but its own conversation.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/SoundEvent.h"
#include "target/game/simulator/core/cHitMan.h"
#include "target/game/simulator/core/cSoundCache.h"
#include "target/game/simulator/core/cTrack.h"
#include "tests/target/game/simulator/core/AudioWorld.h"
#include "tools/SoundEventWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace {

// Tests the surround arithmetic of cBoxX from the bottom up. The plain tests feed positions and
// levels straight to the static functions; SurroundTest then adds a camera, objects, a selected
// person and events with tracks, so the same numbers are reached through object ids and the map of
// events to sources. Levels carries the four outputs, left, right, front and back, where 1024 is
// full.
struct Levels {
    int l = 0, r = 0, f = 0, b = 0;
};
bool operator==(const Levels& a, const Levels& b)
{
    return a.l == b.l && a.r == b.r && a.f == b.f && a.b == b.b;
}
// GoogleTest compares with the operator above and prints both sides with this one when an
// EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& os, const Levels& v)
{
    return os << '(' << v.l << ", " << v.r << ", " << v.f << ", " << v.b << ')';
}

const EVec3 kOrigin(0.0f, 0.0f, 0.0f);
const EVec3 kAhead(0.0f, 1.0f, 0.0f);

TEST(SurroundModelTest, LevelsFollowDistanceAndDirection)
{
    // All cases use radii 2 and 10. At 6 units the level is 1024 x (10 - 6) / (10 - 2) = 512,
    // which goes whole to the facing side, while the two sides across it get 512 x 0.7071 = 362.
    // At 5 units it is 640 and 452. Silence and hearing are separate answers: at 15 units the
    // levels are zero, yet the function still returns true.
    const struct {
        EVec3 at;
        bool heard;
        Levels want;
        const char* what;
    } cases[] = {
        {EVec3(0.0f, 0.5f, 0.0f), true, {1024, 1024, 1024, 1024}, "within a unit: everywhere at full"},
        {EVec3(0.0f, 6.0f, 0.0f), true, {362, 362, 512, 0}, "ahead, half-way between the radii"},
        {EVec3(6.0f, 0.0f, 0.0f), true, {0, 512, 362, 362}, "to the right"},
        {EVec3(0.0f, 0.0f, 5.0f), true, {452, 452, 640, 0}, "straight above counts as ahead"},
        {EVec3(0.0f, 15.0f, 0.0f), true, {}, "beyond the maximum: silent but in hearing"},
        {EVec3(0.0f, 21.9f, 0.0f), true, {}, "just inside the cut-off"},
        {EVec3(0.0f, 22.0f, 0.0f), false, {}, "at the cut-off, twice the maximum"},
        {EVec3(0.0f, NAN, 0.0f), false, {}, "no distance at all"},
    };
    for (const auto& c : cases) {
        // Made afresh for each case, so levels from the case before cannot pass for this one's.
        Levels got;
        EXPECT_EQ(cBoxX::CalculateSurroundVol(kOrigin, kAhead, c.at, 2.0f, 10.0f, got.l, got.r, got.f, got.b), c.heard)
            << c.what;
        EXPECT_EQ(got, c.want) << c.what;
    }
    // Zero radii must not lead to a division by a zero span. The limit lies 12 past the maximum in
    // both places: 22 for a maximum of 10, and 14 for the raised maximum of 2.
    Levels floored;
    EXPECT_FALSE(cBoxX::CalculateSurroundVol(kOrigin, kAhead, EVec3(0.0f, 14.0f, 0.0f), 0.0f, 0.0f, floored.l,
                                             floored.r, floored.f, floored.b))
        << "radii raised to 1 and 2: the cut-off is 14";
}

TEST(SurroundModelTest, VolumeIsTheLouderSideAndPanGoesRoundTheCircle)
{
    // The pan runs from 0 at hard left through 512 ahead to 1024 at hard right, and the rear lies
    // beyond those ends. In the last case the sides stand 1000 to 2000, which puts the pan at 256,
    // half-way between left and centre; clamping the left to 1024 first would have brought it
    // close to the centre.
    const struct {
        Levels in;
        int vol, pan;
        const char* what;
    } cases[] = {
        {{1024, 1024, 1024, 1024}, 1024, 512, "everywhere: centred"},
        {{362, 362, 512, 0}, 362, 512, "ahead"},
        {{0, 1024, 512, 512}, 1024, 1024, "hard right"},
        {{1024, 0, 512, 512}, 1024, 0, "hard left"},
        {{362, 362, 0, 512}, 362, -512, "straight behind"},
        {{0, 0, 0, 0}, 0, 512, "nothing"},
        {{2000, 1000, 900, 0}, 1024, 256, "the volume is clamped, the pan not"},
    };
    for (const auto& c : cases) {
        // Both start at -1, so an output left unwritten cannot match the cases that expect 0.
        int vol = -1, pan = -1;
        cBoxX::ConvertSurroundToVolPan(c.in.l, c.in.r, c.in.f, c.in.b, vol, pan);
        EXPECT_EQ(vol, c.vol) << c.what;
        EXPECT_EQ(pan, c.pan) << c.what;
    }
    // Straight behind came out as -512 above, but a source just to its right is reached by going
    // past 1024, so its pan ends a little under 1536. The two are the same place on a circle of
    // 2048.
    Levels behind;
    ASSERT_TRUE(cBoxX::CalculateSurroundVol(kOrigin, kAhead, EVec3(0.3f, -6.0f, 0.0f), 2.0f, 10.0f, behind.l, behind.r,
                                            behind.f, behind.b));
    int vol = 0, pan = 0;
    cBoxX::ConvertSurroundToVolPan(behind.l, behind.r, behind.f, behind.b, vol, pan);
    EXPECT_LT(pan, 1536) << "slightly right of straight behind";
    EXPECT_GT(pan, 1400);
}

// Puts the listener at (10, 10), so the distances in the tests are offsets from there. The hit
// manager is started after the base world and shut down before it, and the events it makes tracks
// for are owned by m_events.
class SurroundTest : public AudioWorld {
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        ListenerAt(10.0f, 10.0f);
        m_hitMan.Init();
    }
    void TearDown() override
    {
        m_hitMan.Shutdown();
        AudioWorld::TearDown();
    }

    // Ranges go in as an event stores them, in quarters of a unit: 8 and 40 are radii of 2 and 10.
    // The flag is the return value expected of the call.
    static Levels Instance(int id, uint8_t minRange, uint8_t maxRange, bool heard = true)
    {
        Levels v;
        EXPECT_EQ(cBoxX::GetInstanceSurroundVol(id, minRange, maxRange, v.l, v.r, v.f, v.b), heard) << id;
        return v;
    }

    // An event of the control group and ranges, with its track made.
    ERSoundEvent* Event(uint8_t group, uint8_t minRange, uint8_t maxRange)
    {
        SoundEventFields f;
        f.volume = 1024;
        f.prob = 100;
        f.controlGroup = group;
        f.argsType = 1;
        f.minRange = minRange;
        f.maxRange = maxRange;
        f.hitLists = {{{0, 0x51}}};
        std::vector<uint8_t> entry;
        EXPECT_TRUE(BuildSoundEventEntry("cue", f, entry).Ok());
        ERSoundEvent& event = m_events.emplace_back();
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        EXPECT_TRUE(event.Load(&file, uint32_t(entry.size())));
        EXPECT_NE(m_hitMan.GetSoundCache()->GetTrackObject(&event, true), nullptr);
        return &event;
    }
    // With false the cache only looks the track up; Event passes true to have it made.
    cTrack* TrackOf(ERSoundEvent* event) { return m_hitMan.GetSoundCache()->GetTrackObject(event, false); }

    Levels Mix(ERSoundEvent* event)
    {
        Levels v;
        EXPECT_TRUE(m_box.GetSndobSurroundVols(event, v.l, v.r, v.f, v.b));
        return v;
    }

    // Events are known by their address, in the cache and in the instance map. A deque keeps its
    // elements in place when one is added at the end; a vector could move them.
    std::deque<ERSoundEvent> m_events;
    cHitMan m_hitMan;
    cBoxX m_box;
};

TEST_F(SurroundTest, TheListenerStandsAheadOfTheCameraOnTheGround)
{
    EVec3 pos, dir;
    // Without a camera the listener falls back to the origin, facing along y.
    cBoxX::GetListenerPosAndDir(nullptr, pos, dir);
    EXPECT_EQ(pos, EVec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(dir, EVec3(0.0f, 1.0f, 0.0f));
    cBoxX::GetListenerPosAndDir(GameData::GetPlayerCamera(), pos, dir);
    EXPECT_EQ(pos, EVec3(10.0f, 10.0f, 0.0f)) << "3 along the view, 2 down";
    // Looking down at 45 degrees, 3 units along the view add 2.1213 to y and take as much from the
    // height of 10; the further 2 down leave z at 5.8787.
    cBoxX::GetListenerPosAndDir(Aim(EVec3(0.0f, 0.0f, 10.0f), EVec3(0.0f, 10.0f, 0.0f)), pos, dir);
    EXPECT_NEAR(dir.y, 0.7071f, 1e-4f);
    EXPECT_NEAR(pos.y, 2.1213f, 1e-4f);
    EXPECT_NEAR(pos.z, 10.0f - 2.1213f - 2.0f, 1e-4f);
}

TEST_F(SurroundTest, AnObjectIsHeardFromTheCameraByItsRangesInQuarters)
{
    const int ahead = StandAt(kAudioLampGUID, 10.0f, 16.0f)->GetID();
    EXPECT_EQ(Instance(ahead, 8, 40), (Levels{362, 362, 512, 0})) << "radii 2 and 10, 6 away";
    // Id 0 means a sound with no object. The back level is 0, not full, which still converts to
    // the centre pan of 512.
    EXPECT_EQ(Instance(0, 8, 40), (Levels{1024, 1024, 1024, 0})) << "no source: full and centred";
    int vol = 0, pan = 0;
    cBoxX::ConvertSurroundToVolPan(1024, 1024, 1024, 0, vol, pan);
    EXPECT_EQ(vol, 1024);
    EXPECT_EQ(pan, 512);
    EXPECT_EQ(Instance(999, 8, 40, false), Levels{}) << "no such object";

    const int near = StandAt(kAudioLampGUID, 10.0f, 13.0f)->GetID();
    // Equal ranges of 8 are radii 2 and 2, and the maximum becomes 4, the same as 16 quarters. At
    // 3 units away the object is between those radii, so the level does depend on the maximum.
    EXPECT_EQ(Instance(near, 8, 8), Instance(near, 8, 16)) << "a maximum not above the minimum is minimum + 2";
    EXPECT_EQ(Instance(near, 40, 40), Instance(near, 40, 48));
    // This takes the camera away, so it has to come after every check that needs a listener.
    GameData::ResetForTest();
    EXPECT_EQ(Instance(near, 8, 40, false), Levels{}) << "no player camera";
}

TEST_F(SurroundTest, TheSelectedPersonsSocialDucksAllButItsOwnConversation)
{
    // The talker stands far off, while the partner, the bystander and the lamp share one spot.
    // Their undisturbed levels are therefore equal, and a difference can only come from the
    // social.
    auto* const talker = StandAt<cXPerson>(kAudioPersonGUID, 30.0f, 30.0f);
    auto* const partner = StandAt<cXPerson>(kAudioPersonGUID, 10.0f, 13.0f);
    auto* const bystander = StandAt<cXPerson>(kAudioPersonGUID, 10.0f, 13.0f);
    const int lamp = StandAt(kAudioLampGUID, 10.0f, 13.0f)->GetID();
    const Levels full = Instance(lamp, 8, 40);
    // 1024 x (10 - 3) / 8 = 896 in front, and 896 x 0.7071 gives 633 at each side.
    ASSERT_EQ(full, (Levels{633, 633, 896, 0})) << "3 units away, radii 2 and 10";
    const Levels ducked{284, 284, 403, 0};  // each level x 0.45, truncated

    Select(talker, partner->GetID());
    // The partner is tied to the conversation by its own person data 21 holding the talker's id.
    // The bystander is ducked both before that field is set and when it holds another id, 77.
    partner->SetPersonData(21, talker->GetID());
    EXPECT_EQ(Instance(lamp, 8, 40), ducked);
    EXPECT_EQ(Instance(partner->GetID(), 8, 40), full);
    EXPECT_EQ(Instance(bystander->GetID(), 8, 40), ducked);
    bystander->SetPersonData(21, 77);
    EXPECT_EQ(Instance(bystander->GetID(), 8, 40), ducked) << "in another conversation";

    ERSoundEvent* const music = Event(2, 16, 40);
    int v = 0;
    EXPECT_TRUE(cBoxX::GetInstanceVolNoPan(lamp, TrackOf(music), v));
    EXPECT_EQ(v, 207) << "music inside its minimum, ducked by the square: 1024 x 0.2025";
    EXPECT_TRUE(cBoxX::GetInstanceVolNoPan(partner->GetID(), TrackOf(music), v));
    EXPECT_EQ(v, 207) << "no exemption for music";

    Select(talker, 0);
    EXPECT_EQ(Instance(lamp, 8, 40), full) << "the social over";
}

TEST_F(SurroundTest, MusicIsHeardByDistanceAlone)
{
    ERSoundEvent* const music = Event(2, 8, 40);
    // The height of 64 is 4 world units. Were it counted, the distance would be about 7.2 instead
    // of 6 and the volume well below 512.
    const int lamp = StandAt(kAudioLampGUID, 16.0f, 10.0f, 64.0f)->GetID();
    int v = -1;
    EXPECT_TRUE(cBoxX::GetInstanceVolNoPan(lamp, TrackOf(music), v));
    EXPECT_EQ(v, 512) << "6 to the side, its height ignored";
    // False does not mean that nothing was written: with no source the volume is still set to
    // full.
    EXPECT_FALSE(cBoxX::GetInstanceVolNoPan(0, TrackOf(music), v));
    EXPECT_EQ(v, 1024) << "no source";
    const int far = StandAt(kAudioLampGUID, 10.0f, 25.0f)->GetID();
    EXPECT_TRUE(cBoxX::GetInstanceVolNoPan(far, TrackOf(music), v));
    EXPECT_EQ(v, 0) << "between the maximum and twice it";
    ERSoundEvent* const flat = Event(2, 16, 16);
    const int at5 = StandAt(kAudioLampGUID, 10.0f, 15.0f)->GetID();
    EXPECT_TRUE(cBoxX::GetInstanceVolNoPan(at5, TrackOf(flat), v));
    EXPECT_EQ(v, 512) << "radii 4 and 6: a maximum not above the minimum counts as minimum + 2";
}

TEST_F(SurroundTest, AnEventMixesEverySourceInTheInstanceMap)
{
    ERSoundEvent* const cue = Event(1, 8, 40);
    const int ahead = StandAt(kAudioLampGUID, 10.0f, 16.0f)->GetID();
    const int right = StandAt(kAudioLampGUID, 16.0f, 10.0f)->GetID();
    const int beyond = StandAt(kAudioLampGUID, 10.0f, 25.0f)->GetID();
    m_box.m_InstanceIdFromSndobId.insert({cue, beyond});
    // Silent sources leave a floor of 1 instead of zeros, with the back at 0 so that the pan stays
    // centred.
    EXPECT_EQ(Mix(cue), (Levels{1, 1, 1, 0})) << "every source out of reach";
    int vol = 0, pan = 0;
    cBoxX::ConvertSurroundToVolPan(1, 1, 1, 0, vol, pan);
    EXPECT_EQ(vol, 1);
    EXPECT_EQ(pan, 512);
    m_box.m_InstanceIdFromSndobId.insert({cue, ahead});
    m_box.m_InstanceIdFromSndobId.insert({cue, right});
    // The levels are added source by source: (362, 362, 512, 0) ahead and (0, 512, 362, 362) to
    // the right. The one out of reach adds nothing.
    EXPECT_EQ(Mix(cue), (Levels{362, 874, 874, 362}));

    ERSoundEvent* const music = Event(2, 8, 40);
    m_box.m_InstanceIdFromSndobId.insert({music, beyond});
    m_box.m_InstanceIdFromSndobId.insert({music, ahead});
    // Each music source gives one volume to both sides, here 1 + 512 = 513. The front is held at
    // 1024 and the back at 0, so music gets no direction from its sources.
    EXPECT_EQ(Mix(music), (Levels{513, 513, 1024, 0})) << "512 ahead, raised to 1 beyond";

    ERSoundEvent untracked;
    Levels v;
    EXPECT_FALSE(m_box.GetSndobSurroundVols(&untracked, v.l, v.r, v.f, v.b));
}

}  // namespace
