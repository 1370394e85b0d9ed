// The console's remote library on the host: which channels have a remote,
// their information (asked asynchronously, answered at the next sample
// read), disconnecting them, the memory hooks the library takes, and the
// rumble motors, whose commands are kept in order for the tests to read.
// Remotes are plugged in by platform/kpad when a sample is set for them.
#pragma once

#include <cstdint>

inline constexpr int32_t WPAD_MAX_CONTROLLERS = 4;
inline constexpr uint32_t WPAD_MOTOR_STOP = 0;
inline constexpr uint32_t WPAD_MOTOR_RUMBLE = 1;

enum : int32_t {
    WPAD_ERR_NONE = 0,
    WPAD_ERR_NO_CONTROLLER = -1,
    WPAD_ERR_BUSY = -2,
    WPAD_ERR_TRANSFER = -3,
};

// Extension types of a remote.
enum : uint32_t { WPAD_DEV_CORE = 0, WPAD_DEV_NUNCHUK = 1, WPAD_DEV_NONE = 253 };

struct WPADInfo {
    bool dpd = false;
    bool speaker = false;
    bool attach = false;
    bool lowBat = false;
    bool nearempty = false;
    uint8_t battery = 0;
    uint8_t led = 0;
};

using WPADInfoCallback = void (*)(int32_t chan, int32_t result);
using WPADAlloc = void* (*)(uint32_t size);
using WPADFree = uint8_t (*)(void* addr);

void WPADRegisterAllocator(WPADAlloc alloc, WPADFree free);
// WPAD_ERR_NONE with the extension type when a remote answers on the channel.
int32_t WPADProbe(int32_t chan, uint32_t* type);
// WPAD_ERR_NONE when the request is taken; info is filled and the callback
// runs at the next delivery point, with result 0.
int32_t WPADGetInfoAsync(int32_t chan, WPADInfo* info, WPADInfoCallback callback);
void WPADDisconnect(int32_t chan);

// Switches the motor of a remote channel (0 to 3) on or off; other channels
// are ignored.
void WPADControlMotor(int32_t chan, uint32_t command);
