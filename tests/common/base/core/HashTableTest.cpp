/*
 * Tests a chained hash table whose entries also sit on a list in insertion order. The two helpers
 * read these two structures separately, so a test can tell whether an insert, removal or resize
 * kept both in step. Keys are picked by their remainder modulo the bucket count to force shared
 * chains. The last part refuses allocations through AllocFaultScope and checks that the table
 * stays usable.
 */
#include "common/base/core/HashTable.h"

#include "tests/common/base/core/AllocFaultScope.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Table = THashTable<unsigned int, int>;
using Pairs = std::vector<std::pair<unsigned int, int>>;

// Follows the list from Head, so the result does not depend on the bucket count.
Pairs InInsertionOrder(const Table& t)
{
    Pairs out;
    for (auto it = t.Head(); it; it = Table::Next(it)) out.emplace_back(Table::GetKey(it), Table::GetValue(it));
    return out;
}

// Every value of a key, newest first, through FindFirst and FindNext.
std::vector<int> ValuesOf(const Table& t, unsigned int key)
{
    std::vector<int> out;
    int value = 0;
    for (auto it = t.FindFirst(key, &value); it; it = t.FindNext(it, &value)) out.push_back(value);
    return out;
}

// 242 is 5 + 237 and 479 is 5 + 2 * 237, so the three keys fall into one bucket. Finding 479 must
// walk past both entries and still return null.
TEST(HashTable, KeysAModulusApartShareAChain)
{
    Table t(237);
    t.Insert(5, 50, false);
    t.Insert(242, 2420, false);
    EXPECT_EQ(t.GetBucket(5), t.GetBucket(242));
    int value = 0;
    EXPECT_NE(t.Find(242, &value), nullptr);
    EXPECT_EQ(value, 2420);
    EXPECT_EQ(ValuesOf(t, 5), (std::vector<int>{50}));
    EXPECT_EQ(t.Find(479), nullptr);
}

TEST(HashTable, DuplicatesAreFoundNewestFirst)
{
    Table t(237);
    t.Insert(7, 1, true);
    // 244 is 7 + 237, so it lands between the two entries of key 7 in their chain, and FindNext
    // has to step over it.
    t.Insert(244, 99, true);
    t.Insert(7, 2, true);
    EXPECT_EQ(ValuesOf(t, 7), (std::vector<int>{2, 1}));
    EXPECT_EQ(InInsertionOrder(t), (Pairs{{7, 1}, {244, 99}, {7, 2}}));
}

TEST(HashTable, InsertOfAPresentKeyWithoutDuplicatesKeepsTheOldValue)
{
    Table t(237);
    t.Insert(3, 30, false);
    // The null result is how a caller learns that nothing was inserted.
    EXPECT_EQ(t.Insert(3, 31, false), nullptr);
    EXPECT_EQ(ValuesOf(t, 3), (std::vector<int>{30}));
}

TEST(HashTable, RemoveUnlinksFromChainAndList)
{
    Table t(7);
    // With 7 buckets, 1, 8 and 15 share bucket 1 while 2 is alone. Removing 8 therefore unlinks
    // from the middle of both the chain and the list.
    for (unsigned k : {1u, 8u, 15u, 2u}) t.Insert(k, int(k), true);
    t.Remove(t.Find(8));
    EXPECT_EQ(InInsertionOrder(t), (Pairs{{1, 1}, {15, 15}, {2, 2}}));
    EXPECT_NE(t.Find(15), nullptr);
    EXPECT_NE(t.Find(1), nullptr);
    // These two take the tail and then the head of the list, leaving one node that must be both.
    t.Remove(t.Find(2));
    t.Remove(t.Find(1));
    EXPECT_EQ(InInsertionOrder(t), (Pairs{{15, 15}}));
    EXPECT_EQ(t.Head(), t.Tail());
}

TEST(HashTable, RemovingANodeFromTheWrongBucketChangesNothing)
{
    Table t(7);
    auto it = t.Insert(1, 1, false);
    // The node of key 1 is in bucket 1, so a removal that names bucket 2 does not find it there
    // and must leave the list and the size alone too.
    t.Remove(2, it);
    EXPECT_EQ(t.Find(1), it);
    EXPECT_EQ(t.GetSize(), 1);
}

