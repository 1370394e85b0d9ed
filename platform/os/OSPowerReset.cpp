#include "platform/os/OSPowerReset.h"

#include "platform/os/OSInterrupt.h"

namespace {

// Changed and read under the interrupt lock.
constinit OSPowerCallback s_power = nullptr;
constinit OSResetCallback s_reset = nullptr;

template <class Callback>
Callback Swap(Callback& slot, Callback callback)
{
    const bool level = OSDisableInterrupts();
    const Callback previous = slot;
    slot = callback;
    OSRestoreInterrupts(level);
    return previous;
}

template <class Callback>
void Press(const Callback& slot)
{
    const bool level = OSDisableInterrupts();
    if (slot) slot();
    OSRestoreInterrupts(level);
}

}  // namespace

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) { return Swap(s_power, callback); }

OSResetCallback OSSetResetCallback(OSResetCallback callback) { return Swap(s_reset, callback); }

void OSPressPowerButtonForHost() { Press(s_power); }

void OSPressResetButtonForHost() { Press(s_reset); }
