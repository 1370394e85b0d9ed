// Names in scripts: paths over a small tree of clips (level 0's root with
// children), the tell-target and with-object, members of objects, arrays
// and the extern object, clip paths, member listing, properties by number,
// the reserved names that walk the clip tree, and the named catch.
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/KelCharacterInst.h"
#include "target/external/kel/source/Kel/KelObject/KelArray.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelObject/KelScriptFunctionBase.h"
#include "target/external/kel/source/Kel/KelValue/KelInteger.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelListingFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Both logs are globals because the host slots take plain functions, which have no fixture to
// write to. They outlive a test, so SetUp empties them.
std::vector<std::string> gMissedNames;
std::vector<std::string> gExternWrites;

void RecordMiss(char* name)
{
    gMissedNames.emplace_back(name);
}

// Echoing the name behind "host:" lets a test see both that the host was asked and under which
// name: a read of _lang comes back as "host:_lang".
KelValue* AnswerExtern(char* name)
{
    return KelString::Create((std::string("host:") + name).c_str());
}

// The value arrives as text, so writing the number 8 to volume is logged as "volume=8".
void RecordExternWrite(char* name, char* value)
{
    gExternWrites.push_back(std::string(name) + "=" + value);
}

// Undefined is tested before the conversion, which keeps it apart from a text value. The pointer
// is dereferenced at once, so callers must rule out null first, as Member does.
std::string VarText(const KelValue* value)
{
    if (value->isUndefined()) return "<undefined>";
    OvStringC text;
    value->toString(text);
    return text.c_str();
}

// A frame action runs in `root`'s tree: level 0's root animation holds the
// clips a (a sprite) and, below a, g (a grandchild).
class KelVariablesTest : public KelListingTest {
protected:
    // The base fixture is set up first, then the three host slots are pointed at the recorders
    // above. The clips are built parent first, since Clip enters the new clip into its parent's
    // members.
    void SetUp() override
    {
        KelListingTest::SetUp();
        gMissedNames.clear();
        gExternWrites.clear();
        gKelFuncs.pfnUninitializedVarAccess = RecordMiss;
        gKelFuncs.pfnGetExternVariable = AnswerExtern;
        gKelFuncs.pfnSetExternVariable = RecordExternWrite;
        root = Held(KelTestAnimationAtLevel(0));
        a = Clip(KelVFT_CharacterSpriteInst, root, "a", 1);
        g = Clip(KelVFT_CharacterSpriteInst, a, "g", 1);
    }
    // Gives back the one reference Held took for each entry, before the base fixture is torn down.
    void TearDown() override
    {
        for (KelValue* value : m_held) value->Release();
        KelListingTest::TearDown();
    }

    // Builds a clip and, when it has both a parent and a name, enters it in the parent's members,
    // where a path such as "a.g" finds it. A clip with an empty name or without a parent is not
    // entered here. The caller gets a pointer whose reference belongs to m_held.
    KelCIH* Clip(KelVirtualFunctionTable_Indices kind, KelCIH* parent, const char* name, int32_t depth)
    {
        auto* clip = new KelCIH(kind, KelNewCharacterInst(kind), parent);
        clip->mMyName = OvStringC(name);
        clip->setDepth(depth);
        if (parent != nullptr && name[0] != '\0') Put(parent, name, clip);
        return Held(clip);
    }

    KelObject* Object() { return Held(new KelObject(KelVFT_Object, 8)); }

    // Takes one reference, remembers the value for TearDown and returns it with its own type, so a
    // creation can be wrapped in place. The raw pointer stays valid for the whole test, even if a
    // script deletes or overwrites the member that held it.
    template <class T>
    T* Held(T* value)
    {
        value->AddRef();
        m_held.push_back(value);
        return value;
    }

    // Writes straight into the owner's member table instead of going through the interpreter's
    // SetMember. That lets a test plant names the interpreter treats specially, such as "_root" or
    // "__proto__". The owner must have a member table, as the result is not checked for null.
    static void Put(KelValue* owner, const char* name, KelValue* value)
    {
        const OvStringC key(name);
        owner->GetNativeHashVirtual()->Set(&key, value);
    }
    static void Put(KelValue* owner, const char* name, int32_t number) { Put(owner, name, KelInteger::Create(number)); }

