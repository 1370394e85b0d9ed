// Fuzz targets of the texture and shader kinds run over the console's
// graphics manager and renderer, as the application thread of a console
// world that lasts the whole run (a day's watchdog). Called once the heaps
// are up.
#pragma once

#include "common/engine/wii/ConsoleStaticObjects.h"
#include "platform/os/OSTestSupport.h"

#include <cstdint>

inline void FuzzSetUpGraphics()
{
    constexpr int32_t kApplicationPriority = 24;
    BuildConsoleStaticObjects();
    static OSTestWorld world(kApplicationPriority, 0, 86400);
}
