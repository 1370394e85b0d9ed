// What the interaction-menu tests share: a tree table whose entries, named
// in order, all run one tree, and menu texts narrowed to plain strings for
// comparing.
#pragma once

#include "tools/ObjectDataImageWriter.h"
#include "target/game/simulator/utility/BString2.h"
#include "target/game/ui/targets/HUDTarget.h"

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

// How many times the display was asked to show a built menu.
inline int32_t MenuShows(const HUDTarget& hud)
{
    int32_t n = 0;
    for (const HUDTarget::MenuCall& call : hud.m_MenuCalls) n += call.kind == HUDTarget::MenuCall::kShowMenu;
    return n;
}
