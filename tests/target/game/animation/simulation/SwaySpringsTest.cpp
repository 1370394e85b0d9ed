// The sway springs: how much of a frame each steps, what it keeps at rest,
// where its rates stop and which drag row a frond takes.
#include "target/game/animation/simulation/AngularSpring.h"
#include "target/game/animation/simulation/LinearSpring2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A frond pitched 30° up, facing +x: the tree manager's kind of rod.
AngularSpring MakeFrond() { return AngularSpring(EVec3(0.8660254f, 0.0f, 0.5f), 10.0f, 1.0f, true); }

// The wind blows along +y, so it meets a frond facing +x from the side, and the trunk tests look
// for the bend in m_pos.y.
SwayWind Wind(float speed, int32_t level, float multiplier)
{
    SwayWind w;
    w.direction = EVec3(0.0f, 1.0f, 0.0f);
    w.speed = speed;
    w.level = level;
    w.forceMultiplier = multiplier;
    return w;
}

TEST(AngularSpringTest, AFrameTakesOneSubStepOfTheSlowedTimeAndDropsTheRest)
{
    // From rest the first sub-step leaves the angle alone and sets the
    // velocity to half a step of the new acceleration, so the velocity
    // shows the length of the step taken.
    struct Case {
        float dt;
        float step;
        const char* what;
    };
    // The divisor turns 0.05 s into 0.01125 s, of which one step of 0.0075 s is taken and 0.00375
    // s is lost. A thirtieth of a second comes to 0.0075 s, just the length of a step.
    const Case cases[] = {
        {0.05f, 0.0075f, "0.01125 s scaled: one 0.0075 s step, the rest dropped"},
        {1.0f / 30.0f, (1.0f / 30.0f) / AngularSpring::kTimeDivisor, "1/30 s: one step of its own length"},
    };
    for (const Case& c : cases) {
        AngularSpring s = MakeFrond();
        s.Update(c.dt, Wind(3.0f, 0, 10.0f));
        EXPECT_EQ(s.m_rotAngle, 0.0f) << c.what;
        // Without an acceleration the next check would hold as 0 = 0 and prove nothing.
        ASSERT_NE(s.m_angularAcc, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(s.m_angularVel, 0.5f * c.step * s.m_angularAcc) << c.what;
    }
}

TEST(AngularSpringTest, AFrameLongerThanATenthIsTakenAsATenth)
{
    AngularSpring slow = MakeFrond();
    AngularSpring capped = MakeFrond();
    // More than one frame is needed, because the first step from rest leaves the angle at zero and
    // two zeros would agree whatever the frame length.
    for (int i = 0; i < 5; ++i) {
        slow.Update(0.2f, Wind(3.0f, 0, 10.0f));
        capped.Update(0.1f, Wind(3.0f, 0, 10.0f));
    }
    EXPECT_NE(slow.m_rotAngle, 0.0f);
    EXPECT_EQ(slow.m_rotAngle, capped.m_rotAngle);
    EXPECT_EQ(slow.m_angularVel, capped.m_angularVel);
    EXPECT_EQ(slow.m_twistAngle, capped.m_twistAngle);
}

TEST(AngularSpringTest, RunawayRatesStopAtTheLimitInBothDirections)
{
    for (const float sign : {1.0f, -1.0f}) {
        AngularSpring s = MakeFrond();
        // A million is far past kMaxRate. Still air leaves the drag to rule the acceleration,
        // which is why its expected sign is the opposite one.
        s.m_angularVel = sign * 1.0e6f;
        s.m_twistVel = sign * 1.0e6f;
        s.Update(0.05f, Wind(0.0f, 0, 10.0f));
        EXPECT_EQ(s.m_angularVel, sign * AngularSpring::kMaxRate) << sign;
        EXPECT_EQ(s.m_twistVel, sign * AngularSpring::kMaxRate) << sign;
        // The drag of such a speed pulls back as hard as it may.
        EXPECT_EQ(s.m_angularAcc, -sign * AngularSpring::kMaxRate) << sign;
        EXPECT_EQ(s.m_twistAcc, -sign * AngularSpring::kMaxRate) << sign;
    }
}

TEST(AngularSpringTest, TheDragRowFollowsTheSignedAccelerationBeforeTheStep)
{
    enum Row { kLinear, kSquare, kRoot };
    struct Case {
        float a0;
        Row row;
    };
    // The sign counts: -1000 takes the linear row while +1000 takes the root row. One bound lies
    // somewhere between 3 and 100, the other between 100 and 1000.
    const Case cases[] = {
        {-1000.0f, kLinear},  // a large negative acceleration is still linear
        {-2.0f, kLinear},
        {3.0f, kLinear},
        {100.0f, kSquare},
        {1000.0f, kRoot},
    };
    constexpr float h = AngularSpring::kStep;
    for (const Case& c : cases) {
        AngularSpring s = MakeFrond();
        s.m_rotAngle = 0.2f;
        // A negative speed tells the signed square, -3 * 3 = -9, from a plain one, which would be
        // +9.
        s.m_angularVel = -3.0f;
        s.m_angularAcc = c.a0;
        // Called directly and not through Update, so the angle, speed and old acceleration set
        // above enter the formula as they are.
        s.UpdateAngularAcceleration(h, 0);
        const float k = s.m_stiffness;
        const float d = s.m_viscousDrag;
        const float w = -3.0f;
        float drag = 0.0f;
        // With h = 0.0075 the three rows give, for a0 = 3, d * (-3 + 0.01125); for a0 = 100, d *
        // (-9 + 0.375); and for a0 = 1000, 4d * (3.75 - 1.732).
        switch (c.row) {
        case kLinear: drag = d * (w + 0.5f * h * c.a0); break;
        case kSquare: drag = d * (w * std::fabs(w) + 0.5f * h * c.a0); break;
        case kRoot: drag = 4.0f * d * (0.5f * h * c.a0 - std::sqrt(3.0f)); break;
        }
        // The external torque is read back from the spring, so this checks the choice of drag and
        // not how the torque came about.
        const float expected = (s.m_extTorque - k * 0.2f - drag) * s.m_invmMOI;
        EXPECT_NEAR(s.m_angularAcc, expected, 1e-3f) << "a0 " << c.a0;
    }
}

TEST(AngularSpringTest, GravityBuildsUpAgainAfterAReset)
{
    AngularSpring s = MakeFrond();
    s.Update(1.0f / 60.0f, Wind(0.0f, 0, 10.0f));
    EXPECT_EQ(s.m_gravityForce.z, -10.0f) << "calm gusts pin gravity at -10 on the first step";
    // The flag lags one update behind the value: gravity is at -10 after the first update, but
    // only the second one notices and ends the build-up.
    EXPECT_TRUE(s.m_bEnableGravityUpdate);
    s.Update(1.0f / 60.0f, Wind(0.0f, 0, 10.0f));
    EXPECT_FALSE(s.m_bEnableGravityUpdate) << "the next update finds it built up";
    s.Reset();
    EXPECT_TRUE(s.m_bEnableGravityUpdate);
    EXPECT_EQ(s.m_rotAngle, 0.0f);
    EXPECT_EQ(s.m_angularVel, 0.0f);
}

TEST(AngularSpringTest, TheTipTurnsFromTheJointAngleWithItsSign)
{
    constexpr float kPi = 3.14159265f;
    // 60° at the joint gives 90° at the tip, yet 180° gives 180° and not 270°, so the tip is not
    // simply one and a half times the joint.
    const struct {
        float joint;
        float tip;
    } cases[] = {{0.0f, 0.0f}, {kPi / 3.0f, kPi / 2.0f}, {-kPi / 3.0f, -kPi / 2.0f}, {kPi, kPi}};
    for (const auto& c : cases) EXPECT_NEAR(AngularSpring::TipAngle(c.joint), c.tip, 1e-5f) << c.joint;
    EXPECT_EQ(AngularSpring::TipAngle(-0.3f), -AngularSpring::TipAngle(0.3f));
}

// The 13 comes back in the expected angle of the bend test, so the two have to be changed
// together.
LinearSpring2D MakePalmTrunk() { return LinearSpring2D(13.0f, 4.0f, 500.0f); }

TEST(LinearSpring2DTest, ATrunkAtRestWithoutWindLeavesTheRotationAlone)
{
    LinearSpring2D s = MakePalmTrunk();
    for (int i = 0; i < 10; ++i) s.Update(1.0f / 60.0f, Wind(0.0f, 0, 50.0f));
    // The rotation starts turned, so that leaving it alone differs from setting it to identity.
    // The translation is different: it is set to zero and does not keep its 5.
    EQuat rot(0.1f, 0.2f, 0.3f, 0.9273618f);
    EVec3 trans(5.0f);
    s.ComputeTipRotationTranslation(1.0f, 1.0f, rot, trans, 1.0f / 3.0f);
    EXPECT_EQ(rot.x, 0.1f);
    EXPECT_EQ(rot.y, 0.2f);
    EXPECT_EQ(rot.z, 0.3f);
    EXPECT_EQ(rot.w, 0.9273618f);
    EXPECT_EQ(trans, EVec3(0.0f));
}

TEST(LinearSpring2DTest, AFrameTakesAtMostTheCappedNumberOfFiveMillisecondSteps)
{
    struct Case {
        int32_t level;
        float dt;
        float sameAs;
        const char* what;
    };
    // sameAs is a frame that holds the expected number of 5 ms steps: 20 steps are 0.1 s and 25
    // are 0.125 s. For three steps it is 0.0155 s and not 0.015 s, so that rounding cannot lose
    // the third.
    const Case cases[] = {
        {0, 1.0f / 60.0f, 0.0155f, "a sixtieth is three steps, the rest dropped"},
        {0, 1.0f, 0.1f, "calm caps at 20 steps"},
        {3, 1.0f, 0.1f, "level 3 still caps at 20"},
        {5, 1.0f, 0.125f, "level 5 caps at 25"},
    };
    for (const Case& c : cases) {
        LinearSpring2D a = MakePalmTrunk();
        LinearSpring2D b = MakePalmTrunk();
        a.Update(c.dt, Wind(20.0f, c.level, 50.0f));
        b.Update(c.sameAs, Wind(20.0f, c.level, 50.0f));
        EXPECT_NE(a.m_pos.y, 0.0f) << c.what;
        EXPECT_EQ(a.m_pos, b.m_pos) << c.what;
        EXPECT_EQ(a.m_vel, b.m_vel) << c.what;
    }
}

TEST(LinearSpring2DTest, TheBendGrowsWithHeightOverThicknessUpToFourTimes)
{
    struct Case {
        float length;
        float area;
        float ratio;
    };
    // In these cases the ratio follows the cube of the length, 0.5 giving 0.125, and falls with
    // the fourth power of the area, 2 giving 1/16. Length 2 would give 8 but stops at 4.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f},
        {0.5f, 1.0f, 0.125f},
        {1.0f, 2.0f, 1.0f / 16.0f},
        {2.0f, 1.0f, 4.0f},  // 8, clamped
    };
    for (const Case& c : cases) {
        LinearSpring2D s = MakePalmTrunk();
        s.m_pos = EVec3(0.3f, 0.0f, 0.0f);
        EQuat rot(0.0f, 0.0f, 0.0f, 1.0f);
        EVec3 trans(1.0f);
        s.ComputeTipRotationTranslation(c.length, c.area, rot, trans, 1.0f / 3.0f);
        // For length 1 and area 1 this is atan(0.9 / 13) / 3, about 0.0230 rad. The quaternion
        // takes half of it, 0.0115, about y, with a negative sign for a bend towards +x.
        const float angle = std::atan(3.0f * c.ratio * 0.3f / (13.0f * c.length)) / 3.0f;
        EXPECT_NEAR(rot.y, -std::sin(0.5f * angle), 1e-6f) << c.length << " " << c.area;
        EXPECT_NEAR(rot.w, std::cos(0.5f * angle), 1e-6f) << c.length << " " << c.area;
        EXPECT_EQ(rot.x, 0.0f);
        EXPECT_EQ(trans, EVec3(0.0f));
    }
}

TEST(LinearSpring2DTest, ATrunkSettlesWhereTheWindBalancesItsStiffnessAndResetReturnsItToRest)
{
    LinearSpring2D s = MakePalmTrunk();
    // Lightly damped: a minute and a half of sub-steps to settle.
    for (int i = 0; i < 6000; ++i) s.Update(1.0f / 60.0f, Wind(20.0f, 2, 50.0f));
    // At rest the spring's pull equals the wind's force, 20 * 50 = 1000, so the bend along y is
    // 1000 divided by the stiffness.
    EXPECT_NEAR(s.m_pos.y, 20.0f * 50.0f / s.m_stiffness, 1e-3f);
    s.Reset();
    EXPECT_EQ(s.m_pos, EVec3(0.0f));
    EXPECT_EQ(s.m_vel, EVec3(0.0f));
    EXPECT_EQ(s.m_acc, EVec3(0.0f));
}

}  // namespace
