// Route following and turning on an adult with writer-built clips: the
// stored facing, the turn classes, the phases a route passes through in the
// frame update, what the routing states' calls answer, and the lists that
// leave nothing to walk.
#include "tests/target/game/animation/AnimatorWalkWorld.h"

#include <cmath>

namespace {



// Drives an animator along short routes and checks the phase, tile and stored facing that come
// out. A route case fills the destination list, calls BeginFollow, then alternates FollowOneStep,
// which reports progress, with Step, which advances a frame; EndFollow tells a finished walk from
// one cut short. The last entry of a route is not walked to: it gives the final facing, and the
// person stops at the entry before it. The remaining cases set the follow mode, animation state or
// shuffle class by hand and call a single turning helper.
class FollowTest : public AnimatorWalkWorld {};

TEST_F(FollowTest, TheFacingIsStoredAsOneOfEightDirections)
{
    // The expected values fit (pi / 2 - dir) / (pi / 4), rounded and wrapped to 0..7. For 0.3 that
    // is 1.62, stored as 2, and for 0.5 it is 1.36, stored as 1. Both pi and -pi must give 6.
    const struct {
        float dir;
        int16_t stored;
    } cases[] = {{0.0f, 2}, {kPi / 2.0f, 0}, {-kPi, 6}, {kPi, 6}, {-kPi / 2.0f, 4}, {kPi / 4.0f, 1}, {0.3f, 2}, {0.5f, 1}};
    for (const auto& c : cases) {
        m_animator->setPersonDirection(c.dir);
        EXPECT_EQ(m_person->GetData(1), c.stored) << c.dir;
    }
}

TEST(FollowTurns, AShuffleClassIsTheTurnsSizeAgainstItsSign)
{
    // A positive turn has a negative class, and GetAnimationTurnAngle flips the sign back. The
    // angle that returns is that of the clip, not of the request: 50 degrees becomes class -3,
    // which stands for 90.
    const struct {
        float degrees;
        int32_t shuffle;
        float animTurnDegrees;
    } cases[] = {{180.0f, -5, 180.0f}, {-180.0f, 5, -180.0f}, {30.0f, -2, 45.0f},  {-30.0f, 2, -45.0f},
                 {10.0f, -1, 22.5f},   {100.0f, -4, 135.0f},  {50.0f, -3, 90.0f}, {0.0f, 0, 0.0f}};
    for (const auto& c : cases) {
        const int32_t d = SAnimator2::getShuffleDirFromDeltaDir(c.degrees * kPi / 180.0f);
        EXPECT_EQ(d, c.shuffle) << c.degrees;
        EXPECT_NEAR(SAnimator2::GetAnimationTurnAngle(d) * 180.0f / kPi, c.animTurnDegrees, 1e-3f) << c.degrees;
    }
}

TEST_F(FollowTest, ARouteTurnsOnTheSpotWalksTurnsToItsLastNodeAndSettlesInTheIdle)
{
    // Facing +x, the route starts towards +y (a right-angle turn), ends two
    // tiles on and faces -x.
    m_person->SetData(1, 2);
    SetRoute({FTilePt(10, 10), FTilePt(10, 12), FTilePt(8, 12)});
    ASSERT_TRUE(m_animator->BeginFollow(2.0f));
    // The starting mode is recorded before the first Step, since the loop only adds a mode that
    // differs from the last one held.
    std::vector<SAnimator2::eFollowMode> modes{m_animator->GetFollowMode()};
    int32_t frames = 0;
    // The cap of 600 frames makes a route that never completes fail the checks below instead of
    // hanging the test.
    for (; frames < 600 && m_animator->FollowOneStep() == kEngaged; ++frames) {
        Step();
        if (modes.back() != m_animator->GetFollowMode()) modes.push_back(m_animator->GetFollowMode());
    }
    EXPECT_EQ(modes, (std::vector<SAnimator2::eFollowMode>{SAnimator2::kFollowStart, SAnimator2::kFollowMiddle,
                                                            SAnimator2::kFollowEnd, SAnimator2::kFollowDone}));
    EXPECT_EQ(m_animator->FollowOneStep(), kTrueComplete);
    EXPECT_EQ(m_person->GetLocation(), FTilePt(10, 12));
    EXPECT_EQ(m_person->GetData(1), 6) << "facing -x, along the last segment";
    // Two tiles at 28.8 a second take a little over a second.
    EXPECT_GT(frames, 66);
    // Two tiles are 32 units, and 32 / 28.8 is 1.11 s, about 66.7 frames at 60 a second. The room
    // up to 120 is for the turns and for speeding up and braking.
    EXPECT_LT(frames, 120);
    EXPECT_TRUE(AC().IsTrackValid(E_AC_IDLE_TRACK));
    EXPECT_EQ(AC().GetTrackAnimId(E_AC_IDLE_TRACK), StdClip(kIdleBase));
    EXPECT_TRUE(m_animator->EndFollow()) << "after a completed walk";
}

TEST_F(FollowTest, EndFollowDuringAWalkIsFalse)
{
    SetRoute({FTilePt(10, 10), FTilePt(14, 10), FTilePt(15, 10)});
    ASSERT_TRUE(m_animator->BeginFollow(4.0f));
    // Ten frames are far too few for the four tiles to the second entry, so the walk is still
    // under way when EndFollow is called.
    for (int32_t i = 0; i < 10; ++i) Step();
    ASSERT_EQ(m_animator->FollowOneStep(), kEngaged);
    EXPECT_FALSE(m_animator->EndFollow());
    EXPECT_FALSE(m_animator->IsFollowing());
    EXPECT_EQ(m_animator->FollowOneStep(), kFalseComplete) << "not following";
}

TEST_F(FollowTest, AtDoubleSpeedEveryTurnTakesOneFrame)
{
    for (const float multiplier : {1.0f, 2.0f}) {
        m_animator->m_TimeMultiplier = multiplier;
        // The direction is put back on each pass because rotateAnimation changes it. The half turn
        // is far more than one frame covers at normal speed, so only the doubled multiplier may
        // land exactly on kPi.
        m_animator->m_Dir = 0.0f;
        m_animator->m_FollowMode = SAnimator2::kFollowEnd;
        const bool done = m_animator->rotateAnimation(1.0f / 60.0f, kPi, kPi);
        EXPECT_EQ(done, multiplier >= 2.0f) << multiplier;
        EXPECT_EQ(m_animator->m_Dir == kPi, multiplier >= 2.0f) << multiplier;
    }
}

TEST_F(FollowTest, ALookOnADuplicatedNodeGoesStraightToTheEndTurn)
{
    m_person->SetData(1, 2);
    // The first two entries are the same tile, so there is no distance to walk and the third entry
    // only says where to look.
    SetRoute({FTilePt(10, 10), FTilePt(10, 10), FTilePt(10, 7)});
    ASSERT_TRUE(m_animator->BeginFollow(0.0f));
    EXPECT_EQ(m_animator->GetMinMovementIndex(), 1);
    Step();
    EXPECT_EQ(m_animator->GetCurDestNode(), 2);
    // This compares by enumerator order, so a turn that has already moved past kFollowEnd within
    // the first step passes too.
    EXPECT_GE(m_animator->GetFollowMode(), SAnimator2::kFollowEnd);
    EXPECT_GE(WalkToEnd(), 0);
    EXPECT_EQ(m_animator->FollowOneStep(), kTrueComplete);
    EXPECT_EQ(m_person->GetLocation(), FTilePt(10, 10));
    EXPECT_EQ(m_person->GetData(1), 0) << "facing -y, pi / 2";
}

TEST_F(FollowTest, ListsOfFewerThanTwoEntriesCompleteWhereThePersonStands)
{
    for (const size_t n : {size_t(0), size_t(1)}) {
        // The single entry lies at (14, 14), away from the person, so the location check below
        // shows that it is not walked to.
        m_person->fDestList.assign(n, FTilePt(14, 14));
        ASSERT_TRUE(m_animator->BeginFollow(0.0f)) << n;
        EXPECT_EQ(m_animator->FollowOneStep(), kTrueComplete) << n;
        EXPECT_EQ(m_person->GetLocation(), FTilePt(10, 10)) << n;
        Step();
        m_animator->EndFollow();
    }
}

TEST_F(FollowTest, TurningInPortalModeTwoStartsNoTurnTrack)
{
    for (const int8_t portal : {int8_t(0), int8_t(2)}) {
        // Both the track and its started flag are left over from the previous pass. Without this
        // reset the track begun in mode 0 would still be valid when mode 2 is checked.
        AC().StopAllTracks();
        m_animator->m_StateFlags &= ~SAnimator2::kTurnTrackStartedFlag;
        m_animator->m_PortalWalkMode = portal;
        m_animator->m_FollowMode = SAnimator2::kFollowEnd;
        m_animator->m_AnimState = SAnimator2::kAnimStateSMStartShuffle;
        m_animator->m_ShuffleDir = 3;
        m_animator->handleTurnAnimation();
        EXPECT_EQ(AC().IsTrackValid(E_AC_STANDING_START_SHUFFLE_TRACK), portal == 0) << int(portal);
    }
}

TEST_F(FollowTest, ACounterClockwiseQuarterTurnPlaysTheClockwiseOneMirrored)
{
    m_animator->m_FollowMode = SAnimator2::kFollowEnd;
    m_animator->m_AnimState = SAnimator2::kAnimStateSMEndShuffle;
    // Counter-clockwise is a positive delta, a negative class.
    m_animator->m_ShuffleDir = -3;
    m_animator->handleTurnAnimation();
    // The end shuffle state puts its turn on the moving shuffle track, whereas the start shuffle
    // state in the test above uses the standing one.
    const EACTrack* const turn = AC().FindTrack(E_AC_MOVING_START_SHUFFLE_TRACK);
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->animID, StdClip(kStandingTurn90));
    EXPECT_NE(turn->flags & E_AC_IS_MIRRORED, 0u);
    EXPECT_NE(m_animator->m_StateFlags & SAnimator2::kMovingShuffleFlag, 0u) << "walk into the turn";
}

}  // namespace
