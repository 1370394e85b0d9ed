// Walk and run speed and the locomotion clips on an adult: the speeds
// measured from the clips' root motion, the low-motive style, the speed
// profile of the middle phase, the turn rate along smoothed corners, and
// the clips chosen for ghosts and in water.
#include "tests/target/game/animation/AnimatorWalkWorld.h"

#include "target/game/simulator/core/Neighbor.h"

namespace {



// Checks how fast an adult walks, runs and turns, and which clip it does so with, by setting the
// animator's fields and calling one helper at a time. Speeds and turn times start from defaults
// and are replaced by values measured from the clips, with a bit in m_MotionFlags noting that a
// speed was handled. OnRoute supplies the route, destination node and multipliers that the speed
// and corner helpers read. Positions are in sixteenths of a tile, so tile 10 is 160.
class WalkTest : public AnimatorWalkWorld {
protected:
    // A long straight route, walked from its second node on.
    void OnRoute(int32_t node)
    {
        // The last entry, one tile on, only gives the final facing. The segment towards node 2 is
        // therefore the last one walked, and node 1 is a node passed without stopping.
        SetRoute({FTilePt(10, 10), FTilePt(20, 10), FTilePt(30, 10), FTilePt(31, 10)});
        m_animator->m_CurrentDestNode = node;
        m_animator->m_TimeMultiplier = 1.0f;
        m_animator->m_pauseMultiplier = 1.0f;
    }
};

TEST_F(WalkTest, SpeedsAreMeasuredFromTheRootBeforeTheLastFrame)
{
    // 31 frames at 30 fps, the root at y 1.45 at frame 29: 16 x 1.45 / (29 / 30).
    AnimFields measured = AcStillClip(AdultVokAnimator::kNumNodes, 31);
    measured.fps = 30.0f;
    measured.nodes[0][2] = AcPutLine(measured, {0, 0, 0}, {0, 1.5f, 0});
    AddClip(StdClip(18), measured);  // the tired walk
    AnimFields still = AcStillClip(AdultVokAnimator::kNumNodes, 31);
    still.nodes[0][2] = AcPutLine(still, {0, 0, 0}, {0, 0.2f, 0});
    AddClip(StdClip(59), still);  // the bladder walk: 0.2 is not enough to measure
    AddClip(StdClip(85), AcStillClip(AdultVokAnimator::kNumNodes, 1));  // tread: one frame

    // The tired walk gives 23.2 / 0.9667 = 24. The bladder walk and the tread keep their defaults
    // of 9.92 and 19.84, as their clips give nothing to measure. The run's 60.8 comes from the
    // fixture's clip and replaces the default of 64.96.
    const struct {
        SAnimator2::eWalkRunStyle style;
        bool water;
        float* velocity;
        float expected;
        uint32_t bit;
    } cases[] = {
        {SAnimator2::kTiredWalkStyle, false, &m_animator->m_TiredWalkVelocity, 24.0f, SAnimator2::kTiredWalkVelocityBit},
        {SAnimator2::kBladderLowWalkStyle, false, &m_animator->m_BladderLowWalkVelocity, 9.92f,
         SAnimator2::kBladderWalkVelocityBit},
        {SAnimator2::kWalkingStyle, true, &m_animator->m_RoutingTreadVelocity, 19.84f, SAnimator2::kTreadVelocityBit},
        {SAnimator2::kRunningStyle, false, &m_animator->m_RoutingRunVelocity, 60.8f, SAnimator2::kRunVelocityBit},
    };
    for (const auto& c : cases) {
        m_animator->SetWalkRunStyle(c.style);
        m_animator->m_locomotion_state =
            c.water ? SAnimator2::SANIMATOR2_LOCOMOTION_WATER : SAnimator2::SANIMATOR2_LOCOMOTION_LAND;
        m_animator->setMovementVelocityFromAnimation();
        EXPECT_NEAR(*c.velocity, c.expected, 1e-3f) << int(c.style);
        // The bit must be set even where the default was kept, or the same clip would be examined
        // again on later calls.
        EXPECT_NE(m_animator->m_MotionFlags & c.bit, 0u) << int(c.style) << ": measured once";
    }
}

TEST_F(WalkTest, TheHalfTurnAndTheBladderWalkAreBothMeasured)
{
    AddClip(StdClip(59), RootClip(31, 30.0f, 1.0f));
    // Standing on the idle, so the standing row is measured.
    bool scale = false;
    AC().SetTrackAnim(E_AC_IDLE_TRACK, m_animator->StdAnim(kStandingLoop, scale)->id, -1, 0.0f, nullptr);
    m_animator->m_FollowMode = SAnimator2::kFollowEnd;
    // Class 5 is a half turn. The columns run from class -5 to 5, so it is stored at 5 + 5 = 10
    // and its opposite at 0. Sixteen frames have 15 steps between them, and 15 / 60 is 0.25 s
    // instead of the default 0.7.
    m_animator->setRotationRateFromShuffleDir(5, kPi);
    EXPECT_NEAR(m_animator->m_TurnDurations[0][10], 0.25f, 1e-6f) << "16 frames at 60 fps";
    EXPECT_NEAR(m_animator->m_TurnDurations[0][0], 0.25f, 1e-6f) << "and the other way round";
    m_animator->SetWalkRunStyle(SAnimator2::kBladderLowWalkStyle);
    // Measuring the half turn first must not mark the bladder walk as done. A root moving 1 tile a
    // second gives 16, where a skipped measurement would leave 9.92.
    m_animator->setMovementVelocityFromAnimation();
    EXPECT_NEAR(m_animator->m_BladderLowWalkVelocity, 16.0f, 1e-3f);
}

TEST_F(WalkTest, TheLowerOfEnergyAndBladderChoosesTheLowMotiveWalk)
{
    // The result is the index of the motive that decides, 5 for energy and 9 for bladder, or 0 for
    // the normal walk. At equal values bladder wins. A lowest value of -84 is not yet low enough,
    // while -90 is.
    const struct {
        float energy, bladder;
        int32_t walk;
    } cases[] = {{-90.0f, -90.0f, 9}, {-95.0f, -90.0f, 5}, {-80.0f, -90.0f, 9}, {-80.0f, -84.0f, 0}};
    for (const auto& c : cases) {
        m_person->SetMotive(5, c.energy);
        m_person->SetMotive(9, c.bladder);
        EXPECT_EQ(m_animator->shouldUseLowMotiveWalk(), c.walk) << c.energy << " " << c.bladder;
    }
}

TEST_F(WalkTest, TheSpeedProfileAcceleratesBrakesAndHoldsWhilePaused)
{
    constexpr float v = 28.8f, T = 0.1f, dt = 1.0f / 60.0f;
    OnRoute(1);
    m_animator->m_LastSpeed = 0.0f;
    // Full speed is reached in T, so one frame adds 28.8 / 0.1 / 60 = 4.8.
    EXPECT_NEAR(m_animator->getUseSpeed(v, T, 100.0f, dt), 4.8f, 1e-4f) << "from rest";

    // On the last segment, 0.72 before the node: braking distance is 1.44.
    OnRoute(2);
    m_person->SetData(9, 0);
    // The braking distance is v x T / 2 = 1.44. Half of it is left, and even braking gives about
    // 28.8 x sqrt(0.5) = 20.36, just under the expected value.
    EXPECT_NEAR(m_animator->getUseSpeed(v, T, 0.72f, dt), 20.385f, 1e-3f) << "braking to a stop";
    // With this field at 1 the person does not brake to a stop: the speed stays at or above 0.3 x
    // 28.8 = 8.64, however close the node is.
    m_person->SetData(9, 1);
    for (const float dist : {1.0f, 0.5f, 0.1f, 0.001f})
        EXPECT_GE(m_animator->getUseSpeed(v, T, dist, dt), 0.3f * v - 1e-4f) << dist;

    // Paused: the speed holds and nothing moves.
    OnRoute(1);
    // The pause has to be set after OnRoute, which puts the multiplier back to 1.
    m_animator->m_TimeMultiplier = 0.0f;
    m_animator->m_LastSpeed = 20.0f;
    m_animator->m_Pos = EVec3(160.0f, 160.0f, 0.0f);
    float rem = 0.0f;
    m_animator->moveTowardsDestination(rem, FTilePt(20, 10));
    EXPECT_FLOAT_EQ(m_animator->m_LastSpeed, 20.0f);
    EXPECT_EQ(m_animator->m_Pos.x, 160.0f);
}

TEST_F(WalkTest, TheMovingTurnRateFollowsTheCorner)
{
    OnRoute(1);
    // An arbitrary rate that shows whether the call below leaves the field alone.
    m_animator->m_movingTurnRate = 5.0f;
    m_animator->m_Pos = EVec3(160.0f, 160.0f, 0.0f);
    m_animator->SetMovingTurnRate(0.04f);
    EXPECT_EQ(m_animator->m_movingTurnRate, 5.0f) << "under 0.05 rad";
    // Node 1 is at tile 20, which is 320, so only one sixteenth is left. The expected rate is 200
    // pi, enough to finish any turn within a frame.
    m_animator->m_Pos = EVec3(319.0f, 160.0f, 0.0f);
    m_animator->SetMovingTurnRate(1.0f);
    EXPECT_NEAR(m_animator->m_movingTurnRate, 628.319f, 1e-3f) << "the node is within 2 sixteenths";
    // Ten tiles from the node, a quarter turn: radius 160 / 2, rate 28.8 / 80.
    m_animator->m_Pos = EVec3(160.0f, 160.0f, 0.0f);
    m_animator->m_LastSpeed = 0.0f;
    m_animator->SetMovingTurnRate(kPi / 2.0f);
    // The corner itself asks for only 28.8 / 80 = 0.36 rad a second, so the lower limit of 1.25
    // pi, about 3.93, takes over.
    EXPECT_NEAR(m_animator->m_movingTurnRate, 1.25f * kPi, 1e-4f) << "a wide corner turns at the least rate";
}

TEST_F(WalkTest, AGhostWalksAndRunsOnTheGhostLoops)
{
    Neighbor* const record = m_person->GetNeighbor();
    ASSERT_NE(record, nullptr);
    record->SetIsGhost(true);
    ASSERT_TRUE(m_person->IsGhost());
    SAnimator2* const animator = m_animator;
    // Very low energy, together with the low motive walk of 5 set in the loop, would call for the
    // tired walk on a living person. The ghost loops must win over it: 74 for both walking styles
    // and 73 for the run.
    m_person->SetMotive(5, -99.0f);
    const struct {
        SAnimator2::eWalkRunStyle style;
        int32_t clip;
    } cases[] = {{SAnimator2::kWalkingStyle, 74}, {SAnimator2::kTiredWalkStyle, 74}, {SAnimator2::kRunningStyle, 73}};
    for (const auto& c : cases) {
        animator->SetWalkRunStyle(c.style);
        animator->m_lowMotiveWalk = 5;
        bool scale = false;
        const AnimRef* const anim = animator->getWalkRunSkillID(scale);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(anim->id, StdClip(c.clip)) << int(c.style);
    }
}

TEST_F(WalkTest, InWaterTheWalkTreadsAndARunStopSettles)
{
    m_animator->m_locomotion_state = SAnimator2::SANIMATOR2_LOCOMOTION_WATER;
    EXPECT_EQ(m_animator->GetLocomotionAnimIndex(kWalkingLoop), kSwimTread);
    // Clips 49 and 50 both become the same settling clip in water, so two land indices share one
    // result and the mapping cannot be reversed.
    EXPECT_EQ(m_animator->GetLocomotionAnimIndex(49), kSwimTread2Idle);
    EXPECT_EQ(m_animator->GetLocomotionAnimIndex(50), kSwimTread2Idle);
    bool scale = false;
    m_animator->SetWalkRunStyle(SAnimator2::kWalkingStyle);
    // The clip lookup must pass through the same water mapping, so the walking style ends on the
    // tread clip.
    const AnimRef* const anim = m_animator->getWalkRunSkillID(scale);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->id, StdClip(kSwimTread));
    m_animator->m_locomotion_state = SAnimator2::SANIMATOR2_LOCOMOTION_LAND;
    EXPECT_EQ(m_animator->GetLocomotionAnimIndex(49), 49) << "on land every clip is itself";
}

}  // namespace
