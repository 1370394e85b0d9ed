// The string, conversion and type opcodes over assembled listings (the
// operand pushed last is A), the random integer and the timer, and the
// multi-byte opcodes that the console accepted without effect.
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/external/kel/source/Kel/KelRand.h"
#include "tests/target/external/kel/KelExpressionFixture.h"

namespace {

using KelStringOpsTest = KelExpressionTest;
using namespace KelResultKinds;

// Operands are text, start and count. A start of 0 reads like 1, a negative count runs to the end,
// and a count too large is cut there. Operands of other kinds are converted: 12345 becomes text,
// "2" the start, and 2.9 is truncated to 2, giving "23".
TEST_F(KelStringOpsTest, SubStringCountsCharactersFromOne)
{
    ExpectAll({
        {"Push s:\"abcdef\" i:2 i:3\n SubString", kText, "bcd"},
        {"Push s:\"abcdef\" i:0 i:2\n SubString", kText, "ab"},
        {"Push s:\"abcdef\" i:2 i:-1\n SubString", kText, "bcdef"},
        {"Push s:\"abcdef\" i:2 i:0\n SubString", kText, ""},
        {"Push s:\"abcdef\" i:9 i:2\n SubString", kText, ""},
        {"Push s:\"abcdef\" i:5 i:9\n SubString", kText, "ef"},
        {"Push s:\"a\\xC3\\xA9b\" i:2 i:1\n SubString", kText, "\xC3\xA9"},
        {"Push i:12345 s:\"2\" f:2.9\n SubString", kText, "23"},
    });
}

// The two characters of the first row take two bytes each, hence 4. A row's last number, where
// given, is the version it runs under: undefined joins as "undefined" in 7 and as an empty text in
// 6.
TEST_F(KelStringOpsTest, LengthCountsBytesAndStringAddJoinsBThenA)
{
    ExpectAll({
        {"Push s:\"\\xC3\\xA9\\xC3\\xA9\"\n StringLength", kInt, "4"},
        {"Push i:-12\n StringLength", kInt, "3"},
        {"Push u\n StringLength", kInt, "0"},
        {"Push s:\"foo\" s:\"bar\"\n StringAdd", kText, "foobar"},
        {"Push i:1 f:2.5\n StringAdd", kText, "12.500000"},
        {"Push u s:\"x\"\n StringAdd", kText, "undefinedx", 7},
        {"Push u s:\"x\"\n StringAdd", kText, "x", 6},
    });
}

// In version 7 an undefined operand beside a text makes the answer undefined, not false, while two
// undefined ones are equal. Version 6 compares the texts, where undefined equals "".
TEST_F(KelStringOpsTest, StringEqualsComparesTextsAndVersion7TestsUndefined)
{
    ExpectAll({
        {"Push s:\"1\" i:1\n StringEquals", kBool, "true"},
        {"Push s:\"a\" s:\"A\"\n StringEquals", kBool, "false"},
        {"Push u s:\"x\"\n StringEquals", kUndef, "", 7},
        {"Push s:\"\" u\n StringEquals", kUndef, "", 7},
        {"Push u u\n StringEquals", kBool, "true", 7},
        {"Push u s:\"\"\n StringEquals", kBool, "true", 6},
    });
}

// ToNumber keeps a whole number an integer and gives undefined for text with trailing letters and
// for a boolean. ToInteger drops the fraction towards zero, so -2.7 gives -2, and reads
// hexadecimal text. For undefined, version 7 passes it through both, but ToString makes it the
// word.
TEST_F(KelStringOpsTest, ConversionsByKind)
{
    ExpectAll({
        {"Push s:\"3.50\"\n ToNumber", kFloat, "3.500000"},
        {"Push s:\"42\"\n ToNumber", kInt, "42"},
        {"Push s:\"4x\"\n ToNumber", kUndef, ""},
        {"Push b:1\n ToNumber", kUndef, ""},
        {"Push f:2.5\n ToNumber", kFloat, "2.500000"},
        {"Push u\n ToNumber", kInt, "0", 6},
        {"Push u\n ToNumber", kUndef, "", 7},
        {"Push f:-2.7\n ToInteger", kInt, "-2"},
        {"Push s:\"0x1F\"\n ToInteger", kInt, "31"},
        {"Push u\n ToInteger", kInt, "0", 6},
        {"Push u\n ToInteger", kUndef, "", 7},
        {"Push i:5\n ToString", kText, "5"},
        {"Push b:0\n ToString", kText, "false"},
        {"Push u\n ToString", kText, "", 6},
        {"Push u\n ToString", kText, "undefined", 7},
    });
}

TEST_F(KelStringOpsTest, TypeOfNamesTheKind)
{
    ExpectAll({
        {"Push i:1\n TypeOf", kText, "number"},
        {"Push f:1.5\n TypeOf", kText, "number"},
        {"Push b:1\n TypeOf", kText, "boolean"},
        {"Push s:\"\"\n TypeOf", kText, "string"},
        {"Push u\n TypeOf", kText, "undefined"},
    });
    auto* object = new KelObject(KelVFT_Object, 8);
    // Push r:2 reads the object handed to Evaluate in the list.
    EXPECT_EQ(Evaluate("Push r:2\n TypeOf", 6, {object}).text, "object");
    auto* function = new KelNativeFunction([](KelValue*, int) -> KelValue* { return gpUndefinedValue; });
    EXPECT_EQ(Evaluate("Push r:2\n TypeOf", 6, {function}).text, "function");
    auto* key = new KelObject(KelVFT_Key, 8);
    EXPECT_EQ(Evaluate("Push r:2\n TypeOf", 6, {key}).text, "") << "a kind without a row";
}

// 321 is 256 + 65, so the low byte is the code of A. 256 leaves a low byte of 0, which ends the
// text at once and gives an empty one.
TEST_F(KelStringOpsTest, AsciiToCharTakesTheLowByte)
{
    ExpectAll({
        {"Push i:321\n AsciiToChar", kText, "A"},
        {"Push s:\"98\"\n AsciiToChar", kText, "b"},
        {"Push i:256\n AsciiToChar", kText, ""},
        // One byte, not the character's UTF-8 form.
        {"Push i:200\n AsciiToChar\n StringLength", kInt, "1"},
        {"Push u\n AsciiToChar", kUndef, ""},
    });
}

TEST_F(KelStringOpsTest, RandomDrawsFromTheSharedGeneratorAndZeroGivesZero)
{
    // The expected numbers hold from a fresh generator. The rows share one sequence, so adding or
    // reordering draws changes the values after them.
    KelRandResetForTest();
    ExpectAll({
        {"Push i:10\n Random", kInt, "7"},
        {"Push i:10\n Random", kInt, "0"},
        {"Push i:10\n Random", kInt, "9"},
        {"Push u\n Random", kInt, "0"},
        // The console divided by zero here.
        {"Push i:0\n Random", kInt, "0"},
    });
    KelRandResetForTest();
    const uint32_t first = KelRand();
    // Rewound again so that the opcode draws the same number as first. As unsigned, -1 is
    // 4294967295; a signed remainder by -1 would be 0 every time.
    KelRandResetForTest();
    EXPECT_EQ(Evaluate("Push i:-1\n Random").text, std::to_string(static_cast<int32_t>(first % 0xFFFFFFFFu)))
        << "both taken as unsigned";
}

TEST_F(KelStringOpsTest, GetTimerPushesThePlayersClock)
{
    // A tick above the signed range: the integer pushed keeps the 32 bits, so 0x80000005 reads as
    // -2147483648 + 5.
    gnCurTick = 0x80000005u;
    const KelExpressionResult result = Evaluate("GetTimer");
    // Put back before the checks, since the clock is a global that later tests share.
    gnCurTick = 0;
    EXPECT_EQ(result.kind, kInt);
    EXPECT_EQ(result.text, "-2147483643");
    EXPECT_TRUE(result.balanced);
}

// Each consumed nothing on the console, so a later value read one of the
// operands; each now takes its operands and answers.
TEST_F(KelStringOpsTest, TheOpcodesTheConsoleIgnoredTakeTheirOperands)
{
    // "10" is less than "9" because texts are compared, not numbers. CharToAscii gives the first
    // byte, 195, where MBCharToAscii decodes the whole character to 233. The expected literals are
    // split before "b" because the compiler would otherwise read that letter as another digit of
    // the hex escape.
    ExpectAll({
        {"Push s:\"10\" s:\"9\"\n StringLessThan", kBool, "true"},
        {"Push s:\"b\" s:\"a\"\n StringLessThan", kBool, "false"},
        {"Push s:\"a\\xC3\\xA9b\"\n MBLength", kInt, "3"},
        {"Push s:\"\"\n MBLength", kInt, "0"},
        {"Push s:\"Ab\"\n CharToAscii", kInt, "65"},
        {"Push s:\"\\xC3\\xA9\"\n CharToAscii", kInt, "195"},
        {"Push s:\"\"\n CharToAscii", kInt, "0"},
        {"Push s:\"a\\xC3\\xA9bc\" i:2 i:2\n MBSubString", kText, "\xC3\xA9" "b"},
        {"Push s:\"a\\xC3\\xA9bc\" i:0 i:-1\n MBSubString", kText, "a\xC3\xA9" "bc"},
        {"Push s:\"\\xC3\\xA9!\"\n MBCharToAscii", kInt, "233"},
        {"Push s:\"\\xE2\\x82\\xAC\"\n MBCharToAscii", kInt, "8364"},
        {"Push i:233\n MBAsciiToChar", kText, "\xC3\xA9"},
        {"Push i:8364\n MBAsciiToChar", kText, "\xE2\x82\xAC"},
        {"Push i:65\n MBAsciiToChar", kText, "A"},
    });
}

}  // namespace
