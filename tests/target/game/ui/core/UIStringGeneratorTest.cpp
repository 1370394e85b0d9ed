// Numbered element names and number fields.
#include "target/game/ui/core/UIStringGenerator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UIStringGenerator, NamesCarryTheirNumbersWithAtLeastTheDigitsAsked)
{
    const UIStringGenerator items("CAT_item%s", 25, 2);
    ASSERT_EQ(items.Size(), 25);
    for (int32_t i = 0; i < 25; ++i) {
        // Builds the two digits by hand, without the code under test: 7 gives "07" and 17 gives
        // "17".
        const std::string expected = std::string("CAT_item") + char('0' + i / 10) + char('0' + i % 10);
        ASSERT_NE(items.GetString(i), nullptr) << i;
        EXPECT_EQ(std::string(items[i]), expected);
    }
    // Valid indices run from 0 to Size() - 1; one past the end or below zero gives null instead of
    // a neighbouring name.
    EXPECT_EQ(items.GetString(25), nullptr);
    EXPECT_EQ(items.GetString(-1), nullptr);

    const UIStringGenerator rows("LSM_%s", 27, 1);
    EXPECT_STREQ(rows[0], "LSM_0");
    EXPECT_STREQ(rows[9], "LSM_9");
    EXPECT_STREQ(rows[26], "LSM_26") << "a number longer than its digits is written whole";

    const UIStringGenerator wide("w%s_end", 1001, 1);
    EXPECT_STREQ(wide[1000], "w1000_end") << "sized for its number";
    // A null pattern or a negative count leaves an empty generator, so even index 0 is out of
    // range.
    EXPECT_EQ(UIStringGenerator(nullptr, 3, 1).Size(), 0);
    EXPECT_EQ(UIStringGenerator("x%s", -2, 1).GetString(0), nullptr);
}

TEST(UIStringGenerator, AFieldIsPaddedWithZerosAndNeverCut)
{
    const struct {
        int32_t value, digits;
        // The sign counts towards the width: -5 in 3 becomes "-05", while 123 in 2 keeps all its
        // digits.
        const char* text;
    } cases[] = {{7, 2, "07"}, {123, 2, "123"}, {0, 3, "000"}, {-5, 3, "-05"}};
    for (const auto& c : cases) {
        char out[32];
        FillNumberField(out, c.value, c.digits);
        EXPECT_STREQ(out, c.text) << c.value << " in " << c.digits;
    }
}

}  // namespace
