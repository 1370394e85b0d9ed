// The trees' animation requests on a real controller with writer-built
// clips: waiting for a clip, turning a skill off, event notes reaching the
// tree one per tick, bad event targets, backwards and preload-only
// requests, the idle request that keeps what plays, the notes of a clip's
// last frames at 50 Hz, clips that never load, and the adult's carry.
#include "tests/target/game/animation/AnimatorRequestWorld.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/animation/AnimTrace.h"
#include "target/game/simulator/machine/TreeReturnCode.h"
#include "tests/common/base/ngc/TraceCapture.h"

#include <algorithm>

namespace {

// Drives an adult's animator with single tree requests and checks how each one begins, waits and
// ends. A test builds an operand with Animate, gives it to TryAnimate together with a tree frame,
// and judges by the code answered, the controller's tracks and the animator's fields. kEngaged
// means the request has to be made again after the next Step, kFalseComplete hands one event to
// the tree through a local, and kTrueComplete or kError ends the exchange; RunToEnd loops over it.
class AnimatorRequestTest : public AnimatorRequestWorld {};

constexpr int8_t kBackwards = 0x2;
constexpr int8_t kCarry = 0x10;
constexpr int8_t kEventsToLocal = 0x20;
// As an int 0x80 is 128, one past what int8_t holds, so the cast stores the same top bit as -128.
constexpr int8_t kPreloadOnly = int8_t(0x80);

TEST_F(AnimatorRequestTest, AClipLoadingOverThreeFramesHoldsEveryTrackThenPlays)
{
    // Something has to be playing first, or there would be no idle track whose speed could drop to
    // 0 during the wait.
    ASSERT_NE(AC().SetTrackAnim(E_AC_IDLE_TRACK, kClip, -1, -1.0f, nullptr), nullptr);
    StackElem* const frame = TreeFrame(1);
    const AnimateNewParam p = Animate(kLate);
    // The late clip is listed in the index but not yet mapped, so each tick answers kEngaged
    // instead of giving up.
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m_animator->TryAnimate(frame, p), kEngaged) << i;
        Step();
        EXPECT_EQ(AC().GetTrackSpeed(E_AC_IDLE_TRACK), 0.0f) << "frozen while it loads, frame " << i;
        EXPECT_NE(AC().GetTrackAnimId(E_AC_SKILL_TRACK), kLateClip) << i;
    }
    // Three ticks asked for the same clip, yet they share a single pending entry.
    EXPECT_EQ(m_animator->m_pendingCount, 1);
    MapLate();
    EXPECT_EQ(m_animator->TryAnimate(frame, p), kEngaged) << "now playing";
    EXPECT_EQ(AC().GetTrackAnimId(E_AC_SKILL_TRACK), kLateClip);
    EXPECT_EQ(m_animator->m_pendingCount, 0);
    EXPECT_EQ(m_animator->m_AnimPending, 0u);
    Step();
    EXPECT_EQ(AC().GetTrackSpeed(E_AC_SKILL_TRACK), 1.0f);
    // MapLate added a reference on the request's behalf. Had the request kept it after the track
    // took its own, the count would be 3.
    EXPECT_EQ(_animman.GetRef(kLateClip)->GetNumRefs(), 2) << "the test's and the track's: the request's was dropped";
}

TEST_F(AnimatorRequestTest, IndexZeroStopsTheSkillDispatchingItsRemainingNotes)
{
    StackElem* const frame = TreeFrame(1);
    ASSERT_EQ(m_animator->TryAnimate(frame, Animate(kSecond)), kEngaged);
    // A value other than 0, so that the 0 expected below can come from nothing but the stop.
    m_person->SetPersonData(3, 5);
    const int32_t played = m_sound->Played();
    // No Step has run since the start, so the notes at 900 and 950 ms are both still ahead when
    // the skill is stopped.
    EXPECT_EQ(m_animator->TryAnimate(frame, Animate(0)), kTrueComplete);
    EXPECT_EQ(m_sound->Played(), played + 1) << "the sound note at 900 ms";
    EXPECT_FALSE(m_animator->m_bAnimatePrimitiveEntered);
    EXPECT_EQ(m_animator->m_skillName, nullptr);
    EXPECT_EQ(m_animator->m_iAnimDuration, 0);
    EXPECT_EQ(m_person->GetPersonData(3), 0);
    int32_t event = 0;
    // The event note at 950 ms is among the remaining ones too, but unlike the sound it leaves no
    // trace: the tree never receives the 9.
    EXPECT_FALSE(m_animator->DequeueAnimEvent(&event)) << "the queue is emptied with the skill";
}

