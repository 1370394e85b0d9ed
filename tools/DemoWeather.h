// The demo disc's weather: the tables of the world image (a dry "clear" and
// a "rainy" at rain level 2 and gloom 0.5, drawn three to one in every
// month; a row for every wind, rain and fog level), the world row's rain
// assets, earthquake damage and calendar (12 months, 28 days), and the rain
// itself: a model of falling streaks, its character and one animation per
// rain level, under the ids the world row and the rain rows name.
#pragma once

#include "tools/QuickdataImageBuilder.h"
#include "tools/ResourceTreeWriter.h"
#include "tools/WorldDataWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

namespace demo_weather {
constexpr const char* kRainModel = "rain";
constexpr const char* kRainCharacter = "rain";
// One per rain level, "None" first.
constexpr const char* kRainAnimations[5] = {"rain_none", "rain_light", "rain_moderate", "rain_heavy",
                                            "rain_veryheavy"};
}  // namespace demo_weather

void AddDemoWeatherTables(QuickdataImageBuilder& world);
WorldRowEntry DemoWorldRow();
WriteStatus AddDemoWeatherEntries(std::vector<ResourceEntry>& entries);
