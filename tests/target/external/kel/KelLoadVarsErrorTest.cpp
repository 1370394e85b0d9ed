// LoadVars over a host that records what it is sent and answers every load
// with the game's fixed variable text; Error made by new Error and used
// through script member access.
#include "target/external/kel/include/kel/KelUserFunctions.h"
#include "target/external/kel/source/Kel/KelObject/KelError.h"
#include "target/external/kel/source/Kel/KelObject/KelLoadVars.h"
#include "target/external/kel/source/Kel/KelValue/KelNativeHash.h"
#include "target/external/kel/source/Kel/KelValue/KelNone.h"
#include "tests/target/external/kel/KelScriptRunFixture.h"

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Runs short script listings against LoadVars and Error objects and compares the results as text,
// such as "b:true" or "s:voks". SetUp empties the static logs below and points four gKelFuncs
// slots at this struct, so a test can read what reached the host straight after a call. The
// objects live in variables of the clip: Store puts them there by script, and CallV, ReadV and
// ReadE fetch them again by name. KelErrorTest builds on the LoadVars fixture to reuse Store, but
// its tests do not look at the host logs.
struct VariablesHost {
    // The slots take plain functions with no user pointer, so the logs have to be static. They
    // outlive a test, and entries would carry over into the next one without the clearing in
    // SetUp.
    static inline std::vector<std::string> sSent;
    static inline std::vector<std::string> sLoads;
    static inline int sByteQueries = 0;

    static void Send(char* url, char* target, char* method, char* variables, int mode)
    {
        // The pieces are joined as C texts, so none of them may be null. Arguments the script
        // leaves out arrive as empty texts: send with only "u" gives "u|||a=1&b=x|0", the mode
        // last.
        sSent.push_back(std::string(url) + "|" + target + "|" + method + "|" + variables + "|" + std::to_string(mode));
    }
    static KelValue* Load(char* url)
    {
        sLoads.emplace_back(url);
        return KelString::Create("company=Ov&game=voks&function=loadVariables");
    }
    static KelValue* LoadWithoutUrl()
    {
        // The marker keeps a load through this slot apart from one through Load, which logs its
        // URL.
        sLoads.emplace_back("<none>");
        return KelString::Create("company=Ov&game=voks&function=loadVariables");
    }
    static int BytesTotal(char* name, KelGetBytesEnum kind)
    {
        ++sByteQueries;
        // The answer is 1234 only for a null name together with the LoadVars kind. Wrong arguments
        // give -7 and so fail the test on the number.
        return name == nullptr && kind == KelGetBytesEnum_LoadVars ? 1234 : -7;
    }
};