TEST(HashTable, RemoveAllKeepsTheBucketCount)
{
    Table t(237);
    for (unsigned k = 0; k < 10; ++k) t.Insert(k, 0, false);
    t.RemoveAll();
    EXPECT_EQ(t.GetSize(), 0);
    EXPECT_EQ(t.GetTableSize(), 237);
    EXPECT_EQ(t.Find(3), nullptr);
    t.Insert(3, 4, false);
    EXPECT_EQ(ValuesOf(t, 3), (std::vector<int>{4}));
}

TEST(HashTable, AutoSizeTableGivesOneLessThanAPowerOfTwo)
{
    // The count is the smallest power of two not below the entries, less one, and at least 1. So 5
    // entries round up to 8 and give 7, while 8 entries also give 7 and 9 give 15.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 7}, {8, 7}, {9, 15}, {100, 127}};
    for (const auto& [entries, buckets] : cases) {
        Table t(237);
        for (int i = 0; i < entries; ++i) t.Insert(unsigned(i), i, true);
        t.AutoSizeTable();
        EXPECT_EQ(t.GetTableSize(), buckets) << entries << " entries";
        for (int i = 0; i < entries; ++i) ASSERT_NE(t.Find(unsigned(i)), nullptr) << i;
    }
}

TEST(HashTable, ResizingKeepsEveryEntryAndTheNewestFirstOrder)
{
    Table t(237);
    // Four entries for each key from 0 to 9; key 4 gets 4, 14, 24 and 34.
    for (int i = 0; i < 40; ++i) t.Insert(unsigned(i % 10), i, true);
    // With three buckets, keys 1, 4 and 7 share a chain, so moving entries must keep the order
    // within a key although others lie between.
    t.SetTableSize(3);
    EXPECT_EQ(t.GetTableSize(), 3);
    EXPECT_EQ(ValuesOf(t, 4), (std::vector<int>{34, 24, 14, 4}));
    EXPECT_EQ(t.GetSize(), 40);
    t.SetTableSize(0);  // a table needs a bucket
    EXPECT_EQ(t.GetTableSize(), 1);
    EXPECT_EQ(ValuesOf(t, 9), (std::vector<int>{39, 29, 19, 9}));
}

TEST(HashTable, WithoutABucketArrayTheTableKeepsWorking)
{
    // Must come before the table, so that the constructor's request for 237 buckets is the one
    // refused. The table then falls back to a single bucket.
    AllocFaultScope faults(0);
    Table t(237);
    EXPECT_EQ(t.GetTableSize(), 1);
    // Inserts allocate their nodes, so the faults have to end here.
    ContainerAllocFaultsOff();
    t.Insert(5, 1, false);
    t.Insert(242, 2, false);
    EXPECT_EQ(ValuesOf(t, 242), (std::vector<int>{2}));
    t.AutoSizeTable();  // two entries: one bucket, nothing to allocate
    EXPECT_EQ(t.GetTableSize(), 1);
    t.SetTableSize(7);
    EXPECT_EQ(t.GetTableSize(), 7);
    EXPECT_EQ(ValuesOf(t, 5), (std::vector<int>{1}));
}

TEST(HashTable, ARefusedResizeKeepsTheOldBuckets)
{
    Table t(7);
    for (unsigned k = 0; k < 20; ++k) t.Insert(k, int(k), false);
    {
        // Covers both the new bucket array and the new node. The scope closes before the checks,
        // which see the table as the two failures left it.
        AllocFaultScope faults(0);
        t.SetTableSize(31);
        EXPECT_EQ(t.Insert(100, 0, false), nullptr);
    }
    EXPECT_EQ(t.GetTableSize(), 7);
    EXPECT_EQ(t.GetSize(), 20);
    for (unsigned k = 0; k < 20; ++k) ASSERT_NE(t.Find(k), nullptr) << k;
}

TEST(HashTable, PointerValuesRoundTrip)
{
    int a = 0, b = 0;
    THashTable<unsigned int, int*> t(237);
    t.Insert(1, &a, false);
    // The largest key checks that the bucket is computed unsigned; as a signed -1 its remainder
    // would be a negative index.
    t.Insert(0xFFFFFFFFu, &b, false);
    int* found = nullptr;
    t.Find(0xFFFFFFFFu, &found);
    EXPECT_EQ(found, &b);
    using PointerTable = THashTable<unsigned int, int*>;
    EXPECT_EQ(PointerTable::GetValue(t.Find(1)), &a);
}

}  // namespace
