#include "target/game/interactor/InteractorManager.h"

#include "target/game/simulator/object/cXPerson.h"

namespace InteractorModule {

void GetPersonPosition(EVec3* out, const cXPerson* person, bool, bool)
{
    if (!out) return;
    *out = EVec3(0.0f);
    if (!person) return;
    const EVec3 tile = person->GetCTilePt().GetEVec3M();
    *out = EVec3(tile.x + 0.5f, tile.y + 0.5f, 0.0f);
}

}  // namespace InteractorModule
