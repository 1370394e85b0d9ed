// Objects, prototypes and what the value system's start-up builds: the
// eleven constructors with their prototypes, the singletons, class
// registration, interfaces and the super constructor.
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "target/external/kel/source/Kel/KelActionInterpreterNatives.h"
#include "target/external/kel/source/Kel/KelObject/KelGlobal.h"
#include "target/external/kel/source/Kel/KelObject/KelKey.h"
#include "target/external/kel/source/Kel/KelObject/KelMathObj.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeFunction.h"
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelStage.h"
#include "target/external/kel/source/Kel/KelValue/KelExtern.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Needs a started runtime, because shut-down sets the global object's pointer to null. A name that
// isn't there gives null, so callers check for that before they use the result.
KelValue* GlobalMember(const char* name)
{
    const OvStringC key(name);
    return gpGlobalGlobalObject->Lookup(&key);
}

using ObjectReference = std::tuple<const KelValue*, const KelValue*, std::string>;
// Kept at file scope because the registration callback is a plain function pointer and has no way
// to reach a test's own data. A test that records must clear it first.
std::vector<ObjectReference> gObjectReferences;

void RecordObjectReference(const KelValue* owner, KelValue* referenced, const char* name)
{
    gObjectReferences.emplace_back(owner, referenced, name);
}

class KelObjectTest : public KelRuntimeTest {
protected:
    void TearDown() override
    {
        // The callback is static and would outlive the test that set it. It is taken away before
        // the base class's TearDown, so nothing done there is recorded.
        KelValue::sReferenceRegistrationCb = nullptr;
        KelRuntimeTest::TearDown();
    }

    // Calls the registration function with the arguments on the operand
    // stack, the first on top, as a script call leaves them.
    static bool Register(std::vector<KelValue*> arguments)
    {
        // Walking the arguments backwards leaves the first one on top of the stack.
        for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) gKelActionInterpreter.stackPush(*it);
        KelValue* result = _gObjRegistrationFunc(gpUndefinedValue, static_cast<int>(arguments.size()));
        // The caller removes the arguments, whether the call was accepted or refused. Without this
        // they would still lie below those of the next call.
        gKelActionInterpreter.stackPop(static_cast<int>(arguments.size()));
        EXPECT_TRUE(result->isBoolean());
        return result->toBool();
    }
};

// The constructors share one native function, so what tells them apart is the prototype each one
// carries. The loop checks this along with the root and reference counts that keep both alive.
TEST_F(KelObjectTest, StartUpGivesElevenConstructorsEachWithItsOwnRootedPrototype)
{
    const char* const names[] = {"object",    "Array", "Sound",    "Color", "Date",  "TextFormat",
                                 "movieclip", "XML",   "LoadVars", "Error", "string"};
    // Collects the prototypes seen so far; an insert that finds its value already present means
    // that two constructors share one.
    std::set<const KelValue*> prototypes;
    for (const char* name : names) {
        KelValue* constructor = GlobalMember(name);
        ASSERT_NE(constructor, nullptr) << name;
        ASSERT_TRUE(constructor->isNativeFunction()) << name;
        EXPECT_EQ(constructor->c_nativefunction()->pFunc, &_constructorObject) << name;
        EXPECT_EQ(constructor->getGCRoot(), 1u) << name;
        EXPECT_EQ(constructor->getRefCount(), 1u) << name << ": the global object's reference";

        const KelNativeHash* members = constructor->GetNativeHashVirtual();
        KelValue* prototype = members->GetPrototype();
        ASSERT_NE(prototype, nullptr) << name;
        EXPECT_TRUE(prototype->isPrototype()) << name;
        EXPECT_EQ(prototype->getGCRoot(), 1u) << name;
        EXPECT_TRUE(prototypes.insert(prototype).second) << name << " shares a prototype";
        const bool isObject = std::string(name) == "object";
        // Object's constructor has no __proto__, and the other ten link straight to Object's
        // prototype.
        EXPECT_EQ(members->Get__Proto__(), isObject ? nullptr : gpObjectPrototype) << name;
    }
    EXPECT_EQ(GlobalMember("object")->GetNativeHashVirtual()->GetPrototype(), gpObjectPrototype);
    EXPECT_EQ(gpGlobalObjectPrototype, gpObjectPrototype);
    EXPECT_EQ(GlobalMember("movieclip")->GetNativeHashVirtual()->GetPrototype(), gpGlobalMovieclipPrototype);
    // The count is 1 for the "prototype" link of "object" plus 10 for the __proto__ links of the
    // others, so a constructor added to start-up changes this number.
    EXPECT_EQ(gpObjectPrototype->getRefCount(), 11u) << "Object's own link and ten __proto__ links";
    EXPECT_EQ(_constructorObject(gpUndefinedValue, 0), gpUndefinedValue);
}

