// The built-in member scheme: exact member indexes, method objects made on
// first use and shared by every instance, the class-ordered release of the
// caches, the text of a native function, and the type tests and views.
#include "target/external/kel/source/Kel/KelObject/KelKey.h"
#include "target/external/kel/source/Kel/KelObject/KelMathObj.h"
#include "target/external/kel/source/Kel/KelObject/KelMemberIndex.h"
#include "target/external/kel/source/Kel/KelObject/KelNativeMethodCache.h"
#include "target/external/kel/source/Kel/KelObject/KelObjRegistration.h"
#include "target/external/kel/source/Kel/KelObject/KelPrototype.h"
#include "target/external/kel/source/Kel/KelObject/KelStage.h"
#include "target/external/kel/source/Kel/string/KelString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <cstdio>
#include <string>

namespace {

// The tests follow a built-in member from its name to an id in a constant index, and from the id
// to a method object in a static cache. ProbeList puts the two together as a class with one
// property and two method slots, while gLateMethods adds a second class so that the order of a
// clean can be seen. The probe routines all return undefined, because they serve as entries to
// compare and not for their result. The last tests leave the caches and check type tests, views,
// own-member lookup and the index alone.
KelValue* ProbeJoin(KelValue*, int)
{
    return gpUndefinedValue;
}
KelValue* ProbePush(KelValue*, int)
{
    return gpUndefinedValue;
}

// A built-in class as the runtime's classes are made: a "length" property,
// and "join" and "toString" answering one method object.
class ProbeList final : public KelObject {
public:
    // Member ids start at 1 and are what the index answers, while Method numbers the cache slots
    // from 0. There are four names but only two slots, and kMethods is the slot count.
    enum Member { kLength = 1, kJoin, kPush, kToString };
    enum Method { kJoinMethod, kPushMethod, kMethods };

    ProbeList() : KelObject(KelVFT_Array, 8) {}

    // The name goes to the index first, and only a name it lacks reaches the base class. kJoin and
    // kToString both take the default case, so either name asks for slot kJoinMethod and gets the
    // same object. A null target is turned away before the index is asked.
    KelValue* objectMemberLookup(KelValue* target, const OvStringC* name) const override
    {
        if (target == nullptr) return nullptr;
        const KelMemberIndexEntry* member = kMembers.in_word_set(name->c_str(), name->GetLength());
        if (member == nullptr) return KelObject::objectMemberLookup(target, name);
        switch (member->id) {
            case kLength:
                return KelInteger::Create(mnLength);
            case kPush:
                return sMethods.Get(kPushMethod, ProbePush);
            default:
                return sMethods.Get(kJoinMethod, ProbeJoin);
        }
    }

    static void CleanNativeFunctions() { sMethods.Clean(); }