TEST_F(AnimatorRequestTest, TwoEventsOfOneFrameReachTheTreeOnTwoTicks)
{
    StackElem* const frame = TreeFrame(2);
    m_person->SetPersonData(3, 4);
    // Events go to local 1, the last of the frame's two, and RunToEnd reads the same local back at
    // each false completion.
    const Run run = RunToEnd(Animate(kEvents, kEventsToLocal, 1), frame, 1);
    ASSERT_FALSE(run.codes.empty());
    EXPECT_EQ(run.codes.back(), kTrueComplete);
    EXPECT_EQ(run.events, (std::vector<int16_t>{3, 7}));
    // The notes lie at 100 and 105 ms, close enough to fall into one frame. A local holds one
    // value, so each event needs a false completion of its own.
    const auto first = std::find(run.codes.begin(), run.codes.end(), kFalseComplete);
    ASSERT_NE(first, run.codes.end());
    ASSERT_LT(first + 2, run.codes.end());
    EXPECT_EQ(first[1], kFalseComplete) << "the second event on the next tick";
    EXPECT_EQ(first[2], kEngaged) << "then the clip plays on";
    EXPECT_EQ(m_person->GetPersonData(3), 0);
    EXPECT_FALSE(m_animator->m_bAnimatePrimitiveEntered);
}

TEST_F(AnimatorRequestTest, TheAnimationTraceNamesStartEventsAndEndWithPersonAndFrame)
{
    StackElem* const frame = TreeFrame(2);
    std::vector<std::string> lines;
    uint32_t firstFrame = 0;
    // The traced pass comes second, so lines and firstFrame still describe it after the loop; the
    // first pass shows that the same request is silent with the trace off.
    for (const bool on : {false, true}) {
        AnimTrace::SetOnForTest(on);
        TraceCapture capture;
        firstFrame = _framecount;
        RunToEnd(Animate(kEvents, kEventsToLocal, 1), frame, 1);
        lines.clear();
        for (const std::string& text : capture.Take())
            if (text.rfind("anim: ", 0) == 0) lines.push_back(text);
        if (!on) {
            EXPECT_TRUE(lines.empty()) << "off by default";
        }
    }
    // The switch is static and outlives the fixture, so it is turned off again for the tests that
    // follow.
    AnimTrace::SetOnForTest(false);
    // Each line: its frame, its person, its clip and what happened.
    struct Line {
        unsigned frame, clip;
        int person;
        std::string what;
    };
    std::vector<Line> parsed;
    for (const std::string& text : lines) {
        Line l{};
        char what[32] = {};
        char rest[32] = {};
        // Start and end lines have a word before "clip", event lines have none. On "person 1 clip
        // E7E0 event 3" the %31s swallows "clip", the literal then fails on "E7E0" after three
        // fields, and the second pattern takes over.
        if (std::sscanf(text.c_str(), "anim: frame %u person %d %31s clip %X %31[^\n]", &l.frame, &l.person, what,
                        &l.clip, rest) >= 4)
            l.what = std::string(what) + (rest[0] ? std::string(" ") + rest : "");
        else if (std::sscanf(text.c_str(), "anim: frame %u person %d clip %X %31[^\n]", &l.frame, &l.person, &l.clip,
                             rest) == 4)
            l.what = rest;
        // A line that fits neither pattern is kept with an empty text, so it fails the comparison
        // below instead of vanishing from the count.
        parsed.push_back(l);
    }
    // An assertion, because the loop below indexes the four expected texts by the number of parsed
    // lines.
    ASSERT_EQ(parsed.size(), 4u) << ::testing::PrintToString(lines);
    const std::vector<std::string> expected = {"starts", "event 3", "event 7", "ends"};
    for (size_t i = 0; i < parsed.size(); ++i) {
        EXPECT_EQ(parsed[i].what, expected[i]) << lines[i];
        EXPECT_EQ(parsed[i].person, m_person->GetID()) << lines[i];
        EXPECT_EQ(parsed[i].clip, parsed[0].clip) << lines[i];
        // Frames may repeat but not go back; the first line is measured against the frame on which
        // the traced run began.
        EXPECT_GE(parsed[i].frame, i == 0 ? firstFrame : parsed[i - 1].frame) << lines[i];
    }
    EXPECT_LT(parsed[1].frame, parsed[3].frame) << "the events reach the tree before the request ends";
}

