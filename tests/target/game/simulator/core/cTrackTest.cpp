// The track sequencer running programs from the assembler on events from
// the sound writer, the hit manager's timer ticked by hand: the end of a
// program, the tick's command limit, waits, the odd registers, hit-list
// handles and flags, the stop's fade, pausing, ducking, the start's chance,
// sequence groups, song choice and the music floor.
#include "target/game/simulator/core/cSampleChannel.h"
#include "target/game/simulator/core/cSamplePatch.h"
#include "tests/target/game/simulator/core/TrackWorld.h"
#include "target/game/ui/targets/MSSMusicIDs.h"

#include <gtest/gtest.h>

namespace {

// Each test takes one path: Cue gives the event's fields, Event joins them to a program, Start
// starts a track on the result, and Tick runs the hit manager's timer, which executes the
// commands. Results are read back from the track's registers, compare flags, next command time and
// last flow error, and from the sounds recorded in m_sys. The programs use GetSourceData as a
// marker: g_trackWorldRequests goes up when it runs, so the count shows whether a track got past
// the command before it. Expected values depend on the exact number of ticks, so an added or moved
// Tick changes what a test proves.
class cTrackTest : public TrackWorld {};

// Start leaves the track playing and runs no command to its end, so IsPlaying is checked on both
// sides of the single tick that ends it.
TEST_F(cTrackTest, AnEventWithoutAProgramPlaysOneEnd)
{
    cTrack* const track = Start(Event(Cue()));
    ASSERT_NE(track, nullptr);
    EXPECT_TRUE(track->IsPlaying());
    Tick();
    EXPECT_FALSE(track->IsPlaying()) << "End stops an event that does not loop";
    EXPECT_EQ(track->LastFlowError(), nullptr);
    EXPECT_EQ(m_sys.Last()->m_plays, 0) << "no note was played";
}

TEST_F(cTrackTest, ALoopingEventWithoutAWaitIsKilledAtTheHundredAndSecondCommand)
{
    SoundEventFields f = Cue();
    // With loop set, End goes back to the first command instead of stopping, so this two-command
    // program never leaves the tick by itself.
    f.loop = 1;
    // Commands 1, 3, ... 101 ask for source data: 51 of them run.
    cTrack* const track = Start(Event(f, "GetSourceData r4, r0, r0\nEnd\n"));
    Tick();
    EXPECT_FALSE(track->IsPlaying());
    EXPECT_STREQ(track->LastFlowError(), "Too many instructions executed without wait (infinite loop?)");
    // The 51 requests alternate with 50 Ends, 101 commands in all; command 102 would be the next
    // End and meets the limit.
    EXPECT_EQ(g_trackWorldRequests, 51);
}

// The landing tick is the count plus the wait, with a count of 2. Waits 0 and -1 land on 2 and 1,
// which are not in the future, so the program runs on and its second wait is counted from 2,
// giving 1026. Wait 3 lands on 5 and holds the request back. Wait -5 would land on -3, below zero,
// and kills the track.
TEST_F(cTrackTest, AWaitByRegisterRunsOnOrStopsByWhereItLands)
{
    // The manager's count is 2 in the first tick; the wait is the source.
    const char* const program = "Wait r1\nGetSourceData r4, r0, r0\nWait r2\n";
    const struct {
        int wait;
        bool playing;
        int32_t requests;
        uint32_t scheduled;  // 0 when nothing is
        const char* error;
    } cases[] = {
        {0, true, 1, 2 + 1024, nullptr},
        {-1, true, 1, 2 + 1024, nullptr},
        {3, true, 0, 5, nullptr},
        {-2, true, 0, 0, nullptr},  // lands on tick 0: nothing scheduled, still playing
        {-5, false, 0, 0, "Instruction time wrapped around while at breakpoint"},
    };
    for (const auto& c : cases) {
        // A restarted manager brings the count back to 2 in the first tick; without that, the
        // scheduled ticks in the table would fit only the first case.
        m_hitMan.Shutdown();
        m_hitMan.Init();
        g_trackWorldRequests = 0;
        cTrack* const track = Start(Event(Cue(), program), c.wait);
        Tick();
        EXPECT_EQ(track->IsPlaying(), c.playing) << "wait " << c.wait;
        EXPECT_EQ(g_trackWorldRequests, c.requests) << "wait " << c.wait;
        EXPECT_EQ(track->TimeNextCommand(), c.scheduled) << "wait " << c.wait;
        if (c.error) {
            EXPECT_STREQ(track->LastFlowError(), c.error) << "wait " << c.wait;
        } else {
            EXPECT_EQ(track->LastFlowError(), nullptr) << "wait " << c.wait;
        }
    }
}

TEST_F(cTrackTest, RegisterZeroAndPastSeventeenKeepNothingButTheFlags)
{
    // Each reads both as 1, then writes one of them; the wait keeps the flags.
    const struct {
        const char* program;
        bool equal;
        bool greater;
    } cases[] = {
        {"CopyRegister r4, r0\nop 6 5 18 0\nop 4 0 0 5\nWait r2\n", false, true},
        {"CopyRegister r4, r0\nop 6 5 18 0\nop 4 18 0 0\nWait r2\n", true, false},
    };
    // The flags follow the value written even though the register does not keep it: the 5 sent to
    // r0 gives greater, the 0 sent to r18 gives equal.
    for (const auto& c : cases) {
        cTrack* const track = Start(Event(Cue(), c.program), 7);
        Tick();
        ASSERT_TRUE(track->IsPlaying()) << c.program;
        EXPECT_EQ(track->RegisterVal(4), 1) << c.program;
        EXPECT_EQ(track->RegisterVal(5), 1) << c.program;
        EXPECT_EQ(track->CompareEqual(), c.equal) << c.program;
        EXPECT_EQ(track->CompareGreater(), c.greater) << c.program;
        EXPECT_FALSE(track->CompareLess()) << c.program;
        // These are r1 to r10 after the program: r1 is the 7 passed to Start, r4 and r5 are the
        // two copied ones, and the program wrote none of the others. A write to r0 or r18 that
        // spilled into one of these registers would show here.
        const int32_t kept[] = {7, 1024, 512, 1, 1, 0, 0, 0, 1024, 512};
        for (int32_t reg = 1; reg <= 10; ++reg) EXPECT_EQ(track->RegisterVal(reg), kept[reg - 1]) << c.program << " r" << reg;
    }
}

TEST_F(cTrackTest, GetFirstHitListLeavesNoFlagOrHoldsNoneWithEqualSet)
{
    cTrack* const track = Start(Event(Cue(), "GetFirstHitList r4\nWait r2\n"));
    Tick();
    EXPECT_EQ(track->RegisterVal(4), cTrack::HitListRef(0));
    // The handle is negative as a number, yet CompareLess must stay false below: a program tells a
    // found list from a missing one by the equal flag, not by sign.
    EXPECT_LT(track->RegisterVal(4), 0);
    EXPECT_FALSE(track->CompareEqual());
    EXPECT_FALSE(track->CompareGreater());
    EXPECT_FALSE(track->CompareLess());

    SoundEventFields bare = Cue();
    // Without any hit list the command gives 0 and sets equal, and the program carries on without
    // a flow error being needed to signal it.
    bare.hitLists.clear();
    cTrack* const empty = Start(Event(bare, "GetFirstHitList r4\nWait r2\n"));
    Tick();
    EXPECT_EQ(empty->RegisterVal(4), 0);
    EXPECT_TRUE(empty->CompareEqual());
    EXPECT_FALSE(empty->CompareLess());
}

TEST_F(cTrackTest, HandlesOfOtherEventsOrPastTheListsResolveToNone)
{
    SoundEventFields two = Cue();
    // The lists differ in length, so list 1 has a patch 1 while list 0 has not, and each sample ID
    // belongs to just one patch.
    two.hitLists = {{{0, 0x51}}, {{0, 0x61}, {0, 0x62}}};
    cTrack* const track = Start(Event(two, "Wait r2\n"));
    Tick();
    const struct {
        int32_t handle;
        uint32_t sample;  // 0: no sound made
    } cases[] = {
        {cTrack::PatchRef(1, 1), 0x62}, {cTrack::PatchRef(0, 0), 0x51}, {cTrack::PatchRef(1, 2), 0},
        {cTrack::PatchRef(2, 0), 0},    {cTrack::HitListRef(1), 0},     {12345, 0},
    };
    // The two good handles come first, so the null patch expected from the later ones also proves
    // that a handle which resolves to nothing drops the patch set before it. SetRegister still
    // answers true for those.
    for (const auto& c : cases) {
        // Writing the patch register makes the sound at once, without a tick, so the number of
        // sounds made is compared before and after the write.
        const size_t made = m_sys.m_made.size();
        EXPECT_TRUE(track->SetRegister(cTrack::kRegPatch, c.handle));
        EXPECT_EQ(m_sys.m_made.size(), made + (c.sample ? 1 : 0)) << c.handle;
        EXPECT_EQ(track->CurrentPatch() != nullptr, c.sample != 0) << c.handle;
        if (c.sample) {
            EXPECT_EQ(m_sys.Last()->m_id, c.sample);
        }
    }
}

// The volume starts at 1024 and falls by 100 a tick: after ten ticks it is 24 and the track still
// plays. The eleventh step would pass zero, so the register is held at 0 and the track is killed
// in that tick.
TEST_F(cTrackTest, StopFadesASoundingNoteOutAHundredATickThenKills)
{
    cTrack* const track = Start(Event(Cue(), "NoteOn\nWait r2\n"));
    Tick();
    RecordedSnd* const snd = m_sys.Last();
    ASSERT_EQ(snd->m_plays, 1);
    track->Stop();
    for (int32_t tick = 1; tick <= 10; ++tick) {
        Tick();
        ASSERT_TRUE(track->IsPlaying()) << "tick " << tick;
        EXPECT_EQ(track->RegisterVal(cTrack::kRegVolume), 1024 - 100 * tick);
        EXPECT_EQ(snd->m_volume, 1024 - 100 * tick) << "the sound follows";
    }
    Tick();
    EXPECT_FALSE(track->IsPlaying()) << "killed in the tick the volume reaches 0";
    EXPECT_EQ(track->RegisterVal(cTrack::kRegVolume), 0);

    cTrack* const quiet = Start(Event(Cue(), "NoteOn\nWait r2\n"));
    Tick();
    // The recorded sound now reports that it has ended, so Stop has nothing to fade and must kill
    // the track without waiting for a tick.
    m_sys.Last()->m_playing = false;
    quiet->Stop();
    EXPECT_FALSE(quiet->IsPlaying()) << "no sounding note: killed at once";
}

TEST_F(cTrackTest, UnpauseDuringAWaitRunsTheNextCommandAtTheNextTick)
{
    // r2 holds 1024, so after three ticks the first wait is far from over; only Unpause can bring
    // the request forward.
    cTrack* const track = Start(Event(Cue(), "Wait r2\nGetSourceData r4, r0, r0\nWait r2\n"));
    Tick();
    track->Pause();
    Tick(3);
    // A paused track leaves the active count, so the ticks above pass it by.
    EXPECT_EQ(m_hitMan.NumActiveTracks(), 0);
    track->Unpause();
    // Unpause only reschedules the track; the command itself has to wait for the timer.
    EXPECT_EQ(g_trackWorldRequests, 0);
    Tick();
    EXPECT_EQ(g_trackWorldRequests, 1);
}

TEST_F(cTrackTest, PauseAndUnpauseReachTheSound)
{
    cTrack* const track = Start(Event(Cue(), "NoteOn\nWait r2\n"));
    Tick();
    track->Pause();
    EXPECT_TRUE(m_sys.Last()->m_paused);
    EXPECT_TRUE(track->IsPaused());
    track->Unpause();
    EXPECT_FALSE(m_sys.Last()->m_paused);
}

TEST_F(cTrackTest, ALoopingDuckingEventDropsItsDuckEntryAtItsFirstEnd)
{
    SoundEventFields f = Cue();
    f.loop = 1;
    f.duck = 1;
    f.duckingPri = 5;
    // The first tick has count 2, so a wait of 3 ends at count 5, the fourth tick. The three ticks
    // checked first cover counts 2 to 4 and must leave the duck entry in place.
    cTrack* const track = Start(Event(f, "SetImmediate r4, 3\nWait r4\nEnd\n"));
    EXPECT_EQ(cHitMan::s_activeDuckPri, 4) << "the start asks for its priority less one";
    Tick(3);
    EXPECT_EQ(cHitMan::s_activeDuckPri, 4);
    Tick();
    EXPECT_EQ(cHitMan::s_activeDuckPri, 0);
    EXPECT_TRUE(track->IsPlaying()) << "and loops on";
}

TEST_F(cTrackTest, TheStartsChanceIsAPercentage)
{
    const struct {
        uint8_t prob;
        int32_t starts;  // of 50
    } cases[] = {{0, 0}, {100, 50}, {127, 50}};
    // The chance is drawn in Start, so no tick is needed. 127 lies above 100 and must behave as
    // 100 does.
    for (const auto& c : cases) {
        SoundEventFields f = Cue();
        f.prob = c.prob;
        ERSoundEvent* const event = Event(f, "Wait r2\n");
        int32_t starts = 0;
        for (int32_t i = 0; i < 50; ++i) {
            cTrack* const track = Start(event);
            starts += track->IsPlaying() ? 1 : 0;
            // Each try is killed before the next, so the fifty starts do not pile up as playing
            // tracks.
            track->Kill();
        }
        EXPECT_EQ(starts, c.starts) << "m_prob " << int(c.prob);
    }
}

TEST_F(cTrackTest, TakeSequenceGroupFadesTheOldTrackAndCompletesTwoTicksLater)
{
    const char* const program = "SetImmediate r4, 7\nTakeSequenceGroup r4\nGetSourceData r5, r0, r0\nWait r2\n";
    // The group remembers its holder by event, so two events with the same program are needed to
    // see the group change hands.
    ERSoundEvent* const first = Event(Cue(), program);
    ERSoundEvent* const second = Event(Cue(), program);
    cTrack* const old = Start(first);
    Tick();
    EXPECT_EQ(m_hitMan.SequenceGroupTrackId(7), first);
    // Nobody held group 7 yet, so the first track passes TakeSequenceGroup and makes its request
    // within one tick.
    EXPECT_EQ(g_trackWorldRequests, 1);
    cTrack* const taker = Start(second);
    Tick();
    // Ownership moves in the taker's first tick, before the old track has faded; only the taker's
    // next command is held back. The old track's fade registers are set from outside its own
    // program.
    EXPECT_EQ(m_hitMan.SequenceGroupTrackId(7), second);
    EXPECT_EQ(old->RegisterVal(cTrack::kRegFadeOn), 1);
    EXPECT_EQ(old->RegisterVal(cTrack::kRegFadeVar), cTrack::kRegVolume);
    EXPECT_EQ(old->RegisterVal(cTrack::kRegFadeSpeed), 200);
    EXPECT_EQ(g_trackWorldRequests, 1) << "the taker waits";
    Tick();
    EXPECT_EQ(old->RegisterVal(cTrack::kRegVolume), 1024 - 200);
    EXPECT_EQ(g_trackWorldRequests, 1);
    Tick();
    EXPECT_EQ(g_trackWorldRequests, 2) << "done two ticks later";
    EXPECT_TRUE(taker->IsPlaying());

    SoundEventFields bad = Cue();
    // An ID of 1025 is refused with a flow error instead of being used to look up a group.
    cTrack* const outside = Start(Event(bad, "SetImmediate r4, 1025\nTakeSequenceGroup r4\n"));
    Tick();
    EXPECT_STREQ(outside->LastFlowError(), "Bad group id");
}

TEST_F(cTrackTest, ChooseSongSkipsDisabledSongs)
{
    SoundEventFields f = Cue();
    f.hitLists = {{{gMSSMusicIDs[1][0], 0}, {gMSSMusicIDs[1][1], 0}, {gMSSMusicIDs[1][2], 0}}};
    ERSoundEvent* const event = Event(f, "ChooseSong r4\nWait r2\n");
    event->SetResId(0x759CE2B3);  // the first genre's
    m_options.SetIsSongEnabled(1, 0, false);
    m_options.SetIsSongEnabled(1, 2, false);
    // One play could hit the enabled song by luck, so the choice is repeated; index 1 is the only
    // song of the list left enabled.
    for (int32_t play = 0; play < 20; ++play) {
        cTrack* const track = Start(event);
        Tick();
        ASSERT_EQ(track->RegisterVal(4), cTrack::PatchRef(0, 1)) << "play " << play;
    }
    // Past sixteen enabled songs only the first sixteen in list order count.
    SoundEventFields many = Cue();
    many.hitLists = {std::vector<SoundEventPatch>(16, {gMSSMusicIDs[1][1], 0})};
    // The list now has 32 patches: 16 of one song, then 16 of another. The register must name
    // index 0, the first patch of the first song, while a pick from the later sixteen could not
    // give that.
    many.hitLists[0].resize(32, {gMSSMusicIDs[1][3], 0});
    ERSoundEvent* const crowded = Event(many, "ChooseSong r4\nWait r2\n");
    crowded->SetResId(0x759CE2B3);
    for (int32_t play = 0; play < 20; ++play) {
        cTrack* const track = Start(crowded);
        Tick();
        ASSERT_EQ(track->RegisterVal(4), cTrack::PatchRef(0, 0)) << "play " << play;
    }

    // This was the event's last enabled song. ChooseSong then falls back to the whole list rather
    // than leaving the register at 0 or raising an error.
    m_options.SetIsSongEnabled(1, 1, false);
    cTrack* const track = Start(event);
    Tick();
    EXPECT_NE(track->RegisterVal(4), 0) << "none enabled: any patch of the list";
    EXPECT_EQ(track->LastFlowError(), nullptr);
}

// Two kinds of emptiness are kept apart: empty has one hit list without patches, none has no hit
// list at all, and ChooseSong reports each with its own message. In the last case 65535 times
// 65535 wraps to -131071, which is no valid parameter number.
TEST_F(cTrackTest, FlowErrorsKillTheTrack)
{
    SoundEventFields empty = Cue();
    empty.hitLists = {{}};
    SoundEventFields none = Cue();
    none.hitLists.clear();
    const struct {
        SoundEventFields fields;
        const char* program;
        const char* error;
    } cases[] = {
        {Cue(), "op 1 0 0 0\n", "Illegal Instruction"},
        {Cue(), "op -3 0 0 0\n", "Illegal Instruction"},
        {Cue(), "op 90 0 0 0\n", "Illegal Instruction"},
        {none, "NoteOn\n", "Attempt to play note with no channel"},
        {empty, "ChoosePatch r4\n", "Attempt to choose from empty track list"},
        {none, "ChooseSong r4\n", "Attempt to choose from empty list of sound lists"},
        {empty, "ChooseSong r4\n", "Attempt to choose from empty sound list"},
        {Cue(), "SetHitList r4\n", "Undefined Hit List"},
        {Cue(), "SetImmediate r4, 65535\nSetImmediate r5, 65535\nMul r4, r5\nGetSourceData r6, r4, r0\n",
         "Illegal source parameter request"},
    };
    for (const auto& c : cases) {
        cTrack* const track = Start(Event(c.fields, c.program));
        Tick();
        EXPECT_FALSE(track->IsPlaying()) << c.program;
        EXPECT_STREQ(track->LastFlowError(), c.error) << c.program;
    }
}

TEST_F(cTrackTest, ArithmeticKeepsThirtyTwoBitsAndDividesByZeroToZero)
{
    // The product 4294836225 keeps its low 32 bits, 0xFFFE0001, which reads as -131071. r7 must
    // still be 0 when it divides r6, so it gets its 10 only afterwards. Then 3 - 10 gives -7 and
    // sets the less flag that is checked last.
    cTrack* const track = Start(Event(Cue(),
                                      "SetImmediate r4, 65535\nSetImmediate r5, 65535\nMul r4, r5\n"
                                      "SetImmediate r6, 7\nDiv r6, r0\nDiv r6, r7\n"
                                      "SetImmediate r7, 10\nSetImmediate r8, 3\nSub r8, r7\nWait r2\n"));
    Tick();
    EXPECT_EQ(track->RegisterVal(4), int32_t(0xFFFE0001u));
    EXPECT_EQ(track->RegisterVal(6), 0) << "7 / 1, then by r7 (0): 0";
    EXPECT_EQ(track->RegisterVal(8), -7);
    EXPECT_TRUE(track->CompareLess());
}

TEST_F(cTrackTest, MusicIsRaisedToItsFloorAndDuckedTracksHalveOrFallSilent)
{
    SoundEventFields music = Cue();
    music.controlGroup = 2;
    cTrack* const track = Start(Event(music, "Wait r2\n"));
    // The group's volume is 0, so whatever the music track still gets comes from the floor. The
    // floor follows the music option: 153 at 10, and half of that, rounded down to 76, at 5.
    m_hitMan.ControlGroup(2)->SetVolume(0);
    m_options.m_nMusicVolume = 10;
    EXPECT_EQ(track->CalculateCurrentVolume(), 153);
    m_options.m_nMusicVolume = 5;
    EXPECT_EQ(track->CalculateCurrentVolume(), 76);

    cTrack* const effect = Start(Event(Cue(), "Wait r2\n"));
    EXPECT_EQ(effect->CalculateCurrentVolume(), 1024);
    // The duck settings are static members, shared by all tracks, and the volume is worked out
    // anew on each call, so a change acts on a track that is already playing.
    cTrack::s_maxSfxDuckPri = 1;
    EXPECT_EQ(effect->CalculateCurrentVolume(), 512);
    cTrack::s_superDuckEnabled = true;
    EXPECT_EQ(effect->CalculateCurrentVolume(), 0);
}

TEST_F(cTrackTest, JumpsCountFromTheNextCommandByTheFlags)
{
    // Every taken jump skips an Add to r4, every jump not taken runs an Add
    // to r6; the flags are set again before each jump.
    const char* const program =
        "SetImmediate r5, 1\nCompare r5, r0\n"
        "JumpIfEqual a\nAdd r4, r5\n"
        "a: Compare r5, r0\nJumpIfNotEqual b\nAdd r6, r5\n"
        "b: Compare r5, r0\nJumpIfGreaterOrEqual c\nAdd r4, r5\n"
        "c: Compare r5, r0\nJumpIfLessOrEqual d\nAdd r4, r5\n"
        "d: Compare r5, r0\nJumpIfGreater e\nAdd r6, r5\n"
        "e: Compare r5, r0\nJumpIfLess f\nAdd r6, r5\n"
        "f: Jump g\nAdd r4, r5\n"
        "g: Wait r2\n";
    // r5 and r0 both read 1, so each Compare gives equal. The equal, greater-or-equal,
    // less-or-equal and plain jumps are taken and skip their four Adds to r4; the other three fall
    // through, and each adds 1 to r6.
    cTrack* const track = Start(Event(Cue(), program));
    Tick();
    EXPECT_EQ(track->RegisterVal(4), 0) << "a taken jump was not";
    EXPECT_EQ(track->RegisterVal(6), 3) << "a jump not taken was";
}

}  // namespace
