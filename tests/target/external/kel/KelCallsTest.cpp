// Script calls over assembled listings: argument binding, natives, what a
// call leaves on the stack, definitions, closures and frame stacks,
// register preloading, removed clips and throws inside a call.
#include "target/external/kel/include/kel/Kel.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelMovieImage.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunction.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelExpressionFixture.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"

#include <string>
#include <vector>

namespace {

std::string CallText(const KelValue* value)
{
    if (value == nullptr) return "<null>";
    if (!value->getIsDefined()) return "undefined";
    OvStringC text;
    value->toString(text);
    return text.c_str();
}

// What the probe native saw when a body called it.
struct CallProbe {
    bool sawFrameStack = false;
    int withDepth = 0;
    KelValue* withTop = nullptr;
    std::vector<KelValue*> registers;
    int calls = 0;
};
CallProbe gCallProbe;

KelValue* ProbeEntry(KelValue*, int)
{
    ++gCallProbe.calls;
    gCallProbe.sawFrameStack = KelScriptFunctionBase::spFrameStack != nullptr;
    gCallProbe.withDepth = gKelActionInterpreter.withStack.size();
    gCallProbe.withTop = gCallProbe.withDepth > 0 ? gKelActionInterpreter.withStack.top() : nullptr;
    gCallProbe.registers.clear();
    for (int i = 0; i < 4; ++i) gCallProbe.registers.push_back(KelScriptFunctionBase::GetRegisterValue(i));
    return gpUndefinedValue;
}

// Answers the undefined value whatever it is given.
KelValue* UndefinedEntry(KelValue*, int)
{
    return gpUndefinedValue;
}

class KelCallsTest : public KelClipRunTest {
protected:
    void SetUp() override
    {
        KelClipRunTest::SetUp();
        gCallProbe = CallProbe();
        Put(clip, "probe", new KelNativeFunction(ProbeEntry));
        Put(clip, "nothing", new KelNativeFunction(UndefinedEntry));
    }

    static KelValue* Member(KelValue* owner, const char* name)
    {
        const OvStringC key(name);
        return owner->GetNativeHashVirtual()->Lookup(&key);
    }

    // The value the lines leave, as its text.
    std::string Run(const std::string& lines) { return RunDescribed(lines, CallText); }

    struct RunCase {
        const char* lines;
        const char* result;
    };
    // Each case's lines run between the shared ones before and after them;
    // each must leave its result on a balanced stack.
    void ExpectRuns(const std::string& before, std::initializer_list<RunCase> cases, const char* after = "")
    {
        for (const RunCase& c : cases) {
            SCOPED_TRACE(c.lines);
            EXPECT_EQ(Run(before + c.lines + after), c.result);
            EXPECT_TRUE(m_balanced);
        }
    }
};

// A function of two parameters answering its second.
constexpr const char* kSecond = R"(
 DefineFunction f (a, b)
    Push s:"b"
    GetVariable
    Return
 EndFunction
)";

TEST_F(KelCallsTest, ArgumentsBindInOrderMissingOnesAreUndefinedAndExtraOnesDropped)
{
    ExpectRuns(kSecond,
               {
                   {"Push i:7 i:1 s:\"f\"", "undefined"},
                   {"Push i:8 i:7 i:2 s:\"f\"", "8"},
                   {"Push i:9 i:8 i:7 i:3 s:\"f\"", "8"},
                   {"Push i:0 s:\"f\"", "undefined"},
               },
               "\n CallFunction");
}

TEST_F(KelCallsTest, NativesAndNonFunctionsReplaceTheirArgumentsByOneResult)
{
    EXPECT_EQ(Run(" Push i:5 i:6 i:2 s:\"nothing\"\n CallFunction"), "undefined");
    EXPECT_TRUE(m_balanced);
    EXPECT_EQ(Run(" Push i:5 i:6 i:2 s:\"missing\"\n CallFunction"), "undefined");
    EXPECT_TRUE(m_balanced);
    EXPECT_EQ(Run(" Push i:5 i:1 i:3\n CallFunction"), "undefined");
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelCallsTest, ANamedDefinitionBecomesAClipVariableAndAnAnonymousOneIsPushed)
{
    EXPECT_EQ(Run(std::string(kSecond) + " Push u"), "undefined");
    EXPECT_TRUE(m_balanced);
    const KelValue* const f = Member(clip, "f");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getVtblIndex(), KelVFT_ScriptFunction1);

    // The anonymous function was the value the lines left; it made no member.
    EXPECT_EQ(Run(" DefineFunction (a)\n EndFunction\n Push i:0\n StackSwap\n CallFunction"), "undefined");
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelCallsTest, AFrameStackExistsOnlyForCallsWithLocals)
{
    Run(R"( DefineFunction plain ()
    Push i:0 s:"probe"
    CallFuncAndPop
 EndFunction
 Push i:0 s:"plain"
 CallFunction)");
    EXPECT_EQ(gCallProbe.calls, 1);
    EXPECT_FALSE(gCallProbe.sawFrameStack);

    Run(R"( DefineFunction withLocal (a)
    Push i:0 s:"probe"
    CallFuncAndPop
 EndFunction
 Push i:1 i:1 s:"withLocal"
 CallFunction)");
    EXPECT_EQ(gCallProbe.calls, 2);
    EXPECT_TRUE(gCallProbe.sawFrameStack) << "a named parameter is a local";
    EXPECT_EQ(KelScriptFunctionBase::spFrameStack, nullptr) << "the caller's (none) is back";
}

