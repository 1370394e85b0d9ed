// Color over stand-in clips and text fields under the test clip, made by
// new Color in a frame action; TextFormat made by new TextFormat, read and
// written through its member hooks and through script member access.
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptColour.h"
#include "target/external/kel/source/Kel/KelObject/KelTextFormat.h"
#include "target/external/kel/source/Kel/KelValue/KelBoolean.h"
#include "target/external/kel/source/Kel/KelValue/KelFloat.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks Color and TextFormat from two sides: scripts run in the test clip create the objects, and
// helpers then call their native methods and member hooks directly. ColourTestMember finds a
// member through the value's own lookup, and ColourTestCall passes arguments on the shared
// interpreter stack and clears them afterwards. Color tests compare the resulting colour transform
// of a child clip or field, where index 0 is alpha and 1 to 3 are red, green and blue. TextFormat
// tests build on the same fixture and compare both the stored format and what its members read as.
KelValue* ColourTestMember(KelValue* owner, const char* name)
{
    const OvStringC key(name);
    return owner->objectMemberLookup(owner, &key);
}

// Calls owner's method on thisValue with the arguments (the first on top).
KelValue* ColourTestCall(KelValue* owner, KelValue* thisValue, const char* method,
                         std::initializer_list<KelValue*> arguments = {})
{
    KelValue* const function = ColourTestMember(owner, method);
    EXPECT_TRUE(function != nullptr && function->isNativeFunction()) << method;
    if (function == nullptr || !function->isNativeFunction()) return nullptr;
    // The native gets only a count and takes the arguments from the interpreter's stack, so they
    // go on last to first.
    for (auto it = std::rbegin(arguments); it != std::rend(arguments); ++it) gKelActionInterpreter.stackPush(*it);
    KelValue* const result = function->c_nativefunction()->pFunc(thisValue, static_cast<int>(arguments.size()));
    // The native leaves its arguments in place; popping the same count keeps the stack level for
    // the next call.
    gKelActionInterpreter.stackPop(static_cast<int>(arguments.size()));
    return result;
}

// Gives each test three children of the clip: a sprite "m" and a text field "t", which Color
// accepts as targets, and a shape "s", which it does not.
class KelColourTest : public KelScriptRunTest {
protected:
    void SetUp() override
    {
        // The children are attached to the base fixture's clip, so its set-up has to run first.
        KelScriptRunTest::SetUp();
        sprite = Child(KelVFT_CharacterSpriteInst, "m");
        field = Child(KelVFT_CharacterTextInst, "t");
        shape = Child(KelVFT_CharacterShapeInst, "s");
    }

    // The child is made with the clip as parent, named, and also stored as the clip's member, so
    // that a script can reach it by that name.
    KelCIH* Child(KelVirtualFunctionTable_Indices kind, const char* name)
    {
        KelCIH* const child = Held(new KelCIH(kind, KelNewCharacterInst(kind), clip));
        child->mMyName = OvStringC(name);
        Put(clip, name, child);
        return child;
    }

    // The clip's variable name after running lines that leave a value to store there.
    KelValue* Store(const char* name, const std::string& valueLines)
    {
        // The name goes on the stack before the value, the order SetVariable takes them in.
        // SetVariable uses up both, so the final 0 leaves one value at the end of the run, as the
        // other scripts here do.
        Run(std::string(" Push s:\"") + name + "\"\n" + valueLines + "\n SetVariable\n Push i:0");
        const OvStringC key(name);
        return clip->getNativeHash()->Lookup(&key);
    }

    // new Color with the argument lines ("" for none), kept in the clip's variable "c".
    KelScriptColour* NewColour(const std::string& argumentLines)
    {
        // Any argument lines count as one argument, so they must leave exactly one value. The
        // String object case pushes several values, but its own NewObject reduces them to one.
        const std::string count = argumentLines.empty() ? "0" : "1";
        const std::string lines = argumentLines.empty() ? "" : argumentLines + "\n";
        // NewObject finds the class name on top, then the argument count, then the arguments.
        KelValue* const colour = Store("c", lines + " Push i:" + count + " s:\"Color\"\n NewObject");
        EXPECT_TRUE(colour != nullptr && colour->isScriptColour());
        // A wrong kind of result becomes null after the failed expectation, so callers check for
        // null before using it.
        return colour != nullptr && colour->isScriptColour() ? Held(static_cast<KelScriptColour*>(colour)) : nullptr;
    }

