#include "common/engine/ngc/ENgcEngine.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/EScheduler.h"
#include "common/engine/ngc/ENgcAudioSampleManager.h"
#include "common/engine/ngc/ENgcEventThread.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcReset.h"
#include "common/engine/ngc/ENgcScheduler.h"
#include "platform/dvd/DVD.h"
#include "platform/os/OSTime.h"
#include "platform/vi/VI.h"

#include <cstdint>

uint32_t ENgcEngine::s_indexOpenTries = ENgcEngine::kDefaultIndexOpenTries;

namespace {

bool s_consoleDone = false;

unsigned Address32(const void* p) { return unsigned(reinterpret_cast<uintptr_t>(p)); }

double Megabytes(const void* lo, const void* hi)
{
    return double(static_cast<const uint8_t*>(hi) - static_cast<const uint8_t*>(lo)) / 1048576.0;
}

}  // namespace

bool ENgcEngine::InitConsole()
{
    if (s_consoleDone) return true;
    DVDInit();
    if (!StartEventThread()) {
        ULMDbgTrace("InitConsole: the event thread could not be created\n");
        return false;
    }
    // The disc is a folder here: an index that is missing stays missing, so
    // the tries are bounded and the failure named.
    for (uint32_t i = 0; i < s_indexOpenTries; ++i) {
        if (DVDOpen(kIndexPath, &s_forceRead)) {
            s_consoleDone = true;
            return true;
        }
    }
    ULMDbgTrace("InitConsole: \"%s\" did not open in %u tries\n", kIndexPath, unsigned(s_indexOpenTries));
    return false;
}

void ENgcEngine::ShutdownConsole()
{
    StopEventThread();
    // The console layer's scheduler is the only one.
    if (_pSched) static_cast<ENgcScheduler*>(_pSched)->Stop();
    if (s_forceRead.hostEntry != 0) DVDClose(&s_forceRead);
    s_forceRead = DVDFileInfo{};
    s_consoleDone = false;
}

bool ENgcEngine::Init()
{
    ULMDbgTrace("Engine[NGC]: OSArenaLow = %X, OSArenaHi = %X, Mem = %.1fMB\n", Address32(s_pArenaLo),
                Address32(s_pArenaHi), Megabytes(s_pArenaLo, s_pArenaHi));
    ULMDbgTrace("Engine[Wii]: OSArena2Low = %X, OSArena2Hi = %X, Mem = %.1fMB\n", Address32(s_pArena2Lo),
                Address32(s_pArena2Hi), Megabytes(s_pArena2Lo, s_pArena2Hi));
    m_frameRatePredictiveSmoothing = false;
    // The console's samples: the engine starts the kind once this is set.
    _pAudiosampleman = &_ngcAudioSampleMan;
    // The quantisation registers have no host counterpart (see InitMemoryManager).
    return EEngine::Init();
}

void ENgcEngine::EnterMovieMode()
{
    EEngine::EnterMovieMode();
    _pNgcRend->ForceDisableFullSceneAA(true);
    _pNgcRend->ForceDisableFog(true);
}

void ENgcEngine::ExitMovieMode()
{
    EEngine::ExitMovieMode();
    _pNgcRend->ForceDisableFullSceneAA(false);
    _pNgcRend->ForceDisableFog(false);
}

uint32_t ENgcEngine::GetClockCycles() { return OSGetTick(); }

bool ENgcEngine::IsResetting() const { return s_bShuttingDown != 0; }

int32_t ENgcEngine::NgcDvdGetDriveStatus() { return DVDGetDriveStatus(); }

void ENgcEngine::Idle()
{
    OSThread* const app = _pApp ? _pApp->GetThreadId() : nullptr;
    while (app && !OSIsThreadTerminated(app)) {
        CheckRenderFIFOError();
        // Without a retrace the loop would never give the processor up.
        if (!VIIsRetraceRunningForHost()) {
            EEngine::Idle();
            return;
        }
        VIWaitForRetrace();
    }
}