    static std::string Member(KelValue* owner, const char* name)
    {
        const OvStringC key(name);
        const KelNativeHash* const members = owner->GetNativeHashVirtual();
        const KelValue* const value = members != nullptr ? members->Lookup(&key) : nullptr;
        return value != nullptr ? VarText(value) : "<none>";
    }

    // Runs the lines as a frame action of context; registers 0..count-1 as texts.
    std::vector<std::string> Run(const std::string& lines, KelValue* context, int count = 1)
    {
        // The listing is assembled as one stream named main, and the End action is added here, so
        // callers pass just the actions in between.
        Prepare(".stream main\n" + lines + "\n End\n");
        KelActionSetup setup;
        void* const saved = gKelActionInterpreter.PrepareForExecution(&setup);
        gKelActionInterpreter.runStream(Movie().Stream("main"), context, -1, nullptr);
        std::vector<std::string> seen;
        // The registers are turned into strings before the cleanup, so the returned results hold
        // no pointers into interpreter state. Ask for a count that covers the highest register the
        // script stores.
        for (int i = 0; i < count; ++i) seen.push_back(VarText(KelScriptFunctionBase::GetRegisterValue(i)));
        gKelActionInterpreter.CleanupAfterExecution(saved, &setup);
        return seen;
    }

    // The value GetVariable gives for name, in register 0.
    std::string Read(const std::string& name, KelValue* context)
    {
        // The name is pasted between quotes in the listing, so it must not contain a quote itself.
        return Run(" Push s:\"" + name + "\"\n GetVariable\n StoreRegister 0", context)[0];
    }

    KelCIH* root = nullptr;
    KelCIH* a = nullptr;
    KelCIH* g = nullptr;

private:
    // Holds one entry per reference taken by Held; root, a and g are plain pointers kept valid by
    // it.
    std::vector<KelValue*> m_held;
};

// Each value sits on a single clip, so a right answer proves which clip was reached: score is on
// root alone, and "/score" run from g has to climb there to give 40.
TEST_F(KelVariablesTest, PathsResolveThroughClipsTheRootAndColons)
{
    Put(a, "b", 5);
    Put(root, "score", 40);
    Put(g, "deep", 9);
    // With the "a.g." prefix the path is 304 characters long, so a name cut to a short buffer
    // would miss the member.
    const std::string longName(300, 'q');
    Put(g, longName.c_str(), 11);
    const struct {
        std::string name;
        KelValue* context;
        std::string expected;
    } cases[] = {
        {"a.b", root, "5"},
        {"nothere.b", root, "<undefined>"},
        {"/score", g, "40"},
        {"a:b", root, "5"},
        {"a.g:deep", root, "9"},
        // A colon whose clip is missing leaves the name after it in the same clip.
        {"nothere:score", root, "40"},
        {"$x", root, "$x"},
        {"a.", root, "<undefined>"},
        {"a", root, VarText(a)},
        {"a.g." + longName, root, "11"},
    };
    for (const auto& c : cases) {
        // The label is cut to 40 characters because one of the names is over 300 long.
        SCOPED_TRACE(c.name.substr(0, 40));
        EXPECT_EQ(Read(c.name, c.context), c.expected);
    }
    // Two of the dotted paths above read as undefined, yet the host hears of neither. The front()
    // call is evaluated only when the check fails, so it never runs on an empty vector.
    EXPECT_TRUE(gMissedNames.empty()) << gMissedNames.front();
}

