// The Array methods other than the sorts, called as scripts call them:
// what each does to the array, what it answers, and whose references the
// elements it moves end up in.
#include "target/external/kel/source/Kel/KelObject/KelArrayMethods.h"
#include "tests/target/external/kel/KelArrayFixture.h"

namespace {

using KelArrayMethodsTest = KelArrayTest;

// Every row starts from a fresh {"a", "b", "c"}, because splice edits the array it is called on.
// The answer is compared by address, so answering a copy or the removed elements would fail.
TEST_F(KelArrayMethodsTest, SpliceRemovesThenInsertsAndAnswersTheArrayItself)
{
    // A negative start counts from the end: splice(-2, 1, x) starts at 3 - 2 = 1, removes "b" and
    // puts "x" in its place. A count that reaches past the end, as in splice(1, 5), takes only
    // what is there.
    const struct {
        const char* label;
        std::vector<int32_t> numbers;
        std::vector<const char*> items;
        Texts slots;
    } cases[] = {
        {"splice(1, 1)", {1, 1}, {}, {"a", "c"}},
        {"splice(-1)", {-1}, {}, {"a", "b"}},
        {"splice(5)", {5}, {}, {"a", "b", "c"}},
        {"splice(1)", {1}, {}, {"a"}},
        {"splice(1, 5)", {1, 5}, {}, {"a"}},
        {"splice(1, 0, x, y)", {1, 0}, {"x", "y"}, {"a", "x", "y", "b", "c"}},
        {"splice(0, 1, x)", {0, 1}, {"x"}, {"x", "b", "c"}},
        {"splice(-2, 1, x)", {-2, 1}, {"x"}, {"a", "x", "c"}},
        // A start still negative, and a negative count, are 0.
        {"splice(-5)", {-5}, {}, {}},
        {"splice(1, -2)", {1, -2}, {}, {"a", "b", "c"}},
        {"splice(-5, 1, x)", {-5, 1}, {"x"}, {"x", "b", "c"}},
        // A start past the end inserts after the last element.
        {"splice(10, 0, x)", {10, 0}, {"x"}, {"a", "b", "c", "x"}},
    };
    for (const auto& c : cases) {
        KelArray* array = MakeArray({"a", "b", "c"});
        std::vector<KelValue*> arguments;
        // The numbers have to go first, since splice tells start and count from the items to
        // insert by their position.
        for (int32_t number : c.numbers) arguments.push_back(Int(number));
        for (const char* item : c.items) arguments.push_back(Str(item));
        EXPECT_EQ(Call(array, "splice", arguments), array) << c.label;
        EXPECT_EQ(Slots(array), c.slots) << c.label;
    }
    // A call without arguments is apart from the rows above, because it answers the undefined
    // value and not the array.
    KelArray* array = MakeArray({"a", "b", "c"});
    EXPECT_EQ(Call(array, "splice"), gpUndefinedValue) << "no arguments: nothing";
    EXPECT_EQ(Slots(array), (Texts{"a", "b", "c"}));
}

TEST_F(KelArrayMethodsTest, SpliceReleasesWhatItRemovesAndHoldsWhatItInserts)
{
    KelArray* array = MakeArray({"a", "_", "c", "d"});
    KelValue* removed = array->GetAt(2);
    KelValue* kept = array->GetAt(3);
    KelValue* item = Str("x");
    // The extra reference keeps the removed element alive after the array drops its own, so that
    // its count can still be read below.
    removed->AddRef();
    Call(array, "splice", {Int(1), Int(2), item});
    EXPECT_EQ(Slots(array), (Texts{"a", "x", "d"}));
    EXPECT_EQ(removed->getRefCount(), 1u) << "only the test's reference is left";
    // This element moved from slot 3 to slot 2. A move must neither add nor drop a reference, or
    // the element would leak or be freed while the array still points at it.
    EXPECT_EQ(kept->getRefCount(), 1u);
    EXPECT_EQ(item->getRefCount(), 1u);
    // Four elements less two plus one leave a length of 3, so slot 3 is the first one past the
    // end. GetAt shows the raw slot, where get would answer the undefined value.
    EXPECT_EQ(array->GetAt(3), nullptr) << "the slots past the length are cleared";
    removed->Release();
}

TEST_F(KelArrayMethodsTest, SliceCopiesARangeAndAnswersUndefinedForAReversedOne)
{
    // A negative end counts from the end too: slice(0, -1) stops before 3 - 1 = 2 and gives "a",
    // "b". An end past the array stops at its length. Unlike splice, a start still negative after
    // the adjustment (-5 + 3 = -2) is not taken as 0 but answers undefined, while the empty range
    // (1, 1) answers a new empty array.
    const struct {
        const char* label;
        std::vector<int32_t> numbers;
        bool defined;
        Texts slots;
    } cases[] = {
        {"slice(-2)", {-2}, true, {"b", "c"}},      {"slice(2, 1)", {2, 1}, false, {}},
        {"slice(1, 1)", {1, 1}, true, {}},          {"slice()", {}, true, {"a", "b", "c"}},
        {"slice(0, -1)", {0, -1}, true, {"a", "b"}}, {"slice(1, 10)", {1, 10}, true, {"b", "c"}},
        {"slice(-5)", {-5}, false, {}},             {"slice(5)", {5}, false, {}},
        {"slice(0, -5)", {0, -5}, false, {}},
    };
    for (const auto& c : cases) {
        KelArray* array = MakeArray({"a", "b", "c"});
        std::vector<KelValue*> arguments;
        for (int32_t number : c.numbers) arguments.push_back(Int(number));
        KelValue* result = Call(array, "slice", arguments);
        // This comes before the branch on the result, so the rows that answer undefined also prove
        // the source array unchanged.
        EXPECT_EQ(Slots(array), (Texts{"a", "b", "c"})) << c.label;
        if (!c.defined) {
            EXPECT_EQ(result, gpUndefinedValue) << c.label;
            continue;
        }
        ASSERT_TRUE(result->isArray()) << c.label;
        EXPECT_NE(result, array) << c.label;
        EXPECT_EQ(Slots(result->c_array()), c.slots) << c.label;
    }
    KelValue* holes = Call(MakeArray({"_", "b", "_"}), "slice", {Int(0)});
    EXPECT_EQ(Slots(holes->c_array()), (Texts{"_", "b", "_"})) << "holes are copied as holes";
}

TEST_F(KelArrayMethodsTest, ConcatCopiesHolesAsHolesAndAppendsOtherArgumentsWhole)
{
    // An array argument is taken apart into its slots and anything else becomes one element: 2 own
    // slots, 3 from the other array, the string and the number make 7.
    KelArray* array = MakeArray({"a", "_"});
    KelArray* other = MakeArray({"x", "_", "y"});
    KelValue* result = Call(array, "concat", {other, Str("s"), Int(7)});
    ASSERT_TRUE(result->isArray());
    EXPECT_EQ(Slots(result->c_array()), (Texts{"a", "_", "x", "_", "y", "s", "7"}));
    // Slots shows the hole as "_", while get turns the same slot into the undefined value, which
    // is what a script would read.
    EXPECT_EQ(result->c_array()->get(1), gpUndefinedValue);
    EXPECT_EQ(Slots(array), (Texts{"a", "_"}));
    EXPECT_EQ(array->GetAt(0)->getRefCount(), 2u) << "both arrays hold the element";
}

TEST_F(KelArrayMethodsTest, JoinUsesItsArgumentsTextOrAComma)
{
    // The separator is converted to text, and the hole contributes empty text: with Int(0) the
    // parts are "a", "0", "", "0", "c". An undefined separator counts as empty text, not as a
    // missing argument that would fall back to the comma.
    const struct {
        std::vector<KelValue*> arguments;
        const char* text;
    } cases[] = {
        {{}, "a,,c"},
        {{Str(" - ")}, "a -  - c"},
        {{Int(0)}, "a00c"},
        {{gpUndefinedValue}, "ac"},
    };
    for (const auto& c : cases) {
        KelValue* text = Call(MakeArray({"a", "_", "c"}), "join", c.arguments);
        ASSERT_TRUE(text->isString());
        EXPECT_EQ(TextOf(text), c.text);
    }
}

TEST_F(KelArrayMethodsTest, PopAndShiftTakeAnEndElementAndChangeNothingWhenEmpty)
{
    // The last slot is a hole, so pop has no element to hand over, yet the length still drops from
    // 2 to 1.
    KelArray* array = MakeArray({"x", "_"});
    EXPECT_EQ(Call(array, "pop"), gpUndefinedValue) << "a hole pops as undefined";
    EXPECT_EQ(Slots(array), Texts{"x"});

    array = MakeArray({"a", "b", "c"});
    EXPECT_EQ(TextOf(Call(array, "shift")), "a");
    EXPECT_EQ(Slots(array), (Texts{"b", "c"}));
    EXPECT_EQ(TextOf(Call(array, "pop")), "c");
    EXPECT_EQ(Slots(array), Texts{"b"});

    // This array has no slot block yet. Neither method may take the length below zero or allocate
    // a block just to find nothing in it.
    KelArray* empty = new KelArray();
    for (const char* method : {"pop", "shift"}) {
        EXPECT_EQ(Call(empty, method), gpUndefinedValue) << method;
        EXPECT_EQ(empty->length(), 0) << method;
        EXPECT_EQ(empty->capacity(), 0) << method;
    }
}

TEST_F(KelArrayMethodsTest, PopAndShiftHandTheSlotsReferenceToTheCaller)
{
    // The entry points are called directly here, without the Call helper, so that the count of the
    // answered value can be seen as the method leaves it. The second parameter is the number of
    // arguments.
    for (auto entry : {KelArray_pop, KelArray_shift}) {
        KelArray* array = MakeArray({"a", "b"});
        // The end element has to be fetched before the call, as its slot is cleared or overwritten
        // by it.
        KelValue* end = entry == KelArray_pop ? array->GetAt(1) : array->GetAt(0);
        EXPECT_EQ(entry(array, 0), end);
        EXPECT_EQ(end->getRefCount(), 1u) << "the reference the slot held";
        EXPECT_EQ(array->length(), 1);
        // Slot 1 must be empty in both cases: pop took its element, and shift moved "b" down to
        // slot 0. A pointer left here would be a second one to an element counted once.
        EXPECT_EQ(array->GetAt(1), nullptr);
        end->Release();
    }
}

TEST_F(KelArrayMethodsTest, PushAndUnshiftAddInArgumentOrderAndAnswerTheLength)
{
    // The arguments of unshift go in as one block. Inserting them at the front one after another
    // would give "b", "a", "c".
    KelArray* array = MakeArray({"c"});
    KelValue* length = Call(array, "unshift", {Str("a"), Str("b")});
    ASSERT_TRUE(length->isInteger());
    EXPECT_EQ(length->toInteger(), 3);
    EXPECT_EQ(Slots(array), (Texts{"a", "b", "c"}));
    EXPECT_EQ(Call(array, "push", {Str("d"), Str("e")})->toInteger(), 5);
    EXPECT_EQ(Slots(array), (Texts{"a", "b", "c", "d", "e"}));
    // Without arguments nothing is added, but both methods still answer the current length.
    EXPECT_EQ(Call(array, "unshift")->toInteger(), 5);
    EXPECT_EQ(Call(array, "push")->toInteger(), 5);

    // Eight elements fill the first block completely, so this unshift has to grow it to 16 slots
    // as well as move every element up by one.
    KelArray* full = MakeArray({"1", "2", "3", "4", "5", "6", "7", "8"});
    Call(full, "unshift", {Str("0")});
    EXPECT_EQ(Slots(full), (Texts{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    EXPECT_EQ(full->capacity(), 16);
}

TEST_F(KelArrayMethodsTest, ReverseTurnsTheSlotsAroundInPlace)
{
    // With an odd length the middle element stays where it is. With an even one each slot changes
    // places, and the hole moves like an element, from slot 1 to slot 2.
    const struct {
        Texts before;
        Texts after;
    } cases[] = {
        {{"1", "2", "3"}, {"3", "2", "1"}},
        {{"1", "_", "3", "4"}, {"4", "3", "_", "1"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        KelArray* array = MakeArray(c.before);
        EXPECT_EQ(Call(array, "reverse"), array);
        EXPECT_EQ(Slots(array), c.after);
    }
}

}  // namespace
