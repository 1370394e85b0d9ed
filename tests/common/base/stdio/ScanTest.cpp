#include "common/base/stdio/NumberRead.h"
#include "common/base/stdio/Sscanf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace {

TEST(Scan, AtoIReadsSpacesMinusAndDigitsOnly)
{
    struct Case {
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {"  -17xyz", -17},
        {"+5", 0},  // no '+'
        {"", 0},
        {"-", 0},
        {" \t\n\f\r42", 42},
        {"\v42", 0},  // the vertical tab is not skipped
        {"007", 7},
        {"2147483648", std::numeric_limits<int32_t>::min()},  // wraps at 32 bits
        {"4294967297", 1},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(AtoI(c.text), c.expected);
    }
}

TEST(Scan, AtoFComputesInSinglePrecisionWithoutExponent)
{
    struct Case {
        const char* text;
        uint32_t bits;
    };
    const Case cases[] = {
        {"3.5", std::bit_cast<uint32_t>(3.5f)},
        {"-0.25", std::bit_cast<uint32_t>(-0.25f)},
        {".5", std::bit_cast<uint32_t>(0.5f)},
        {"1e5", std::bit_cast<uint32_t>(1.0f)},
        {"+1", std::bit_cast<uint32_t>(0.0f)},
        {"  7.", std::bit_cast<uint32_t>(7.0f)},
        {"16777217", std::bit_cast<uint32_t>(16777216.0f)},
        // Digit by digit in single precision: not the nearest float, which a
        // correctly rounded reader gives (0x40490FD0 and 0x38D1B717).
        {"3.14159", 0x40490FCEu},
        {"0.0001", 0x38D1B718u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::bit_cast<uint32_t>(AtoF(c.text)), c.bits);
    }
}

TEST(Scan, ReadersReportWhereTheyStopped)
{
    const char* end = nullptr;
    const char* text = "  -12x";
    EXPECT_EQ(local_atoi(text, &end), -12);
    EXPECT_EQ(end, text + 5);
    text = "  -x";
    EXPECT_EQ(local_atoi(text, &end), 0);
    EXPECT_EQ(end, text);  // no digit: nothing was read
    text = "1.25z";
    EXPECT_EQ(local_atof(text, &end), 1.25f);
    EXPECT_EQ(end, text + 4);
    text = " .";
    EXPECT_EQ(local_atof(text, &end), 0.0f);
    EXPECT_EQ(end, text);
}

TEST(Scan, SscanfStoresValuesInOrder)
{
    int32_t x = 0;
    float y = 0;
    EXPECT_EQ(Sscanf("x=12 y=3.5", "x=%d y=%f", &x, &y), 2);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 3.5f);

    int32_t a = 0, b = 0;
    char word[16] = {};
    EXPECT_EQ(Sscanf("12abc", "%d%s", &a, word), 2);
    EXPECT_EQ(a, 12);
    EXPECT_STREQ(word, "abc");
    EXPECT_EQ(Sscanf("FF10 7f", "%x %x", &a, &b), 2);
    EXPECT_EQ(a, 0xFF10);
    EXPECT_EQ(b, 0x7F);
    EXPECT_EQ(Sscanf("1 2", "%d%d", &a, &b), 2);  // input space is skipped before a conversion
    EXPECT_EQ(Sscanf("12", " %d", &a), 1);
    EXPECT_EQ(a, 12);
}

TEST(Scan, SscanfStopsAtTheFirstFailure)
{
    // The number conversions count only what they read: a conversion without
    // a digit stores nothing and ends the scan.
    struct Case {
        const char* input;
        const char* format;
        int expected;
    };
    const Case cases[] = {
        {"abc", "%d", 0},
        {"-", "%i", 0},
        {".", "%f", 0},
        {"-.", "%g", 0},
        {"zz", "%x", 0},
        {"\v5", "%d", 0},      // the vertical tab is not white space here
        {"1;2", "%d,%d", 1},   // an ordinary character must match
        {"1 x", "%d %d", 1},
        {"1 , 2", "%d,%d", 2},  // input space is skipped before an ordinary character
        {"1 23", "%d2%d", 1},   // but not before a digit
        {"5", "%c", 0},        // 'c' is not a conversion of this reader
        {"5", "%5d", 0},       // nor are widths
        {"5", "%", 0},         // a lone '%' ends the format
        {"", "%d", 0},
        {"12", "%d%d", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " / " + c.format);
        int32_t ints[2] = {-99, -99};
        float f = -99.0f;
        if (c.format[1] == 'f' || c.format[1] == 'g') {
            EXPECT_EQ(Sscanf(c.input, c.format, &f), c.expected);
            if (c.expected == 0) {
                EXPECT_EQ(f, -99.0f);
            }
        } else {
            EXPECT_EQ(Sscanf(c.input, c.format, &ints[0], &ints[1]), c.expected);
            for (int i = c.expected; i < 2; ++i) EXPECT_EQ(ints[i], -99) << "value " << i;
        }
    }
}

TEST(Scan, SscanfNullDestinationTakesNothing)
{
    char word[8] = {};
    EXPECT_EQ(Sscanf("ab cd", "%s%s", static_cast<char*>(nullptr), word), 1);
    EXPECT_STREQ(word, "ab");
    EXPECT_EQ(Sscanf(nullptr, "%s", word), 0);
}

TEST(Scan, SscanfStringStopsAtWhiteSpace)
{
    char first[8] = {}, second[8] = {};
    EXPECT_EQ(Sscanf("  one\ttwo\n", "%s%s", first, second), 2);
    EXPECT_STREQ(first, "one");
    EXPECT_STREQ(second, "two");
    EXPECT_EQ(Sscanf("", "%s", first), 1);  // an empty word is still a value
    EXPECT_STREQ(first, "");
}

}  // namespace
