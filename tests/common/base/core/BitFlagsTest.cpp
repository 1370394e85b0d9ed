/*
 * Checks that a word used as a set of flags takes its width from its type, so that setting,
 * clearing or testing an index at or past that width changes nothing and reads as false, and that
 * single-bit calls, whole-mask edits and plain assignment agree on one value.
 */
#include "common/base/core/BitFlags.h"

#include <gtest/gtest.h>

namespace {

TEST(BitFlags, IndexAtOrAboveTheWidthHasNoEffect)
{
    struct Case {
        int index;
        unsigned int mask32;
        unsigned short mask16;
    };
    const Case cases[] = {
        {0, 1u, 1}, {15, 0x8000u, 0x8000}, {16, 0x10000u, 0}, {31, 0x80000000u, 0},
        {32, 0, 0}, {40, 0, 0}, {63, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        BitFlags<unsigned int> f32;
        f32.setFlag(c.index);
        EXPECT_EQ(f32.value, c.mask32);
        BitFlags<unsigned short> f16(0x1234);
        f16.setFlag(c.index);
        // The starting 0x1234 shows that the other bits survive: index 15 must give 0x9234, while
        // index 16 has no bit here and must leave 0x1234.
        EXPECT_EQ(f16.value, 0x1234 | c.mask16);

        BitFlags<unsigned int> all(0xFFFFFFFFu);
        all.clearFlag(c.index);
        EXPECT_EQ(all.value, ~c.mask32);
        EXPECT_EQ(all.testFlag(c.index), false);
        BitFlags<unsigned short> all16(0xFFFF);
        EXPECT_EQ(all16.testFlag(c.index), c.mask16 != 0);
    }
}

TEST(BitFlags, TestsBit31OfTheWideWord)
{
    BitFlags<unsigned int> f(0x80000000u);
    EXPECT_TRUE(f.testFlag(31));
    EXPECT_TRUE(f[31]);
    EXPECT_FALSE(f[30]);
}

TEST(BitFlags, SetFlagFalseIsClearFlag)
{
    BitFlags<unsigned short> a(0xFFFF), b(0xFFFF);
    a.setFlag(3, false);
    b.clearFlag(3);
    EXPECT_EQ(a.value, b.value);
    a.setFlag(3, true);
    EXPECT_EQ(a.value, 0xFFFF);
}

TEST(BitFlags, MasksAndValues)
{
    BitFlags<unsigned int> f;
    EXPECT_EQ(unsigned(f), 0u);
    f.setMask(0x0F0F);
    f.clearMask(0x0101);
    EXPECT_EQ(unsigned(f), 0x0E0Eu);
    f = 7u;
    BitFlags<unsigned int> g(f);
    // Clearing the copy must not reach back into f, which keeps its 7.
    g.clear();
    EXPECT_EQ(f.value, 7u);
    EXPECT_EQ(g.value, 0u);
}

}  // namespace
