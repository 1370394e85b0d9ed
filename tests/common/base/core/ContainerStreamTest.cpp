/*
 * Checks how hash tables, trees and lists are written to and read from streams, and what is left
 * after a bad read. The plain table tests build byte images by hand with Words and read them back
 * through a memory stream or a memory file. A failed read must set the error flag and leave an
 * empty table that still accepts entries, which ExpectUsable checks. The graph tests put
 * containers of object references inside a TestHolder, copy or reload it, and check that the
 * references to one node lead to one copy.
 */
#include "common/base/core/ContainerOperators.h"
#include "common/base/core/EMemoryFile.h"
#include "tests/common/base/core/AllocFaultScope.h"
#include "tests/common/base/core/GraphTestUtil.h"
#include "tests/common/base/core/TestStorables.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using IntTable = THashTable<unsigned int, int>;
using Pairs = std::vector<std::pair<unsigned int, int>>;

// Follows the table's own Head and Next chain, so the result also shows the order of the entries
// and not just which ones exist.
Pairs Entries(const IntTable& t)
{
    Pairs out;
    for (auto it = t.Head(); it; it = IntTable::Next(it)) out.emplace_back(IntTable::GetKey(it), IntTable::GetValue(it));
    return out;
}

// Builds a stream image from 32-bit big-endian words, the form in which the tables store their
// counts, keys and values.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    EByteWriter w;
    for (uint32_t word : words) w.PutBE32(word);
    return w.Take();
}

// The table still works after a failed read.
void ExpectUsable(IntTable& t)
{
    EXPECT_EQ(t.GetSize(), 0);
    // An empty table must still have a bucket, or the insert below would have nowhere to put its
    // entry.
    EXPECT_GE(t.GetTableSize(), 1);
    ASSERT_NE(t.Insert(42, 4, false), nullptr);
    int value = 0;
    EXPECT_NE(t.Find(42, &value), nullptr);
    EXPECT_EQ(value, 4);
}

TEST(ContainerStream, HashTableIsBucketCountEntryCountThenPairsInInsertionOrder)
{
    IntTable t(7);
    // The keys 9, 2, 16 are in neither rising nor falling order, so a table written in key order
    // would not match.
    t.Insert(9, -1, false);
    t.Insert(2, 20, false);
    t.Insert(16, 160, false);
    EMemoryWriteStream out;
    out << t;
    std::vector<uint8_t> bytes(out.GetLength());
    out.CopyOut(bytes.data(), 0, out.GetLength());
    EXPECT_EQ(bytes, Words({7, 3, 9, 0xFFFFFFFF, 2, 20, 16, 160}));

    // Starts with another bucket count and an entry of its own. Both must be gone after the read.
    IntTable back(237);
    back.Insert(1, 1, false);
    EMemoryReadStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    in >> back;
    EXPECT_FALSE(in.HasError());
    EXPECT_EQ(back.GetTableSize(), 7);
    EXPECT_EQ(Entries(back), (Pairs{{9, -1}, {2, 20}, {16, 160}}));
}

TEST(ContainerStream, BadHashTablesAreRefusedAndLeaveTheTableUsable)
{
    // Each image has one fault. In the entry count case, 0x20000000 entries of 8 bytes come to
    // exactly 2^32, which is 0 in 32-bit arithmetic, so a size check done that way would pass.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no buckets", Words({0, 1, 5, 5})},
        {"a negative bucket count", Words({0x80000000u, 1, 5, 5})},
        {"too many buckets to allocate", Words({0x7FFFFFFFu, 1, 5, 5})},
        {"more entries than the data holds", Words({3, 0x20000000u, 5, 5})},
        {"cut inside an entry", Words({3, 2, 5, 5, 6})},
    };
    for (const auto& c : cases) {
        IntTable t(11);
        // An entry from before the read shows that failure empties the table instead of keeping
        // old contents.
        t.Insert(8, 8, false);
        EMemoryReadStream in(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        in >> t;
        EXPECT_TRUE(in.HasError()) << c.what;
        ExpectUsable(t);
    }
}

TEST(ContainerStream, BucketsThatCannotBeAllocatedFailTheRead)
{
    const std::vector<uint8_t> bytes = Words({13, 0});
    IntTable t(11);
    EMemoryReadStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
    {
        // Allocations fail just within this block. It closes before ExpectUsable, whose insert
        // needs memory again.
        AllocFaultScope none(0);
        in >> t;
    }
    EXPECT_TRUE(in.HasError());
    // The 13 new buckets could not be had, so the table keeps its 11.
    EXPECT_EQ(t.GetTableSize(), 11);
    ExpectUsable(t);
}