// A single name found nowhere is reported, unlike the failed dotted paths of the test before.
TEST_F(KelVariablesTest, APlainMissTellsTheHostOnceAndOnlyThroughItsSlot)
{
    EXPECT_EQ(Read("zz", root), "<undefined>");
    EXPECT_EQ(gMissedNames, std::vector<std::string>{"zz"});

    gMissedNames.clear();
    SCOPED_TRACE("inside a tell-target the miss is told once, by the read in the clip");
    // With the target set to a, the name is looked up in a and then in root. Both lookups miss,
    // but the log must hold one entry, not two.
    EXPECT_EQ(Run(" SetTarget \"a\"\n PushStringGetVar \"zz\"\n StoreRegister 0", root)[0], "<undefined>");
    EXPECT_EQ(gMissedNames, std::vector<std::string>{"zz"});

    // An empty slot has to be skipped: the read still answers undefined and nothing is called.
    gKelFuncs.pfnUninitializedVarAccess = nullptr;
    EXPECT_EQ(Read("zz", root), "<undefined>");
}

// x exists on both clips and y on root alone. Inside the tell-target x is therefore 1 from a, and
// y falls back to root's 2; once SetTarget gets the empty text, x is root's 100.
TEST_F(KelVariablesTest, TellTargetLooksInTheTargetFirstThenInTheClip)
{
    Put(a, "x", 1);
    Put(root, "x", 100);
    Put(root, "y", 2);
    const auto seen = Run(R"(
    SetTarget "a"
    PushStringGetVar "x"
    StoreRegister 0
    PushStringGetVar "y"
    StoreRegister 1
    Push s:"w" i:3
    SetVariable
    SetTarget ""
    PushStringGetVar "x"
    StoreRegister 2
)",
                          root, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "100"}));
    EXPECT_EQ(Member(a, "w"), "3") << "a write inside the tell-target goes to the target";

    Put(root, "score", 7);
    SCOPED_TRACE("SetTarget \"../\" steps to the parent");
    // The action runs in a, which has no score, so 7 can only have come from its parent.
    EXPECT_EQ(Run(" SetTarget \"../\"\n PushStringGetVar \"score\"\n StoreRegister 0", a)[0], "7");
    EXPECT_TRUE(gMissedNames.empty());
}

// With on undefined jumps to its label, so the 99 never reaches register 0 and that register still
// reads undefined. With on o finds x as 5, and after the block's label the same read gives root's
// 1 again.
TEST_F(KelVariablesTest, WithSkipsItsBlockForUndefinedAndEndsAtTheBlocksEnd)
{
    KelObject* const o = Object();
    Put(root, "o", o);
    Put(o, "x", 5);
    Put(root, "x", 1);
    const auto seen = Run(R"(
    Push u
    With skipped
    Push i:99
    StoreRegister 0
skipped:
    Push s:"o"
    GetVariable
    With done
    PushStringGetVar "x"
    StoreRegister 1
    Pop
done:
    PushStringGetVar "x"
    StoreRegister 2
)",
                          root, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"<undefined>", "5", "1"}));
}

// The text searched the with-object for the last name of a dotted path, so
// "a.b" inside With(o) read o.b.
TEST_F(KelVariablesTest, ADottedPathInsideWithReadsTheMemberOfTheClipItReached)
{
    KelObject* const o = Object();
    KelObject* const inner = Object();
    Put(root, "o", o);
    Put(o, "inner", inner);
    // The decoy: an answer of 1 would mean the last name was looked up in the with-object rather
    // than in inner, whose b is 7.
    Put(o, "b", 1);
    Put(inner, "b", 7);
    const auto seen = Run(R"(
    Push s:"o"
    GetVariable
    With done
    PushStringGetVar "inner.b"
    StoreRegister 0
done:
)",
                          root);
    EXPECT_EQ(seen[0], "7");
}