TEST_F(KelCallsTest, ClosuresReadAndWriteTheFrameStackOfTheCallThatMadeThem)
{
    // f keeps x = 5 and hands back g, which reads x after f returned.
    EXPECT_EQ(Run(R"( DefineFunction f ()
    Push s:"x" i:5
    DefineLocal
    DefineFunction ()
        Push s:"x"
        GetVariable
        Return
    EndFunction
    Return
 EndFunction
 Push i:0 s:"f"
 CallFunction
 Push i:0
 StackSwap
 CallFunction)"),
              "5");
    EXPECT_TRUE(m_balanced);

    // g assigns the enclosing x: f sees the change and the clip gets no x.
    EXPECT_EQ(Run(R"( DefineFunction f ()
    Push s:"x" i:1
    DefineLocal
    DefineFunction g ()
        Push s:"x" i:2
        SetVariable
    EndFunction
    Push i:0 s:"g"
    CallFuncAndPop
    Push s:"x"
    GetVariable
    Return
 EndFunction
 Push i:0 s:"f"
 CallFunction)"),
              "2");
    EXPECT_EQ(Member(clip, "x"), nullptr);
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelCallsTest, PreloadFlagsFillRegistersFromOneAndTheFrameClosesOnReturn)
{
    EXPECT_EQ(Run(R"( Push i:11
 StoreRegister 0
 Pop
 DefineFunction2 f 0x41 ()
    Push i:0 s:"probe"
    CallFuncAndPop
 EndFunction
 Push i:0 s:"f"
 CallFunction
 Push r:0
 StackSwap
 Pop)"),
              "11");
    ASSERT_EQ(gCallProbe.calls, 1);
    EXPECT_EQ(gCallProbe.registers[1], clip) << "this";
    EXPECT_EQ(gCallProbe.registers[2], root) << "_root";
    EXPECT_EQ(gCallProbe.registers[3], gpUndefinedValue);
    // The call's frame lay right above register 0 of the caller.
    EXPECT_TRUE(KelScriptFunctionBase::spRegBlockBase[2].isTheUndefinedValue());
    EXPECT_TRUE(KelScriptFunctionBase::spRegBlockBase[3].isTheUndefinedValue());
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelCallsTest, ARegisterParameterIsNotALocal)
{
    const std::string define = R"( DefineFunction2 f 0 (r3 a)
    Push s:"a"
    GetVariable
    TypeOf
    Push r:3
    StringAdd
    Return
 EndFunction
)";
    // The name a finds nothing; register 3 holds the argument.
    EXPECT_EQ(Run(define + " Push s:\"4\" i:1 s:\"f\"\n CallFunction"), "undefined4");
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelCallsTest, AFunctionWhoseClipWasRemovedAnswersUndefinedFromThenOn)
{
    KelCIH* const doomed =
        Held(new KelCIH(KelVFT_CharacterSpriteInst, KelNewCharacterInst(KelVFT_CharacterSpriteInst), root));
    Prepare(".stream main\n" + std::string(kSecond) + " End\n");
    KelActionSetup setup;
    void* saved = gKelActionInterpreter.PrepareForExecution(&setup);
    gKelActionInterpreter.runStream(Movie().Stream("main"), doomed, -1, nullptr);
    gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
    auto* const f = static_cast<KelScriptFunctionBase*>(Member(doomed, "f"));
    ASSERT_NE(f, nullptr);
    f->AddRef();
    doomed->setIsDefined(false);

    saved = gKelActionInterpreter.PrepareForExecution(&setup);
    gKelActionInterpreter.stackPush(KelInteger::Create(1));
    gKelActionInterpreter.stackPush(KelInteger::Create(2));
    gKelActionInterpreter.callFunction(clip, f, 2);
    EXPECT_EQ(gKelActionInterpreter.stack.size(), 1);
    EXPECT_EQ(gKelActionInterpreter.stackAt(0), gpUndefinedValue);
    EXPECT_EQ(f->mpCIH, gpUndefinedValue);
    gKelActionInterpreter.stackPop();
    gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
    f->Release();
}

