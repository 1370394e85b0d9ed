// The String members over assembled listings: positions and ranges counted
// in characters, the answers scripts were made against (a text of digits
// from charCodeAt, lastIndexOf undefined, split's limit dropping the rest),
// String objects, and members called on a this that is no string.
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelObject/KelGlobal.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelObject/KelStringObject.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"

namespace {

// One row of a table. The receiver and the arguments are written in the listing's own syntax, so a
// doubled backslash such as \\xC3 reaches the assembler as an escape, while the expected result
// holds the raw bytes.
struct MethodCase {
    const char* text;
    const char* method;
    // Complete operands with their kind prefix; a text argument brings its own quotes, unlike the
    // receiver, which gets them in Check.
    std::vector<std::string> arguments;
    // The answer with its kind in front, so that "s:97" and "i:97" differ: a code given as a
    // number would fail the charCodeAt rows.
    const char* result;
};

class KelStringMembersTest : public KelScriptRunTest {
protected:
    // Builds and runs a separate listing for each row, then checks both the answer and the stack.
    // The label spells out the call, since a failure inside the loop would otherwise not tell
    // which row it came from.
    void Check(const std::vector<MethodCase>& cases)
    {
        for (const MethodCase& c : cases) {
            const std::string receiver = std::string(" Push s:\"") + c.text + "\"";
            std::string label = std::string(c.text) + "." + c.method + "(";
            for (const std::string& argument : c.arguments) label += argument + " ";
            label += ")";
            EXPECT_EQ(Run(MethodLines(receiver, c.method, c.arguments)), c.result) << label;
            EXPECT_TRUE(m_balanced) << label;
        }
    }
};

// An index equal to the length still answers: for "abc", index 3 gives an empty text from charAt
// and 0 from charCodeAt, and index 4 gives undefined. A negative index gives undefined as well,
// and a missing one reads as 0.
TEST_F(KelStringMembersTest, CharAtAndCharCodeAtAnswerUndefinedOnlyPastTheEnd)
{
    Check({
        {"abc", "charAt", {"i:1"}, "s:b"},
        {"abc", "charAt", {"i:3"}, "s:"},
        {"abc", "charAt", {"i:4"}, "undefined"},
        {"abc", "charAt", {"i:-1"}, "undefined"},
        {"abc", "charAt", {}, "s:a"},
        {"abc", "charCodeAt", {"i:0"}, "s:97"},
        {"abc", "charCodeAt", {"i:3"}, "s:0"},
        {"abc", "charCodeAt", {"i:4"}, "undefined"},
        {"abc", "charCodeAt", {}, "s:97"},
        // Two-byte characters count as one.
        {"\\xC3\\xA9t\\xC3\\xA9", "charAt", {"i:1"}, "s:t"},
        {"\\xC3\\xA9t\\xC3\\xA9", "charCodeAt", {"i:2"}, "s:233"},
        {"\\xC3\\xA9t\\xC3\\xA9", "charAt", {"i:2"}, "s:\xC3\xA9"},
    });
}

TEST_F(KelStringMembersTest, WithoutArgumentsCharAtReadsIndexZeroNotTheCallersEntry)
{
    // The entry under the call is the caller's: index 2 would answer c.
    EXPECT_EQ(Run(" Push i:2\n" + MethodLines(" Push s:\"abc\"", "charAt", {}) + "\n StackSwap\n Pop"), "s:a");
    // The swap and pop remove the caller's 2 from under the answer, so the stack is level here if
    // the call left that entry alone.
    EXPECT_TRUE(m_balanced);
}

// A negative start searches from the beginning and one past the end finds nothing. With three
// arguments the 7 must not become the start, or "c" would give -1 instead of 2. In the two-byte
// row x sits at byte 4 but at character 2.
TEST_F(KelStringMembersTest, IndexOfCountsCharactersAndTakesItsStartOnlyFromExactlyTwoArguments)
{
    Check({
        {"abc", "indexOf", {"s:\"b\"", "i:5"}, "i:-1"},
        {"abc", "indexOf", {"s:\"b\"", "i:-3"}, "i:1"},
        {"abc", "indexOf", {"s:\"c\"", "i:1", "i:7"}, "i:2"},
        {"abcabc", "indexOf", {"s:\"b\"", "i:2"}, "i:4"},
        {"abc", "indexOf", {"s:\"x\""}, "i:-1"},
        {"abc", "indexOf", {}, "undefined"},
        {"\\xC3\\xA9\\xC3\\xA9x", "indexOf", {"s:\"x\""}, "i:2"},
        {"abc", "lastIndexOf", {"s:\"c\""}, "undefined"},
        {"abc", "lastIndexOf", {}, "undefined"},
    });
}

// On "hello", slice counts negative bounds from the end, so 1 and -1 mean characters 1 to 3, and
// crossed bounds give an empty text. substring raises -4 to 0 and swaps 3 and 1 into order. The
// second argument of substr is a count: -3 becomes 5 - 3 = 2, and two characters from there are
// "ll".
TEST_F(KelStringMembersTest, SliceSubstringAndSubstrTreatTheirBoundsEachItsOwnWay)
{
    Check({
        {"hello", "slice", {"i:-2"}, "s:lo"},
        {"hello", "slice", {"i:3", "i:1"}, "s:"},
        {"hello", "slice", {"i:1", "i:-1"}, "s:ell"},
        {"hello", "slice", {"i:-10", "i:2"}, "s:he"},
        {"hello", "slice", {}, "undefined"},
        {"hello", "substring", {"i:3", "i:1"}, "s:el"},
        {"hello", "substring", {"i:-4", "i:2"}, "s:he"},
        {"hello", "substring", {"i:2"}, "s:llo"},
        {"hello", "substring", {}, "undefined"},
        {"hello", "substr", {"i:1", "i:2"}, "s:el"},
        {"hello", "substr", {"i:-3", "i:2"}, "s:ll"},
        // Start -5 after adding the length: the range counts 5 more from 0.
        {"hello", "substr", {"i:-10", "i:3"}, "s:hello"},
        {"hello", "substr", {"i:2"}, "s:llo"},
        {"hello", "substr", {}, "undefined"},
        {"\\xC3\\xA9t\\xC3\\xA9", "substr", {"i:1", "i:2"}, "s:t\xC3\xA9"},
    });
}

// A lone "-" does not match "--", so "b-c" stays whole, and a trailing separator leaves an empty
// last piece. An empty separator cuts between characters, keeping the two bytes of one character
// together.
TEST_F(KelStringMembersTest, SplitCutsAtWholeSeparatorsAndItsLimitDropsTheRest)
{
    Check({
        {"a,b,,c", "split", {"s:\",\""}, "[a|b||c]"},
        {"a,b,,c", "split", {"s:\",\"", "i:2"}, "[a|b]"},
        {"a,b,,c", "split", {"s:\",\"", "i:0"}, "[]"},
        {"a,", "split", {"s:\",\""}, "[a|]"},
        {"a--b-c", "split", {"s:\"--\""}, "[a|b-c]"},
        {"", "split", {"s:\",\""}, "[]"},
        {"", "split", {"s:\"\""}, "[]"},
        {"abc", "split", {"s:\"\"", "i:2"}, "[a|b]"},
        {"\\xC3\\xA9t", "split", {"s:\"\""}, "[\xC3\xA9|t]"},
    });
    // Pieces that are empty text describe alike; their number tells.
    const struct {
        const char* text;
        const char* separator;
        // The "length" member of the resulting array. It separates two cases that both print as
        // "[]" above: an empty text split by a comma holds one empty piece, split by an empty
        // separator it holds none.
        const char* length;
    } counts[] = {{"", "s:\",\"", "i:1"}, {"", "s:\"\"", "i:0"}, {"a,b,,c", "s:\",\"", "i:4"}};
    for (const auto& c : counts) {
        const std::string receiver = std::string(" Push s:\"") + c.text + "\"";
        EXPECT_EQ(Run(MethodLines(receiver, "split", {c.separator}) + "\n Push s:\"length\"\n GetMember"), c.length)
            << c.text << " split by " << c.separator;
    }
}

// Element 0 is the receiver itself and not a copy of its text: a plain string comes back as "s:",
// a String object as "o:".
TEST_F(KelStringMembersTest, SplitWithoutArgumentsHoldsTheValueItWasCalledOn)
{
    EXPECT_EQ(Run(MethodLines(" Push s:\"a,b\"", "split", {}) + "\n Push i:0\n GetMember"), "s:a,b");
    // NewObject takes the class name from the top of the stack, then the argument count, then the
    // arguments, which is why the text is pushed first.
    EXPECT_EQ(Run(MethodLines(" Push s:\"a,b\" i:1 s:\"String\"\n NewObject", "split", {}) + "\n Push i:0\n GetMember"),
              "o:a,b");
}

// Arguments are joined by their text forms, so 1 and true become "1" and "true". Lower-casing
// changes the ASCII letters and leaves the two bytes C3 89 as they are.
TEST_F(KelStringMembersTest, ConcatCaseMappingAndLengthWorkOnTheTextForm)
{
    Check({
        {"ab", "concat", {"i:1", "s:\"c\"", "b:1"}, "s:ab1ctrue"},
        {"ab", "concat", {}, "s:ab"},
        {"Hello \\xC3\\x89", "toLowerCase", {}, "s:hello \xC3\x89"},
        {"Hello", "toUpperCase", {}, "s:HELLO"},
    });
    // The length member counts characters, so this two-byte character gives 1; the StringLength
    // opcode counts bytes and would give 2.
    EXPECT_EQ(Run(" Push s:\"\\xC3\\xA9\" s:\"length\"\n GetMember"), "i:1");
    EXPECT_EQ(Run(" Push s:\"\" s:\"length\"\n GetMember"), "i:0");
}

// The class and an unrelated string both serve as receiver, and "xyz" leaves no trace in the
// answers. Each code becomes its UTF-8 form: 233 takes two bytes, 8364 three.
TEST_F(KelStringMembersTest, FromCharCodeEncodesEachArgumentAndIgnoresItsReceiver)
{
    EXPECT_EQ(Run(MethodLines(" Push s:\"String\"\n GetVariable", "fromCharCode", {"i:72", "i:105"})), "s:Hi");
    EXPECT_EQ(Run(MethodLines(" Push s:\"xyz\"", "fromCharCode", {"i:233", "i:8364"})), "s:\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Run(MethodLines(" Push s:\"xyz\"", "fromCharCode", {})), "s:");
}

