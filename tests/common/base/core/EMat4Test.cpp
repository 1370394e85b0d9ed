/*
 * Checks the 4x4 matrix against hand-worked values and against products of simple builders.
 * Vectors are rows multiplied from the left, so translation sits in row 3 and a product applies
 * its left factor first; the other tests build on that convention. Exact comparison is used where
 * the float arithmetic has no rounding, and a tolerance where sines, roots or divisions come in.
 * Several tests also use a matrix as both input and output, or feed degenerate input such as zero
 * columns and singular matrices.
 */
#include "common/base/core/EMat4.h"

#include "MathTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

constexpr float kTol = 1e-6f;

TEST(EMat4, ElementsAreStoredRowAfterRow)
{
    EMat4 m = Translation(7.0f, 8.0f, 9.0f);
    EXPECT_EQ(m._30(), 7.0f);
    EXPECT_EQ(m[3][1], 8.0f);
    EXPECT_EQ(static_cast<const float*>(m)[14], 9.0f);
    // Row 1, column 2 lies at index 1 * 4 + 2 = 6 of the flat array.
    m._12() = 5.0f;
    EXPECT_EQ(m.d[6], 5.0f);
}

TEST(EMat4, PointsAndDirectionsThroughBuilders)
{
    struct Case {
        const char* what;
        EMat4 m;
        EVec3 in, point;
        float tol;
    };
    // Moves and scales of these values are exact in float, hence the zero tolerance; the turns go
    // through sine and cosine. A third turn about the diagonal carries x to y.
    const Case cases[] = {
        {"translate", Translation(10.0f, 0.0f, 0.0f), {1, 2, 3}, {11, 2, 3}, 0.0f},
        {"scale", EMat4().Scale(2.0f, 3.0f, -1.0f), {1, 2, 3}, {2, 6, -3}, 0.0f},
        {"uniform scale", EMat4().Scale(0.5f), {1, 2, 3}, {0.5f, 1, 1.5f}, 0.0f},
        {"x quarter turn", RotX(kHalfPi), {0, 1, 0}, {0, 0, 1}, kTol},
        {"z quarter turn", RotZ(kHalfPi), {1, 0, 0}, {0, 1, 0}, kTol},
        {"y quarter turn", RotY(kHalfPi), {0, 0, 1}, {1, 0, 0}, kTol},
        {"axis z", EMat4().Rotate(_Z_AXIS, kHalfPi), {1, 0, 0}, {0, 1, 0}, kTol},
        {"axis diagonal third turn", EMat4().Rotate(EVec3(1, 1, 1) / fastsqrtf(3.0f), 2.0943951f), {1, 0, 0}, {0, 1, 0}, 2e-6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectVec3Near(c.in * c.m, c.point, c.tol);
        // Writing the matrix on the left must give the same point: it is not the transposed
        // product.
        ExpectVec3Near(c.m * c.in, c.point, c.tol);
    }
}

TEST(EMat4, TranslationLeavesDirectionsAlone)
{
    const EMat4 m = Translation(10.0f, 0.0f, 0.0f);
    // Uses the upper 3x3 part alone, so row 3 has no effect on a direction.
    EXPECT_EQ(m.VectorRotate(EVec3(1, 2, 3)), EVec3(1, 2, 3));
    EVec3 p(1, 2, 3);
    p *= m;
    EXPECT_EQ(p, EVec3(11, 2, 3));
}

TEST(EMat4, Vec4TimesMatrixUsesAllFourColumns)
{
    EMat4 m = Translation(1.0f, 2.0f, 3.0f);
    // Row 0, column 3 feeds x into w: for (1, 1, 1, 1) that is 1 * 2 + 1 = 3, and with w = 0 it is
    // 2.
    m._03() = 2.0f;
    EXPECT_EQ(EVec4(1, 1, 1, 1) * m, EVec4(2, 3, 4, 3));
    EXPECT_EQ(EVec4(1, 1, 1, 0) * m, EVec4(1, 1, 1, 2));  // a direction: no translation
}

// A * B is A first, then B.
TEST(EMat4, ProductAppliesTheLeftOperandFirst)
{
    const EMat4 t = Translation(1.0f, 0.0f, 0.0f);
    const EMat4 r = RotZ(kHalfPi);
    const EVec3 origin(0.0f);
    ExpectVec3Near(origin * (t * r), EVec3(0, 1, 0), kTol);  // moved, then the move rotated
    ExpectVec3Near(origin * (r * t), EVec3(1, 0, 0), kTol);  // rotated about the origin, then moved
    const EVec3 p(2, 3, 4);
    ExpectVec3Near(p * (t * r), (p * t) * r, kTol);

    EMat4 m = t;
    // Taking the result of *= checks that it yields the updated matrix.
    const EMat4 copy = (m *= r);
    ExpectMatEq(m, t * r);
    ExpectMatEq(copy, m);
    EMat4 n;
    n.Mult4x4(t, r);
    ExpectMatEq(n, EMat4(t, r));
}

TEST(EMat4, InvertTranslationIsExact)
{
    EMat4 inv;
    ASSERT_TRUE(inv.Invert(Translation(1.0f, 2.0f, 3.0f)));
    ExpectMatEq(inv, Translation(-1.0f, -2.0f, -3.0f));
}

TEST(EMat4, InvertUndoesAnAffineTransform)
{
    // The uneven scale matters: with rotations alone, transposing the 3x3 part would already pass
    // as an inverse.
    const EMat4 m = EMat4().Scale(2.0f, 0.5f, 4.0f) * RotY(0.7f) * RotX(-0.3f) * Translation(5, -6, 7);
    EMat4 inv = m;
    // Inverts in place, so no element may be overwritten while it is still needed.
    ASSERT_TRUE(inv.Invert());
    ExpectMatNear(m * inv, Identity(), 1e-5f);
    ExpectMatNear(inv * m, Identity(), 1e-5f);
}

TEST(EMat4, InvertOfASingularPartFailsAndLeavesTheOutput)
{
    EMat4 flat = Translation(1, 2, 3);
    // Clears the whole 3x3 part and keeps the translation, which gives a determinant of zero.
    flat._00() = flat._11() = flat._22() = 0.0f;
    EMat4 out = Translation(9, 9, 9);
    EXPECT_FALSE(out.Invert(flat));
    ExpectMatEq(out, Translation(9, 9, 9));

    // Two good axes are not enough: the zero z scale still makes the determinant zero. Failing in
    // place must leave the matrix as it was.
    EMat4 rankTwo = EMat4().Scale(1.0f, 1.0f, 0.0f);
    EMat4 self = rankTwo;
    EXPECT_FALSE(self.Invert());
    ExpectMatEq(self, rankTwo);
}

// A point at distance z in front of the camera lies at -z.
float DepthAt(const EMat4& proj, float z)
{
    // Dividing by w gives the depth after projection, and w is the distance z itself because _23
    // is -1.
    const EVec4 clip = EVec4(0.0f, 0.0f, -z, 1.0f) * proj;
    return clip.z / clip.w;
}

TEST(EMat4, ProjectionDepthIsMinusOneAtNearAndZeroAtFar)
{
    struct Case {
        float nearZ, farZ, tol;
    };
    // The first two ranges give terms that float holds exactly. For 1..2 the depth is (z - 2) / z,
    // so z = 1 gives -1 and z = 2 gives 0.
    const Case cases[] = {{1.0f, 2.0f, 0.0f}, {0.5f, 1.5f, 0.0f}, {0.1f, 1000.0f, 1e-5f}, {1.0f, 100.0f, 1e-6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nearZ << ".." << c.farZ);
        const EMat4 p = EMat4().Projection(60.0f, 4.0f / 3.0f, c.nearZ, c.farZ);
        EXPECT_NEAR(DepthAt(p, c.nearZ), -1.0f, c.tol);
        EXPECT_NEAR(DepthAt(p, c.farZ), 0.0f, c.tol);
    }
}

TEST(EMat4, ProjectionFieldOfViewIsInDegrees)
{
    // The angle is the vertical one: _11 is cot(90 / 2) = 1, and _00 is that divided by the aspect
    // ratio 2.
    const EMat4 p = EMat4().Projection(90.0f, 2.0f, 1.0f, 10.0f);
    EXPECT_NEAR(p._11(), 1.0f, kTol);  // cot 45 degrees
    EXPECT_NEAR(p._00(), 0.5f, kTol);
    EXPECT_EQ(p._23(), -1.0f);
    EXPECT_EQ(p._33(), 0.0f);
}

TEST(EMat4, OrthoMapsTheBoxToTheDepthRange)
{
    // The box is centred on (0, 1) with half sizes of 2, so its corners land on -1 and 1. Near and
    // far are distances along -z: z = -1 maps to -1 and z = -5 to 0.
    const EMat4 o = EMat4().Ortho(-2.0f, 2.0f, -1.0f, 3.0f, 1.0f, 5.0f);
    EXPECT_EQ(EVec3(-2, -1, -1) * o, EVec3(-1, -1, -1));
    EXPECT_EQ(EVec3(2, 3, -5) * o, EVec3(1, 1, 0));
}

TEST(EMat4, ModifiersMatchTheirProducts)
{
    const EMat4 base = RotY(0.4f) * Translation(1, 2, 3);
    const EVec3 s(2.0f, 3.0f, 4.0f);
    const EVec3 t(-1.0f, 5.0f, 0.5f);
    struct Case {
        const char* what;
        EMat4 modified, expected;
    };
    // Modifiers change their matrix in place, so each entry works on a copy of base. "Pre" puts
    // the new factor on the left, where it applies first; "Post" puts it on the right.
    const Case cases[] = {
        {"PreScale", EMat4(base).PreScale(s), EMat4().Scale(s) * base},
        {"PreScale uniform", EMat4(base).PreScale(2.0f), EMat4().Scale(2.0f) * base},
        {"PostScale", EMat4(base).PostScale(s), base * EMat4().Scale(s)},
        {"PostScale uniform", EMat4(base).PostScale(3.0f), base * EMat4().Scale(3.0f)},
        {"PreTranslate", EMat4(base).PreTranslate(t), EMat4().Translate(t) * base},
        {"PostTranslate", EMat4(base).PostTranslate(t), base * EMat4().Translate(t)},
        {"PostRotateX", EMat4(base).PostRotateX(0.3f), base * RotX(0.3f)},
        {"PostRotateY", EMat4(base).PostRotateY(0.3f), base * RotY(0.3f)},
        {"PostRotateZ", EMat4(base).PostRotateZ(0.3f), base * RotZ(0.3f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectMatNear(c.modified, c.expected, 1e-5f);
    }
}

TEST(EMat4, PreRotateZTouchesOnlyTheRotationRows)
{
    const EMat4 base = RotX(0.4f) * Translation(1, 2, 3);
    EMat4 m = base;
    m.PreRotateZ(0.3f);
    ExpectMatNear(m, RotZ(0.3f) * base, 1e-6f);
    // Compared exactly, since a turn applied first mixes rows 0 and 1 and has no reason to touch
    // row 3 or column 3.
    EXPECT_EQ(m._30(), 1.0f);
    EXPECT_EQ(m._03(), 0.0f);
}

TEST(EMat4, SwapXYAndTranspose)
{
    // Each element equals its own index, so the expected lists show directly where every element
    // moved.
    const EMat4 m = MakeMat({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    ExpectMatEq(EMat4(m).SwapXY(), MakeMat({1, 0, 2, 3, 5, 4, 6, 7, 9, 8, 10, 11, 13, 12, 14, 15}));
    const EMat4 tr = MakeMat({0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15});
    ExpectMatEq(EMat4(m).Transpose(), tr);
    EMat4 out = Identity();
    ExpectMatEq(out.Transpose(m), tr);
}

TEST(EMat4, NormalizeScalesColumnsToUnitLengthAndSkipsZeroColumns)
{
    // Column 0 is (3, 0, 4) with length 5 and becomes (0.6, 0, 0.8). Column 1 is zero and must not
    // be divided by its length. Row 3 and column 3 stay as they are.
    EMat4 m = MakeMat({3, 0, 0, 7, 0, 0, 2, 7, 4, 0, 0, 7, 1, 2, 3, 1});
    m.Normalize();
    ExpectMatNear(m, MakeMat({0.6f, 0, 0, 7, 0, 0, 1, 7, 0.8f, 0, 0, 7, 1, 2, 3, 1}), kTol);
}

TEST(EMat4, ColumnAndScaleQueries)
{
    // The nines in row 3 would spoil the results if a query read beyond the 3x3 part. Column 0 has
    // length 5 and column 1 has length 3.
    const EMat4 m = MakeMat({3, -1, 0, 0, 4, 2, 0, 0, 0, 2, -5, 0, 9, 9, 9, 1});
    EVec3 c;
    m.GetColumn(1, c);
    EXPECT_EQ(c, EVec3(-1, 2, 2));
    EXPECT_EQ(m.GetScaleX(), 5.0f);
    EXPECT_EQ(m.GetScaleY(), 3.0f);
    // This is the largest sum of absolute values in a column, not a length, so it can exceed the
    // true scale: 7 here against a length of 5.
    EXPECT_EQ(m.GetMaxScale(), 7.0f);  // column 0: |3| + |4| + |0|
    EXPECT_EQ(EMat4().Scale(0.0f).GetMaxScale(), 0.0f);
}

TEST(EMat4, HeadingPitchRollOfSimpleTurns)
{
    float h, p, r;
    RotY(0.5f).GetHPR(h, p, r);
    EXPECT_NEAR(h, 0.5f, kTol);
    EXPECT_NEAR(p, 0.0f, kTol);
    EXPECT_NEAR(r, 0.0f, kTol);
    RotZ(0.25f).GetHPR(h, p, r);
    EXPECT_NEAR(h, 0.0f, kTol);
    EXPECT_NEAR(r, 0.25f, kTol);
    RotX(0.3f).GetHPR(h, p, r);
    EXPECT_NEAR(p, 0.3f, kTol);
}

TEST(EMat4, ToEulerXYZUndoesRotationsXThenYThenZ)
{
    struct Case {
        float x, y, z;
    };
    // The y angles stay within a quarter turn either way. Beyond that, a different triple
    // describes the same rotation and could come back instead.
    const Case cases[] = {{0.3f, -0.6f, 1.1f}, {-2.0f, 0.2f, 0.0f}, {0.0f, 1.2f, -3.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        // The uniform scale in front must not disturb the angles.
        const EMat4 m = EMat4().Scale(2.0f) * RotX(c.x) * RotY(c.y) * RotZ(c.z);
        ExpectVec3Near(m.ToEulerXYZ(), EVec3(c.x, c.y, c.z), 2e-6f);
    }
}

TEST(EMat4, ToEulerXYZOfAQuarterTurnAboutYTakesTheGimbalBranch)
{
    const EMat4 m = RotY(kHalfPi);
    // Float sine and cosine leave a small residue at a quarter turn, so the test first makes sure
    // that it is small enough for the gimbal branch. There x and z turn about the same line: 0.2
    // and 0.5 merge into 0.2 - 0.5 = -0.3, with z reported as 0.
    ASSERT_LT(fastsqrtf(Sqr(m._00()) + Sqr(m._01())), 1.9073486e-6f);
    const EVec3 e = m.ToEulerXYZ();
    EXPECT_EQ(e.x, 0.0f);
    EXPECT_NEAR(e.y, kHalfPi, kTol);
    EXPECT_EQ(e.z, 0.0f);
    // In the gimbal branch the X and Z turns merge into x.
    ExpectVec3Near((RotX(0.2f) * RotY(kHalfPi) * RotZ(0.5f)).ToEulerXYZ(), EVec3(-0.3f, kHalfPi, 0.0f), 2e-6f);
}

TEST(EMat4, LookAtPosBuildsACameraLookingAlongMinusZ)
{
    const EVec3 eye(1, 2, 10);
    // Looking along -z with y up needs no rotation, so the camera's matrix is just the move to the
    // eye.
    const EMat4 cam = EMat4().LookAtPos(eye, EVec3(1, 2, 0), _Y_AXIS);
    ExpectMatNear(cam, Translation(1, 2, 10), kTol);

    // LookAt goes the other way, from world to camera space: the target, 10 units ahead, lands at
    // z = -10.
    EMat4 view = EMat4().LookAt(eye, EVec3(1, 2, 0), _Y_AXIS);
    ExpectVec3Near(EVec3(1, 2, 0) * view, EVec3(0, 0, -10), kTol);
}

TEST(EMat4, GetLookAtPosRebuildsTheSameCamera)
{
    const EMat4 cam = EMat4().LookAtPos(EVec3(3, -4, 5), EVec3(-1, 2, 0.5f), EVec3(0.2f, 1, 0.1f));
    EVec3 eye, target, up;
    cam.GetLookAtPos(eye, target, up);
    // Compares the rebuilt matrix and not the vectors, because many targets and up vectors
    // describe the same camera.
    ExpectMatNear(EMat4().LookAtPos(eye, target, up), cam, 1e-6f);
}

TEST(EMat4, LookAtPosPassesOverZeroVectors)
{
    // Up along the view direction: x = up × z is zero and stays zero.
    const EMat4 cam = EMat4().LookAtPos(EVec3(0, 0, 5), EVec3(0, 0, 0), _Z_AXIS);
    // Dividing the zero x axis by its length would give NaN.
    for (float e : cam.d) EXPECT_FALSE(std::isnan(e));
    EXPECT_EQ(EVec3(cam._00(), cam._01(), cam._02()), EVec3(0.0f));
}

TEST(EMat4, LookAtDirectTurnsByTheFractionOfTheAngle)
{
    struct Case {
        const char* what;
        EVec3 from, to;
        float fraction;
        EVec3 image;  // where `from` goes
    };
    const float r = 1.0f / fastsqrtf(2.0f);
    // Opposite vectors have a zero cross product and so give no axis; y is used. Half of that half
    // turn takes x to -z.
    const Case cases[] = {
        {"full", _X_AXIS, _Y_AXIS, 1.0f, _Y_AXIS},
        {"half", _X_AXIS, _Y_AXIS, 0.5f, {r, r, 0}},
        {"none", _X_AXIS, _Y_AXIS, 0.0f, _X_AXIS},
        {"opposite turns about y", _X_AXIS, -_X_AXIS, 0.5f, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectVec3Near(c.from * EMat4().LookAtDirect(c.from, c.to, c.fraction), c.image, kTol);
    }
}

TEST(EMat4, LookAtDirectSurvivesADotProductRoundedPastOne)
{
    const EVec3 v(0.0220000017f, 0.999758005f, 0.0f);
    // Makes sure these numbers really round to a squared length above 1, where an arc cosine
    // without a clamp returns NaN.
    ASSERT_GT(v * v, 1.0f);
    const EMat4 m = EMat4().LookAtDirect(v, v, 1.0f);
    ExpectMatNear(m, Identity(), kTol);
}

TEST(EMat4, BlendQuatInterpolatesRotationAndTranslation)
{
    const EMat4 a = Translation(0, 0, 0);
    const EMat4 b = RotZ(kHalfPi) * Translation(4, 8, -2);
    ExpectMatNear(EMat4().BlendQuat(0.0f, a, b), a, kTol);
    ExpectMatNear(EMat4().BlendQuat(1.0f, a, b), b, kTol);
    // Halfway, the quarter turn becomes an eighth turn and the translation (4, 8, -2) becomes (2,
    // 4, -1).
    ExpectMatNear(EMat4().BlendQuat(0.5f, a, b), RotZ(kHalfPi / 2) * Translation(2, 4, -1), kTol);
    EMat4 self = a;
    // The output is also the first input, so it must not be written before it has been read.
    ExpectMatNear(self.BlendQuat(0.5f, self, b), RotZ(kHalfPi / 2) * Translation(2, 4, -1), kTol);
}

TEST(EMat4, ExtractAxisRotationReadsTheSignedAngle)
{
    EXPECT_NEAR(RotZ(0.75f).ExtractAxisRotation(_Z_AXIS), 0.75f, 1e-5f);
    // Turning the axis round reverses the sign of the angle, and an axis at right angles to the
    // rotation reads zero.
    EXPECT_NEAR(RotZ(0.75f).ExtractAxisRotation(-_Z_AXIS), -0.75f, 1e-5f);
    EXPECT_NEAR(RotZ(0.75f).ExtractAxisRotation(_X_AXIS), 0.0f, 1e-5f);
}

TEST(EMat4, HeapEMat4IsSixteenByteAligned)
{
    // One aligned address could be luck, so single and array allocations are repeated while the
    // heap hands out varying places.
    for (int i = 0; i < 16; ++i) {
        std::unique_ptr<EMat4> one(new EMat4());
        std::unique_ptr<EMat4[]> many(new EMat4[3]);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(one.get()) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(many.get()) % 16, 0u);
    }
}

} // namespace