// Covers where a write lands by the kind of clip the path reaches, and what the two delete actions
// answer. The script runs in root, so a misrouted write would show up as a member v there.
TEST_F(KelVariablesTest, WritesStoreDeleteAndRefuseShapes)
{
    KelCIH* const shape = Clip(KelVFT_CharacterShapeInst, root, "s", 2);
    KelObject* const o = Object();
    Put(root, "o", o);
    Put(o, "m", 4);
    const auto seen = Run(R"(
    Push s:"s.v" i:1
    SetVariable
    Push s:"a.v" i:2
    SetVariable
    Push s:"nothere.v" i:3
    SetVariable
    Push s:"o"
    GetVariable
    Push s:"m"
    Delete
    StoreRegister 0
    Pop
    Push s:"o"
    GetVariable
    Push s:"never"
    Delete
    StoreRegister 1
    Pop
    Push s:"o"
    GetVariable
    Push s:"m"
    GetMember
    StoreRegister 2
    Pop
    PushStringGetVar "a.v"
    StoreRegister 4
    Pop
    Push s:"a.v"
    Delete2
    StoreRegister 3
)",
                          root, 5);
    // Registers 0 and 1 are the answers of Delete for a member that exists and for one that does
    // not: both are 1, so the answer does not tell them apart. Register 2 reads m after its
    // removal. Register 4 is stored before register 3, because a.v must be read as 2 before
    // Delete2 removes it.
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "1", "<undefined>", "1", "2"}));
    EXPECT_EQ(Member(shape, "v"), "<none>") << "shapes take no variables";
    EXPECT_EQ(Member(a, "v"), "<none>") << "Delete2 removed what SetVariable stored";
    EXPECT_EQ(Member(o, "m"), "<none>");
    EXPECT_EQ(Member(root, "v"), "<none>") << "a path to no clip stores nothing";
}

TEST_F(KelVariablesTest, MembersOfArraysByNumberAndOfTheExternObject)
{
    auto* const array = Held(new KelArray());
    // Fills the array with 10, 20 and 30, so element 2 reads as 30 before the script overwrites
    // it.
    for (int32_t i = 0; i < 3; ++i) array->set(i, KelInteger::Create(10 * (i + 1)));
    Put(root, "arr", array);
    const auto seen = Run(R"(
    Push s:"arr"
    GetVariable
    Push i:2
    GetMember
    StoreRegister 0
    Pop
    Push s:"arr"
    GetVariable
    Push f:2.7 i:77
    SetMember
    Push s:"extern"
    GetVariable
    Push s:"_lang"
    GetMember
    StoreRegister 1
    Pop
    Push s:"extern"
    GetVariable
    Push s:"volume" i:8
    SetMember
    Push s:"extern.volume"
    Delete2
    Pop
)",
                          root, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"30", "host:_lang"}));
    // A fractional index is cut down, not rounded: 2.7 rounded would be 3, which would leave
    // element 2 at 30 and make the array longer.
    EXPECT_EQ(VarText(array->get(2)), "77") << "2.7 stores element 2";
    EXPECT_EQ(array->length(), 3);
    EXPECT_EQ(gExternWrites, std::vector<std::string>{"volume=8"}) << "removing a host variable tells the host nothing";
}

