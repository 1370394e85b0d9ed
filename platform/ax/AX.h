// The console's audio library and its mixer on the host: so far only what
// the console reset calls to stop them. There is no sound device yet, so
// each call is counted for the tests to read; the voices and the mixing
// join here.
#pragma once

#include <cstdint>

// Called once per audio frame while registered.
using AXUserCallback = void (*)();

// Returns the callback it replaced; null unregisters it.
AXUserCallback AXRegisterCallback(AXUserCallback callback);
void AXQuit();
void MIXQuit();

struct AXCallsForTest {
    uint32_t registrations;  // AXRegisterCallback calls
    uint32_t axQuits;
    uint32_t mixQuits;
    bool mixQuitBeforeAxQuit;  // the mixer was stopped before the library
};
AXCallsForTest AXGetCallsForTest();
AXUserCallback AXGetCallbackForHost();
void AXResetForTest();
