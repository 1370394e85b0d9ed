// What the interaction-menu tests share: a tree table whose entries, named
// in order, all run one tree, and menu texts narrowed to plain strings for
// comparing.
#pragma once

#include "tools/ObjectDataImageWriter.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/targets/ActionMenu.h"

#include <cstdint>
#include <string>
#include <vector>

inline ObjectDataTreeTable MenuTreeTable(int16_t id, const std::vector<const char16_t*>& names, int16_t treeID)
{
    ObjectDataTreeTable table;
    table.resID = id;
    for (const char16_t* name : names) {
        ObjectDataTreeTableEntry e;
        e.resID = int16_t(100 + table.entries.size());
        e.orderIndex = int16_t(table.entries.size());
        e.actionTreeID = treeID;
        e.joinIndex = -1;
        e.name = name;
        table.entries.push_back(e);
    }
    return table;
}

inline std::string NarrowMenuText(const BString2& s)
{
    std::string out;
    for (uint32_t i = 0; i < s.length(); ++i) out += char(s[i]);
    return out;
}

// The menu's tree, one line an entry in order: "menu <label>" for an entry
// with entries below it, which follow and close with "end", else
// "item <label>", the label as the builder gave it.
inline void MenuTreeLines(const ActionMenu::MenuItem* first, std::vector<std::string>& out)
{
    for (const ActionMenu::MenuItem* item = first; item; item = item->GetNext()) {
        const std::string label = item->GetLabelUTF8() ? item->GetLabelUTF8() : "";
        if (!item->GetSubMenu()) {
            out.push_back("item " + label);
            continue;
        }
        out.push_back("menu " + label);
        MenuTreeLines(item->GetSubMenu(), out);
        out.push_back("end");
    }
}
inline std::vector<std::string> MenuTreeLines(const ActionMenu& menu)
{
    std::vector<std::string> out;
    MenuTreeLines(menu.GetRoot().GetSubMenu(), out);
    return out;
}
