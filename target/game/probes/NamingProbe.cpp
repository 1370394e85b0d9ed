/*
 * Steps through a small state machine, once per call, that makes one object and then traces what
 * becomes of it. UpdateNamingProbe reads the argument on its first call, counts live frames until
 * MakeNamingObject may run, and from the next call on compares the text built by NamingState with
 * the last one traced. All progress sits in one static NamingProbe, so the object is asked for
 * once per run.
 */
#include "target/game/probes/NamingProbe.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/EApp.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/hub/GameData.h"
#include "target/game/probes/LiveRunTrace.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"

#include <string>

namespace {

// Live frames before the object is made: the lot has settled and the
// display is up.
constexpr uint32_t kNamingSettleFrames = 20;

struct NamingProbe {
    bool checked = false;
    bool on = false;
    uint32_t liveFrames = 0;
    // Stays 0 until an object exists; once made is true, 0 means the attempt failed and the probe
    // stays quiet.
    int16_t objectId = 0;
    bool made = false;
    std::string last;
};

NamingProbe& TheNamingProbe()
{
    static NamingProbe probe;
    return probe;
}

void MakeNamingObject(NamingProbe& p)
{
    // Set before the lookups, so a missing folder, type or module ends the attempt for good
    // instead of repeating the trace each frame.
    p.made = true;
    ObjectFolder* const folder = GetObjectFolder();
    ObjSelector* const type = folder ? folder->GetSelectorByGUID(kNamingProbeTypeGUID) : nullptr;
    ObjectModule* const module = GetObjectModule();
    p.objectId = type && module ? module->MakeNewOutOfWorldObject(type) : int16_t(0);
    if (p.objectId == 0) {
        ULMDbgTrace("naming: frame %u the disc has no naming type\n", _framecount);
        return;
    }
    ULMDbgTrace("naming: frame %u object %d asks to name neighbour %d\n", _framecount, int(p.objectId),
                int(kNamingProbeNeighbor));
}

std::string NamingState(const NamingProbe& p)
{
    const Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const neighbor = hood ? hood->FindNeighborByID(kNamingProbeNeighbor) : nullptr;
    const ObjSelector* const names = neighbor ? neighbor->GetSelector() : nullptr;
    const ObjectModule* const module = GetObjectModule();
    const cXObject* const object = module ? module->GetObjectFromID(p.objectId) : nullptr;
    // The object is looked up by id on each call, since it may have gone; -1 then falls through to
    // "gone", as does a temp outside 0 to 2.
    const int16_t answer = object ? object->GetTemp(kNamingProbeAnswerTemp) : int16_t(-1);
    const char* const tree = answer == 0   ? "waiting"
                             : answer == 1 ? "resumed on its true branch"
                             : answer == 2 ? "resumed on its false branch"
                                           : "gone";
    if (!names) return std::string("no neighbour ") + std::to_string(kNamingProbeNeighbor) + ", tree " + tree;
    char first[64], last[64];
    PrintableText(names->GetUserName(), first);
    PrintableText(names->GetUserLastName(), last);
    return "neighbour " + std::to_string(kNamingProbeNeighbor) + " \"" + first + "\" \"" + last + "\", tree " + tree;
}

}  // namespace

void UpdateNamingProbe()
{
    NamingProbe& p = TheNamingProbe();
    if (!p.checked) {
        p.checked = true;
        p.on = _pApp && _pApp->GetArg("-nameprobe");
    }
    const ELiveMode* const live = GetGameData()->m_pLiveMode;
    if (!p.on || !live || !live->IsInitialized()) return;
    if (!p.made) {
        if (++p.liveFrames >= kNamingSettleFrames) MakeNamingObject(p);
        return;
    }
    if (p.objectId == 0) return;
    std::string state = NamingState(p);
    // The state text is never empty while last starts empty, so the first state is traced even if
    // nothing changes after it.
    if (state == p.last) return;
    ULMDbgTrace("naming: frame %u %s\n", _framecount, state.c_str());
    p.last = std::move(state);
}