    // A plain object with the integer members.
    KelObject* Transform(std::initializer_list<std::pair<const char*, int32_t>> members)
    {
        // The kind matters: setTransform reads members only from a plain object, and an array with
        // the same members is ignored.
        KelObject* const object = Held(new KelObject(KelVFT_Object, 8));
        for (const auto& [name, value] : members) Put(object, name, KelInteger::Create(value));
        return object;
    }

    // Reads the hash directly, in the order of names given, and ends each entry with a space, as
    // in "ra=i:0 ga=i:0 ". A missing member shows as "none".
    static std::string Integers(KelValue* object, std::initializer_list<const char*> names)
    {
        std::string text;
        for (const char* name : names) {
            const OvStringC key(name);
            const KelValue* const member = object->GetNativeHashVirtual()->Lookup(&key);
            text += std::string(name) + "=" + (member == nullptr ? "none" : Describe(member)) + " ";
        }
        return text;
    }

    KelCIH* sprite = nullptr;
    KelCIH* field = nullptr;
    KelCIH* shape = nullptr;
};

// The colour 16744448 is 0xFF8000: red 255, green 128 and blue 0, which become the offsets 1.0,
// 128/255 and 0.
TEST_F(KelColourTest, SetRGBSetsOffsetsClearsColourScalesAndKeepsAlpha)
{
    KelScriptColour* const colour = NewColour(" Push s:\"m\"");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->pSprite, sprite) << "a text names the clip as a path";
    // Alpha gets values other than its defaults first, so that the checks below can tell "kept"
    // from "reset".
    sprite->cxform.scale[0] = 0.5f;
    sprite->cxform.translate[0] = 0.2f;
    // Called by script under the all-capital name: the four names ignore case.
    EXPECT_EQ(Run(MethodLines(" Push s:\"c\"\n GetVariable", "SETRGB", {"i:16744448"})), "undefined");
    EXPECT_TRUE(m_balanced);
    const KelCXForm& form = sprite->cxform;
    EXPECT_FLOAT_EQ(form.translate[1], 1.0f);
    EXPECT_FLOAT_EQ(form.translate[2], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(form.translate[3], 0.0f);
    EXPECT_EQ(form.scale[1], 0.0f);
    EXPECT_EQ(form.scale[2], 0.0f);
    EXPECT_EQ(form.scale[3], 0.0f);
    EXPECT_EQ(form.scale[0], 0.5f);
    EXPECT_EQ(form.translate[0], 0.2f);
    EXPECT_EQ(sprite->getASChanged(), 1);

    // The offsets are turned back into bytes: 1.0 gives 255, 128/255 gives 128 and 0 gives 0, so
    // the colour comes back whole.
    EXPECT_EQ(Describe(ColourTestCall(colour, colour, "getRGB")), "i:" + std::to_string(0xFF8000));
    KelValue* const transform = ColourTestCall(colour, colour, "getTransform");
    ASSERT_TRUE(transform != nullptr && transform->isObject());
    // Scales are reported as percentages and offsets in 255ths: alpha's scale 0.5 reads 50 and its
    // offset 0.2 reads 51. The colour scales read 0 because setRGB cleared them.
    EXPECT_EQ(Integers(transform, {"ra", "ga", "ba", "aa", "rb", "gb", "bb", "ab"}),
              "ra=i:0 ga=i:0 ba=i:0 aa=i:50 rb=i:255 gb=i:128 bb=i:0 ab=i:51 ");
}

