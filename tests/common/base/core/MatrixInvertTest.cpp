/*
 * Inverts matrices in place through an array of row pointers and checks the return value and the
 * rows. Each test but the refused-order one loads a Square, passes its pointers and order to
 * MatrixInvert, and relies on 1 for success and 0 for singular, NaN or out-of-range input. Simple
 * matrices are compared exactly, while a general one is multiplied back by its original within a
 * tolerance.
 */
#include "common/base/core/MatrixInvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// An n x n matrix held as rows, with the array of row pointers MatrixInvert takes.
struct Square {
    // The pointers are taken from the member after the move, so they address the storage that gets
    // overwritten. Resizing rows or copying a Square would leave ptrs aimed at other buffers.
    explicit Square(std::vector<std::vector<float>> r) : rows(std::move(r))
    {
        for (auto& row : rows) ptrs.push_back(row.data());
    }
    int n() const { return static_cast<int>(rows.size()); }
    std::vector<std::vector<float>> rows;
    std::vector<float*> ptrs;
};

TEST(MatrixInvert, ExactInverses)
{
    struct Case {
        const char* what;
        std::vector<std::vector<float>> m, inverse;
    };
    // The expected entries are small integers or powers of two, so exact float comparison works.
    // The exchange and cyclic cases start with a zero in the top left corner, where elimination
    // without swapping would divide by zero.
    const Case cases[] = {
        {"1x1", {{4}}, {{0.25f}}},
        {"exchange is its own inverse", {{0, 1}, {1, 0}}, {{0, 1}, {1, 0}}},
        {"diagonal", {{2, 0, 0}, {0, -4, 0}, {0, 0, 0.5f}}, {{0.5f, 0, 0}, {0, -0.25f, 0}, {0, 0, 2}}},
        {"upper unit triangle", {{1, 2}, {0, 1}}, {{1, -2}, {0, 1}}},
        {"cyclic permutation", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Square s(c.m);
        ASSERT_EQ(MatrixInvert(s.ptrs.data(), s.n()), 1);
        EXPECT_EQ(s.rows, c.inverse);
    }
}

TEST(MatrixInvert, ProductWithTheOriginalIsTheIdentity)
{
    const std::vector<std::vector<float>> m = {
        {2, -1, 0, 3}, {1, 3, 2, 0}, {0, 1, 4, -2}, {5, 0, 1, 1}};
    // Square takes a copy because the inversion overwrites its rows and the product below still
    // needs m.
    Square s(m);
    ASSERT_EQ(MatrixInvert(s.ptrs.data(), s.n()), 1);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * s.rows[k][j];
            EXPECT_NEAR(sum, i == j ? 1.0f : 0.0f, 1e-5f) << i << "," << j;
        }
    }
}

TEST(MatrixInvert, SingularMatricesReturnZero)
{
    // The third matrix is singular less visibly: twice its second row minus its first is {7, 8,
    // 9}.
    const std::vector<std::vector<float>> cases[] = {
        {{1, 2}, {2, 4}},
        {{0, 0}, {0, 0}},
        {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
    };
    for (const auto& m : cases) {
        Square s(m);
        EXPECT_EQ(MatrixInvert(s.ptrs.data(), s.n()), 0);
    }
}

TEST(MatrixInvert, NaNEverywhereReturnsZero)
{
    const float nan = std::nanf("");
    Square s({{nan, nan}, {nan, nan}});
    EXPECT_EQ(MatrixInvert(s.ptrs.data(), s.n()), 0);
}

TEST(MatrixInvert, OrdersOutside1To256AreRefusedUntouched)
{
    float row[2] = {3, 4};
    float* rows[1] = {row};
    EXPECT_EQ(MatrixInvert(rows, 0), 0);
    EXPECT_EQ(MatrixInvert(rows, -1), 0);
    EXPECT_EQ(MatrixInvert(rows, 257), 0);  // would read 257 row pointers
    EXPECT_EQ(row[0], 3.0f);
    EXPECT_EQ(row[1], 4.0f);
}

TEST(MatrixInvert, TheLargestOrderIsAccepted)
{
    std::vector<std::vector<float>> m(256, std::vector<float>(256, 0.0f));
    // The inverse has 0.5 in the same places: row 0 times column 0 meets only at k = 255, giving 2
    // * 0.5 = 1.
    for (int i = 0; i < 256; ++i) m[i][255 - i] = 2.0f;  // an anti-diagonal
    Square s(m);
    ASSERT_EQ(MatrixInvert(s.ptrs.data(), s.n()), 1);
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            ASSERT_EQ(s.rows[i][j], j == 255 - i ? 0.5f : 0.0f) << i << "," << j;
        }
    }
}

} // namespace