TEST_F(KelObjectTest, ConstructorNamesAreFoundWhateverTheirCase)
{
    EXPECT_EQ(GlobalMember("OBJECT"), GlobalMember("object"));
    EXPECT_EQ(GlobalMember("MovieClip"), GlobalMember("movieclip"));
    EXPECT_EQ(GlobalMember("String"), GlobalMember("string"));
    // Two failed lookups would both be null and compare equal, so this line shows that the names
    // are really found.
    EXPECT_NE(GlobalMember("OBJECT"), nullptr);
}

TEST_F(KelObjectTest, StartUpMakesTheSingletonsRooted)
{
    const struct {
        const char* label;
        KelValue* value;
        KelVirtualFunctionTable_Indices kind;
        int32_t hashSize;  // -1: no dictionary
    } cases[] = {
        {"Math", gpGlobalMathObject, KelVFT_Math, 8},
        {"Key", gpGlobalKeyObject, KelVFT_Key, 8},
        {"Stage", gpGlobalStageObject, KelVFT_Stage, 8},
        {"global", gpGlobalGlobalObject, KelVFT_Global, 16},
        {"extension", gpGlobalExtensionObject, KelVFT_GlobalExtension, 8},
        {"String", gpGlobalStringObject, KelVFT_StringValue, -1},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.value, nullptr) << c.label;
        EXPECT_EQ(c.value->getVtblIndex(), c.kind) << c.label;
        EXPECT_EQ(c.value->getGCRoot(), 1u) << c.label;
        EXPECT_EQ(c.value->getRefCount(), 1u) << c.label;
        const KelNativeHash* members = c.value->GetNativeHashVirtual();
        // The string singleton has no member table, so its null pointer is turned into the -1 of
        // the table above.
        EXPECT_EQ(members ? members->GetHashSize() : -1, c.hashSize) << c.label;
    }
    EXPECT_STREQ(gpGlobalStringObject->str.c_str(), "");
    EXPECT_TRUE(gpUndefinedValue->isUndefined());
    // Undefined is not rooted, unlike the extern value checked next.
    EXPECT_EQ(gpUndefinedValue->getGCRoot(), 0u);
    EXPECT_EQ(gpExternValue->getGCRoot(), 1u);
    EXPECT_EQ(gpExternValue->getRefCount(), 4095u);
    EXPECT_EQ(gpValuesToRelease->GetNumValues(), 0) << "start-up ends with a drain";
}

TEST_F(KelObjectTest, StartUpWrapsTheInterpreterNativesAndFillsTheIdentities)
{
    const std::pair<KelNativeFunction*, KelNativeFunction::Entry> natives[] = {
        {gpCBsetInterval, cbCallMethod_setInterval},
        {gpCBclearInterval, cbCallMethod_clearInterval},
        {gpCBisNaN, cbCallMethod_isNaN},
        {gpCBunescape, cbCallMethod_unescape},
        {gpCBescape, cbCallMethod_escape},
        {gpCBboolean, cbCallMethod_boolean},
        {gpASSetPropFlags, cbCallMethod_ASSetPropFlags},
        {gpObjRegistrationFunc, _gObjRegistrationFunc},
    };
    // Each wrapper must hold exactly its own entry function, since swapped entries would still
    // leave every pointer set.
    for (const auto& [function, entry] : natives) {
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(function->pFunc, entry);
        EXPECT_EQ(function->getGCRoot(), 1u);
        EXPECT_EQ(function->getRefCount(), 1u);
    }

    ASSERT_NE(gpRenderingContext, nullptr);
    for (const KelMatrix* m : {&gIdentityMatrix, &gpRenderingContext->curVertexMatrix}) {
        // Copying the six fields into a vector compares the whole matrix at once: 1 for a and d, 0
        // for the rest.
        EXPECT_EQ(std::vector<float>({m->a, m->b, m->c, m->d, m->tx, m->ty}), std::vector<float>({1, 0, 0, 1, 0, 0}));
    }
    // The identity transform scales its four channels by 1 and adds 0, and the rendering context
    // has to start with the same values.
    for (const KelCXForm* t : {&gIdentityCXForm, &gpRenderingContext->curCXForm}) {
        EXPECT_EQ(std::vector<float>(t->scale, t->scale + 4), std::vector<float>(4, 1.0f));
        EXPECT_EQ(std::vector<float>(t->translate, t->translate + 4), std::vector<float>(4, 0.0f));
    }
    for (KelValue* reg : gKelActionInterpreter.apRegisters) EXPECT_EQ(reg, nullptr);
}

