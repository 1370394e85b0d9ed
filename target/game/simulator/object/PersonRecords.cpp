// Which people a timed motive change reaches. Until the person lands, passive
// influence is its only caller, and this is the least form of it.
#include "target/game/simulator/object/PersonRecords.h"

#include "target/game/simulator/object/cXPerson.h"

bool TypedMotiveInc::ShouldMotiveBeApplied(cXPerson* person) const
{
    if (!person) return false;
    if (person->IsSleeping() && (typeToAffectFlags & 0x08) == 0) return false;
    if ((typeToAffectFlags & 0x01) != 0) return true;
    if (person->IsDog() && (typeToAffectFlags & 0x02) != 0) return true;
    return person->IsCat() && (typeToAffectFlags & 0x04) != 0;
}
