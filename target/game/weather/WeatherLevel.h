// The level the weather acts on: the engine's current one, none before the
// engine exists or between lots.
#pragma once

#include "common/engine/core/EEngine.h"

class ERLevel;

inline ERLevel* WeatherLevel() { return _pEngine ? _pEngine->GetCurrentLevel() : nullptr; }
