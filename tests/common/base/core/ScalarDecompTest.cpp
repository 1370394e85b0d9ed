#include "common/base/core/ScalarDecomp.h"

#include "common/base/core/AnimChannelBits.h"
#include "tests/common/base/core/AnimStreamFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Keys at frames 0, 2, 6 and 9 holding 0, 4, 4 and 1 in steps of 1/255 of
// the range 10 above the offset 0 (values chosen to be exact).
struct ScalarFixture {
    EBitArray bits;
    ScalarDecomp d;
    explicit ScalarFixture(const std::vector<AnimChannelKey>& keys, AnimChannelHead head = {4, 0, 8, {}},
                           float range = 255.0f, float offset = 0.0f)
    {
        AnimBitWriter w;
        w.Put(0x5, 3);  // the channel need not start on a word
        WriteScalarChannel(w, head, range, offset, keys);
        LoadAnimStream(bits, w);
        d.Init(&bits, 3);
    }
};

AnimChannelKey Key(uint32_t delta, uint32_t value, int32_t bias = 0)
{
    AnimChannelKey k;
    k.delta = delta;
    k.bias = bias;
    k.v[0] = value;
    return k;
}

const std::vector<AnimChannelKey> kFourKeys = {Key(0, 0), Key(1, 4), Key(3, 4), Key(2, 1)};

