// sort and sortOn: the order by text, stability, holes, the field
// comparisons, and the sort's guards against comparisons that change the
// array, answer inconsistently or start a sort of their own.
#include "target/external/kel/source/Kel/KelObject/KelArrayMethods.h"
#include "target/external/kel/source/Kel/KelObject/KelArraySort.h"
#include "tests/target/external/kel/KelArrayFixture.h"

#include <algorithm>
#include <cstring>

namespace {

// The helpers put given value objects into slots and compare the result by address. Two values
// with the same text stay distinguishable that way, which the stability tests depend on.
class KelArraySortTest : public KelArrayTest {
protected:
    // A plain object with members name = text.
    static KelObject* Record(const std::vector<std::pair<const char*, const char*>>& members)
    {
        auto* object = new KelObject(KelVFT_Object, 8);
        for (const auto& [name, text] : members) {
            const OvStringC key(name);
            object->Set(&key, Str(text));
        }
        return object;
    }

    static KelArray* ArrayOfValues(const std::vector<KelValue*>& values)
    {
        auto* array = new KelArray();
        for (size_t i = 0; i < values.size(); ++i) array->set(static_cast<int32_t>(i), values[i]);
        return array;
    }

    // Whether array holds exactly values, in this order.
    static bool Holds(const KelArray* array, const std::vector<KelValue*>& values)
    {
        // The length is compared first, so the loop reads exactly the slots that values has a
        // counterpart for.
        if (array->length() != static_cast<int32_t>(values.size())) return false;
        for (size_t i = 0; i < values.size(); ++i) {
            if (array->GetAt(static_cast<int32_t>(i)) != values[i]) return false;
        }
        return true;
    }
};

TEST_F(KelArraySortTest, SortOrdersByTextSoNumbersSortAsText)
{
    // As text, "100" comes before "20" and "20" before "3", because the first characters already
    // decide. The call answers undefined and not the sorted array.
    KelArray* array = ArrayOfValues({Int(3), Int(20), Int(100)});
    EXPECT_EQ(Call(array, "sort"), gpUndefinedValue);
    EXPECT_EQ(Slots(array), (Texts{"100", "20", "3"}));
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(array->GetAt(i)->getRefCount(), 1u) << "one reference, the slot's";
}

TEST_F(KelArraySortTest, ElementsWithEqualTextKeepTheirOrder)
{
    std::vector<KelValue*> values;
    // The integer 1 and the string "1" are different objects with the same text, so 14 of the 21
    // values tie, interleaved with 7 times "b".
    for (int i = 0; i < 21; ++i) values.push_back(i % 3 == 0 ? Str("b") : i % 3 == 1 ? Int(1) : Str("1"));
    KelArray* array = ArrayOfValues(values);
    Call(array, "sort");
    std::vector<KelValue*> expected;
    // Two filtering passes build the stable result without sorting: first all values reading "1"
    // in their original order, then all reading "b".
    std::copy_if(values.begin(), values.end(), std::back_inserter(expected),
                 [](KelValue* value) { return TextOf(value) == "1"; });
    std::copy_if(values.begin(), values.end(), std::back_inserter(expected),
                 [](KelValue* value) { return TextOf(value) == "b"; });
    EXPECT_TRUE(Holds(array, expected));
}

// Texts that tie or differ around their first eight bytes, bytes above 0x7F
// and enough numbers for several merge rounds: the order is strcmp's, and
// equal texts keep their order.
TEST_F(KelArraySortTest, TheDefaultOrderIsByteOrderOfTheWholeTextAndStable)
{
    std::vector<KelValue*> values;
    // Several texts share their first eight bytes and differ only after them, and some occur twice
    // to give ties. The bytes above 0x7F must sort after the ASCII ones, as strcmp compares bytes
    // as unsigned.
    for (const char* text : {"abcdefgh", "", "abcdefghi", "abcdefg", "abcdefgh", "abcdefgha", "abcdefgg\xc3\xa9",
                             "\xc3\xa9", "abcdefghi", "a", "abcdefgh\x7f", "abcdefgh\xc3"}) {
        values.push_back(Str(text));
    }
    // A fixed start value makes every run sort the same numbers. x stays within 0 to 16777215, so
    // the integers lie between -8000000 and 8777215 and vary in sign and digit count. The second
    // round, for example, has x = 149 * 75 + 74 = 11249 and stores -7988751.
    uint32_t x = 1;
    for (int i = 0; i < 150; ++i) {
        x = (x * 75 + 74) & 16777215;
        values.push_back(i % 5 == 0 ? Str("12345678") : Int(int32_t(x) - 8000000));
    }
    KelArray* array = ArrayOfValues(values);
    Call(array, "sort");
    std::vector<KelValue*> expected = values;
    // The reference order compares the complete texts with a stable sort. Since Holds compares
    // objects, a tie resolved the other way round would show.
    std::stable_sort(expected.begin(), expected.end(), [](KelValue* a, KelValue* b) {
        return std::strcmp(TextOf(a).c_str(), TextOf(b).c_str()) < 0;
    });
    EXPECT_TRUE(Holds(array, expected));
}

TEST_F(KelArraySortTest, AHoleSortsAsTheUndefinedValueAndStaysAHole)
{
    // The undefined value has empty text, so it sorts ahead of "a". The hole in slot 1 ties with
    // the stored undefined in slot 3 and stays in front of it, and Slots tells the two apart as
    // "_" and "undefined".
    KelArray* array = MakeArray({"b", "_", "a"});
    array->set(3, gpUndefinedValue);
    Call(array, "sort");
    EXPECT_EQ(Slots(array), (Texts{"_", "undefined", "a", "b"}));
}

TEST_F(KelArraySortTest, AFirstArgumentThatIsNoScriptFunctionSortsByTheDefault)
{
    // A string, a number and a plain object each stand where a comparison function could be. They
    // must neither be called nor stop the sort, and the second argument makes no difference
    // either.
    for (KelValue* argument : {Str("x"), Int(-1), static_cast<KelValue*>(new KelObject(KelVFT_Object, 8))}) {
        KelArray* array = ArrayOfValues({Int(3), Int(20), Int(100)});
        Call(array, "sort", {argument, Int(1)});
        EXPECT_EQ(Slots(array), (Texts{"100", "20", "3"}));
    }
}

TEST_F(KelArraySortTest, SortOnComparesObjectsByTheirOwnFieldAndArraysByAnElement)
{
    // The three spellings of the member name must all match the field "key". The texts then order
    // as "1", "10", "9", where numbers would give 1, 9, 10.
    KelObject* ten = Record({{"Key", "10"}});
    KelObject* nine = Record({{"key", "9"}});
    KelObject* one = Record({{"KEY", "1"}});
    KelArray* objects = ArrayOfValues({nine, ten, one});
    EXPECT_EQ(Call(objects, "sortOn", {Str("key")}), gpUndefinedValue);
    EXPECT_TRUE(Holds(objects, {one, ten, nine})) << "field names ignore case; values compare as text";

    KelArray* first = MakeArray({"p", "z"});
    KelArray* second = MakeArray({"q", "a"});
    // For arrays the field names an index: element 1 compares "z" with "a" and swaps the rows,
    // then element 0 compares "p" with "q" and swaps them back.
    KelArray* rows = ArrayOfValues({first, second});
    Call(rows, "sortOn", {Str("1")});
    EXPECT_TRUE(Holds(rows, {second, first}));
    Call(rows, "sortOn", {Str("0")});
    EXPECT_TRUE(Holds(rows, {first, second}));

    // Each pair has "b" before "a", so a comparison that looked at these texts would swap it.
    // Unchanged order therefore shows that the pair compared as equal.
    const struct {
        const char* label;
        const char* field;
        std::vector<KelValue*> values;
    } equal[] = {
        {"a member missing", "key", {Record({{"key", "b"}}), Record({{"other", "a"}})}},
        {"an object and an array", "0", {Record({{"0", "b"}}), MakeArray({"a"})}},
        {"two strings", "0", {Str("b"), Str("a")}},
    };
    for (const auto& c : equal) {
        KelArray* array = ArrayOfValues(c.values);
        Call(array, "sortOn", {Str(c.field)});
        EXPECT_TRUE(Holds(array, c.values)) << c.label << " compares equal";
    }

    // Sorted by "key", these two would change places, as "10" comes before "9", so the kept order
    // shows that no sort ran.
    KelArray* unsorted = ArrayOfValues({nine, ten});
    Call(unsorted, "sortOn");
    EXPECT_TRUE(Holds(unsorted, {nine, ten})) << "without a field, nothing";
    EXPECT_EQ(defaultSortOnCompareFunc(nine, ten), 0) << "the field is gone after the sort";
}

// Comparisons that reach into the sort from outside: each test sets what
// they work on before it sorts.
KelArray* gSortTarget = nullptr;
// The comparisons receive nothing but the two values, so they keep their state in these variables.
// Several act only while the counter is 0, which is why a test must reset it before each sort.
int gComparisons = 0;
bool gSawAHole = false;

int CompareAndPushOnce(KelValue* a, KelValue* b)
{
    if (gComparisons++ == 0) {
        // Ten more elements take the length from 3 to 13, past the first block of eight slots, so
        // the array's block is replaced while the sort is still running.
        for (int i = 0; i < 10; ++i) gSortTarget->set(gSortTarget->length(), KelString::Create("pushed"));
    }
    return defaultSortCompareFunc(a, b);
}

int CompareAndEmptyOnce(KelValue* a, KelValue* b)
{
    if (gComparisons++ == 0) gSortTarget->RemoveSlots(0, gSortTarget->length());
    return defaultSortCompareFunc(a, b);
}

TEST_F(KelArraySortTest, AComparisonThatChangesTheLengthLeavesTheArrayAsItLeftIt)
{
    gSortTarget = MakeArray({"c", "a", "b"});
    gComparisons = 0;
    gSortTarget->SortSlots(CompareAndPushOnce);
    Texts expected{"c", "a", "b"};
    expected.insert(expected.end(), 10, "pushed");
    EXPECT_EQ(Slots(gSortTarget), expected) << "the sorted copy was dropped";

    gSortTarget = MakeArray({"c", "a", "b"});
    KelValue* element = gSortTarget->GetAt(0);
    // The test's own reference keeps the element alive once both the array and the sort's copy
    // have let go of it, so the count can be read at the end.
    element->AddRef();
    gComparisons = 0;
    gSortTarget->SortSlots(CompareAndEmptyOnce);
    EXPECT_GT(gComparisons, 1) << "the sort went on over its copy";
    EXPECT_EQ(gSortTarget->length(), 0);
    EXPECT_EQ(element->getRefCount(), 1u) << "the copy let go of the elements the array had dropped";
    element->Release();
}

// This contradicts itself on purpose: it puts a after b and also b after a, which no order can
// satisfy.
int AlwaysAfter(KelValue*, KelValue*)
{
    return 1;
}
int AlwaysBefore(KelValue*, KelValue*)
{
    return -1;
}
// The answer depends on how many comparisons came before, so the same pair can get different
// answers within one sort.
int Alternating(KelValue*, KelValue*)
{
    return gComparisons++ % 2 == 0 ? 1 : -1;
}

TEST_F(KelArraySortTest, AnInconsistentComparisonStillLeavesEveryElementOnce)
{
    for (KelArray::Compare compare : {AlwaysAfter, AlwaysBefore, Alternating}) {
        std::vector<KelValue*> values;
        for (int i = 0; i < 37; ++i) values.push_back(Int(i));
        KelArray* array = ArrayOfValues(values);
        gComparisons = 0;
        array->SortSlots(compare);
        std::vector<KelValue*> after;
        for (int32_t i = 0; i < array->length(); ++i) after.push_back(array->GetAt(i));
        // The final order is unspecified here, so both lists are sorted by address and only
        // checked for holding the same objects. An element lost or stored twice would make them
        // differ, or show in the counts below.
        std::sort(after.begin(), after.end());
        std::sort(values.begin(), values.end());
        EXPECT_EQ(after, values);
        for (KelValue* value : values) EXPECT_EQ(value->getRefCount(), 1u);
    }
}

int CompareNotingHoles(KelValue* a, KelValue* b)
{
    if (a == nullptr || b == nullptr) ADD_FAILURE() << "a hole reached the comparison as null";
    // The flag is only ever added to, so one sighting in any comparison is enough and later calls
    // cannot clear it.
    gSawAHole = gSawAHole || a == gpUndefinedValue || b == gpUndefinedValue;
    return defaultSortCompareFunc(a, b);
}

TEST_F(KelArraySortTest, AComparisonReceivesAHoleAsTheUndefinedValue)
{
    // With two elements the hole has to take part in a comparison. It sorts first because
    // undefined has empty text, and it must end up as a hole again, not as a stored undefined
    // value.
    KelArray* array = MakeArray({"b", "_"});
    gSawAHole = false;
    array->SortSlots(CompareNotingHoles);
    EXPECT_TRUE(gSawAHole);
    EXPECT_EQ(Slots(array), (Texts{"_", "b"}));
}

// Starts a sortOn of gSortTarget by "j" in the middle of the outer sort.
int CompareAfterAnInnerSortOn(KelValue* a, KelValue* b)
{
    // Only the first comparison starts the inner sort. It passes "j" as a script would, as the
    // single argument on the operand stack, and pops it again afterwards because sortOn leaves it
    // there.
    if (gComparisons++ == 0) {
        gKelActionInterpreter.stackPush(KelString::Create("j"));
        KelArray_sortOn(gSortTarget, 1);
        gKelActionInterpreter.stackPop();
    }
    return defaultSortOnCompareFunc(a, b);
}

TEST_F(KelArraySortTest, ASortInsideAComparisonLeavesTheOuterSortsFieldIntact)
{
    std::vector<KelValue*> records;
    // Records "4", "3" and "2" have "a" under "j", and record "1" has "z". Had the outer sort gone
    // on with the field "j", record "1" would belong last, while by "k" it belongs first.
    for (const char* k : {"4", "3", "2", "1"}) records.push_back(Record({{"k", k}, {"j", k[0] == '1' ? "z" : "a"}}));
    KelArray* outer = ArrayOfValues(records);
    gSortTarget = ArrayOfValues({Record({{"j", "y"}}), Record({{"j", "x"}})});
    KelValue* innerFirst = gSortTarget->GetAt(1);
    gComparisons = 0;
    {
        // The scope makes "k" the field that defaultSortOnCompareFunc reads. The string is
        // declared before it and so outlives it, and the block ends both before the last check
        // below.
        const OvStringC field("k");
        const KelArraySortScope scope(&field);
        outer->SortSlots(CompareAfterAnInnerSortOn);
    }
    EXPECT_EQ(gSortTarget->GetAt(0), innerFirst) << "the inner sort ran by its own field";
    EXPECT_TRUE(Holds(outer, {records[3], records[2], records[1], records[0]})) << "the outer sort kept its field";
    EXPECT_EQ(defaultSortOnCompareFunc(records[0], records[1]), 0) << "no field once the outer sort ended";
}

}  // namespace
