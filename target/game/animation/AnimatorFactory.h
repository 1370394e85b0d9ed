// AnimatorFactory: makes the animator a person asks for. The types are the
// person's own choice (it tests chimp, boar, then sex), not its species or
// age codes; the factory does not initialise what it makes.
#pragma once

#include <cstdint>

class SAnimator2;

class AnimatorFactory {
public:
    enum AnimatorType : int32_t {
        kAnimatorTypeAdultMale = 0,
        kAnimatorTypeAdultFemale = 1,
        kAnimatorTypeChimp = 5,
        kAnimatorTypeBoar = 6,
    };
    static AnimatorFactory& GetSingleton();
    // Null for a type no animator has.
    SAnimator2* CreateAnimator(int32_t type);
};