class KelLoadVarsTest : public KelScriptRunTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, so nothing it does to gKelFuncs can undo the slots set
        // here.
        KelScriptRunTest::SetUp();
        VariablesHost::sSent.clear();
        VariablesHost::sLoads.clear();
        VariablesHost::sByteQueries = 0;
        gKelFuncs.pfnSendVariables = VariablesHost::Send;
        gKelFuncs.pfnLoadVariables = VariablesHost::Load;
        gKelFuncs.pfnLoadVariablesNULL = VariablesHost::LoadWithoutUrl;
        gKelFuncs.pfnGetBytesTotal = VariablesHost::BytesTotal;
    }

    // The clip's variable after running lines that leave a value to store there.
    KelValue* Store(const char* name, const std::string& valueLines)
    {
        // The name is pushed before the value lines run, so SetVariable finds the value on top and
        // the name beneath it. The last Push leaves a value on the stack, as listings that end in
        // GetMember do.
        Run(std::string(" Push s:\"") + name + "\"\n" + valueLines + "\n SetVariable\n Push i:0");
        const OvStringC key(name);
        KelValue* const value = clip->getNativeHash()->Lookup(&key);
        // A variable the script did not set gives null, which the callers have to check for.
        return value != nullptr ? Held(value) : nullptr;
    }

    // new LoadVars() in the clip's variable "v", with a = 1 and b = "x" set by script.
    KelLoadVars* NewLoadVars()
    {
        // NewObject takes the class name from the top, then the argument count, here 0, then the
        // arguments themselves.
        KelValue* const value = Store("v", " Push i:0 s:\"LoadVars\"\n NewObject");
        // The ASSERT macros need a function that returns void, so this one records the failure and
        // repeats the check in its return. Tests then stop on the null.
        EXPECT_TRUE(value != nullptr && value->isLoadVars());
        Run(" Push s:\"v\"\n GetVariable\n Push s:\"a\" i:1\n SetMember\n"
            " Push s:\"v\"\n GetVariable\n Push s:\"b\" s:\"x\"\n SetMember\n Push i:0");
        return value != nullptr && value->isLoadVars() ? static_cast<KelLoadVars*>(value) : nullptr;
    }

    // v.method(arguments) by script; the arguments are listing items.
    std::string CallV(const char* method, const std::vector<std::string>& arguments = {})
    {
        return Run(MethodLines(" Push s:\"v\"\n GetVariable", method, arguments));
    }
    std::string ReadV(const char* member)
    {
        return Run(" Push s:\"v\"\n GetVariable\n Push s:\"" + std::string(member) + "\"\n GetMember");
    }

    // The loaded names and the two the test set, as name=text or name=none.
    static std::string Loaded(KelValue* object)
    {
        std::string text;
        // The names are looked up in this fixed order, so the text does not depend on how the
        // dictionary orders its members.
        for (const char* name : {"company", "game", "function", "a", "b"}) {
            const OvStringC key(name);
            const KelValue* const member = object->GetNativeHashVirtual()->Lookup(&key);
            OvStringC value("none");
            if (member != nullptr) member->toString(value);
            text += (text.empty() ? "" : " ") + std::string(name) + "=" + value.c_str();
        }
        return text;
    }

    static std::string Members(KelValue* object) { return std::string(object->urlEncode().c_str()); }
};

TEST_F(KelLoadVarsTest, SendEncodesOwnMembers)
{
    KelLoadVars* const vars = NewLoadVars();
    ASSERT_NE(vars, nullptr);
    // Checked first, because the texts the host should receive are written out below with this
    // order.
    ASSERT_EQ(Members(vars), "a=1&b=x") << "the dictionary keeps a before b";
    EXPECT_EQ(CallV("send", {"s:\"http://host/p\"", "s:\"_self\"", "s:\"POST\""}), "b:true");
    EXPECT_TRUE(m_balanced);
    EXPECT_EQ(CallV("send", {"s:\"u\""}), "b:true");
    EXPECT_EQ(CallV("toString"), "s:a=1&b=x");
    // The two empty fields of the second entry are the target and method left out. The final 0 is
    // the mode for send, where sendAndLoad passes 1.
    EXPECT_EQ(VariablesHost::sSent, (std::vector<std::string>{"http://host/p|_self|POST|a=1&b=x|0", "u|||a=1&b=x|0"}));
    EXPECT_EQ(vars->iIsLoaded, 0) << "send leaves loaded alone";

    // One and three arguments were accepted above. None and four lie just outside that range and
    // are refused.
    EXPECT_EQ(CallV("send"), "b:false");
    EXPECT_EQ(CallV("send", {"s:\"u\"", "s:\"t\"", "s:\"m\"", "s:\"extra\""}), "b:false");
    EXPECT_EQ(VariablesHost::sSent.size(), 2u) << "a refused send asks nothing";
}

TEST_F(KelLoadVarsTest, LoadReplacesOwnMembersAndReadsLoadedAtOnce)
{
    KelLoadVars* const vars = NewLoadVars();
    ASSERT_NE(vars, nullptr);
    // This pointer is used again after the load, so the later check on the prototype link expects
    // the load to empty and refill the same dictionary.
    KelNativeHash* const members = vars->GetNativeHashVirtual();
    KelValue* const proto = members->Get__Proto__();
    ASSERT_NE(proto, nullptr) << "new gives the class's prototype";
    EXPECT_EQ(ReadV("loaded"), "b:false");

    // The host returns its text within the call, so loaded is already true when the next line
    // reads it.
    EXPECT_EQ(CallV("load", {"s:\"anything.txt\""}), "b:true");
    EXPECT_EQ(ReadV("loaded"), "b:true");
    EXPECT_EQ(VariablesHost::sLoads, std::vector<std::string>{"anything.txt"});
    EXPECT_EQ(Loaded(vars), "company=Ov game=voks function=loadVariables a=none b=none") << "earlier members are gone";
    EXPECT_EQ(ReadV("game"), "s:voks");
    EXPECT_EQ(members->Get__Proto__(), proto) << "the prototype link stays";

    // load takes exactly one argument. The flag was true from the load above, so reading false
    // afterwards shows that the refused call itself reset it.
    EXPECT_EQ(CallV("load", {"s:\"a\"", "s:\"b\""}), "b:false");
    EXPECT_EQ(ReadV("loaded"), "b:false") << "a refused load still resets loaded";
    EXPECT_EQ(CallV("load"), "b:false");
    EXPECT_EQ(VariablesHost::sLoads.size(), 1u);
    EXPECT_EQ(ReadV("game"), "s:voks") << "a refused load removes nothing";
}

