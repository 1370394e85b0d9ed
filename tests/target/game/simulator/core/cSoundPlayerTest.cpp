// The sound facade: requests queued until their events load and handed
// over at their play time, the order of what waits, silencing an object's
// requests (also after an earlier hand-over), a pause asked before sound
// starts, the disc cover's mode, and a run with sound switched off.
#include "target/game/simulator/core/cHitTimer.h"
#include "target/game/simulator/core/cSamplePatch.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "tests/target/game/simulator/core/SoundPlayerWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kStepId = 0x5E000001;
constexpr uint32_t kBellId = 0x5E000002;
constexpr uint32_t kLateId = 0x5E000003;
constexpr uint32_t kOtherId = 0x5E000004;
// Keeps the track playing (and its patch in place) for 1,024 ticks.
constexpr const char* kHold = "Wait r2\n";

class SoundPlayerTest : public SoundPlayerWorld {
protected:
    // An event whose load arrives now, with the reference the request's
    // load carries.
    ERSoundEvent* Arrives(uint32_t id)
    {
        ERSoundEvent* const event = Loaded(id, Fields(1, false), kHold);
        // This stands for the reference a finished load brings; the hand-over gives it back.
        g_soundeventman.AddRef(event);
        return event;
    }
    std::vector<int> Sources() const { return m_sound->Sources(); }
    static float PlayTime(ERSoundEvent* event)
    {
        const cTrack* const track = TrackOf(event);
        // Without a track or a current patch the answer is -1, which can't be mistaken for a play
        // time, as those are positive here.
        return track && track->CurrentPatch() ? track->CurrentPatch()->GetTimeToPlayAt() : -1.0f;
    }
};

TEST_F(SoundPlayerTest, AFootstepIsHandedOverAtOnceAnOrdinaryRequestFourTenthsLater)
{
    ERSoundEvent* const step = Loaded(kStepId, Fields(1, true), kHold);
    ERSoundEvent* const bell = Loaded(kBellId, Fields(1, false), kHold);
    Player().PlayBySource(kStepId, 7, cSoundPlayer::kPlayNow, true);
    Player().PlayBySource(kBellId, 0, 0, false);
    ASSERT_EQ(m_sound->Played(), 2);
    const float stepAsked = Player().Queue().front().m_time_call;
    const float bellAsked = Player().Queue().back().m_time_call;
    ASSERT_GT(stepAsked, 1.0f) << "times below a second mean now";
    // One reference is there from loading the event and one comes from the request.
    EXPECT_EQ(step->GetNumRefs(), 2) << "each request holds its event";

    Player().Update();
    EXPECT_TRUE(Player().Queue().empty());
    EXPECT_FLOAT_EQ(PlayTime(step), stepAsked);
    EXPECT_TRUE(TrackOf(step)->m_isFootStep);
    // An ordinary request is given a play time 0.4 s after it was asked for, while the footstep
    // keeps the time of its call.
    EXPECT_NEAR(PlayTime(bell), bellAsked + 0.4f, 1e-4f);
    EXPECT_EQ(step->GetNumRefs(), 2) << "the request's reference released, the track's taken";
    EXPECT_EQ(bell->GetNumRefs(), 2);
}

TEST_F(SoundPlayerTest, WhatStillLoadsKeepsItsOrderWhileALoadedRequestGoesFirst)
{
    // Only the bell is loaded, so of the three requests the last one asked can go first.
    Loaded(kBellId, Fields(1, false), kHold);
    Player().PlayBySource(kLateId, 1, 0, false);
    Player().PlayBySource(kOtherId, 2, 0, false);
    Player().PlayBySource(kBellId, 3, 0, false);
    Player().Update();
    EXPECT_EQ(Sources(), (std::vector<int>{1, 2}));
    // The second request's event arrives before the first's. It is handed over, and the first goes
    // on waiting without blocking it.
    Arrives(kOtherId);
    Player().Update();
    EXPECT_EQ(Sources(), std::vector<int>{1});
}

