#include "target/game/probes/SwayPictureProbe.h"

#include "common/base/core/EVec.h"
#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/EEngine.h"
#include "platform/vi/VIFrameSink.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/hub/GameData.h"
#include "target/game/probes/LotPictureProbe.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/TreeInstance.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/weather/WeatherManager.h"

#include <cstdint>

namespace {

// Live frames for the camera to settle and the fronds to pick up the wind;
// the test keeps every tenth frame from the first, so the pictures fall on
// such frames.
constexpr uint32_t kSettleFrames = 40;
constexpr uint32_t kKeptEvery = 10;
constexpr uint32_t kApart = 30;
constexpr int32_t kWindLevel = 3;
// From the palm's tip: out along the lot's +x and a little up.
const EVec3 kEyeFromTip(9.0f, 3.0f, 1.5f);

struct SwayProbe {
    bool checked = false;
    bool on = false;
    uint32_t liveFrames = 0;
    uint32_t firstFrame = 0;
    bool done = false;
};

SwayProbe& TheSwayProbe()
{
    static SwayProbe probe;
    return probe;
}

TreeInstance* FindPalm()
{
    ERLevel* const level = _pEngine ? _pEngine->GetCurrentLevel() : nullptr;
    EMidLotInstance* const palm = level ? level->FindMidLotInstance(EMidLotInstance::kPalmTree) : nullptr;
    return dynamic_cast<TreeInstance*>(palm);
}

// Of the palm's branches that rise over its crown (the pitch the tables
// call down turns the frond up), the one most across the view: it shows
// its whole length and its swing against the sky.
const BranchInstance* SidewaysFrond(const TreeInstance& palm, const EVec3& eye)
{
    const TreeBranchManager* const branches = TreeBranchManager::GetManager();
    const int32_t c = TreeBranchManager::GetBranchControllerForStyle(WindTree::eBranchStyle(palm.GetTreeType()));
    EVec3 view = palm.GetTreeTipPos() - eye;
    view.Normalize();
    const BranchInstance* best = nullptr;
    float bestAcross = 0.0f;
    for (int32_t o = WindTree::kBranchDown; o < TreeBranchManager::kOrientations; o += WindTree::kTotalBranchPitches) {
        bool carried = false;
        for (const TreeInstance* t : branches->GetBucket(c, o).GetMopList()) carried |= t == &palm;
        const BranchInstance* const b = branches->GetBranchInstance(c, o);
        const int32_t n = b->m_AC.GetNodeCount();
        if (!carried || n < 3) continue;
        EVec3 along = b->m_AC.CalcNodePos(n - 1) - b->m_AC.CalcNodePos(0);
        along.Normalize();
        const float across = (along / view).Mag();
        if (best && across <= bestAcross) continue;
        best = b;
        bestAcross = across;
    }
    return best;
}

// The branches are posed at the origin until the draw moves them to the
// tip of the first tree in their bucket: the palm's, the lot's only tree.
void PrintFrond(const TreeInstance& palm, const EVec3& eye)
{
    const BranchInstance* const frond = SidewaysFrond(palm, eye);
    if (!frond) {
        ULMDbgTrace("sway pictures: no frond on the palm\n");
        return;
    }
    const EAnimController& ac = frond->m_AC;
    const int32_t n = ac.GetNodeCount();
    const EVec3 tip = palm.GetTreeTipPos();
    const EVec3 middle = ac.CalcNodePos(2) + tip;
    const EVec2 m = ProbeScreenPoint(middle);
    const EVec2 t = ProbeScreenPoint(ac.CalcNodePos(n - 1) + tip);
    ULMDbgTrace("sway pictures: frame %u\n", VIGetFramesShownForHost() + 1);
    ULMDbgTrace("sway pictures: frond at %.4f,%.4f\n", m.x, m.y);
    ULMDbgTrace("sway pictures: tip at %.4f,%.4f\n", t.x, t.y);
}

}  // namespace

void UpdateSwayPictureProbe()
{
    SwayProbe& p = TheSwayProbe();
    if (!p.checked) {
        p.checked = true;
        p.on = _pApp && _pApp->GetArg("-swaypictures");
    }
    if (!p.on || p.done) return;
    const ELiveMode* const live = GetGameData()->m_pLiveMode;
    if (!live || !live->IsInitialized()) return;
    TreeInstance* const palm = FindPalm();
    if (!palm) {
        ULMDbgTrace("sway pictures: no palm on the lot\n");
        p.on = false;
        return;
    }
    ++p.liveFrames;
    // Live play's own start may set the weather's sequence again after us.
    if (WeatherManager* const weather = GetWeatherManager(); weather && weather->GetWindLevel() != kWindLevel)
        weather->SetWindLevel(kWindLevel);
    const EVec3 tip = palm->GetTreeTipPos();
    const EVec3 eye = tip + kEyeFromTip;
    HoldProbeCamera(eye, tip);
    const uint32_t next = VIGetFramesShownForHost() + 1;
    if (p.firstFrame == 0 && p.liveFrames >= kSettleFrames && (next - 1) % kKeptEvery == 0) {
        p.firstFrame = next;
        PrintFrond(*palm, eye);
    } else if (p.firstFrame != 0 && next == p.firstFrame + kApart) {
        PrintFrond(*palm, eye);
        p.done = true;
    }
}
