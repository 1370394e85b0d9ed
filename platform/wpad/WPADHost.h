// Host side of the remote library: plugging remotes in, delivering the
// asynchronous answers, and what the program did to the devices.
#pragma once

#include "platform/wpad/WPAD.h"

#include <cstdint>

// A remote answers on the channel (with its extension and battery level)
// or not; WPADDisconnect unplugs it until the next call.
void WPADSetConnectedForHost(int32_t chan, bool connected, uint32_t devType);
void WPADSetBatteryForHost(int32_t chan, uint8_t level);
// A connected remote's probe answers busy until cleared.
void WPADSetBusyForHost(int32_t chan, bool busy);
// Runs the information callbacks asked for since the last delivery; the
// sample reader calls it before each read.
void WPADDeliverCallbacksForHost();
// The allocator the program registered, and how many times a channel was
// disconnected.
WPADAlloc WPADGetAllocatorForTest();
WPADFree WPADGetFreeForTest();
uint32_t WPADGetDisconnectCountForTest(int32_t chan);

struct WPADMotorCall {
    int32_t chan;
    uint32_t command;
};
// The motor commands since the last clear, oldest first; the first 64 are kept.
uint32_t WPADGetMotorCallsForTest(const WPADMotorCall** calls);
// The last command each channel received; WPAD_MOTOR_STOP before any.
uint32_t WPADGetMotorForHost(int32_t chan);
// Every remote unplugged, every request, count and motor forgotten.
void WPADResetForTest();
