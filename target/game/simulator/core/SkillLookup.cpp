#include "target/game/simulator/core/SkillLookup.h"

#include "target/game/simulator/utility/StandInLog.h"

void InitSkillLookup() { StandInLog("InitSkillLookup"); }
void DestroySkillLookup() { StandInLog("DestroySkillLookup"); }
