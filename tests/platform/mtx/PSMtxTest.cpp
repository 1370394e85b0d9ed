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
    PSMTX44Concat(a.data(), kB.data(), a.data());
    EXPECT_EQ(a, kAB);
    M b = kB;
    PSMTX44Concat(kA.data(), b.data(), b.data());
    EXPECT_EQ(b, kAB);
}

} // namespace