TEST_F(AnimatorRequestTest, AnEventForALocalTheFrameLacksIsTreeErrorEight)
{
    StackElem* const frame = TreeFrame(2);
    // Two locals are numbered 0 and 1, so 2 is the first one missing. The last argument is just
    // the local RunToEnd would read, and it stays within the frame.
    const Run run = RunToEnd(Animate(kEvents, kEventsToLocal, 2), frame, 0);
    EXPECT_EQ(run.codes.back(), kError);
    EXPECT_EQ(m_person->GetError(), 8);
    EXPECT_TRUE(g_bTreeAssert);
}

TEST_F(AnimatorRequestTest, ABackwardsRequestStartsAtTheEndRunningBack)
{
    ASSERT_EQ(m_animator->TryAnimate(TreeFrame(1), Animate(kPlain, kBackwards)), kEngaged);
    // Positions are fractions of the clip, so 1.0 is its end. No Step has run yet, which makes
    // this the starting position.
    EXPECT_EQ(AC().GetTrackPos(E_AC_SKILL_TRACK), 1.0f);
    EXPECT_LT(AC().GetTrackSpeed(E_AC_SKILL_TRACK), 0.0f);
    EXPECT_NE(m_animator->m_StateFlags & SAnimator2::kSkillBackwardsFlag, 0u);
    EXPECT_NE(AC().GetExecutingTrack()->flags & E_AC_BACKWARDS_TRACK, 0u);
}

TEST_F(AnimatorRequestTest, APreloadOnlyRequestStartsNoTrack)
{
    // The clip is already mapped, so the preload has nothing to wait for and completes on its
    // first tick.
    EXPECT_EQ(m_animator->TryAnimate(TreeFrame(1), Animate(kPlain, kPreloadOnly)), kTrueComplete);
    EXPECT_FALSE(AC().IsTrackValid(E_AC_SKILL_TRACK));
    EXPECT_FALSE(m_animator->m_bAnimatePrimitiveEntered);
}

TEST_F(AnimatorRequestTest, AnIdleNamingTheMainTracksClipCompletesWithoutARestart)
{
    EACTrack* const track = AC().SetTrackAnim(E_AC_SKILL_TRACK, kClip, -1, -1.0f, nullptr);
    ASSERT_NE(track, nullptr);
    // Moved to the middle, because a restarted track would otherwise look the same as one left
    // alone at its start.
    AC().SetTrackPos(track, 0.5f, false);
    EXPECT_EQ(m_animator->TryIdleAnimate(TreeFrame(1), IdleAnimate(kPlain)), kTrueComplete);
    EXPECT_EQ(AC().GetExecutingTrack(), track);
    EXPECT_EQ(AC().GetTrackPos(E_AC_SKILL_TRACK), 0.5f);
}

TEST_F(AnimatorRequestTest, RemainingNotesAreDispatchedOnlyOnce)
{
    const AnimRef second{kSecondClip};
    int32_t counter = 0;
    EXPECT_FALSE(m_animator->MakeSureAllAnimEventsAreDone(&second, counter)) << "the event waits in the queue";
    // The counter is the time in ms up to which notes are done. It ends one past the 1,000 ms
    // clip, so the second call finds no note left to dispatch.
    EXPECT_EQ(counter, 1001);
    // Still false: nobody has taken the 9 from the queue, and asking again neither adds a second 9
    // nor repeats the sound.
    EXPECT_FALSE(m_animator->MakeSureAllAnimEventsAreDone(&second, counter));
    EXPECT_EQ(m_sound->Played(), 1);
    EXPECT_EQ(m_animator->m_eventQueue, (std::vector<int32_t>{9}));
}

