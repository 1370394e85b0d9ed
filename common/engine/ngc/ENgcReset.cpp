/*
 * Records reset requests and carries them out once nothing forbids it. RequestReset and the two
 * button callbacks only store the wanted type; PerformReset takes a type as its argument, checks
 * that a reset is allowed, freezes the game, quiets the hardware and hands over to the system. The
 * freeze and thaw pair swaps the video callbacks and stops the scheduler.
 */
#include "common/engine/ngc/ENgcReset.h"

#include "common/base/core/ESleep.h"
#include "common/base/ngc/ENgcFileSystem.h"
#include "common/engine/core/EEngine.h"
#include "common/engine/ngc/ENgcAudio.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSPowerReset.h"
#include "platform/os/OSThread.h"
#include "platform/vi/VI.h"
#include "platform/wpad/WPAD.h"

ResetType s_RequestedReset = RESET_NONE;
uint8_t s_bShuttingDown = 0;

namespace {

constexpr unsigned kResetSettleMs = 50;

// Both point at values owned elsewhere, which must outlive their use here. Null means there is
// nothing to wait for.
const uint8_t* s_pBackgroundSaveInProgress = nullptr;
const int32_t* s_pNandOperationCount = nullptr;

// The callbacks set aside while the game is frozen, and how often we froze.
VIRetraceCallback sEventOldPreRetrace = nullptr;
VIRetraceCallback sEventOldPostRetrace = nullptr;
int32_t s_freezes = 0;

void EventPreRetraceCallback(uint32_t) {}
void EventPostRetraceCallback(uint32_t) {}

// Under the interrupt lock.
bool ResetAllowedNow()
{
    if (_pEngine && !_pEngine->m_resetAllowed) return false;
    if (s_pBackgroundSaveInProgress && *s_pBackgroundSaveInProgress != 0) return false;
    return !s_pNandOperationCount || *s_pNandOperationCount == 0;
}

}  // namespace

void RequestReset(ResetType resetType)
{
    // Puts back the previous interrupt state instead of forcing interrupts on, so a caller that
    // had them off keeps them off.
    const bool level = OSDisableInterrupts();
    s_RequestedReset = resetType;
    OSRestoreInterrupts(level);
}

void PowerButtonCallback() { s_RequestedReset = RESET_POWER_OFF; }

void ResetCallback() { s_RequestedReset = RESET_RESTART_GAME; }

void ENgcSetBackgroundSaveFlag(const uint8_t* flag) { s_pBackgroundSaveInProgress = flag; }

void ENgcSetStorageOperationCount(const int32_t* count) { s_pNandOperationCount = count; }

void ENgcFreezeGame()
{
    sEventOldPreRetrace = VISetPreRetraceCallback(EventPreRetraceCallback);
    sEventOldPostRetrace = VISetPostRetraceCallback(EventPostRetraceCallback);
    OSFreezeScheduler();
    ++s_freezes;
}

void ENgcThawGame()
{
    // The callbacks return before the scheduler thaws, so no thread resumes while the empty ones
    // are installed.
    VISetPreRetraceCallback(sEventOldPreRetrace);
    VISetPostRetraceCallback(sEventOldPostRetrace);
    sEventOldPreRetrace = nullptr;
    sEventOldPostRetrace = nullptr;
    if (s_freezes > 0) {
        --s_freezes;
        OSThawScheduler();
    }
}

bool PerformReset(ResetType resetType)
{
    if (resetType == RESET_NONE) return false;
    const bool level = OSDisableInterrupts();
    // The check and the freeze share one interrupt lock, so no save can begin between them. A
    // refusal changes nothing, and the caller may try again.
    if (!ResetAllowedNow()) {
        OSRestoreInterrupts(level);
        return false;
    }
    ENgcFreezeGame();
    // Interrupts must be back on before the retrace waits below, which depend on them.
    OSRestoreInterrupts(level);

    s_bShuttingDown = 1;
    UlmFileSys().ShutdownResetList();
    ESleep().Sleep(kResetSettleMs);
    VISetBlack(true);
    // Blanking takes effect only after a flush and a following retrace, hence the waits before the
    // system call.
    VIFlush();
    VIWaitForRetrace();
    VIWaitForRetrace();
    for (int32_t chan = 0; chan < WPAD_MAX_CONTROLLERS; ++chan) WPADControlMotor(chan, WPAD_MOTOR_STOP);
    // The audio device stops only when it is on and set up.
    _ngcAudio.Shutdown();

    switch (resetType) {
    case RESET_POWER_OFF: OSShutdownSystem(); break;
    case RESET_RESTART_GAME: OSRestart(0); break;
    case RESET_RETURN_TO_MENU: OSReturnToMenu(); break;
    default: break;
    }
    return true;
}

// Undoes outstanding freezes first, while the counter still tells how many there are.
void ENgcResetForTest()
{
    while (s_freezes > 0) ENgcThawGame();
    sEventOldPreRetrace = nullptr;
    sEventOldPostRetrace = nullptr;
    s_RequestedReset = RESET_NONE;
    s_bShuttingDown = 0;
    s_pBackgroundSaveInProgress = nullptr;
    s_pNandOperationCount = nullptr;
}
