// The Math object's eighteen methods, called through their entries with
// their arguments on the operand stack, its member lookup, and the
// generator that Math.random and the Random action share.
#include "target/external/kel/source/Kel/KelObject/KelMathObj.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelRand.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <cmath>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

namespace {

// Compares Math results by kind as well as by number, and checks the random generator against
// fixed outputs and the standard library's engine. MathMember looks up a method object on the
// global Math object, and CallMath pushes the arguments, runs the method's entry, pops them and
// copies the answer into a MathResult. The generator is state that outlives a single call and is
// shared with Math.random, so the tests that expect particular outputs begin with
// KelRandResetForTest or KelSeedRand.
KelValue* MathMember(const char* name)
{
    const OvStringC key(name);
    return gpGlobalMathObject->objectMemberLookup(gpGlobalMathObject, &key);
}

// Holds copies, so a test keeps no pointer to the result object. KelVFT_None stands for an
// undefined answer and KelVFT_xxx for a method that was not found.
struct MathResult {
    KelVirtualFunctionTable_Indices kind;
    float number;
};

// Calls the method with the arguments, argument 0 on top of the operand stack.
MathResult CallMath(const char* name, std::initializer_list<KelValue*> arguments)
{
    KelValue* const method = MathMember(name);
    EXPECT_TRUE(method != nullptr && method->isNativeFunction()) << name;
    if (method == nullptr) return {KelVFT_xxx, 0.0f};
    // Pushed in reverse to bring argument 0 to the top: atan2(1, -1) pushes -1 and then 1.
    for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it) gKelActionInterpreter.stackPush(*it);
    const KelValue* const result =
        method->c_nativefunction()->pFunc(gpGlobalMathObject, static_cast<int>(arguments.size()));
    // The entry leaves its arguments on the stack, so the same number has to come off here or they
    // would pile up from case to case.
    gKelActionInterpreter.stackPop(static_cast<int>(arguments.size()));
    // For an undefined answer only the kind counts, and the tests that expect one do not look at
    // the number.
    return {result->getIsDefined() ? result->getVtblIndex() : KelVFT_None, result->toFloat()};
}

KelValue* I(int32_t value)
{
    return KelInteger::Create(value);
}
KelValue* F(float value)
{
    return KelFloat::Create(value);
}

// The standard library's MT19937 started from the state that the 69069
// seeding gives, with its whole block used up, so its next output follows a
// reload: an independent reference for the generator.
std::mt19937 ReferenceFor(uint32_t seed)
{
    std::ostringstream state;
    // The low bit is forced on, so 12344 and 12345 give the same state while 4357 stays as it is.
    // An odd start stays odd through the multiplications.
    uint32_t x = seed | 1u;
    state << x;
    // Fills the other 623 words of the state. The product wraps modulo 2^32, as unsigned
    // arithmetic does.
    for (int k = 1; k < 624; ++k) state << ' ' << (x *= 69069u);
    // libstdc++ reads the 624 words followed by a position. Position 624 is one past the last
    // word, which forces the reload.
    state << " 624";
    std::mt19937 engine;
    std::istringstream in(state.str());
    in >> engine;
    EXPECT_FALSE(in.fail()) << "the reference engine took the state";
    return engine;
}

using KelMathTest = KelRuntimeTest;

TEST_F(KelMathTest, AfterAResetTheGeneratorGivesTheSeed4357Sequence)
{
    // Brings the generator back to its unused state, so the numbers do not depend on the tests
    // that ran before.
    KelRandResetForTest();
    EXPECT_EQ(KelRand(), 3510405877u);
    EXPECT_EQ(KelRand(), 4290933890u);
    EXPECT_EQ(KelRand(), 2191955339u);
}

TEST_F(KelMathTest, TheGeneratorIsMT19937AcrossReloads)
{
    KelRandResetForTest();
    std::mt19937 reference = ReferenceFor(4357);
    // A block has 624 words, so 2000 outputs need reloads at 0, 624, 1248 and 1872. ASSERT stops
    // at the first difference instead of reporting each one after it.
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(KelRand(), reference()) << "output " << i;
    // The even seed checks the forced low bit: the generator gets 12344 and the reference 12345.
    KelSeedRand(12344);
    reference = ReferenceFor(12345);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(KelRand(), reference()) << "seeded, output " << i;
}

