// SkillMeterParams: the tuning and the shared bob and spin of the skill
// gauge floating over a person's head. The person drawable advances the bob
// and spin once a frame for the selected person; the sprite renderer reads
// them and the colours when it draws the gauge. Application thread only.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

struct SkillMeterParams {
    static inline float fBobDur = 0.5f;
    static inline float bobrange[2] = {-0.012f, 0.012f};
    // Indices into bobrange, swapped at the end of each bob.
    static inline int32_t pbobS0 = 0;
    static inline int32_t pbobS1 = 1;
    static inline float fpbobtime = 0.0f;
    static inline float fBobHeight = 0.0f;
    // Radians.
    static inline float fRotateZ = 0.0f;
    static inline float fTranslateZ = 0.3f;
    static inline EVec3 vSkillMeterColor{0.12f, 0.12f, 1.0f};
    static inline EVec3 vRepairMeterColor{0.25f, 0.6f, 0.25f};
    static inline float OuterColorScaler = 1.2f;

    // One frame of game time g: the bob ping-pongs between the two ends of
    // bobrange, one way a second, and the fill spins at 3 radians a second.
    static void UpdateBobAndRotation(float g);
    static void ResetForTest();
};
