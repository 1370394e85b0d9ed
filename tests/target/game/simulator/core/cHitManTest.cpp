// The hit manager: the update list and the timer's walk over it, control
// groups, the timer's first tick and the duck map's refreshes.
#include "tests/target/game/simulator/core/TrackWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// One source-data request per tick for as long as it plays.
constexpr const char* kHitManEveryTick = "SetLoopMark\nGetSourceData r4, r0, r0\nWait r0\nGotoLoopMark\n";

// Tracks are ticked through the manager inherited from TrackWorld. With the looping program above,
// g_trackWorldRequests counts how many track ticks have really taken place.
class cHitManTest : public TrackWorld {};

TEST_F(cHitManTest, AFreshManagerCountsOneTickAndMakesFullGroups)
{
    EXPECT_EQ(m_hitMan.Timer().GetElapsedTime(), 1u);
    // A group is made at full volume when its id is first asked for; the second call must find
    // that same object, or a volume set on it would be lost.
    EXPECT_EQ(m_hitMan.ControlGroup(42)->Volume(), 1024);
    EXPECT_EQ(m_hitMan.ControlGroup(42), m_hitMan.ControlGroup(42));
}

TEST_F(cHitManTest, ATrackAddedTwiceIsTickedOnceAndListedOnceAtTheEnd)
{
    cTrack* const first = Start(Event(Cue(), kHitManEveryTick));
    cTrack* const second = Start(Event(Cue(), kHitManEveryTick));
    // Adding a listed track moves it to the end instead of listing it twice, so the order becomes
    // second, first.
    m_hitMan.AddToUpdateList(first);
    ASSERT_EQ(m_hitMan.NumActiveTracks(), 2);
    EXPECT_EQ(m_hitMan.ActiveTrackList().front(), second);
    EXPECT_EQ(m_hitMan.ActiveTrackList().back(), first);
    Tick();
    EXPECT_EQ(g_trackWorldRequests, 2);
}

TEST_F(cHitManTest, ATrackKillingItselfDoesNotStopTheWalk)
{
    cTrack* const ending = Start(Event(Cue(), "End\n"));
    cTrack* const next = Start(Event(Cue(), kHitManEveryTick));
    cTrack* const last = Start(Event(Cue(), kHitManEveryTick));
    // The first program ends during the walk and takes its own track off the list, so the walk
    // must not depend on the entry it has just ticked.
    Tick();
    EXPECT_FALSE(ending->IsPlaying());
    EXPECT_EQ(g_trackWorldRequests, 2) << "both tracks after it were ticked";
    EXPECT_EQ(m_hitMan.NumActiveTracks(), 2);
    EXPECT_EQ(m_hitMan.ActiveTrackList().front(), next);
    EXPECT_EQ(m_hitMan.ActiveTrackList().back(), last);
}

TEST_F(cHitManTest, AStoppedTimerTicksNoTrack)
{
    Start(Event(Cue(), kHitManEveryTick));
    m_hitMan.Shutdown();
    // Read after the shutdown, so the comparison covers the tick alone.
    const uint32_t elapsed = m_hitMan.Timer().GetElapsedTime();
    Tick();
    EXPECT_EQ(m_hitMan.Timer().GetElapsedTime(), elapsed);
    EXPECT_EQ(g_trackWorldRequests, 0);
}

TEST_F(cHitManTest, ADuckMapChangeRecomputesAndRefreshesTheFirstSixtyFourTracks)
{
    // More running tracks than the cache holds: made directly.
    std::vector<cTrack*> tracks;
    // One track more than a refresh may touch, so that the last one shows where it stops.
    for (int32_t i = 0; i < cHitMan::kMaxVolumeRefresh + 1; ++i) {
        m_loose.push_back(new cTrack(Event(Cue(), "Wait r2\n")));
        m_loose.back()->PlayPause(0, cTrack::kFullVolume, cTrack::kCentrePan, 0.0f);
        m_loose.back()->Unpause();
    }
    ASSERT_EQ(m_hitMan.NumActiveTracks(), cHitMan::kMaxVolumeRefresh + 1);
    // The loop below pairs track i with sound i, which holds only if each track made exactly one
    // sound.
    ASSERT_EQ(m_sys.m_made.size(), m_loose.size());
    // Volumes may already have been set while the tracks were starting, so only an increase counts
    // as a refresh.
    std::vector<int32_t> before;
    for (const RecordedSnd* snd : m_sys.m_made) before.push_back(snd->m_volumeSets);

    cHitMan::s_activeDuckPri = 9;  // stale: no track holds an entry
    // Even a priority of 0 makes the manager work out the highest entry again, which replaces the
    // stale 9.
    m_hitMan.DuckMapSetSndobPri(m_loose.front(), 0);
    EXPECT_EQ(cHitMan::s_activeDuckPri, 0) << "recomputed";
    for (size_t i = 0; i < m_loose.size(); ++i) {
        const bool refreshed = m_sys.m_made[i]->m_volumeSets > before[i];
        EXPECT_EQ(refreshed, i < size_t(cHitMan::kMaxVolumeRefresh)) << "track " << i;
    }

    m_hitMan.DuckMapSetSndobPri(m_loose[3], 6);
    // The highest entry wins, whichever came last: 2 after 6 leaves 6, and once the 6 is set to 0
    // the remaining 2 takes over.
    m_hitMan.DuckMapSetSndobPri(m_loose[5], 2);
    EXPECT_EQ(cHitMan::s_activeDuckPri, 6);
    EXPECT_EQ(m_loose[0]->RegisterVal(cTrack::kRegDuckPri), 6) << "programs read it as register 17";
    m_hitMan.DuckMapSetSndobPri(m_loose[3], 0);
    EXPECT_EQ(cHitMan::s_activeDuckPri, 2);
    m_hitMan.DuckMapRemoveAll();
    EXPECT_EQ(cHitMan::s_activeDuckPri, 0);
}

TEST_F(cHitManTest, AControlGroupsVolumeReachesItsOwnTracksOnly)
{
    SoundEventFields music = Cue();
    music.controlGroup = 2;
    Start(Event(Cue(), "NoteOn\nWait r2\n"));
    // Last() returns the newest sound, so it has to be taken before the next Start.
    RecordedSnd* const effect = m_sys.Last();
    Start(Event(music, "NoteOn\nWait r2\n"));
    RecordedSnd* const song = m_sys.Last();
    // Runs both programs as far as their NoteOn, so the group change meets sounding tracks.
    Tick();
    m_hitMan.ControlGroup(1)->SetVolume(256);
    EXPECT_EQ(effect->m_volume, 256);
    EXPECT_EQ(song->m_volume, 1024);
}

TEST_F(cHitManTest, RandomDrawsFromLowUpToHigh)
{
    for (int32_t i = 0; i < 100; ++i) {
        // The upper bound comes first and is left out, while the lower one can be drawn: -8 to -4
        // here. Equal bounds leave an empty range, and the bound itself is returned.
        const int32_t r = m_hitMan.Random(-3, -8);
        ASSERT_GE(r, -8);
        ASSERT_LT(r, -3);
    }
    EXPECT_EQ(m_hitMan.Random(5, 5), 5);
}

}  // namespace
