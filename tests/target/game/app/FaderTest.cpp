// The fader: linear fades over time, reported for one update when done.
#include "target/game/app/Fader.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Only the update that uses up the length makes IsFadedIn answer true, so a caller has to ask
// after each update or miss the end.
TEST(FaderTest, AFadeInRisesOverItsLengthAndReportsFadedInForOneUpdate)
{
    Fader f;
    f.FadeActivate();
    f.FadeIn(0.75f);
    EXPECT_TRUE(f.IsFadingIn());
    EXPECT_FLOAT_EQ(f.GetFadeOpacity(), 0.0f);
    // Each 0.25 s step is a third of the 0.75 s length, so these two updates give 1/3 and 2/3, and
    // the third finishes the fade.
    for (const float expected : {1.0f / 3.0f, 2.0f / 3.0f}) {
        f.FadeUpdate(0.25f);
        EXPECT_FLOAT_EQ(f.GetFadeOpacity(), expected);
        EXPECT_FALSE(f.IsFadedIn());
    }
    f.FadeUpdate(0.25f);
    EXPECT_FLOAT_EQ(f.GetFadeOpacity(), 1.0f);
    EXPECT_TRUE(f.IsFadedIn());
    EXPECT_FALSE(f.IsFadingIn());
    EXPECT_TRUE(f.IsActive());

    f.FadeUpdate(0.25f);
    EXPECT_FALSE(f.IsFadedIn()) << "the next update with no time left clears it";
}

TEST(FaderTest, AFadeOutFallsLinearlyToZero)
{
    Fader f;
    f.FadeActivate();
    f.FadeIn(0.5f);
    f.FadeUpdate(0.5f);
    // The new fade withdraws the finished answer at once, before any update, and starts from full
    // opacity.
    f.FadeOut(3.0f);
    EXPECT_FALSE(f.IsFadedIn());
    EXPECT_FLOAT_EQ(f.GetFadeOpacity(), 1.0f);
    // 3 s in steps of 0.5 s takes six updates: five here, from 5/6 down to 1/6, and the sixth
    // below, which must also report the end.
    for (int step = 1; step < 6; ++step) {
        f.FadeUpdate(0.5f);
        EXPECT_NEAR(f.GetFadeOpacity(), 1.0f - float(step) / 6.0f, 1e-6f) << step;
    }
    f.FadeUpdate(0.5f);
    EXPECT_TRUE(f.IsFadedOut());
    EXPECT_FLOAT_EQ(f.GetFadeOpacity(), 0.0f);
}

TEST(FaderTest, AFaderNeverActivatedNeverFinishes)
{
    // FadeActivate is left out on purpose. The fade in stays pending at opacity 0 although 1.25 s
    // pass against a length of 0.5 s.
    Fader f;
    f.FadeIn(0.5f);
    f.FadeUpdate(0.25f);
    f.FadeUpdate(1.0f);
    EXPECT_TRUE(f.IsFadingIn());
    EXPECT_FALSE(f.IsFadedIn());
    EXPECT_FLOAT_EQ(f.GetFadeOpacity(), 0.0f);

    f.FadeOut(0.5f);
    f.FadeUpdate(1.0f);
    EXPECT_FALSE(f.IsFadingOut()) << "an inactive fader drops a fade out";
    EXPECT_FALSE(f.IsFadedOut());
}

TEST(FaderTest, AFadeOfNoLengthFinishesAtTheNextUpdateWithoutNaN)
{
    struct Case {
        bool in;
        float length;
        float opacity;
    };
    for (const Case c :
         {Case{true, 0.0f, 1.0f}, Case{true, -2.0f, 1.0f}, Case{false, 0.0f, 0.0f}, Case{false, -0.5f, 0.0f}}) {
        Fader f;
        f.FadeActivate();
        c.in ? f.FadeIn(c.length) : f.FadeOut(c.length);
        // Opacity is read before any update, where dividing no elapsed time by a length of zero
        // would give NaN.
        EXPECT_FALSE(std::isnan(f.GetFadeOpacity())) << c.in << " " << c.length;
        // A step of zero is enough, because a length of zero or less leaves no time to wait for.
        f.FadeUpdate(0.0f);
        EXPECT_EQ(c.in ? f.IsFadedIn() : f.IsFadedOut(), true) << c.in << " " << c.length;
        EXPECT_FLOAT_EQ(f.GetFadeOpacity(), c.opacity) << c.in << " " << c.length;
    }
}

}  // namespace