TEST_F(SoundPlayerTest, QuietingAnObjectDropsItsRequestsAlsoAfterAnEarlierHandOver)
{
    Loaded(kBellId, Fields(1, false), kHold);
    Player().PlayBySource(kLateId, 5, 0, false);
    // This request sits between the two of object 5 and is handed over by the update, so the
    // quieting has to work on a queue that has already lost an entry from its middle.
    Player().PlayBySource(kBellId, 9, 0, false);
    Player().PlayBySource(kOtherId, 5, 0, false);
    Player().Update();
    ASSERT_EQ(Sources(), (std::vector<int>{5, 5}));
    Player().QuietBySourceID(5);
    EXPECT_TRUE(Sources().empty()) << "the request behind the handed-over one goes too";

    ERSoundEvent* const step = Loaded(kStepId, Fields(1, false), kHold);
    // While paused, Update would hand nothing over, so every change in the queue and the counts
    // below comes from the quieting.
    m_sound->Player().PauseSounds();  // no hand-over below: only the quiet
    for (const short source : {5, 6, 5}) Player().PlayBySource(kStepId, source, 0, false);
    // One reference from loading and three from the requests; dropping the two of object 5 leaves
    // 2.
    ASSERT_EQ(step->GetNumRefs(), 4);
    Player().QuietBySourceID(5);
    EXPECT_EQ(Sources(), std::vector<int>{6});
    EXPECT_EQ(step->GetNumRefs(), 2) << "one release for each dropped request";
}

TEST_F(SoundPlayerTest, APauseAskedBeforeSoundStartsStillHoldsTheFrameUpdates)
{
    // The world's own player goes first, because the one made here sets up g_pBoxX for itself.
    m_sound.reset();
    cSoundPlayer early;
    // There is no sequencer to pause yet, so the player has to remember the request until
    // Initialize has run.
    early.PauseSounds();
    EXPECT_TRUE(early.IsPaused());
    GetULMGlobals()->Cheats.m_audioEnableSound = true;
    early.Initialize();
    ASSERT_TRUE(early.IsInitialized());
    const uint32_t ticks = g_pBoxX->m_pSystemTimer->GetElapsedTime();
    early.Update();
    EXPECT_EQ(g_pBoxX->m_pSystemTimer->GetElapsedTime(), ticks) << "paused: the sequencer stands";
    early.ResumeSounds();
    early.Update();
    // Each update that isn't paused moves the timer on by one tick.
    EXPECT_EQ(g_pBoxX->m_pSystemTimer->GetElapsedTime(), ticks + 1);
    early.Shutdown();
    // The switch is a global, so it is turned off again for the tests that follow.
    GetULMGlobals()->Cheats.m_audioEnableSound = false;
}

TEST_F(SoundPlayerTest, TheDiscCoverHoldsTheModeAndGivesItBack)
{
    // False means the cover is closed. No opening came before it, so there is no saved mode to
    // return to.
    DiscErrorCallback(false);
    EXPECT_EQ(Player().GetGameMode(), snd::kLive) << "live play when nothing was saved";
    Player().SetGameMode(snd::kBuildBuy);
    // Opening saves the current mode, build and buy, and the closing below brings it back.
    DiscErrorCallback(true);
    EXPECT_EQ(Player().GetGameMode(), snd::kDiskOpen);
    DiscErrorCallback(false);
    EXPECT_EQ(Player().GetGameMode(), snd::kBuildBuy);
}

TEST_F(SoundPlayerTest, WithSoundSwitchedOffEveryRequestIsIgnored)
{
    m_sound.reset();
    GetULMGlobals()->Cheats.m_audioEnableSound = false;
    cSoundPlayer off;
    off.Initialize();
    EXPECT_FALSE(off.IsInitialized());
    // Without sound the object behind the player is never made, so each call below has to return
    // before it would use it.
    EXPECT_EQ(g_pBoxX, nullptr);
    off.PlayBySource(kBellId, 3, 0, false);
    off.PerhapsPlayFootstep("step", 3);
    off.SetGameMode(snd::kLive);
    off.QuietAll();
    off.Update();
    EXPECT_TRUE(off.Queue().empty());
    // The mode stays at its starting value, although live play was asked for above.
    EXPECT_EQ(off.GetGameMode(), snd::kLoad);
}

}  // namespace
