// Value conversions: text, boolean, integer and float by kind, the movie
// version's rule for strings, and the two query-string encoders.
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelValue/KelValueWithHash.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// A value of any kind with no payload, as the kinds without a class yet are.
class KindValue final : public KelValueNoGC {
public:
    explicit KindValue(KelVirtualFunctionTable_Indices kind) : KelValueNoGC(kind) {}
};

// An object whose members can be filled in directly, which gives the encoder tests full control
// over names and values.
class ConvertOwner final : public KelValueWithHash {
public:
    explicit ConvertOwner(int size) : KelValueWithHash(KelVFT_Object, size) {}
    void Add(const char* name, KelValue* value)
    {
        const OvStringC key(name);
        mNativeHash.Set(&key, value);
    }
    // Needs at least one member, since the first item is dereferenced without a check.
    std::string FirstName() { return mNativeHash.GetFirstItem()->Key.c_str(); }
};

std::string TextOf(const KelValue* value)
{
    OvStringC text;
    value->toString(text);
    return text.c_str();
}

// Builds a float from its exact bits, which is how the table gets NaNs with a chosen sign:
// 0x7FC00000 and 0xFFC00000 differ only in the top bit.
float FloatFromBits(uint32_t bits)
{
    return std::bit_cast<float>(bits);
}

using KelValueConvertTest = KelRuntimeTest;

TEST_F(KelValueConvertTest, EachKindConvertsByItsRow)
{
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // Each row gives one value and its four conversions. Integers are clamped, so 1e10 becomes
    // 2147483647, and a NaN float gives the minimum. The string " -2.5e1" reads as -2 for an
    // integer, which stops at the point, but as -25 for a float, which takes the exponent too.
    // 16777217 is 2^24 + 1, which a float cannot hold, so it rounds to 16777216.
    const struct {
        const char* label;
        // A maker instead of a finished value, so that each value is created only when its turn in
        // the loop comes.
        std::function<KelValue*()> make;
        // Floats with a fraction print six decimals, as in "2.500000", while whole ones print as
        // integers. The large floats therefore show the clamped integer, and -0.0 prints as "0".
        const char* text;
        // For strings this follows the numeric reading, so "abc" is false although it is not
        // empty. "nan" is true because its float is not zero, even though its integer is 0.
        bool boolean;  // under version 6
        int32_t integer;
        float number;  // NaN: expect a NaN
    } cases[] = {
        {"undefined", [] { return gpUndefinedValue; }, "", false, 0, 0.0f},
        {"\"0x1A\"", [] { return KelString::Create("0x1A"); }, "0x1A", true, 26, 26.0f},
        {"\"0x\"", [] { return KelString::Create("0x"); }, "0x", false, 0, 0.0f},
        {"\"0x0\"", [] { return KelString::Create("0x0"); }, "0x0", false, 0, 0.0f},
        {"\"12abc\"", [] { return KelString::Create("12abc"); }, "12abc", true, 12, 12.0f},
        {"\"abc\"", [] { return KelString::Create("abc"); }, "abc", false, 0, 0.0f},
        {"\"\"", [] { return KelString::Create(""); }, "", false, 0, 0.0f},
        {"\" -2.5e1\"", [] { return KelString::Create(" -2.5e1"); }, " -2.5e1", true, -2, -25.0f},
        {"\"nan\"", [] { return KelString::Create("nan"); }, "nan", true, 0, NAN},
        {"2.5", [] { return KelFloat::Create(2.5f); }, "2.500000", true, 2, 2.5f},
        {"-0.5", [] { return KelFloat::Create(-0.5f); }, "-0.500000", true, 0, -0.5f},
        {"3.0", [] { return KelFloat::Create(3.0f); }, "3", true, 3, 3.0f},
        {"-0.0", [] { return KelFloat::Create(-0.0f); }, "0", false, 0, -0.0f},
        {"1e10", [] { return KelFloat::Create(1e10f); }, "2147483647", true, 2147483647, 1e10f},
        {"-1e10", [] { return KelFloat::Create(-1e10f); }, "-2147483648", true, kMin, -1e10f},
        {"nan", [] { return KelFloat::Create(FloatFromBits(0x7FC00000)); }, "nan", true, kMin, NAN},
        {"-nan", [] { return KelFloat::Create(FloatFromBits(0xFFC00000)); }, "-nan", true, kMin, NAN},
        {"inf", [] { return KelFloat::Create(kInf); }, "inf", true, 2147483647, kInf},
        {"-inf", [] { return KelFloat::Create(-kInf); }, "-inf", true, kMin, -kInf},
        {"-5", [] { return KelInteger::Create(-5); }, "-5", true, -5, -5.0f},
        {"16777217", [] { return KelInteger::Create(16777217); }, "16777217", true, 16777217, 16777216.0f},
        {"0", [] { return KelInteger::Create(0); }, "0", false, 0, 0.0f},
        {"true", [] { return KelBoolean::Create(true); }, "true", true, 1, 1.0f},
        {"false", [] { return KelBoolean::Create(false); }, "false", false, 0, 0.0f},
        {"kind 16", [] { return new KindValue(KelVFT_CharacterStaticTextInst); }, "[Type=0x10]", true, 1, 1.0f},
        {"kind 0", [] { return new KindValue(KelVFT_xxx); }, "[Type=0x0]", true, 1, 1.0f},
        {"object", [] { return new KindValue(KelVFT_Object); }, "[object Object]", true, 1, 1.0f},
        {"another none", [] { return new KindValue(KelVFT_None); }, "[Type=0x3]", true, 1, 1.0f},
    };
    // Has to come before the loop, because toBool on a string depends on the version.
    KelSetSwfVersion(6);
    for (const auto& c : cases) {
        const KelValue* value = c.make();
        EXPECT_EQ(TextOf(value), c.text) << c.label;
        EXPECT_EQ(value->toBool(), c.boolean) << c.label;
        EXPECT_EQ(value->toInteger(), c.integer) << c.label;
        // A NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(c.number)) {
            EXPECT_TRUE(std::isnan(value->toFloat())) << c.label;
        } else {
            // Comparing bits instead of values keeps -0.0 apart from 0.0, which == would treat as
            // equal.
            EXPECT_EQ(std::bit_cast<uint32_t>(value->toFloat()), std::bit_cast<uint32_t>(c.number)) << c.label;
        }
    }
}

