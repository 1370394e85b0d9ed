// The runtime's readers where C's own rules reach beyond the movie runtime's
// use: the automatic base and where strtod stops. Their other rules are
// tested through the movie runtime's names.
#include "common/base/stdio/RuntimeNumberRead.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RuntimeNumberReadTest, TheAutomaticBaseFollowsTheNumbersPrefix)
{
    const struct {
        const char* text;
        int32_t value;
        int used;
    } cases[] = {
        {"0x1f", 31, 4}, {" -0X10", -16, 6}, {"017", 15, 3}, {"08", 0, 1},
        {"0x", 0, 1},    {"0", 0, 1},        {"42z", 42, 2}, {"z", 0, 0},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(RtStrtol(c.text, &end, 0), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.used) << c.text;
    }
}

TEST(RuntimeNumberReadTest, StrtodEndsAfterTheNumberOrAtTheTextWithoutOne)
{
    const struct {
        const char* text;
        double value;
        int used;
    } cases[] = {
        {"2.5kg", 2.5, 3}, {" -1e3", -1000.0, 5}, {"1e", 1.0, 1}, {"0x", 0.0, 1},
        {"0x1p4", 16.0, 5}, {"+-1", 0.0, 0},      {"  x", 0.0, 0}, {"inf!", HUGE_VAL, 3},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(RtStrtod(c.text, &end), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.used) << c.text;
    }
}

}  // namespace
