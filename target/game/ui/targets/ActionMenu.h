// ActionMenu: the interaction (pie) menu of the heads-up display. Until the
// display lands this is its least stand-in: only the harvest count, kept as
// the menu keeps it (1..9998; other values are ignored).
#pragma once

#include <cstdint>

class ActionMenu {
public:
    void SetupHarvestCount(int32_t n)
    {
        if (n > 0 && n < 9999) m_harvestCount = n;
    }
    int32_t GetHarvestCount() const { return m_harvestCount; }
    void CloseMenu(bool) { ++m_closes; }
    int32_t m_closes = 0;

private:
    int32_t m_harvestCount = 0;
};
