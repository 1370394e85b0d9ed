// Host side of the pad library: what each channel answers, where its
// statuses come from frame by frame, and what the program did to it.
#pragma once

#include "platform/pad/PAD.h"

#include <cstdint>

// The status the channel answers from now on (err PAD_ERR_NO_CONTROLLER
// unplugs it).
void PADSetStatusForHost(int32_t chan, const PADStatus& status);
// Called at the start of every PADRead with the number of reads before it,
// so that a script can set each frame's statuses in lockstep; null removes it.
using PADReadHook = void (*)(uint32_t readNumber);
void PADSetReadHookForHost(PADReadHook hook);

// The last motor command of a channel; PAD_MOTOR_STOP before any.
uint32_t PADGetMotorForHost(int32_t chan);
// How many times a channel was reset.
uint32_t PADGetResetCountForTest(int32_t chan);
// Every channel unplugged, counts and hooks forgotten.
void PADResetForTest();
