#include "target/game/simulator/core/Neighborhood.h"

#include "target/game/simulator/utility/StandInLog.h"

Neighborhood::Neighborhood() { StandInLog("Neighborhood"); }
Neighborhood::~Neighborhood() { StandInLog("~Neighborhood"); }
