// The frame effects' state machine and fades, the manager's three effects,
// and the tuning rows read from their stored bytes.
#include "common/base/core/StoredRecord.h"
#include "common/engine/effects/FrameEffectsData.h"
#include "common/engine/effects/FrameEffectsManager.h"

#include <gtest/gtest.h>

namespace {

// Drives the three frame effects through stopped, fading in, running and fading out, and reads
// back their current settings after each update. A manager is started afresh for each test and
// owns the access to the effects. The usual order is to set a target and a fade time, call Enable,
// then let Update move the elapsed time; the blend and the state both follow from that time. The
// last tests check the interpolation the fades rely on and the rows that settings are read from.
class FrameEffectTest : public testing::Test {
protected:
    void SetUp() override { manager.Init(); }
    FrameEffectsManager manager;
};

TEST_F(FrameEffectTest, AfterInitEveryEffectIsStoppedWithDefaultSettings)
{
    ASSERT_NE(manager.MotionBlurObject(), nullptr);
    ASSERT_NE(manager.BloomObject(), nullptr);
    ASSERT_NE(manager.DepthOfFieldObject(), nullptr);
    // The casts bring three different effect types to their common base so one loop can check
    // them.
    for (const FrameEffect* e : {static_cast<FrameEffect*>(manager.MotionBlurObject()),
                                 static_cast<FrameEffect*>(manager.BloomObject()),
                                 static_cast<FrameEffect*>(manager.DepthOfFieldObject())}) {
        EXPECT_EQ(e->GetEffectState(), FrameEffect::kNotRunning);
        EXPECT_EQ(e->GetElapsedTime(), -1.0f);
    }
    const MotionBlurSettings& blur = manager.MotionBlurObject()->GetCurrentSettings();
    EXPECT_EQ(blur.m_colorOffset, 0.12f);
    EXPECT_EQ(blur.m_previousFrameBlendAmount, 0.7f);
    const BloomSettings& bloom = manager.BloomObject()->GetCurrentSettings();
    EXPECT_EQ(bloom.m_bloomThreshold, 0.9f);
    EXPECT_EQ(bloom.m_bloomFrameBlends[3][1], 1.0f);
    const DepthOfFieldSettings& dof = manager.DepthOfFieldObject()->GetCurrentSettings();
    EXPECT_EQ(dof.m_tint, EVec3(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(dof.m_blurFactor, 1.0f);
    // After this the manager hands out null, so the references taken above must not be used again.
    manager.Shutdown();
    EXPECT_EQ(manager.BloomObject(), nullptr);
}

TEST_F(FrameEffectTest, TurningOffAStoppedEffectKeepsItStoppedWithItsElapsedTime)
{
    Bloom& bloom = *manager.BloomObject();
    // Time moves on even while stopped, from -1 to -0.5. Turning off an effect that is not running
    // must neither begin a fade-out nor reset that time.
    bloom.Update(0.5f, nullptr);
    bloom.Enable(false);
    EXPECT_EQ(bloom.GetEffectState(), FrameEffect::kNotRunning);
    EXPECT_EQ(bloom.GetElapsedTime(), -0.5f);
}

TEST_F(FrameEffectTest, ABloomFadingInIsHalfwayAtHalfTimeAtItsTargetNearTheEndAndRunningAtTheEnd)
{
    Bloom& bloom = *manager.BloomObject();
    BloomSettings target;
    target.m_bloomThreshold = 0.5f;
    target.m_frameAmp = 3.0f;
    bloom.SetTargetSettings(target);
    bloom.SetFadeInTime(2.0f);
    bloom.Enable(true);
    bloom.Update(1.0f, nullptr);
    // Halfway from the default 0.9 to the target 0.5. Only the threshold is blended here; the
    // amplitude has already jumped to its target.
    EXPECT_FLOAT_EQ(bloom.GetCurrentSettings().m_bloomThreshold, 0.7f);
    EXPECT_EQ(bloom.GetCurrentSettings().m_frameAmp, 3.0f) << "the rest at once";
    EXPECT_EQ(bloom.GetEffectState(), FrameEffect::kFadingIn);
    // 2^-11 s is about 0.0005 s, so the blend is within 1 ms of its end and gives the target
    // exactly, while the state still waits for the full 2 s. Powers of two are used because these
    // steps add up to exactly 2 in a float; decimal fractions might fall just short.
    bloom.Update(1.0f - 0x1p-11f, nullptr);  // 1.9995 s in all
    EXPECT_EQ(bloom.GetCurrentSettings().m_bloomThreshold, 0.5f);
    EXPECT_EQ(bloom.GetEffectState(), FrameEffect::kFadingIn);
    bloom.Update(0x1p-11f, nullptr);  // exactly 2 s
    EXPECT_EQ(bloom.GetEffectState(), FrameEffect::kRunning);
}

TEST_F(FrameEffectTest, AMotionBlurFadingOutEndsAtZeroAndDropsItsLevelAtOnce)
{
    MotionBlur& blur = *manager.MotionBlurObject();
    blur.SetTargetSettings({0.5f, 0.9f, 3});
    blur.Enable(true);
    blur.Update(0.1f, nullptr);
    ASSERT_EQ(blur.GetCurrentSettings().m_downSampleLevel, 3);
    ASSERT_EQ(blur.GetEffectState(), FrameEffect::kRunning) << "fade time 0 ends at the first update";
    blur.SetFadeOutTime(1.0f);
    blur.Enable(false);
    blur.Update(0.25f, nullptr);
    // The level is a whole number and is not blended: it goes to 0 on the first update of the
    // fade-out.
    EXPECT_EQ(blur.GetCurrentSettings().m_downSampleLevel, 0);
    // A quarter of the way from 0.5 to 0: 0.5 * 0.75 = 0.375.
    EXPECT_FLOAT_EQ(blur.GetCurrentSettings().m_colorOffset, 0.375f);
    // Takes the fade to 1.25 s, past its 1 s length; the values must stop at 0 and not run on
    // below it.
    blur.Update(1.0f, nullptr);
    EXPECT_EQ(blur.GetCurrentSettings().m_colorOffset, 0.0f);
    EXPECT_EQ(blur.GetCurrentSettings().m_previousFrameBlendAmount, 0.0f);
    EXPECT_EQ(blur.GetEffectState(), FrameEffect::kNotRunning);
}

TEST_F(FrameEffectTest, ANewTargetDuringAFadeMovesItsEndNotItsStart)
{
    DepthOfField& dof = *manager.DepthOfFieldObject();
    DepthOfFieldSettings target;
    target.m_blurFactor = 0.0f;
    dof.SetTargetSettings(target);
    dof.SetFadeInTime(2.0f);
    dof.Enable(true);
    dof.Update(0.5f, nullptr);
    EXPECT_FLOAT_EQ(dof.GetCurrentSettings().m_blurFactor, 0.75f);
    // The fade keeps its start value of 1 and its elapsed time. At 1 s of 2 the blur is 1 + (3 -
    // 1) * 0.5 = 2; starting again from the current 0.75 would give a different value.
    target.m_blurFactor = 3.0f;
    target.m_tint = EVec3(0.0f);
    dof.SetTargetSettings(target);
    dof.Update(0.5f, nullptr);
    EXPECT_FLOAT_EQ(dof.GetCurrentSettings().m_blurFactor, 2.0f) << "from 1 toward 3, halfway";
    EXPECT_FLOAT_EQ(dof.GetCurrentSettings().m_tint.x, 0.35f);
}

TEST_F(FrameEffectTest, DepthOfFieldFadesOutToAWhiteTintAndNoBlur)
{
    DepthOfField& dof = *manager.DepthOfFieldObject();
    dof.Enable(true);
    // With no fade-in time set, an update of zero length is enough to end the fade-in, so the
    // fade-out starts from the default tint of 0.7.
    dof.Update(0.0f, nullptr);
    dof.SetFadeOutTime(1.0f);
    dof.Enable(false);
    dof.Update(0.5f, nullptr);
    // Halfway from 0.7 to 1. The fade-out goes to white, not to zero as the blur factor does.
    EXPECT_FLOAT_EQ(dof.GetCurrentSettings().m_tint.y, 0.85f);
    dof.Update(0.5f, nullptr);
    EXPECT_EQ(dof.GetCurrentSettings().m_tint, EVec3(1.0f));
    EXPECT_EQ(dof.GetCurrentSettings().m_blurFactor, 0.0f);
}

TEST(InterpolateLinearTest, ShortSpansAndTheLastMillisecondGiveTheEnd)
{
    // The end wins over the start: in the first two cases t is at the start as well, yet the
    // result is 10, because a span under 1 ms counts as already over. The last case is the plain
    // blend, 10 * 0.5 / 2 = 2.5.
    const struct {
        float t0, t1, t, expected;
    } cases[] = {
        {0, 0.0005f, 0, 10},   // span under 1 ms
        {0, -0.0005f, 0, 10},  // either sign
        {0, 2, 1.9995f, 10},   // within 1 ms of the end
        {0, 2, 0.0005f, 0},    // within 1 ms of the start
        {0, 2, 0.5f, 2.5f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(InterpolateLinear(0.0f, 10.0f, c.t0, c.t1, c.t), c.expected) << c.t;
}

TEST(FrameEffectsDataTest, RowsGiveTheirSettingsAndFadeTimesInTheStoredOrder)
{
    TStoredRecord<FrameEffectsBloomDataElementLayout> bloom;
    using BL = FrameEffectsBloomDataElementLayout;
    bloom.Set<BL::bloomThreshold>(0.25f);
    // The digits are row 2, column 1; a reader that swapped them would put the 7 in [1][2].
    bloom.Set<BL::bloomFrameBlends21>(7.0f);
    bloom.Set<BL::fadeOutTime>(1.5f);
    const FrameEffectsBloomDataElement bloomRow(bloom.Bytes());
    EXPECT_EQ(bloomRow.Settings().m_bloomThreshold, 0.25f);
    EXPECT_EQ(bloomRow.Settings().m_bloomFrameBlends[2][1], 7.0f);
    EXPECT_EQ(bloomRow.FadeOutTime(), 1.5f);

    TStoredRecord<FrameEffectsDepthOfFieldDataElementLayout> dof;
    using DL = FrameEffectsDepthOfFieldDataElementLayout;
    dof.Set<DL::downSampleLevel>(2);
    // The tint is stored as separate fields and read back as a vector, with B in z.
    dof.Set<DL::tintB>(0.5f);
    dof.Set<DL::fadeInTime>(3.0f);
    const FrameEffectsDepthOfFieldDataElement dofRow(dof.Bytes());
    EXPECT_EQ(dofRow.Settings().m_downSampleLevel, 2);
    EXPECT_EQ(dofRow.Settings().m_tint.z, 0.5f);
    EXPECT_EQ(dofRow.FadeInTime(), 3.0f);
    // The level is the first field, four bytes wide, so a value of 2 stored high byte first has
    // its 2 in byte 3.
    EXPECT_EQ(dof.Bytes()[3], 2) << "big-endian";

    TStoredRecord<FrameEffectsMotionBlurDataElementLayout> blur;
    blur.Set<FrameEffectsMotionBlurDataElementLayout::downSampleLevel>(4);
    EXPECT_EQ(FrameEffectsMotionBlurDataElement(blur.Bytes()).Settings().m_downSampleLevel, 4);
}

}  // namespace
