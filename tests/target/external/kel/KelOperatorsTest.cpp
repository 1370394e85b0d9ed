// The arithmetic, logic, bit and comparison opcodes over assembled
// listings (the operand pushed last is A, the one below it B), and the
// numeric-text test they share.
#include "target/external/kel/source/Kel/KelIsNaN.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelExpressionFixture.h"

#include <cmath>
#include <limits>

namespace {

using KelOperatorsTest = KelExpressionTest;
using namespace KelResultKinds;

// The result is an integer only if both operands are; a text or a boolean makes it a float even
// when its value is whole. 65536 * 65537 is 2^32 + 65536, so the low 32 bits leave 65536.
TEST_F(KelOperatorsTest, ArithmeticStaysIntegerForIntegersAndWraps)
{
    ExpectAll({
        {"Push i:2147483647 i:1\n Add", kInt, "-2147483648"},
        {"Push i:10 i:3\n Subtract", kInt, "7"},
        {"Push i:-2147483648 i:1\n Subtract", kInt, "2147483647"},
        {"Push i:6 i:7\n Multiply", kInt, "42"},
        {"Push i:65536 i:65537\n Multiply", kInt, "65536"},
        {"Push i:3 f:0.5\n Multiply", kFloat, "1.500000"},
        {"Push s:\"2\" i:3\n Add", kFloat, "5"},
        {"Push b:1 i:3\n Subtract", kFloat, "-2"},
    });
}

// An integer result may take over an operand that only the stack holds; one
// that a register or a second stack entry also holds keeps its value.
TEST_F(KelOperatorsTest, AnIntegerResultNeverOverwritesAnOperandHeldElsewhere)
{
    // In the first row register 2 holds 6, the next sum is 7, and 7 + 6 gives 13. Had the sum been
    // written over the 6, the register would read 7 and the result would be 14. The last two rows
    // use only temporaries, where reuse is allowed and must still give the right number.
    ExpectAll({
        {"Push i:5 i:1\n Add2\n StoreRegister 2\n Push i:1\n Add2\n Push r:2\n Add2", kInt, "13"},
        {"Push i:5 i:1\n Add2\n PushDuplicate\n Increment\n Add2", kInt, "13"},
        {"Push i:5 i:1\n Add2\n PushDuplicate\n Push i:3\n BitOr\n Subtract", kInt, "-1"},
        {"Push i:2 i:3\n Multiply\n Push i:4\n Multiply\n Push i:1\n Subtract", kInt, "23"},
        {"Push i:10 i:2 i:3\n Multiply\n Subtract", kInt, "4"},
    });
}

// A register or a plain object's member may take its next number into the
// object it alone holds; a number copied from it elsewhere keeps its value.
TEST_F(KelOperatorsTest, ANumberStoredInPlaceNeverChangesACopyHeldElsewhere)
{
    // In the first two rows a copy is made while the value is 5 and the source is then set to 6,
    // so the copy must still read 5. The last row reads the source itself, which shows that the
    // new number did arrive.
    ExpectAll({
        {"Push i:5\n StoreRegister 2\n Pop\n Push r:2\n StoreRegister 3\n Pop\n"
         " Push i:6\n StoreRegister 2\n Pop\n Push r:3",
         kInt, "5"},
        {"Push s:\"x\" i:5 i:1\n InitObject\n StoreRegister 2\n Pop\n Push i:0\n InitObject\n StoreRegister 3\n Pop\n"
         " Push r:3 s:\"x\" r:2 s:\"x\"\n GetMember\n SetMember\n Push r:2 s:\"x\" i:6\n SetMember\n"
         " Push r:3 s:\"x\"\n GetMember",
         kInt, "5"},
        {"Push s:\"x\" i:5 i:1\n InitObject\n StoreRegister 2\n Pop\n Push r:2 s:\"x\" i:6\n SetMember\n"
         " Push r:2 s:\"x\"\n GetMember",
         kInt, "6"},
    });
}

// A concatenation may append to a text that only the stack holds; one that
// a register or a second stack entry also holds keeps its text.
TEST_F(KelOperatorsTest, AConcatenationNeverChangesATextHeldElsewhere)
{
    // In the first row register 2 holds "ab" while "c" is appended, so the end result is "abc" +
    // "ab". Appending in place would change the register too and give "abcabc". The two rows with
    // undefined differ only in version: 7 appends the word, the other row appends nothing.
    ExpectAll({
        {"Push s:\"a\" s:\"b\"\n Add2\n StoreRegister 2\n Push s:\"c\"\n Add2\n Push r:2\n Add2", kText, "abcab"},
        {"Push s:\"a\" s:\"b\"\n Add2\n PushDuplicate\n Push i:7\n Add2\n Add2", kText, "abab7"},
        {"Push s:\"a\" s:\"b\"\n StringAdd\n PushDuplicate\n Push s:\"c\"\n StringAdd\n StringAdd", kText, "ababc"},
        {"Push s:\"x\" i:-12\n Add2\n Push i:-2147483648\n Add2\n Push f:0.5\n Add2", kText, "x-12-21474836480.500000"},
        {"Push s:\"a\" s:\"b\"\n Add2\n Push u\n Add2", kText, "abundefined", 7},
        {"Push s:\"a\" s:\"b\"\n Add2\n Push u\n Add2", kText, "ab"},
        {"Push s:\"a\" s:\"b\"\n Add2\n Push s:\"a\"\n Add2\n Push s:\"a\" s:\"b\"\n Add2\n Add2", kText, "abaab"},
    });
}

// B is divided by A, and even 6 / 3 comes back as a float. Modulo keeps the sign of the dividend,
// so -7.5 by 2 leaves -1.5. The divisor is tested after conversion, which is why the text "0"
// gives undefined as well.
TEST_F(KelOperatorsTest, DivisionIsFloatAndADivisorOfZeroGivesUndefined)
{
    ExpectAll({
        {"Push i:6 i:3\n Divide", kFloat, "2"},
        {"Push i:1 i:4\n Divide", kFloat, "0.250000"},
        {"Push i:7 i:0\n Divide", kUndef, ""},
        {"Push f:-1.5 f:0\n Divide", kUndef, ""},
        {"Push i:7 i:3\n Modulo", kFloat, "1"},
        {"Push f:-7.5 i:2\n Modulo", kFloat, "-1.500000"},
        {"Push i:7 s:\"0\"\n Modulo", kUndef, ""},
    });
}

// In version 6 undefined counts as 0 and, not being an integer, makes the sum a float; BitOr still
// gives an integer. Not is the exception in version 7: it answers true where the other operators
// pass undefined on.
TEST_F(KelOperatorsTest, Version7MakesAnUndefinedOperandsResultUndefined)
{
    ExpectAll({
        {"Push u i:1\n Add", kUndef, "", 7},
        {"Push u i:1\n Add", kFloat, "1", 6},
        {"Push i:4 u\n Multiply", kUndef, "", 7},
        {"Push u i:1\n BitOr", kUndef, "", 7},
        {"Push u i:1\n BitOr", kInt, "1", 6},
        {"Push u i:1\n LessThan", kUndef, "", 7},
        {"Push u\n Increment", kUndef, "", 7},
        {"Push u\n Increment", kFloat, "1", 6},
        {"Push u\n Not", kBool, "true", 7},
    });
}

// Fractions must not be cut to integers first, or 0.25 would count as zero in Or. A text is judged
// by the number it reads as: "x" is 0 and so false, and Not of "0.0" is true although the text
// isn't empty.
TEST_F(KelOperatorsTest, LogicTestsIntegersOrFloatsForZero)
{
    ExpectAll({
        {"Push i:2 i:0\n And", kBool, "false"},
        {"Push i:2 i:-1\n And", kBool, "true"},
        {"Push f:0.5 s:\"x\"\n And", kBool, "false"},
        {"Push i:0 i:0\n Or", kBool, "false"},
        {"Push f:0 f:0.25\n Or", kBool, "true"},
        {"Push i:0\n Not", kBool, "true"},
        {"Push s:\"0.0\"\n Not", kBool, "true"},
    });
}

// Only a true integer stays one. The text "4" goes through a float, so its result is a float too.
TEST_F(KelOperatorsTest, IncrementAndDecrementKeepIntegersAndWrap)
{
    ExpectAll({
        {"Push i:2147483647\n Increment", kInt, "-2147483648"},
        {"Push i:-2147483648\n Decrement", kInt, "2147483647"},
        {"Push f:1.5\n Increment", kFloat, "2.500000"},
        {"Push s:\"4\"\n Decrement", kFloat, "3"},
    });
}

// B is shifted by A & 63. A count of 65 becomes 1, but 33 and 40 stay above the width of an
// integer and must push every bit out, leaving 0 or, for BitRShift of a negative number, -1. C++
// leaves a shift by 32 or more on a 32-bit value undefined, so these counts need handling of their
// own.
TEST_F(KelOperatorsTest, BitOperationsWorkOnTheIntegersAndShiftByTheLowSixBits)
{
    ExpectAll({
        {"Push i:12 i:10\n BitAnd", kInt, "8"},
        {"Push f:5.9 i:2\n BitOr", kInt, "7"},
        {"Push s:\"0x10\" i:255\n BitXor", kInt, "239"},
        {"Push i:1 i:33\n BitLShift", kInt, "0"},
        {"Push i:1 i:31\n BitLShift", kInt, "-2147483648"},
        {"Push i:1 i:65\n BitLShift", kInt, "2"},
        {"Push i:-8 i:40\n BitRShift", kInt, "-1"},
        {"Push i:8 i:40\n BitRShift", kInt, "0"},
        {"Push i:-8 i:2\n BitRShift", kInt, "-2"},
        // The console left both operands here; the mend shifts with zero fill.
        {"Push i:-8 i:28\n BitURShift", kInt, "15"},
        {"Push i:-8 i:32\n BitURShift", kInt, "0"},
        {"Push i:-8 i:64\n BitURShift", kInt, "-8"},
        {"Push i:-8 i:63\n BitURShift", kInt, "0"},
    });
}

TEST_F(KelOperatorsTest, EqualsAndLessThanCompareFloatsWithinATolerance)
{
    ExpectAll({
        {"Push f:0.1 f:0.2\n Add\n Push f:0.3\n Equals", kBool, "true"},
        {"Push i:3 i:3\n Equals", kBool, "true"},
        {"Push i:3 f:3.0005\n Equals", kBool, "true"},
        {"Push i:3 f:3.01\n Equals", kBool, "false"},
        {"Push i:2 i:3\n LessThan", kBool, "true"},
        {"Push f:2.5 i:2\n LessThan", kBool, "false"},
        // "nan" reads as a NaN, which is below nothing and nothing is below.
        {"Push s:\"nan\" i:1\n LessThan", kBool, "false"},
        {"Push i:1 s:\"nan\"\n LessThan", kBool, "false"},
        {"Push s:\"nan\" s:\"nan\"\n Equals", kBool, "false"},
    });
}

// Without a string, one integer operand is enough to keep an integer beside a boolean or, in
// version 6, undefined. Two booleans give a float. Add differs here, as it turns any operand that
// is not an integer into a float sum.
TEST_F(KelOperatorsTest, Add2JoinsTextsWhenEitherIsAString)
{
    ExpectAll({
        {"Push s:\"a\" i:1\n Add2", kText, "a1"},
        {"Push i:1 s:\"a\"\n Add2", kText, "1a"},
        {"Push s:\"x\" u\n Add2", kText, "xundefined", 7},
        {"Push s:\"x\" u\n Add2", kText, "x", 6},
        {"Push i:2 b:1\n Add2", kInt, "3"},
        {"Push i:2147483647 i:1\n Add2", kInt, "-2147483648"},
        {"Push b:1 b:1\n Add2", kFloat, "2"},
        {"Push i:2 f:0.5\n Add2", kFloat, "2.500000"},
        {"Push i:2 u\n Add2", kUndef, "", 7},
        {"Push i:2 u\n Add2", kInt, "2", 6},
    });
}

// Texts are ordered as texts only when both operands are strings: "10" is below "9", but 2 is
// below "10" because that pair is compared as numbers. The bytes count as unsigned, since 0xC3 as
// a negative char would sort before "b". LessThan2 answers undefined for a text that isn't
// numeric, where Greater simply reads it as 0.
TEST_F(KelOperatorsTest, LessThan2AndGreaterOrderTextsByBytes)
{
    ExpectAll({
        {"Push s:\"10\" s:\"9\"\n LessThan2", kBool, "true"},
        {"Push i:10 s:\"abc\"\n LessThan2", kUndef, ""},
        {"Push i:2 s:\"10\"\n LessThan2", kBool, "true"},
        {"Push f:1.5 i:2\n LessThan2", kBool, "true"},
        {"Push s:\"b\" s:\"\\xC3\\xA9\"\n LessThan2", kBool, "true"},
        {"Push u i:1\n LessThan2", kUndef, "", 7},
        {"Push s:\"9\" s:\"10\"\n Greater", kBool, "true"},
        // No numeric-text test: "abc" reads as 0.
        {"Push i:1 s:\"abc\"\n Greater", kBool, "true"},
        {"Push f:2.5 i:2\n Greater", kBool, "true"},
    });
}

// The order of the operands matters: 1 equals true with the boolean on top, but not with the
// integer on top. Two floats must match exactly, while an integer against a numeric text has a
// tolerance. Undefined equals undefined and neither 0 nor the empty text.
TEST_F(KelOperatorsTest, Equals2ComparesByKindAndIsNotSymmetricForBooleans)
{
    ExpectAll({
        {"Push s:\"1.5\" f:1.5\n Equals2", kBool, "true"},
        {"Push s:\"2\" i:2\n Equals2", kBool, "true"},
        {"Push i:2 s:\"2.0004\"\n Equals2", kBool, "true"},
        {"Push i:2 s:\"2.01\"\n Equals2", kBool, "false"},
        {"Push s:\"abc\" b:1\n Equals2", kBool, "false"},
        {"Push i:1 b:1\n Equals2", kBool, "true"},
        {"Push b:1 i:1\n Equals2", kBool, "false"},
        {"Push s:\"abc\" s:\"ABC\"\n Equals2", kBool, "false"},
        {"Push f:0.1 f:0.1000001\n Equals2", kBool, "false"},
        {"Push u u\n Equals2", kBool, "true"},
        {"Push u i:0\n Equals2", kBool, "false"},
        {"Push u s:\"\"\n Equals2", kBool, "false", 7},
    });
}

// Two strings are compared without regard to case here, although Equals2 keeps "abc" and "ABC"
// apart. Integer and float count as one kind, with a tolerance, but a text never equals a number.
TEST_F(KelOperatorsTest, StrictEqualsIgnoresCaseAndMixesNumbers)
{
    ExpectAll({
        {"Push s:\"ABC\" s:\"abc\"\n StrictEquals", kBool, "true"},
        {"Push i:1 f:1.0\n StrictEquals", kBool, "true"},
        {"Push f:1.0005 i:1\n StrictEquals", kBool, "true"},
        {"Push s:\"1\" i:1\n StrictEquals", kBool, "false"},
        {"Push b:1 b:1\n StrictEquals", kBool, "true"},
        {"Push u u\n StrictEquals", kBool, "true"},
        {"Push u i:1\n StrictEquals", kBool, "false", 7},
    });
}

TEST_F(KelOperatorsTest, StrictEqualsOfObjectsIsIdentity)
{
    auto* first = new KelObject(KelVFT_Object, 8);
    auto* second = new KelObject(KelVFT_Object, 8);
    // Held across the runs: each run's registers let go of what they held.
    first->AddRef();
    second->AddRef();
    // The listed objects go into the registers from 2 upwards, so r:2 is first and r:3 is second.
    EXPECT_EQ(Evaluate("Push r:2 r:3\n StrictEquals", 6, {first, second}).text, "false");
    EXPECT_EQ(Evaluate("Push r:2 r:2\n StrictEquals", 6, {first}).text, "true");
    EXPECT_EQ(Evaluate("Push r:2 r:3\n Equals2", 6, {first, second}).text, "false");
    EXPECT_EQ(Evaluate("Push r:2 u\n Equals2", 6, {first}).text, "false") << "undefined equals no object";
    // Gives back the references taken at the top. Neither object may be used once its own is gone.
    first->Release();
    second->Release();
}

// Add finds no operands and reads both as undefined, giving 0. BitAnd then finds only the 5, and 5
// & 0 gives 0 again. Taking entries that aren't there would leave the stack with a wrong size.
TEST_F(KelOperatorsTest, AnOperatorOnAnEmptyStackReadsUndefinedAndTakesNothingMore)
{
    Prepare(".stream main\n Add\n StoreRegister 0\n Pop\n Push i:5\n BitAnd\n StoreRegister 1\n End\n");
    KelActionSetup setup;
    // The saved pointer and the setup belong together, and both have to go back to
    // CleanupAfterExecution. The registers are read in between, while they still hold this run's
    // results.
    void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
    gKelActionInterpreter.runStream(Movie().Stream("main"), m_context, -1, nullptr);
    EXPECT_EQ(TextOf(KelScriptFunctionBase::GetRegisterValue(0)), "0");
    EXPECT_EQ(TextOf(KelScriptFunctionBase::GetRegisterValue(1)), "0");
    // The listing has no Pop after its last StoreRegister, which leaves its value on the stack, so
    // that value must be gone once runStream returns.
    EXPECT_EQ(gKelActionInterpreter.stack.size(), 0);
    gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
}

// An exponent letter is accepted only from the third character on: "12e5" and "1.5e" count as
// numeric, "1e5" and "+e5" do not. Nothing has to follow the letter or a lone sign, but a hex
// prefix needs a digit, and a blank at either end spoils the text.
TEST_F(KelOperatorsTest, NumericTextFollowsTheConsolesPositionRules)
{
    const struct {
        const char* text;
        bool notANumber;
    } cases[] = {
        {"12e5", false}, {"e5", true},   {"+e5", true},  {"1.2.3", true}, {"0x1F", false}, {"", true},
        {"1e5", true},   {"-3.5", false}, {".5", false}, {"1.5e", false}, {"12e+", false}, {"12e*", true},
        {"0xZ", true},   {"0x", true},    {" 1", true},  {"1 ", true},    {"-", false},    {"3E5", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_isNaN(KelString::Create(c.text)), c.notANumber) << '"' << c.text << '"';
    }
}

TEST_F(KelOperatorsTest, NumericTextOfOtherKinds)
{
    EXPECT_FALSE(_isNaN(KelInteger::Create(3)));
    // The kind decides and not the value, so a float that holds a NaN still counts as numeric.
    EXPECT_FALSE(_isNaN(KelFloat::Create(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(_isNaN(KelBoolean::Create(true)));
    EXPECT_TRUE(_isNaN(new KelObject(KelVFT_Object, 8)));
    EXPECT_FALSE(_isNaN(gpUndefinedValue));
    // The version is shared by the whole runtime. Undefined counts as numeric before this call and
    // not after it, and the version is set back to 0 so that later tests don't run under 7.
    KelSetSwfVersion(7);
    EXPECT_TRUE(_isNaN(gpUndefinedValue));
    KelSetSwfVersion(0);
}

}  // namespace
