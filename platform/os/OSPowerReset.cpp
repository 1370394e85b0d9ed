#include "platform/os/OSPowerReset.h"

#include "platform/os/OSInterrupt.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Changed and read under the interrupt lock.
constinit OSPowerCallback s_power = nullptr;
constinit OSResetCallback s_reset = nullptr;

constinit std::atomic<OSEndHook> s_endHook{nullptr};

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

void End(OSEndKind kind, uint32_t resetCode, int status)
{
    if (const OSEndHook hook = s_endHook.load()) {
        hook(kind, resetCode);
        return;
    }
    // The console stops where it stands: no thread is wound down and no
    // static object destroyed, which a console thread still alive forbids.
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) { return Swap(s_power, callback); }

OSResetCallback OSSetResetCallback(OSResetCallback callback) { return Swap(s_reset, callback); }

void OSPressPowerButtonForHost() { Press(s_power); }

void OSPressResetButtonForHost() { Press(s_reset); }

void OSShutdownSystem() { End(OSEndKind::PowerOff, 0, 0); }

void OSRestart(uint32_t resetCode) { End(OSEndKind::Restart, resetCode, OS_RESTART_EXIT_STATUS); }

void OSReturnToMenu() { End(OSEndKind::ReturnToMenu, 0, 0); }

OSEndHook OSSetEndHookForTest(OSEndHook hook) { return s_endHook.exchange(hook); }
