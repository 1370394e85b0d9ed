/*
 * Checks quaternion rotations mostly by turning them into matrices and comparing those with
 * matrices built directly from axes and angles. MatOf and QuatOf carry a value across in either
 * direction, so products, Euler angles and the matrix conversion can be judged in the form that is
 * easier to state. The interpolation tests work on the four components instead, because there the
 * sign, the length and bit-exact end points matter.
 */
#include "common/base/core/EQuat.h"

#include "MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// About eight float steps at 1.0, enough for a few rounded operations on values of size 1; results
// that must be exact use EXPECT_EQ or a tolerance of 0.
constexpr float kQuatTol = 1e-6f;

EMat4 MatOf(const EQuat& q)
{
    EMat4 m;
    q.ToMat4(m);
    return m;
}

EQuat QuatOf(const EMat4& m)
{
    EQuat q;
    q.FromMat4(m);
    return q;
}

// Components go x, y, z, w, so the real part is the last argument.
const EQuat kIdentity(0.0f, 0.0f, 0.0f, 1.0f);

TEST(EQuat, AxisAngleMatchesTheMatrixBuilders)
{
    struct Case {
        const char* what;
        EVec3 axis;
        float angle;
        EMat4 m;
    };
    // Axes must have length 1: (1, 2, 2) has length 3, hence the division. The diagonal axis fills
    // matrix terms that the three main axes leave at zero.
    const Case cases[] = {
        {"x", _X_AXIS, 0.7f, RotX(0.7f)},
        {"y", _Y_AXIS, -1.2f, RotY(-1.2f)},
        {"z", _Z_AXIS, 2.5f, RotZ(2.5f)},
        {"diagonal", EVec3(1, 2, 2) / 3.0f, 0.9f, EMat4().Rotate(EVec3(1, 2, 2) / 3.0f, 0.9f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectMatNear(MatOf(EQuat(c.axis, c.angle)), c.m, kQuatTol);
    }
}

// The matrix of a * b is the matrix of a times the matrix of b: a first.
TEST(EQuat, ProductComposesInMatrixOrder)
{
    const EQuat a(EVec3(0, 0.6f, 0.8f), 0.9f);
    const EQuat b(_X_AXIS, -0.4f);
    ExpectMatNear(MatOf(a * b), MatOf(a) * MatOf(b), kQuatTol);
    ExpectMatNear(MatOf(b * a), MatOf(b) * MatOf(a), kQuatTol);
    ExpectQuatNear(a * a.GetInvert(), kIdentity, kQuatTol);
}

TEST(EQuat, EulerAnglesTurnAboutXThenYThenZ)
{
    struct Case {
        float x, y, z;
    };
    // The last row puts y at a quarter turn, where the x and z turns share one axis. Angles could
    // not be recovered uniquely there, but building the rotation from them must still work.
    const Case cases[] = {{0.3f, -0.6f, 1.1f}, {2.0f, 0.0f, -0.5f}, {0.0f, 1.5707964f, 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        EQuat closed;
        closed.SetEuler(c.x, c.y, c.z);
        // The three-float constructor and SetEuler have to agree, so a change of turning order in
        // one must be made in the other.
        const EQuat product(c.x, c.y, c.z);
        ExpectMatNear(MatOf(closed), RotX(c.x) * RotY(c.y) * RotZ(c.z), kQuatTol);
        ExpectQuatNear(product, closed, kQuatTol);
    }
}

TEST(EQuat, FromMat4TakesEachBranch)
{
    struct Case {
        const char* what;
        EMat4 m;
        EQuat q;
    };
    // The trace is 1 + 2cos(angle): about 2.08 for the first row, -1 for the half turns and -0.71
    // for the last. Without a positive trace, the largest diagonal term picks i. In the last row
    // the diagonal is about (-0.86, -0.19, 0.33), so i = 2 with w not zero.
    const Case cases[] = {
        {"positive trace", RotZ(1.0f), EQuat(_Z_AXIS, 1.0f)},
        {"half turn about x: i = 0", RotX(kPi), EQuat(1, 0, 0, 0)},
        {"half turn about y: i = 1", RotY(kPi), EQuat(0, 1, 0, 0)},
        {"half turn about z: i = 2", RotZ(kPi), EQuat(0, 0, 1, 0)},
        {"three-quarter turn about a diagonal", EMat4().Rotate(EVec3(0, 0.6f, 0.8f), 2.6f), EQuat(EVec3(0, 0.6f, 0.8f), 2.6f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectQuatNear(QuatOf(c.m), c.q, kQuatTol);
    }
}

TEST(EQuat, FromMat4OfAHalfTurnWithATiedDiagonal)
{
    // Trace -1 with _00 = _11 = 0 and _22 = -1: x and y tie for the largest.
    const EMat4 m = MakeMat({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1});
    const EQuat q = QuatOf(m);
    const float r = 1.0f / fastsqrtf(2.0f);
    ExpectQuatNear(q, EQuat(r, r, 0, 0), kQuatTol);
    ExpectMatNear(MatOf(q), m, kQuatTol);
}

TEST(EQuat, ExtractAxisRotationProjectsTheAngle)
{
    const EQuat q(_Z_AXIS, 0.8f);
    EXPECT_NEAR(q.ExtractAxisRotation(_Z_AXIS), 0.8f, kQuatTol);
    EXPECT_NEAR(q.ExtractAxisRotation(-_Z_AXIS), -0.8f, kQuatTol);
    // The result is the whole angle times the cosine between the axes: 1.0 * 0.8 = 0.8. Splitting
    // off the twist about z would give about 0.824 instead.
    EXPECT_NEAR(EQuat(EVec3(0.6f, 0, 0.8f), 1.0f).ExtractAxisRotation(_Z_AXIS), 0.8f, kQuatTol);
    EXPECT_EQ(kIdentity.ExtractAxisRotation(_Z_AXIS), 0.0f);
    EXPECT_EQ(EQuat(_X_AXIS, 1e-3f).ExtractAxisRotation(_X_AXIS), 0.0f);  // (x, y, z) below the floor
}

TEST(EQuat, ExtractAxisRotationSurvivesWRoundedPastOne)
{
    // The arc cosine of a w above 1 is NaN, which equals nothing, so the exact comparison with 0
    // also rules NaN out.
    const EQuat q(0.001f, 0.0f, 0.0f, 1.0000001f);
    EXPECT_EQ(q.ExtractAxisRotation(_X_AXIS), 0.0f);
}

TEST(EQuat, SlerpEndPointsAreExact)
{
    const EQuat a(EVec3(0, 0.6f, 0.8f), 0.9f);
    const EQuat b(_X_AXIS, 0.4f);
    const EQuat farB(_Y_AXIS, 5.5f);
    const EQuat negB = EQuat(-farB.x, -farB.y, -farB.z, -farB.w);
    // Guards the setup: the dot product is about -0.73, so the rows with farB do go through the
    // sign change.
    ASSERT_LT(a.x * farB.x + a.y * farB.y + a.z * farB.z + a.w * farB.w, 0.0f);
    struct Case {
        const char* what;
        float t;
        EQuat b, expected;
    };
    const Case cases[] = {
        {"t 0", 0.0f, b, a},
        {"t 1", 1.0f, b, b},
        {"t 0 against the far side", 0.0f, farB, a},
        {"t 1 against the far side gives -b", 1.0f, farB, negB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EQuat q;
        q.Slerp(c.t, a, c.b);
        // Exact comparison, so an end point that is merely recomputed to within rounding fails.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], c.expected[i]);
    }
}

TEST(EQuat, SlerpFollowsTheShorterArc)
{
    const EQuat a = kIdentity;
    const EQuat b(_Z_AXIS, 1.2f);
    EQuat q;
    ExpectQuatNear(q.Slerp(0.25f, a, b), EQuat(_Z_AXIS, 0.3f), kQuatTol);
    const EQuat negB(-b.x, -b.y, -b.z, -b.w);  // the same rotation
    // b and -b are one rotation but lie on opposite sides of the identity; a quarter of 1.2 is 0.3
    // either way only if the sign is turned first.
    ExpectQuatNear(q.Slerp(0.25f, a, negB), EQuat(_Z_AXIS, 0.3f), kQuatTol);
}

TEST(EQuat, SlerpOfOppositeQuaternionsReturnsTheFirst)
{
    const EQuat a(EVec3(0.6f, 0, 0.8f), 1.3f);
    EQuat q;
    // The dot product is -1. Turning the second input's sign makes it equal to the first;
    // otherwise the halfway point would be the zero quaternion.
    q.Slerp(0.5f, a, EQuat(-a.x, -a.y, -a.z, -a.w));
    ExpectQuatNear(q, a, kQuatTol);
}

// Near-parallel inputs take the renormalised straight line; farther ones the
// arc, which is not renormalised. Inputs of length above 1 show which ran.
TEST(EQuat, SlerpSwitchesToTheLinearBranchAtCosine0999)
{
    struct Case {
        float bw;
        bool linear;
    };
    const Case cases[] = {{0.9995f, true}, {0.999f, true}, {0.998f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bw);
        const EQuat b(0.0f, 0.0f, 0.5f, c.bw);  // a · b = bw
        EQuat q;
        q.Slerp(0.5f, kIdentity, b);
        if (c.linear) {
            EXPECT_NEAR(q.Mag(), 1.0f, kQuatTol);
        } else {
            // For 0.998 both arc weights are about 0.5, giving roughly (0, 0, 0.25, 1.0) with
            // length 1.03.
            EXPECT_GT(q.Mag(), 1.01f);
        }
    }
}

TEST(EQuat, SlerpLinearBranchOfZeroLengthGivesTheIdentity)
{
    // a · b = 2, and t = 2 carries a + t(b - a) to zero.
    EQuat q(1, 2, 3, 4);
    // A zero length cannot be renormalised. The old (1, 2, 3, 4) in q shows that the identity is
    // really written.
    q.Slerp(2.0f, EQuat(0, 2, 0, 0), EQuat(0, 1, 0, 0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(q[i], kIdentity[i]);
}

TEST(EQuat, ScaleTakesAFractionOfTheRotation)
{
    const EQuat q(_Y_AXIS, 1.0f);
    EQuat s;
    ExpectQuatNear(s.Scale(0.0f, q), kIdentity, 0.0f);
    ExpectQuatNear(s.Scale(1.0f, q), q, 0.0f);
    ExpectQuatNear(s.Scale(0.5f, q), EQuat(_Y_AXIS, 0.5f), kQuatTol);
    // Negative w: the same rotation, scaled the short way round.
    const EQuat neg(-q.x, -q.y, -q.z, -q.w);
    // Taken literally, neg is a turn of 2π - 1 about -y, and half of that would be about 2.64
    // radians the wrong way.
    ExpectQuatNear(s.Scale(0.5f, neg), EQuat(_Y_AXIS, 0.5f), kQuatTol);
}

TEST(EQuat, LengthAndDifference)
{
    const EQuat q(1, 2, 2, 4);
    EXPECT_EQ(q.MagSq(), 25.0f);
    EXPECT_EQ(q.Mag(), 5.0f);
    const EQuat d = q - EQuat(1, 1, 1, 1);
    EXPECT_EQ(d.y + d.z + d.w, 5.0f);
    // GetInvert only negates x, y and z. It does not divide by the squared length of 25, so it is
    // a true inverse only for unit quaternions.
    EXPECT_EQ(q.GetInvert().x, -1.0f);
    EXPECT_EQ(q.GetInvert().w, 4.0f);
}

} // namespace
