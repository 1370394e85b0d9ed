/*
 * Copies, empties and restarts a window of samples. Reset moves the finished window's results into
 * the last-window fields before clearing the gathered ones, while Clear wipes both sets. Held
 * buttons and stick positions survive Reset, so the next samples are compared with where the last
 * window ended.
 */
#include "common/engine/core/EControllerData.h"

#include <cstring>

namespace {

constexpr uint32_t kAllUp = 0xFFFFFFFFu;

}  // namespace

EControllerData& EControllerData::operator=(const EControllerData& other)
{
    if (this == &other) return *this;
    const uint8_t exclusive = bClearExclusive;
    buttons = other.buttons;
    lastButtons = other.lastButtons;
    wasDown = other.wasDown;
    lastWasDown = other.lastWasDown;
    wasUp = other.wasUp;
    lastWasUp = other.lastWasUp;
    pressed = other.pressed;
    lastPressed = other.lastPressed;
    released = other.released;
    lastReleased = other.lastReleased;
    std::memcpy(stick, other.stick, sizeof stick);
    std::memcpy(lastStick, other.lastStick, sizeof lastStick);
    std::memcpy(stickDelta, other.stickDelta, sizeof stickDelta);
    std::memcpy(lastStickDelta, other.lastStickDelta, sizeof lastStickDelta);
    std::memcpy(bThroughZero, other.bThroughZero, sizeof bThroughZero);
    cursorData = other.cursorData;
    tilt = other.tilt;
    bPressedFirst = other.bPressedFirst;
    bGotEvent = other.bGotEvent;
    bClearExclusive = exclusive;
    return *this;
}

void EControllerData::Clear(bool up)
{
    const float keptTilt = tilt;
    buttons = lastButtons = 0;
    wasDown = lastWasDown = 0;
    // With up false every button reads as up, as on a controller at rest. With up true none does
    // until a sample shows it.
    wasUp = lastWasUp = up ? 0 : kAllUp;
    pressed = lastPressed = 0;
    released = lastReleased = 0;
    std::memset(stick, 0, sizeof stick);
    std::memset(lastStick, 0, sizeof lastStick);
    std::memset(stickDelta, 0, sizeof stickDelta);
    std::memset(lastStickDelta, 0, sizeof lastStickDelta);
    std::memset(bThroughZero, 0, sizeof bThroughZero);
    cursorData = EVec2(0.0f, 0.0f);
    bClearExclusive = 0;
    bPressedFirst = 0;
    bGotEvent = 0;
    tilt = keptTilt;
}

void EControllerData::Reset(bool up)
{
    lastWasDown = wasDown;
    lastWasUp = wasUp;
    lastPressed = pressed;
    lastReleased = released;
    pressed = 0;
    released = 0;
    wasDown = 0;
    wasUp = up ? 0 : kAllUp;
    bClearExclusive = 0;
    for (int s = 0; s < 2; ++s) {
        for (int a = 0; a < 2; ++a) {
            // stick itself is not zeroed, so the new window starts at distance zero from
            // lastStick, which UpdateStickData measures from.
            lastStick[s][a] = stick[s][a];
            lastStickDelta[s][a] = stickDelta[s][a];
            stickDelta[s][a] = 0.0f;
            bThroughZero[s][a] = 0;
        }
    }
    cursorData = EVec2(0.0f, 0.0f);
    bPressedFirst = 0;
    // With no event recorded, each button's next edge decides bPressedFirst anew.
    bGotEvent = 0;
}
