// The skill look-up autonomy reads: built when the object folder starts and
// freed when it ends. Until autonomy lands this is its least stand-in: both
// calls only log (StandInLog).
#pragma once

void InitSkillLookup();
void DestroySkillLookup();
