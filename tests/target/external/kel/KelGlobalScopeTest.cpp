// The global scope and name resolution: findChild's reserved words and its
// search order, the global object under its extension, the extern object,
// the MovieClip chain test, and walks along a __proto__ cycle.
#include "target/external/kel/source/Kel/KelObject/KelGlobal.h"
#include "target/external/kel/source/Kel/KelObject/KelKey.h"
#include "target/external/kel/source/Kel/KelObject/KelMathObj.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelStage.h"
#include "target/external/kel/source/Kel/KelValue/KelExtern.h"
#include "target/external/kel/source/Kel/KelValue/KelProtoChain.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// Without a context the search starts at the value itself. The result is null when no member,
// global or reserved word answers to the name.
KelValue* Find(KelValue* on, const char* name, KelValue* context = nullptr)
{
    const OvStringC key(name);
    return on->findChild(&key, context);
}

void Put(KelObject* owner, const char* name, KelValue* value)
{
    const OvStringC key(name);
    owner->Set(&key, value);
}

KelObject* NewObject()
{
    return new KelObject(KelVFT_Object, 8);
}

// The host's slot takes a plain function, which cannot carry state of its own, so the calls are
// collected in a global that the test clears first.
std::vector<std::pair<std::string, std::string>> gExternSets;

void RecordExternSet(char* name, char* value)
{
    // Copies both texts into strings, so the record stays valid whatever happens to the caller's
    // buffers after the call.
    gExternSets.emplace_back(name, value);
}

using KelGlobalScopeTest = KelRuntimeTest;

TEST_F(KelGlobalScopeTest, ReservedWordsNameTheSingletonsAndLevels)
{
    // The levels are requested before the lookups, so that the table has pointers to compare the
    // results with.
    KelValue* const level3 = _KelGetAnimationAtLevel(3);
    KelValue* const level24 = _KelGetAnimationAtLevel(24);
    KelValue* const level0 = _KelGetAnimationAtLevel(0);
    auto* object = NewObject();
    // On a plain object _parent and _target give null, that is no answer at all, while Mouse gives
    // the undefined value. A caller has to tell the two apart.
    const struct {
        const char* name;
        KelValue* expected;
    } cases[] = {
        {"_level3", level3},
        {"_level24", level24},
        {"_root", level0},
        {"_parent", nullptr},
        {"_target", nullptr},
        {"Mouse", gpUndefinedValue},
        {"Key", gpGlobalKeyObject},
        {"Math", gpGlobalMathObject},
        {"Stage", gpGlobalStageObject},
        {"String", gpGlobalStringObject},
        {"_global", gpGlobalGlobalObject},
        {"extern", gpExternValue},
    };
    for (const auto& c : cases) EXPECT_EQ(Find(object, c.name), c.expected) << c.name;

    // A level nothing asked for yet is made at its depth, once.
    auto* const level7 = static_cast<KelCIH*>(Find(object, "_level7"));
    ASSERT_NE(level7, nullptr);
    EXPECT_TRUE(level7->isLevelInst());
    EXPECT_EQ(level7->getDepth(), 7);
    // Asking again has to return the same clip, so the first lookup did not just create a level
    // but also stored it.
    EXPECT_EQ(Find(object, "_level7"), level7);
}

TEST_F(KelGlobalScopeTest, AReservedWordInAnotherCaseIsSearchedAmongMembers)
{
    // Level 3 has to exist, or the lookup of _LEVEL3 could not show that it passes over the level
    // and finds the member instead.
    ASSERT_NE(_KelGetAnimationAtLevel(3), nullptr);
    auto* object = NewObject();
    KelInteger* member = KelInteger::Create(3);
    Put(object, "_LEVEL3", member);
    EXPECT_EQ(Find(object, "_LEVEL3"), member);
    EXPECT_EQ(Find(object, "MATH"), nullptr);
    EXPECT_EQ(Find(object, "_level25"), nullptr) << "not a reserved word, and no member";
}