TEST_F(KelColourTest, SetTransformChangesOnlyTheMembersGivenIgnoringTheirCase)
{
    // GetVariable turns the name into the clip handle, so here Color receives the clip and not a
    // path.
    KelScriptColour* const colour = NewColour(" Push s:\"m\"\n GetVariable");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->pSprite, sprite) << "the clip handle itself";
    // An "ab" of 51 is 51/255, or 0.2, in alpha's offset. The seven members left out must keep
    // their defaults, 1 for scales and 0 for offsets.
    ColourTestCall(colour, colour, "setTransform", {Transform({{"ab", 51}})});
    const KelCXForm& form = sprite->cxform;
    EXPECT_FLOAT_EQ(form.translate[0], 0.2f);
    for (int channel = 1; channel < 4; ++channel) EXPECT_EQ(form.translate[channel], 0.0f) << channel;
    for (int channel = 0; channel < 4; ++channel) EXPECT_EQ(form.scale[channel], 1.0f) << channel;

    // "RA" 50 halves the red scale, and "Gb" 255 sets the green offset to 1.0 while the green
    // scale stays 1.
    ColourTestCall(colour, colour, "setTransform", {Transform({{"RA", 50}, {"Gb", 255}})});
    EXPECT_EQ(form.scale[1], 0.5f);
    EXPECT_EQ(form.translate[2], 1.0f);
    EXPECT_EQ(form.scale[2], 1.0f);
    EXPECT_EQ(sprite->getASChanged(), 0) << "setTransform does not mark the clip as set by script";

    // Not a plain object, or no argument: nothing changes.
    KelArray* const array = Held(KelArray::NewFromArguments(0));
    // If the array's members were read, this 0 would clear the red scale, which is expected to
    // stay at 0.5.
    Put(array, "ra", KelInteger::Create(0));
    ColourTestCall(colour, colour, "setTransform", {array});
    ColourTestCall(colour, colour, "setTransform");
    EXPECT_EQ(form.scale[1], 0.5f);
    EXPECT_EQ(Describe(ColourTestCall(colour, colour, "getTransform", {KelInteger::Create(1)})), "undefined")
        << "getTransform takes no argument";
}

TEST_F(KelColourTest, TextFieldIsATarget)
{
    KelScriptColour* const colour = NewColour(" Push s:\"t\"");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->pSprite, field);
    // Only the blue byte is set, so the offset at index 3 becomes 1.0.
    ColourTestCall(colour, colour, "setRGB", {KelInteger::Create(0x0000FF)});
    EXPECT_EQ(field->cxform.translate[3], 1.0f);
    EXPECT_EQ(Describe(ColourTestCall(colour, colour, "getRGB")), "i:255");
}

// Color is still created without a usable target. Its target pointer is null, its setters do
// nothing and its getters answer undefined.
TEST_F(KelColourTest, WithoutAClipOrTextFieldNothingChanges)
{
    // The String object holds "m", a name that works as plain text, and still gives no target:
    // only a text value is taken as a path.
    const std::pair<const char*, std::string> cases[] = {
        {"a shape", " Push s:\"s\""}, {"a path naming nothing", " Push s:\"nowhere\""},
        {"a number", " Push i:5"},    {"a String object", " Push s:\"m\" i:1 s:\"String\"\n NewObject"},
        {"no argument", ""},
    };
    for (const auto& [what, lines] : cases) {
        KelScriptColour* const colour = NewColour(lines);
        ASSERT_NE(colour, nullptr) << what;
        EXPECT_EQ(colour->pSprite, nullptr) << what;
        EXPECT_EQ(Describe(ColourTestCall(colour, colour, "setRGB", {KelInteger::Create(0xFFFFFF)})), "undefined");
        ColourTestCall(colour, colour, "setTransform", {Transform({{"ra", 0}})});
        EXPECT_EQ(Describe(ColourTestCall(colour, colour, "getRGB")), "undefined") << what;
        EXPECT_EQ(Describe(ColourTestCall(colour, colour, "getTransform")), "undefined") << what;
        // The shape's red scale and offset must stay at their defaults, since setRGB would have
        // made them 0 and 1.
        EXPECT_EQ(shape->cxform.scale[1], 1.0f) << what;
        EXPECT_EQ(shape->cxform.translate[1], 0.0f) << what;
    }
    // The looked-up name is a real one with a letter added, so a match on the beginning alone
    // would be caught.
    EXPECT_EQ(ColourTestMember(NewColour(""), "setRGBs"), nullptr);
}

TEST_F(KelColourTest, SetRGBWithoutAnArgumentIsColourZero)
{
    KelScriptColour* const colour = NewColour(" Push s:\"m\"");
    ASSERT_NE(colour, nullptr);
    // Starts from a value other than 0, so a call that did nothing would fail the check.
    sprite->cxform.translate[1] = 0.5f;
    ColourTestCall(colour, colour, "setRGB");
    EXPECT_EQ(sprite->cxform.translate[1], 0.0f);
    EXPECT_EQ(sprite->cxform.scale[1], 0.0f);
}