// Level 0 is special in the slash form: root is "/" and its children start from there, while a
// clip on another level keeps the level's name in front, as in "_level3/k".
TEST_F(KelVariablesTest, ClipPathsNameTheLevelAndUnnamedClips)
{
    // Created without a name at depth 5; the paths below expect it to be called instance5, after
    // its depth.
    KelCIH* const unnamed = Clip(KelVFT_CharacterSpriteInst, root, "", 5);
    KelCIH* const level3 = Clip(KelVFT_CharacterAnimationInst, nullptr, "", 3);
    KelCIH* const child3 = Clip(KelVFT_CharacterButtonInst, level3, "k", 1);
    const struct {
        KelCIH* clip;
        const char* dotted;
        const char* slash;
    } cases[] = {
        {root, "_level0", "/"},
        {a, "_level0.a", "/a"},
        {g, "_level0.a.g", "/a/g"},
        {level3, "_level3", "_level3"},
        {child3, "_level3.k", "_level3/k"},
        {unnamed, "_level0.instance5", "/instance5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dotted);
        OvStringC path;
        KelActionInterpreter::getName(c.clip, path);
        EXPECT_STREQ(path.c_str(), c.dotted);
        // The same string is passed to both calls, so getName2 has to replace the dotted path and
        // not append to it.
        KelActionInterpreter::getName2(c.clip, path);
        EXPECT_STREQ(path.c_str(), c.slash);
    }
    EXPECT_STREQ(unnamed->mMyName.c_str(), "instance5");
    EXPECT_EQ(Read("instance5", root), VarText(unnamed)) << "found under the name it was given";
    EXPECT_EQ(VarText(g), "_level0.a.g") << "an instance's text is its dotted path";

    const auto seen =
        Run(" Push s:\"a.g\"\n TargetPath\n StoreRegister 0\n Push s:\"o\"\n TargetPath\n StoreRegister 1\n"
            " Push i:4\n TargetPath\n StoreRegister 2",
            root, 3);
    // The text "a.g" is resolved to its clip. No o exists in this test and 4 is a number, so both
    // of those give undefined instead of a path.
    EXPECT_EQ(seen, (std::vector<std::string>{"_level0.a.g", "<undefined>", "<undefined>"}));
}

// o has a and b, and base has another a, so the names come out as a, a and b. The links
// themselves, __proto__ and prototype, must not be among them.
TEST_F(KelVariablesTest, EnumerateListsEachLevelOfTheChainWithoutTheLinks)
{
    KelObject* const base = Object();
    KelObject* const o = Object();
    Put(base, "a", 1);
    Put(o, "a", 2);
    Put(o, "b", 3);
    Put(o, "__proto__", base);
    Put(o, "prototype", base);
    Put(root, "o", o);
    const auto seen = Run(R"(
    Push s:"o"
    Enumerate
    StoreRegister 0
    Pop
    StoreRegister 1
    Pop
    StoreRegister 2
    Pop
    StoreRegister 3
    Pop
)",
                          root, 4);
    // The order of names within a level is not part of the check, so the three are sorted. The
    // fourth register is left out, as it must be the marker that was pushed below them.
    std::vector<std::string> listed(seen.begin(), seen.begin() + 3);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"a", "a", "b"})) << "a is on two levels";
    EXPECT_EQ(seen[3], "<undefined>") << "the end marker lies under the names";
}

// x links to y and y back to x. p is the one ordinary member on the ring, and just the top of the
// stack is compared, so how many times p is listed is left open.
TEST_F(KelVariablesTest, EnumerateStopsOnACycleOfLinks)
{
    KelObject* const x = Object();
    KelObject* const y = Object();
    Put(x, "p", 1);
    Put(x, "__proto__", y);
    Put(y, "__proto__", x);
    Put(root, "x", x);
    // The walk gives up after its bound of links instead of circling for ever.
    EXPECT_EQ(Run(" Push s:\"x\"\n Enumerate2\n StoreRegister 0", root)[0], "p");
}

// Valid property numbers run from 0 to 21. Reads at 22 and -1, one step outside either end, give
// undefined, and writes there must pass without harm to the rest of the script.
TEST_F(KelVariablesTest, PropertiesByNumberInsideTheTableOnly)
{
    Put(a, "_name", KelString::Create("a"));
    const auto seen = Run(R"(
    Push s:"a" i:13
    GetProperty
    StoreRegister 0
    Pop
    Push s:"a" i:22
    GetProperty
    StoreRegister 1
    Pop
    Push s:"a" i:-1
    GetProperty
    StoreRegister 2
    Pop
    Push s:"a" i:0 i:12
    SetProperty
    Push s:"a" i:22 i:13
    SetProperty
    Push s:"a" i:-1 i:14
    SetProperty
)",
                          root, 3);
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "<undefined>", "<undefined>"}));
    // Property 0 is _x, which the clip takes into its matrix.
    EXPECT_EQ(a->matrix.tx, 12.0f);
    // Had the write been stored as an ordinary member, the matrix would not have moved and _x
    // would appear here.
    EXPECT_EQ(Member(a, "_x"), "<none>");
    const OvStringC* const last = KelActionInterpreter::propertyName(21);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->c_str(), "_ymouse");
    EXPECT_EQ(KelActionInterpreter::propertyName(22), nullptr);
}

