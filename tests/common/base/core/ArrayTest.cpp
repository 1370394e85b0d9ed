/*
 * Checks TArray's growth, shrinking, insertion, assignment, search and deletion, and what happens
 * when memory is refused. Most tests store Counted elements, which report their construction and
 * destruction to a census that the fixture installs before the test and checks after it. A leaked
 * or doubly destroyed element therefore fails a test even when the values look right. The later
 * tests use plain types: nested arrays, scalars, pointers and an allocator that records its calls.
 */
#include "common/base/core/Array.h"

#include "tests/common/base/core/AllocFaultScope.h"
#include "tests/common/base/core/Journal.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// An element that counts itself: every object gets a serial number, and the
// census notes constructions and each serial's destructions, so tests see
// every element destroyed exactly once and nothing built past the capacity.
struct Census {
    int constructed = 0;
    std::map<int, int> destroyed;
    int nextSerial = 0;
    // Drops below the true number if an object is destroyed twice, which is why the fixture checks
    // NoneDestroyedTwice as well.
    int Live() const
    {
        int dead = 0;
        for (const auto& [serial, times] : destroyed) dead += times;
        return constructed - dead;
    }
    bool NoneDestroyedTwice() const
    {
        // Looks just at serials destroyed at least once; objects never destroyed show up in Live
        // instead.
        for (const auto& [serial, times] : destroyed) {
            if (times != 1) return false;
        }
        return true;
    }
};
// Elements are built by the array with no arguments, so they find their census here. It must be
// set before the first Counted exists and stay set until the last one is gone.
Census* g_census = nullptr;

struct Counted {
    Counted() : serial(g_census->nextSerial++) { ++g_census->constructed; }
    ~Counted() { ++g_census->destroyed[serial]; }
    // Leaves the serial alone, because it names the object and not its content. A copy
    // construction would duplicate the serial without being counted, and so show up as a double
    // destruction.
    Counted& operator=(const Counted& other)
    {
        value = other.value;
        return *this;
    }
    bool operator==(const Counted& other) const { return value == other.value; }
    int serial;
    // The -1 tells a slot that was built but never assigned from one holding a value of Fill,
    // which start at 0.
    int value = -1;
};

class ArrayOfCounted : public testing::Test {
protected:
    void SetUp() override { g_census = &census; }
    // Runs after the test body has returned, so its local arrays are gone and no element may be
    // left alive.
    void TearDown() override
    {
        EXPECT_TRUE(census.NoneDestroyedTwice());
        EXPECT_EQ(census.Live(), 0);
        g_census = nullptr;
    }

    // Appends to what is there and numbers from 0 on each call, so two calls with 3 give 0, 1, 2,
    // 0, 1, 2. The temporary dies in each round and leaves the live count to the array.
    static void Fill(TArray<Counted>& a, int n)
    {
        for (int i = 0; i < n; ++i) {
            Counted c;
            c.value = i;
            a.Add(c);
        }
    }
    // Size 5, capacity 8, values 0 to 4.
    static void FiveInEight(TArray<Counted>& a)
    {
        a.SetSize(5, 8);
        for (int i = 0; i < 5; ++i) a[i].value = i;
    }
    static std::vector<int> Values(const TArray<Counted>& a)
    {
        std::vector<int> out;
        for (int i = 0; i < a.GetSize(); ++i) out.push_back(a[i].value);
        return out;
    }

    Census census;
};

TEST_F(ArrayOfCounted, AddGrowsThroughPowersOfTwo)
{
    const std::map<int, int> capacityAtSize = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}};
    {
        TArray<Counted> a;
        for (int n = 1; n <= 17; ++n) {
            Fill(a, 1);
            auto it = capacityAtSize.find(n);
            // Sizes missing from the table, such as 6 or 7, are added without a capacity check.
            if (it == capacityAtSize.end()) continue;
            EXPECT_EQ(a.GetAllocSize(), it->second) << "size " << n;
        }
        EXPECT_EQ(a.GetSize(), 17);
        EXPECT_EQ(Values(a), (std::vector<int>(17, 0)));
        EXPECT_EQ(census.Live(), 17);
    }
}

TEST_F(ArrayOfCounted, AddAfterAnExactSetSizeGrowsToAPowerOfTwo)
{
    TArray<Counted> a;
    a.SetSize(5, 0);
    EXPECT_EQ(a.GetAllocSize(), 5);
    Fill(a, 1);
    EXPECT_EQ(a.GetSize(), 6);
    // The sixth element does not fit the exact capacity of 5, and the new capacity is the next
    // power of two, 8, not 6 or 10.
    EXPECT_EQ(a.GetAllocSize(), 8);
}

TEST_F(ArrayOfCounted, ShrinkingToAnExactFitMovesAndDestroysEachOnce)
{
    TArray<Counted> a;
    FiveInEight(a);
    const Counted* old = a;
    // A capacity argument of 0 asks for an exact fit, so three elements move to a new block and
    // all five old ones are destroyed.
    a.SetSize(3, 0);
    EXPECT_EQ(a.GetAllocSize(), 3);
    EXPECT_NE(static_cast<const Counted*>(a), old);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(census.Live(), 3);
}

