#include "target/external/kel/source/Kel/KelSpriteMembers.h"

int32_t KelSpriteEventFlagForName(const OvStringC&)
{
    return -1;
}
