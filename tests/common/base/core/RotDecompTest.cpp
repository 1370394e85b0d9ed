/*
 * Checks how rotation channels play back from a bit stream, both keys of three quaternion
 * components and keys holding one angle about a fixed axis. The two fixtures write a selector bit
 * and a channel, load the bits and bind the decoder at bit 1; the tests then ask for frames or
 * look at the decoder's controls, cache and position. A key's delta is its gap from the previous
 * key less one, so delta 3 after frame 0 puts a key on frame 4. The last test fills the fixed pool
 * of decoders to see where the next one is allocated.
 */
#include "common/base/core/RotDecomp.h"

#include "common/base/tovalloc/OvHeap.h"
#include "common/base/tovalloc/RotAnimDecompPool.h"
#include "tests/common/base/core/AnimStreamFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr uint32_t kQuatBits = 16;

// Only the sign of w goes into the key; its size follows from unit length, so x, y and z must have
// squares summing to at most 1.
AnimChannelKey QuatKey(uint32_t delta, float x, float y, float z, bool wNegative = false, bool smooth = false)
{
    AnimChannelKey k;
    k.delta = delta;
    k.smooth = smooth;
    k.v = {QuantiseSigned(x, kQuatBits), QuantiseSigned(y, kQuatBits), QuantiseSigned(z, kQuatBits)};
    k.wNegative = wNegative;
    return k;
}

struct RotFixture {
    EBitArray bits;
    ERotDecomp d;
    // The default head gives 4 bits to a delta, none to a bias and 16 to each component. The
    // selector is a single bit, which is why Init starts at bit 1.
    explicit RotFixture(const std::vector<AnimChannelKey>& keys, AnimChannelHead head = {4, 0, kQuatBits, {}})
    {
        AnimBitWriter w;
        WriteRotSelector(w, false);
        WriteRotChannel(w, head, keys);
        LoadAnimStream(bits, w);
        d.Init(&bits, 1);
    }
};

// Compares component by component, so q and -q count as different although they are the same
// rotation. A tolerance of 0 demands exact equality.
void ExpectQuatNear(const EQuat& q, const EQuat& want, float tolerance, const char* what)
{
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(q[i], want[i], tolerance) << what << " component " << i;
}

EQuat Normalised(float x, float y, float z, float w)
{
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    return {x / n, y / n, z / n, w / n};
}

const float kS45 = std::sin(0.7853982f / 2.0f);
const float kC45 = std::cos(0.7853982f / 2.0f);

TEST(ERotDecomp, WithoutSmoothKeysASegmentIsTheNormalisedLinearBlend)
{
    // The identity, then 45 degrees about z.
    RotFixture f({QuatKey(0, 0, 0, 0), QuatKey(3, 0, 0, kS45)});
    ExpectQuatNear(f.d.GetFrame(0.0f), {0, 0, 0, 1}, 1e-4f, "key 0");
    ExpectQuatNear(f.d.GetFrame(4.0f), {0, 0, kS45, kC45}, 1e-4f, "key 1");
    // Frame 1 of 4 weighs the keys 0.75 and 0.25. The blend, about (0, 0, 0.096, 0.981), is
    // shorter than a unit quaternion and must be scaled back to length 1.
    ExpectQuatNear(f.d.GetFrame(1.0f), Normalised(0, 0, 0.25f * kS45, 0.75f + 0.25f * kC45), 1e-4f, "a quarter");
}

