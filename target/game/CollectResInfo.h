// collectResInfoForSel: which datasets a type's data comes from, so a save
// can flag them as used by the lot. Until the game layer lands this is its
// least stand-in: a type names its dataset by its namespace id.
#pragma once

#include "target/game/simulator/objectdata/ObjSelector.h"

#include <algorithm>
#include <cstdint>
#include <vector>

inline void collectResInfoForSel(ObjSelector* sel, std::vector<uint32_t>& ids)
{
    if (!sel) return;
    const uint32_t id = sel->GetNamespaceID();
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}
