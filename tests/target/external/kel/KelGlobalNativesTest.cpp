// The interpreter's global functions over assembled listings: the timer
// slots setInterval fills and clearInterval frees (and what a timer keeps
// alive), percent-encoding both ways, and the Boolean and isNaN tests.
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"

namespace {

// Gives the native functions of these tests an entry point. The checks compare the function
// objects that a timer stores, not what a call to them returns.
KelValue* NothingEntry(KelValue*, int)
{
    return gpUndefinedValue;
}

// A plain object that tells when it is deleted.
class DeathProbe final : public KelObject {
public:
    DeathProbe() : KelObject(KelVFT_Object, 8) {}
    // One flag serves all probes: false means that none has died, while true means that at least
    // one has.
    ~DeathProbe() override { sDied = true; }
    static inline bool sDied = false;
};

class KelGlobalNativesTest : public KelScriptRunTest {
protected:
    void SetUp() override
    {
        KelScriptRunTest::SetUp();
        DeathProbe::sDied = false;
        f = new KelNativeFunction(NothingEntry);
        // Scripts reach the function as var:f through this member, which also accounts for one
        // reference in the counts checked below.
        Put(clip, "f", f);
    }

    static const KelIntervalTimer& Timer(int slot) { return gpPool->Timer(slot); }

    static std::vector<std::string> Params(int slot)
    {
        std::vector<std::string> texts;
        const KelValuePtrStack<KelValue>& params = Timer(slot).pParams;
        // The first extra argument lies at the highest index, so the walk goes down to give
        // argument order. For i:1 to i:7 the stack's at(6) is i:1 and at(0) is i:7.
        for (int i = params.size() - 1; i >= 0; --i) texts.push_back(Describe(params.at(i)));
        return texts;
    }

