// The runtime's growable array, its value sets and its value pointer stack.
#include "target/external/kel/source/Kel/KelValue/KelValuePtrStack.h"
#include "target/external/kel/source/Kel/KelValue/KelValueSet.h"
#include "target/external/kel/source/Kel/ov/string/BasicString.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"

#include <string>
#include <vector>

namespace {

// Tests three containers by their sizes, capacities and effects on reference and allocation
// counts. The array is a string class used as a vector, so it keeps a default element after its
// last one, which decides when it grows. Values are created with a count of 0, and the set adds a
// reference to each member it accepts. Values whose count falls back to 0 stay usable until the
// release list is emptied, so the set tests read counts first and call ReleaseValues last.
template <class T>
using GrowableArray = Ov::String::BasicString<Ov::String::StringAsVectorEncoding<T>, Ov::String::StringAsVectorPolicy>;

using KelContainersTest = KelRuntimeTest;

// Copies just the Size() elements and leaves out the terminator behind them.
template <class T>
std::vector<T> Contents(const GrowableArray<T>& array)
{
    return std::vector<T>(array.Data(), array.Data() + array.Size());
}

TEST_F(KelContainersTest, PushBackGrowsByDoublingWithTheNewSizeBelowTheCapacity)
{
    GrowableArray<int> array;
    EXPECT_TRUE(array.DoingSmallStringOptimization());
    EXPECT_EQ(array.Capacity(), 0);
    // The size must stay below the capacity to leave room for the terminator. Two elements
    // therefore already need 4, four need 8 and eight need 16.
    const int capacities[] = {2, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 8; ++i) {
        array.PushBack(10 + i);
        EXPECT_EQ(array.Capacity(), capacities[i]) << "after " << i + 1;
        EXPECT_EQ(array[array.Size()], 0) << "a default terminator follows the last element";
    }
    EXPECT_FALSE(array.DoingSmallStringOptimization());
    EXPECT_EQ(Contents(array), (std::vector<int>{10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST_F(KelContainersTest, InsertIntoSizeThreeCapacityFourGrowsToEight)
{
    GrowableArray<std::string> array;
    for (const char* text : {"b", "c", "d"}) array.PushBack(text);
    ASSERT_EQ(array.Capacity(), 4);
    const std::string front[] = {"a"};
    // Three elements and one more make 4, which is not below the capacity of 4, so the buffer
    // doubles.
    array.Insert(array.Begin(), front, front + 1);
    EXPECT_EQ(array.Capacity(), 8);
    EXPECT_EQ(Contents(array), (std::vector<std::string>{"a", "b", "c", "d"}));

    const std::string middle[] = {"x", "y"};
    // Six elements fit in the 8, so this insert shifts "c" and "d" within the same buffer.
    array.Insert(array.Begin() + 2, middle, middle + 2);
    EXPECT_EQ(Contents(array), (std::vector<std::string>{"a", "b", "x", "y", "c", "d"}));
    EXPECT_EQ(array[6], "");

    array.Insert(array.Begin(), middle + 2, middle);  // a negative range
    array.Insert(array.Begin(), middle, middle);      // an empty one
    GrowableArray<std::string> other;
    other.PushBack("o");
    array.Insert(other.Begin(), middle, middle + 1);  // a position in another array
    // None of the three calls above may change the array, so the six elements remain.
    EXPECT_EQ(array.Size(), 6);
}

TEST_F(KelContainersTest, PushBackOfAnOwnElementSurvivesTheGrowth)
{
    GrowableArray<std::string> array;
    array.PushBack("first element, longer than any inline buffer");
    array.PushBack("second");
    array.PushBack(array[0]);
    EXPECT_EQ(array[2], array[0]);
}

TEST_F(KelContainersTest, SwapExchangesHeapAndInlineContents)
{
    GrowableArray<int> full;
    for (int i = 0; i < 3; ++i) full.PushBack(i);
    GrowableArray<int> empty;
    const int* buffer = full.Data();
    full.Swap(empty);
    // The same address shows that the heap buffer changed owner and no elements were copied.
    EXPECT_EQ(empty.Data(), buffer);
    EXPECT_EQ(Contents(empty), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(empty.Capacity(), 4);
    EXPECT_TRUE(full.DoingSmallStringOptimization());
    EXPECT_EQ(full.Size(), 0);
    // The array that gave its buffer away is back in its inline state and must still accept
    // elements.
    full.PushBack(7);
    EXPECT_EQ(Contents(full), (std::vector<int>{7}));
}

TEST_F(KelContainersTest, ByteArraysLiveInTheNonCollectedPool)
{
    const uint32_t before = gpNonGCPoolManager->GetItemsAllocated();
    {
        GrowableArray<char> bytes;
        bytes.PushBack('a');
        // The first element needs one block from the pool, which the array returns when its scope
        // ends.
        EXPECT_EQ(gpNonGCPoolManager->GetItemsAllocated(), before + 1);
    }
    EXPECT_EQ(gpNonGCPoolManager->GetItemsAllocated(), before);
}

TEST_F(KelContainersTest, ValueSetHoldsOneReferencePerMemberAndRefusesWhenFull)
{
    KelInteger* values[3] = {KelInteger::Create(1), KelInteger::Create(2), KelInteger::Create(3)};
    {
        KelValueSet<KelValue*> set(2);
        EXPECT_EQ(set.capacity(), 2);
        EXPECT_TRUE(set.add(values[0]));
        EXPECT_TRUE(set.add(values[1]));
        // A full set refuses the value and takes no reference, so its count stays 0.
        EXPECT_FALSE(set.add(values[2]));
        EXPECT_EQ(set.size(), 2);
        EXPECT_EQ(values[2]->getRefCount(), 0u);
        EXPECT_FALSE(set.has(values[2]));

        EXPECT_TRUE(set.remove(values[0]));
        // Removal gives the reference back, yet the value can still be passed to the next call
        // because the release list has not been emptied.
        EXPECT_EQ(values[0]->getRefCount(), 0u);
        EXPECT_FALSE(set.remove(values[0]));
        EXPECT_EQ(set.size(), 1);
        // The removal made room for one more, so the value refused earlier now fits.
        EXPECT_TRUE(set.add(values[2]));
        EXPECT_TRUE(set.has(values[1]));
        EXPECT_TRUE(set.has(values[2]));
        EXPECT_EQ(values[1]->getRefCount(), 1u);
    }
    EXPECT_EQ(values[1]->getRefCount(), 0u) << "the set's destruction releases its members";
    EXPECT_EQ(values[2]->getRefCount(), 0u);
    gpValuesToRelease->ReleaseValues();
}

TEST_F(KelContainersTest, ValueSetClearKeepsCountsAndAnEmptySetRemovesNothing)
{
    KelInteger* value = KelInteger::Create(1);
    KelValueSet<KelValue*> set(4);
    EXPECT_FALSE(set.remove(value));
    set.add(value);
    // Unlike destruction, clear forgets its members without releasing them. The count stays 1, and
    // the test has to give that reference back itself.
    set.clear();
    EXPECT_EQ(set.size(), 0);
    EXPECT_FALSE(set.has(value));
    EXPECT_EQ(value->getRefCount(), 1u);
    value->Release();

    KelValueSet<KelValue*> none(0);
    // With a capacity of 0 the set is full from the start.
    EXPECT_FALSE(none.add(value));
    gpValuesToRelease->ReleaseValues();
}

// The player's "first in set order" rules read this order.
TEST_F(KelContainersTest, ValueSetKeepsTheOrderOfAddingAcrossRemovals)
{
    KelInteger* values[4];
    for (int i = 0; i < 4; ++i) values[i] = KelInteger::Create(i);
    const auto order = [](const KelValueSet<KelValue*>& set) {
        std::vector<int32_t> seen;
        set.forEach([&](KelValue* value) { seen.push_back(value->toInteger()); });
        return seen;
    };
    {
        KelValueSet<KelValue*> set(3);
        for (int i = 0; i < 3; ++i) set.add(values[i]);
        EXPECT_EQ(order(set), (std::vector<int32_t>{0, 1, 2}));
        set.remove(values[0]);
        // The new member comes last in the order and does not take over the place of the one
        // removed from the front.
        set.add(values[3]);
        EXPECT_EQ(order(set), (std::vector<int32_t>{1, 2, 3}));
        set.remove(values[2]);
        EXPECT_EQ(order(set), (std::vector<int32_t>{1, 3}));
        EXPECT_FALSE(set.has(nullptr)) << "a free slot is no member";
    }
    for (KelInteger* value : values) EXPECT_EQ(value->getRefCount(), 0u);
    gpValuesToRelease->ReleaseValues();
}

TEST_F(KelContainersTest, PtrStackStartsEmptyWithItsCapacity)
{
    const uint32_t before = gpNonGCPoolManager->GetItemsAllocated();
    {
        KelValuePtrStack<KelValue> stack(32);
        EXPECT_EQ(stack.GetNumElements(), 0);
        EXPECT_EQ(stack.GetCapacity(), 32);
        // The stack takes its storage as one block when it is made, before anything is pushed, and
        // returns it on destruction.
        EXPECT_EQ(gpNonGCPoolManager->GetItemsAllocated(), before + 1);
    }
    EXPECT_EQ(gpNonGCPoolManager->GetItemsAllocated(), before);
}

}  // namespace