TEST_F(KelValueConvertTest, StringTruthFollowsTheMovieVersion)
{
    // Under versions 0 and 6 a string is true when its number is not zero; under 7 it is enough
    // that it is not empty. That is why "0" and "abc" change from false to true, while "" stays
    // false throughout.
    const struct {
        const char* text;
        bool version0;
        bool version6;
        bool version7;
    } cases[] = {
        {"abc", false, false, true}, {"", false, false, false},   {"0", false, false, true},
        {"0x1A", true, true, true},  {"0x0x5", true, true, true}, {" 1", true, true, true},
    };
    for (const auto& c : cases) {
        // One value serves all three versions, which shows that the version is read at the time of
        // conversion and not stored at creation.
        const KelString* value = KelString::Create(c.text);
        // Only the first pair spells out its type; the braces after it take theirs from it.
        for (const auto& [version, expected] : {std::pair{0, c.version0}, {6, c.version6}, {7, c.version7}}) {
            KelSetSwfVersion(version);
            EXPECT_EQ(value->toBool(), expected) << '"' << c.text << "\" under version " << version;
        }
    }
}

TEST_F(KelValueConvertTest, AValueMarkedUndefinedConvertsToNothingButTestsTrue)
{
    auto* removed = new KindValue(KelVFT_CharacterSpriteInst);
    // Without this mark a bare kind like this would convert to a "[Type=...]" text and to 1. The
    // mark empties the text and zeroes the numbers, but toBool does not look at it.
    removed->setIsDefined(false);
    EXPECT_EQ(TextOf(removed), "");
    EXPECT_TRUE(removed->toBool()) << "only the undefined value itself is false";
    EXPECT_EQ(removed->toInteger(), 0);
    EXPECT_EQ(removed->toFloat(), 0.0f);
}