TEST_F(KelLoadVarsTest, SendAndLoadSendsWithModeOneAndLoadsIntoTheReceiver)
{
    KelLoadVars* const vars = NewLoadVars();
    ASSERT_NE(vars, nullptr);
    // A plain Object is enough as receiver. It is kept in "r" so that the script can pass it as
    // var:r.
    KelValue* const receiver = Store("r", " Push i:0 s:\"Object\"\n NewObject");
    ASSERT_NE(receiver, nullptr);
    EXPECT_EQ(CallV("sendAndLoad", {"s:\"u\"", "var:r", "s:\"GET\""}), "b:true");
    // The second argument is the receiver and the third the method, so "GET" lands in the method
    // field and the target stays empty.
    EXPECT_EQ(VariablesHost::sSent, std::vector<std::string>{"u||GET|a=1&b=x|1"});
    // The answer is fetched through the slot that takes no URL, after the send has already named
    // it.
    EXPECT_EQ(VariablesHost::sLoads, std::vector<std::string>{"<none>"});
    EXPECT_EQ(Loaded(receiver), "company=Ov game=voks function=loadVariables a=none b=none");
    EXPECT_EQ(Members(vars), "") << "the sender's own members go";
    // The flag goes up on the sender, although the variables went into the receiver.
    EXPECT_EQ(vars->iIsLoaded, 1);

    // Without a receiver the answer has nowhere to go.
    EXPECT_EQ(CallV("sendAndLoad", {"s:\"u\""}), "b:true");
    EXPECT_TRUE(m_balanced);
    // Set by hand, so that the 0 read after the refused call can only come from that call.
    vars->iIsLoaded = 1;
    EXPECT_EQ(CallV("sendAndLoad"), "b:false");
    EXPECT_EQ(vars->iIsLoaded, 0);
    // The two accepted calls, with and without a receiver, sent once each. The call without
    // arguments sent nothing.
    EXPECT_EQ(VariablesHost::sSent.size(), 2u);
}

TEST_F(KelLoadVarsTest, PropertiesAndByteCounts)
{
    KelLoadVars* const vars = NewLoadVars();
    ASSERT_NE(vars, nullptr);
    EXPECT_EQ(ReadV("contentType"), "s:application/x-www-form-urlencoded");
    EXPECT_EQ(CallV("getBytesTotal"), "1234");
    const OvStringC name("getBytesTotal");
    // Called directly to get at the value object, because the script's text "1234" does not tell a
    // float from an integer.
    const KelValue* const total = vars->objectMemberLookup(vars, &name)->c_nativefunction()->pFunc(vars, 0);
    EXPECT_TRUE(total->isFloat());
    // One query from the script call and one from the direct call, so the total is not kept
    // between calls.
    EXPECT_EQ(VariablesHost::sByteQueries, 2);
    // SetUp fills no slot for loaded bytes, and this expectation depends on that.
    EXPECT_EQ(CallV("getBytesLoaded"), "0") << "a host without the slot answers 0";
    EXPECT_EQ(ReadV("Loaded"), "undefined") << "member names are exact";
}

