// The floor shader table and the floor budget: the runs of equal floor
// pattern and room along each tile row of the world, the border left out.
#include "common/engine/resource/ERShader.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/TileSets.h"
#include "target/game/level/EIFloor.h"
#include "target/game/simulator/object/ObjectIterator.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXObject.h"

#include <algorithm>

EFloorShdTblNode EFloorShdTblNode::_eFloorOrderTable[EFloorShdTblNode::kMaxPatterns];
std::vector<EFloorStripInfo> EFloorShdTblNode::m_stripsForLighting[EFloorShdTblNode::kMaxLightingLists];

namespace {

constexpr int16_t kHidesFloorMiscFlags = 0x6;
constexpr int16_t kHidesFloorObjectFlag = 0x2000;

}  // namespace

void EFloorShdTblNode::CleanUp()
{
    // The strips are cleared before the shader test, so an entry without a shader loses them too.
    m_stripList.clear();
    if (!m_pShader) return;
    m_pShader->DelRef();
    m_pShader = nullptr;
}

void EFloorShdTblNode::EmptyTable()
{
    m_bTableInited = false;
    const int32_t patterns = int32_t(GetULMGlobals()->GetFloorSet().entries().size());
    // A floor set longer than the table leaves its later patterns out rather
    // than cleaning past the table's end.
    for (int32_t i = 0; i < std::min(patterns, kMaxPatterns); ++i) _eFloorOrderTable[i].CleanUp();
    for (std::vector<EFloorStripInfo>& list : m_stripsForLighting) list.clear();
}

bool EFloorShdTblNode::CheckForObjectsInFloor(const CTilePt& pt)
{
    for (ObjectIterator it(pt); !it.finished(); ++it) {
        // One object is enough to hide the floor, either by its definition's flags or by its own;
        // an object without a definition can still hide it by the latter.
        const cXObject* const obj = *it;
        const ObjDefinition def = obj->GetDef();
        if (def && (def.Get<ObjDefinitionLayout::miscFlags>() & kHidesFloorMiscFlags) != 0) return true;
        if ((obj->GetFlags() & kHidesFloorObjectFlag) != 0) return true;
    }
    return false;
}

std::vector<EFloorRun> EFloorShdTblNode::FindRuns()
{
    std::vector<EFloorRun> runs;
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return runs;
    const int32_t xs = world->GetXSize();
    const int32_t ys = world->GetYSize();
    for (int32_t x = 1; x <= xs - 2; ++x) {
        // Each row starts with an empty run. Its kNoPattern keeps it from being stored when the
        // first real pattern arrives.
        EFloorRun run{kNoPattern, world->GetRoom(CTilePt(x, 0, 1)), uint8_t(x), 0, 0};
        for (int32_t y = 1; y <= ys - 2; ++y) {
            const CTilePt t(x, y, 1);
            // A hidden tile counts as having no pattern, so it splits a run even when the floor on
            // both sides matches.
            const uint8_t pattern = CheckForObjectsInFloor(t) ? kNoPattern : world->GetFloor(t);
            const uint16_t room = world->GetRoom(t);
            if (pattern == run.pattern && room == run.room) {
                run.col1 = uint8_t(y);
                continue;
            }
            // Patterns 3, 3, 7, 7 at y 1 to 4 in one room give a run of 3 over 1 to 2 and one of 7
            // over 3 to 4. A change of room splits a run in the same way.
            if (run.pattern != kNoPattern) runs.push_back(run);
            run = EFloorRun{pattern, room, uint8_t(x), uint8_t(y), uint8_t(y)};
        }
        // The last run of a row has no following tile to close it, so it is stored here.
        if (run.pattern != kNoPattern) runs.push_back(run);
    }
    return runs;
}

// A count equal to kMaxRuns already fails.
bool EFloorShdTblNode::PreviewTable() { return int32_t(FindRuns().size()) < kMaxRuns; }