TEST_F(ArrayOfCounted, ShrinkingWithinTheCapacityKeepsTheBlock)
{
    TArray<Counted> a;
    FiveInEight(a);
    const Counted* old = a;
    // The serials are read before the shrink, while elements 3 and 4 still exist.
    const int serial3 = a[3].serial, serial4 = a[4].serial;
    // Naming the present capacity, 8, keeps the block, and the two dropped elements are destroyed
    // in place.
    a.SetSize(3, 8);
    EXPECT_EQ(static_cast<const Counted*>(a), old);
    EXPECT_EQ(census.destroyed[serial3], 1);
    EXPECT_EQ(census.destroyed[serial4], 1);
    EXPECT_EQ(census.Live(), 3);
}

TEST_F(ArrayOfCounted, InsertShiftsTheTail)
{
    TArray<Counted> a;
    Fill(a, 3);
    Counted src[2];
    src[0].value = 10;
    src[1].value = 11;
    a.Insert(src, 0, 2);
    EXPECT_EQ(Values(a), (std::vector<int>{10, 11, 0, 1, 2}));
    a.Insert(src, 3, 1);
    EXPECT_EQ(Values(a), (std::vector<int>{10, 11, 0, 10, 1, 2}));
    // An index equal to the size is allowed and appends.
    a.Insert(src + 1, a.GetSize(), 1);
    EXPECT_EQ(Values(a), (std::vector<int>{10, 11, 0, 10, 1, 2, 11}));
}

// The source may be an element of the same array, whether the insertion
// replaces the block, shifts the source, or both.
TEST_F(ArrayOfCounted, InsertFromTheSameArrayReadsTheRightElements)
{
    TArray<Counted> a;
    Fill(a, 4);  // full: capacity 4
    // The array is full, so this replaces the block that the argument refers into; the value has
    // to be read before the old block goes.
    a.Add(a[1]);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 1}));
    a.Insert(&a[3], 0, 2);  // elements 3 and 4 (3, 1); no growth, both shifted
    EXPECT_EQ(Values(a), (std::vector<int>{3, 1, 0, 1, 2, 3, 1}));
    // The source is elements 1 to 3, holding 1, 0, 1. Element 1 stays in front of the insertion
    // point while 2 and 3 are shifted behind it. Size 7 + 3 = 10 exceeds capacity 8, so the block
    // changes too.
    a.Insert(&a[1], 2, 3);  // straddles the insertion point and grows
    EXPECT_EQ(Values(a), (std::vector<int>{3, 1, 1, 0, 1, 0, 1, 2, 3, 1}));
    EXPECT_EQ(a.GetAllocSize(), 16);
}

TEST_F(ArrayOfCounted, RefusedGrowthLeavesTheArrayUnchanged)
{
    TArray<Counted> a;
    Fill(a, 4);
    const Counted* block = a;
    const int constructed = census.constructed;
    {
        AllocFaultScope faults(0);
        // Each of the four calls in this scope needs a new block: the array is full at 4, and the
        // shrink asks for an exact fit.
        a.SetSize(6, 0);
        Counted extra;
        extra.value = 9;
        a.Add(extra);
        a.Insert(&extra, 0, 1);
        a.SetSize(2, 0);  // a shrink that needs a new block
    }
    EXPECT_EQ(static_cast<const Counted*>(a), block);
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a.GetAllocSize(), 4);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3}));
    // Shows that no element was built before the allocation was known to have succeeded.
    EXPECT_EQ(census.constructed, constructed + 1);  // only `extra`
}

TEST_F(ArrayOfCounted, RefusedAssignmentLeavesTheTargetUnchanged)
{
    TArray<Counted> a, b;
    Fill(a, 2);
    Fill(b, 5);
    {
        AllocFaultScope faults(0);
        a = b;
    }
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1}));
}

TEST_F(ArrayOfCounted, AssignmentCopiesToAnExactFit)
{
    TArray<Counted> a, b, empty;
    Fill(a, 5);
    b = a;
    // The source has capacity 8 for its 5 elements; the copy takes the size, not the capacity.
    EXPECT_EQ(b.GetAllocSize(), 5);
    EXPECT_EQ(Values(b), (std::vector<int>{0, 1, 2, 3, 4}));
    b = empty;
    EXPECT_EQ(b.GetAllocSize(), 0);
    EXPECT_EQ(static_cast<const Counted*>(b), nullptr);
    TArray<Counted>& self = a;
    // Assigning an array to itself must not release the elements it is about to copy.
    a = self;
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ArrayOfCounted, RemoveAllReleasesTheStorage)
{
    TArray<Counted> a;
    Fill(a, 3);
    a.RemoveAll();
    EXPECT_EQ(a.GetSize(), 0);
    EXPECT_EQ(a.GetAllocSize(), 0);
    Fill(a, 1);
    // SetSize to 0 with capacity 0 releases the block just as RemoveAll does.
    a.SetSize(0, 0);
    EXPECT_EQ(a.GetAllocSize(), 0);
}

