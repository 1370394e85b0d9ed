// The 91 rows of the tweakable table in the order the table creates them,
// over the hub's record and the statics some rows edit elsewhere.
#pragma once

#include "target/game/cheats/Cheats.h"

#include <array>
#include <cstdint>

struct ECheatVariables;

struct CheatRow {
    const char* name;
    CheatType type;
    CheatVariable var;
    const char* description;
    bool extraNewLine;
    bool addToMenu;
};

inline constexpr int32_t kCheatRowCount = 91;

std::array<CheatRow, kCheatRowCount> GetCheatRows(ECheatVariables& c);
