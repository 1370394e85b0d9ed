// The Math object (kind KelVFT_Math): one instance, made at start-up, rooted,
// and reached by the name "Math". It answers eighteen numeric methods and no
// constants: any other name ("PI") falls through to its own members. Its
// random method draws from the runtime's one generator (KelRand.h).
#pragma once

#include "target/external/kel/source/Kel/KelObject/KelObject.h"

class KelMathObj : public KelObject {
public:
    // The member ids of Math's names.
    enum MathMembersIndex : int32_t {
        kSin = 1,
        kCos,
        kAtan2,
        kRound,
        kMin,
        kMax,
        kAbs,
        kAcos,
        kAsin,
        kAtan,
        kCeil,
        kExp,
        kFloor,
        kLog,
        kPow,
        kRandom,
        kSqrt,
        kTan,
    };

    KelMathObj() : KelObject(KelVFT_Math, 8) {}

    // The method object of a member name (exact case); null for every other
    // name, and when no this value is given.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override;

    // Releases the method objects made so far.
    static void CleanNativeFunctions();
};
