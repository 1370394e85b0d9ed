#include "target/game/animation/PersonDrawables.h"

#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXPerson.h"

void UpdatePersonDrawables(const ObjectModule* module)
{
    if (!module) return;
    // A drawable's update is its animator's; the drawables made without a
    // house do not know their person, so the animator is run from here.
    for (int32_t i = 0; i < module->GetNumPeople(); ++i) {
        cXPerson* const person = module->GetPeople(i);
        SAnimator2* const animator = person && person->GetEVokPerson() ? person->GetSAnimator() : nullptr;
        if (animator) animator->Update();
    }
}
