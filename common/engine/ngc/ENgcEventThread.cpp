#include "common/engine/ngc/ENgcEventThread.h"

#include "common/engine/core/EAudio.h"
#include "common/engine/ngc/ENgcDiscCheck.h"
#include "common/engine/ngc/ENgcReset.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSPowerReset.h"

DVDFileInfo s_forceRead;
int32_t gWarmupMilliCount = -1;

namespace {

constexpr int32_t kWarmupStepMs = 10;

OSThread sEventThread;
OSAlarm sEventAlarm;

// The buttons' callbacks may run on a host thread beside this one.
ResetType RequestedReset()
{
    const bool level = OSDisableInterrupts();
    const ResetType requested = s_RequestedReset;
    OSRestoreInterrupts(level);
    return requested;
}

}  // namespace

void* EventThread(void* param)
{
    OSThread* const self = static_cast<OSThread*>(param);
    OSSetPowerCallback(PowerButtonCallback);
    OSSetResetCallback(ResetCallback);
    OSCreateAlarm(&sEventAlarm);
    // While a disc error shows, the console checked again at once; here the
    // check waits for the next tick, as a loop with no wait would keep the
    // host's processor busy for as long as the error lasts.
    for (;;) {
        OSSetAlarm(&sEventAlarm, sEventAlarmTicks, EventAlarmHandler);
        OSSuspendThread(self);
        if (_pActualAudio) _pActualAudio->Update();
        const ResetType requested = RequestedReset();
        // A reset already carried out ends the program; one that returned
        // (a test's hook) is not begun again.
        if (requested != RESET_NONE && !s_bShuttingDown) PerformReset(requested);
        DvdCheck();
    }
}

void EventAlarmHandler(OSAlarm*, OSContext*)
{
    OSResumeThread(&sEventThread);
    if (gWarmupMilliCount > 0) {
        const int32_t left = gWarmupMilliCount - kWarmupStepMs;
        gWarmupMilliCount = left > 0 ? left : 0;
    }
}

bool StartEventThread()
{
    if (IsEventThreadRunning()) return true;
    if (!OSCreateThread(&sEventThread, EventThread, &sEventThread, nullptr, kEventThreadStackSize,
                        sEventThreadPriority, OS_THREAD_ATTR_DETACH)) {
        return false;
    }
    OSResumeThread(&sEventThread);
    return true;
}

void StopEventThread()
{
    OSCancelAlarm(&sEventAlarm);
    if (!IsEventThreadRunning()) return;
    OSCancelThread(&sEventThread);
    OSJoinThread(&sEventThread);
    OSSetPowerCallback(nullptr);
    OSSetResetCallback(nullptr);
}

bool IsEventThreadRunning() { return !OSIsThreadTerminated(&sEventThread); }
