// HutRecipe: the layout of a hut the hut tool places. Until the recipe
// resources are read this is its least form: the hut plan's row of the
// crafting table and the footprint of the plan's placement-object type (the
// tiles of its multi-tile group; one tile for a single-tile type), in recipe
// space with the bounding box at (0, 0)..(m_sizeX - 1, m_sizeY - 1).
#pragma once

#include "target/game/simulator/utility/CTilePt.h"
#include "target/game/ui/targets/KFTTarget.h"

#include <cstdint>
#include <vector>

class HutRecipe {
public:
    HutRecipe() = default;
    virtual ~HutRecipe() = default;
    HutRecipe(const HutRecipe&) = delete;
    HutRecipe& operator=(const HutRecipe&) = delete;

    bool IsInitialized() const { return m_initialized; }
    void ReleaseResources()
    {
        m_plan = HutData();
        m_footprintList.clear();
        m_initialized = false;
    }

    HutData m_plan;
    std::vector<CTilePt> m_footprintList;
    bool m_initialized = false;
    int32_t m_sizeX = 0;
    int32_t m_sizeY = 0;
};