TEST_F(KelMathTest, SeedingWith4357RepeatsTheFirstUse)
{
    KelRandResetForTest();
    KelRand();
    KelRand();
    // Two outputs are already used here, so seeding has to drop the rest of the block as well as
    // set the state.
    KelSeedRand(4357);
    EXPECT_EQ(KelRand(), 3510405877u) << "the first output follows a reload";
    // Only one word of the block has been read. The direct reload skips the other 623, so the
    // answer is not the usual second output, 4290933890.
    EXPECT_EQ(_randReloadMersenneTwister(), 2222118351u) << "a reload outputs word 0 of the next block";
}

TEST_F(KelMathTest, RoundAndAbsAnswerByTheArgumentsKind)
{
    // round goes away from zero on a half, answers an integer and stops at 2147483647 for 1e10.
    // abs keeps an integer an integer, and -2147483648, which has no positive counterpart, comes
    // back unchanged. The text "-3" gives a float, and floor and ceil answer floats even for an
    // integer.
    const struct {
        const char* method;
        // A function instead of a value, so that each argument is created just before its call and
        // not while the table is built.
        KelValue* (*argument)();
        KelVirtualFunctionTable_Indices kind;
        float expected;
    } cases[] = {
        {"round", [] { return F(2.5f); }, KelVFT_Integer, 3.0f},
        {"round", [] { return F(-2.5f); }, KelVFT_Integer, -3.0f},
        {"round", [] { return F(-0.4f); }, KelVFT_Integer, 0.0f},
        {"round", [] { return I(0); }, KelVFT_Integer, 0.0f},
        {"round", [] { return F(1e10f); }, KelVFT_Integer, 2147483647.0f},
        {"abs", [] { return I(-5); }, KelVFT_Integer, 5.0f},
        {"abs", [] { return I(-2147483647 - 1); }, KelVFT_Integer, -2147483648.0f},
        {"abs", [] { return F(-5.5f); }, KelVFT_Float, 5.5f},
        {"abs", [] { return static_cast<KelValue*>(KelString::Create("-3")); }, KelVFT_Float, 3.0f},
        {"floor", [] { return F(2.7f); }, KelVFT_Float, 2.0f},
        {"floor", [] { return F(-2.5f); }, KelVFT_Float, -3.0f},
        {"ceil", [] { return I(2); }, KelVFT_Float, 2.0f},
        {"ceil", [] { return F(2.1f); }, KelVFT_Float, 3.0f},
        {"sqrt", [] { return I(16); }, KelVFT_Float, 4.0f},
        {"exp", [] { return I(0); }, KelVFT_Float, 1.0f},
        {"log", [] { return I(1); }, KelVFT_Float, 0.0f},
        {"sin", [] { return I(0); }, KelVFT_Float, 0.0f},
        {"cos", [] { return I(0); }, KelVFT_Float, 1.0f},
        {"tan", [] { return I(0); }, KelVFT_Float, 0.0f},
        {"asin", [] { return I(0); }, KelVFT_Float, 0.0f},
        {"acos", [] { return I(1); }, KelVFT_Float, 0.0f},
        {"atan", [] { return I(0); }, KelVFT_Float, 0.0f},
    };
    for (const auto& c : cases) {
        const MathResult result = CallMath(c.method, {c.argument()});
        EXPECT_EQ(result.kind, c.kind) << c.method << " of case " << c.expected;
        // Exact equality also works for the clamped case, because 2147483647 rounds to 2^31 in
        // single precision on both sides.
        EXPECT_EQ(result.number, c.expected) << c.method;
    }
}

TEST_F(KelMathTest, TranscendentalsAnswerTheirSinglePrecisionValues)
{
    constexpr float kPi = 3.14159265f;
    EXPECT_FLOAT_EQ(CallMath("atan2", {I(1), I(1)}).number, kPi / 4);
    // With the arguments swapped the result would be -pi/4, so this case settles their order,
    // which atan2(1, 1) cannot.
    EXPECT_FLOAT_EQ(CallMath("atan2", {I(1), I(-1)}).number, 3 * kPi / 4) << "y first, then x";
    EXPECT_FLOAT_EQ(CallMath("sin", {F(kPi / 6)}).number, 0.5f);
    EXPECT_FLOAT_EQ(CallMath("acos", {I(-1)}).number, kPi);
    EXPECT_FLOAT_EQ(CallMath("atan", {I(1)}).number, kPi / 4);
    EXPECT_FLOAT_EQ(CallMath("exp", {I(1)}).number, 2.7182818f);
    EXPECT_FLOAT_EQ(CallMath("log", {F(2.7182818f)}).number, 1.0f);
    EXPECT_FLOAT_EQ(CallMath("tan", {F(kPi / 4)}).number, 1.0f);
    EXPECT_EQ(CallMath("pow", {I(2), I(10)}).number, 1024.0f);
    EXPECT_EQ(CallMath("pow", {I(10), I(-1)}).number, 0.1f);
    // NaN is unequal to everything, itself included, so it needs isnan.
    EXPECT_TRUE(std::isnan(CallMath("sqrt", {I(-1)}).number));
    // e^100 is about 2.7e43, while the largest float is about 3.4e38.
    EXPECT_TRUE(std::isinf(CallMath("exp", {I(100)}).number)) << "past the float range";
}

