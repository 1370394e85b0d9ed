// ScoredInteraction: what autonomy keeps of one scored candidate: its
// attenuated score, the entry, the behaviour whose trees run it, the object
// and the trees. Autonomy alone gives meaning to its flags. It is never
// stored, so its host size may differ from the console's 24 bytes.
#pragma once

#include "common/base/core/BitFlags.h"

#include <cstdint>

class Behavior;

struct ScoredInteraction {
    float m_AttenScore = 0.0f;
    int32_t m_ActionIndex = 0;
    Behavior* m_Behavior = nullptr;
    int32_t m_StackObjGuid = 0;
    int16_t m_StackObjectID = 0;
    int16_t m_CheckTreeID = 0;
    int16_t m_PrefixTreeID = 0;
    BitFlags<uint16_t> m_Flags;
};
