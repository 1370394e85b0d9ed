// The Array class itself: construction, slots and growth, the member hooks,
// its text, its shared method objects, the collector's view of it, and the
// interface list that classes keep in an array.
#include "target/external/kel/source/Kel/KelGC.h"
#include "target/external/kel/source/Kel/KelObject/KelArrayMethods.h"
#include "target/external/kel/source/Kel/KelObject/KelObject.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSizes.h"
#include "tests/target/external/kel/KelArrayFixture.h"

#include <climits>
#include <string>
#include <tuple>

namespace {

// new Array with its arguments on the operand stack, as object creation leaves them.
KelArray* NewArray(const std::vector<KelValue*>& arguments)
{
    // Pushing from last to first leaves the first argument on top of the stack. NewFromArguments
    // only reads the arguments, so the pop afterwards removes exactly as many as were pushed.
    for (auto it = arguments.rbegin(); it != arguments.rend(); ++it) gKelActionInterpreter.stackPush(*it);
    KelArray* array = KelArray::NewFromArguments(static_cast<int>(arguments.size()));
    gKelActionInterpreter.stackPop(static_cast<int>(arguments.size()));
    return array;
}

// The array is passed as its own this value, which the built-in names need in order to match. A
// null answer means that there is no such member, as opposed to a member that reads undefined.
KelValue* ReadMember(KelArray* array, const char* name)
{
    const OvStringC key(name);
    return array->objectMemberLookup(array, &key);
}

TEST_F(KelArrayTest, NewArrayTakesOneWholeNumberAsTheLengthAndAnythingElseAsElements)
{
    // A length of 3 stores the undefined value in the last slot and leaves the slots before it as
    // holes. 3.0 counts as whole, while 2.5 becomes an element. The integer -1 becomes an element
    // too, whereas -2.0 gives an empty array, as does a length above the cap.
    const struct {
        const char* label;
        std::vector<KelValue*> arguments;
        Texts slots;
    } cases[] = {
        {"3", {KelInteger::Create(3)}, {"_", "_", "undefined"}},
        {"3.0", {KelFloat::Create(3.0f)}, {"_", "_", "undefined"}},
        {"2.5", {KelFloat::Create(2.5f)}, {"2.500000"}},
        {"-1", {KelInteger::Create(-1)}, {"-1"}},
        {"0", {KelInteger::Create(0)}, {}},
        {"-2.0", {KelFloat::Create(-2.0f)}, {}},
        {"the cap + 1", {KelInteger::Create(KelArray::kMaxLength + 1)}, {}},
        {"2^24 - 1", {KelInteger::Create((1 << 24) - 1)}, {}},
        {"\"3\"", {KelString::Create("3")}, {"3"}},
        {"no arguments", {}, {}},
        {"3, 4", {KelInteger::Create(3), KelInteger::Create(4)}, {"3", "4"}},
    };
    for (const auto& c : cases) {
        KelArray* array = NewArray(c.arguments);
        EXPECT_EQ(Slots(array), c.slots) << c.label;
        for (int32_t i = 0; i < array->length(); ++i) {
            // Only the holes are checked again here, to show that reading one gives the undefined
            // value and not null.
            if (c.slots[static_cast<size_t>(i)] == "_") {
                EXPECT_EQ(array->get(i), gpUndefinedValue) << c.label;
            }
        }
    }
}

TEST_F(KelArrayTest, WritingPastTheEndLeavesHolesThatJoinAsEmptyText)
{
    KelArray* array = new KelArray();
    EXPECT_EQ(array->capacity(), 0) << "no block until the first store";
    // Storing at index 10 of an empty array makes the length 11, with ten holes in front, which
    // join as ten commas before the "x".
    array->set(10, KelString::Create("x"));
    EXPECT_EQ(array->length(), 11);
    EXPECT_EQ(Slots(array), (Texts{"_", "_", "_", "_", "_", "_", "_", "_", "_", "_", "x"}));
    EXPECT_EQ(TextOf(array), ",,,,,,,,,,x");
    // 11 is the first index past the end, and INT32_MIN the furthest one below zero. All of them
    // read as undefined.
    for (int32_t index : {-1, 11, INT32_MIN}) EXPECT_EQ(array->get(index), gpUndefinedValue) << index;

    array->set(-1, KelString::Create("y"));
    EXPECT_EQ(array->length(), 11) << "a negative index stores nothing";
}

TEST_F(KelArrayTest, TheBlockGrowsByPowersOfTwoFromEight)
{
    // The capacity is the smallest power of two, from 8 up, that is greater than the index: 7
    // still fits in 8, 8 needs 16, and 1000 goes from 32 straight to 1024. The last step shows
    // that a low index does not shrink the block.
    const struct {
        int32_t index;
        int32_t capacity;
    } steps[] = {{0, 8}, {7, 8}, {8, 16}, {16, 32}, {1000, 1024}, {3, 1024}};
    KelArray* array = new KelArray();
    for (const auto& step : steps) {
        array->set(step.index, KelInteger::Create(step.index));
        EXPECT_EQ(array->capacity(), step.capacity) << "after element " << step.index;
        EXPECT_EQ(array->get(step.index)->toInteger(), step.index);
    }
    EXPECT_EQ(array->get(7)->toInteger(), 7) << "the old slots moved with the block";
}

TEST_F(KelArrayTest, TheLastIndexBelowTheCapStoresAndTheHeapsServeItsBlock)
{
    // The highest index that can be stored is kMaxLength - 1, and it takes the length exactly to
    // the cap. The block must then be no larger than the cap.
    KelArray* array = new KelArray();
    const OvStringC key(std::to_string(KelArray::kMaxLength - 1).c_str());
    EXPECT_EQ(array->objectMemberSet(array, &key, Int(1)), 1);
    EXPECT_EQ(array->length(), KelArray::kMaxLength);
    EXPECT_EQ(array->capacity(), KelArray::kMaxLength);
    EXPECT_EQ(array->get(KelArray::kMaxLength - 1)->toInteger(), 1);

    // The cap itself is still a valid length for new Array, while one more, tested above, gives an
    // empty array.
    KelArray* const made = NewArray({Int(KelArray::kMaxLength)});
    EXPECT_EQ(made->length(), KelArray::kMaxLength) << "new Array at the cap";
}

TEST_F(KelArrayTest, AnIndexAtTheCapOrAboveStoresNothingButIsHandled)
{
    KelArray* array = MakeArray({"a"});
    // The string is kept in a variable because the list below holds only a pointer to its
    // characters.
    const std::string cap = std::to_string(KelArray::kMaxLength);
    for (const char* name : {cap.c_str(), "16777215", "2000000000", "16777216", "2147483647", "-1"}) {
        const OvStringC key(name);
        // The answer 1 tells the caller that the write is dealt with, so that it does not go on to
        // store a dictionary member under such a name. Neither the slots nor the block may change.
        EXPECT_EQ(array->objectMemberSet(array, &key, KelString::Create("x")), 1) << name;
        EXPECT_EQ(Slots(array), Texts{"a"}) << name;
        EXPECT_EQ(array->capacity(), 8) << name;
    }
}

TEST_F(KelArrayTest, MemberReadsTakeBuiltInsThenWholeIndexNamesThenOwnMembers)
{
    KelArray* array = MakeArray({"a", "b", "c"});
    // Set writes straight to the dictionary. Through objectMemberSet the name "1x" would have been
    // taken as index 1 and overwritten "b".
    for (const char* own : {"1x", "Length", "1 "}) {
        const OvStringC key(own);
        array->Set(&key, KelString::Create((std::string("own ") + own).c_str()));
    }
    // Leading white space, a plus sign and leading zeros still make an index, but anything after
    // the digits does not, so "1x" and "1 " find the array's own members. The built-in "length" is
    // matched by case, which is why "Length" is an own member. "-1" is an index outside the array
    // and reads undefined, whose text is empty.
    const struct {
        const char* name;
        const char* text;  // null: no member
    } cases[] = {
        {"1", "b"},      {" 1", "b"},       {"+1", "b"},     {"\t\n1", "b"}, {"01", "b"},
        {"-1", ""},      {"5", ""},         {"length", "3"}, {"1x", "own 1x"},
        {"1 ", "own 1 "}, {"Length", "own Length"}, {"", nullptr}, {"+", nullptr}, {"x", nullptr},
    };
    for (const auto& c : cases) {
        KelValue* value = ReadMember(array, c.name);
        if (c.text == nullptr) {
            EXPECT_EQ(value, nullptr) << '"' << c.name << '"';
            continue;
        }
        ASSERT_NE(value, nullptr) << '"' << c.name << '"';
        EXPECT_EQ(TextOf(value), c.text) << '"' << c.name << '"';
    }
    EXPECT_TRUE(ReadMember(array, "length")->isInteger());
    EXPECT_EQ(ReadMember(array, "-1"), gpUndefinedValue) << "an index outside the array reads undefined";
    const OvStringC join("join");
    EXPECT_EQ(array->objectMemberLookup(nullptr, &join), nullptr) << "without a this value no built-in matches";
}

TEST_F(KelArrayTest, MemberWritesStoreElementsForNamesWhoseAtoiIsAnIndex)
{
    // Writes accept more names than reads: "1x" stores element 1, although reading "1x" looks for
    // an own member. atoi gives 0 for both "0abc" and "abc", yet only the first is stored in slot
    // 0. A handled value of 0 leaves the write to the caller, and writing "4" leaves a hole at
    // index 3.
    const struct {
        const char* name;
        int handled;
        Texts slots;
    } cases[] = {
        {"1x", 1, {"a", "new", "c"}}, {"0", 1, {"new", "b", "c"}}, {" 2", 1, {"a", "b", "new"}},
        {"0abc", 1, {"new", "b", "c"}}, {"4", 1, {"a", "b", "c", "_", "new"}}, {"length", 0, {"a", "b", "c"}},
        {"abc", 0, {"a", "b", "c"}}, {"", 0, {"a", "b", "c"}}, {"-1", 1, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        KelArray* array = MakeArray({"a", "b", "c"});
        const OvStringC key(c.name);
        EXPECT_EQ(array->objectMemberSet(array, &key, KelString::Create("new")), c.handled) << '"' << c.name << '"';
        EXPECT_EQ(Slots(array), c.slots) << '"' << c.name << '"';
    }
    KelArray* array = MakeArray({"a"});
    const OvStringC zero("0");
    // A null value is replaced, because a null pointer in a slot would mean a hole.
    array->objectMemberSet(array, &zero, nullptr);
    EXPECT_EQ(array->GetAt(0), gpUndefinedValue) << "no value stores the undefined value";
}

TEST_F(KelArrayTest, WritingLengthNeitherTruncatesNorExtends)
{
    KelArray* array = MakeArray({"a", "b", "c"});
    const OvStringC length("length");
    KelValue* zero = KelInteger::Create(0);
    // As the interpreter stores a member the hook leaves: in the dictionary.
    if (array->objectMemberSet(array, &length, zero) == 0) array->Set(&length, zero);
    // Lookup goes to the dictionary and finds the 0 stored there. A member read still answers 3,
    // because the built-in length is tried before the array's own members.
    EXPECT_EQ(array->Lookup(&length), zero);
    EXPECT_EQ(ReadMember(array, "length")->toInteger(), 3);
    EXPECT_EQ(Slots(array), (Texts{"a", "b", "c"}));
}

TEST_F(KelArrayTest, JoinAndToStringOnTwoArraysAreOneRootedFunctionObject)
{
    KelArray* first = new KelArray();
    KelArray* second = new KelArray();
    KelValue* join = ReadMember(first, "join");
    ASSERT_TRUE(join->isNativeFunction());
    EXPECT_EQ(join->c_nativefunction()->pFunc, &KelArray_join);
    EXPECT_EQ(ReadMember(second, "toString"), join);
    EXPECT_EQ(ReadMember(second, "join"), join);
    // The shared object is a collector root with a single reference, the cache's. Reading it
    // through two arrays and under two names has added none.
    EXPECT_EQ(join->getGCRoot(), 1u);
    EXPECT_EQ(join->getRefCount(), 1u);

    const char* const names[] = {"concat", "join", "pop",    "push",  "shift", "unshift",
                                 "sort",   "sortOn", "reverse", "splice", "slice"};
    // The entries stand in the same order as the names above, since the loop pairs them by index.
    const KelNativeFunction::Entry entries[] = {KelArray_concat, KelArray_join,    KelArray_pop,     KelArray_push,
                                                KelArray_shift,  KelArray_unshift, KelArray_sort,    KelArray_sortOn,
                                                KelArray_reverse, KelArray_splice, KelArray_slice};
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(ReadMember(first, names[i])->c_nativefunction()->pFunc, entries[i]) << names[i];
    }

    // Cleaning the cache drops its reference to each shared function. The next read of a method
    // then makes a new object, so the old pointer is no longer the one that arrays answer.
    KelArray::CleanNativeFunctions();
    EXPECT_EQ(join->getRefCount(), 0u) << "the cache let go";
    EXPECT_NE(ReadMember(first, "join"), join);
}

TEST_F(KelArrayTest, ItsTextIsItsElementsJoinedWithCommas)
{
    // Index 4 is never set and stays a hole. The inner array adds its own text "x,y", and the
    // undefined value and the hole add nothing between their commas, which leaves three commas in
    // a row before "true".
    KelArray* inner = MakeArray({"x", "y"});
    KelArray* array = new KelArray();
    array->set(0, KelInteger::Create(1));
    array->set(1, KelFloat::Create(2.5f));
    array->set(2, inner);
    array->set(3, gpUndefinedValue);
    array->set(5, KelBoolean::Create(true));
    EXPECT_EQ(TextOf(array), "1,2.500000,x,y,,,true");
    EXPECT_EQ(TextOf(new KelArray()), "");
}

TEST_F(KelArrayTest, AnArrayBeingJoinedGivesEmptyTextWhereItContainsItself)
{
    KelArray* self = MakeArray({"a"});
    // The array is its own second element, so without a mark for a join in progress its text would
    // recurse without end.
    self->set(1, self);
    self->set(2, KelString::Create("b"));
    EXPECT_EQ(TextOf(self), "a,,b");
    EXPECT_EQ(TextOf(self), "a,,b") << "the mark is gone after the join";

    KelArray* first = MakeArray({"x"});
    KelArray* second = MakeArray({"y"});
    first->set(1, second);
    second->set(1, first);
    // Joining the first array reaches the second, which gives "y" and then meets the first again
    // as empty text: "x" and "y," make "x,y,". Starting from the second mirrors this.
    EXPECT_EQ(TextOf(first), "x,y,");
    EXPECT_EQ(TextOf(second), "y,x,");
}

// depth arrays, each the only element of the next, innermost at the bottom;
// the caller holds the outermost.
KelArray* NestArrays(KelValue* innermost, int depth)
{
    // depth must be at least 1. With 0 the loop does not run, the answer is null and the reference
    // taken on innermost is never released.
    KelValue* inner = innermost;
    inner->AddRef();
    KelArray* array = nullptr;
    for (int i = 0; i < depth; ++i) {
        array = new KelArray();
        array->set(0, inner);
        // The new array is held before the reference to the inner value is dropped. After each
        // round the inner value has only the reference of the slot it sits in, so releasing the
        // outermost array frees the whole chain.
        array->AddRef();
        inner->Release();
        inner = array;
    }
    return array;
}

TEST_F(KelArrayTest, AJoinNestedDeeperThanItsBoundGivesEmptyTextInEveryConversion)
{
    Restart(KelInitParmsT(), false, true);
    KelArray* const atBound = NestArrays(Str("x"), KelArray::kMaxJoinDepth);
    // Each level has a single element and so adds no comma. Cutting the join off one level past
    // the bound therefore leaves the whole text empty.
    KelArray* const past = NestArrays(Str("x"), KelArray::kMaxJoinDepth + 1);
    KelArray* const deep = NestArrays(Str("x"), 50000);
    // This empties the deferred vector. The three chains stay alive through the reference
    // NestArrays left on each outermost array, which the last line of the test releases.
    gpValuesToRelease->ReleaseValues();

    EXPECT_EQ(TextOf(atBound), "x");
    EXPECT_EQ(TextOf(past), "");
    EXPECT_EQ(TextOf(deep), "") << "50,000 levels end at the bound, not on the host stack";
    // The buffer starts with "-", so a conversion that wrote nothing at all would not pass as
    // empty text.
    char buffer[8] = "-";
    deep->toString(buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(TextOf(Call(deep, "join", {Str(";")})), "");
    // This chain needs every level the bound allows. If one of the joins cut off above had left
    // the depth counter raised, its text would now come out empty.
    EXPECT_EQ(TextOf(atBound), "x") << "every join left its level";
    for (KelArray* array : {atBound, past, deep}) array->Release();
}

// A plain object that notes where in the host stack it is deleted.
class StackDepthProbe final : public KelObject {
public:
    StackDepthProbe() : KelObject(KelVFT_Object, 8) {}
    // The address of the destructor's stack frame tells how deeply the deletion was nested. It
    // goes into a static member because the object itself is gone when the test reads it.
    ~StackDepthProbe() override { spDeletedAt = __builtin_frame_address(0); }
    static inline const void* spDeletedAt = nullptr;
};

// b = [b] 20,000 times, then b = 0: with the deferred vector full, each
// level would be deleted inside the deletion of the level above it.
TEST_F(KelArrayTest, ReleasingADeepArrayWithTheDeferredVectorFullDeletesOneLevelAfterAnother)
{
    KelInitParmsT parms;
    // With room for a single entry, one queued value is enough to fill the deferred vector.
    parms.iDeferedVectorSize = 1;
    Restart(parms, false, true);
    StackDepthProbe::spDeletedAt = nullptr;
    KelArray* const outer = NestArrays(new StackDepthProbe(), 20000);
    gpValuesToRelease->ReleaseValues();
    // A newly created value goes into the deferred vector. It has to be created after
    // ReleaseValues, which would have emptied the vector again, and before the chain is released.
    KelValue* const filler = Str("queued");
    ASSERT_TRUE(gpValuesToRelease->IsVectorFull()) << "nothing released from here on is queued";
    const auto* const top = static_cast<const char*>(__builtin_frame_address(0));
    outer->Release();
    ASSERT_NE(StackDepthProbe::spDeletedAt, nullptr) << "the whole chain went";
    // The host stack grows downwards, so the difference is how far below this frame the innermost
    // level was deleted. 64 KB over 20,000 levels is little more than 3 bytes each, which no
    // nested calls could fit into.
    EXPECT_LT(top - static_cast<const char*>(StackDepthProbe::spDeletedAt), 64 * 1024)
        << "the innermost level was deleted that deep in the host stack";
    // The filler is still in place, so the chain was not deleted by flushing the vector to make
    // room.
    EXPECT_EQ(gpValuesToRelease->GetAt(0), filler);
}

using ElementReference = std::tuple<const KelValue*, const KelValue*, std::string>;
// The registration callback has no parameter for the test's own data, so the records are gathered
// here. Each one is the owner, the value it refers to and the name, kept as a string so that names
// compare by text.
std::vector<ElementReference> gElementReferences;

void RecordElementReference(const KelValue* owner, KelValue* referenced, const char* name)
{
    gElementReferences.emplace_back(owner, referenced, name);
}

TEST_F(KelArrayTest, ItReportsItsMembersThenEachElementButNotItsHoles)
{
    KelArray* array = MakeArray({"a", "_", "c"});
    KelValue* member = KelInteger::Create(1);
    const OvStringC name("m");
    array->Set(&name, member);
    gElementReferences.clear();
    // The callback is static and shared by all values, so it is set for this one call only and
    // cleared straight after, before another test could report into it.
    KelValue::sReferenceRegistrationCb = RecordElementReference;
    array->RegisterReferences();
    KelValue::sReferenceRegistrationCb = nullptr;
    // The order matters too: the dictionary member comes first, then the elements by index. Slot 1
    // is a hole and gives no record, since there is no value to report.
    EXPECT_EQ(gElementReferences, (std::vector<ElementReference>{{array, member, "m"},
                                                                 {array, array->GetAt(0), "Element"},
                                                                 {array, array->GetAt(2), "Element"}}));
}

TEST_F(KelArrayTest, ACollectionKeepsTheElementsOfAReachableArrayAndReleasesThoseOfAnUnreachableOne)
{
    auto* root = new KelObject(KelVFT_Object, 8);
    root->setGCRoot(1);
    root->AddRef();
    KelString* kept = KelString::Create("kept");
    KelString* dropped = KelString::Create("dropped");
    // The test holds both strings itself, so their counts can still be read after the collection,
    // whatever happened to the arrays.
    kept->AddRef();
    dropped->AddRef();

    KelArray* reachable = new KelArray();
    reachable->set(0, kept);
    const OvStringC name("list");
    root->Set(&name, reachable);
    // An array that holds itself outlives counting: only the collector frees it.
    KelArray* unreachable = new KelArray();
    unreachable->set(0, dropped);
    // The array's own slot refers to it, so its count cannot fall to zero by itself. Nothing leads
    // to it from the root, whereas the other array hangs on the root's member "list".
    unreachable->set(1, unreachable);

    // Temporary values are let go first, so the counts below contain only real holders: for each
    // string the test's reference and its slot's, which makes 2.
    gpValuesToRelease->ReleaseValues();
    EXPECT_EQ(dropped->getRefCount(), 2u);
    KelGC::CleanUnreachable();
    EXPECT_EQ(Slots(reachable), Texts{"kept"});
    // The kept string still has both references. The dropped one is down to the test's, which
    // shows that the unreachable array released its slot.
    EXPECT_EQ(kept->getRefCount(), 2u);
    EXPECT_EQ(dropped->getRefCount(), 1u) << "the dead array let go of its element";

    kept->Release();
    dropped->Release();
    root->Release();
}

TEST_F(KelArrayTest, TeardownReleasesEveryElementAndReturnsTheBlock)
{
    KelString* element = KelString::Create("e");
    element->AddRef();
    KelArray* array = MakeArray({"a", "_"});
    array->set(2, element);
    // The count is taken once the array is filled, so the only difference the teardown can make
    // here is the slot block, exactly one item fewer.
    const uint32_t before = gpNonGCPoolManager->GetItemsAllocated();
    array->DestroyGCPointers();
    EXPECT_EQ(array->length(), 0);
    EXPECT_EQ(array->capacity(), 0);
    // After the teardown the array object still exists and must behave as an empty one, with no
    // pointer left to the returned block.
    EXPECT_EQ(array->get(0), gpUndefinedValue);
    EXPECT_EQ(element->getRefCount(), 1u);
    EXPECT_EQ(gpNonGCPoolManager->GetItemsAllocated(), before - 1) << "the slot block went back to the pool";
    element->Release();
}

TEST_F(KelArrayTest, TheKindTestAnswersForDefinedArraysOnly)
{
    KelArray* array = new KelArray();
    // The checks go through the base class pointer, so they depend on the kind stored in the value
    // and not on the C++ type of the variable.
    KelValue* value = array;
    EXPECT_TRUE(value->isArray());
    EXPECT_EQ(value->c_array(), array);
    EXPECT_EQ(KelGetSizeOfKelValue(value), sizeof(KelArray));
    EXPECT_FALSE((new KelObject(KelVFT_Object, 8))->isArray());
    // Only the defined flag changes here, and the object is still the same array, so isArray has
    // to look at both the kind and the flag.
    array->setIsDefined(false);
    EXPECT_FALSE(value->isArray());
}

TEST_F(KelArrayTest, EveryMethodAnswersUndefinedWhenThisIsNotAnArray)
{
    // The methods are tried on an object, a string, a number and the undefined value. Each must
    // notice the foreign this value before it treats it as an array, even with two arguments
    // waiting for it.
    KelValue* others[] = {new KelObject(KelVFT_Object, 8), KelString::Create("a,b"), KelInteger::Create(3),
                          gpUndefinedValue};
    for (const char* method : {"concat", "join", "pop", "push", "shift", "unshift", "sort", "sortOn", "reverse",
                               "splice", "slice"}) {
        for (KelValue* other : others) {
            EXPECT_EQ(Call(other, method, {KelInteger::Create(0), KelInteger::Create(1)}), gpUndefinedValue)
                << method << " on kind " << other->getVtblIndex();
        }
    }
}

TEST_F(KelArrayTest, AnObjectImplementsTheFirstCountEntriesOfItsInterfaceArray)
{
    auto* object = new KelObject(KelVFT_Object, 8);
    KelValue* listed[] = {new KelObject(KelVFT_Object, 8), new KelObject(KelVFT_Object, 8),
                          new KelObject(KelVFT_Object, 8)};
    KelArray* interfaces = new KelArray();
    for (int32_t i = 0; i < 3; ++i) interfaces->set(i, listed[i]);

    // The count starts at -1, so finding 0 afterwards shows that it is written even when there is
    // no interface array and the answer is null.
    int count = -1;
    EXPECT_EQ(object->GetImplementedObjects(&count), nullptr);
    EXPECT_EQ(count, 0);
    // 258 is 0x102, and its low 8 bits are 2. The remaining bit must not spill into the flags
    // stored next to the count, which are checked below.
    object->SetImplementedObjects(interfaces, 256 + 2);
    EXPECT_EQ(object->GetImplementedObjects(&count), interfaces);
    EXPECT_EQ(count, 2) << "the count keeps its low 8 bits";
    const OvStringC member("__interfaces__");
    // The list is kept as an ordinary member, so a script can see it and replace it, as the end of
    // this test does.
    EXPECT_EQ(object->Lookup(&member), interfaces);
    EXPECT_TRUE(object->DoesImplementObject(listed[0]));
    EXPECT_TRUE(object->DoesImplementObject(listed[1]));
    EXPECT_FALSE(object->DoesImplementObject(listed[2])) << "past the count";
    EXPECT_TRUE(object->getHasClass() == 0 && object->getInMainInst() == 0) << "the flags beside the count";

    // The count of 5 exceeds the array's 3 elements. Reading index 3 or 4 through get would give
    // the undefined value, so a loop that followed the count alone would wrongly find
    // gpUndefinedValue in the list.
    object->SetImplementedObjects(interfaces, 5);
    EXPECT_FALSE(object->DoesImplementObject(gpUndefinedValue)) << "a count past the array reads no further";

    // A script may put anything under the member's name.
    object->Set(&member, KelInteger::Create(7));
    // With a number in place of the array the answer is null, although the count of 5 is still
    // reported. A caller therefore has to check the pointer and cannot rely on the count.
    EXPECT_EQ(object->GetImplementedObjects(&count), nullptr);
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(object->DoesImplementObject(listed[0]));
}

}  // namespace
