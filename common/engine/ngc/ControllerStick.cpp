/*
 * Turns a stick position into direction bits and clamps single values to the unit range.
 */
#include "common/engine/ngc/ControllerStick.h"

uint32_t StickDirectionBits(float x, float y, float positiveDeadZone, float negativeDeadZone)
{
    // Strengths are positive on all four sides. With dead zones of 0.2, x 0.3 and y 0.8 give up
    // alone, as 0.8 exceeds 0.6; y 0.5 gives up and right, 0x30000.
    float right = x > positiveDeadZone ? x : 0.0f;
    float left = x < -negativeDeadZone ? -x : 0.0f;
    float up = y > positiveDeadZone ? y : 0.0f;
    float down = y < -negativeDeadZone ? -y : 0.0f;
    // In this order, so that a suppressed direction no longer suppresses.
    if (up > 2.0f * right) right = 0.0f;
    if (up > 2.0f * left) left = 0.0f;
    if (down > 2.0f * right) right = 0.0f;
    if (down > 2.0f * left) left = 0.0f;
    if (right > 2.0f * up) up = 0.0f;
    if (right > 2.0f * down) down = 0.0f;
    if (left > 2.0f * up) up = 0.0f;
    if (left > 2.0f * down) down = 0.0f;
    uint32_t bits = 0;
    if (up != 0.0f) bits |= 0x10000;
    if (right != 0.0f) bits |= 0x20000;
    if (down != 0.0f) bits |= 0x40000;
    if (left != 0.0f) bits |= 0x80000;
    return bits;
}

float ClampUnit(float v)
{
    return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v;
}
