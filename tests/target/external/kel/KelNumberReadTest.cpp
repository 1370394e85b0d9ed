// The runtime's number readers: C's rules with a 32-bit long, and atof
// correctly rounded.
#include "target/external/kel/source/Kel/KelNumberRead.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// The limits come from int32_t and not from long, because long is 64 bits wide on some hosts and
// the expected values would then change with the platform.
constexpr int32_t kLongMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kLongMin = std::numeric_limits<int32_t>::min();

TEST(KelNumberReadTest, StrtolReadsBlanksSignDigitsAndStopsAtTheEnd)
{
    const struct {
        const char* text;
        int base;
        int32_t value;
        // Stays 0 when no digit was read, even if blanks or a sign went by first, as with "  -". A
        // bare "0x" in base 16 uses 1: the zero is a number by itself and the end position is the
        // x.
        int used;  // characters up to the end position
    } cases[] = {
        {" \t\v\f\r\n-42xyz", 10, -42, 9},
        {"+7", 10, 7, 2},
        {"007", 10, 7, 3},
        {"abc", 10, 0, 0},
        {"  -", 10, 0, 0},
        {"- 5", 10, 0, 0},
        {"2147483647", 10, kLongMax, 10},
        {"2147483648", 10, kLongMax, 10},
        {"99999999999999999999999", 10, kLongMax, 23},
        {"-2147483648", 10, kLongMin, 11},
        {"-2147483649", 10, kLongMin, 11},
        {"0x1A", 16, 26, 4},
        {"0X1a", 16, 26, 4},
        {"1Ag", 16, 26, 2},
        {"  ff", 16, 255, 4},
        {"-0x10", 16, -16, 5},
        {"0x", 16, 0, 1},
        {"0xg", 16, 0, 1},
        {"0x7FFFFFFF", 16, kLongMax, 10},
        {"0x80000000", 16, kLongMax, 10},
        {"-0x80000000", 16, kLongMin, 11},
        {"0x1A", 10, 0, 1},
        {"12", 1, 0, 0},
    };
    // Value and end position are checked apart, since a clamped number must still use up its
    // digits: the row of 23 nines gives kLongMax with the end after the last nine. Base 1 is
    // refused with nothing read.
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(Kel_strtol(c.text, &end, c.base), c.value) << c.text << " base " << c.base;
        EXPECT_EQ(end - c.text, c.used) << c.text << " base " << c.base;
    }
}

// The magnitude is clamped before the sign is applied. "-4294967295" fits and negates to 1, while
// "-4294967296" is one too large and gives 0xFFFFFFFF whatever its sign.
TEST(KelNumberReadTest, StrtoulNegatesModulo2To32AndSaturatesTheMagnitude)
{
    const struct {
        const char* text;
        int base;
        uint32_t value;
    } cases[] = {
        {"4294967295", 10, 0xFFFFFFFFu},
        {"4294967296", 10, 0xFFFFFFFFu},
        {"-1", 10, 0xFFFFFFFFu},
        {"-4294967295", 10, 1u},
        {"-4294967296", 10, 0xFFFFFFFFu},
        {"0xFFFFFFFF", 16, 0xFFFFFFFFu},
        {"4g", 16, 4u},
        {"x", 16, 0u},
    };
    // Passing a null end pointer also checks that callers may leave the end position out.
    for (const auto& c : cases) EXPECT_EQ(Kel_strtoul(c.text, nullptr, c.base), c.value) << c.text;
}

TEST(KelNumberReadTest, AtoiIsStrtolInBase10)
{
    EXPECT_EQ(Kel_atoi("12abc"), 12);
    EXPECT_EQ(Kel_atoi("abc"), 0);
    EXPECT_EQ(Kel_atoi(" -3"), -3);
    // Base 10 takes the 0 and stops at the x, unlike Kel_atof, which reads the same text as 26.
    EXPECT_EQ(Kel_atoi("0x1A"), 0);
    EXPECT_EQ(Kel_atoi("3000000000"), kLongMax);
}

TEST(KelNumberReadTest, AtofReadsWhatCReads)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},
        {"  -2.5e3x", -2500.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"12abc", 12.0},
        {"0.1", 0.1},
        {"+-5", 0.0},
        {"-+5", 0.0},
        {".", 0.0},
        {"abc", 0.0},
        {"", 0.0},
        {"0x1A", 26.0},
        {"0X1a", 26.0},
        {"-0x1.8p1", -3.0},
        {"0x.8", 0.5},
        {"0x", 0.0},
        {"0xg", 0.0},
        {"0x-1", 0.0},
        {"0xinf", 0.0},
        {"inf", std::numeric_limits<double>::infinity()},
        {"-Infinity", -std::numeric_limits<double>::infinity()},
        {"1e999", std::numeric_limits<double>::infinity()},
        {"-1e999", -std::numeric_limits<double>::infinity()},
        {"0x1p99999", std::numeric_limits<double>::infinity()},
        {"1e-999", 0.0},
        {"0x1p-99999", 0.0},
        {"4e-320", 4e-320},
    };
    // The comparison is exact, so a result one bit off fails. It can't tell -0.0 from 0.0, which
    // is why the sign of zero is tested separately.
    for (const auto& c : cases) EXPECT_EQ(Kel_atof(c.text), c.value) << c.text;
}

// The digits and the exponent may each be out of range while the number is not. A one with 400
// zeros and e-500 is 10^400 * 10^-500 = 1e-100, so clamping before both are combined would give
// infinity or zero.
TEST(KelNumberReadTest, AtofRangeIsJudgedByTheWholeNumberNotTheExponent)
{
    const std::string zeros(400, '0');
    EXPECT_EQ(Kel_atof(("0." + zeros + "1").c_str()), 0.0);
    EXPECT_EQ(Kel_atof(("1" + zeros).c_str()), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Kel_atof(("1" + zeros + "e-500").c_str()), 1e-100);
    EXPECT_EQ(Kel_atof(("0." + zeros + "1e500").c_str()), 1e99);
}

// A NaN is unequal even to itself, so these texts can't go in the table above and need isnan and
// signbit.
TEST(KelNumberReadTest, AtofNaNKeepsItsSign)
{
    for (const char* text : {"nan", "NaN(123)", " +nan"}) {
        const double value = Kel_atof(text);
        EXPECT_TRUE(std::isnan(value)) << text;
        EXPECT_FALSE(std::signbit(value)) << text;
    }
    const double negative = Kel_atof("-nan");
    EXPECT_TRUE(std::isnan(negative));
    EXPECT_TRUE(std::signbit(negative));
    EXPECT_TRUE(std::signbit(Kel_atof("-0")));
}

}  // namespace
