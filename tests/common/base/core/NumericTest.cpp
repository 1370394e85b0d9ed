/*
 * Pins the results of numeric conversions, divisions and shifts at inputs where plain C++ would be
 * undefined or trap. Most tests run a table of inputs with expected results, concentrating on the
 * edges of the 32-bit range, NaN, zero divisors and large shift counts. The division helpers also
 * share a fault counter, which one test reads before and after a few calls.
 */
#include "common/base/core/Numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Numeric, FloatToS32SaturatesAndTruncates)
{
    struct Case {
        double in;
        int32_t out;
    };
    // The fraction is cut off before the range matters, so 2147483647.9 still fits while
    // 2147483648.0 is the first value to saturate. NaN joins the low end rather than becoming 0.
    const Case cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {1.99, 1},
        {-1.99, -1},
        {2147483647.0, 2147483647},
        {2147483647.9, 2147483647},
        {2147483648.0, 2147483647},
        {1e30, 2147483647},
        {kInf, 2147483647},
        {-2147483648.0, std::numeric_limits<int32_t>::min()},
        {-2147483648.9, std::numeric_limits<int32_t>::min()},
        {-1e30, std::numeric_limits<int32_t>::min()},
        {-kInf, std::numeric_limits<int32_t>::min()},
        {kNaN, std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ConsoleFloatToS32(c.in), c.out);
        // The reference is the double form of the already rounded float, since float(c.in) may
        // differ from c.in: 2147483647.0 becomes 2147483648.0f.
        EXPECT_EQ(ConsoleFloatToS32(float(c.in)), ConsoleFloatToS32(double(float(c.in))));
    }
}

TEST(Numeric, FloatToU32SaturatesAtBothEnds)
{
    EXPECT_EQ(ConsoleFloatToU32(-5.0), 0u);
    EXPECT_EQ(ConsoleFloatToU32(3e9), 3000000000u);
    EXPECT_EQ(ConsoleFloatToU32(4294967295.5), 4294967295u);
    EXPECT_EQ(ConsoleFloatToU32(1e20), 0xFFFFFFFFu);
    EXPECT_EQ(ConsoleFloatToU32(kNaN), 0x80000000u);
}

TEST(Numeric, NarrowConversionsKeepTheLowBitsOfTheSaturatedWord)
{
    // 70000 is 0x11170, whose low half 0x1170 is 4464.
    EXPECT_EQ(ConsoleFloatToS16(70000.0), int16_t(70000 - 65536));
    // The intermediate word is signed: -1 is 0xFFFFFFFF, so its low half is 0xFFFF. Saturating as
    // unsigned first would give 0.
    EXPECT_EQ(ConsoleFloatToU16(-1.0), 0xFFFF);
    EXPECT_EQ(ConsoleFloatToU8(300.0), 300 - 256);
    EXPECT_EQ(ConsoleFloatToS8(1e12), -1);  // 0x7FFFFFFF's low byte
    EXPECT_EQ(ConsoleFloatToU8(kNaN), 0);   // 0x80000000's low byte
    EXPECT_EQ(ConsoleFloatToS16(-1e12), 0); // 0x80000000's low half
}

TEST(Numeric, DivisionNeverTraps)
{
    const int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t a, b, div, mod;
    };
    // Quotients truncate towards zero and remainders take the dividend's sign: -7 = 2 * -3 - 1.
    // For kMin / -1 the quotient 2147483648 does not fit, so both results are 0, as with a zero
    // divisor.
    const Case cases[] = {
        {7, 2, 3, 1},
        {-7, 2, -3, -1},
        {7, -2, -3, 1},
        {7, 0, 0, 0},
        {kMin, -1, 0, 0},
        {kMin, 1, kMin, 0},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " / " << c.b);
        EXPECT_EQ(SafeDiv(c.a, c.b), c.div);
        EXPECT_EQ(SafeMod(c.a, c.b), c.mod);
    }
    EXPECT_EQ(SafeDivU(10u, 0u), 0u);
    EXPECT_EQ(SafeModU(10u, 0u), 0u);
    EXPECT_EQ(SafeDivU(0xFFFFFFFFu, 2u), 0x7FFFFFFFu);
}

TEST(Numeric, FaultsAreCounted)
{
    // Other calls in the process may already have raised the count, so only the difference is
    // checked. Three of the four calls fault; 4 / 2 does not.
    const uint32_t before = NumericFaultCount();
    SafeDiv(1, 0);
    SafeMod(std::numeric_limits<int32_t>::min(), -1);
    SafeDivU(1, 0);
    SafeDiv(4, 2);
    EXPECT_EQ(NumericFaultCount() - before, 3u);
}

TEST(Numeric, ShiftsFollowTheConsoleCountRule)
{
    // Counts of 32 to 63 push every bit out, leaving 0, or copies of the sign bit in the
    // arithmetic case. A count of 96 reduces to 32 and so behaves the same.
    struct Case {
        uint32_t count;
        uint32_t left, logical;
        int32_t arith;
    };
    // Shifting 0x80000001 (and, arithmetically, its negative signed value).
    const Case cases[] = {
        {0, 0x80000001u, 0x80000001u, int32_t(0x80000001u)},
        {1, 0x00000002u, 0x40000000u, int32_t(0xC0000000u)},
        {31, 0x80000000u, 0x00000001u, -1},
        {32, 0, 0, -1},
        {63, 0, 0, -1},
        {64, 0x80000001u, 0x80000001u, int32_t(0x80000001u)},  // modulo 64
        {65, 0x00000002u, 0x40000000u, int32_t(0xC0000000u)},
        {96, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(ShiftLeft32(0x80000001u, c.count), c.left);
        EXPECT_EQ(ShiftRightLogical32(0x80000001u, c.count), c.logical);
        EXPECT_EQ(ShiftRightArith32(int32_t(0x80000001u), c.count), c.arith);
    }
    // With the sign bit clear, the bits shifted in are zeros, so the result is 0 rather than -1.
    EXPECT_EQ(ShiftRightArith32(0x40000000, 32), 0);
    EXPECT_EQ(ShiftRightArith32(0x40000000, 63), 0);
}

}  // namespace
