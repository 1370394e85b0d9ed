#include "target/game/weather/WeatherManager.h"

#include "target/game/simulator/utility/StandInLog.h"

WeatherManager::WeatherManager() { StandInLog("WeatherManager"); }
WeatherManager::~WeatherManager() { StandInLog("~WeatherManager"); }
void WeatherManager::Init() { StandInLog("WeatherManager::Init"); }
