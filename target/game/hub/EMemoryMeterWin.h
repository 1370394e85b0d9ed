// EMemoryMeterWin: the lot's memory meter. It estimates how full the lot is,
// from the memory, the number and the animated nodes of its objects, as one
// fraction (1.0 full), and answers whether placing more still fits. The game
// data holds the one meter; adding and removing objects and building a lot
// poll it, the crafting screen asks it, and hut placement suspends it.
// Without a current house with an object manager it measures nothing.
#pragma once

#include "target/game/hub/Panelstateman.h"

#include <cstdint>

class EMemoryMeterWin : public Panelstateman {
public:
    // Polls; the state itself is not kept.
    void SetState(Panelstate) override { PollMemoryLevels(); }
    void SetEvent(PanelEvent, unsigned int) override {}
    void Init() {}
    void Reset() {}

    void PollMemoryLevels();
    // Whether adding that many structures (counted as objects too), node
    // weight and kilobytes keeps the lot below full; false without a house.
    bool TestPlacementCostOK(int32_t addStructures, int32_t addNodes, int32_t addRam) const;
    void SkipPollMemoryLevels(bool skip) { m_skip = skip; }

    float m_curPercent = 0.0f;
    float m_calcPercent = 0.0f;
    float m_totalRamWeight = 0.0f;
    int32_t m_totalRam = 0;
    float m_totalWeight = 0.0f;
    int32_t m_totalObjects = 0;
    float m_totalNodesWeight = 0.0f;
    int32_t m_totalNodes = 0;
    int32_t m_totalStructures = 0;
    bool m_skip = false;
};
