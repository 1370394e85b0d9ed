// A copy of a value that interrupt handlers change, taken under the
// interrupt lock, for the platform libraries' getters.
#pragma once

#include "platform/os/OSInterrupt.h"

template <class T>
T OSReadUnderInterruptLock(const T& field)
{
    const bool level = OSDisableInterrupts();
    const T value = field;
    OSRestoreInterrupts(level);
    return value;
}
