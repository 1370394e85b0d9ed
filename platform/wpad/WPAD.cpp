/*
 * Keeps one record per remote channel, which the host-side setters fill and the program's calls
 * read or change. An information request is only parked in its channel's record;
 * WPADDeliverCallbacksForHost later fills the caller's struct and runs the callback. Motor
 * commands live in a separate state that is written under the interrupt lock.
 */
#include "platform/wpad/WPAD.h"
#include "platform/wpad/WPADHost.h"

#include "platform/os/OSInterrupt.h"

namespace {

constexpr uint32_t kKeptCalls = 64;
constexpr uint8_t kFullBattery = 4;

// Written by whichever thread drives a motor, under the interrupt lock.
struct MotorState {
    WPADMotorCall calls[kKeptCalls] = {};
    uint32_t count = 0;
    uint32_t motor[WPAD_MAX_CONTROLLERS] = {};
};

// A non-null info marks a request as pending, so each channel holds at most one.
struct InfoRequest {
    WPADInfo* info = nullptr;
    WPADInfoCallback callback = nullptr;
};

struct Remote {
    bool connected = false;
    uint32_t devType = WPAD_DEV_NONE;
    uint8_t battery = kFullBattery;
    uint32_t disconnects = 0;
    bool busy = false;
    InfoRequest request;
};

struct RemoteState {
    Remote remotes[WPAD_MAX_CONTROLLERS];
    WPADAlloc alloc = nullptr;
    WPADFree free = nullptr;
};

constinit MotorState s_motors;

RemoteState& Remotes()
{
    // Built on the first call, so it is usable even from another file's static initialiser.
    static RemoteState state;
    return state;
}

bool IsChannel(int32_t chan)
{
    return chan >= 0 && chan < WPAD_MAX_CONTROLLERS;
}

}  // namespace

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free)
{
    Remotes().alloc = alloc;
    Remotes().free = free;
}

int32_t WPADProbe(int32_t chan, uint32_t* type)
{
    // An unplugged channel answers before the busy check, and type is written only on success.
    if (!IsChannel(chan) || !Remotes().remotes[chan].connected) return WPAD_ERR_NO_CONTROLLER;
    if (Remotes().remotes[chan].busy) return WPAD_ERR_BUSY;
    if (type) *type = Remotes().remotes[chan].devType;
    return WPAD_ERR_NONE;
}

int32_t WPADGetInfoAsync(int32_t chan, WPADInfo* info, WPADInfoCallback callback)
{
    // A null info is refused here because it would read as no request pending. The caller's struct
    // must stay valid until the delivery, which writes through this pointer.
    if (!IsChannel(chan) || !info) return WPAD_ERR_NO_CONTROLLER;
    Remote& remote = Remotes().remotes[chan];
    if (!remote.connected) return WPAD_ERR_NO_CONTROLLER;
    if (remote.request.info) return WPAD_ERR_BUSY;
    remote.request = InfoRequest{info, callback};
    return WPAD_ERR_NONE;
}

void WPADDisconnect(int32_t chan)
{
    if (!IsChannel(chan)) return;
    Remote& remote = Remotes().remotes[chan];
    // Counts every call on a valid channel, even one already unplugged. A pending request stays
    // and is still answered.
    ++remote.disconnects;
    remote.connected = false;
}

void WPADControlMotor(int32_t chan, uint32_t command)
{
    if (!IsChannel(chan)) return;
    const bool level = OSDisableInterrupts();
    s_motors.motor[chan] = command;
    // Once 64 calls are kept, later ones are dropped from the list, but motor above still takes
    // the newest command.
    if (s_motors.count < kKeptCalls) s_motors.calls[s_motors.count++] = WPADMotorCall{chan, command};
    OSRestoreInterrupts(level);
}

void WPADSetConnectedForHost(int32_t chan, bool connected, uint32_t devType)
{
    if (!IsChannel(chan)) return;
    Remotes().remotes[chan].connected = connected;
    Remotes().remotes[chan].devType = devType;
}

void WPADSetBatteryForHost(int32_t chan, uint8_t level)
{
    if (IsChannel(chan)) Remotes().remotes[chan].battery = level;
}

void WPADSetBusyForHost(int32_t chan, bool busy)
{
    if (IsChannel(chan)) Remotes().remotes[chan].busy = busy;
}

void WPADDeliverCallbacksForHost()
{
    for (int32_t chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) {
        Remote& remote = Remotes().remotes[chan];
        const InfoRequest request = remote.request;
        if (!request.info) continue;
        // Cleared before the callback runs, so the callback can ask again. A new request for a
        // later channel is answered in this same pass; one for this or an earlier channel waits
        // for the next delivery.
        remote.request = InfoRequest{};
        WPADInfo& info = *request.info;
        info = WPADInfo{};
        info.attach = remote.devType == WPAD_DEV_NUNCHUK;
        info.battery = remote.battery;
        // Level 1 sets lowBat alone; level 0 sets nearempty as well.
        info.lowBat = remote.battery <= 1;
        info.nearempty = remote.battery == 0;
        // One bit per channel: channel 0 gives 1, channel 3 gives 8.
        info.led = uint8_t(1u << chan);
        if (request.callback) request.callback(chan, WPAD_ERR_NONE);
    }
}

WPADAlloc WPADGetAllocatorForTest()
{
    return Remotes().alloc;
}

WPADFree WPADGetFreeForTest()
{
    return Remotes().free;
}

uint32_t WPADGetDisconnectCountForTest(int32_t chan)
{
    return IsChannel(chan) ? Remotes().remotes[chan].disconnects : 0;
}

uint32_t WPADGetMotorCallsForTest(const WPADMotorCall** calls)
{
    // Hands out the live array, not a copy, so a reset clears what the caller sees.
    if (calls) *calls = s_motors.calls;
    return s_motors.count;
}

uint32_t WPADGetMotorForHost(int32_t chan)
{
    return IsChannel(chan) ? s_motors.motor[chan] : WPAD_MOTOR_STOP;
}

void WPADResetForTest()
{
    const bool level = OSDisableInterrupts();
    s_motors = MotorState{};
    OSRestoreInterrupts(level);
    // Drops pending requests without running their callbacks, and the registered allocator too.
    Remotes() = RemoteState{};
}
