#include "common/base/stdio/Sprintf.h"
#include "common/base/stdio/VprintfCore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// The formatted bytes, NULs included, with the count checked against them.
std::string Format(const char* format, ...)
{
    char buffer[2048];
    va_list args;
    va_start(args, format);
    const int count = Vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    EXPECT_GE(count, 0);
    EXPECT_LT(count, static_cast<int>(sizeof buffer));
    return std::string(buffer, count < 0 ? 0 : count);
}

TEST(Format, IntegerConversions)
{
    // Every argument is an int; a format takes up to three of them.
    struct Case {
        const char* format;
        const char* expected;
        int args[3];
    };
    const Case cases[] = {
        {"%d", "0", {0, 0}},
        {"%d", "-2147483648", {std::numeric_limits<int>::min(), 0}},
        {"%5d", "   42", {42, 0}},
        {"%-5d|", "42   |", {42, 0}},
        {"%05d", "-0042", {-42, 0}},
        {"%05d", "00042", {42, 0}},
        {"%-05d|", "42   |", {42, 0}},
        {"%0-5d|", "42   |", {42, 0}},
        {"%+d", "+7", {7, 0}},
        {"% d", " 7", {7, 0}},
        {"%+ d", "+7", {7, 0}},
        {"% +d", "+7", {7, 0}},
        {"%x", "ff", {255, 0}},
        {"%X", "FF", {255, 0}},
        {"%#X", "0XFF", {255, 0}},
        {"%#x", "0xff", {255, 0}},
        {"%#06x", "0x00ff", {255, 0}},
        {"%06x", "0000ff", {255, 0}},
        {"%o", "10", {8, 0}},
        {"%#o", "010", {8, 0}},
        {"%#o", "0", {0, 0}},
        {"%b", "101", {5, 0}},
        {"%#b", "0b101", {5, 0}},
        {"%u", "4294967295", {-1, 0}},
        {"%+u", "+5", {5, 0}},  // the sign flags act on unsigned conversions too
        {"%+#x", "+ff", {255, 0}},
        {"%.0d", "", {0, 0}},
        {"%5.0d", "     ", {0, 0}},
        {"%+.0d", "", {0, 0}},
        {"%#x", "0x0", {0, 0}},  // the prefix is added to zero as well
        {"%.3d", "007", {7, 0}},
        {"%.3d", "-007", {-7, 0}},
        {"%08.3d", "     007", {7, 0}},  // a precision turns zero-fill into right alignment
        {"%*d", "   7", {4, 7}},
        {"%*d|", "7   |", {-4, 7}},
        {"%*.*d", "   007", {6, 3, 7}},
        {"%.*d", "", {-1, 0}},  // a negative precision counts as 0
        // Modifiers other than 'll' and 'I64' read 32 bits and do not narrow.
        {"%ld", "-5", {-5, 0}},
        {"%hd", "70000", {70000, 0}},
        {"%hhd", "300", {300, 0}},
        {"%zu", "7", {7, 0}},
        {"%td", "-7", {-7, 0}},
        {"%jd", "9", {9, 0}},
        {"%I32x", "abc", {0xABC, 0}},
        {"%p", "0x1234", {0x1234, 0}},
        {"%p", "0x0", {0, 0}},
        {"%c", "A", {'A', 0}},
        {"%3c", "  A", {'A', 0}},
        {"%-3c|", "A  |", {'A', 0}},
        {"%%", "%", {0, 0}},
        {"100%% %d", "100% 5", {5, 0}},
        // Invalid or unsupported directives are echoed as written and
        // take no argument.
        {"%600d", "%600d", {1, 0}},
        {"%*d", "%*d", {600, 7}},
        {"%.600d", "%.600d", {1, 0}},
        {"%q", "%q", {1, 0}},
        {"%a %d", "%a 5", {5, 0}},
        {"%C|%d", "%C|5", {5, 0}},
        {"%Iq", "%Iq", {1, 0}},
        {"%-+#5k", "%-+#5k", {1, 0}},
        {"abc%", "abc%", {1, 0}},
        {"%5", "%5", {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(c.format, c.args[0], c.args[1], c.args[2]), c.expected);
    }
    std::string padded(511, ' ');
    padded += '1';
    EXPECT_EQ(Format("%512d", 1), padded);
    EXPECT_EQ(Format("%513d", 1), "%513d");
}

TEST(Format, SixtyFourBitConversions)
{
    struct Case {
        const char* format;
        uint64_t value;
        const char* expected;
    };
    const Case cases[] = {
        {"%lld", uint64_t(1) << 63, "-9223372036854775808"},
        {"%llu", ~uint64_t(0), "18446744073709551615"},
        {"%I64x", 0x123456789ABCDEF0ull, "123456789abcdef0"},
        {"%I64d", ~uint64_t(0), "-1"},
        {"%llo", 8, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(c.format, c.value), c.expected);
    }
    EXPECT_EQ(Format("%llb", uint64_t(1) << 63), "1" + std::string(63, '0'));
    // 'I128' takes two 64-bit words and formats the second.
    EXPECT_EQ(Format("%I128d|%d", uint64_t(1), ~uint64_t(0), 3), "-1|3");
}

TEST(Format, StringConversions)
{
    struct Case {
        const char* format;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"%s", "abc", "abc"},
        {"%s", nullptr, "(null)"},
        {"%.3s", "abcdef", "abc"},
        {"%.0s|", "abc", "|"},
        {"%5s", "ab", "   ab"},
        {"%-5s|", "ab", "ab   |"},
        {"%05s", "-ab", "-00ab"},  // zero-fill goes after a leading sign character
        {"%hS", "narrow", "narrow"},
        {"%hs", "narrow", "narrow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(c.format, c.text), c.expected);
    }
    const char unterminated[3] = {'x', 'y', 'z'};
    EXPECT_EQ(Format("%.3s", unterminated), "xyz");
}

TEST(Format, SixteenBitTextIsNarrowedToLowBytes)
{
    struct Case {
        const char* format;
        const char16_t* text;
        const char* expected;
    };
    const Case cases[] = {
        {"%S", u"wide", "wide"},
        {"%ls", u"wide", "wide"},
        {"%lS", u"wide", "wide"},
        {"%S", u"\u0141\u00E9", "\x41\xE9"},
        {"%.4S", u"abcdef", "ab"},  // the precision counts bytes of the 16-bit text
        {"%6S|", u"ab", "    ab|"},
        {"%-4S|", u"ab", "ab  |"},
        {"%S", nullptr, "(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(c.format, c.text), c.expected);
    }
}

TEST(Format, FloatsAreFixedPointFromSinglePrecision)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"%.2f", 0.125, "0.13"},  // next digit 5 rounds up
        {"%.2f", 2.675, "2.67"},  // the single-precision value lies just below
        {"%.0f", 5.0, "5."},      // the point is always written
        {"%.0f", 2.5, "3."},
        {"%f", 1.5, "1.500000"},
        {"%.2f", 0.1, "0.10"},
        {"%.1f", 0.05, "0.1"},
        {"%.2f", 9.999, "10.00"},  // a carry adds a leading 1
        {"%.2f", -9.999, "-10.00"},
        {"%.1f", -0.01, "0.0"},  // all digits zero: no minus
        {"%.1f", -0.0, "0.0"},
        {"%+.1f", 2.0, "+2.0"},
        {"% .1f", 2.0, " 2.0"},
        {"%8.2f", 3.14159, "    3.14"},
        {"%-8.2f|", 3.14159, "3.14    |"},
        {"%08.2f", -1.5, "-0001.50"},
        {"%e", 1.5, "1.500000"},  // no conversion uses an exponent
        {"%E", 1.5, "1.500000"},
        {"%g", 0.5, "0.500000"},
        {"%f", 16777217.0, "16777216.000000"},  // narrowed to single precision
        {"%.0f", 123456789.0, "123456792."},
        {"%.3f", 1e10, "10000000000.000"},
        {"%f", 1e-45, "0.000000"},
        {"%f", inf, "inf"},
        {"%F", inf, "INF"},
        {"%f", -inf, "-inf"},
        {"%5f", inf, "  inf"},
        {"%f", nan, "nan"},
        {"%G", nan, "NAN"},
        {"%.600f", 1.0, "%.600f"},
        {"%a", 1.0, "%a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Format(c.format, c.value), c.expected);
    }
    EXPECT_EQ(Format("%.512f", 0.5), "0.5" + std::string(511, '0'));
}