TEST(ContainerStream, FilesReadHashTablesAsStreamsDo)
{
    const std::vector<uint8_t> good = Words({3, 2, 4, 40, 1, 10});
    EMemoryFile f(good.data(), static_cast<uint32_t>(good.size()));
    IntTable t(237);
    f >> t;
    EXPECT_FALSE(f.HasError());
    EXPECT_EQ(t.GetTableSize(), 3);
    EXPECT_EQ(Entries(t), (Pairs{{4, 40}, {1, 10}}));

    // Nine entries are promised and one is present. The table still holds the two entries of the
    // good read, which must not survive.
    const std::vector<uint8_t> bad = Words({3, 9, 4, 40});
    EMemoryFile g(bad.data(), static_cast<uint32_t>(bad.size()));
    g >> t;
    EXPECT_TRUE(g.HasError());
    ExpectUsable(t);
}

class ContainerGraphTest : public testing::Test {
protected:
    // Runs after the test body's local nodes are destroyed, so a count above 0 means that a node
    // made by a copy or a read was not deleted.
    void TearDown() override { EXPECT_EQ(TestNode::s_live, 0); }
};

TEST_F(ContainerGraphTest, ContainersOfReferencesRoundTripInsideAGraph)
{
    // Declared outside the block below so that the nodes outlive the holder whose containers point
    // to them.
    TestNode a, b;
    a.m_value = 1;
    b.m_value = 2;
    {
        TestHolder holder;
        holder.m_table.Insert(100, &a, false);
        holder.m_table.Insert(200, &b, false);
        // Key 7 goes in before 3, so finding 3 at the head of the copy proves key order. The list,
        // by contrast, must keep b, a, null as added.
        holder.m_tree.SetValue(7, &b);
        holder.m_tree.SetValue(3, &a);
        holder.m_list.AddTail(&b);
        holder.m_list.AddTail(&a);
        holder.m_list.AddTail(nullptr);

        auto* copy = StorableCast<TestHolder>(holder.CreateCopy());
        ASSERT_NE(copy, nullptr);
        // These two pointers, found through the table, are the yardstick for the tree and the
        // list: equal pointers there mean that each node was copied once, not once per reference.
        TestNode* ca = nullptr;
        TestNode* cb = nullptr;
        ASSERT_NE(copy->m_table.Find(100, &ca), nullptr);
        ASSERT_NE(copy->m_table.Find(200, &cb), nullptr);
        EXPECT_EQ(copy->m_table.GetTableSize(), 5);
        EXPECT_EQ(ca->m_value, 1u);
        EXPECT_EQ(cb->m_value, 2u);
        EXPECT_NE(ca, &a);

        using Tree = TRedBlackTree<unsigned int, TestNode*>;
        auto it = copy->m_tree.Head();
        ASSERT_NE(it, nullptr);
        EXPECT_EQ(Tree::GetKey(it), 3u);
        EXPECT_EQ(Tree::GetValue(it), ca);
        EXPECT_EQ(Tree::GetValue(Tree::Next(it)), cb);

        using List = TNodeList<TestNode*>;
        auto node = copy->m_list.Head();
        ASSERT_EQ(copy->m_list.GetSize(), 3);
        EXPECT_EQ(List::GetData(node), cb);
        EXPECT_EQ(List::GetData(List::Next(node)), ca);
        EXPECT_EQ(List::GetData(List::Next(List::Next(node))), nullptr);

        // Each copied node is deleted once, although three containers refer to it.
        ca->SafeDelete();
        cb->SafeDelete();
        copy->SafeDelete();
    }
}

TEST_F(ContainerGraphTest, CountsBeyondTheDataFailTheGraph)
{
    TestNode a;
    TestHolder holder;
    holder.m_tree.SetValue(1, &a);
    holder.m_list.AddTail(&a);
    const std::vector<uint8_t> good = GraphBytes(&holder);
    // The TestNode group comes first, so the holder's body follows the
    // count, three groups and the node's body: bucket count and entry count
    // of the empty table, the tree's count, key and reference, then the
    // list's count.
    const size_t body = 4 + 3 * 10 + 13;
    // With body at 47, the tree's count is at 55, after the table's two words. The list's count is
    // three words later, at 67.
    for (size_t countAt : {body + 8, body + 20}) {
        // A fresh copy each time keeps the other count valid, so one damaged count alone must
        // cause the failure.
        std::vector<uint8_t> bad = good;
        StoreBE32(&bad[countAt], 0x10000000u);
        bool error = false;
        EXPECT_EQ(ReadGraphBytes(bad, &error), nullptr) << countAt;
        EXPECT_TRUE(error) << countAt;
    }
    // The undamaged bytes must load, which shows that the failures above came from the patched
    // counts.
    EStorable* fine = ReadGraphBytes(good);
    ASSERT_NE(fine, nullptr);
    auto* copy = StorableCast<TestHolder>(fine);
    ASSERT_NE(copy, nullptr);
    TestNode* node = nullptr;
    EXPECT_NE(copy->m_tree.Find(1, &node), nullptr);
    node->SafeDelete();
    copy->SafeDelete();
}

}  // namespace