TEST_F(AnimatorRequestTest, AtFiftyHertzANoteInTheLastFramesReachesTheTreeBeforeTheEnd)
{
    // At 20 ms a frame the clip takes about 50 frames, well within RunToEnd's 200, and the event
    // at 950 ms comes up just two or three frames before the end.
    _dt = 0.02f;
    const Run run = RunToEnd(Animate(kSecond, kEventsToLocal, 0), TreeFrame(1), 0);
    EXPECT_EQ(run.codes.back(), kTrueComplete);
    EXPECT_EQ(run.events, (std::vector<int16_t>{9}));
    EXPECT_EQ(m_sound->Played(), 1);
}

TEST_F(AnimatorRequestTest, AClipThatNeverLoadsPlaysNothingAndCompletes)
{
    // Unlike the late clip this one is missing from the index as well, so waiting would never end
    // and the request is completed at once.
    EXPECT_EQ(m_animator->TryAnimate(TreeFrame(1), Animate(kUnknown)), kTrueComplete);
    EXPECT_EQ(m_animator->m_pendingCount, 0);
    EXPECT_FALSE(AC().IsTrackValid(E_AC_SKILL_TRACK));
    EXPECT_FALSE(m_animator->m_bAnimatePrimitiveEntered);
}

TEST_F(AnimatorRequestTest, ALoopingSkillPassingItsEndDispatchesFromTheStartAgain)
{
    AC().SetTrackAnim(E_AC_SKILL_TRACK, kLoopClip, -1, -1.0f, nullptr);
    const AnimRef loop{kLoopClip};
    // The track was started directly on the controller, so the skill's name and elapsed time,
    // which a request would have set, are filled in by hand.
    m_animator->SetSkillName(&loop);
    m_animator->m_iAnimDuration = 97;
    _dt = 0.02f;  // 20 ms: past the 100 ms end by 17
    Step();
    // 97 + 20 is 117, and less the 100 ms of the clip that leaves 17. The note at 5 ms lies within
    // those first 17 ms and is queued.
    EXPECT_EQ(m_animator->m_iAnimDuration, 17);
    EXPECT_EQ(m_animator->m_eventQueue, (std::vector<int32_t>{1})) << "the note at 5 ms of the next pass";
}

TEST_F(AnimatorRequestTest, TheRaisedHandsCarryLocksBothArmsAndAnyOtherTheRightArm)
{
    const struct {
        int16_t index;
        const float* factors;
    } cases[] = {{kHandsUp, AdultVokAnimator::s_DualArmCarryIndexArray},
                 {kPlain, AdultVokAnimator::s_RightArmCarryIndexArray}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_animator->TryAnimate(TreeFrame(1), Animate(c.index, kCarry)), kTrueComplete) << c.index;
        const EACTrack* const carry = AC().FindTrack(E_AC_CARRY_TRACK);
        ASSERT_NE(carry, nullptr) << c.index;
        // Compares addresses, not contents: the track has to point at the very table the case
        // names.
        EXPECT_EQ(carry->blendFactors, c.factors) << c.index;
        EXPECT_NE(m_animator->m_StateFlags & SAnimator2::kCarryFlag, 0u) << c.index;
    }
    // The weights change from 0 to 1 between nodes 46 and 47; these samples pin both sides of that
    // step.
    EXPECT_EQ(AdultVokAnimator::s_RightArmCarryIndexArray[46], 0.0f);
    EXPECT_EQ(AdultVokAnimator::s_RightArmCarryIndexArray[47], 1.0f);
    EXPECT_EQ(AdultVokAnimator::s_RightArmCarryIndexArray[54], 1.0f);
}

}  // namespace
