// Host side of the remote sample reader: the state a remote is in, set by a
// test or by the input script, and the hook through which the script sets
// each frame's states in lockstep.
#pragma once

#include "platform/kpad/KPAD.h"

#include <cstdint>

// What a remote reports until set again. Setting it plugs the remote in
// (with its extension); WPADDisconnect unplugs it, and an unplugged channel
// reads no samples.
struct KPADRemoteState {
    uint32_t hold = 0;
    KPADVec2 pos;
    int8_t dpdValid = 0;
    uint8_t devType = 0;
    int8_t wpadErr = 0;
    KPADVec2 stick;
    float accZ = 0.0f;
};
void KPADSetStateForHost(int32_t chan, const KPADRemoteState& state);

// Called at the start of every read of a channel with the number of reads
// of that channel before it; null removes it.
using KPADReadHook = void (*)(int32_t chan, uint32_t readNumber);
void KPADSetReadHookForHost(KPADReadHook hook);

// Whether the pointer of a channel is enabled (it starts enabled).
bool KPADIsDPDEnabledForTest(int32_t chan);
// Every remote unplugged, hooks and counts forgotten.
void KPADResetForTest();