// A method object stored on another object is called with that object as this.
TEST_F(KelColourTest, MethodsOnAnotherObjectAnswerUndefined)
{
    // The methods are found on the Color object but called with another object, and then null, as
    // this.
    KelScriptColour* const colour = NewColour(" Push s:\"m\"");
    ASSERT_NE(colour, nullptr);
    KelObject* const other = Held(new KelObject(KelVFT_Object, 8));
    for (const char* method : {"setRGB", "getRGB", "getTransform", "setTransform"}) {
        EXPECT_EQ(Describe(ColourTestCall(colour, other, method, {Transform({{"ra", 0}})})), "undefined") << method;
        EXPECT_EQ(Describe(ColourTestCall(colour, nullptr, method)), "undefined") << method;
    }
    EXPECT_EQ(std::string(other->urlEncode().c_str()), "");
    // The "ra" of 0 passed above would have cleared this scale if a method had fallen back to the
    // Color it came from.
    EXPECT_EQ(sprite->cxform.scale[1], 1.0f);
}

TEST_F(KelColourTest, HoldsAndReportsItsTarget)
{
    // Taken before the Color exists, so the next check shows that it adds exactly one reference to
    // its target.
    const uint32_t before = sprite->getRefCount();
    KelScriptColour* const colour = NewColour(" Push s:\"m\"");
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(sprite->getRefCount(), before + 1);

    // Static so that the lambda, which captures nothing, can reach it. It is cleared because its
    // contents outlive one run of the test.
    static std::vector<std::pair<const KelValue*, std::string>> sReported;
    sReported.clear();
    // The callback is shared by all values, so the earlier one is put back straight after the
    // report; otherwise later reports would land in this list.
    const KelValue::ReferenceRegistrationCb saved = KelValue::sReferenceRegistrationCb;
    KelValue::sReferenceRegistrationCb = [](const KelValue*, KelValue* referenced, const char* name) {
        sReported.emplace_back(referenced, name);
    };
    colour->RegisterReferences();
    KelValue::sReferenceRegistrationCb = saved;
    const std::pair<const KelValue*, std::string> target(sprite, "CIH");
    EXPECT_NE(std::find(sReported.begin(), sReported.end(), target), sReported.end());

    // This extra reference keeps the Color alive while it drops its pointers, and is given back at
    // the end.
    colour->AddRef();
    colour->DestroyGCPointers();
    EXPECT_EQ(colour->pSprite, nullptr);
    // Dropping the pointer also returns the reference, so the count is back to what it was before
    // the Color was made.
    EXPECT_EQ(sprite->getRefCount(), before);
    colour->Release();
}

// Extends the Color fixture to reuse Store and its script clip; the format under test is kept in
// the clip's variable "f".
class KelTextFormatTest : public KelColourTest {
protected:
    // new TextFormat with the argument lines (the last argument first) and their count.
    KelTextFormat* NewTextFormat(const std::string& argumentLines, int count)
    {
        const std::string lines = argumentLines.empty() ? "" : argumentLines + "\n";
        // The caller gives the count because one Push line can hold several arguments, unlike in
        // NewColour.
        KelValue* const format =
            Store("f", lines + " Push i:" + std::to_string(count) + " s:\"TextFormat\"\n NewObject");
        EXPECT_TRUE(format != nullptr && format->isTextFormat());
        return format != nullptr && format->isTextFormat() ? Held(static_cast<KelTextFormat*>(format)) : nullptr;
    }

    // Goes through the lookup hook and not the hash, so it sees the value as a script would, such
    // as a colour after masking.
    static std::string Read(KelTextFormat* format, const char* name)
    {
        const OvStringC key(name);
        return Describe(format->objectMemberLookup(format, &key));
    }
    // Returns the hook's answer: 1 means the hook took the name, even when the value itself was
    // refused.
    static int Write(KelTextFormat* format, const char* name, KelValue* value)
    {
        const OvStringC key(name);
        return format->objectMemberSet(format, &key, value);
    }

    static constexpr const char* kReadable[] = {"align",  "bold",       "color",       "font", "indent",
                                                "italic", "leftMargin", "rightMargin", "size", "underline"};
};

TEST_F(KelTextFormatTest, MadeWithoutArgumentsReadsUndefinedEverywhere)
{
    KelTextFormat* const format = NewTextFormat("", 0);
    ASSERT_NE(format, nullptr);
    for (const char* name : kReadable) EXPECT_EQ(Read(format, name), "undefined") << name;
    // Names the hook does not read give null, while a known but unset one gives the undefined
    // value. "Bold" is among them because these names, unlike Color's, depend on case.
    for (const char* name : {"bullet", "url", "target", "leading", "tabStops", "blockIndent", "Bold"}) {
        const OvStringC key(name);
        EXPECT_EQ(format->objectMemberLookup(format, &key), nullptr) << name;
    }
    EXPECT_EQ(format->mFormat.nFontStyle, TextFormat::kStyleNotSet);
}

