// DovEventMorphCharacter: the event a body or face slider posts. Until the
// mediator and its events land this is its least stand-in: the slider
// regions it names, which the morph utilities convert. Regions 0..3 shape
// the body through lattices, 4..7 the face through morph targets.
#pragma once

#include <cstdint>

class DovEventMorphCharacter {
public:
    enum eMorphRegion : int32_t {
        VOK_TORSO = 0,
        VOK_ARMS = 1,
        VOK_HEAD = 2,
        VOK_LEGS = 3,
        VOK_EYES = 4,
        VOK_NOSE = 5,
        VOK_LIPS = 6,
        VOK_CHIN = 7,
        VOK_NONE = 8,
        PET_EYES = 9,
        PET_SNOUT = 10,
        PET_JOWLS = 11,
        PET_BODY = 12,
        PET_NONE = 13,
    };
};