TEST_F(KelCallsTest, AThrowInACallLeavesTheCallersStackAsBeforeTheArguments)
{
    Prepare(R"(.stream main
 DefineFunction f (a)
    Push s:"x"
    Push s:"boom"
    Throw
 EndFunction
 End
)");
    KelActionSetup setup;
    void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
    gKelActionInterpreter.runStream(Movie().Stream("main"), clip, -1, nullptr);
    KelValue* const f = Member(clip, "f");
    ASSERT_NE(f, nullptr);
    gKelActionInterpreter.stackPush(KelString::Create("keep"));
    gKelActionInterpreter.stackPush(KelInteger::Create(1));
    gKelActionInterpreter.stackPush(KelInteger::Create(2));
    gKelActionInterpreter.callFunction(clip, f, 2);
    EXPECT_TRUE(gKelActionInterpreter.hasThrownValue());
    EXPECT_EQ(gKelActionInterpreter.stack.size(), 1);
    EXPECT_EQ(CallText(gKelActionInterpreter.stackAt(0)), "keep");
    EXPECT_EQ(gKelActionInterpreter.mpCurrentFunction, nullptr);
    EXPECT_EQ(gKelActionInterpreter.thisStack.size(), 0);
    gKelActionInterpreter.stackPop();
    gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
}

TEST_F(KelCallsTest, DuplicateCopiesDefinitionsButNotActionBlocks)
{
    Run(kSecond);
    auto* const f = static_cast<KelScriptFunctionBase*>(Member(clip, "f"));
    ASSERT_NE(f, nullptr);
    KelScriptFunctionBase* const copy = f->Duplicate(root);
    ASSERT_NE(copy, nullptr);
    copy->AddRef();
    EXPECT_EQ(copy->mpCIH, root);
    EXPECT_STREQ(copy->GetName(), "f");
    EXPECT_EQ(copy->GetNumArguments(), 2);
    EXPECT_EQ(copy->GetNativeHashVirtual()->GetPrototype(), f->GetNativeHashVirtual()->GetPrototype());
    copy->Release();

    auto* const block = new KelScriptFunctionByteCodeBlock(nullptr, -1, KelConstantPoolRef(), "h", clip, nullptr);
    block->AddRef();
    EXPECT_EQ(block->Duplicate(root), nullptr);
    block->Release();
}

TEST_F(KelCallsTest, NewBuildsArraysAndInstancesOfScriptClasses)
{
    ExpectRuns("", {
                       // new Array(3): length 3, index 2 undefined.
                       {" Push i:3 i:1 s:\"Array\"\n NewObject\n Push s:\"length\"\n GetMember", "3"},
                       {" Push i:3 i:1 s:\"Array\"\n NewObject\n Push i:2\n GetMember\n TypeOf", "undefined"},
                       {" Push f:3.5 i:1 s:\"Array\"\n NewObject\n Push i:0\n GetMember", "3.500000"},
                       {" Push s:\"b\" s:\"a\" i:2 s:\"Array\"\n NewObject\n Push i:1\n GetMember", "b"},
                       {" Push i:1 i:2 i:2 s:\"Nope\"\n NewObject", "undefined"},
                       // The built-in classes are chosen by name whatever its letter case.
                       {" Push i:4 i:1 s:\"array\"\n NewObject\n Push s:\"length\"\n GetMember", "4"},
                       // new F() is an instance of F's prototype, built by F.
                       {R"( DefineFunction F (v)
    Push s:"this"
    GetVariable
    Push s:"v" s:"v"
    GetVariable
    SetMember
 EndFunction
 Push s:"o" s:"seven" i:1 s:"F"
 NewObject
 SetVariable
 Push s:"o"
 GetVariable
 Push s:"__proto__"
 GetMember
 Push s:"F"
 GetVariable
 Push s:"prototype"
 GetMember
 StrictEquals
 Push s:"o"
 GetVariable
 Push s:"v"
 GetMember
 StringAdd)",
                        "trueseven"},
                   });
    const KelValue* const o = Member(clip, "o");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->getHasClass(), 1);
}

