// The player tools' helpers that other parts use before the tools land:
// least stand-ins under their real names.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class cXObject;
class cXPerson;

namespace InteractorModule {

// Where the cursor goes for a person: headless, the centre of the person's
// tile in world axes at ground height; (0, 0, 0) without a person.
void GetPersonPosition(EVec3* out, const cXPerson* person, bool, bool);

// The tools call this where a placement change is complete; the lot's
// lighting is worked out elsewhere, so it has nothing to do.
void RecomputeLightingGrid(cXObject*);

}  // namespace InteractorModule
