// The idles between requests: the low-motive idle a very low motive shows
// and its once-until-reset rule, the fidget that starts loading at the fifth
// choice, the switch to the impatient loop after three seconds of waiting,
// and an idle state no loop belongs to.
#include "tests/target/game/animation/AnimatorRequestWorld.h"

namespace {

// These numbers index the person's motives and are also what the animator reports as its low
// motive. A report of 0 means that no motive is low enough.
constexpr int32_t kEnergy = 5, kBladder = 9;
constexpr int32_t kLowBladderIdle = 58, kImpatientSocial = 66, kIdleBase = 70;

class AnimatorIdleTest : public AnimatorRequestWorld {
protected:
    void SetUp() override
    {
        AnimatorRequestWorld::SetUp();
        // Every idle the tests expect needs a clip under its number. 67 to 69 are the fidgets, and
        // all of them are still clips, since only the choice matters here.
        for (const int32_t idx : {kLowBladderIdle, kImpatientSocial, 67, 68, 69, kIdleBase})
            AddClip(StdClip(idx), AcStillClip(AdultVokAnimator::kNumNodes));
    }

    void SetIdleState(int16_t state) { m_person->SetPersonData(cXPerson::kPD_IdleState, state); }
};

TEST_F(AnimatorIdleTest, TheLowestVeryLowMotiveChoosesTheIdle)
{
    *m_person->GetMotiveRef(kEnergy) = -86.0f;
    *m_person->GetMotiveRef(kBladder) = -90.0f;
    // Both motives are below -85, and the bladder wins because -90 is lower than -86.
    EXPECT_EQ(m_animator->selectRandomIdle(), kLowBladderIdle);
    EXPECT_EQ(m_animator->m_lowMotiveIdle, kBladder);

    *m_person->GetMotiveRef(kBladder) = -85.0f;
    *m_person->GetMotiveRef(kEnergy) = -85.0f;
    EXPECT_EQ(m_animator->shouldUseLowMotiveIdle(), 0) << "-85 is not below the line";
}

TEST_F(AnimatorIdleTest, OneLowMotiveIdleIsShownUntilTheAnimatorIsReset)
{
    *m_person->GetMotiveRef(kBladder) = -90.0f;
    m_animator->StartDefaultIdle();
    EXPECT_EQ(AC().GetTrackAnimId(E_AC_IDLE_TRACK), StdClip(kLowBladderIdle));
    EXPECT_NE(m_animator->m_StateFlags & SAnimator2::kLowMotiveShownFlag, 0u);
    EXPECT_EQ(m_animator->m_StateFlags & SAnimator2::kLowMotiveHeldFlag, 0u) << "its reference was let go";
    EXPECT_EQ(m_animator->shouldUseLowMotiveIdle(), 0);
    // The motive is still at -90, but the shown flag blocks it and the choice falls back to the
    // base idle. Only the reset below makes the motive count again.
    EXPECT_EQ(m_animator->selectRandomIdle(), kIdleBase);
    m_animator->Reset();
    EXPECT_EQ(m_animator->shouldUseLowMotiveIdle(), kBladder);
}

TEST_F(AnimatorIdleTest, TheFifthBaseIdleChoiceStartsLoadingAFidget)
{
    // The base idle has to be on the track first, since the choices are counted while it plays.
    ASSERT_NE(AC().SetTrackAnim(E_AC_IDLE_TRACK, StdClip(kIdleBase), -1, -1.0f, nullptr), nullptr);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_animator->selectRandomIdle(), kIdleBase) << i;
        EXPECT_EQ(m_animator->m_pendingLongIdle, 0) << "choice " << i + 1;
    }
    // The fifth choice still returns the base idle, because the fidget has only been asked for. It
    // is remembered as pending, and the choice after this one plays it and sets the count back to
    // 0.
    EXPECT_EQ(m_animator->selectRandomIdle(), kIdleBase);
    const int32_t fidget = m_animator->m_pendingLongIdle;
    EXPECT_GE(fidget, 67);
    EXPECT_LE(fidget, 69);
    EXPECT_EQ(m_animator->selectRandomIdle(), fidget) << "loaded, it plays at the next choice";
    EXPECT_EQ(m_animator->m_IdleCount, 0);
    EXPECT_NE(m_animator->m_StateFlags & SAnimator2::kLongIdlePlayingFlag, 0u);
}

TEST_F(AnimatorIdleTest, WaitingPastThreeSecondsTurnsImpatientAtOnce)
{
    // A length of 600 outlasts the 400 steps allowed below, so the switch must come from the
    // waiting time and not from the clip running out.
    AnimFields endless = AcStillClip(AdultVokAnimator::kNumNodes, 600);
    endless.endAction = 1;
    AddClip(0xE1D1, endless);
    ASSERT_NE(AC().SetTrackAnim(E_AC_IDLE_TRACK, 0xE1D1, -1, -1.0f, nullptr), nullptr);
    SetIdleState(3);
    int32_t frames = 0;
    while (AC().GetTrackAnimId(E_AC_IDLE_TRACK) != StdClip(kImpatientSocial) && frames < 400) {
        Step();
        ++frames;
    }
    // 180 frames make exactly 3 s, which is not yet past the limit, so the switch falls on the
    // next one.
    EXPECT_EQ(frames, 181) << "the first frame past 3 s at 60 Hz";
    EXPECT_GT(m_animator->m_ImpatientTiming, 3.0f);
}

TEST_F(AnimatorIdleTest, AnIdleStateWithoutALoopKeepsTheCurrentIdle)
{
    ASSERT_NE(AC().SetTrackAnim(E_AC_IDLE_TRACK, kClip, -1, -1.0f, nullptr), nullptr);
    SetIdleState(5);
    // One second of steps is enough for the clip to end. The finished clip stays on the track
    // because state 5 offers nothing to replace it.
    for (int32_t i = 0; i < 60; ++i) Step();
    EXPECT_TRUE(AC().IsTrackAnimComplete(E_AC_IDLE_TRACK)) << "its clip ended long ago";
    EXPECT_EQ(AC().GetTrackAnimId(E_AC_IDLE_TRACK), kClip);
}

}  // namespace