TEST_F(KelGlobalScopeTest, ANameIsSoughtInTheContextItsChainTheExtensionThenTheGlobals)
{
    auto* base = NewObject();
    auto* object = NewObject();
    object->Set__Proto__(base);
    KelValue* own = KelInteger::Create(1);
    KelValue* inherited = KelInteger::Create(2);
    KelValue* extension = KelInteger::Create(3);
    KelValue* global = KelInteger::Create(4);
    Put(object, "x", own);
    Put(base, "x", inherited);
    Put(base, "y", inherited);
    Put(gpGlobalExtensionObject, "y", extension);
    Put(gpGlobalExtensionObject, "z", extension);
    Put(gpGlobalGlobalObject, "z", global);
    Put(gpGlobalGlobalObject, "w", global);

    // Each name lies in two neighbouring places and the nearer one has to win: y is in the base
    // and the extension, z in the extension and the globals. "X" finds the member x, so case does
    // not matter for members.
    const struct {
        const char* name;
        KelValue* expected;
    } cases[] = {{"X", own}, {"y", inherited}, {"z", extension}, {"w", global}, {"v", nullptr}};
    for (const auto& c : cases) EXPECT_EQ(Find(object, c.name), c.expected) << c.name;

    EXPECT_EQ(Find(NewObject(), "x", object), own) << "a context given is searched in place of the value";
    EXPECT_EQ(Find(gpGlobalGlobalObject, "object"), Find(object, "OBJECT")) << "constructors are globals";
    auto* gone = NewObject();
    Put(gone, "x", own);
    gone->setIsDefined(false);
    EXPECT_EQ(Find(gone, "x"), nullptr) << "an undefined context answers nothing";
    EXPECT_EQ(Find(gone, "Math"), gpGlobalMathObject) << "reserved words come first";
}

TEST_F(KelGlobalScopeTest, AGlobalNamedByTheExtensionCannotBeOverwritten)
{
    KelValue* fixed = KelInteger::Create(1);
    KelValue* attempt = KelInteger::Create(2);
    Put(gpGlobalExtensionObject, "platform", fixed);
    const OvStringC name("PLATFORM");
    // The setter answers 1 for the ignored write as well as for the real one below, so its result
    // does not tell whether the value was stored. The name also matches in another case.
    EXPECT_EQ(gpGlobalGlobalObject->objectMemberSet(gpGlobalGlobalObject, &name, attempt), 1);
    // Lookup shows what the global object itself stores, while objectMemberLookup also asks the
    // extension. That is why the two differ for the same name.
    EXPECT_EQ(gpGlobalGlobalObject->Lookup(&name), nullptr) << "the assignment was ignored";
    EXPECT_EQ(gpGlobalGlobalObject->objectMemberLookup(gpGlobalGlobalObject, &name), fixed);

    const OvStringC unclaimed("score");
    EXPECT_EQ(gpGlobalGlobalObject->objectMemberSet(gpGlobalGlobalObject, &unclaimed, attempt), 1);
    EXPECT_EQ(gpGlobalGlobalObject->objectMemberLookup(gpGlobalGlobalObject, &unclaimed), attempt);
    // The one reference belongs to the member "score", so the ignored write to "PLATFORM" did not
    // keep one on the value.
    EXPECT_EQ(attempt->getRefCount(), 1u);

    Put(gpGlobalExtensionObject, "score", gpUndefinedValue);
    EXPECT_EQ(gpGlobalGlobalObject->objectMemberLookup(gpGlobalGlobalObject, &unclaimed), attempt)
        << "an undefined extension member leaves the global's own";
}

TEST_F(KelGlobalScopeTest, AnExternSetHandsNameAndTextToTheHost)
{
    gExternSets.clear();
    gKelFuncs.pfnSetExternVariable = RecordExternSet;
    const OvStringC name("lives");
    // The host gets the value as text with six decimals, so 2.5 arrives as "2.500000". Undefined
    // arrives as an empty text.
    EXPECT_EQ(gpExternValue->objectMemberSet(gpExternValue, &name, KelFloat::Create(2.5f)), 1);
    EXPECT_EQ(gpExternValue->objectMemberSet(gpExternValue, &name, gpUndefinedValue), 1);
    EXPECT_EQ(gExternSets, (std::vector<std::pair<std::string, std::string>>{{"lives", "2.500000"}, {"lives", ""}}));

    // With the slot empty the write must still answer 1 and must not call through the null
    // pointer.
    gKelFuncs.pfnSetExternVariable = nullptr;
    EXPECT_EQ(gpExternValue->objectMemberSet(gpExternValue, &name, KelFloat::Create(3.0f)), 1)
        << "a host without the slot consumes the write";
}

TEST_F(KelGlobalScopeTest, OnlyTheMovieClipPrototypeBeforeObjectsMakesAClip)
{
    auto* clip = NewObject();
    auto* derived = NewObject();
    auto* plain = NewObject();
    clip->Set__Proto__(gpGlobalMovieclipPrototype);
    // Puts one more object between the value and the clip prototype, so the test covers a chain of
    // two links as well as a direct one.
    derived->Set__Proto__(clip);
    plain->Set__Proto__(gpObjectPrototype);
    EXPECT_TRUE(gpGlobalMovieclipPrototype->isMCInParentChain());
    EXPECT_TRUE(clip->isMCInParentChain());
    EXPECT_TRUE(derived->isMCInParentChain());
    EXPECT_FALSE(plain->isMCInParentChain());
    EXPECT_FALSE(KelInteger::Create(1)->isMCInParentChain());

    // Object's prototype ends the search even when the clip prototype lies beyond it.
    gpObjectPrototype->GetNativeHashVirtual()->Set__Proto__(gpGlobalMovieclipPrototype);
    EXPECT_FALSE(plain->isMCInParentChain());
    // Takes the link out again, since Object's prototype is shared and the change would otherwise
    // last into the tear-down.
    gpObjectPrototype->GetNativeHashVirtual()->Unset__Proto__();
}

