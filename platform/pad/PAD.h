// The console's pad library on the host: four pad channels read together,
// each answering its last status. Nothing is plugged in until a test or the
// input script (platform/kpad/KPADInputScript.h) sets a channel's status;
// a channel without one reads PAD_ERR_NO_CONTROLLER. Motor commands are
// kept for the tests to read.
#pragma once

#include <cstdint>

inline constexpr int32_t PAD_MAX_CONTROLLERS = 4;

enum : int8_t {
    PAD_ERR_NONE = 0,
    PAD_ERR_NO_CONTROLLER = -1,
    PAD_ERR_NOT_READY = -2,
    PAD_ERR_TRANSFER = -3,
};

enum : uint16_t {
    PAD_BUTTON_LEFT = 0x0001,
    PAD_BUTTON_RIGHT = 0x0002,
    PAD_BUTTON_DOWN = 0x0004,
    PAD_BUTTON_UP = 0x0008,
    PAD_TRIGGER_Z = 0x0010,
    PAD_TRIGGER_R = 0x0020,
    PAD_TRIGGER_L = 0x0040,
    PAD_BUTTON_A = 0x0100,
    PAD_BUTTON_B = 0x0200,
    PAD_BUTTON_X = 0x0400,
    PAD_BUTTON_Y = 0x0800,
    PAD_BUTTON_START = 0x1000,
};

// Channel masks of PADRecalibrate and PADReset, channel 0 first.
inline constexpr uint32_t PADChannelBit(int32_t chan)
{
    return 0x80000000u >> chan;
}

inline constexpr uint32_t PAD_MOTOR_STOP = 0;
inline constexpr uint32_t PAD_MOTOR_RUMBLE = 1;

struct PADStatus {
    uint16_t button = 0;
    int8_t stickX = 0;
    int8_t stickY = 0;
    int8_t substickX = 0;
    int8_t substickY = 0;
    uint8_t triggerL = 0;
    uint8_t triggerR = 0;
    uint8_t analogA = 0;
    uint8_t analogB = 0;
    int8_t err = PAD_ERR_NO_CONTROLLER;
};

bool PADInit();
bool PADRecalibrate(uint32_t mask);
// Fills all four statuses; the bits of the channels that answered.
uint32_t PADRead(PADStatus status[PAD_MAX_CONTROLLERS]);
bool PADReset(uint32_t mask);
void PADControlMotor(int32_t chan, uint32_t command);
