// The player tools' helpers that other parts use before the tools land:
// least stand-ins under their real names.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class cXObject;
class cXPerson;

namespace InteractorModule {

// Where the cursor goes for a person: the head bone, at ground height under
// in2d, else raised to the pelvis under useMaxZ; without posed bones (headless
// runs) the centre of the person's tile in world axes. Nothing without one.
void GetPersonPosition(EVec3* out, const cXPerson* person, bool in2d, bool useMaxZ);

// The tools call this where a placement change is complete; the lot's
// lighting is worked out elsewhere, so it has nothing to do.
void RecomputeLightingGrid(cXObject*);

}  // namespace InteractorModule
