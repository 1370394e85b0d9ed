#include "platform/ax/AX.h"

#include "platform/os/OSInterrupt.h"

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

AXCallsForTest AXGetCallsForTest()
{
    const bool level = OSDisableInterrupts();
    const AXCallsForTest calls = s_audio.calls;
    OSRestoreInterrupts(level);
    return calls;
}

AXUserCallback AXGetCallbackForHost()
{
    const bool level = OSDisableInterrupts();
    const AXUserCallback callback = s_audio.callback;
    OSRestoreInterrupts(level);
    return callback;
}

void AXResetForTest()
{
    const bool level = OSDisableInterrupts();
    s_audio = AudioState{};
    OSRestoreInterrupts(level);
}
