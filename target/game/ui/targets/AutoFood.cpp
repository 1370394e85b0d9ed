/*
 * Makes a dish from randomly picked ingredients, each from a different refrigerator tab.
 * AutonomousFoodSelection collects the tabs that IsCandidate accepts, shuffles them and lets Probe
 * pick one token from each of the first few. The inventory is touched last, once the food object
 * has been configured, so a failure on the way costs no ingredients.
 */
#include "target/game/ui/targets/AutoFood.h"

#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/ui/core/UISimulatorSupport.h"
#include "target/game/ui/targets/PlateManager.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kGroupMealKind = 13;
constexpr int32_t kGroupMealUnits = 3;
constexpr int32_t kShuffleSwaps = 113;
// The probe's step; a tab of 7 or 14 cells is therefore probed on the
// cells 7 apart from the start only, and may fail while another cell
// would do.
constexpr int32_t kProbeStep = 7;

// For one unit any tab with a cell will do; for more, a single cell must hold them all.
bool IsCandidate(RefrigeratorTab& tab, int32_t units)
{
    if (tab.GetCount() == 0) return false;
    if (units == 1) return true;
    for (int32_t i = 0; i < tab.GetCount(); ++i)
        if (tab.GetItem(i)->GetCount() >= units) return true;
    return false;
}

// The token of the first probed cell with enough units; null after m + 2
// probes.
IngredientToken Probe(RefrigeratorTab& tab, int32_t units)
{
    const int32_t m = tab.GetCount();
    // The tab must not be empty, which IsCandidate has ensured.
    int32_t p = int32_t(SRand256() % uint32_t(m));
    for (int32_t probe = 0; probe < m + 2; ++probe) {
        const RefrigeratorIngredient* const cell = tab.GetItem(p);
        if (cell->GetCount() >= units) return cell->GetIngredient();
        // Unless m is a multiple of 7, m probes reach every cell: with m = 10 and a start at 8 the
        // walk goes 5, 2, 9, 6, 3, 0, 7, 4, 1.
        p = (p + kProbeStep) % m;
    }
    return IngredientToken();
}

}  // namespace

bool AutoFood::AutonomousFoodSelection(int32_t kind, int32_t objectID, int32_t count)
{
    const int32_t units = kind == kGroupMealKind ? kGroupMealUnits : 1;
    m_fridgeManager.Initialize();

    int32_t candidates[RefrigeratorManager::kNumTabs] = {};
    int32_t n = 0;
    for (int32_t t = 0; t < RefrigeratorManager::kNumTabs; ++t)
        if (IsCandidate(*m_fridgeManager.GetTab(t), units)) candidates[n++] = t;
    if (n == 0) return false;
    for (int32_t swap = 0; swap < kShuffleSwaps; ++swap) {
        const uint32_t a = SRand256() % uint32_t(n);
        const uint32_t b = SRand256() % uint32_t(n);
        std::swap(candidates[a], candidates[b]);
    }

    // A count out of range becomes 1, and no more ingredients are taken than there are candidate
    // tabs: a count of 4 with 2 tabs gives 2. The remaining slots keep empty tokens.
    int32_t k = count >= 1 && count <= PlateManager::kNumSlots ? count : 1;
    k = std::min(k, n);
    IngredientToken chosen[PlateManager::kNumSlots];
    for (int32_t i = 0; i < k; ++i) {
        chosen[i] = Probe(*m_fridgeManager.GetTab(candidates[i]), units);
        if (!chosen[i]) return false;
    }
    if (!PlateManager::configure_object(int16_t(objectID), chosen[0], chosen[1], chosen[2], chosen[3])) return false;

    InventoryItems* const inventory = UISimulatorSupport::GetInventoryFromCurrentFamily();
    for (const IngredientToken& ingredient : chosen)
        if (ingredient && inventory) inventory->RemoveTokenItem(ingredient.m_ID(), int16_t(units));
    return true;
}
