// The weather's vocabulary: its states and levels as the tables store them,
// the four kinds of weather damage, the damage record the simulator applies
// (four signed 16-bit amounts, zeroed when made) and an object's armour.
#pragma once

#include <cstdint>

enum WeatherStateType : int32_t {
    WEATHER_STATE_CLEAR = 0,
    WEATHER_STATE_HURRICANE = 1,
    WEATHER_STATE_RAINY = 2,
    WEATHER_STATE_STORMY = 3,
    NUM_WEATHER_STATES = 4,
};

// Indexes every damage array.
enum eDamageType : int32_t {
    kDAMAGE_TYPE_CUTTING = 0,
    kDAMAGE_TYPE_CORROSION = 1,
    kDAMAGE_TYPE_TIME = 2,
    kDAMAGE_TYPE_SUN = 3,
    kNUM_DAMAGE_TYPES = 4,
};

namespace Weather {

enum WindLevel : int32_t {
    WIND_LEVEL_CALM = 0,
    WIND_LEVEL_LIGHT = 1,
    WIND_LEVEL_MODERATE = 2,
    WIND_LEVEL_HEAVY = 3,
    WIND_LEVEL_VERY_HEAVY = 4,
    NUM_WIND_LEVELS = 5,
};

enum RainLevel : int32_t {
    RAIN_LEVEL_NONE = 0,
    RAIN_LEVEL_LIGHT = 1,
    RAIN_LEVEL_MODERATE = 2,
    RAIN_LEVEL_HEAVY = 3,
    RAIN_LEVEL_VERY_HEAVY = 4,
    NUM_RAIN_LEVELS = 5,
};

enum CloudLevel : int32_t {
    CLOUD_LEVEL_NORMAL = 0,
    CLOUD_LEVEL_OVERCAST = 1,
    CLOUD_LEVEL_STORMY = 2,
    NUM_CLOUD_LEVELS = 3,
};

enum FogLevel : int32_t {
    FOG_LEVEL_NONE = 0,
    FOG_LEVEL_LIGHT = 1,
    FOG_LEVEL_MODERATE = 2,
    FOG_LEVEL_HEAVY = 3,
    NUM_FOG_LEVELS = 4,
};

struct DamageEvent {
    int16_t nAmount[kNUM_DAMAGE_TYPES] = {};
};

struct Armor {
    int16_t nAmount[kNUM_DAMAGE_TYPES] = {};
};

}  // namespace Weather