TEST_F(KelStringMembersTest, NewStringWrapsItsOneArgumentsTextAndAnswersTheStringMembers)
{
    // Whole listings instead of method rows, because the construction itself is under test. The
    // row with "string" in lower case also shows that the class name is found regardless of case
    // and that a number is wrapped as its text.
    const struct {
        const char* lines;
        const char* result;
    } cases[] = {
        {" Push s:\"x\" i:1 s:\"String\"\n NewObject", "o:x"},
        {" Push i:0 s:\"String\"\n NewObject", "o:"},
        {" Push i:42 i:1 s:\"string\"\n NewObject", "o:42"},
        // Two arguments are not a text to wrap.
        {" Push s:\"y\" s:\"x\" i:2 s:\"String\"\n NewObject", "o:"},
        {" Push s:\"x\" i:1 s:\"String\"\n NewObject\n Push s:\"length\"\n GetMember", "i:1"},
        {" Push i:0 s:\"String\"\n NewObject\n Push s:\"length\"\n GetMember", "i:0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.lines), c.result) << c.lines;
        EXPECT_TRUE(m_balanced) << c.lines;
    }
    // The members work on the wrapped text when the receiver is an object, with the same answers
    // as for a plain string.
    EXPECT_EQ(Run(MethodLines(" Push s:\"hello\" i:1 s:\"String\"\n NewObject", "substr", {"i:1", "i:2"})), "s:el");
    EXPECT_EQ(Run(MethodLines(" Push s:\"abc\" i:1 s:\"String\"\n NewObject", "charAt", {"i:2"})), "s:c");
    EXPECT_EQ(Run(MethodLines(" Push s:\"a,b\" i:1 s:\"String\"\n NewObject", "split", {"s:\",\""})), "[a|b]");
}

TEST_F(KelStringMembersTest, NewStringTakesItsPrototypeFromTheGlobalStringClass)
{
    const OvStringC className("string");
    KelValue* stringClass = gpGlobalGlobalObject->Lookup(&className);
    ASSERT_NE(stringClass, nullptr);
    // The member goes on the prototype of the class, not on an instance, so the object made below
    // can find it only by way of that prototype.
    Put(stringClass->GetNativeHashVirtual()->GetPrototype(), "kind", KelString::Create("shared"));
    EXPECT_EQ(Run(" Push s:\"x\" i:1 s:\"String\"\n NewObject\n Push s:\"kind\"\n GetMember"), "s:shared");
}

// TypeOf answers "string" for the object too, so a script cannot tell the two apart that way,
// although the results above describe it as "o:".
TEST_F(KelStringMembersTest, AStringObjectConvertsAsItsTextAndOwnsItsMembersAfterTheStringOnes)
{
    EXPECT_EQ(Run(" Push s:\"12\" i:1 s:\"String\"\n NewObject\n TypeOf"), "s:string");
    auto* object = static_cast<KelStringObject*>(Held(new KelStringObject(KelString::Create("7"))));
    EXPECT_EQ(object->toInteger(), 7);
    EXPECT_FLOAT_EQ(object->toFloat(), 7.0f);
    EXPECT_EQ(object->c_string(), object->GetString());
    // No String member has this name, so finding it shows that the lookup goes on to the plain
    // object's members. A name unknown to both must give null.
    const OvStringC registerClass("registerClass");
    EXPECT_NE(object->objectMemberLookup(object, &registerClass), nullptr) << "the plain object's member";
    const OvStringC unknown("nothing");
    EXPECT_EQ(object->objectMemberLookup(object, &unknown), nullptr);
}

TEST_F(KelStringMembersTest, MembersCalledOnAThisThatIsNoStringUseItsTextForm)
{
    // An object borrowing the string methods: its text is "[object Object]".
    auto* object = Held(new KelObject(KelVFT_Object, 8));
    // Needed just as a source of the method values; its own empty text must not show up in the
    // answers.
    KelString* probe = KelString::Create("");
    for (const char* name : {"charAt", "charCodeAt", "split"}) {
        const OvStringC key(name);
        Put(object, name, probe->objectMemberLookup(probe, &key));
    }
    Put(clip, "o", object);
    const std::string receiver = " Push s:\"o\"\n GetVariable";
    EXPECT_EQ(Run(MethodLines(receiver, "charAt", {"i:1"})), "s:o");
    EXPECT_EQ(Run(MethodLines(receiver, "charCodeAt", {"i:0"})), "s:91");
    // The outer brackets come from the array's description, the inner ones from the text: "[object
    // Object]" cut at both letters b gives "[o", "ject O" and "ject]".
    EXPECT_EQ(Run(MethodLines(receiver, "split", {"s:\"b\""})), "[[o|ject O|ject]]");
}

TEST_F(KelStringMembersTest, AStringObjectReleasesItsStringWhenCollected)
{
    KelString* text = KelString::Create("kept");
    // The test's own reference keeps the string alive after its object is gone, so that the count
    // can still be read. With the object's reference it makes 2.
    text->AddRef();
    // The pointer is dropped on purpose: nothing refers to the object, so the collection below can
    // take it.
    new KelStringObject(text);
    EXPECT_EQ(text->getRefCount(), 2u);
    gpValuesToRelease->ReleaseValues();
    KelGC::CleanUnreachable();
    EXPECT_EQ(text->getRefCount(), 1u) << "only the test's reference is left";
    text->Release();
}

}  // namespace