TEST_F(KelCallsTest, LiteralsAndApply)
{
    // { a: 1, b: 2 }
    EXPECT_EQ(Run(R"( Push s:"b" i:2 s:"a" i:1 i:2
 InitObject
 PushDuplicate
 Push s:"a"
 GetMember
 StackSwap
 Push s:"b"
 GetMember
 StringAdd)"),
              "12");
    EXPECT_TRUE(m_balanced);

    // f.apply(o, [1, 2]) with o = { k: "o" }.
    EXPECT_EQ(Run(R"( DefineFunction f (a, b)
    Push s:"this"
    GetVariable
    Push s:"k"
    GetMember
    Push s:"a"
    GetVariable
    StringAdd
    Push s:"b"
    GetVariable
    StringAdd
    Return
 EndFunction
 Push i:2 i:1 i:2
 InitArray
 Push s:"k" s:"o" i:1
 InitObject
 Push i:2 s:"f"
 GetVariable
 Push s:"apply"
 CallMethod)"),
              "o12");
    EXPECT_TRUE(m_balanced);

    // f.call(o, 3, 4).
    EXPECT_EQ(Run(R"( DefineFunction f (a, b)
    Push s:"this"
    GetVariable
    Push s:"k"
    GetMember
    Push s:"a"
    GetVariable
    StringAdd
    Push s:"b"
    GetVariable
    StringAdd
    Return
 EndFunction
 Push i:4 i:3
 Push s:"k" s:"o" i:1
 InitObject
 Push i:3 s:"f"
 GetVariable
 Push s:"call"
 CallMethod)"),
              "o34");
    EXPECT_TRUE(m_balanced);

    // A method of an undefined object: name, object, count and arguments go.
    EXPECT_EQ(Run(" Push i:5 i:6 i:2 u s:\"m\"\n CallMethod"), "undefined");
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelCallsTest, AMethodNamedByAComputedTextOrANumberIsFoundByThatName)
{
    // a = ["x", "y", "z"]; the method's name is a text built on the stack,
    // which no constant holds.
    const std::string array = " Push i:0 s:\"z\" s:\"y\" s:\"x\" i:3\n InitArray\n";
    const struct {
        const char* first;
        const char* second;
        const char* result;
    } cases[] = {{"po", "p", "z"}, {"shi", "ft", "x"}, {"pu", "sh", "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + c.second);
        EXPECT_EQ(Run(array + " Push s:\"" + c.first + "\" s:\"" + c.second + "\"\n StringAdd\n CallMethod"), c.result);
        EXPECT_TRUE(m_balanced);
    }

    // pop and shift hand the element's reference over with their result,
    // which the call gives back: [e].pop() leaves e held by the clip alone.
    auto* const element = new KelObject(KelVFT_Object, 8);
    Put(clip, "e", element);
    for (const char* name : {"pop", "shift"}) {
        SCOPED_TRACE(name);
        const std::string lines = std::string(" Push i:0 s:\"e\"\n GetVariable\n Push i:1\n InitArray\n Push s:\"") +
                                  name + "\"\n CallMethod";
        EXPECT_EQ(Run(lines), "[object Object]");
        EXPECT_TRUE(m_balanced);
        EXPECT_EQ(element->getRefCount(), 1u);
    }

    // [probe][0](): a number names the element.
    EXPECT_EQ(Run(" Push i:0 s:\"probe\"\n GetVariable\n Push i:1\n InitArray\n Push i:0\n CallMethod"), "undefined");
    EXPECT_TRUE(m_balanced);
    EXPECT_EQ(gCallProbe.calls, 1);
}

TEST_F(KelCallsTest, AMethodCallOnAnInstancePushesItOnTheWithStackEachTime)
{
    // o = new F(); o.m = probe; o.n = function () { this.m(); }; o.n();
    Run(R"( DefineFunction F ()
 EndFunction
 Push s:"o" i:0 s:"F"
 NewObject
 SetVariable
 Push s:"o"
 GetVariable
 Push s:"m" s:"probe"
 GetVariable
 SetMember
 Push s:"o"
 GetVariable
 Push s:"n"
 DefineFunction ()
    Push i:0 s:"this"
    GetVariable
    Push s:"m"
    CallMethodPop
 EndFunction
 SetMember
 Push i:0 s:"o"
 GetVariable
 Push s:"n"
 CallMethod)");
    EXPECT_TRUE(m_balanced);
    ASSERT_EQ(gCallProbe.calls, 1);
    EXPECT_EQ(gCallProbe.withDepth, 2);
    EXPECT_EQ(gCallProbe.withTop, Member(clip, "o"));
    EXPECT_EQ(gKelActionInterpreter.withStack.size(), 0);
}

TEST_F(KelCallsTest, ClassesExtendCastAndImplement)
{
    const std::string classes = R"( DefineFunction A ()
 EndFunction
 DefineFunction B ()
 EndFunction
 DefineFunction C ()
 EndFunction
 DefineFunction I ()
 EndFunction
 Push s:"B"
 GetVariable
 Push s:"A"
 GetVariable
 Extends
 Push s:"I"
 GetVariable
 Push i:1 s:"C"
 GetVariable
 ImplementsOp
 Push s:"ob" i:0 s:"B"
 NewObject
 SetVariable
 Push s:"oc" i:0 s:"C"
 NewObject
 SetVariable
)";
    struct Case {
        const char* type;
        const char* object;
        const char* op;
        const char* result;
    };
    const Case cases[] = {
        // Member names ignore case: the instances must not be named like the classes.
        {"A", "ob", "InstanceOf", "true"},  {"B", "ob", "InstanceOf", "true"},
        {"C", "ob", "InstanceOf", "false"}, {"I", "oc", "InstanceOf", "true"},
        {"A", "oc", "InstanceOf", "false"}, {"A", "ob", "CastOp", "[object Object]"},
        {"C", "ob", "CastOp", "undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.object << " " << c.op << " " << c.type);
        EXPECT_EQ(Run(classes + " Push s:\"" + c.type + "\"\n GetVariable\n Push s:\"" + c.object +
                      "\"\n GetVariable\n " + c.op),
                  c.result);
        EXPECT_TRUE(m_balanced);
    }
}

TEST_F(KelCallsTest, SortWithAComparisonFunction)
{
    // arr = [100, 3, 20]; arr.sort(cmp); arr.join().
    const auto sorted = [this](const std::string& body) {
        return Run(R"( DefineFunction inner (a, b)
    Push s:"b"
    GetVariable
    Push s:"a"
    GetVariable
    Subtract
    Return
 EndFunction
 DefineFunction cmp (a, b)
)" + body + R"(
 EndFunction
 Push s:"arr" i:20 i:3 i:100 i:3
 InitArray
 SetVariable
 Push s:"cmp"
 GetVariable
 Push i:1 s:"arr"
 GetVariable
 Push s:"sort"
 CallMethodPop
 Push i:0 s:"arr"
 GetVariable
 Push s:"join"
 CallMethod)");
    };
    const std::string difference = R"(    Push s:"a"
    GetVariable
    Push s:"b"
    GetVariable
    Subtract
    Return)";
    EXPECT_EQ(sorted(difference), "3,20,100");
    EXPECT_TRUE(m_balanced);
    EXPECT_EQ(sorted("    Push f:-0.5\n    Return"), "100,3,20") << "-0.5 is equal: the order stays";
    // A descending sort inside each comparison leaves the outer one ascending.
    EXPECT_EQ(sorted(R"(    Push s:"inner"
    GetVariable
    Push i:1 i:2 i:1 i:3 i:3
    InitArray
    Push s:"sort"
    CallMethodPop
)" + difference),
              "3,20,100");
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelCallsTest, SuperCallsRunTheBaseMethodOnTheInstance)
{
    // B extends A; A.prototype.f answers this.tag; B.prototype.f answers super.f() + "B".
    EXPECT_EQ(Run(R"( DefineFunction A ()
 EndFunction
 DefineFunction B ()
 EndFunction
 Push s:"B"
 GetVariable
 Push s:"A"
 GetVariable
 Extends
 Push s:"A"
 GetVariable
 Push s:"prototype"
 GetMember
 Push s:"f"
 DefineFunction ()
    Push s:"this"
    GetVariable
    Push s:"tag"
    GetMember
    Return
 EndFunction
 SetMember
 Push s:"B"
 GetVariable
 Push s:"prototype"
 GetMember
 Push s:"f"
 DefineFunction ()
    Push i:0 s:"super"
    GetVariable
    Push s:"f"
    CallMethod
    Push s:"B"
    StringAdd
    Return
 EndFunction
 SetMember
 Push s:"ob" i:0 s:"B"
 NewObject
 SetVariable
 Push s:"ob"
 GetVariable
 Push s:"tag" s:"t"
 SetMember
 Push i:0 s:"ob"
 GetVariable
 Push s:"f"
 CallMethod)"),
              "tB");
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelCallsTest, AMethodOfTheMovieClipPrototypeWithNothingBelowOnTheThisStackHasNoThis)
{
    Prepare(R"(.stream main
 DefineFunction m ()
    Push s:"m:" s:"this"
    GetVariable
    TypeOf
    StringAdd
    Return
 EndFunction
 End
.stream call
 Push i:0 s:"MovieClip"
 GetVariable
 Push s:"prototype"
 GetMember
 Push s:"m"
 CallMethod
 Return
 End
)");
    KelActionSetup setup;
    void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
    gKelActionInterpreter.runStream(Movie().Stream("main"), clip, -1, nullptr);
    KelValue* const m = Member(clip, "m");
    ASSERT_NE(m, nullptr);
    Put(gpGlobalMovieclipPrototype, "m", m);
    // A bounded run pushes nothing on the this-stack: CallMethod's entry is the only one.
    ASSERT_EQ(gKelActionInterpreter.thisStack.size(), 0);
    gKelActionInterpreter.runStream(Movie().Stream("call"), clip, 200, nullptr);
    ASSERT_EQ(gKelActionInterpreter.stack.size(), 1);
    EXPECT_EQ(CallText(gKelActionInterpreter.stackAt(0)), "m:undefined");
    gKelActionInterpreter.stackPop();
    Put(gpGlobalMovieclipPrototype, "m", nullptr);
    gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
}

