#include "platform/wpad/WPAD.h"

#include "platform/os/OSInterrupt.h"

namespace {

constexpr uint32_t kKeptCalls = 64;

// Written by whichever thread drives a motor, under the interrupt lock.
struct MotorState {
    WPADMotorCall calls[kKeptCalls] = {};
    uint32_t count = 0;
    uint32_t motor[WPAD_MAX_CONTROLLERS] = {};
};

constinit MotorState s_motors;

}  // namespace

void WPADControlMotor(int32_t chan, uint32_t command)
{
    if (chan < 0 || chan >= WPAD_MAX_CONTROLLERS) return;
    const bool level = OSDisableInterrupts();
    s_motors.motor[chan] = command;
    if (s_motors.count < kKeptCalls) s_motors.calls[s_motors.count++] = WPADMotorCall{chan, command};
    OSRestoreInterrupts(level);
}

uint32_t WPADGetMotorCallsForTest(const WPADMotorCall** calls)
{
    if (calls) *calls = s_motors.calls;
    return s_motors.count;
}

uint32_t WPADGetMotorForHost(int32_t chan)
{
    return chan >= 0 && chan < WPAD_MAX_CONTROLLERS ? s_motors.motor[chan] : WPAD_MOTOR_STOP;
}

void WPADResetForTest()
{
    const bool level = OSDisableInterrupts();
    s_motors = MotorState{};
    OSRestoreInterrupts(level);
}
