// The weather's damage record and an object's armour against it: four
// signed 16-bit amounts, one per kind of weather damage, zeroed when made.
#pragma once

#include <cstdint>

namespace Weather {

struct DamageEvent {
    int16_t nAmount[4] = {};
};

struct Armor {
    int16_t nAmount[4] = {};
};

}  // namespace Weather
