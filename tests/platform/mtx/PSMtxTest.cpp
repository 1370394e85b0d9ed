/*
 * Checks the 4x4 and 3x4 matrix calls against results worked out by hand. The 4x4 tests share two
 * operands and their known product and compare with plain equality. The 3x4 tests build their own
 * matrices and follow points through them, with a tolerance where division brings in rounding.
 */
#include "platform/mtx/PSMtx.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using M = std::array<float, 16>;

// Integer entries keep every product exact.
const M kA = {1, 2, 0, 0,
              0, 1, 0, 0,
              3, 0, 1, 0,
              4, 5, 6, 1};
// The last row of the product shows all the terms at work: (4, 5, 6, 1) on the columns of this
// matrix gives 5 * -1 + 7 = 2, then 4 + 8 = 12, then 6 * 2 + 9 = 21, then 1.
const M kB = {0, 1, 0, 0,
              -1, 0, 0, 0,
              0, 0, 2, 0,
              7, 8, 9, 1};
// kA x kB, worked by hand: row i of A times B.
const M kAB = {-2, 1, 0, 0,
               -1, 0, 0, 0,
               0, 3, 2, 0,
               2, 12, 21, 1};

TEST(PSMtx, ConcatIsTheRowTimesColumnProduct)
{
    M ab{};
    PSMTX44Concat(kA.data(), kB.data(), ab.data());
    EXPECT_EQ(ab, kAB);
}

TEST(PSMtx, ConcatOrderMatters)
{
    M ba{};
    PSMTX44Concat(kB.data(), kA.data(), ba.data());
    EXPECT_NE(ba, kAB);
}

TEST(PSMtx, ConcatMayWriteOverEitherOperand)
{
    M a = kA;
    // Writing results straight into the operand would spoil later sums: with the first entry
    // already -2, the second would come out as -2 * 1 instead of 1 * 1.
    PSMTX44Concat(a.data(), kB.data(), a.data());
    EXPECT_EQ(a, kAB);
    M b = kB;
    PSMTX44Concat(kA.data(), b.data(), b.data());
    EXPECT_EQ(b, kAB);
}

} // namespace

namespace {

TEST(PSMtx, ThreeByFourConcatAppliesTheRightOperandFirst)
{
    // a scales x by 2, b moves by (1, 2, 3): a x b moves by (2, 2, 3) and scales.
    Mtx a = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const Mtx b = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
    PSMTXConcat(a, b, a);
    const PSVec v = {1, 1, 1};
    PSVec out{};
    PSMTXMultVec(a, &v, &out);
    EXPECT_FLOAT_EQ(out.x, 4.0f);
    EXPECT_FLOAT_EQ(out.y, 3.0f);
    EXPECT_FLOAT_EQ(out.z, 4.0f);
    // This variant leaves out the translation column, so x is only scaled to 2 and z stays 1.
    PSMTXMultVecSR(a, &v, &out);
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    EXPECT_FLOAT_EQ(out.z, 1.0f);
}

TEST(PSMtx, InverseTransposeUndoesScaleOnNormalsAndRefusesSingular)
{
    const Mtx m = {{2, 0, 0, 5}, {0, 4, 0, 6}, {0, 1, 1, 7}};
    Mtx inv;
    ASSERT_EQ(PSMTXInvXpose(m, inv), 1u);
    // (M^-1)^T x M^T is the identity: check through a transposed product.
    Mtx mt;
    PSMTXTranspose(m, mt);
    Mtx product;
    PSMTXConcat(inv, mt, product);
    // The loop covers the fourth column too, so the translations 5, 6 and 7 of m must leave no
    // trace there.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(product[r][c], r == c ? 1.0f : 0.0f, 1e-6f) << r << "," << c;
    }
    // The second row is twice the first, so the determinant is 0 and there is no inverse. The call
    // answers 0 and the nines in the output must survive.
    const Mtx singular = {{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}};
    Mtx untouched = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    EXPECT_EQ(PSMTXInvXpose(singular, untouched), 0u);
    EXPECT_EQ(untouched[0][0], 9.0f);
}

TEST(PSMtx, OrthoMapsItsBoxOntoClipSpace)
{
    Mtx44 m;
    C_MTXOrtho(m, 0.0f, 528.0f, 0.0f, 640.0f, 0.0f, -1.001f);
    struct Case {
        float x, y, z;
        float cx, cy, cz;
    };
    // Two opposite corners and the centre of the box. For x the map is 2 / 640 * x - 1, so 0, 320
    // and 640 give -1, 0 and 1. Y is flipped, and depth runs from -1 to 0 rather than to 1.
    for (const Case c : {Case{0, 0, 0, -1, 1, -1}, Case{640, 528, 1.001f, 1, -1, 0}, Case{320, 264, 0.5005f, 0, 0, -0.5f}}) {
        EXPECT_NEAR(m[0][0] * c.x + m[0][3], c.cx, 1e-6f);
        EXPECT_NEAR(m[1][1] * c.y + m[1][3], c.cy, 1e-6f);
        EXPECT_NEAR(m[2][2] * c.z + m[2][3], c.cz, 1e-6f);
    }
    EXPECT_EQ(m[3][2], 0.0f);
    EXPECT_EQ(m[3][3], 1.0f);
}

}  // namespace