TEST_F(KelMathTest, MinAndMaxTakeTwoArgumentsAsFloats)
{
    // If the 0 took part, the answer would be 0 and not 1.
    const MathResult least = CallMath("min", {I(3), I(1), I(0)});
    EXPECT_EQ(least.kind, KelVFT_Float);
    EXPECT_EQ(least.number, 1.0f) << "the third argument is ignored";
    EXPECT_EQ(CallMath("max", {I(3), F(4.5f)}).number, 4.5f);
    EXPECT_EQ(CallMath("max", {I(3), I(1)}).kind, KelVFT_Float);
    // With fewer arguments than the method needs the answer is undefined. A lone 3 is not returned
    // as its own minimum.
    EXPECT_EQ(CallMath("min", {I(3)}).kind, KelVFT_None);
    EXPECT_EQ(CallMath("max", {}).kind, KelVFT_None);
    EXPECT_EQ(CallMath("pow", {I(2)}).kind, KelVFT_None);
    EXPECT_EQ(CallMath("floor", {}).kind, KelVFT_None);
}

TEST_F(KelMathTest, RandomScalesTheSharedGeneratorBelowOne)
{
    KelRandResetForTest();
    // The argument 7 has no effect: the result is the generator's next output divided by 2^32.
    const MathResult first = CallMath("random", {I(7)});
    EXPECT_EQ(first.kind, KelVFT_Float);
    EXPECT_FLOAT_EQ(first.number, 0.81733006f) << "3510405877 / 2^32";
    EXPECT_EQ(KelRand(), 4290933890u) << "the Random action's generator moved on";
}

// Seed 332343's eighth output is 0xFFFFFFBB, which rounds to 2^32 in
// single precision: the console's random answered exactly 1 there.
TEST_F(KelMathTest, RandomNeverAnswersOne)
{
    KelSeedRand(332343);
    for (int i = 0; i < 7; ++i) KelRand();
    EXPECT_EQ(KelRand(), 0xFFFFFFBBu);
    // The first pass proves that the eighth output is the one wanted. Seeding again lets random
    // draw that same output.
    KelSeedRand(332343);
    for (int i = 0; i < 7; ++i) KelRand();
    // This is 1 - 2^-24, the largest float below one.
    EXPECT_EQ(CallMath("random", {}).number, 0.99999994f);
}

TEST_F(KelMathTest, OnlyTheMethodNamesAreMembers)
{
    KelValue* const sin = MathMember("sin");
    ASSERT_NE(sin, nullptr);
    EXPECT_EQ(MathMember("sin"), sin) << "one method object";
    // Two lookups have happened by now and the count is still 1, so finding a method again adds no
    // root.
    EXPECT_EQ(sin->getGCRoot(), 1u);
    EXPECT_EQ(MathMember("Sin"), nullptr);
    EXPECT_EQ(MathMember("registerClass"), nullptr);
    const OvStringC name("sin");
    EXPECT_EQ(gpGlobalMathObject->objectMemberLookup(nullptr, &name), nullptr);

    // No constants: "PI" falls through to the object's own members.
    EXPECT_EQ(MathMember("PI"), nullptr);
    const OvStringC pi("PI");
    // A script can still store a PI of its own. It is read back through Lookup, which sees the
    // object's own members.
    gpGlobalMathObject->Set(&pi, KelFloat::Create(3.25f));
    ASSERT_NE(gpGlobalMathObject->Lookup(&pi), nullptr);
    EXPECT_EQ(gpGlobalMathObject->Lookup(&pi)->toFloat(), 3.25f);

    for (const char* method : {"sin", "cos", "atan2", "round", "min", "max", "abs", "acos", "asin", "atan", "ceil",
                               "exp", "floor", "log", "pow", "random", "sqrt", "tan"}) {
        KelValue* const member = MathMember(method);
        ASSERT_NE(member, nullptr) << method;
        EXPECT_TRUE(member->isNativeFunction()) << method;
    }
    // Method pointers taken before this call, such as sin, must not be used after it.
    CleanAllNativeFunctions();
    EXPECT_NE(MathMember("sin"), nullptr) << "a fresh object after the caches are released";
}

}  // namespace
