// The frame step of the lot's person drawables: each person's drawable
// runs its update (and with it the animator's, which walks routes) once a
// frame after the simulator's tick. Live play and the headless run call it
// until the person drawables take their place among the level's instances.
#pragma once

class ObjectModule;

void UpdatePersonDrawables(const ObjectModule* module);
