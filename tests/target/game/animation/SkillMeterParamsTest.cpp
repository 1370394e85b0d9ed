#include "target/game/animation/SkillMeterParams.h"

#include <gtest/gtest.h>

#include <numbers>

TEST(SkillMeterParamsTest, TheBobPingPongsOneWayASecondAndTheSpinWraps)
{
    SkillMeterParams::ResetForTest();
    SkillMeterParams::UpdateBobAndRotation(0.5f);
    EXPECT_NEAR(SkillMeterParams::fBobHeight, 0.0f, 1e-6f);
    EXPECT_NEAR(SkillMeterParams::fRotateZ, 1.5f, 1e-6f);
    SkillMeterParams::UpdateBobAndRotation(0.5f);
    EXPECT_NEAR(SkillMeterParams::fBobHeight, 0.012f, 1e-6f);
    // Past one second the bob starts back from the other end.
    SkillMeterParams::UpdateBobAndRotation(0.25f);
    EXPECT_EQ(SkillMeterParams::pbobS0, 1);
    EXPECT_NEAR(SkillMeterParams::fpbobtime, 0.0f, 1e-6f);
    EXPECT_NEAR(SkillMeterParams::fBobHeight, 0.012f, 1e-6f);
    SkillMeterParams::UpdateBobAndRotation(0.5f);
    EXPECT_NEAR(SkillMeterParams::fBobHeight, 0.0f, 1e-6f);

    // 6.75 radians is past 2π: the spin starts again from 0, not from the rest.
    EXPECT_NEAR(SkillMeterParams::fRotateZ, 5.25f, 1e-5f);
    SkillMeterParams::UpdateBobAndRotation(0.5f);
    EXPECT_FLOAT_EQ(SkillMeterParams::fRotateZ, 0.0f);
    SkillMeterParams::UpdateBobAndRotation(2.0f);
    EXPECT_NEAR(SkillMeterParams::fRotateZ, 6.0f, 1e-5f);
    SkillMeterParams::ResetForTest();
}
