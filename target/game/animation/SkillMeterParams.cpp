/*
 * Advances one static bob and spin by the frame's game time, so whatever reads them sees the same
 * phase.
 */
#include "target/game/animation/SkillMeterParams.h"

#include "common/base/core/MathUtil.h"

#include <numbers>
#include <utility>

void SkillMeterParams::UpdateBobAndRotation(float g)
{
    fpbobtime += g;
    if (fpbobtime > 2.0f * fBobDur) {
        fpbobtime = 0.0f;
        std::swap(pbobS0, pbobS1);
    }
    // The weight runs from 0 to 1 over twice fBobDur: with 0.5, a time of 0.25 gives 0.25.
    fBobHeight = BlendFloat(0.5f * fpbobtime / fBobDur, bobrange[pbobS0], bobrange[pbobS1]);
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    fRotateZ += 3.0f * g;
    if (fRotateZ < 0.0f) fRotateZ = kTwoPi;
    else if (fRotateZ > kTwoPi) fRotateZ = 0.0f;
}

void SkillMeterParams::ResetForTest()
{
    pbobS0 = 0;
    pbobS1 = 1;
    fpbobtime = 0.0f;
    fBobHeight = 0.0f;
    fRotateZ = 0.0f;
}