TEST_F(KelCallsTest, AFunctionKeepsItsMovieImageUntilItIsCollected)
{
    Run(kSecond);
    const uint8_t* const image = Movie().Bytes();
    EXPECT_EQ(KelMovieImageHolds(image), 2u) << "the loader's and f's";
    auto* const f = static_cast<KelScriptFunctionBase*>(Member(clip, "f"));
    ASSERT_NE(f, nullptr);

    // Another movie replaces the test's: its loader lets go, f still holds it.
    Prepare(".stream other\n End\n");
    EXPECT_EQ(KelMovieImageHolds(image), 1u);
    EXPECT_STREQ(f->GetName(), "f");
    KelActionSetup setup;
    void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
    gKelActionInterpreter.stackPush(KelInteger::Create(9));
    gKelActionInterpreter.stackPush(KelInteger::Create(4));
    gKelActionInterpreter.callFunction(clip, f, 2);
    ASSERT_EQ(gKelActionInterpreter.stack.size(), 1);
    EXPECT_EQ(CallText(gKelActionInterpreter.stackAt(0)), "9");
    gKelActionInterpreter.stackPop();
    gKelActionInterpreter.CleanupAfterExecution(saved, &setup);

    // Unreachable once the clip forgets it: collecting f frees the image.
    Put(clip, "f", nullptr);
    KelGC::CleanUnreachable();
    EXPECT_EQ(KelMovieImageHolds(image), 0u);
    KelMovieImage found;
    EXPECT_FALSE(KelFindMovieImage(image, &found));
}

