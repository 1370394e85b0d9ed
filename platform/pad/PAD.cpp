/*
 * Keeps one status, motor command and reset count per channel in a single shared state, which the
 * host functions set or inspect and the pad calls use. A read first lets the hook update statuses,
 * then copies them out. Channel numbers out of range are ignored or answered with a neutral value.
 */
#include "platform/pad/PAD.h"
#include "platform/pad/PADHost.h"

#include "platform/os/OSInterrupt.h"

namespace {

struct PadState {
    PADStatus status[PAD_MAX_CONTROLLERS];
    uint32_t motor[PAD_MAX_CONTROLLERS] = {};
    uint32_t resets[PAD_MAX_CONTROLLERS] = {};
    uint32_t reads = 0;
    PADReadHook hook = nullptr;
};

PadState& State()
{
    static PadState state;
    return state;
}

bool IsChannel(int32_t chan)
{
    return chan >= 0 && chan < PAD_MAX_CONTROLLERS;
}

}  // namespace

bool PADInit()
{
    return true;
}

bool PADRecalibrate(uint32_t)
{
    return true;
}

uint32_t PADRead(PADStatus status[PAD_MAX_CONTROLLERS])
{
    PadState& s = State();
    // The hook runs before the copy, so statuses it sets are answered by this same read; the first
    // read passes it 0.
    if (s.hook) s.hook(s.reads);
    ++s.reads;
    uint32_t answered = 0;
    for (int32_t chan = 0; chan < PAD_MAX_CONTROLLERS; ++chan) {
        status[chan] = s.status[chan];
        // Channels 0 and 2 answering give 0xA0000000.
        if (status[chan].err == PAD_ERR_NONE) answered |= PADChannelBit(chan);
    }
    return answered;
}

bool PADReset(uint32_t mask)
{
    for (int32_t chan = 0; chan < PAD_MAX_CONTROLLERS; ++chan)
        if (mask & PADChannelBit(chan)) ++State().resets[chan];
    return true;
}

void PADControlMotor(int32_t chan, uint32_t command)
{
    if (!IsChannel(chan)) return;
    // The reset path switches motors off from the event thread.
    const bool level = OSDisableInterrupts();
    State().motor[chan] = command;
    OSRestoreInterrupts(level);
}

void PADSetStatusForHost(int32_t chan, const PADStatus& status)
{
    if (IsChannel(chan)) State().status[chan] = status;
}

void PADSetReadHookForHost(PADReadHook hook)
{
    State().hook = hook;
}

uint32_t PADGetMotorForHost(int32_t chan)
{
    return IsChannel(chan) ? State().motor[chan] : PAD_MOTOR_STOP;
}

uint32_t PADGetResetCountForTest(int32_t chan)
{
    return IsChannel(chan) ? State().resets[chan] : 0;
}

void PADResetForTest()
{
    // A fresh PADStatus carries PAD_ERR_NO_CONTROLLER, which is what unplugs the channels.
    State() = PadState{};
}
