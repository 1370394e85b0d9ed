// ActionMenu: the interaction (pie) menu of the heads-up display. Until the
// display lands this is its least stand-in: the harvest count, kept as the
// menu keeps it (1..9998; other values are ignored), the two-line entry
// that offers more, and the items and shows it was given, recorded.
#pragma once

#include "target/game/simulator/utility/BString2.h"

#include <cstdint>
#include <vector>

class ERShader;
class Interaction;
class cXObject;

class ActionMenu {
public:
    void SetupHarvestCount(int32_t n)
    {
        if (n > 0 && n < 9999) m_harvestCount = n;
    }
    int32_t GetHarvestCount() const { return m_harvestCount; }
    void CloseMenu(bool) { ++m_closes; }
    int32_t m_closes = 0;

    void Set2LineMoreEnable(bool on) { m_b2LineMoreEnable = on; }
    bool m_b2LineMoreEnable = false;

    struct Item {
        cXObject* object;
        const Interaction* interaction;
        BString2 text;
        uint32_t iconID;
        bool disabled;
    };
    void AddMenuItem(cXObject* obj, Interaction* ia, const BString2& text, uint32_t iconID, ERShader*, bool disabled)
    {
        m_items.push_back({obj, ia, text, iconID, disabled});
    }
    bool ShowMenu(bool)
    {
        ++m_shows;
        return true;
    }
    std::vector<Item> m_items;
    int32_t m_shows = 0;

private:
    int32_t m_harvestCount = 0;
};