TEST_F(KelCallsTest, ALocalNamedLikeAMethodIsFoundBeforeTheMember)
{
    // o.m answers "member"; inside f a local m answers "local"; f calls o.m().
    EXPECT_EQ(Run(R"( Push s:"o" i:0
 InitObject
 SetVariable
 Push s:"o"
 GetVariable
 Push s:"m"
 DefineFunction ()
    Push s:"member"
    Return
 EndFunction
 SetMember
 DefineFunction f ()
    Push s:"m"
    DefineFunction ()
        Push s:"local"
        Return
    EndFunction
    DefineLocal
    Push i:0 s:"o"
    GetVariable
    Push s:"m"
    CallMethod
    Return
 EndFunction
 Push i:0 s:"f"
 CallFunction
 Push i:0 s:"o"
 GetVariable
 Push s:"m"
 CallMethod
 StringAdd)"),
              "localmember");
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelCallsTest, AMethodCallOnAPrototypeOfTheWithTopPushesNothing)
{
    // o and q are instances of F; o's __proto__ is p, another instance.
    // o.n() runs with o on the with-stack and calls m on p or on q.
    const std::string classes = R"( DefineFunction F ()
 EndFunction
 Push s:"o" i:0 s:"F"
 NewObject
 SetVariable
 Push s:"p" i:0 s:"F"
 NewObject
 SetVariable
 Push s:"q" i:0 s:"F"
 NewObject
 SetVariable
 Push s:"o"
 GetVariable
 Push s:"__proto__" s:"p"
 GetVariable
 SetMember
 Push s:"p"
 GetVariable
 Push s:"m" s:"probe"
 GetVariable
 SetMember
 Push s:"q"
 GetVariable
 Push s:"m" s:"probe"
 GetVariable
 SetMember
 Push s:"o"
 GetVariable
 Push s:"n"
 DefineFunction ()
    Push i:0 s:"target"
    GetVariable
    GetVariable
    Push s:"m"
    CallMethodPop
 EndFunction
 SetMember
)";
    struct Case {
        const char* target;
        int withDepth;
        const char* withTop;
    };
    const Case cases[] = {
        {"p", 1, "o"},
        {"q", 2, "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        gCallProbe = CallProbe();
        Run(classes + " Push s:\"target\" s:\"" + c.target + "\"\n SetVariable\n Push i:0 s:\"o\"\n GetVariable\n" +
            " Push s:\"n\"\n CallMethod");
        EXPECT_TRUE(m_balanced);
        ASSERT_EQ(gCallProbe.calls, 1);
        EXPECT_EQ(gCallProbe.withDepth, c.withDepth);
        EXPECT_EQ(gCallProbe.withTop, Member(clip, c.withTop));
        EXPECT_EQ(gKelActionInterpreter.withStack.size(), 0);
    }
}