    // Read at each lookup of "length", so a change shows in the next value and not in one already
    // handed out.
    int32_t mnLength = 3;
    // Static, so every ProbeList shares one method object per slot.
    static constinit inline KelNativeMethods<kMethods> sMethods{KelNativeClass_Array};

private:
    static constexpr KelMemberIndexEntry kEntries[] = {
        {"length", kLength}, {"join", kJoin}, {"push", kPush}, {"toString", kToString}};
    static constexpr KelMemberIndex kMembers{kEntries};
};

// A second class, cleaned after the first by its class order.
KelValue* LateMethod(KelValue*, int)
{
    return gpUndefinedValue;
}
// Its one slot is filled before ProbeList's in the ordering test, yet released after them.
constinit KelNativeMethods<1> gLateMethods{KelNativeClass_Error};

// Passes the object as its own this value, so the lookup does not stop at the null target check.
KelValue* Member(KelValue* on, const char* name)
{
    const OvStringC key(name);
    return on->objectMemberLookup(on, &key);
}

using KelNativeFunctionTest = KelRuntimeTest;

TEST_F(KelNativeFunctionTest, TwoNamesOfOneSlotOnTwoObjectsGiveOneRootedFunctionObject)
{
    auto* first = new ProbeList();
    auto* second = new ProbeList();
    KelValue* join = Member(first, "join");
    ASSERT_NE(join, nullptr);
    ASSERT_TRUE(join->isNativeFunction());
    EXPECT_EQ(join->c_nativefunction()->pFunc, &ProbeJoin);
    EXPECT_EQ(Member(second, "toString"), join);
    EXPECT_EQ(Member(second, "join"), join);
    EXPECT_EQ(join->getGCRoot(), 1u);
    EXPECT_EQ(join->getRefCount(), 1u) << "the cache's one reference";
    EXPECT_NE(Member(first, "push"), join);
}

TEST_F(KelNativeFunctionTest, NamesThatDifferInCaseFallThrough)
{
    auto* list = new ProbeList();
    // Besides wrong case, the list has a prefix of a member name, a name with one letter too many
    // and the empty name.
    for (const char* name : {"Length", "JOIN", "tostring", "joi", "joinx", ""}) {
        EXPECT_EQ(Member(list, name), nullptr) << '"' << name << '"';
    }
    EXPECT_EQ(Member(list, "registerClass"), gpObjRegistrationFunc) << "then the object's own hook";
    const OvStringC length("length");
    EXPECT_EQ(list->objectMemberLookup(nullptr, &length), nullptr) << "no this value, no built-in member";
}

TEST_F(KelNativeFunctionTest, EachPropertyReadGivesAFreshValue)
{
    auto* list = new ProbeList();
    KelValue* first = Member(list, "length");
    ASSERT_TRUE(first->isInteger());
    EXPECT_EQ(first->c_integer()->GetInt(), 3);
    list->mnLength = 4;
    KelValue* second = Member(list, "length");
    EXPECT_NE(second, first);
    EXPECT_EQ(second->c_integer()->GetInt(), 4);
}

TEST_F(KelNativeFunctionTest, AfterCleanAllALookupMakesAFreshObject)
{
    auto* list = new ProbeList();
    KelValue* before = Member(list, "join");
    // The ID is noted before the clean, so the later comparison needs nothing from the released
    // object.
    const uint32_t serial = before->getID();
    CleanAllNativeFunctions();
    EXPECT_EQ(before->getRefCount(), 0u);
    EXPECT_TRUE(before->IsReleaseAtEnd()) << "released, waiting for the drain";

    KelValue* after = Member(list, "join");
    EXPECT_NE(after->getID(), serial);
    EXPECT_EQ(after->getRefCount(), 1u);
    EXPECT_EQ(after->getGCRoot(), 1u);
}

TEST_F(KelNativeFunctionTest, CleanAllReleasesTheClassesInTheirOrder)
{
    // The methods are made in the order late, push, join, the reverse of the order expected from
    // the clean. Creation order therefore cannot pass for class and slot order.
    KelNativeFunction* late = gLateMethods.Get(0, LateMethod);
    auto* list = new ProbeList();
    KelValue* push = Member(list, "push");
    KelValue* join = Member(list, "join");
    // Empties the list of values already waiting, so that entries 0 to 2 below can come only from
    // the clean. The three methods survive this because their caches hold a reference to them.
    gpValuesToRelease->ReleaseValues();
    CleanAllNativeFunctions();
    ASSERT_EQ(gpValuesToRelease->GetNumValues(), 3);
    EXPECT_EQ(gpValuesToRelease->GetAt(0), join) << "the first class, its methods in order";
    EXPECT_EQ(gpValuesToRelease->GetAt(1), push);
    EXPECT_EQ(gpValuesToRelease->GetAt(2), late);
    CleanAllNativeFunctions();
    EXPECT_EQ(gpValuesToRelease->GetNumValues(), 3) << "nothing is released twice";
}

TEST_F(KelNativeFunctionTest, ANativeFunctionShowsItsRoutinesNumberNotItsAddress)
{
    // Each call makes a new function object, so equal texts show that the text depends on the
    // routine and not on the object.
    auto text = [](KelNativeFunction::Entry entry) {
        OvStringC out;
        (new KelNativeFunction(entry))->toString(out);
        return std::string(out.c_str());
    };
    const uint32_t join = KelNativeRoutineNumber(ProbeJoin);
    // The text takes 28 characters, eight of them zero-padded hex digits, and 29 bytes with its
    // terminator.
    char expected[32];
    std::snprintf(expected, sizeof expected, "[native function 0x%08x]", join);
    EXPECT_EQ(text(ProbeJoin), expected);
    EXPECT_EQ(text(ProbeJoin), text(ProbeJoin));
    EXPECT_NE(text(ProbeJoin), text(ProbePush));
    EXPECT_EQ(KelNativeRoutineNumber(ProbeJoin), join) << "a routine keeps its number";
}

TEST_F(KelNativeFunctionTest, KindTestsAnswerForDefinedValuesOfTheirKind)
{
    using Test = bool (*)(const KelValue*);
    KelString* string = KelString::Create("s");
    // The order matters: the table below and the checks after the loop pick values by their index.
    KelValue* values[] = {string,
                          KelInteger::Create(1),
                          KelFloat::Create(1.0f),
                          KelBoolean::Create(true),
                          new KelObject(KelVFT_Object, 8),
                          new KelPrototype(),
                          new KelMathObj(),
                          new KelKey(),
                          new KelStage()};
    // Each row names the single value its test must accept. A null answersTrue means that none of
    // the nine values is of that kind.
    const struct {
        const char* label;
        Test test;
        const KelValue* answersTrue;
    } tests[] = {
        {"isString", [](const KelValue* v) { return v->isString(); }, values[0]},
        {"isInteger", [](const KelValue* v) { return v->isInteger(); }, values[1]},
        {"isFloat", [](const KelValue* v) { return v->isFloat(); }, values[2]},
        {"isBoolean", [](const KelValue* v) { return v->isBoolean(); }, values[3]},
        {"isObject", [](const KelValue* v) { return v->isObject(); }, values[4]},
        {"isPrototype", [](const KelValue* v) { return v->isPrototype(); }, values[5]},
        {"isMath", [](const KelValue* v) { return v->isMath(); }, values[6]},
        {"isKey", [](const KelValue* v) { return v->isKey(); }, values[7]},
        {"isStage", [](const KelValue* v) { return v->isStage(); }, values[8]},
        {"isArray", [](const KelValue* v) { return v->isArray(); }, nullptr},
        {"isNativeFunction", [](const KelValue* v) { return v->isNativeFunction(); }, nullptr},
    };
    for (const auto& t : tests) {
        // Each of the 11 tests meets all 9 values, so a test that accepts too much fails as well.
        // For example, isObject must be true for the plain object and false for the prototype,
        // math, key and stage objects.
        for (const KelValue* value : values) {
            EXPECT_EQ(t.test(value), value == t.answersTrue) << t.label << " of kind " << value->getVtblIndex();
        }
    }
    // Done after the loop, because the isObject row there needs this value to be defined.
    values[4]->setIsDefined(false);
    EXPECT_FALSE(values[4]->isObject()) << "an undefined value is of no class";
    EXPECT_EQ(string->c_string(), string);
    EXPECT_EQ(values[6]->c_math(), values[6]);
    values[5]->ForceDelete();
}

TEST_F(KelNativeFunctionTest, AnObjectLooksUpItsOwnMembersOnly)
{
    auto* base = new KelObject(KelVFT_Object, 8);
    auto* object = new KelObject(KelVFT_Object, 8);
    // The link is set to show that Lookup does not follow it: "inherited" is stored in base and is
    // not found through object.
    object->Set__Proto__(base);
    KelValue* own = KelInteger::Create(1);
    const OvStringC name("Own");
    const OvStringC inherited("inherited");
    object->Set(&name, own);
    base->Set(&inherited, own);
    // Members that were set are found whatever their case, unlike the built-in names in a class's
    // index.
    const OvStringC lower("own");
    EXPECT_EQ(object->Lookup(&lower), own);
    EXPECT_EQ(object->Lookup(&inherited), nullptr);
}

// The index is tested on its own, without the runtime fixture. Its entries are listed out of order
// and mix lengths from 1 to 10.
TEST(KelMemberIndexTest, MatchesWholeNamesExactly)
{
    // Two long names alike in their first eight bytes, and one of eight.
    static constexpr KelMemberIndexEntry kEntries[] = {{"b", 2},          {"abc", 1},         {"ab", 3},
                                                       {"abcd", 4},       {"abcdefghij", 5},  {"abcdefghik", 6},
                                                       {"abcdefgh", 7}};
    static constexpr KelMemberIndex kIndex{kEntries};
    // The length is given apart from the text and decides where the name ends. "abcdef" with
    // length 3 is therefore "abc" and gives 1, and "abcdefghijk" with length 10 gives 5. Near
    // misses differ in one place: "abcdefghix" in its last byte, "bbcdefghij" in its first, and
    // "abcdefghi" by being one byte short of two entries.
    const struct {
        const char* name;
        size_t length;
        int32_t id;  // 0: none
    } cases[] = {{"abc", 3, 1},        {"b", 1, 2},          {"ab", 2, 3},         {"abcd", 4, 4},
                 {"abcde", 5, 0},      {"", 0, 0},           {"ABC", 3, 0},        {"abx", 3, 0},
                 {"abcdef", 3, 1},     {"a", 1, 0},          {"abcdefghij", 10, 5}, {"abcdefghik", 10, 6},
                 {"abcdefghix", 10, 0}, {"abcdefgh", 8, 7},  {"abcdefgx", 8, 0},   {"abcdefghijk", 10, 5},
                 {"abcdefghi", 9, 0},  {"bbcdefghij", 10, 0}};
    for (const auto& c : cases) {
        const KelMemberIndexEntry* entry = kIndex.in_word_set(c.name, c.length);
        // No entry has the id 0, so 0 can stand for a lookup that found nothing.
        EXPECT_EQ(entry ? entry->id : 0, c.id) << '"' << std::string(c.name, c.length) << '"';
    }
}

}  // namespace
