// The pad's clamp, applied to every read before the controller sees it:
// sticks lose a round dead zone (keeping their direction) and triggers a
// dead band, so a resting pad reads exactly 0.
#pragma once

#include "platform/pad/PAD.h"

#include <cstdint>

// Both sticks and triggers of every pad whose read was good.
void PADClampCircle(PADStatus status[PAD_MAX_CONTROLLERS]);
// Inside the dead zone both axes become 0; otherwise the vector, its length
// capped at the outer radius, is shortened by the dead-zone radius.
void ClampGenericStick(int8_t* x, int8_t* y, int32_t deadZone, int32_t outerRadius);
// deadBand or less becomes 0; above it, capped at max, less deadBand.
void ClampGenericTrigger(uint8_t* trigger, uint8_t deadBand, uint8_t max);