// Every pointer listed must be null again after shut-down, or later code could take a destroyed
// object for a live one.
TEST_F(KelObjectTest, ShutDownClearsEverySingleton)
{
    EXPECT_EQ(KelTestShutDown(), 0u);
    // The array copies the pointers' values, so it has to be filled after the shut-down call.
    const void* const pointers[] = {gpUndefinedValue,           gpExternValue,        gpGlobalMathObject,
                                    gpGlobalKeyObject,          gpGlobalStageObject,  gpGlobalGlobalObject,
                                    gpGlobalExtensionObject,    gpGlobalStringObject, gpObjectPrototype,
                                    gpGlobalMovieclipPrototype, gpRenderingContext,   gpObjRegistrationFunc,
                                    gpObjRegistrationHash,      gpCBsetInterval,      gpASSetPropFlags};
    for (const void* pointer : pointers) EXPECT_EQ(pointer, nullptr);
    // The fake host counts the blocks it has handed out, and 0 means that shut-down gave all of
    // them back.
    EXPECT_EQ(FakeKelHost::sBlocks, 0);
    // Starts the runtime again, because the fixture's TearDown still runs after this body.
    KelTestStartUp(KelInitParmsT(), false);
}

TEST_F(KelObjectTest, FlagsAreKeptApart)
{
    auto* object = new KelObject(KelVFT_Object, 8);
    KelValue* asValue = object;
    EXPECT_EQ(asValue->getHasClass(), 0);
    EXPECT_EQ(object->getInMainInst(), 0);
    // Any value other than zero is stored as 1: 5 reads back as 1 here, and so does the 2 given to
    // setInMainInst below.
    asValue->setHasClass(5);
    EXPECT_EQ(asValue->getHasClass(), 1);
    EXPECT_EQ(object->getInMainInst(), 0);
    object->setInMainInst(2);
    // Clearing one flag while the other is set shows that the write leaves its neighbour alone.
    asValue->setHasClass(0);
    EXPECT_EQ(asValue->getHasClass(), 0);
    EXPECT_EQ(object->getInMainInst(), 1);
    EXPECT_EQ(KelInteger::Create(1)->getHasClass(), 0) << "values without the flag answer 0";
}

// The object has no members of its own, so "registerClass" is answered by objectMemberLookup
// itself. That comparison is by exact case, unlike the lookup of constructor names in the global
// object.
TEST_F(KelObjectTest, AnObjectAnswersRegisterClassInExactCaseOnly)
{
    auto* object = new KelObject(KelVFT_Object, 8);
    const struct {
        const char* name;
        KelValue* expected;
    } cases[] = {{"registerClass", gpObjRegistrationFunc}, {"registerclass", nullptr}, {"prototype", nullptr}};
    for (const auto& c : cases) {
        const OvStringC name(c.name);
        EXPECT_EQ(object->objectMemberLookup(object, &name), c.expected) << c.name;
    }
}

// The refused calls cover one argument, a name that is not a string, and three arguments. They
// come first so that the table can be seen to be missing until a call succeeds.
TEST_F(KelObjectTest, RegisterClassStoresAndRemovesNamesWithExactlyTwoArguments)
{
    auto* constructor = new KelObject(KelVFT_Object, 8);
    KelString* name = KelString::Create("Widget");
    EXPECT_FALSE(Register({name}));
    EXPECT_EQ(gpObjRegistrationHash, nullptr) << "a refused call makes no table";
    EXPECT_FALSE(Register({KelInteger::Create(3), constructor}));
    EXPECT_FALSE(Register({name, constructor, constructor}));

    EXPECT_TRUE(Register({name, constructor}));
    ASSERT_NE(gpObjRegistrationHash, nullptr);
    // Registered as "Widget" and looked up as "widget", so the table ignores case.
    const OvStringC key("widget");
    EXPECT_EQ(gpObjRegistrationHash->Lookup(&key), constructor);
    // The only reference is the table's own; the stack has let go of its share by now.
    EXPECT_EQ(constructor->getRefCount(), 1u);

    // Undefined in place of a constructor removes the name, and with it the table's reference. The
    // object's count can still be read at 0 afterwards, so a plain object is not deleted at the
    // moment its last reference goes.
    EXPECT_TRUE(Register({name, gpUndefinedValue}));
    EXPECT_EQ(gpObjRegistrationHash->Lookup(&key), nullptr);
    EXPECT_EQ(constructor->getRefCount(), 0u);
}

