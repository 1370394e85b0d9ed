/*
 * Pays the household a fixed sum once, after a short wait in live play, and traces the funds
 * before and after.
 */
#include "target/game/probes/FundsProbe.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"

namespace {

// Live frames before the payment: the lot has settled and the display is up.
constexpr uint32_t kFundsSettleFrames = 10;

struct FundsProbe {
    bool checked = false;
    bool on = false;
    bool done = false;
    uint32_t liveFrames = 0;
};

FundsProbe& TheFundsProbe()
{
    static FundsProbe probe;
    return probe;
}

}  // namespace

void UpdateFundsProbe()
{
    FundsProbe& p = TheFundsProbe();
    // The argument is looked up on the first call only; later calls use the stored answer.
    if (!p.checked) {
        p.checked = true;
        p.on = _pApp && _pApp->GetArg("-fundsprobe");
    }
    const ELiveMode* const live = GetGameData()->m_pLiveMode;
    // The increment comes last, so only frames with live mode initialised are counted. The tenth
    // such frame gets through.
    if (!p.on || p.done || !live || !live->IsInitialized() || ++p.liveFrames < kFundsSettleFrames) return;
    p.done = true;
    const int32_t before = GetSimulatorFunds();
    SetSimulatorFunds(before + kFundsProbeAmount);
    // Funds are read again for the trace, so it shows what was really stored.
    ULMDbgTrace("funds: frame %u paid %d, funds %d -> %d\n", _framecount, int(kFundsProbeAmount), int(before),
                int(GetSimulatorFunds()));
}
