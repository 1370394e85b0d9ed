// The run loop over prepared listings: literals and items, the frame base,
// bounded ranges, branches, registers and their frames, throw and try, the
// capacities that end an execution, and the preemption point of loops.
#include "common/base/core/ByteOrder.h"
#include "platform/os/OSTestSupport.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "target/external/kel/source/Kel/string/StringPool.h"
#include "tests/target/external/kel/KelListingFixture.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <string>

namespace {

class KelInterpreterTest : public KelListingTest {
protected:
    void SetUp() override
    {
        KelListingTest::SetUp();
        NewContext();
    }
    void TearDown() override
    {
        m_context->Release();
        KelListingTest::TearDown();
    }

    // The clip a frame action runs in: an object the test holds.
    void NewContext()
    {
        m_context = new KelObject(KelVFT_Object, 8);
        m_context->AddRef();
    }

    // Opens the host's bracket around the test's runs.
    void Begin() { m_saved = gKelActionInterpreter.PrepareForExecution(&m_setup); }
    void End() { gKelActionInterpreter.CleanupAfterExecution(m_saved, &m_setup); }

    // Runs a stream of the prepared movie as a frame action.
    void RunFrame(const char* stream = "main")
    {
        const unsigned char* start = Movie().Stream(stream);
        ASSERT_NE(start, nullptr) << stream;
        gKelActionInterpreter.runStream(start, m_context, -1, nullptr);
    }

    // Slot i of the register block, wherever the frame is, as it is held.
    static KelTaggedValue Slot(int i) { return KelScriptFunctionBase::spRegBlockBase[i]; }
    static int StackSize() { return gKelActionInterpreter.stack.size(); }

