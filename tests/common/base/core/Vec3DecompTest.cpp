/*
 * Checks the decoders that play vector and visibility channels out of a bit stream. A test writes
 * a channel with a bit writer, loads the bits into an EBitArray, binds a decoder to the bit where
 * the channel starts and asks for frames. Expected values are worked out by hand, except in the
 * long test, where two decoders of the same keys are compared with each other.
 */
#include "common/base/core/Vec3Decomp.h"

#include "tests/common/base/core/AnimStreamFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// For keys after the first, delta is the gap in frames less one: a delta of 3 after frame 0 puts
// the key at frame 4.
AnimChannelKey VecKey(uint32_t delta, uint32_t x, uint32_t y, uint32_t z, bool smooth = false)
{
    AnimChannelKey k;
    k.delta = delta;
    k.smooth = smooth;
    k.v = {x, y, z};
    return k;
}

// The decoder is given the address of bits, so the two live and die together here.
struct VecFixture {
    EBitArray bits;
    EVec3Decomp d;
    // With the default range of 255 and no offset, a stored component of 100 plays as 100.0, so
    // tests can read key values directly.
    VecFixture(const std::vector<AnimChannelKey>& keys, AnimChannelHead head = {4, 0, 8, {}},
               std::array<float, 3> range = {255, 255, 255}, std::array<float, 3> offset = {0, 0, 0})
    {
        AnimBitWriter w;
        // Seven filler bits start the channel off a byte boundary; Init must be given the same 7.
        w.Put(0, 7);
        WriteVec3Channel(w, head, range, offset, keys);
        LoadAnimStream(bits, w);
        d.Init(&bits, 7);
    }
};

// Keys at frames 0, 4, 8, 12 whose x rises and falls, so no segment is a
// straight line once curved.
std::vector<AnimChannelKey> Zigzag(bool smooth1)
{
    return {VecKey(0, 0, 10, 0), VecKey(3, 100, 20, 0, smooth1), VecKey(3, 20, 30, 0), VecKey(3, 200, 40, 0)};
}

TEST(EVec3Decomp, UnflaggedKeysGiveStraightLinesAndAFlaggedKeyCurvesBothItsSegments)
{
    // Frame 1 is a quarter of the way from 0 to 100, so 25; frame 10 is halfway from 20 to 200, so
    // 110.
    VecFixture linear(Zigzag(false));
    const struct {
        float t;
        float x;
    } lines[] = {{0, 0}, {1, 25}, {2, 50}, {4, 100}, {6, 60}, {8, 20}, {10, 110}, {12, 200}};
    for (const auto& c : lines) EXPECT_FLOAT_EQ(linear.d.GetFrame(c.t).x, c.x) << c.t;

    VecFixture curved(Zigzag(true));
    // The flagged key sits at frame 4, so frames 2 and 6 lie in the segments on either side of it.
    // Frame 10 is between two unflagged keys and stays on the line.
    for (const float t : {2.0f, 6.0f}) EXPECT_GT(std::fabs(curved.d.GetFrame(t).x - linear.d.GetFrame(t).x), 1.0f) << t;
    EXPECT_FLOAT_EQ(curved.d.GetFrame(10.0f).x, 110.0f);
    EXPECT_FLOAT_EQ(curved.d.GetFrame(4.0f).x, 100.0f);
}

TEST(EVec3Decomp, EachAxisKeepsItsOwnRangeAndOffset)
{
    // A range of 0 pins x to its offset 7 whatever is stored. For y, 51 / 255 * 10 - 1 = 1, and
    // for z, 255 / 255 * 2 + 3 = 5.
    VecFixture f({VecKey(0, 255, 255, 0), VecKey(1, 0, 51, 255)}, {4, 0, 8, {}}, {0, 10, 2}, {7, -1, 3});
    for (const float t : {0.0f, 0.5f, 2.0f}) EXPECT_FLOAT_EQ(f.d.GetFrame(t).x, 7.0f) << t;
    EXPECT_FLOAT_EQ(f.d.GetFrame(0.0f).y, 9.0f);
    EXPECT_FLOAT_EQ(f.d.GetFrame(2.0f).y, 1.0f);
    EXPECT_FLOAT_EQ(f.d.GetFrame(2.0f).z, 5.0f);
}

