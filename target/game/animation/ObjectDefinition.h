// ObjectDefinition: what a screen hands the unlock showcase to show one
// object: the resource ids of its character, model and animation (0 for
// none). The showcase reads the first record only.
#pragma once

#include <cstdint>

struct ObjectDefinition {
    uint32_t characterID = 0;
    uint32_t modelID = 0;
    uint32_t animationID = 0;
    ObjectDefinition* next = nullptr;
};
