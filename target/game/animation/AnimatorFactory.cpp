/*
 * A single switch maps type codes to animator classes, each successful call allocating a fresh
 * object that passes to the caller; codes 2 to 4, for example, reach the default and give null.
 */
#include "target/game/animation/AnimatorFactory.h"

#include "target/game/animation/AdultVokAnimator.h"
#include "target/game/animation/AnimalAnimators.h"

AnimatorFactory& AnimatorFactory::GetSingleton()
{
    static AnimatorFactory factory;
    return factory;
}

SAnimator2* AnimatorFactory::CreateAnimator(int32_t type)
{
    switch (type) {
    case kAnimatorTypeAdultMale: return new AdultMaleVokAnimator;
    case kAnimatorTypeAdultFemale: return new AdultFemaleVokAnimator;
    case kAnimatorTypeChimp: return new ChimpAnimator;
    case kAnimatorTypeBoar: return new BoarAnimator;
    default: return nullptr;
    }
}
