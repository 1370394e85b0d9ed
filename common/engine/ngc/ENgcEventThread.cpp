#include "common/engine/ngc/ENgcEventThread.h"

#include "common/engine/ngc/ENgcReset.h"
#include "platform/os/OSPowerReset.h"

DVDFileInfo s_forceRead;
volatile int32_t gWarmupMilliCount = 0;

namespace {

constexpr int32_t kWarmupStepMs = 10;

OSThread sEventThread;
OSAlarm sEventAlarm;

}  // namespace

void* EventThread(void* param)
{
    OSThread* const self = static_cast<OSThread*>(param);
    OSSetPowerCallback(PowerButtonCallback);
    OSSetResetCallback(ResetCallback);
    OSCreateAlarm(&sEventAlarm);
    for (;;) {
        OSSetAlarm(&sEventAlarm, sEventAlarmTicks, EventAlarmHandler);
        OSSuspendThread(self);
        do {
            if (s_RequestedReset != RESET_NONE) PerformReset(s_RequestedReset);
        } while (!DvdCheck());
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
