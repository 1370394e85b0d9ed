/*
 * Clamps each pad's sticks and triggers in place, taking the dead zone off what remains so that
 * values start from 0 at its edge instead of jumping. A read must be clamped only once, since a
 * second call would subtract the dead zone again.
 */
#include "common/engine/ngc/PADClamp.h"

#include "common/base/core/Numeric.h"

#include <cmath>

namespace {

constexpr int32_t kStickDeadZone = 15;
constexpr int32_t kMainStickRadius = 56;
constexpr int32_t kSubStickRadius = 44;
constexpr uint8_t kTriggerDeadBand = 30;
constexpr uint8_t kTriggerMax = 180;

}  // namespace

void ClampGenericStick(int8_t* x, int8_t* y, int32_t deadZone, int32_t outerRadius)
{
    const int32_t ix = *x;
    const int32_t iy = *y;
    // Comparing squares needs no root and stops a centred stick before the division by its length.
    // That relies on a dead zone above 0.
    if (ix * ix + iy * iy < deadZone * deadZone) {
        *x = 0;
        *y = 0;
        return;
    }
    // The exact root where the console took its estimate.
    const float length = std::sqrt(float(ix * ix + iy * iy));
    // With dead zone 15 and radius 56, a stick at 60, 80 has length 100, keeps 56 - 15 = 41 and
    // becomes 24.6, 32.8 before conversion.
    const float kept = (length < float(outerRadius) ? length : float(outerRadius)) - float(deadZone);
    *x = ConsoleFloatToS8(float(ix) / length * kept);
    *y = ConsoleFloatToS8(float(iy) / length * kept);
}

void ClampGenericTrigger(uint8_t* trigger, uint8_t deadBand, uint8_t max)
{
    // With the limits used here, 30 gives 0, 31 gives 1, and 180 or more gives 150.
    if (*trigger <= deadBand) {
        *trigger = 0;
        return;
    }
    *trigger = uint8_t((*trigger > max ? max : *trigger) - deadBand);
}

void PADClampCircle(PADStatus status[PAD_MAX_CONTROLLERS])
{
    for (int32_t chan = 0; chan < PAD_MAX_CONTROLLERS; ++chan) {
        PADStatus& s = status[chan];
        // A pad whose read failed keeps its values untouched.
        if (s.err != PAD_ERR_NONE) continue;
        ClampGenericStick(&s.stickX, &s.stickY, kStickDeadZone, kMainStickRadius);
        ClampGenericStick(&s.substickX, &s.substickY, kStickDeadZone, kSubStickRadius);
        ClampGenericTrigger(&s.triggerL, kTriggerDeadBand, kTriggerMax);
        ClampGenericTrigger(&s.triggerR, kTriggerDeadBand, kTriggerMax);
    }
}