    KelObject* m_context = nullptr;
    KelActionSetup m_setup;
    void* m_saved = nullptr;
};

std::string Text(KelValue* value)
{
    OvStringC text;
    value->toString(text);
    return text.c_str();
}

std::string Text(KelTaggedValue value)
{
    return Text(value.Box());
}

TEST_F(KelInterpreterTest, LiteralsAndItemsPushTheirValues)
{
    const struct {
        const char* line;
        KelVirtualFunctionTable_Indices kind;
        const char* text;
    } cases[] = {
        {"Push0", KelVFT_Integer, "0"},
        {"Push1", KelVFT_Integer, "1"},
        {"PushTrue", KelVFT_Boolean, "true"},
        {"PushFalse", KelVFT_Boolean, "false"},
        {"PushNULL", KelVFT_None, ""},
        {"PushUndefined", KelVFT_None, ""},
        {"PushByte -2", KelVFT_Integer, "-2"},
        {"PushWord -300", KelVFT_Integer, "-300"},
        {"PushDWord -70000", KelVFT_Integer, "-70000"},
        {"PushFloat 2.5", KelVFT_Float, "2.500000"},
        {"PushString \"ab\"", KelVFT_StringValue, "ab"},
        {"Push i:7", KelVFT_Integer, "7"},
        {"Push f:-0.5", KelVFT_Float, "-0.500000"},
        {"Push s:\"cd\"", KelVFT_StringValue, "cd"},
        {"Push b:3", KelVFT_Boolean, "true"},
        {"Push u", KelVFT_None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Prepare(std::string(".stream main\n ") + c.line + "\n StoreRegister 0\n End\n");
        Begin();
        RunFrame();
        EXPECT_EQ(StackSize(), 0) << "a frame action leaves nothing";
        EXPECT_EQ(Slot(0).Box()->getVtblIndex(), c.kind);
        EXPECT_EQ(Text(Slot(0)), c.text);
        End();
    }
}

TEST_F(KelInterpreterTest, RegisterAndLookupItemsPushWhatTheyStandFor)
{
    Prepare(R"(
.stream main
    Push i:7
    StoreRegister 2
    DefineDictionary s:"a" s:"b"
    Push r:2 l:1 l:2
    StoreRegister 3     ; l:2 is outside the dictionary
    Pop
    StoreRegister 4
    Pop
    StoreRegister 5
    PushStringDictByte 0
    StoreRegister 6
    PushStringDictWord 1
    StoreRegister 7
    PushStringDictWord 300
    StoreRegister 8
    End
)");
    Begin();
    RunFrame();
    EXPECT_TRUE(Slot(3).isTheUndefinedValue());
    EXPECT_EQ(Text(Slot(4)), "b");
    EXPECT_EQ(Text(Slot(5)), "7");
    EXPECT_EQ(Text(Slot(6)), "a");
    EXPECT_EQ(Text(Slot(7)), "b");
    EXPECT_TRUE(Slot(8).isTheUndefinedValue());
    End();
}

// A stream's instructions are decoded when they first run. Preparing the
// streams again fills the item slots anew, so the next run pushes what the
// slots name then, not what they named when the push was decoded.
TEST_F(KelInterpreterTest, AStreamPreparedAgainPushesWhatItsSlotsNameNow)
{
    const KelAssembly assembly =
        Assemble(".stream main\n Push i:7 i:9\n StoreRegister 0\n Pop\n StoreRegister 1\n Pop\n End\n");
    KelLoadedImage& movie = Load(assembly);
    ASSERT_TRUE(movie.Resolve());
    Begin();
    RunFrame();
    EXPECT_EQ(Text(Slot(0)), "9");
    EXPECT_EQ(Text(Slot(1)), "7");
    End();

    ASSERT_TRUE(movie.Unresolve());
    // Each of the two slots names the other's constant now.
    unsigned char* const slots = movie.Bytes() + LoadBE32(movie.Bytes() + OperandOffset(assembly, "main", 0) + 4);
    const uint32_t first = LoadBE32(slots);
    StoreBE32(slots, LoadBE32(slots + 4));
    StoreBE32(slots + 4, first);
    ASSERT_TRUE(movie.Resolve());
    Begin();
    RunFrame();
    EXPECT_EQ(Text(Slot(0)), "7");
    EXPECT_EQ(Text(Slot(1)), "9");
    End();
}

TEST_F(KelInterpreterTest, AFrameActionLeavesTheStackAsItFoundItAndPopStopsAtTheFrameBase)
{
    Prepare(".stream main\n End\n.stream pops\n Pop\n Pop\n End\n");
    KelValue* below = KelInteger::Create(5);
    gKelActionInterpreter.stackPush(below);
    Begin();
    RunFrame("main");
    EXPECT_EQ(StackSize(), 1);
    RunFrame("pops");
    ASSERT_EQ(StackSize(), 1);
    EXPECT_EQ(gKelActionInterpreter.stackAt(0), below);
    End();
    gKelActionInterpreter.stackPop();
}

TEST_F(KelInterpreterTest, ABoundedRangeLeavesOneResult)
{
    // Ten bytes without Return, then bytes that must not run.
    Prepare(R"(
.stream body
    PushTrue
    Pop
    PushTrue
    Pop
    PushTrue
    Pop
    PushTrue
    Pop
    PushTrue
    Pop
    Push1
    StoreRegister 0
    End
.stream returns
    Push i:1 i:2 i:3
    Return
    Push i:4
    End
)");
    Begin();
    gKelActionInterpreter.runStream(Movie().Stream("body"), m_context, 10, nullptr);
    ASSERT_EQ(StackSize(), 1);
    EXPECT_EQ(gKelActionInterpreter.stackAt(0), gpUndefinedValue);
    EXPECT_TRUE(Slot(0).isTheUndefinedValue()) << "the byte after the range did not run";
    gKelActionInterpreter.stackPop();

    gKelActionInterpreter.runStream(Movie().Stream("returns"), m_context, 100, nullptr);
    ASSERT_EQ(StackSize(), 1);
    EXPECT_EQ(gKelActionInterpreter.stackAt(0)->toInteger(), 1) << "the lowest value the body left";
    gKelActionInterpreter.stackPop();
    End();
}

TEST_F(KelInterpreterTest, DuplicateAndSwapMoveTheTopEntries)
{
    Prepare(R"(
.stream main
    Push i:1 i:2
    StackSwap
    StoreRegister 0
    Pop
    PushDuplicate
    StoreRegister 1
    Pop
    StoreRegister 2
    Pop
    StackSwap       ; one entry: nothing to swap
    End
)");
    KelValue* below = KelInteger::Create(9);
    gKelActionInterpreter.stackPush(below);
    Begin();
    RunFrame();
    EXPECT_EQ(Text(Slot(0)), "1");
    EXPECT_EQ(Text(Slot(1)), "2");
    EXPECT_EQ(Text(Slot(2)), "2");
    ASSERT_EQ(StackSize(), 1);
    EXPECT_EQ(gKelActionInterpreter.stackAt(0), below);
    End();
    gKelActionInterpreter.stackPop();
}

TEST_F(KelInterpreterTest, BranchesJumpFromTheEndOfTheirOperand)
{
    Prepare(R"(
.stream loop
    Push b:0 b:1 i:2
again:
    BranchIfTrue again      ; a negative delta: loops while the top is true
    End
.stream skip
    BranchAlways over
    Push1
    StoreRegister 0
over:
    PushFalse
    BranchIfFalse done
    Push1
    StoreRegister 1
done:
    PushTrue
    BranchIfFalse never
    Push1
    StoreRegister 2
never:
    End
)");
    Begin();
    RunFrame("loop");
    EXPECT_EQ(StackSize(), 0) << "two true values and the false one were consumed";
    RunFrame("skip");
    EXPECT_TRUE(Slot(0).isTheUndefinedValue());
    EXPECT_TRUE(Slot(1).isTheUndefinedValue());
    EXPECT_EQ(Text(Slot(2)), "1");
    End();
}

TEST_F(KelInterpreterTest, ACatchIntoARegisterAndAFinallyBothRunAndNothingStaysPending)
{
    Prepare(R"(
.stream main
    Try catch r2 finally
        Push s:"boom"
        Throw
        Push1
        StoreRegister 5
    Catch
        Push i:3
        StoreRegister 3
    Finally
        Push i:4
        StoreRegister 4
    EndTry
    Push i:6
    StoreRegister 6
    End
)");
    Begin();
    RunFrame();
    EXPECT_FALSE(gKelActionInterpreter.hasThrownValue());
    EXPECT_EQ(Text(Slot(2)), "boom");
    EXPECT_EQ(Text(Slot(3)), "3");
    EXPECT_EQ(Text(Slot(4)), "4");
    EXPECT_TRUE(Slot(5).isTheUndefinedValue()) << "the throw ended the try block";
    EXPECT_EQ(Text(Slot(6)), "6");
    EXPECT_EQ(StackSize(), 0) << "each block's values are popped";
    End();
}

TEST_F(KelInterpreterTest, AThrowPassingAFinallyIsPendingAgainUntilTheBracketCloses)
{
    Prepare(R"(
.stream main
    Try finally
        Push s:"up"
        Throw
    Finally
        Push i:4
        StoreRegister 4
    EndTry
    Push i:6
    StoreRegister 6
    End
.stream replaced
    Try finally
        Push s:"first"
        Throw
    Finally
        Push s:"second"
        Throw
    EndTry
    End
)");
    Begin();
    RunFrame();
    EXPECT_EQ(Text(Slot(4)), "4");
    EXPECT_TRUE(Slot(6).isTheUndefinedValue()) << "the pending value ended the frame action";
    ASSERT_TRUE(gKelActionInterpreter.hasThrownValue());
    EXPECT_EQ(Text(gKelActionInterpreter.getThrownValue()), "up");
    End();
    EXPECT_FALSE(gKelActionInterpreter.hasThrownValue());

    Begin();
    RunFrame("replaced");
    ASSERT_TRUE(gKelActionInterpreter.hasThrownValue());
    EXPECT_EQ(Text(gKelActionInterpreter.getThrownValue()), "second") << "a throw in the finally block wins";
    End();
}

TEST_F(KelInterpreterTest, RegistersRaiseTheFrameCountAndLeavingTheFrameClearsThem)
{
    Prepare(".stream main\n PushByte 10\n StoreRegister 0\n PushByte 13\n StoreRegister 3\n End\n");
    Begin();
    gKelActionInterpreter.runStream(Movie().Stream("main"), m_context, -1, nullptr);
    EXPECT_EQ(KelScriptFunctionBase::snRegBlockCurrentFrameCount, 4);
    EXPECT_EQ(Text(Slot(3)), "13");
    EXPECT_EQ(Slot(0).tag(), KelTaggedValue::kInteger) << "a number is held in the register's word";
    End();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Slot(i).isTheUndefinedValue()) << "register " << i;
    EXPECT_EQ(KelScriptFunctionBase::spRegBlockCurrentFrameBase, KelScriptFunctionBase::spRegBlockBase);
}

TEST_F(KelInterpreterTest, ANestedExecutionStartsAboveTheOuterFrame)
{
    Prepare(".stream outer\n Push i:1\n StoreRegister 2\n End\n.stream inner\n Push i:2\n StoreRegister 0\n End\n");
    Begin();
    RunFrame("outer");
    KelActionSetup setup;
    void* saved = gKelActionInterpreter.PrepareForExecution(&setup);
    RunFrame("inner");
    EXPECT_EQ(Text(Slot(0 + 3)), "2") << "register 0 of the nested frame is slot 3";
    EXPECT_TRUE(Slot(0).isTheUndefinedValue());
    gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
    EXPECT_TRUE(Slot(3).isTheUndefinedValue());
    EXPECT_EQ(Text(Slot(2)), "1") << "the outer frame keeps its registers";
    EXPECT_EQ(KelScriptFunctionBase::snRegBlockCurrentFrameCount, 3);
    End();
}

TEST_F(KelInterpreterTest, APushPastTheStackEndsTheExecutionWritingNothing)
{
    std::string push = " Push";
    for (int i = 0; i < 385; ++i) push += " i:" + std::to_string(i);
    Prepare(".stream main\n Try catch r1 finally\n" + push +
            "\n Catch\n Push1\n StoreRegister 2\n Finally\n"
            " Push1\n StoreRegister 3\n EndTry\n Push1\n StoreRegister 4\n End\n.stream after\n Push1\n"
            " StoreRegister 0\n End\n");
    ASSERT_EQ(gKelActionInterpreter.stack.GetCapacity(), 384);
    Begin();
    RunFrame();
    EXPECT_TRUE(gKelActionInterpreter.isAborting());
    EXPECT_FALSE(gKelActionInterpreter.hasThrownValue());
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(Slot(i).isTheUndefinedValue()) << "no try statement catches it, register " << i;
    EXPECT_EQ(StackSize(), 0);
    End();

    Begin();
    RunFrame("after");
    EXPECT_EQ(Text(Slot(0)), "1") << "the bracket closed it; the next execution runs";
    End();
}

// Each push form, fused with the instruction after it or not, takes a list
// that fills the stack to its last slot and ends the execution for one item
// more, writing nothing past the stack.
TEST_F(KelInterpreterTest, APushListFitsTheStackToItsLastSlotInEveryForm)
{
    struct Form {
        const char* name;
        const char* last;  // the list's last items
        const char* after;
        bool undefinedOnTop;  // what the form leaves on top when it runs
    };
    // The member read reads a member of a number; the called name names nothing.
    const Form forms[] = {
        {"plain", " i:1", "", false},
        {"member read", " s:\"x\"", " GetMember\n", true},
        {"call by name", " i:0 s:\"f\"", " CallFunction\n", true},
        {"operator", " i:1 i:2", " Add2\n", false},
        {"comparison", " i:1 i:2", " LessThan2\n", false},
    };
    const int capacity = 384;
    for (const Form& form : forms) {
        for (const int extra : {0, 1}) {
            const auto tail = int(std::count(form.last, form.last + std::strlen(form.last), ':'));
            std::string push = " Push";
            for (int i = 0; i < capacity + extra - tail; ++i) push += " i:" + std::to_string(i);
            // The register is set only when the execution goes on past the push.
            Prepare(".stream main\n" + push + form.last + "\n" + form.after + " StoreRegister 1\n End\n");
            ASSERT_EQ(gKelActionInterpreter.stack.GetCapacity(), capacity);
            Begin();
            RunFrame();
            EXPECT_EQ(gKelActionInterpreter.isAborting(), extra == 1) << form.name << " with " << extra << " over";
            EXPECT_EQ(Slot(1).isTheUndefinedValue(), extra == 1 || form.undefinedOnTop)
                << form.name << " with " << extra << " over";
            EXPECT_EQ(StackSize(), 0) << form.name;
            End();
        }
    }
}

// Past 256 new values the deferred vector is full and queues no more; the
// 385th PushByte's integer is refused by the stack too and has no holder.
TEST_F(KelInterpreterTest, ANewValueThatTheFullStackRefusesIsDeleted)
{
    std::string pushes;
    for (int i = 0; i < 385; ++i) pushes += " PushByte 1\n";
    Prepare(".stream main\n" + pushes + " End\n");
    ASSERT_EQ(gKelActionInterpreter.stack.GetCapacity(), 384);
    ASSERT_EQ(gpValuesToRelease->GetCapacity(), 256);
    gpValuesToRelease->ReleaseValues();
    KelInteger::ClearPool();
    const uint32_t before = gpNonGCPoolManager->GetItemsAllocated();
    Begin();
    RunFrame();
    EXPECT_TRUE(gKelActionInterpreter.isAborting());
    End();
    gpValuesToRelease->ReleaseValues();
    KelInteger::ClearPool();
    EXPECT_EQ(gpNonGCPoolManager->GetItemsAllocated(), before) << "every integer went back to the pool";
}

// Handlers that make an object only to look at it and drop it: the text of
// a number or boolean held on the stack, its number test, a variable read
// only to see whether it is defined. Made while the deferred vector is full,
// each must still go with the next drain.
TEST_F(KelInterpreterTest, AnObjectMadeOnlyToBeLookedAtWhileTheDeferredVectorIsFullGoes)
{
    m_context->Release();
    KelInitParmsT parms;
    parms.iDeferedVectorSize = 1;
    Restart(parms);
    NewContext();
    const struct {
        const char* read;
        const char* lines;
    } cases[] = {
        {"a boolean's text", " PushTrue\n StringLength\n"},
        {"a float's text", " Push f:1.5\n StringLength\n"},
        {"a boolean as a member name", " PushGlobal\n PushTrue\n GetMember\n"},
        {"a float joined to a text", " Push f:2.5 s:\"x\"\n StringAdd\n"},
        {"a boolean tested for a number", " PushTrue\n PushFalse\n LessThan2\n"},
        {"a variable tested for being defined", " Push s:\"$v\"\n DefineLocal2\n PushTrue\n"},
    };
    for (const auto& c : cases) {
        // The joined text is new, and fills the vector before the read.
        Prepare(".stream main\n Push s:\"a\" s:\"b\"\n StringAdd\n" + std::string(c.lines) + " Pop\n Pop\n End\n");
        const auto settled = [] {
            gpValuesToRelease->ReleaseValues();
            KelBoolean::ClearPool();
            KelFloat::ClearPool();
            StringPool::ClearTemporaryPool();
            return gpNonGCPoolManager->GetItemsAllocated();
        };
        const uint32_t before = settled();
        Begin();
        RunFrame();
        End();
        EXPECT_EQ(StackSize(), 0) << c.read;
        EXPECT_EQ(settled(), before) << c.read << ": every object went back to the pool";
    }
}

// The dictionary is shared while the movie that defined it is loaded, and
// goes with it: another movie's stream that reads it before defining its
// own, or a function that movie defined meanwhile, then finds nothing.
TEST_F(KelInterpreterTest, AReleasedMoviesDictionaryIsReadByNoOtherMovie)
{
    Prepare(R"(
.stream define
    DefineFunction f ()
        PushStringDictByte 0
        Return
    EndFunction
    End
.stream read
    PushStringDictByte 0
    StoreRegister 0
    Pop
    End
.stream call
    Push i:0 s:"f"
    CallFunction
    StoreRegister 1
    Pop
    End
)");
    auto first = std::make_unique<KelLoadedImage>(Assemble(".stream dict\n DefineDictionary s:\"first\"\n End\n"));
    ASSERT_TRUE(first->Resolve());
    Begin();
    gKelActionInterpreter.runStream(first->Stream("dict"), m_context, -1, nullptr);
    RunFrame("define");
    RunFrame("read");
    EXPECT_EQ(Text(Slot(0)), "first") << "read while its movie is loaded";
    first.reset();
    EXPECT_EQ(gKelActionInterpreter.constantPool.apItems, nullptr) << "no dictionary into a released image";
    const OvStringC name("f");
    KelValue* const f = m_context->Lookup(&name);
    ASSERT_TRUE(f != nullptr && f->getVtblIndex() == KelVFT_ScriptFunction1);
    EXPECT_EQ(static_cast<KelScriptFunctionBase*>(f)->GetConstantPool().apItems, nullptr);
    RunFrame("read");
    RunFrame("call");
    EXPECT_TRUE(Slot(0).isTheUndefinedValue()) << "the dictionary went with its movie";
    EXPECT_TRUE(Slot(1).isTheUndefinedValue()) << "the function kept no other movie's dictionary";
    End();
}

TEST_F(KelInterpreterTest, ARegisterOutsideTheBlockEndsTheExecution)
{
    Prepare(R"(
.stream store
    Push i:7
    StoreRegister 200
    StoreRegister 0
    End
.stream read
    Push r:128
    StoreRegister 0
    End
.stream readoperand
    Push r:128 i:1
    Add2
    StoreRegister 0
    End
.stream last
    Push i:7
    StoreRegister 127
    End
)");
    ASSERT_EQ(KelScriptFunctionBase::snRegisterBlockSize, 128);
    for (const char* stream : {"store", "read", "readoperand"}) {
        Begin();
        RunFrame(stream);
        EXPECT_TRUE(gKelActionInterpreter.isAborting()) << stream;
        EXPECT_TRUE(Slot(0).isTheUndefinedValue()) << stream;
        EXPECT_EQ(KelScriptFunctionBase::snRegBlockCurrentFrameCount, 0) << stream;
        End();
    }
    Begin();
    RunFrame("last");
    EXPECT_FALSE(gKelActionInterpreter.isAborting());
    EXPECT_EQ(Text(Slot(127)), "7");
    End();
}

TEST_F(KelInterpreterTest, AFullThisStackRunsNothing)
{
    KelInitParmsT parms;
    parms.iCallStackDepth = 0;
    m_context->Release();
    Restart(parms);
    NewContext();
    Prepare(".stream main\n Push1\n StoreRegister 0\n End\n");
    Begin();
    RunFrame();
    EXPECT_TRUE(gKelActionInterpreter.isAborting());
    EXPECT_TRUE(Slot(0).isTheUndefinedValue());
    End();
}

// Overlapping try blocks run code again at every level with no jump back:
// under a step limit each try statement counts.
TEST_F(KelInterpreterTest, EachTryStatementIsAStep)
{
    Prepare(".stream main\n Try finally\n Finally\n EndTry\n Try finally\n Finally\n EndTry\n"
            " Try finally\n Finally\n EndTry\n Push1\n StoreRegister 0\n End\n");
    gKelActionInterpreter.mnStepLimit = 2;
    Begin();
    RunFrame();
    EXPECT_TRUE(gKelActionInterpreter.isAborting());
    EXPECT_EQ(gKelActionInterpreter.mnSteps, 3u);
    EXPECT_TRUE(Slot(0).isTheUndefinedValue());
    End();
    gKelActionInterpreter.mnStepLimit = 0;
}

// A branch from a try block back to its own Try nests one more run per turn
// with no call to count it: the nesting bound ends it before the host stack does.
TEST_F(KelInterpreterTest, ATryBlockBranchingBackToItsTryEndsAtTheNestingBound)
{
    Prepare(R"(
.stream main
top:
    Try catch r1 finally
        BranchAlways top
    Catch
    Finally
        Push1
        StoreRegister 2
    EndTry
    End
)");
    KelActionInterpreter& interp = gKelActionInterpreter;
    ASSERT_EQ(interp.mnMaxRunDepth, KelActionInterpreter::kRunsPerCall * KelInitParmsT().iCallStackDepth);
    Begin();
    RunFrame();
    EXPECT_TRUE(interp.isAborting());
    EXPECT_EQ(interp.mnRunDepth, 0) << "every run left its level";
    EXPECT_EQ(StackSize(), 0);
    EXPECT_EQ(interp.thisStack.size(), 0);
    EXPECT_TRUE(Slot(2).isTheUndefinedValue()) << "an aborted execution runs no finally block";
    End();
}

TEST_F(KelInterpreterTest, EveryStackEntryHoldsOneReference)
{
    KelActionInterpreter& interp = gKelActionInterpreter;
    KelValue* a = KelInteger::Create(1);
    KelValue* b = KelInteger::Create(2);
    KelValue* c = KelInteger::Create(3);
    for (KelValue* v : {a, b, c}) interp.stackPush(v);

    interp.stackPop(4);
    EXPECT_EQ(StackSize(), 3) << "fewer than four entries: nothing";
    interp.stackPopAndPush(2, a);
    ASSERT_EQ(StackSize(), 2);
    EXPECT_EQ(interp.stackAt(0), a) << "in place of the lower of the two";
    EXPECT_EQ(a->getRefCount(), 2u);
    EXPECT_EQ(c->getRefCount(), 0u);
    interp.stackPopAndPush(0, c);
    EXPECT_EQ(StackSize(), 3) << "popping none is a push";
    interp.stackPopAndPush(4, c);
    EXPECT_EQ(StackSize(), 3);

    KelValue* top = interp.stackPopNoDec();
    EXPECT_EQ(top, c);
    EXPECT_EQ(c->getRefCount(), 1u) << "the caller took the stack's reference over";
    interp.stackPushNoInc(top);
    EXPECT_EQ(c->getRefCount(), 1u) << "and hands it back";
    interp.stackSafePop(0);
    EXPECT_EQ(StackSize(), 3);
    interp.stackSafePop(3);
    EXPECT_EQ(StackSize(), 0);
    EXPECT_EQ(interp.stackPopNoDec(), nullptr);
    for (KelValue* v : {a, b, c}) EXPECT_EQ(v->getRefCount(), 0u);
}

TEST_F(KelInterpreterTest, APushOntoAFullStackEndsTheExecutionAndKeepsNoReference)
{
    KelInitParmsT parms;
    parms.iStackSize = 1;
    m_context->Release();
    Restart(parms);
    NewContext();
    KelActionInterpreter& interp = gKelActionInterpreter;
    KelValue* held = KelInteger::Create(1);
    interp.stackPush(held);
    KelValue* refused = KelInteger::Create(2);
    refused->AddRef();
    interp.stackPushNoInc(refused);
    EXPECT_TRUE(interp.isAborting());
    EXPECT_EQ(refused->getRefCount(), 0u) << "the reference handed over is given back";
    interp.stackPush(refused);
    EXPECT_EQ(refused->getRefCount(), 0u);
    EXPECT_EQ(StackSize(), 1);
    Begin();
    End();
    EXPECT_FALSE(interp.isAborting());
    interp.stackPop();
}

TEST_F(KelInterpreterTest, StackAtPastTheEntriesAnswersUndefined)
{
    gKelActionInterpreter.stackPush(KelInteger::Create(1));
    EXPECT_EQ(gKelActionInterpreter.stackAt(0)->toInteger(), 1);
    EXPECT_EQ(gKelActionInterpreter.stackAt(1), gpUndefinedValue);
    EXPECT_EQ(gKelActionInterpreter.stackAt(-1), gpUndefinedValue);
    gKelActionInterpreter.stackPop();
}

TEST_F(KelInterpreterTest, AnOpcodeOutsideTheSetEndsTheStreamAsEndDoes)
{
    // Never prepared: running needs only the image entered.
    Load(Assemble(".stream main\n Push1\n StoreRegister 0\n .bytes 0x01\n Push1\n StoreRegister 1\n End\n"));
    Begin();
    RunFrame();
    EXPECT_EQ(Text(Slot(0)), "1");
    EXPECT_TRUE(Slot(1).isTheUndefinedValue());
    gKelActionInterpreter.runStream(Movie().Stream("main") + 8, m_context, 20, nullptr);
    ASSERT_EQ(StackSize(), 1) << "a bounded range still leaves its result";
    EXPECT_EQ(gKelActionInterpreter.stackAt(0), gpUndefinedValue);
    gKelActionInterpreter.stackPop();
    End();
}

TEST_F(KelInterpreterTest, AStreamOutsideEveryMovieImageRunsNothing)
{
    const unsigned char loose[] = {KelActionPush1, KelActionEnd};
    gKelActionInterpreter.runStream(loose, m_context, -1, nullptr);
    EXPECT_EQ(StackSize(), 0);
    EXPECT_EQ(gKelActionInterpreter.thisStack.size(), 0);
}

// A value that notes what "this" names whenever a reference is taken on it.
class ThisProbe final : public KelValueNoGC {
public:
    ThisProbe() : KelValueNoGC(KelVFT_xxx) {}
    void AddRef(const char* function, const char* file, int line) override
    {
        KelValueNoGC::AddRef(function, file, line);
        const OvStringC name("this");
        seen = gpUndefinedValue->findChild(&name, nullptr);
        depth = gKelActionInterpreter.thisStack.size();
    }
    KelValue* seen = nullptr;
    int depth = -1;
};

TEST_F(KelInterpreterTest, AFrameActionRunsWithItsClipOnTopOfTheThisStack)
{
    Prepare(".stream main\n PushDuplicate\n Pop\n End\n");
    auto* probe = new ThisProbe;
    gKelActionInterpreter.stackPush(probe);
    Begin();
    RunFrame();
    EXPECT_EQ(probe->seen, m_context) << "findChild(\"this\") during the frame action";
    EXPECT_EQ(probe->depth, 1);
    EXPECT_EQ(gKelActionInterpreter.thisStack.size(), 0) << "popped when the action ends";
    End();
    gKelActionInterpreter.stackPop();
}

TEST_F(KelInterpreterTest, EveryFourThousandNinetySixthBackwardBranchIsAPreemptionPoint)
{
    KelInitParmsT parms;
    parms.iStackSize = 9000;
    m_context->Release();
    Restart(parms);
    NewContext();
    // Preemption points only act for a console thread; every platform/os call
    // taking the locked path is counted, so a run's extra calls are its points.
    OSTestWorld world(5);
    const auto callsFor = [&](int branches) {
        std::string push = " Push b:0";
        for (int i = 0; i < branches; ++i) push += " b:1";
        Prepare(".stream main\n" + push + "\nloop:\n BranchIfTrue loop\n End\n");
        gKelActionInterpreter.mnBackwardBranches = 0;
        OSTestForceLockedPath(true);
        const uint64_t before = OSTestLockedEntries();
        RunFrame();
        const uint64_t calls = OSTestLockedEntries() - before;
        OSTestForceLockedPath(false);
        EXPECT_EQ(StackSize(), 0);
        return calls;
    };
    const uint64_t none = callsFor(4095);
    EXPECT_EQ(callsFor(4096), none + 1);
    EXPECT_EQ(callsFor(8192), none + 2);
    EXPECT_TRUE(world.Close());
}

// An integer comparison right before a conditional branch takes the branch
// itself: every pairing of the two must branch as the boolean would have,
// and leave nothing on the stack.
TEST_F(KelInterpreterTest, AnIntegerComparisonBranchesAsItsBooleanWould)
{
    const struct {
        const char* op;
        bool (*holds)(int lower, int upper);
    } ops[] = {
        {"LessThan2", [](int b, int a) { return b < a; }},
        {"LessThan", [](int b, int a) { return b < a; }},
        {"Greater", [](int b, int a) { return b > a; }},
        {"Equals", [](int b, int a) { return b == a; }},
    };
    const int pairs[][2] = {{1, 2}, {2, 1}, {2, 2}, {-3, 7}};
    for (const auto& op : ops) {
        for (const bool ifTrue : {true, false}) {
            for (const auto& pair : pairs) {
                SCOPED_TRACE(std::string(op.op) + (ifTrue ? " BranchIfTrue " : " BranchIfFalse ") +
                             std::to_string(pair[0]) + "," + std::to_string(pair[1]));
                Prepare(".stream main\n Push i:" + std::to_string(pair[0]) + " i:" + std::to_string(pair[1]) +
                        "\n " + op.op + (ifTrue ? "\n BranchIfTrue taken" : "\n BranchIfFalse taken") +
                        "\n Push i:0\n StoreRegister 0\n Pop\n BranchAlways done\ntaken:\n Push i:1\n StoreRegister 0\n"
                        " Pop\ndone:\n End\n");
                Begin();
                RunFrame();
                const bool taken = op.holds(pair[0], pair[1]) == ifTrue;
                EXPECT_EQ(Text(Slot(0)), taken ? "1" : "0");
                EXPECT_EQ(StackSize(), 0);
                End();
            }
        }
    }
}

// A push list whose last items are an operator's operands runs the operator
// on them without pushing them: whatever the operands hold (registers,
// constants, the stack's top under a one-item list; integers or not), the
// result must be the one the operator gives when the push stands apart.
TEST_F(KelInterpreterTest, AnOperatorRightAfterThePushOfItsOperandsGivesWhatItGivesApart)
{
    const char* const ops[] = {"Add2",   "Subtract", "Multiply", "BitAnd", "BitOr",
                               "BitXor", "LessThan2", "Greater", "Equals"};
    // Register 1 holds each of these in turn; register 2 holds 5.
    const char* const held[] = {"i:12", "i:-7", "f:2.5", "s:\"12\"", "s:\"ab\"", "b:1", "u"};
    const struct {
        const char* joined;
        const char* apart;
    } forms[] = {
        {" Push r:1 r:2\n", " Push r:1\n Push r:2\n StackSwap\n StackSwap\n"},
        {" Push i:3 r:1\n", " Push i:3\n Push r:1\n StackSwap\n StackSwap\n"},
        {" Push r:2 r:1 i:9\n", " Push r:2 r:1\n Push i:9\n StackSwap\n StackSwap\n"},
        {" Push r:1\n StackSwap\n StackSwap\n Push r:2\n", " Push r:1 r:2\n StackSwap\n StackSwap\n"},
    };
    const auto run = [this](const std::string& value, const std::string& body) {
        const std::string store = value == "u" ? "" : " Push " + value + "\n StoreRegister 1\n Pop\n";
        Prepare(".stream main\n" + store + " Push i:5\n StoreRegister 2\n Pop\n" + body +
                " StoreRegister 0\n Pop\n End\n");
        Begin();
        RunFrame();
        std::string result = Text(Slot(0)) + " with " + std::to_string(StackSize()) + " left";
        End();
        return result;
    };
    for (const char* op : ops) {
        for (const char* value : held) {
            for (const auto& form : forms) {
                SCOPED_TRACE(std::string(op) + ", register 1 " + value + ":\n" + form.joined);
                const std::string line = std::string(" ") + op + "\n";
                EXPECT_EQ(run(value, form.joined + line), run(value, form.apart + line));
            }
        }
    }
}

// A body is a bounded range: a comparison or a store at its last byte keeps
// its value as the result, and the branch or Pop that follows the body in
// the image is not taken into it.
TEST_F(KelInterpreterTest, TheInstructionAfterABoundedRangeIsNotJoinedToItsLastOne)
{
    Prepare(R"(
.stream main
    DefineFunction2 compares 0 ()
        Push i:1 i:2
        LessThan2
    EndFunction
    BranchIfTrue away
    DefineFunction2 stores 0 ()
        Push i:5
        StoreRegister 1
    EndFunction
    Pop
    DefineFunction2 pushes 0 ()
        Push i:6 i:7
    EndFunction
    Add2
    DefineFunction2 names 0 ()
        Push i:0 s:"stores"
    EndFunction
    CallFunction
    Pop
    Push i:0 s:"compares"
    CallFunction
    StoreRegister 0
    Pop
    Push i:0 s:"stores"
    CallFunction
    StoreRegister 2
    Pop
    Push i:0 s:"pushes"
    CallFunction
    StoreRegister 4
    Pop
    Push i:0 s:"names"
    CallFunction
    StoreRegister 5
    Pop
    BranchAlways done
away:
    Push s:"away"
    StoreRegister 3
    Pop
done:
    End
)");
    Begin();
    RunFrame();
    EXPECT_EQ(Text(Slot(0)), "true");
    EXPECT_EQ(Text(Slot(2)), "5");
    EXPECT_EQ(Text(Slot(4)), "6") << "a body ending in its operands' push is not joined to the operator after it";
    EXPECT_EQ(Text(Slot(5)), "0") << "a body ending in a name's push does not call it";
    EXPECT_TRUE(Slot(3).isTheUndefinedValue()) << "no run reached the code after the branch";
    EXPECT_EQ(StackSize(), 0);
    End();
}

// A member read right after the push of its name takes the object's own
// member without the name ever on the stack, but not across the end of a
// bounded range: a body ending in the push leaves the object as its result.
TEST_F(KelInterpreterTest, AMemberReadAfterItsNamesPushIsNotJoinedAcrossARangesEnd)
{
    const OvStringC key("x");
    m_context->GetNativeHashVirtual()->Set(&key, KelInteger::Create(5));
    Prepare(R"(
.stream main
    DefineFunction2 pushes 0 ()
        PushThisVariable
        Push s:"x"
    EndFunction
    GetMember
    Pop
    Push i:0 s:"pushes"
    CallFunction
    StoreRegister 0
    Pop
    PushThisVariable
    Push s:"x"
    GetMember
    StoreRegister 1
    Pop
    End
)");
    Begin();
    RunFrame();
    EXPECT_TRUE(Slot(0).isReference() && Slot(0).reference() == m_context) << Text(Slot(0));
    EXPECT_EQ(Text(Slot(1)), "5");
    EXPECT_EQ(StackSize(), 0);
    End();
}

// A call by a plain name looks in the running function's locals before the
// members of the object the code runs in.
TEST_F(KelInterpreterTest, ACallByAPlainNameFindsTheRunningFunctionsLocalsFirst)
{
    Prepare(R"(
.stream main
    DefineFunction a ()
        Push s:"member"
        Return
    EndFunction
    DefineFunction outer ()
        Push s:"a"
        DefineFunction ()
            Push s:"local"
            Return
        EndFunction
        DefineLocal
        Push i:0 s:"a"
        CallFunction
        Return
    EndFunction
    Push i:0 s:"outer"
    CallFunction
    StoreRegister 0
    Pop
    Push i:0 s:"a"
    CallFunction
    StoreRegister 1
    Pop
    End
)");
    Begin();
    RunFrame();
    EXPECT_EQ(Text(Slot(0)), "local");
    EXPECT_EQ(Text(Slot(1)), "member");
    End();
}

}  // namespace