    KelNativeFunction* f = nullptr;
};

TEST_F(KelGlobalNativesTest, SetIntervalWithAFunctionTakesTheFirstFreeSlotAndKeepsTheExtraArguments)
{
    EXPECT_EQ(Run(CallLines("setInterval", {"var:f", "i:100", "s:\"x\""})), "i:0");
    EXPECT_TRUE(m_balanced);
    EXPECT_EQ(Run(CallLines("setInterval", {"var:f", "f:2.5"})), "i:1");
    EXPECT_EQ(gpPool->nIntervalTimers, 2);
    ASSERT_TRUE(Timer(0).bValid);
    EXPECT_EQ(Timer(0).pCBFunction, f);
    // The form with a plain function names no object, so the timer's context is the shared
    // undefined value and not a null pointer.
    EXPECT_EQ(Timer(0).pContext, gpUndefinedValue);
    EXPECT_EQ(Timer(0).fInterval, 100.0f);
    // The current time starts at the full interval and not at zero.
    EXPECT_EQ(Timer(0).fCurTime, 100.0f);
    EXPECT_EQ(Params(0), (std::vector<std::string>{"s:x"}));
    EXPECT_EQ(Timer(1).fInterval, 2.5f);
    EXPECT_TRUE(Params(1).empty());
    EXPECT_EQ(f->getRefCount(), 3u) << "the clip's member and one per timer";

    // The first i:1 is the interval and the seven values after it are the parameters, which is why
    // i:1 appears only once in the expected list.
    EXPECT_EQ(Run(CallLines("setInterval", {"var:f", "i:1", "i:1", "i:2", "i:3", "i:4", "i:5", "i:6", "i:7"})), "i:2");
    EXPECT_EQ(Params(2), (std::vector<std::string>{"i:1", "i:2", "i:3", "i:4", "i:5", "i:6", "i:7"}))
        << "more parameters than the stack's first room, in argument order";
}

TEST_F(KelGlobalNativesTest, SetIntervalWithAnObjectCallsItsMethodWithTheObjectAsThis)
{
    auto* object = new KelObject(KelVFT_Object, 8);
    auto* tick = new KelNativeFunction(NothingEntry);
    auto* onClip = new KelNativeFunction(NothingEntry);
    Put(object, "tick", tick);
    Put(clip, "obj", object);
    Put(clip, "fromClip", onClip);

    // In this form the object comes first, then the method's name, the interval and the
    // parameters, so the interval is the third argument instead of the second.
    EXPECT_EQ(Run(CallLines("setInterval", {"var:obj", "s:\"tick\"", "i:50", "s:\"p\""})), "i:0");
    EXPECT_EQ(Timer(0).pContext, object);
    EXPECT_EQ(Timer(0).pCBFunction, tick);
    EXPECT_EQ(Timer(0).fInterval, 50.0f);
    EXPECT_EQ(Params(0), (std::vector<std::string>{"s:p"}));

    // A name the object lacks is looked up on the caller's this, the clip.
    EXPECT_EQ(Run(CallLines("setInterval", {"var:obj", "s:\"fromClip\"", "i:20"})), "i:1");
    EXPECT_EQ(Timer(1).pCBFunction, onClip);
    // Only the function comes from the clip. The object that was passed stays the context, so the
    // method would run with that object as its this.
    EXPECT_EQ(Timer(1).pContext, object);
    // Neither has it: the slot is taken without a function.
    EXPECT_EQ(Run(CallLines("setInterval", {"var:obj", "s:\"missing\"", "i:20"})), "i:2");
    EXPECT_TRUE(Timer(2).bValid);
    // A valid slot can therefore have a null function, and code that walks the valid timers has to
    // allow for it.
    EXPECT_EQ(Timer(2).pCBFunction, nullptr);
}

TEST_F(KelGlobalNativesTest, ClearIntervalFreesOnlyAValidSlotThatTheNextSetIntervalReuses)
{
    Run(CallLines("setInterval", {"var:f", "i:10", "s:\"x\""}));
    Run(CallLines("setInterval", {"var:f", "i:20"}));
    // The count is 3 here: the clip's member and the two timers. Clearing one timer has to bring
    // it down to 2.
    const uint32_t held = f->getRefCount();

    // The ids that must change nothing: undefined, a number beyond the table's 64 slots, a
    // negative one, and a slot within the table that no timer has taken.
    for (const char* id : {"u", "i:999", "i:-1", "i:2"}) {
        EXPECT_EQ(Run(CallLines("clearInterval", {id})), "undefined") << id;
        EXPECT_EQ(gpPool->nIntervalTimers, 2) << id;
    }
    // The same call with an argument count of 0, written out by hand. It must not take some other
    // stack entry for an id.
    EXPECT_EQ(Run(" Push i:0 s:\"clearInterval\"\n CallFunction"), "undefined");
    EXPECT_EQ(gpPool->nIntervalTimers, 2);

    // The id is given as text and is turned into the number 0, so it clears the first slot just as
    // i:0 would.
    EXPECT_EQ(Run(CallLines("clearInterval", {"s:\"0\""})), "undefined");
    EXPECT_EQ(gpPool->nIntervalTimers, 1);
    EXPECT_FALSE(Timer(0).bValid);
    EXPECT_EQ(Timer(0).pParams.size(), 0);
    EXPECT_EQ(f->getRefCount(), held - 1) << "the timer's reference is given back";
    EXPECT_EQ(Run(CallLines("clearInterval", {"i:0"})), "undefined");
    EXPECT_EQ(gpPool->nIntervalTimers, 1) << "a second clear counts nothing";

    // Slot 0 was freed and is taken again. Slot 1 is still in use, so the call after this one gets
    // 2.
    EXPECT_EQ(Run(CallLines("setInterval", {"var:f", "i:30"})), "i:0");
    EXPECT_EQ(Run(CallLines("setInterval", {"var:f", "i:30"})), "i:2");
}

TEST_F(KelGlobalNativesTest, SetIntervalOfUndefinedTakesNoSlotAndAFullTableAnswersItsCapacity)
{
    // The answer 0 is also the number of a real slot, so the result alone does not show that the
    // call was refused. The timer count and the slot's flag do.
    EXPECT_EQ(Run(CallLines("setInterval", {"u", "i:10"})), "i:0");
    EXPECT_EQ(gpPool->nIntervalTimers, 0);
    EXPECT_FALSE(Timer(0).bValid);

    ASSERT_EQ(gpPool->GetMaxIntervalTimers(), 64);
    for (int i = 0; i < 64; ++i) {
        // The native is called directly, so the test builds its stack: the interval goes first and
        // the function last, which leaves the first argument on top.
        gKelActionInterpreter.stackPush(KelInteger::Create(5));
        gKelActionInterpreter.stackPush(f);
        KelValue* slot = cbCallMethod_setInterval(clip, 2);
        EXPECT_EQ(slot->toInteger(), i);
        // The native reads its arguments but leaves them on the stack. Without this pop each round
        // would leave two more entries behind.
        gKelActionInterpreter.stackPop(2);
    }
    // The slots run from 0 to 63, so the answer 64 is one past the last and cannot be mistaken for
    // a timer.
    EXPECT_EQ(Run(CallLines("setInterval", {"var:f", "i:10", "s:\"x\""})), "i:64");
    EXPECT_EQ(gpPool->nIntervalTimers, 64);
}

TEST_F(KelGlobalNativesTest, ATimerKeepsItsThisObjectAndParametersThroughACollectionUntilCleared)
{
    root->setGCRoot(1);
    auto* object = new DeathProbe();
    auto* param = new DeathProbe();
    Put(object, "tick", new KelNativeFunction(NothingEntry));
    Put(clip, "obj", object);
    Put(clip, "param", param);
    EXPECT_EQ(Run(CallLines("setInterval", {"var:obj", "s:\"tick\"", "i:50", "var:param"})), "i:0");
    // Overwriting the members drops the clip's references, so that from here on the timer alone
    // holds the object and the parameter.
    Put(clip, "obj", gpUndefinedValue);
    Put(clip, "param", gpUndefinedValue);
    gpValuesToRelease->ReleaseValues();

    KelGC::CleanUnreachable();
    EXPECT_FALSE(DeathProbe::sDied) << "the timer holds and marks both";
    ASSERT_EQ(Timer(0).pContext, object);
    // The single reference left is the timer's own, which shows that the collection neither
    // dropped nor added one.
    EXPECT_EQ(object->getRefCount(), 1u);

    Run(CallLines("clearInterval", {"i:0"}));
    gpValuesToRelease->ReleaseValues();
    KelGC::CleanUnreachable();
    EXPECT_TRUE(DeathProbe::sDied) << "once cleared, nothing keeps them";
    root->setGCRoot(0);
}

TEST_F(KelGlobalNativesTest, EscapeCodesEveryByteButLettersAndDigits)
{
    // A space becomes %20 and not a plus sign, hex digits are upper case, and each byte of a
    // two-byte character gets its own code. A number as argument gives an empty text, not its
    // digits.
    const struct {
        std::vector<std::string> arguments;
        const char* result;
    } cases[] = {
        {{"s:\"a b/c\""}, "s:a%20b%2Fc"},
        {{"s:\"\\n\""}, "s:%0A"},
        {{"s:\"Az09_-.\""}, "s:Az09%5F%2D%2E"},
        {{"s:\"\\xC3\\xA9\""}, "s:%C3%A9"},
        {{"s:\"\""}, "s:"},
        {{}, "s:"},
        {{"i:5"}, "s:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(CallLines("escape", c.arguments)), c.result) << (c.arguments.empty() ? "()" : c.arguments[0]);
        EXPECT_TRUE(m_balanced);
    }
}

TEST_F(KelGlobalNativesTest, UnescapeDecodesPlusAndPercentCodesAndStopsAtACodeCutShort)
{
    // Bad codes differ by where they fail: %zq loses the percent sign and the z, %4g yields one
    // byte of value 4, a percent sign at the very end stays, and ab%4 stops before the cut code. A
    // decoded zero byte ends the text, so a%00b gives ab.
    const struct {
        std::vector<std::string> arguments;
        const char* result;
    } cases[] = {
        {{"s:\"a+b%41\""}, "s:a bA"},
        {{"s:\"%zq\""}, "s:q"},
        {{"s:\"%4g\""}, "s:\x04"},
        {{"s:\"%c3%A9\""}, "s:\xC3\xA9"},
        {{"s:\"50%\""}, "s:50%"},
        {{"s:\"ab%4\""}, "s:ab"},
        {{"s:\"a%00b\""}, "s:ab"},
        {{"s:\"%0x\""}, "s:"},
        {{"i:5"}, "s:"},
        {{}, "s:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(CallLines("unescape", c.arguments)), c.result) << (c.arguments.empty() ? "()" : c.arguments[0]);
    }
    // Without an argument the caller's entry below is not decoded.
    EXPECT_EQ(Run(" Push s:\"%41\"\n" + CallLines("unescape", {}) + "\n StackSwap\n Pop"), "s:");
    EXPECT_TRUE(m_balanced);
}

TEST_F(KelGlobalNativesTest, BooleanIsTrueForObjectsAndNonzeroNumbersAndNumberTextsOnly)
{
    Put(clip, "obj", new KelObject(KelVFT_Object, 8));
    // Boolean judges a text by its number, so "0" and "abc" are both false and "5" is true. With
    // no argument Boolean gives undefined while isNaN gives true.
    const struct {
        const char* function;
        std::vector<std::string> arguments;
        const char* result;
    } cases[] = {
        {"Boolean", {"s:\"0\""}, "b:false"},   {"Boolean", {"s:\"5\""}, "b:true"},
        {"Boolean", {"s:\"abc\""}, "b:false"}, {"Boolean", {"s:\"\""}, "b:false"},
        {"Boolean", {"b:1"}, "b:true"},        {"Boolean", {"b:0"}, "b:false"},
        {"Boolean", {"i:0"}, "b:false"},       {"Boolean", {"f:0.5"}, "b:true"},
        {"Boolean", {"u"}, "b:false"},         {"Boolean", {"var:obj"}, "b:true"},
        {"Boolean", {}, "undefined"},          {"isNaN", {}, "b:true"},
        {"isNaN", {"s:\"12\""}, "b:false"},    {"isNaN", {"s:\"x\""}, "b:true"},
        {"isNaN", {"i:3"}, "b:false"},         {"ASSetPropFlags", {"var:obj", "u", "i:1"}, "undefined"},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.function) + (c.arguments.empty() ? "()" : "(" + c.arguments[0] + ")");
        EXPECT_EQ(Run(CallLines(c.function, c.arguments)), c.result) << label;
        EXPECT_TRUE(m_balanced) << label;
    }
}

}  // namespace