TEST_F(KelTextFormatTest, MadeFromArgumentsReadsWhatWasGiven)
{
    // font, size, color, bold, italic, underline, url, target, align, leftMargin, rightMargin, indent.
    KelTextFormat* const format =
        NewTextFormat(" Push i:5 i:4 i:3 s:\"center\" i:0 i:0 i:0 i:2 i:1 i:305420031 f:12.5 s:\"Serif\"", 12);
    ASSERT_NE(format, nullptr);
    const std::pair<const char*, const char*> expected[] = {
        {"font", "s:Serif"},     {"size", "12.500000"},    {"color", "i:3430143"}, {"bold", "b:true"},
        {"italic", "undefined"}, {"underline", "b:false"}, {"align", "s:center"},  {"leftMargin", "i:3"},
        {"rightMargin", "i:4"},  {"indent", "i:5"},
    };
    for (const auto& [name, text] : expected) EXPECT_EQ(Read(format, name), text) << name;
    // 305420031 is 0x123456FF. Reading keeps the low 24 bits, 0x3456FF, which is the 3430143
    // expected above.
    EXPECT_EQ(format->mFormat.nColor, 0x123456FF) << "kept as given, masked only when read";
    EXPECT_EQ(format->mFormat.nFontStyle, 2u | 0x10001u | 0x1000000u);

    // Case matters here too: "Center" is stored as 3, the same as "justify", while "true" gives
    // the same 0 as "left".
    const std::pair<const char*, int32_t> alignments[] = {
        {"left", 0}, {"true", 0}, {"right", 1}, {"Center", 3}, {"justify", 3}};
    for (const auto& [text, alignment] : alignments) {
        // Align is the ninth argument, so it is pushed first of nine and the margins and indent
        // are left out.
        KelTextFormat* const aligned =
            NewTextFormat(" Push s:\"" + std::string(text) + "\" i:0 i:0 i:0 i:0 i:0 i:0 i:0 i:0", 9);
        ASSERT_NE(aligned, nullptr);
        EXPECT_EQ(aligned->mFormat.eAlignment, alignment) << text;
    }
}

TEST_F(KelTextFormatTest, MemberWrites)
{
    // One write: the member may first be given a text value, then value is written, and after is
    // the description expected on reading.
    struct Case {
        const char* name;
        KelValue* value;
        const char* before;  // "" leaves the member unset
        const char* after;
    };
    // An integer leaves a flag as it was: 1 over unset reads undefined, and over true stays true.
    // The text "yes" turns off a flag that is on but leaves an unset one undefined. For align,
    // "none" and "false" unset it, while "middle" keeps the earlier "right". An indent of 3.7
    // loses its fraction and reads 3, and a margin of -1 reads as undefined.
    const Case cases[] = {
        {"bold", KelInteger::Create(1), "", "undefined"},
        {"bold", KelInteger::Create(1), "true", "b:true"},
        {"bold", KelString::Create("false"), "true", "b:false"},
        {"bold", KelBoolean::Create(true), "", "b:true"},
        {"italic", KelString::Create("yes"), "", "undefined"},
        {"italic", KelString::Create("yes"), "true", "b:false"},
        {"underline", KelString::Create("on"), "true", "b:false"},
        {"underline", KelBoolean::Create(false), "", "b:false"},
        {"align", KelString::Create("center"), "", "s:center"},
        {"align", KelString::Create("none"), "right", "undefined"},
        {"align", KelString::Create("false"), "left", "undefined"},
        {"align", KelString::Create("middle"), "right", "s:right"},
        {"color", KelInteger::Create(0x123456FF), "", "i:3430143"},
        {"font", KelInteger::Create(12), "", "s:12"},
        {"size", KelString::Create("9.5"), "", "9.500000"},
        {"indent", KelFloat::Create(3.7f), "", "i:3"},
        {"leftMargin", KelInteger::Create(-1), "6", "undefined"},
        {"rightMargin", KelInteger::Create(8), "", "i:8"},
    };
    // Held from the start: running a script drains the values nobody holds.
    for (const Case& c : cases) c.value->AddRef();
    for (const Case& c : cases) {
        // A new format for each case, so nothing written by an earlier case can affect the
        // reading.
        KelTextFormat* const format = NewTextFormat("", 0);
        ASSERT_NE(format, nullptr);
        if (*c.before != '\0') {
            KelString* const before = KelString::Create(c.before);
            // Nobody else holds this text, so the test keeps a reference for the length of the
            // write.
            before->AddRef();
            EXPECT_EQ(Write(format, c.name, before), 1);
            before->Release();
        }
        EXPECT_EQ(Write(format, c.name, c.value), 1) << c.name;
        EXPECT_EQ(Read(format, c.name), c.after) << c.name << " from " << c.before;
    }
    // Gives back the references taken before the loop, now that no further script will run.
    for (const Case& c : cases) c.value->Release();
}