TEST_F(KelValueConvertTest, KindsWithoutOwnTextNameTheirKind)
{
    // Kinds with no name of their own fall back to their number in upper-case hexadecimal, so kind
    // 10 gives "[Type=0xA]". Renumbering the enumeration would therefore change what scripts see.
    const struct {
        KelVirtualFunctionTable_Indices kind;
        const char* text;
    } cases[] = {
        {KelVFT_Property, "[Type=0x2]"},
        {KelVFT_Register, "[Register]"},
        {KelVFT_Lookup, "[Lookup]"},
        {KelVFT_UNUSED, "[Type=0xA]"},
        {KelVFT_Extern, "[Extern]"},
        {KelVFT_CharacterShapeInst, "[Type=0xC]"},
        {KelVFT_CharacterMorphInst, "[Type=0x11]"},
        {KelVFT_FrameStack, "[FrameStack]"},
        {KelVFT_Sound, "[sound]"},
        {KelVFT_Math, "[object Object]"},
        {KelVFT_Key, "[object Object]"},
        {KelVFT_Global, "[object Object]"},
        {KelVFT_ScriptColour, "[object Object]"},
        {KelVFT_Mouse, "[object Object]"},
        {KelVFT_LoadVars, "[object Object]"},
        {KelVFT_TextFormat, "[object Object]"},
        {KelVFT_Stage, "[object Object]"},
        {KelVFT_Prototype, "[object (prototype)]"},
        {KelVFT_MovieClip, "[MovieClip]"},
        {KelVFT_XmlNode, "[object]"},
        {KelVFT_Xml, "[object]"},
        {KelVFT_XmlAttributes, "[object]"},
        {KelVFT_Extension, "[Extension]"},
        {KelVFT_GlobalExtension, "[GlobalExtension]"},
        {KelVFT_RESERVED, "[Type=0x28]"},
        {KelVFT_ScriptFunction1, "[function]"},
        {KelVFT_ScriptFunction2, "[function]"},
        {KelVFT_ScriptFunctionByteCodeBlock, "[function]"},
        {KelVFT_DisplayListHead, "[Type=0x2E]"},
    };
    for (const auto& c : cases) {
        auto* value = new KindValue(c.kind);
        EXPECT_EQ(TextOf(value), c.text) << c.kind;
        // Prototypes and script functions are not queued at birth.
        if (!value->IsReleaseAtEnd()) value->ForceDelete();
    }
}

TEST_F(KelValueConvertTest, TextIntoABufferIsCutToItsSize)
{
    const KelString* value = KelString::Create("hello");
    char buffer[8] = "xxxxxxx";
    // A size of 0 leaves the buffer untouched; not even a terminator is written.
    value->toString(buffer, 0);
    EXPECT_STREQ(buffer, "xxxxxxx");
    // The size includes the terminator, so 3 leaves room for two characters.
    value->toString(buffer, 3);
    EXPECT_STREQ(buffer, "he");
    value->toString(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "hello");
    KelFloat::Create(0.5f)->toString(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "0.50000") << "\"0.500000\" cut to seven characters";
}

TEST_F(KelValueConvertTest, UrlEncodeJoinsTheMembersInSlotOrder)
{
    // The output follows the slots of the hash, not the order of adding. The size of 8 is thus
    // part of the expected text, and the assertion below stops the test if "a" no longer comes
    // first.
    auto* owner = new ConvertOwner(8);
    owner->Add("a", KelInteger::Create(1));
    owner->Add("b", KelString::Create("hello"));
    // This name and "prototype" are left out of the encoded text, though both are ordinary entries
    // here.
    owner->Add("__proto__", KelInteger::Create(5));
    owner->Add("prototype", KelInteger::Create(6));
    ASSERT_EQ(owner->FirstName(), "a") << "a's slot must come first for this case";
    EXPECT_EQ(std::string(owner->urlEncode().c_str()), "a=1&b=hello");

    // Despite the method's name nothing is escaped: the space, the ampersand and the equals sign
    // all come through as they are.
    owner->Add("sp ace", KelString::Create("x&y=z"));
    const std::string withUnescaped = owner->urlEncode().c_str();
    // Searched for instead of compared whole, since the place of the new member depends on its
    // slot.
    EXPECT_NE(withUnescaped.find("sp ace=x&y=z"), std::string::npos) << withUnescaped;

    EXPECT_EQ(std::string((new ConvertOwner(8))->urlEncode().c_str()), "");
    // A value that holds no members encodes to an empty text, just as an empty object does.
    EXPECT_EQ(std::string(KelInteger::Create(1)->urlEncode().c_str()), "");
}

TEST_F(KelValueConvertTest, UrlEncodeCustomRenderTakesOnlyUnderscoredNames)
{
    // Of these four only "_x" passes. "_type" is dropped by name despite its underscore, "y" has
    // no underscore, and "_f" is dropped because it holds a function.
    auto* owner = new ConvertOwner(8);
    owner->Add("_x", KelInteger::Create(1));
    owner->Add("_type", KelInteger::Create(2));
    owner->Add("y", KelInteger::Create(3));
    owner->Add("_f", new KelNativeFunction(_constructorObject));
    EXPECT_EQ(std::string(owner->urlEncodeCustomRender().c_str()), "_x=1");
}

TEST_F(KelValueConvertTest, TheVersionIsZeroUntilSet)
{
    // Tests above set 6 and 7, so when all run in one process this relies on the fixture's
    // start-up putting the version back to 0.
    EXPECT_EQ(KelGetSwfVersion(), 0);
    KelSetSwfVersion(7);
    EXPECT_EQ(KelGetSwfVersion(), 7);
}

}  // namespace
