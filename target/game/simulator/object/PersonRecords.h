// The small records a person keeps beside its motives: which objects drive it
// from which level of its behaviour stack (the action queue completes the
// running action when the last of them pops), and the timed motive changes
// the set-motive-delta primitive starts and a change of action clears.
#pragma once

#include <cstdint>

class cXObject;
class cXPerson;

struct ObjectRecord {
    cXObject* fObject = nullptr;
    // The stack depth right after the object's tree was pushed.
    int32_t fStackLevel = 0;
    bool fHasIcon = false;
};

struct MotiveInc {
    int32_t whichMotive = 0;
    float incPerTick = 0.0f;
    // Where the change stops.
    float limit = 0.0f;
};

struct TypedMotiveInc : MotiveInc {
    // Bit 0 persons, 1 dogs, 2 cats, 3 sleeping persons too.
    int32_t typeToAffectFlags = 0;
    bool ShouldMotiveBeApplied(cXPerson* person) const;
};