// The exact decimal digits of a whole float: its integer significand doubled
// once per power of two, on a digit string.
std::string WholeFloatDigits(float whole)
{
    int exponent = 0;
    const float fraction = std::frexp(whole, &exponent);  // whole = fraction · 2^exponent
    const int shift = exponent > 24 ? exponent - 24 : 0;
    std::string digits = std::to_string(static_cast<uint32_t>(std::ldexp(fraction, exponent - shift)));
    for (int i = 0; i < shift; ++i) {
        int carry = 0;
        for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
            const int twice = (*d - '0') * 2 + carry;
            *d = static_cast<char>('0' + twice % 10);
            carry = twice / 10;
        }
        if (carry) digits.insert(digits.begin(), '1');
    }
    return digits;
}

// Every float from 2^24 up is a whole number: its integer digits are exact,
// up to the largest float.
TEST(Format, FloatsPrintTheirExactIntegerDigits)
{
    struct Case {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {3377699720527872.0, "3377699720527872."},  // 2^51 + 2^50
        {9007199254740992.0, "9007199254740992."},  // 2^53
        {18446744073709551616.0, "18446744073709551616."},
        {1e38, "99999996802856924650656260769173209088."},
        {std::numeric_limits<float>::max(), "340282346638528859811704183484516925440."},
        {-std::numeric_limits<float>::max(), "-340282346638528859811704183484516925440."},
    };
    for (const Case& c : cases) EXPECT_EQ(Format("%.0f", c.value), c.expected);

    uint32_t seed = 2024;
    for (int exponent = 24; exponent < 128; ++exponent) {
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float value = std::ldexp(float((seed >> 8) | 0x800000), exponent - 23);
            ASSERT_EQ(Format("%.1f", double(value)), WholeFloatDigits(value) + ".0") << "seed 2024, 2^" << exponent;
        }
    }
}

