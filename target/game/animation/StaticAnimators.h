// The three animators whose shared animation tables the application builds
// once at start-up: the adult's, the chimp's and the boar's. Until the
// animators land these are their least stand-ins: each counts the times its
// tables were built.
#pragma once

#include <cstdint>

class AdultVokAnimator {
public:
    static void InitStaticAnimationElements() { ++s_staticBuilds; }
    static inline int32_t s_staticBuilds = 0;
};

// The person editor needs the adult's bone translation table before its
// first screen; the stand-in counts the times it was built.
class AdultMaleVokAnimator {
public:
    static void CreateBoneTranslationTable() { ++s_boneTableBuilds; }
    static inline int32_t s_boneTableBuilds = 0;
};

class ChimpAnimator {
public:
    static void InitStaticAnimationElements() { ++s_staticBuilds; }
    static inline int32_t s_staticBuilds = 0;
};

class BoarAnimator {
public:
    static void InitStaticAnimationElements() { ++s_staticBuilds; }
    static inline int32_t s_staticBuilds = 0;
};