TEST_F(KelCallsTest, NewMethodLooksTheConstructorUpInTheObject)
{
    // o.K is a constructor that only o holds: new o.K("seven") builds with it.
    const std::string holder = R"( Push s:"o" i:0
 InitObject
 SetVariable
 Push s:"o"
 GetVariable
 Push s:"K"
 DefineFunction (v)
    Push s:"this"
    GetVariable
    Push s:"v" s:"v"
    GetVariable
    SetMember
 EndFunction
 SetMember
)";
    ExpectRuns(holder, {
                           {R"( Push s:"seven" i:1 s:"o"
 GetVariable
 Push s:"K"
 NewMethod
 PushDuplicate
 Push s:"v"
 GetMember
 StackSwap
 Push s:"__proto__"
 GetMember
 Push s:"o"
 GetVariable
 Push s:"K"
 GetMember
 Push s:"prototype"
 GetMember
 StrictEquals
 StringAdd)",
                            "seventrue"},
                           // The clip has no K: the lookup went to the object, not the context.
                           {" Push s:\"seven\" i:1 s:\"K\"\n NewObject", "undefined"},
                           {" Push i:4 i:5 i:2 s:\"o\"\n GetVariable\n Push s:\"missing\"\n NewMethod", "undefined"},
                           {" Push i:4 i:5 i:2 u s:\"K\"\n NewMethod", "undefined"},
                       });
}

TEST_F(KelCallsTest, DictionaryCallFormsCallTheItemTheyName)
{
    // f(a, b) records b in "seen" and answers "r" + b; o.m is f.
    const std::string setup = R"( DefineDictionary s:"f" s:"v" s:"m"
 Push s:"seen" u
 SetVariable
 DefineFunction f (a, b)
    Push s:"seen" s:"b"
    GetVariable
    SetVariable
    Push s:"r" s:"b"
    GetVariable
    StringAdd
    Return
 EndFunction
 Push s:"o" i:0
 InitObject
 SetVariable
 Push s:"o"
 GetVariable
 Push s:"m" s:"f"
 GetVariable
 SetMember
)";
    ExpectRuns(
        setup,
        {
            {" Push i:8 i:7 i:2\n DictCallFuncPop 0\n Push s:\"seen\"\n GetVariable", "8"},
            {" Push s:\"v\" i:8 i:7 i:2\n DictCallFuncSetVar 0\n Push s:\"v\"\n GetVariable", "r8"},
            {" Push i:8 i:7 i:2 s:\"o\"\n GetVariable\n DictCallMethodPop 2\n Push s:\"seen\"\n GetVariable", "8"},
            {" Push s:\"v\" i:8 i:7 i:2 s:\"o\"\n GetVariable\n DictCallMethodSetVar 2\n Push s:\"v\"\n GetVariable",
             "r8"},
            // Item 1 names no function: the call consumes its arguments all the same.
            {" Push i:8 i:7 i:2\n DictCallFuncPop 1\n Push s:\"seen\"\n GetVariable\n TypeOf", "undefined"},
        });
}

TEST_F(KelCallsTest, AStepLimitEndsEndlessLoopsAndRecursions)
{
    // An endless loop, one closed by a With that skips its block back to an
    // earlier end, and calls two deep at each of 40 levels (2^40 calls, none
    // past the call-depth capacity): none would end without the limit.
    const char* const listings[] = {
        ".stream main\ntop:\n BranchAlways top\n End\n",
        ".stream main\ntop:\n PushUndefined\n With top\n End\n",
        R"(.stream main
 DefineFunction f (d)
    Push s:"d"
    GetVariable
    Push i:40
    LessThan2
    BranchIfFalse done
    Push s:"d"
    GetVariable
    Increment
    Push i:1 s:"f"
    CallFuncAndPop
    Push s:"d"
    GetVariable
    Increment
    Push i:1 s:"f"
    CallFuncAndPop
done:
 EndFunction
 Push i:10 i:1 s:"f"
 CallFuncAndPop
 End
)",
    };
    gKelActionInterpreter.mnStepLimit = 1000;
    for (const char* listing : listings) {
        SCOPED_TRACE(listing);
        Prepare(listing);
        KelActionSetup setup;
        void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
        gKelActionInterpreter.runStream(Movie().Stream("main"), clip, -1, nullptr);
        EXPECT_TRUE(gKelActionInterpreter.isAborting());
        EXPECT_EQ(gKelActionInterpreter.mnSteps, 1001u);
        EXPECT_EQ(gKelActionInterpreter.stack.size(), 0);
        EXPECT_EQ(gKelActionInterpreter.thisStack.size(), 0);
        gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
        EXPECT_EQ(gKelActionInterpreter.mnSteps, 0u) << "each outside entry starts again";
    }
    gKelActionInterpreter.mnStepLimit = 0;
}