TEST_F(KelGlobalScopeTest, EveryWalkAlongAProtoCycleEnds)
{
    auto* a = NewObject();
    auto* b = NewObject();
    a->Set__Proto__(b);
    // From here the chain runs a, b, a and so on without a null at its end, so a walk that waits
    // for null would never return.
    b->Set__Proto__(a);
    EXPECT_EQ(Find(a, "missing"), nullptr);
    EXPECT_FALSE(a->isMCInParentChain());
    EXPECT_FALSE(a->DoesImplementObject(NewObject()));
    EXPECT_TRUE(a->DoesImplementObject(a)) << "a lies on its own chain through b";
    // Cuts the cycle before the tear-down, so that the two objects no longer refer to each other.
    a->Set__Proto__(nullptr);
}

TEST_F(KelGlobalScopeTest, TheWalkFollowsAtMost256Links)
{
    // Ends up with kMaxProtoLinks + 2 objects, two more than the limit, so there is one object
    // exactly at the limit and one just past it.
    std::vector<KelObject*> chain{NewObject()};
    for (int i = 0; i < kMaxProtoLinks + 1; ++i) {
        chain.push_back(NewObject());
        chain[chain.size() - 2]->Set__Proto__(chain.back());
    }
    KelValue* near = KelInteger::Create(1);
    KelValue* far = KelInteger::Create(2);
    // With a limit of 256, chain[256] is reached after 256 links and is still searched. chain[257]
    // would need one link more, so "far" is not found.
    Put(chain[kMaxProtoLinks], "near", near);
    Put(chain[kMaxProtoLinks + 1], "far", far);
    EXPECT_EQ(Find(chain[0], "near"), near);
    EXPECT_EQ(Find(chain[0], "far"), nullptr);
}

TEST_F(KelGlobalScopeTest, ThisIsTheTopOfTheThisStackUnlessAValueInheritsFromIt)
{
    auto* top = NewObject();
    auto* heir = NewObject();
    auto* stranger = NewObject();
    auto* with = NewObject();
    heir->Set__Proto__(top);
    with->Set__Proto__(top);
    EXPECT_EQ(Find(stranger, "this"), nullptr) << "no script runs";

    // With an entry on the stack, an unrelated value gets that entry as "this". The heir has the
    // entry on its own chain and gets itself instead.
    gKelActionInterpreter.thisStack.push(top);
    EXPECT_EQ(Find(top, "this"), top);
    EXPECT_EQ(Find(stranger, "this"), top);
    EXPECT_EQ(Find(heir, "this"), heir);
    // The with object inherits from the top entry, so it takes over as "this", even for the heir
    // that answered for itself a moment ago.
    gKelActionInterpreter.withStack.push(with);
    EXPECT_EQ(Find(stranger, "this"), with);
    EXPECT_EQ(Find(heir, "this"), with);
    // Both entries are removed by hand, because no script run is there to unwind them and the
    // interpreter is shared beyond this test.
    gKelActionInterpreter.withStack.pop();
    gKelActionInterpreter.thisStack.pop();
}

TEST_F(KelGlobalScopeTest, OnlyTheKindsOfConstructiblesCanCreateObjects)
{
    const std::vector<KelVirtualFunctionTable_Indices> creators = {
        KelVFT_StringValue,  KelVFT_NativeFunction,  KelVFT_Sound,
        KelVFT_Array,        KelVFT_ScriptColour,    KelVFT_Object,
        KelVFT_Date,         KelVFT_MovieClip,       KelVFT_Xml,
        KelVFT_LoadVars,     KelVFT_TextFormat,      KelVFT_Error,
        KelVFT_StringObject, KelVFT_ScriptFunction1, KelVFT_ScriptFunction2,
    };
    auto* value = NewObject();
    for (int kind = 0; kind < KelVFT_NumVFTs; ++kind) {
        // Only the kind changes and the C++ object stays the same, so the answer has to come from
        // the index alone. Going through every index also catches a kind wrongly added to the
        // list.
        value->setVtblIndex(static_cast<KelVirtualFunctionTable_Indices>(kind));
        const bool expected = std::find(creators.begin(), creators.end(), kind) != creators.end();
        EXPECT_EQ(value->CanCreateScriptObject(), expected) << "kind " << kind;
    }
    // Gives the object its real kind back, so that whatever handles it later does not take it for
    // the last kind tried.
    value->setVtblIndex(KelVFT_Object);
}

}  // namespace