// Below 2^50 the integer digits were already exact (for every float there,
// checked one by one): every output there stays as the formatter gave it
// before they were made exact for all floats. The figure is the FNV-1a hash of
// the whole table of outputs, each followed by a newline, recorded with that
// formatter; a change to any output changes it.
TEST(Format, FloatOutputsBelow2To50StayAsTheyWere)
{
    std::vector<float> values;
    uint32_t seed = 51;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int i = 0; i < 3000; ++i) {
        // Any float below 2^50 in magnitude: a biased exponent of at most 127 + 49.
        const uint32_t bits = (next() & 0x807FFFFF) | ((next() % 177) << 23);
        values.push_back(std::bit_cast<float>(bits));
    }
    double power = 1.0;
    for (int k = 0; k <= 15; ++k, power *= 10.0) {
        for (double delta : {-1.0, -0.5, 0.0, 0.5, 1.0}) values.push_back(float(power + delta));
    }
    for (int i = 0; i < 1000; ++i) values.push_back(float(next() % 100000) / 8.0f + float(next() % 1000) / 1000.0f);

    uint64_t hash = 14695981039346656037ull;
    int outputs = 0;
    for (float v : values) {
        for (const char* format : {"%.0f", "%f", "%e", "%.3f", "%.9f", "%+.1f", "%12.2f"}) {
            for (char c : Format(format, double(v)) + "\n") hash = (hash ^ uint8_t(c)) * 1099511628211ull;
            ++outputs;
        }
    }
    EXPECT_EQ(outputs, 7 * 4080);
    EXPECT_EQ(hash, 12754086630389551709ull);
}

TEST(Format, SnprintfCutsTerminatesAndReturnsTheFullCount)
{
    const char* twenty = "abcdefghijklmnopqrst";
    char buffer[16];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(Snprintf(buffer, 8, "%s", twenty), 20);
    EXPECT_EQ(std::string(buffer, 9), std::string("abcdefg\0#", 9));

    EXPECT_EQ(Snprintf(nullptr, 0, "%s", twenty), 20);
    EXPECT_EQ(Snprintf(nullptr, 100, "%s", twenty), 20);
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(Snprintf(buffer, 0, "%s", twenty), 20);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(Snprintf(buffer, 1, "%s", twenty), 20);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');

    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(Snprintf(buffer, sizeof buffer, "%d-%d", 12, 34), 5);
    EXPECT_EQ(std::string(buffer, 7), std::string("12-34\0#", 7));
}

TEST(Format, SprintfTerminatesAndReturnsTheCount)
{
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(Sprintf(buffer, "%s=%03d", "id", 5), 6);
    EXPECT_EQ(std::string(buffer, 8), std::string("id=005\0#", 8));
}

TEST(Format, PrintfReturnsTheCountBeyondItsBuffer)
{
    EXPECT_EQ(Printf("%500d%200d", 1, 2), 700);
    EXPECT_EQ(Printf("%s", std::string(1000, 'a').c_str()), 1000);
}

TEST(Format, CountStoreWritesOnlyItsWidth)
{
    struct Case {
        const char* format;
        int width;
    };
    const Case cases[] = {{"abc%hhn", 1}, {"abc%hn", 2}, {"abc%n", 4}, {"abc%ln", 4}, {"abc%lln", 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        alignas(8) unsigned char bytes[24];
        std::memset(bytes, 0xAA, sizeof bytes);
        EXPECT_EQ(Format(c.format, bytes + 8), "abc");
        for (int i = 0; i < 24; ++i) {
            const int inside = i - 8;
            const unsigned char expected = inside < 0 || inside >= c.width ? 0xAA : (inside == 0 ? 3 : 0);
            EXPECT_EQ(bytes[i], expected) << "byte " << i;
        }
    }
    EXPECT_EQ(Format("%n%d", static_cast<int*>(nullptr), 4), "4");
}

struct Collected {
    std::string text;
    int refuseAfter = -1;  // calls accepted before refusing; -1 never refuses
};

bool CollectingWriter(const char* text, int count, void* context)
{
    auto* c = static_cast<Collected*>(context);
    if (c->refuseAfter == 0) return false;
    if (c->refuseAfter > 0) --c->refuseAfter;
    c->text.append(text, count);
    return true;
}

int Core(Collected& c, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int count = VprintfCore8(CollectingWriter, &c, format, args);
    va_end(args);
    return count;
}

TEST(Format, CoreHandsEveryPieceToItsWriter)
{
    Collected c;
    // 16-bit text reaches a writer that is not a string writer, too.
    EXPECT_EQ(Core(c, "<%S|%5d>", u"wide", 42), 12);
    EXPECT_EQ(c.text, "<wide|   42>");
}

TEST(Format, CoreReturnsMinusOneWhenTheWriterRefuses)
{
    Collected c;
    c.refuseAfter = 1;
    EXPECT_EQ(Core(c, "ab%dcd", 5), -1);
    EXPECT_EQ(c.text, "ab");
}

}  // namespace