TEST_F(ArrayOfCounted, SearchFindsTheLowestIndex)
{
    TArray<Counted> a;
    Counted probe;
    probe.value = 1;
    EXPECT_EQ(a.Search(probe), -1);
    Fill(a, 3);
    Fill(a, 3);
    // The value 1 stands at indexes 1 and 4, and the search gives the first.
    EXPECT_EQ(a.Search(probe), 1);
    probe.value = 7;
    EXPECT_EQ(a.Search(probe), -1);
}

// Arrays of arrays: moving an element copies its inner block deeply.
TEST(Array, NestedArraysSurviveGrowth)
{
    // Nine additions grow the outer array several times, so inner arrays are moved to new blocks.
    // An inner array that shared its block with the old copy would lose it there.
    TArray<TArray<int>> outer;
    for (int i = 0; i < 9; ++i) {
        TArray<int> inner;
        for (int j = 0; j <= i; ++j) inner.Add(j);
        outer.Add(inner);
    }
    ASSERT_EQ(outer.GetSize(), 9);
    for (int i = 0; i < 9; ++i) {
        ASSERT_EQ(outer[i].GetSize(), i + 1);
        EXPECT_EQ(outer[i][i], i);
    }
    const int64_t blocks = ContainerHeapBlocksInUse();
    outer.RemoveAll();
    // Nine inner blocks and the outer one make 10.
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks - 10);
}

TEST(Array, ScalarSlotsHoldWhatTheBlockHeld)
{
    TArray<uint32_t> a;
    a.SetSize(4, 8);
    EXPECT_EQ(a[3], 0u);  // a fresh block is zero-filled
    a[3] = 0xABCD;
    a.SetSize(2, 8);
    a.SetSize(4, 8);
    // Growing again within the capacity does not clear scalar slots, so the old value reappears.
    // Callers cannot count on zero after a shrink and regrowth.
    EXPECT_EQ(a[3], 0xABCDu);
}

// DeleteAll deletes, SafeDeleteAll calls SafeDelete; both in index order,
// both skip null elements and release the block.
TEST(Array, DeleteAllFormsSkipNullAndReleaseTheBlock)
{
    // Runs the same checks through pointers to both member functions, with a fresh journal and
    // array each time.
    for (auto deleteAll : {&TArray<JournalItem*>::DeleteAll, &TArray<JournalItem*>::SafeDeleteAll}) {
        std::string journal;
        TArray<JournalItem*> a;
        a.Add(new JournalItem(1, journal));
        a.Add(nullptr);
        a.Add(new JournalItem(2, journal));
        (a.*deleteAll)();
        EXPECT_EQ(journal, "~1 ~2 ");
        EXPECT_EQ(a.GetAllocSize(), 0);
    }
}

TEST(Array, FreeAllReturnsEveryListedBlock)
{
    const int64_t blocks = ContainerHeapBlocksInUse();
    TArray<unsigned char*> a;
    for (int i = 0; i < 3; ++i) a.Add(static_cast<unsigned char*>(ContainerMainAlloc(40)));
    a.Add(nullptr);
    a.FreeAll();
    // The count covers the three listed blocks and the array's own block; the null entry must do
    // no harm.
    EXPECT_EQ(ContainerHeapBlocksInUse(), blocks);
}

// A policy that records which of its entries the array called.
struct RecordingAllocator {
    // Shared by all arrays that use this policy, so a test clears it before recording.
    static inline std::vector<std::pair<unsigned long, unsigned long>> calls;  // bytes, alignment (0: Alloc)
    static void* Alloc(unsigned long bytes)
    {
        calls.emplace_back(bytes, 0);
        return ContainerMainAlloc(bytes);
    }
    static void* AllocAligned(unsigned long bytes, unsigned long alignment)
    {
        calls.emplace_back(bytes, alignment);
        return ContainerMainAlloc(bytes, alignment);
    }
    static void Free(void* p) { ContainerMainFree(p); }
};

TEST(Array, RecordsOfSixteenBytesTakeTheAlignedPath)
{
    struct Small {
        char bytes[12];
    };
    struct Record {
        float v[4];
    };
    RecordingAllocator::calls.clear();
    TArray<Small, RecordingAllocator> small;
    small.SetSize(3, 0);
    TArray<Record, RecordingAllocator> records;
    records.SetSize(3, 0);
    // Three records of 12 bytes make 36 through plain Alloc; three of 16 make 48 with alignment
    // 16. Record holds only floats, so the alignment follows from its size and not from its type.
    const std::vector<std::pair<unsigned long, unsigned long>> expected = {{36, 0}, {48, 16}};
    EXPECT_EQ(RecordingAllocator::calls, expected);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(static_cast<Record*>(records)) % 16, 0u);
}

}  // namespace
