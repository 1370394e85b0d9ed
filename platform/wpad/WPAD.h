// The console's remote library on the host: so far only the rumble motors.
// There are no remotes yet, so a motor command is recorded, in order, for
// the tests to read; the input back ends join here.
#pragma once

#include <cstdint>

inline constexpr int32_t WPAD_MAX_CONTROLLERS = 4;
inline constexpr uint32_t WPAD_MOTOR_STOP = 0;
inline constexpr uint32_t WPAD_MOTOR_RUMBLE = 1;

// Switches the motor of a remote channel (0 to 3) on or off; other channels
// are ignored.
void WPADControlMotor(int32_t chan, uint32_t command);

struct WPADMotorCall {
    int32_t chan;
    uint32_t command;
};
// The motor commands since the last clear, oldest first; the first 64 are kept.
uint32_t WPADGetMotorCallsForTest(const WPADMotorCall** calls);
// The last command each channel received; WPAD_MOTOR_STOP before any.
uint32_t WPADGetMotorForHost(int32_t chan);
void WPADResetForTest();
