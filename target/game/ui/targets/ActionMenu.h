// ActionMenu: the interaction (pie) menu of the heads-up display. Until the
// display lands this is its least stand-in: it keeps the entries it is given
// (each with its own copy of the interaction, since the builder's list dies
// with the build), nested under their headers, and the shown state that
// locks further menus out until it closes; the display's target draws it
// and takes the player's choice. Besides, the harvest count, kept as the
// menu keeps it (1..9998; other values are ignored), the two-line entry that
// offers more, the paging arrows the direct tool asks for, and the shows and
// closes it was given, counted.
#pragma once

#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/utility/BString2.h"

#include <cstdint>
#include <memory>
#include <vector>

class ERShader;
class cXObject;

class ActionMenu {
public:
    void SetupHarvestCount(int32_t n)
    {
        if (n > 0 && n < 9999) m_harvestCount = n;
    }
    int32_t GetHarvestCount() const { return m_harvestCount; }

    void Set2LineMoreEnable(bool on) { m_b2LineMoreEnable = on; }
    bool m_b2LineMoreEnable = false;

    // One line of the menu: a header opens a level that lasts until its
    // CompleteMenu; an item may be chosen.
    struct Item {
        cXObject* object;
        std::shared_ptr<Interaction> interaction;
        BString2 text;
        uint32_t iconID;
        bool disabled;
        bool header;
        int32_t depth;
    };
    void AddMenu(cXObject* obj, const BString2& name, uint32_t iconID, ERShader*)
    {
        m_items.push_back({obj, nullptr, name, iconID, false, true, m_depth});
        ++m_depth;
    }
    void AddMenuItem(cXObject* obj, Interaction* ia, const BString2& text, uint32_t iconID, ERShader*, bool disabled)
    {
        m_items.push_back(
            {obj, ia ? std::make_shared<Interaction>(*ia) : nullptr, text, iconID, disabled, false, m_depth});
    }
    void CompleteMenu()
    {
        if (m_depth > 0) --m_depth;
    }
    // Shows what was built, highlighting its first item; false, and the
    // build dropped, when no item can be chosen.
    bool ShowMenu(bool)
    {
        ++m_shows;
        m_depth = 0;
        m_selected = NextItem(-1, 1);
        if (m_selected < 0) {
            m_items.clear();
            return false;
        }
        m_IMUVisible = true;
        m_ghostFlag = false;
        return true;
    }
    // Ends a shown menu (or a ghost one): its entries go; with ghost the
    // menu keeps its inactive look.
    void CloseMenu(bool ghost)
    {
        ++m_closes;
        if (!m_IMUVisible && !m_ghostFlag) return;
        m_items.clear();
        m_depth = 0;
        m_selected = -1;
        m_IMUVisible = false;
        m_ghostFlag = ghost;
        m_bLeftArrow = m_bRightArrow = false;
    }

    bool IsObjectInMenu(const cXObject* obj) const
    {
        for (const Item& item : m_items)
            if (item.object == obj) return true;
        return false;
    }

    // The lock: no new menu while one is shown.
    bool IsMenuAvailable() const { return !m_IMUVisible; }
    bool IsMenuActive() const { return m_IMUVisible; }
    bool IsGhostDisplay() const { return m_ghostFlag; }
    // The object of the highlighted item, null without a shown menu.
    cXObject* GetSelectedObject() const { return m_IMUVisible ? m_items[size_t(m_selected)].object : nullptr; }
    const Item* GetSelectedItem() const { return m_IMUVisible ? &m_items[size_t(m_selected)] : nullptr; }
    int32_t GetSelectedIndex() const { return m_selected; }
    // Moves the highlight to the next choosable item in the direction (+1
    // down, -1 up); it stays at either end.
    void MoveSelection(int32_t step)
    {
        if (!m_IMUVisible) return;
        const int32_t next = NextItem(m_selected, step);
        if (next >= 0) m_selected = next;
    }

    void SetLeftArrowEnable(bool on) { m_bLeftArrow = on; }
    void SetRightArrowEnable(bool on) { m_bRightArrow = on; }
    bool GetLeftArrowEnable() const { return m_bLeftArrow; }
    bool GetRightArrowEnable() const { return m_bRightArrow; }
    // The pointer is never over the stand-in's lines: they are not pointed at.
    bool IsDPDOverMenu() const { return false; }

    std::vector<Item> m_items;
    int32_t m_shows = 0;
    int32_t m_closes = 0;

private:
    int32_t NextItem(int32_t from, int32_t step) const
    {
        for (int32_t i = from + step; i >= 0 && i < int32_t(m_items.size()); i += step)
            if (!m_items[size_t(i)].header) return i;
        return -1;
    }

    int32_t m_harvestCount = 0;
    int32_t m_depth = 0;
    int32_t m_selected = -1;
    bool m_IMUVisible = false;
    bool m_ghostFlag = false;
    bool m_bLeftArrow = false;
    bool m_bRightArrow = false;
};