TEST(ScalarDecomp, OnAKeyItGivesThatKeysValueAndOutsideTheFramesZeroWithTheCursorKept)
{
    ScalarFixture f(kFourKeys);
    ASSERT_EQ(f.d.m_nFrames, 10);
    const struct {
        float t;
        float value;
    } onKeys[] = {{0, 0}, {2, 4}, {6, 4}, {9, 1}, {2, 4}, {0, 0}};
    for (const auto& c : onKeys) EXPECT_FLOAT_EQ(f.d.GetFrame(c.t), c.value) << c.t;

    f.d.GetFrame(7.0f);
    const int cursor = f.d.m_currentKeyframe;
    for (const float t : {-0.001f, 9.001f, 100.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_EQ(f.d.GetFrame(t), 0.0f) << t;
        EXPECT_EQ(f.d.m_currentKeyframe, cursor) << t;
    }
}

// Keys 0, 4, 4 at frames 0, 2, 6: the tangent leaving key 0 is 1.5 × 4 less
// half of key 1's incoming 2/6 × 4, so halfway to key 1 the curve is at 2.5.
TEST(ScalarDecomp, TangentsFollowTheKeySpacing)
{
    ScalarFixture f({Key(0, 0), Key(1, 4), Key(3, 4)});
    EXPECT_NEAR(f.d.GetFrame(1.0f), 2.5f, 1e-5f);
}

TEST(ScalarDecomp, TwoKeysGiveTheStraightLine)
{
    ScalarFixture f({Key(0, 10), Key(7, 50)});
    for (float t = 0.0f; t <= 8.0f; t += 0.5f) EXPECT_NEAR(f.d.GetFrame(t), 10.0f + 5.0f * t, 1e-4f) << t;
}

TEST(ScalarDecomp, HeaderVariants)
{
    // Delta width 0: one key a frame.
    ScalarFixture consecutive({Key(0, 1), Key(0, 2), Key(0, 3)}, {0, 0, 8, {}});
    EXPECT_EQ(consecutive.d.m_nFrames, 3);
    EXPECT_FLOAT_EQ(consecutive.d.GetFrame(2.0f), 3.0f);

    // Value width 0: raw floats, still scaled by the range and shifted by the offset.
    ScalarFixture raw({Key(0, RawFloatBits(2.5f)), Key(0, RawFloatBits(-1.0f))}, {0, 0, 0, {}}, 2.0f, 1.0f);
    EXPECT_EQ(raw.d.m_nBitsScalar, 32);
    EXPECT_FLOAT_EQ(raw.d.GetFrame(0.0f), 6.0f);
    EXPECT_FLOAT_EQ(raw.d.GetFrame(1.0f), -1.0f);

    // A 7-bit bias spans -64/63 .. +1.
    ScalarFixture biased({Key(0, 0, -64), Key(0, 1, 63), Key(0, 2)}, {0, 7, 8, {}});
    ScalarKeyframe kf{};
    biased.d.GetKeyframe(0, kf);
    EXPECT_FLOAT_EQ(kf.bias, -64.0f / 63.0f);
    biased.d.GetKeyframe(1, kf);
    EXPECT_FLOAT_EQ(kf.bias, 1.0f);
    EXPECT_EQ(kf.time, 1);
}

// Segments of 6 frames: steps of 1 stay curved, a step of 2 or more is fast.
TEST(ScalarDecomp, AStepOfAThirdOfASegmentEvaluatesLinearlyUntilTheCursorMoves)
{
    const std::vector<AnimChannelKey> keys = {Key(0, 0), Key(5, 60), Key(5, 0), Key(5, 60)};
    ScalarFixture slow(keys);
    for (float t = 0.0f; t <= 7.0f; t += 1.0f) slow.d.GetFrame(t);
    EXPECT_FALSE(slow.d.m_fast);

    ScalarFixture fast(keys);
    fast.d.GetFrame(5.0f);
    EXPECT_FLOAT_EQ(fast.d.GetFrame(8.0f), 60.0f - 60.0f * 2.0f / 6.0f);
    EXPECT_TRUE(fast.d.m_fast);
    EXPECT_FLOAT_EQ(fast.d.GetFrame(9.0f), 60.0f - 60.0f * 3.0f / 6.0f);
    EXPECT_NE(slow.d.GetFrame(8.0f), fast.d.GetFrame(8.0f));
}

// A stand-in decoder that counts the cursor's moves over segments of one key
// a frame: the rule of which way a cursor moves is shared by every decoder.
struct CountingCursor {
    int m_currentKeyframe = 0, m_nKeyframes = 0;
    int m_currentSplineStartFrame = 0, m_currentSplineEndFrame = 1;
    int next = 0, last = 0, resets = 0, resetEnds = 0;
    void NextSegment(float) { ++next, ++m_currentKeyframe, ++m_currentSplineStartFrame, ++m_currentSplineEndFrame; }
    void LastSegment(float) { ++last, --m_currentKeyframe, --m_currentSplineStartFrame, --m_currentSplineEndFrame; }
    void Reset() { ++resets, m_currentKeyframe = 0, m_currentSplineStartFrame = 0, m_currentSplineEndFrame = 1; }
    void ResetEnd()
    {
        ++resetEnds;
        m_currentKeyframe = m_nKeyframes - 2;
        m_currentSplineStartFrame = m_nKeyframes - 2;
        m_currentSplineEndFrame = m_nKeyframes - 1;
    }
};

TEST(AnimCursor, StepsFromTheCursorOrRestartsFromTheNearerEnd)
{
    CountingCursor c;
    c.m_nKeyframes = 20;
    for (float t = 0.0f; t <= 19.0f; t += 0.5f) anim_bits::FollowTime(c, t, 20);
    EXPECT_EQ(c.next, 18);
    EXPECT_EQ(c.last + c.resets + c.resetEnds, 0);

    CountingCursor jump;
    jump.m_nKeyframes = 20;
    anim_bits::FollowTime(jump, 17.5f, 20);
    EXPECT_EQ(jump.resetEnds, 1);
    EXPECT_EQ(jump.last, 1);
    EXPECT_EQ(jump.next, 0);
    anim_bits::FollowTime(jump, 2.0f, 20);
    EXPECT_EQ(jump.resets, 1);
    EXPECT_EQ(jump.next, 1);  // frame 2 ends the segment from key 1
    EXPECT_EQ(jump.m_currentKeyframe, 1);
}

TEST(ScalarDecomp, AJumpNearTheEndRestartsThereAndMatchesPlayingThrough)
{
    std::vector<AnimChannelKey> keys;
    for (uint32_t i = 0; i < 12; ++i) keys.push_back(Key(i == 0 ? 0 : 2, (i * 37) % 200));
    ScalarFixture played(keys);
    ScalarFixture jumped(keys);
    jumped.d.GetFrame(0.0f);
    const float near = float(jumped.d.m_nFrames - 2);
    const float value = jumped.d.GetFrame(near);
    EXPECT_FALSE(jumped.d.m_fast);
    EXPECT_EQ(jumped.d.m_currentKeyframe, 10);
    for (float t = 0.0f; t < near; t += 0.25f) played.d.GetFrame(t);
    EXPECT_FLOAT_EQ(played.d.GetFrame(near), value);
}

TEST(ScalarDecomp, AChannelItCannotPlayIsNotBound)
{
    const struct {
        const char* what;
        std::vector<AnimChannelKey> keys;
        AnimChannelHead head;
    } cases[] = {
        {"one key", {Key(0, 1)}, {4, 0, 8, {}}},
        {"bias width 1", {Key(0, 1), Key(1, 2)}, {4, 1, 8, {}}},
        {"more keys than records", {Key(0, 1), Key(1, 2)}, {4, 0, 8, 3}},
        {"more than 32,767 frames", {Key(0, 1), Key(40'000, 2)}, {16, 0, 8, {}}},
    };
    for (const auto& c : cases) {
        ScalarFixture f(c.keys, c.head);
        EXPECT_EQ(f.d.m_pData, nullptr) << c.what;
        EXPECT_EQ(f.d.GetFrame(0.0f), 0.0f) << c.what;
    }
    // 32,768 one-bit keys are one too many.
    ScalarFixture many(std::vector<AnimChannelKey>(32'768, Key(0, 1)), {0, 0, 1, {}});
    EXPECT_EQ(many.d.m_pData, nullptr);
    ScalarFixture most(std::vector<AnimChannelKey>(32'767, Key(0, 1)), {0, 0, 1, {}});
    EXPECT_NE(most.d.m_pData, nullptr);
}

}  // namespace
