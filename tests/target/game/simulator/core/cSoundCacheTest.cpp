// The sound cache's slots, its clean-up and ducking maxima, and the patches
// and channels between tracks and the sound system.
#include "common/engine/resource/SoundEvent.h"
#include "target/game/simulator/core/cSampleChannel.h"
#include "target/game/simulator/core/cSamplePatch.h"
#include "tests/target/game/simulator/core/TrackWorld.h"

#include <gtest/gtest.h>

namespace {

// Tracks begun through Start and tracks asked for directly land in the same slots, because the
// tests reach the cache through m_hitMan itself.
class cSoundCacheTest : public TrackWorld {
protected:
    cSoundCache& Cache() { return *m_hitMan.GetSoundCache(); }
};

TEST_F(cSoundCacheTest, OneEventPlayedTwiceReusesItsTrack)
{
    // The waiting script keeps the track playing. An event made without a script, as below, yields
    // a track that stays idle.
    ERSoundEvent* const event = Event(Cue(), "Wait r2\n");
    cTrack* const track = Start(event);
    EXPECT_EQ(Start(event), track);
    EXPECT_TRUE(track->IsPlaying());
    // With false the look-up only finds a track that exists; this new event has none, so the
    // answer is null.
    EXPECT_EQ(Cache().GetTrackObject(Event(Cue()), false), nullptr) << "without create";
}

TEST_F(cSoundCacheTest, AFullCacheGivesNoTrackUntilACleanUpFreesIdleOnes)
{
    // None of these tracks is started, so they fill every slot and still count as idle, which is
    // what lets the clean-up make room for the late event.
    for (int32_t i = 0; i < cSoundCache::kNumTracks; ++i) ASSERT_NE(Cache().GetTrackObject(Event(Cue()), true), nullptr);
    ERSoundEvent* const late = Event(Cue());
    EXPECT_EQ(Cache().GetTrackObject(late, true), nullptr);
    Cache().CleanupIdleTracks();
    EXPECT_NE(Cache().GetTrackObject(late, true), nullptr);
}

TEST_F(cSoundCacheTest, FortyPlayingTracksLoseEightFromTheHeadSlot)
{
    std::vector<ERSoundEvent*> events;
    // Each event is a new one and so takes a slot of its own, 0 to 39. All play, so the clean-up
    // finds nothing idle among them.
    for (int32_t i = 0; i < 40; ++i) {
        events.push_back(Event(Cue(), "Wait r2\n"));
        ASSERT_TRUE(Start(events.back())->IsPlaying());
    }
    // Each look-up moves the head on: 40 + 30 = 70 puts it on slot 6.
    for (int32_t i = 0; i < 30; ++i) Cache().GetTrackObject(events[0], false);
    // The head wraps at 64 slots: 70 - 64 = 6.
    ASSERT_EQ(Cache().GetTrackHead(), 6);
    Cache().CleanupIdleTracks();
    for (int32_t slot = 0; slot < cSoundCache::kNumTracks; ++slot) {
        // Eight tracks go, counted from the head: slots 6 to 13, so 14 is the first one kept after
        // the gap. Slots from 40 up never held a track and stay null.
        const bool kept = slot < 40 && (slot < 6 || slot >= 14);
        EXPECT_EQ(Cache().GetTrack(slot) != nullptr, kept) << "slot " << slot;
    }
    EXPECT_EQ(Cache().GetTrackHead(), 6) << "the head stays";
}

TEST_F(cSoundCacheTest, ACleanUpForgetsTheInstancesOfEveryTrackItDeletes)
{
    // The hook is a plain function pointer, so the lambda can't capture a local; a static needs no
    // capture. It is set to zero again because a static would keep its count if the test ran twice
    // in one process.
    static int32_t forgotten = 0;
    forgotten = 0;
    cSoundCache::s_pfnRemoveInstanceIds = [](const ERSoundEvent*) { ++forgotten; };
    // This track plays and survives the clean-up; the two after it are idle and are deleted, hence
    // the count of 2.
    Start(Event(Cue(), "Wait r2\n"));
    Cache().GetTrackObject(Event(Cue()), true);
    Cache().GetTrackObject(Event(Cue()), true);
    Cache().CleanupIdleTracks();
    // Unhooked before the fixture is torn down, so that tracks deleted later don't call into this
    // test.
    cSoundCache::s_pfnRemoveInstanceIds = nullptr;
    EXPECT_EQ(forgotten, 2);
}

TEST_F(cSoundCacheTest, APatchWithBothIdsPlaysTheSample)
{
    // The second id decides: 0x51 makes an effect with that id, while 0 there falls back to a
    // stream with the first id, 0x700.
    const struct {
        SndEvtHitPatch patch;
        bool effect;
        uint32_t id;
    } cases[] = {{{0x700, 0x51}, true, 0x51}, {{0x700, 0}, false, 0x700}};
    for (const auto& c : cases) {
        cSamplePatch patch(&c.patch, 0.0f, false);
        // Set on purpose, so that the loop check below has a flag to ignore.
        patch.SetLooped(1);
        patch.CreateSnd();
        ASSERT_EQ(patch.TempGetSnd(), m_sys.Last());
        EXPECT_EQ(m_sys.Last()->m_effect, c.effect);
        EXPECT_EQ(m_sys.Last()->m_id, c.id);
        EXPECT_FALSE(m_sys.Last()->m_loop) << "a track's loop flag never loops the stream";
    }
}

TEST_F(cSoundCacheTest, AChannelsReferenceLastsUntilNoteOffAndPauseStillReachesTheSound)
{
    const SndEvtHitPatch hit{0, 0x51};
    cSamplePatch patch(&hit, 0.0f, true);
    // No CreateSnd is needed first: making the channel also makes the patch's sound.
    cSampleChannel* const channel = patch.CreateChannel();
    RecordedSnd* const snd = m_sys.Last();
    EXPECT_EQ(snd->m_refs, 2u) << "the patch's and the channel's";
    EXPECT_TRUE(snd->m_IsFootStep);
    channel->NoteOn();
    EXPECT_EQ(snd->m_plays, 1);
    channel->NoteOff();
    EXPECT_EQ(snd->m_refs, 1u);
    EXPECT_FALSE(channel->IsPlaying());
    // The channel has given its reference back but still points at the sound, which lives on
    // through the patch's reference.
    channel->Pause();
    EXPECT_TRUE(snd->m_paused);
    channel->Unpause();
    EXPECT_FALSE(snd->m_paused);
    // The channel goes before the patch frees the sound, since by now only the patch keeps that
    // sound alive.
    delete channel;
    patch.FreeSnd();
    EXPECT_EQ(snd->m_refs, 0u);
}

TEST_F(cSoundCacheTest, ASuperduckEventSilencesInsteadOfHalving)
{
    for (const uint8_t superduck : {uint8_t(0), uint8_t(1)}) {
        SoundEventFields ducker = Cue();
        ducker.duck = 3;  // effects and music, never voice
        ducker.duckingPri = 5;
        ducker.superduck = superduck;
        SoundEventFields ducked = Cue();
        // A priority of 2 lies below the ducker's 5, so this track is the one turned down: from
        // 1024 to 512, or to 0 with superduck.
        ducked.duckingPri = 2;
        Start(Event(ducker, "Wait r2\n"));
        cTrack* const quiet = Start(Event(ducked, "Wait r2\n"));
        Cache().UpdateDuckingPriorities();
        EXPECT_EQ(cTrack::s_maxSfxDuckPri, 5);
        EXPECT_EQ(cTrack::s_maxMusicDuckPri, 5);
        EXPECT_EQ(cTrack::s_maxVoxDuckPri, 0);
        EXPECT_EQ(quiet->CalculateCurrentVolume(), superduck ? 0 : 512) << "superduck " << int(superduck);
        Cache().KillAll();
        // The maxima change only when they are worked out again, so this second call is what
        // clears them, also for the next round of the loop.
        Cache().UpdateDuckingPriorities();
        EXPECT_EQ(cTrack::s_maxSfxDuckPri, 0) << "only playing tracks count";
        EXPECT_FALSE(cTrack::s_superDuckEnabled);
    }
}

TEST_F(cSoundCacheTest, PauseGroupReachesItsGroupOrEveryTrack)
{
    SoundEventFields music = Cue();
    music.controlGroup = 2;
    cTrack* const effect = Start(Event(Cue(), "Wait r2\n"));
    cTrack* const song = Start(Event(music, "Wait r2\n"));
    Cache().PauseGroup(2);
    EXPECT_FALSE(effect->IsPaused());
    EXPECT_TRUE(song->IsPaused());
    // A group of -1 matches every track, so the effect in group 1 pauses as well.
    Cache().PauseGroup(-1);
    EXPECT_TRUE(effect->IsPaused());
    Cache().UnpauseGroup(1);
    EXPECT_FALSE(effect->IsPaused());
    // Undoing group 1 leaves group 2 paused, even though the last pause covered both.
    EXPECT_TRUE(song->IsPaused());
}

}  // namespace