TEST_F(KelObjectTest, AnObjectImplementsWhatLiesOnItsProtoChain)
{
    auto* iface = new KelObject(KelVFT_Object, 8);
    auto* middle = new KelObject(KelVFT_Object, 8);
    auto* object = new KelObject(KelVFT_Object, 8);
    auto* other = new KelObject(KelVFT_Object, 8);
    object->Set__Proto__(iface);
    EXPECT_TRUE(object->DoesImplementObject(iface));
    EXPECT_FALSE(object->DoesImplementObject(other));
    EXPECT_FALSE(object->DoesImplementObject(object)) << "the chain starts at the object's __proto__";
    // Puts a link in between, so that iface is now two steps away: object, middle, iface. A check
    // of the direct __proto__ alone would pass the first expectation and fail the last.
    object->Set__Proto__(middle);
    middle->Set__Proto__(iface);
    EXPECT_TRUE(object->DoesImplementObject(iface));
}

// The super constructor is kept outside the member table but reached by name through the same
// member calls, so it has to take part in setting, lookup, reference reporting and destruction on
// its own.
TEST_F(KelObjectTest, APrototypeKeepsItsSuperConstructorUnderItsExactName)
{
    auto* prototype = new KelPrototype();
    EXPECT_FALSE(prototype->IsReleaseAtEnd()) << "kept by its creator from birth";
    EXPECT_FALSE(prototype->GetAllowDelayedDeletion());
    EXPECT_EQ(prototype->GetNativeHashVirtual()->GetHashSize(), 8);
    auto* first = new KelObject(KelVFT_Object, 8);
    auto* second = new KelObject(KelVFT_Object, 8);
    const OvStringC name("__constructor__");
    const OvStringC otherCase("__Constructor__");

    // The result 1 says that the name was taken as the super constructor. The other spelling gives
    // 0 below and leaves the stored value as it was.
    EXPECT_EQ(prototype->objectMemberSet(prototype, &name, first), 1);
    EXPECT_EQ(prototype->objectMemberLookup(prototype, &name), first);
    EXPECT_EQ(prototype->GetSuperConstructor(), first);
    EXPECT_EQ(prototype->objectMemberSet(prototype, &otherCase, second), 0);
    EXPECT_EQ(prototype->objectMemberLookup(prototype, &otherCase), nullptr);
    EXPECT_EQ(first->getRefCount(), 1u);

    // Replacing the value must drop the reference to the old one as well as take one to the new.
    prototype->SetSuperConstructor(second);
    EXPECT_EQ(first->getRefCount(), 0u);
    EXPECT_EQ(second->getRefCount(), 1u);

    KelInteger* member = KelInteger::Create(1);
    const OvStringC memberName("m");
    prototype->GetNativeHashVirtual()->Set(&memberName, member);
    // Emptied just before the callback is set, so the list holds what this one RegisterReferences
    // call reports.
    gObjectReferences.clear();
    KelValue::sReferenceRegistrationCb = RecordObjectReference;
    prototype->RegisterReferences();
    // The order counts in this comparison: the table's members come first, then the super
    // constructor under a fixed label that differs from its script name.
    EXPECT_EQ(gObjectReferences,
              (std::vector<ObjectReference>{{prototype, member, "m"}, {prototype, second, "SuperConstructor"}}));

    // Drops the member table's references as well as the super constructor's, which the two counts
    // of 0 below confirm.
    prototype->DestroyGCPointers();
    EXPECT_EQ(prototype->GetSuperConstructor(), nullptr);
    EXPECT_EQ(second->getRefCount(), 0u);
    EXPECT_EQ(member->getRefCount(), 0u);
    // Taken right before the last release, so that the difference of 1 can only be the prototype
    // itself.
    const uint32_t before = gpGCPoolManager->GetItemsAllocated();
    prototype->AddRef();
    // The count goes from 0 to 1 and back to 0, and the prototype is deleted here. The pointer
    // must not be used after this line.
    prototype->Release();
    EXPECT_EQ(gpGCPoolManager->GetItemsAllocated(), before - 1) << "a release to zero deletes it at once";
}

}  // namespace