TEST(EVec3Decomp, RawComponentsAreStillScaledAndShifted)
{
    VecFixture f({VecKey(0, RawFloatBits(1.5f), RawFloatBits(-2.0f), RawFloatBits(0.25f)), VecKey(0, 0, 0, 0)},
                 {0, 0, 0, {}}, {2, 3, 4}, {1, 0, -1});
    // Range and offset still apply: 1.5 * 2 + 1 = 4, -2 * 3 + 0 = -6 and 0.25 * 4 - 1 = 0.
    const EVec3 v = f.d.GetFrame(0.0f);
    EXPECT_FLOAT_EQ(v.x, 4.0f);
    EXPECT_FLOAT_EQ(v.y, -6.0f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
}

TEST(EVec3Decomp, OutsideItsFramesOrUnboundItGivesZero)
{
    VecFixture f(Zigzag(false));
    // Moves the decoder to key 1, at frame 4, so the loop can see that a refused frame leaves the
    // current key alone.
    f.d.GetFrame(5.0f);
    for (const float t : {-1.0f, 12.5f, NAN}) {
        const EVec3 v = f.d.GetFrame(t);
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.y, 0.0f);
        EXPECT_EQ(f.d.m_currentKeyframe, 1);
    }
    VecFixture cut(Zigzag(false), {4, 0, 8, 5});
    EXPECT_EQ(cut.d.m_pData, nullptr);
    // The first key's y is 10, so a zero here cannot be a decoded value.
    EXPECT_EQ(cut.d.GetFrame(0.0f).y, 0.0f);
}

// A channel too long to be held decoded plays from its stream; its first
// keys as a channel of their own are held decoded. Up to the last key whose
// neighbours both channels share, the two must agree to the bit, forwards
// and backwards.
TEST(EVec3Decomp, KeysHeldDecodedPlayExactlyAsKeysReadFromTheStream)
{
    AnimKeySeeds seeds{1070};
    std::vector<AnimChannelKey> keys;
    for (int k = 0; k < 1100; ++k) {
        AnimChannelKey key =
            VecKey(k == 0 ? 0 : seeds.Next(8), seeds.Next(256), seeds.Next(256), seeds.Next(256), seeds.Next(2) == 0);
        // The cast makes the subtraction signed, so a draw of 0 gives a bias of -7.
        key.bias = int32_t(seeds.Next(15)) - 7;
        keys.push_back(key);
    }
    const AnimChannelHead head{3, 4, 8, {}};
    VecFixture streamed(keys, head, {3, 5, 7}, {-1, 0, 2});
    VecFixture held(std::vector<AnimChannelKey>(keys.begin(), keys.begin() + 40), head, {3, 5, 7}, {-1, 0, 2});
    // The short channel ends at key 39. Key 38 still has both neighbours there, but a curve into
    // key 39 could depend on key 40, which that channel lacks.
    for (const float t : TimesForthAndBack(keys, 38)) {
        const EVec3 a = streamed.d.GetFrame(t);
        const EVec3 b = held.d.GetFrame(t);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(a[i], b[i]) << "t " << t << " component " << i;
    }
}

TEST(EVisInfoDecomp, ReadsTheBitOfTheTruncatedFrameAndHiddenPastTheStream)
{
    AnimBitWriter w;
    w.Put(0, 5);
    WriteVisibilityChannel(w, {true, false, true, false});
    // Frame 4 lies past the four frames written and reads this bit, so it comes out visible: the
    // channel has no end of its own.
    w.PutBit(true);  // the next channel's first bit
    EBitArray bits;
    LoadAnimStream(bits, w);
    EVisInfoDecomp d;
    EXPECT_FALSE(d.GetFrame(0.0f));
    d.Init(&bits, 5);
    // 2.9 tells truncation from rounding: frame 2 is visible and frame 3 is hidden.
    const struct {
        float t;
        bool visible;
    } cases[] = {{0, true}, {1.5f, false}, {2.9f, true}, {3.0f, false}, {4.0f, true}, {5.0f, false}, {1e9f, false}};
    for (const auto& c : cases) EXPECT_EQ(d.GetFrame(c.t), c.visible) << c.t;
}

}  // namespace