// A method object stored on another object is called with that object as this.
TEST_F(KelLoadVarsTest, MethodsOnAnotherObjectAnswerUndefined)
{
    KelLoadVars* const vars = NewLoadVars();
    ASSERT_NE(vars, nullptr);
    KelObject* const other = Held(new KelObject(KelVFT_Object, 8));
    // This member would disappear if load or sendAndLoad treated the object as its own, which the
    // check after the loop would show.
    Put(other, "keep", KelString::Create("me"));
    for (const char* method : {"load", "send", "sendAndLoad", "getBytesTotal", "getBytesLoaded", "toString"}) {
        const OvStringC name(method);
        KelValue* const function = vars->objectMemberLookup(vars, &name);
        ASSERT_TRUE(function != nullptr && function->isNativeFunction()) << method;
        KelValue* const url = KelString::Create("u");
        // A direct call to pFunc leaves the stack to the test, which pushes the argument and takes
        // it off again. One argument is a count that load, send and sendAndLoad accept, so the
        // undefined answer comes from the wrong object and not from the count.
        gKelActionInterpreter.stackPush(url);
        const KelValue* const result = function->c_nativefunction()->pFunc(other, 1);
        gKelActionInterpreter.stackPop(1);
        EXPECT_EQ(result, gpUndefinedValue) << method;
    }
    EXPECT_EQ(Members(other), "keep=me");
    EXPECT_TRUE(VariablesHost::sSent.empty());
    EXPECT_TRUE(VariablesHost::sLoads.empty());
    EXPECT_EQ(VariablesHost::sByteQueries, 0);
}

class KelErrorTest : public KelLoadVarsTest {
protected:
    // new Error with the arguments (listing items, first argument first) in the clip's variable "e".
    KelError* NewError(const std::vector<std::string>& arguments)
    {
        std::string lines;
        // Pushed from last to first, so the first argument ends up nearest the top, just under the
        // count and class name. For {"x", "y"} the order is y, x, 2, "Error".
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) lines += " Push " + *it + "\n";
        KelValue* const value =
            Store("e", lines + " Push i:" + std::to_string(arguments.size()) + " s:\"Error\"\n NewObject");
        EXPECT_TRUE(value != nullptr && value->isError());
        return value != nullptr && value->isError() ? static_cast<KelError*>(value) : nullptr;
    }
    std::string ReadE(const char* member)
    {
        return Run(" Push s:\"e\"\n GetVariable\n Push s:\"" + std::string(member) + "\"\n GetMember");
    }
};

TEST_F(KelErrorTest, MessageAndName)
{
    // Only a single argument becomes the message, and it is kept as text: the integer 42 reads
    // back as "42". With no argument, or with two, the message is the default "Error".
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{}, "s:Error"},
        {{"s:\"x\""}, "s:x"},
        {{"i:42"}, "s:42"},
        {{"s:\"x\"", "s:\"y\""}, "s:Error"},
    };
    for (const auto& [arguments, message] : cases) {
        ASSERT_NE(NewError(arguments), nullptr);
        EXPECT_EQ(ReadE("message"), message) << arguments.size();
        EXPECT_EQ(ReadE("name"), "s:Error");
    }
}

TEST_F(KelErrorTest, WritesAndTexts)
{
    KelError* const error = NewError({});
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(Run(" Push s:\"e\"\n GetVariable\n Push s:\"\"\n StringAdd"), "s:Error") << "its text is the message";
    // The script method toString takes another path than the conversion to text above: it lists
    // the object's own members in the name=value form.
    EXPECT_EQ(Run(MethodLines(" Push s:\"e\"\n GetVariable", "toString", {})), "s:") << "no own members yet";

    // "message" and "name" in exactly this spelling change the error's own fields. "Message"
    // differs by one capital and becomes an ordinary member.
    Run(" Push s:\"e\"\n GetVariable\n Push s:\"message\" i:5\n SetMember\n"
        " Push s:\"e\"\n GetVariable\n Push s:\"name\" s:\"RangeError\"\n SetMember\n"
        " Push s:\"e\"\n GetVariable\n Push s:\"Message\" i:6\n SetMember\n Push i:0");
    EXPECT_EQ(ReadE("message"), "s:5");
    EXPECT_EQ(ReadE("name"), "s:RangeError");
    EXPECT_EQ(error->msMessage, "5");
    EXPECT_EQ(Run(MethodLines(" Push s:\"e\"\n GetVariable", "toString", {})), "s:Message=6")
        << "only names other than the exact two become own members";
    OvStringC text;
    // This is the conversion to text, which follows the message now set to 5, and not the script
    // method of the same name.
    error->toString(text);
    EXPECT_EQ(text, "5");
}

}  // namespace
