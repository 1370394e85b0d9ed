// Math's methods take their arguments from the operand stack (argument i
// at depth i) and answer new values: floats in single precision from the
// one maths module, integers for round and for abs of an integer. A method
// called with fewer arguments than it reads answers undefined.
#include "target/external/kel/source/Kel/KelObject/KelMathObj.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelRand.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"

#include <bit>
#include <cmath>

namespace {

using M = KelMathObj;

constexpr KelMemberIndexEntry kMathMembers[] = {
    {"sin", M::kSin},     {"cos", M::kCos},     {"atan2", M::kAtan2},   {"round", M::kRound}, {"min", M::kMin},
    {"max", M::kMax},     {"abs", M::kAbs},     {"acos", M::kAcos},     {"asin", M::kAsin},   {"atan", M::kAtan},
    {"ceil", M::kCeil},   {"exp", M::kExp},     {"floor", M::kFloor},   {"log", M::kLog},     {"pow", M::kPow},
    {"random", M::kRandom}, {"sqrt", M::kSqrt}, {"tan", M::kTan},
};
constexpr KelMemberIndex kMathIndex{kMathMembers};

constexpr int kMathMethods = M::kTan;
constinit KelNativeMethods<kMathMethods> sMathMethods{KelNativeClass_Math};

// The largest float below 1.
constexpr float kBelowOne = std::bit_cast<float>(0x3F7FFFFFu);

float MathArgument(int i)
{
    return gKelActionInterpreter.taggedAt(i).toFloat();
}

template <float (*Function)(float)>
KelValue* OneArgument(KelValue*, int nArgs)
{
    if (nArgs < 1) return gpUndefinedValue;
    return KelFloat::Create(Function(MathArgument(0)));
}

template <float (*Function)(float, float)>
KelValue* TwoArguments(KelValue*, int nArgs)
{
    if (nArgs < 2) return gpUndefinedValue;
    return KelFloat::Create(Function(MathArgument(0), MathArgument(1)));
}

float Sqrt(float x)
{
    return std::sqrt(x);
}
float Ceil(float x)
{
    return std::ceil(x);
}
float Floor(float x)
{
    return std::floor(x);
}
// Both ignore every argument after the second.
float Min(float x, float y)
{
    return x >= y ? y : x;
}
float Max(float x, float y)
{
    return x <= y ? y : x;
}

KelValue* MathAbs(KelValue*, int nArgs)
{
    if (nArgs < 1) return gpUndefinedValue;
    const KelValue* const x = gKelActionInterpreter.stackAt(0);
    if (x->isInteger()) {
        // The most negative integer is its own absolute value, as on the console.
        const int32_t value = x->toInteger();
        return KelInteger::Create(value < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(value)) : value);
    }
    return KelFloat::Create(std::fabs(x->toFloat()));
}

// Halves round away from zero.
KelValue* MathRound(KelValue*, int nArgs)
{
    if (nArgs < 1) return gpUndefinedValue;
    const float x = MathArgument(0);
    return KelInteger::Create(ConsoleFloatToS32(x > 0.0f ? x + 0.5f : x - 0.5f));
}

// The outputs from 0xFFFFFF80 up round to 2^32 in single precision, which
// made the console's random answer exactly 1; they answer the float below 1.
KelValue* MathRandom(KelValue*, int)
{
    const float scaled = static_cast<float>(KelRand()) / 4294967296.0f;
    return KelFloat::Create(scaled < 1.0f ? scaled : kBelowOne);
}

KelNativeFunction::Entry MethodEntry(int32_t id)
{
    switch (id) {
        case M::kSin:
            return OneArgument<MathSin>;
        case M::kCos:
            return OneArgument<MathCos>;
        case M::kAtan2:
            return TwoArguments<MathAtan2>;
        case M::kRound:
            return MathRound;
        case M::kMin:
            return TwoArguments<Min>;
        case M::kMax:
            return TwoArguments<Max>;
        case M::kAbs:
            return MathAbs;
        case M::kAcos:
            return OneArgument<MathAcos>;
        case M::kAsin:
            return OneArgument<MathAsin>;
        case M::kAtan:
            return OneArgument<MathAtan>;
        case M::kCeil:
            return OneArgument<Ceil>;
        case M::kExp:
            return OneArgument<MathExp>;
        case M::kFloor:
            return OneArgument<Floor>;
        case M::kLog:
            return OneArgument<MathLog>;
        case M::kPow:
            return TwoArguments<MathPow>;
        case M::kRandom:
            return MathRandom;
        case M::kSqrt:
            return OneArgument<Sqrt>;
        default:
            return OneArgument<MathTan>;
    }
}

}  // namespace

KelValue* KelMathObj::objectMemberLookup(KelValue* target, const OvStringC* name) const
{
    if (target == nullptr) return nullptr;
    const KelMemberIndexEntry* const member = kMathIndex.in_word_set(name->c_str(), name->GetLength());
    if (member == nullptr) return nullptr;
    return sMathMethods.Get(member->id - 1, MethodEntry(member->id));
}

void KelMathObj::CleanNativeFunctions()
{
    sMathMethods.Clean();
}
