// The frame step of the person drawables no level holds: each runs its
// update (and with it the animator's, which walks routes) once a frame after
// the simulator's tick, as the level does for the drawables among its
// instances. The headless run has no level; in live play it catches people
// made before their house.
#pragma once

class ObjectModule;

void UpdatePersonDrawables(const ObjectModule* module);
