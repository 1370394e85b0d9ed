#include "platform/ax/AX.h"

#include "platform/os/OSInterrupt.h"
#include "platform/os/OSLockedRead.h"

namespace {

// Changed under the interrupt lock: the audio frame callback runs in
// interrupt context.
struct AudioState {
    AXUserCallback callback = nullptr;
    AXCallsForTest calls = {};
};

constinit AudioState s_audio;

}  // namespace

AXUserCallback AXRegisterCallback(AXUserCallback callback)
{
    const bool level = OSDisableInterrupts();
    const AXUserCallback previous = s_audio.callback;
    s_audio.callback = callback;
    ++s_audio.calls.registrations;
    OSRestoreInterrupts(level);
    return previous;
}

void AXQuit()
{
    const bool level = OSDisableInterrupts();
    ++s_audio.calls.axQuits;
    OSRestoreInterrupts(level);
}

void MIXQuit()
{
    const bool level = OSDisableInterrupts();
    ++s_audio.calls.mixQuits;
    if (s_audio.calls.axQuits == 0) s_audio.calls.mixQuitBeforeAxQuit = true;
    OSRestoreInterrupts(level);
}

AXCallsForTest AXGetCallsForTest() { return OSReadUnderInterruptLock(s_audio.calls); }

AXUserCallback AXGetCallbackForHost() { return OSReadUnderInterruptLock(s_audio.callback); }

void AXResetForTest()
{
    const bool level = OSDisableInterrupts();
    s_audio = AudioState{};
    OSRestoreInterrupts(level);
}
