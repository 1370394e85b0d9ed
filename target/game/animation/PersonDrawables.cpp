#include "target/game/animation/PersonDrawables.h"

#include "target/game/animation/EVok.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"

void UpdatePersonDrawables(const ObjectModule* module)
{
    if (!module) return;
    // A drawable in a level is updated by it; a second update here would
    // run its animator twice a frame.
    for (int32_t i = 0; i < module->GetNumPeople(); ++i) {
        cXPerson* const person = module->GetPeople(i);
        EVok* const vok = person ? person->GetEVokPerson() : nullptr;
        if (vok && !vok->GetLevel()) vok->Update();
    }
}
