/*
 * Measures how full the current lot is and judges whether an addition still fits. PollMemoryLevels
 * turns the object manager's counts into memory, object and node loads beyond their allowances and
 * blends them into one fill level. TestPlacementCostOK adds a planned cost to the totals of the
 * last poll, so its answer is only as fresh as that poll.
 */
#include "target/game/hub/EMemoryMeterWin.h"

#include "common/base/core/Numeric.h"
#include "common/engine/resource/ERModel.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"

#include <algorithm>

namespace {

// Each part of the lot is free up to its allowance and full at allowance
// plus scale.
constexpr float kRamAllowanceKB = 400.0f;
constexpr float kRamScaleKB = 1100.0f;
constexpr float kObjectAllowance = 40.0f;
constexpr float kObjectScale = 300.0f;
constexpr float kNodeAllowance = 200.0f;
constexpr float kNodeScale = 600.0f;
constexpr int32_t kStructureThreshold = 90;
constexpr int32_t kBytesPerStructure = 3930;
// Charged on top of kBytesPerStructure, so each structure past the threshold costs 15720 bytes in
// the poll.
constexpr int32_t kBytesPerStructureBeyond = 11790;

// The fullest part counts whole, the others in part.
float Fill(float a, float b, float c)
{
    float w[3] = {a, b, c};
    std::sort(w, w + 3, [](float x, float y) { return x > y; });
    // Parts of 0.5, 0.8 and 0.2 give 0.8 + 0.15 + 0.02 = 0.97; the order of the arguments does not
    // matter.
    return w[0] + 0.3f * w[1] + 0.1f * w[2];
}

const EIObjectMan* CurrentObjectMan()
{
    const EHouse* const house = EGlobal::GetHouse();
    return house ? house->m_pObjectMan : nullptr;
}

}  // namespace

void EMemoryMeterWin::PollMemoryLevels()
{
    if (m_skip) return;
    const EIObjectMan* const objects = CurrentObjectMan();
    // Without a house the previous readings stay as they are.
    if (!objects) return;

    float models = 0.0f, count = 0.0f, nodes = 0.0f, structures = 0.0f, bytes = 0.0f;
    objects->CountObjects(models, count, nodes, structures, bytes);
    if (const ERModel* const model = EGlobal::GetHouse()->GetERModel()) bytes += float(model->GetResSize());

    const int32_t n = ConsoleFloatToS32(structures);
    int32_t extra = n * kBytesPerStructure;
    // For 100 structures, 393000 bytes plus 10 times 11790 make 510900.
    if (structures > float(kStructureThreshold)) extra += (n - kStructureThreshold) * kBytesPerStructureBeyond;

    const float ram = std::max((bytes + float(extra)) / 1024.0f - kRamAllowanceKB, 0.0f);
    m_totalRamWeight = ram / kRamScaleKB;
    // Adding a half rounds to the nearest KB, as ram is never negative here; the weight keeps the
    // unrounded value.
    m_totalRam = ConsoleFloatToS32(ram + 0.5f);

    const float over = std::max(count - kObjectAllowance, 0.0f);
    m_totalWeight = over / kObjectScale;
    m_totalObjects = ConsoleFloatToS32(over + 0.5f);

    const float nodeWeight = std::max(nodes - kNodeAllowance, 0.0f);
    m_totalNodesWeight = nodeWeight / kNodeScale;
    m_totalNodes = ConsoleFloatToS32(nodeWeight + 0.5f);

    m_totalStructures = n;
    m_calcPercent = Fill(m_totalRamWeight, m_totalWeight, m_totalNodesWeight);
    // m_calcPercent keeps any overrun above 1, which the clamped value hides.
    m_curPercent = std::clamp(m_calcPercent, 0.0f, 1.0f);
}

bool EMemoryMeterWin::TestPlacementCostOK(int32_t addStructures, int32_t addNodes, int32_t addRam) const
{
    if (!CurrentObjectMan()) return false;
    const int32_t structures = addStructures + m_totalStructures;
    // Only additions past the threshold are charged: 10 more on top of 85 pay for 5, or 58950
    // bytes.
    const int32_t charge = structures <= kStructureThreshold
                               ? 0
                               : kBytesPerStructureBeyond * std::min(addStructures, structures - kStructureThreshold);
    // The stored totals already have the allowances taken off, so they are divided by the scales
    // directly.
    const float ram = float(m_totalRam + addRam + charge / 1024) / kRamScaleKB;
    const float objects = float(m_totalObjects + addStructures) / kObjectScale;
    const float nodes = float(m_totalNodes + addNodes) / kNodeScale;
    // A fill of exactly 1 is refused.
    return Fill(ram, objects, nodes) < 1.0f;
}
