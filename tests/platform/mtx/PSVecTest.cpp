#include "platform/mtx/PSVec.h"

#include <gtest/gtest.h>

namespace {

TEST(PSVec, LengthsAndDotProductsOfExactCases)
{
    struct Case {
        PSVec a, b;
        float squareMagA, magA, dot;
    };
    const Case cases[] = {
        {{3, 4, 0}, {1, 1, 1}, 25, 5, 7},
        {{0, 0, 0}, {5, 6, 7}, 0, 0, 0},
        {{-2, 3, 6}, {1, -1, 2}, 49, 7, 7},
        {{1, 0, 0}, {0, 1, 0}, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.squareMagA);
        EXPECT_EQ(PSVECSquareMag(&c.a), c.squareMagA);
        EXPECT_EQ(PSVECMag(&c.a), c.magA);
        EXPECT_EQ(PSVECDotProduct(&c.a, &c.b), c.dot);
    }
}

TEST(PSVec, NormalizeGivesUnitLengthInPlace)
{
    PSVec v{0, 3, -4};
    PSVECNormalize(&v, &v);
    EXPECT_FLOAT_EQ(v.x, 0.0f);
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, -0.8f);
    EXPECT_NEAR(PSVECMag(&v), 1.0f, 1e-6f);
}

TEST(PSVec, NormalizeLeavesZeroAndUnderflowingVectorsUnchanged)
{
    const PSVec cases[] = {{0, 0, 0}, {1e-30f, 0, -1e-30f}};
    for (const PSVec& src : cases) {
        PSVec dst{9, 9, 9};
        PSVECNormalize(&src, &dst);
        EXPECT_EQ(dst.x, src.x);
        EXPECT_EQ(dst.y, src.y);
        EXPECT_EQ(dst.z, src.z);
    }
}

} // namespace