TEST_F(KelTextFormatTest, ScriptWritesGoThroughTheHook)
{
    // The format is made once and stays in "f"; each read below repeats all three writes on it
    // before getting one member.
    ASSERT_NE(NewTextFormat("", 0), nullptr);
    // f.align = "center"; f.bullet = 1; f.other = 2; then read each back.
    const std::string set =
        " Push s:\"f\"\n GetVariable\n Push s:\"align\" s:\"center\"\n SetMember\n"
        " Push s:\"f\"\n GetVariable\n Push s:\"bullet\" i:1\n SetMember\n"
        " Push s:\"f\"\n GetVariable\n Push s:\"other\" i:2\n SetMember\n";
    auto read = [&](const char* name) {
        return Run(set + " Push s:\"f\"\n GetVariable\n Push s:\"" + name + "\"\n GetMember");
    };
    EXPECT_EQ(read("align"), "s:center");
    EXPECT_TRUE(m_balanced);
    EXPECT_EQ(read("bullet"), "undefined") << "ignored members are lost";
    EXPECT_EQ(read("other"), "i:2") << "unknown names are the object's own members";
}

TEST_F(KelTextFormatTest, CopyTakesOnlyTheFieldsThatAreSet)
{
    KelValue* const undefined = gpUndefinedValue;
    // Only the colour, 99, is set. For the numbers -1 means not given, and the undefined value
    // does the same for font and alignment.
    KelTextFormat* const source =
        Held(new KelTextFormat(undefined, -1.0f, 99, -1, -1, -1, 0, 0, undefined, -1, -1, -1, -1));
    KelTextFormat* const destination = Held(new KelTextFormat(Held(KelString::Create("Sans")), 10.0f, 255, 0, 1, 0, 0,
                                                              0, Held(KelString::Create("right")), 6, 7, 8, 9));
    TextFormat& into = destination->mFormat;
    // Saved before the copy, because the copy changes the destination in place.
    const uint32_t style = into.nFontStyle;
    into.copyTextFormatObj(source->mFormat);
    EXPECT_EQ(into.nFontStyle, style) << "a style never set keeps the destination's";
    EXPECT_EQ(into.nColor, 99);
    EXPECT_EQ(into.pFontName, "Sans");
    EXPECT_EQ(into.fSize, 10.0f);
    EXPECT_EQ(into.eAlignment, KelStringAlignment_Right);
    EXPECT_EQ(into.nLeftMargin, 6);
    EXPECT_EQ(into.nRightMargin, 7);
    EXPECT_EQ(into.nIndent, 8);

    // A source style with only "not bold" given replaces the whole word.
    KelTextFormat* const plain =
        Held(new KelTextFormat(undefined, -1.0f, -1, 0, -1, -1, 0, 0, undefined, -1, -1, -1, -1));
    into.copyTextFormatObj(plain->mFormat);
    // The style is one word and is copied whole. The italic setting the destination was made with
    // is therefore lost, although fields such as font and size are merged one by one.
    EXPECT_EQ(into.nFontStyle, 2u | TextFormat::kBoldGiven);
    EXPECT_EQ(into.pFontName, "Sans") << "an empty font is not set";
    EXPECT_EQ(into.fSize, 10.0f);

    // A format object built from the bare structure must read back the merged result: font,
    // alignment and indent from the first destination, and "not bold" from the second source.
    KelTextFormat* const copy = Held(new KelTextFormat(destination->mFormat));
    EXPECT_EQ(Read(copy, "font"), "s:Sans");
    EXPECT_EQ(Read(copy, "bold"), "b:false");
    EXPECT_EQ(Read(copy, "align"), "s:right");
    EXPECT_EQ(Read(copy, "indent"), "i:8");
}

}  // namespace