TEST_F(KelVariablesTest, TypeOfInstancesAndTheReservedNamesThatWalkTheTree)
{
    KelCIH* const level = Clip(KelVFT_CharacterLevelInst, nullptr, "", 1);
    KelCIH* const button = Clip(KelVFT_CharacterButtonInst, root, "btn", 3);
    const struct {
        KelValue* value;
        const char* type;
    } types[] = {{level, "undefined"}, {button, "object"}, {a, "movieclip"}, {root, "movieclip"}};
    for (const auto& t : types) {
        // The probe member is overwritten on each pass, so the same script serves all four kinds
        // of clip.
        Put(root, "probe", t.value);
        EXPECT_EQ(Run(" PushStringGetVar \"probe\"\n TypeOf\n StoreRegister 0", root)[0], t.type) << VarText(t.value);
    }
    EXPECT_EQ(level->getNativeHash(), nullptr) << "a bare level has no members";

    const OvStringC rootName("_root");
    const OvStringC parentName("_parent");
    EXPECT_EQ(g->findChild(&rootName, nullptr), root);
    EXPECT_EQ(g->findChild(&parentName, nullptr), a);
    // Root has no parent clip, so the walk upwards ends in null and not in root itself.
    EXPECT_EQ(root->findChild(&parentName, nullptr), nullptr);
    EXPECT_EQ(Read("_parent._parent", g), VarText(root));
    EXPECT_EQ(g->getRootAnimation(), root);
}

// The action runs in a, so the caught 7 must become a member of a. The catch block then reads it
// like any other variable.
TEST_F(KelVariablesTest, ANamedCatchStoresTheValueAsAMemberOfTheClip)
{
    const auto seen = Run(R"(
    Try catch caught
        Push i:7
        Throw
    Catch
        PushStringGetVar "caught"
        StoreRegister 0
        Pop
    EndTry
)",
                          a);
    EXPECT_EQ(Member(a, "caught"), "7");
    EXPECT_EQ(seen[0], "7") << "readable by its name in the catch block";
}

// Each short form against what it stands for, in one clip with a dictionary.
TEST_F(KelVariablesTest, ShortFormsActAsThePushAndTheOpcodeTheyCombine)
{
    KelObject* const o = Object();
    Put(root, "o", o);
    Put(root, "v", 6);
    Put(o, "m", 8);
    // Dictionary entry 0 is v and entry 1 is m, which gives 6 and 8 in registers 0 and 1. In the
    // setting forms the name comes from the stack and the value from the action, so "z" followed
    // by PushStringSetVar "zed" stores zed under z. Registers 3 and 4 compare the two ways to
    // reach this, and register 5 the two ways to reach the global object.
    const auto seen = Run(R"(
    DefineDictionary s:"v" s:"m"
    StringDictByteGetVar 0
    StoreRegister 0
    Pop
    PushStringGetVar "o"
    StringDictByteGetMember 1
    StoreRegister 1
    Pop
    PushStringGetVar "o"
    PushStringGetMember "m"
    StoreRegister 2
    Pop
    Push s:"z"
    PushStringSetVar "zed"
    PushStringGetVar "o"
    Push s:"n"
    PushStringSetMember "en"
    Push s:"k"
    PushZeroSetVar
    PushThis
    GetVariable
    StoreRegister 3
    Pop
    PushThisVariable
    StoreRegister 4
    Pop
    PushGlobal
    GetVariable
    PushGlobalVariable
    StrictEquals
    StoreRegister 5
    Pop
    Push u
    GetVariable
    StoreRegister 6
    Pop
)",
                          root, 7);
    EXPECT_EQ(seen, (std::vector<std::string>{"6", "8", "8", "_level0", "_level0", "true", "<undefined>"}));
    EXPECT_EQ(Member(root, "z"), "zed");
    EXPECT_EQ(Member(o, "n"), "en");
    EXPECT_EQ(Member(root, "k"), "0");
}

// SetTarget2 takes its target from the stack instead of from the action, hence the extra Push
// before it.
TEST_F(KelVariablesTest, SetTarget2AndDefinitionsOutsideAFunction)
{
    Put(a, "x", 1);
    Put(root, "kept", 5);
    const auto seen = Run(R"(
    Push s:"a"
    SetTarget2
    PushStringGetVar "x"
    StoreRegister 0
    Pop
    Push s:""
    SetTarget2
    Push s:"local" i:4
    DefineLocal
    Push s:"fresh"
    DefineLocal2
    Push s:"kept"
    DefineLocal2
    PushStringGetVar "kept"
    StoreRegister 1
)",
                          root, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "5"}));
    EXPECT_EQ(Member(root, "local"), "4") << "outside a function a definition is a member of the clip";
    EXPECT_EQ(Member(root, "fresh"), "<undefined>");
    EXPECT_EQ(Member(a, "local"), "<none>") << "SetTarget2 of \"\" cleared the target";
}

