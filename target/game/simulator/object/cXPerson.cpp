#include "target/game/simulator/object/cXPerson.h"

#include "target/game/simulator/core/Neighborhood.h"

bool cXPerson::sbAllowingCheckTreeAds = false;

cXPerson::cXPerson(ObjSelector* selector, ObjectModule* module)
    : cXObject(selector, module), PersonPrimitives(static_cast<TreeZad&>(*this), *this)
{
    setPerson(this);
    m_Motives.SetPerson(this);
}

bool cXPerson::isValidNeighborPersonDataField(int32_t i) { return i >= 0 && i < Neighbor::kNumPersonData; }

void cXPerson::Cleanup(cXObject* respect)
{
    SetMiscFlag(kMF_InCleanup, true);
    ++m_CleanupCalls;
    if (!respect) cXObject::Cleanup(nullptr);
    SetMiscFlag(kMF_InCleanup, false);
}