TEST(ERotDecomp, TwoKeysWithBiasZeroHaveBothControlsAtTheNormalisedMidpoint)
{
    // The smooth flag on key 0 is enough to give the segment its two control quaternions, the one
    // leaving key 0 and the one arriving at key 1.
    RotFixture f({QuatKey(0, 0, 0, 0, false, true), QuatKey(3, 0, 0, kS45)});
    const EQuat mid = Normalised(0, 0, 0.5f * kS45, 0.5f + 0.5f * kC45);
    ExpectQuatNear(f.d.m_bn, mid, 1e-4f, "outgoing control");
    ExpectQuatNear(f.d.m_anp1, mid, 1e-4f, "incoming control");
    ExpectQuatNear(f.d.GetFrame(0.0f), {0, 0, 0, 1}, 1e-4f, "through key 0");
    ExpectQuatNear(f.d.GetFrame(4.0f), {0, 0, kS45, kC45}, 1e-4f, "through key 1");
    // Both keys turn about z, so a curve between them may not pick up any x or y.
    const EQuat q = f.d.GetFrame(2.0f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
}

// Three keys about different axes: a smooth flag on either key of a segment
// curves it, leaving it off the linear blend.
TEST(ERotDecomp, ASmoothFlagOnEitherKeyCurvesItsSegment)
{
    const auto keys = [](bool smooth0, bool smooth1) {
        return std::vector<AnimChannelKey>{QuatKey(0, 0, 0, 0, false, smooth0), QuatKey(3, 0.3f, 0, 0, false, smooth1),
                                           QuatKey(3, 0.3f, 0.3f, 0)};
    };
    RotFixture linear(keys(false, false));
    // Frame 1.5 lies inside the first segment, frames 0 to 4, away from its middle and its ends.
    const EQuat straight = linear.d.GetFrame(1.5f);
    for (const auto& [s0, s1] : {std::pair{true, false}, std::pair{false, true}}) {
        RotFixture curved(keys(s0, s1));
        const EQuat q = curved.d.GetFrame(1.5f);
        EXPECT_GT(std::fabs(q.x - straight.x) + std::fabs(q.y - straight.y), 1e-3f) << s0 << s1;
        ExpectQuatNear(curved.d.GetFrame(4.0f), linear.d.GetFrame(4.0f), 1e-6f, "still through key 1");
    }
}

TEST(ERotDecomp, RawComponentsRebuildWFromTheSignBit)
{
    AnimChannelKey a;
    // Width 0 in the head means raw 32-bit floats. With x = 0.6 and the other two zero, w is the
    // root of 1 - 0.36, and the sign bit makes it -0.8.
    a.v = {RawFloatBits(0.6f), 0, 0};
    a.wNegative = true;
    AnimChannelKey b = a;
    b.delta = 0;
    RotFixture f({a, b}, {0, 0, 0, {}});
    EXPECT_EQ(f.d.m_nBitsQuat, 32);
    ExpectQuatNear(f.d.GetFrame(0.0f), {0.6f, 0, 0, -0.8f}, 1e-6f, "raw key");
}

TEST(ERotDecomp, KeysDecodedByTheCursorStayInAFourEntryCacheOldestReplacedFirst)
{
    std::vector<AnimChannelKey> keys;
    for (int i = 0; i < 8; ++i) keys.push_back(QuatKey(i == 0 ? 0 : 1, 0.05f * float(i), 0, 0));
    RotFixture f(keys);
    ERotKeyframe kf{};
    // Five reads through four entries: key 4 has to push out key 0, leaving keys 1 to 4.
    for (int k : {0, 1, 2, 3, 4}) f.d.GetKeyframe(k, kf);
    int cached = 0;
    for (int k = 0; k < 8; ++k) cached += f.d.GetCachedKeyFrame(k) != nullptr;
    EXPECT_EQ(cached, 4);
    EXPECT_EQ(f.d.GetCachedKeyFrame(0), nullptr);
    ASSERT_NE(f.d.GetCachedKeyFrame(4), nullptr);
    // Every delta after the first is 1, so keys are two frames apart and key 4 is at frame 8.
    EXPECT_EQ(f.d.GetCachedKeyFrame(4)->kf.time, 8);
    f.d.Reset();
    for (int k = 3; k < 8; ++k) EXPECT_EQ(f.d.GetCachedKeyFrame(k), nullptr) << k;
}

// A channel too long to be held decoded plays from its stream; its first
// keys as a channel of their own are held decoded. Up to the last key whose
// neighbours both channels share, the two must agree to the bit, forwards
// and backwards.
TEST(ERotDecomp, KeysHeldDecodedPlayExactlyAsKeysReadFromTheStream)
{
    AnimKeySeeds seeds{107};
    std::vector<AnimChannelKey> keys;
    for (int k = 0; k < 1100; ++k) {
        AnimChannelKey key = QuatKey(k == 0 ? 0 : seeds.Next(8), float(seeds.Next(1000)) / 2000.0f,
                                     float(seeds.Next(1000)) / 2000.0f, 0.1f, seeds.Next(2) == 0, seeds.Next(2) == 0);
        // Biases run from -7 to 7, which fits the 4-bit signed field in the head below, as deltas
        // under 8 fit its 3 bits.
        key.bias = int32_t(seeds.Next(15)) - 7;
        keys.push_back(key);
    }
    const AnimChannelHead head{3, 4, kQuatBits, {}};
    RotFixture streamed(keys, head);
    // Key 39 ends this channel but has a following key in the long one, so its tangents may
    // differ. Key 38 is the last with the same neighbours in both, hence the limit of 38 below.
    RotFixture held(std::vector<AnimChannelKey>(keys.begin(), keys.begin() + 40), head);
    for (const float t : TimesForthAndBack(keys, 38)) {
        const EQuat a = streamed.d.GetFrame(t);
        const EQuat b = held.d.GetFrame(t);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(a[i], b[i]) << "t " << t << " component " << i;
    }
}

struct OneDofFixture {
    EBitArray bits;
    ERotDecomp1Dof d;
    // Here the selector bit is set and the axis is fixed to z, so a frame's angle a shows up as z
    // = sin(a/2) and w = cos(a/2).
    OneDofFixture(const std::vector<AnimChannelKey>& keys, AnimChannelHead head, float range, float offset)
    {
        AnimBitWriter w;
        WriteRotSelector(w, true);
        WriteRot1DofChannel(w, {0.0f, 0.0f, 1.0f}, head, range, offset, keys);
        LoadAnimStream(bits, w);
        d.Init(&bits, 1);
    }
};

// The field is taken as it stands: float bits when the head's value width is 0, otherwise a
// quantised step.
AnimChannelKey AngleKey(uint32_t delta, uint32_t field)
{
    AnimChannelKey k;
    k.delta = delta;
    k.v[0] = field;
    return k;
}

TEST(ERotDecomp1Dof, AnglesAcrossPiTurnTheShortWay)
{
    // From 3 to -3 the short way is up to -3 + 2 pi = 3.283. Halfway is pi, whose quaternion is z
    // = 1, w = 0; a plain blend of the numbers would give angle 0.
    OneDofFixture f({AngleKey(0, RawFloatBits(3.0f)), AngleKey(1, RawFloatBits(-3.0f))}, {4, 0, 0, {}}, 0, 0);
    const EQuat mid = f.d.GetFrame(1.0f);
    EXPECT_NEAR(mid.w, 0.0f, 1e-4f);  // half a turn: the long way would pass the identity
    EXPECT_NEAR(mid.z, 1.0f, 1e-4f);
    // Key 1 is reached as -3 + 2 pi, the same turn as -3.
    const EQuat end = f.d.GetFrame(2.0f);
    // The sign of w tells the two forms apart: cos(3.283 / 2) is about -0.071, while cos(-3 / 2)
    // would be +0.071.
    EXPECT_NEAR(end.w, std::cos((6.2831855f - 3.0f) / 2.0f), 1e-5f);
}

TEST(ERotDecomp1Dof, RawAnglesSkipTheRangeAndOffset)
{
    // Range 100 and offset 50 would make these angles 50 and 150 if they were applied. A scalar
    // channel does apply them to raw values, so the two decoders differ here.
    OneDofFixture f({AngleKey(0, RawFloatBits(0.0f)), AngleKey(0, RawFloatBits(1.0f))}, {0, 0, 0, {}}, 100.0f, 50.0f);
    ASSERT_NE(f.d.m_pData, nullptr);
    EXPECT_EQ(f.d.m_startDataPos, 1 + 195);
    const EQuat q = f.d.GetFrame(1.0f);
    EXPECT_NEAR(q.z, std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::cos(0.5f), 1e-6f);

    // With 8 bits, step 0 gives the offset, -1, and step 255 gives -1 + 2 = 1 radian.
    OneDofFixture quantised({AngleKey(0, 0), AngleKey(0, 255)}, {0, 0, 8, {}}, 2.0f, -1.0f);
    EXPECT_NEAR(quantised.d.GetFrame(0.0f).z, std::sin(-0.5f), 1e-6f);
    EXPECT_NEAR(quantised.d.GetFrame(1.0f).z, std::sin(0.5f), 1e-6f);
}

// A raw angle far beyond a turn is brought within half a turn at once.
TEST(ERotDecomp1Dof, HugeRawAnglesDoNotKeepItTurning)
{
    EXPECT_FLOAT_EQ(WrapAngle(3.0f, 0.0f), 3.0f);
    // The second argument is the angle to stay near: -3 is more than half a turn from 3, so it
    // gains a full turn.
    EXPECT_FLOAT_EQ(WrapAngle(-3.0f, 3.0f), -3.0f + 6.2831855f);
    // Floats near 1e30 are about 7.6e22 apart, so taking away one turn at a time would leave the
    // value unchanged and a loop doing so would not end.
    EXPECT_LE(std::fabs(WrapAngle(1e30f, 0.0f)), 3.1415927f);
    OneDofFixture f({AngleKey(0, RawFloatBits(1e30f)), AngleKey(0, RawFloatBits(-1e30f))}, {0, 0, 0, {}}, 0, 0);
    const EQuat q = f.d.GetFrame(0.5f);
    EXPECT_TRUE(std::isfinite(q.w));
}

TEST(RotationDecoders, TimesOutOfRangeGiveTheIdentity)
{
    // The last frame is 3 and no key is the identity, so an identity result can't come from a key.
    // NaN is in the list because it fails every ordered comparison, and a range check must still
    // turn it away.
    RotFixture full({QuatKey(0, 0.5f, 0, 0), QuatKey(2, 0.5f, 0.1f, 0)});
    OneDofFixture oneAxis({AngleKey(0, 10), AngleKey(2, 20)}, {4, 0, 8, {}}, 1.0f, 0.0f);
    for (const float t : {-0.5f, 3.5f, NAN}) {
        ExpectQuatNear(full.d.GetFrame(t), {0, 0, 0, 1}, 0.0f, "full");
        ExpectQuatNear(oneAxis.d.GetFrame(t), {0, 0, 0, 1}, 0.0f, "one axis");
    }
    RotFixture bad({QuatKey(0, 0.5f, 0, 0)});
    ExpectQuatNear(bad.d.GetFrame(0.0f), {0, 0, 0, 1}, 0.0f, "one key");
    // A 7-bit bias is scaled by 1/63; by the same rule a 1-bit one would divide by zero, so the
    // channel is refused.
    OneDofFixture badBias({AngleKey(0, 10), AngleKey(2, 20)}, {4, 1, 8, {}}, 1.0f, 0.0f);
    ExpectQuatNear(badBias.d.GetFrame(0.0f), {0, 0, 0, 1}, 0.0f, "bias width 1");
}

TEST(ERotDecomp, The1051stDecoderComesFromMainHeapAndGoesBackThere)
{
    ProtectedAllocPool& pool = g_poolRotAnimDecompObjects;
    const uint32_t inUse = pool.GetBlocksInUse();
    std::vector<ERotDecomp*> decoders;
    // Starts from the blocks already taken, so the loop fills exactly what is left of the pool.
    for (uint32_t i = inUse; i < kRotAnimDecompObjectCount; ++i) {
        decoders.push_back(new ERotDecomp());
        ASSERT_TRUE(pool.BlockIsInPool(decoders.back()));
    }
    auto* const extra = new ERotDecomp();
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(pool.BlockIsInPool(extra));
    EXPECT_EQ(MainHeap()->FindHeapForAddress(extra), MainHeap());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(extra) % 16, 0u);
    EXPECT_EQ(extra->m_pData, nullptr);
    delete extra;
    // The pool is still full after the extra decoder is deleted, so that block was not handed to
    // the pool.
    EXPECT_EQ(pool.GetBlocksInUse(), kRotAnimDecompObjectCount);
    for (ERotDecomp* d : decoders) delete d;
    EXPECT_EQ(pool.GetBlocksInUse(), inUse);
}

}  // namespace
