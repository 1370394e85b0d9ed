/*
 * Checks that a rectangle's width and height are right minus left and bottom minus top in its own
 * coordinate type: floats may go negative, while 16-bit unsigned sizes wrap.
 */
#include "common/base/core/TRect.h"

#include <gtest/gtest.h>

namespace {

TEST(TRect, FloatRectFromFloatsOrInts)
{
    const TRect<float> f(0.5f, 1.0f, 10.25f, 4.0f);
    EXPECT_EQ(f.Width(), 9.75f);
    EXPECT_EQ(f.Height(), 3.0f);
    const TRect<float> i(2, 3, 7, 1);
    EXPECT_EQ(i.left, 2.0f);
    EXPECT_EQ(i.Width(), 5.0f);
    EXPECT_EQ(i.Height(), -2.0f);
}

TEST(TRect, SixteenBitSizesWrap)
{
    struct Case {
        int left, top, right, bottom;
        unsigned short width, height;
    };
    const Case cases[] = {
        {0, 0, 640, 480, 640, 480},
        {10, 0, 4, 0, 65530, 0},
        {0, 100, 0, 99, 0, 65535},
        {65536 + 3, 0, 8, 0, 5, 0},  // coordinates cut to 16 bits
        {-1, 0, 1, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << " " << c.right);
        const TRect<unsigned short> r(c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(r.Width(), c.width);
        EXPECT_EQ(r.Height(), c.height);
    }
    const TRect<unsigned short> copy = TRect<unsigned short>(10, 0, 4, 0);
    EXPECT_EQ(copy.right, 4);
}

} // namespace
