// The movie-clip members that are event handlers ("onEnterFrame",
// "onPress" ...), as the member dictionaries need them: the clip-event flag
// that a handler of this name stands for. The clip members themselves join
// the runtime with the character instances; until then no name is a handler.
#pragma once

#include <cstdint>

class OvStringC;

// The clip-event flag of the handler named name (exact case), or -1 when
// the name is no event handler that has a flag.
int32_t KelSpriteEventFlagForName(const OvStringC& name);
