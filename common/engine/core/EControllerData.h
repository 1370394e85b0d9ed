// EControllerData: one window of controller samples. A controller owns two:
// the back end feeds the thread-side one sample by sample, and once a frame
// the controller publishes it into the application-side one that every game
// query reads. Button fields are masks in the engine's one button layout.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

struct EControllerData {
    EControllerData() { Clear(true); }
    EControllerData(const EControllerData&) = delete;
    // Copies every field except bClearExclusive, which belongs to the frame
    // of the record it is in.
    EControllerData& operator=(const EControllerData& other);

    // Every field to nothing; wasUp and lastWasUp all up unless up is true.
    // tilt keeps its value.
    void Clear(bool up);
    // Ends a window: the last-window twins take the values, the window's
    // fields start over. buttons, lastButtons, stick and tilt stay.
    void Reset(bool up);

    uint32_t buttons = 0;
    uint32_t lastButtons = 0;
    uint32_t wasDown = 0;
    uint32_t lastWasDown = 0;
    uint32_t wasUp = 0;
    uint32_t lastWasUp = 0;
    uint32_t pressed = 0;
    uint32_t lastPressed = 0;
    uint32_t released = 0;
    uint32_t lastReleased = 0;
    float stick[2][2] = {};
    float lastStick[2][2] = {};
    float stickDelta[2][2] = {};
    float lastStickDelta[2][2] = {};
    uint8_t bThroughZero[2][2] = {};
    EVec2 cursorData{0.0f, 0.0f};
    float tilt = 0.0f;
    uint8_t bClearExclusive = 0;
    uint32_t bPressedFirst = 0;
    uint32_t bGotEvent = 0;
};