TEST_F(KelVariablesTest, SettingProtoThroughSetMemberMarksTheClass)
{
    KelObject* const o = Object();
    KelObject* const base = Object();
    Put(root, "o", o);
    Put(root, "base", base);
    // This goes through a script because Put would bypass SetMember, the step that marks the
    // class. The first run uses the upper-case name and must leave the mark at 0 for the second
    // run to mean anything.
    Run(" PushStringGetVar \"o\"\n Push s:\"__PROTO__\"\n PushStringGetVar \"base\"\n SetMember", root);
    EXPECT_EQ(o->getHasClass(), 0) << "only the exact name marks it";
    Run(" PushStringGetVar \"o\"\n Push s:\"__proto__\"\n PushStringGetVar \"base\"\n SetMember", root);
    EXPECT_EQ(o->getHasClass(), 1);
    EXPECT_EQ(o->GetNativeHashVirtual()->Get__Proto__(), base);
}

// A plain object's own member answers a member read, except where a
// reserved name, a "$" text or a class member answers before it; names
// ignore case, and a name it lacks goes on along its __proto__ chain.
TEST_F(KelVariablesTest, APlainObjectsOwnMembersAnswerAfterReservedAndClassNames)
{
    KelObject* const o = Object();
    KelObject* const base = Object();
    Put(root, "o", o);
    // All four members hold 6, so a result other than 6 shows that something else answered before
    // the object's own member.
    for (const char* name : {"_root", "registerClass", "$x", "Mixed"}) Put(o, name, 6);
    Put(base, "y", 9);
    o->Set__Proto__(base);
    std::string lines;
    int reg = 0;
    for (const char* name : {"_root", "registerClass", "$x", "mIXED", "y"}) {
        lines += " PushStringGetVar \"o\"\n Push s:\"" + std::string(name) + "\"\n GetMember\n StoreRegister " +
                 std::to_string(reg++) + "\n Pop\n";
    }
    const auto seen = Run(lines, root, 5);
    EXPECT_EQ(seen[0], VarText(root));
    // What registerClass prints as is left open; the check is that the class member hides the
    // object's 6.
    EXPECT_NE(seen[1], "6");
    EXPECT_EQ(seen[2], "$x");
    EXPECT_EQ(seen[3], "6");
    EXPECT_EQ(seen[4], "9");
}

TEST_F(KelVariablesTest, HandlesKeepTheirDepthSignAndAZombieItsLastReference)
{
    // The values are chosen to catch a narrow or unsigned store: 65535 kept in 16 signed bits
    // would come back as -1, and -65536 has all its low 16 bits clear and would come back as 0.
    for (int32_t depth : {-1, 0, 5, 16384 + 300, 65535, -65536}) {
        a->setDepth(depth);
        EXPECT_EQ(a->getDepth(), depth);
    }
    // Created without Clip, because Held would take a further reference and release it again in
    // TearDown, and this test counts references exactly.
    auto* const level = new KelCIH(KelVFT_CharacterLevelInst, KelNewCharacterInst(KelVFT_CharacterLevelInst), nullptr);
    level->AddRef();
    level->setZombieSate(1);
    level->incZombieCount();
    level->incZombieCount();
    level->decZombieCount();
    EXPECT_EQ(level->getZombieCount(), 1u);
    level->Release();
    // Two increments and one decrement leave a zombie count of 1. While the zombie state is set,
    // Release does not drop the last reference, so the count stays at 1; clearing the state lets
    // the next Release drop it.
    EXPECT_EQ(level->getRefCount(), 1u) << "the zombie vector decides about the last reference";
    level->setZombieSate(0);
    level->Release();
}

}  // namespace