// A call by name in a plain object's code keeps the member it found for the
// next pass; a member assigned or deleted between passes is the one called.
using KelCallByNameTest = KelExpressionTest;

TEST_F(KelCallByNameTest, ACallSiteCallsTheMemberTheNameHoldsNow)
{
    // Register 2 collects the three calls' results as digits (a missing
    // function's undefined adds 0); "f" holds one, then nothing, then two.
    const KelExpressionResult result = Evaluate(R"(
    DefineFunction2 one 0 ()
        Push i:1
        Return
    EndFunction
    DefineFunction2 two 0 ()
        Push i:2
        Return
    EndFunction
    Push s:"f" s:"one"
    GetVariable
    SetVariable
    Push i:0
    StoreRegister 2
    StoreRegister 3
    Pop
loop:
    Push r:3 i:3
    LessThan2
    BranchIfFalse done
    Push r:2 i:10
    Multiply
    Push i:0 s:"f"
    CallFunction
    Add2
    StoreRegister 2
    Pop
    Push r:3 i:1
    Add2
    StoreRegister 3
    Push i:1
    Equals2
    BranchIfTrue drop
    Push s:"f" s:"two"
    GetVariable
    SetVariable
    BranchAlways loop
drop:
    Push s:"f"
    Delete2
    Pop
    BranchAlways loop
done:
    Push r:2
)");
    EXPECT_EQ(result.text, "102");
    EXPECT_TRUE(result.balanced) << result;
}

// A member read after its name's push keeps the member it found for the
// next pass; a member deleted or assigned between passes, or another object
// at the same site, is the one read.
TEST_F(KelCallByNameTest, AMemberReadSiteReadsTheMemberTheObjectHoldsNow)
{
    // Register 2 collects the four reads as digits (a missing member's
    // undefined adds 0): o.x is 1, then deleted, then 3; the last pass reads p.x, 7.
    const KelExpressionResult result = Evaluate(R"(
    Push s:"x" i:1 i:1
    InitObject
    StoreRegister 4
    StoreRegister 6
    Pop
    Push s:"x" i:7 i:1
    InitObject
    StoreRegister 5
    Pop
    Push i:0
    StoreRegister 2
    StoreRegister 3
    Pop
loop:
    Push r:3 i:4
    LessThan2
    BranchIfFalse done
    Push r:2 i:10
    Multiply
    Push r:6 s:"x"
    GetMember
    Add2
    StoreRegister 2
    Pop
    Push r:3 i:1
    Add2
    StoreRegister 3
    Pop
    Push r:3 i:1
    Equals2
    BranchIfTrue drop
    Push r:3 i:2
    Equals2
    BranchIfTrue assign
    Push r:5
    StoreRegister 6
    Pop
    BranchAlways loop
drop:
    Push r:4 s:"x"
    Delete
    Pop
    BranchAlways loop
assign:
    Push r:4 s:"x" i:3
    SetMember
    BranchAlways loop
done:
    Push r:2
)");
    EXPECT_EQ(result.text, "1037");
    EXPECT_TRUE(result.balanced) << result;
}

// A call by name reads its argument count where the list that pushes the
// name pushed it: a held integer in place of its push and pop, any other
// count as CallFunction converts it; a name that finds nothing still takes
// its arguments. add(a, b) answers a * 10 + b.
TEST_F(KelCallByNameTest, ACallByNameTakesTheArgumentCountItsListPushes)
{
    const struct {
        const char* lines;
        const char* expected;
    } cases[] = {
        {"Push i:4 i:3 i:2 s:\"add\"\n    CallFunction", "34"},
        {"Push i:4 i:3\n    Push i:2 s:\"add\"\n    CallFunction", "34"},
        {"Push i:4 i:3 i:2\n    Push s:\"add\"\n    CallFunction", "34"},
        {"Push i:2\n    StoreRegister 5\n    Pop\n    Push i:4 i:3 r:5 s:\"add\"\n    CallFunction", "34"},
        {"Push i:4 i:3 f:2.5 s:\"add\"\n    CallFunction", "34"},
        {"Push i:3 s:\"1\" s:\"add\"\n    CallFunction", "30"},
        {"Push i:9 i:4 i:3 i:2 s:\"missing\"\n    CallFunction\n    Pop", "9"},
    };
    for (const auto& c : cases) {
        const KelExpressionResult result = Evaluate(std::string(R"(
    DefineFunction2 add 0 (r1 a, r2 b)
        Push r:1 i:10
        Multiply
        Push r:2
        Add2
        Return
    EndFunction
    )") + c.lines + "\n");
        EXPECT_EQ(result.text, c.expected) << c.lines;
        EXPECT_TRUE(result.balanced) << c.lines << ": " << result;
    }
}

}  // namespace
