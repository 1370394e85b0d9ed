/*
 * Tests an ordered map built as a red-black tree whose nodes are also threaded into a list in key
 * order. Most tests insert a few keys, walk the list into pairs and compare; those that change the
 * shape also run RedBlackChecker over links and colours. Iterators are node addresses, and several
 * tests depend on them surviving other nodes' removal. The final test applies thousands of random
 * steps to the tree and to a std::multimap and compares both.
 */
#include "common/base/core/RedBlackTree.h"

#include "tests/common/base/core/AllocFaultScope.h"
#include "tests/common/base/core/Journal.h"
#include "tests/common/base/core/RedBlackCheck.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

using Tree = TRedBlackTree<unsigned int, unsigned int>;
using Pairs = std::vector<std::pair<unsigned int, unsigned int>>;

// Follows the list threads rather than the child links, so it shows iteration order but says
// nothing about the tree's shape. IsValidTree covers that.
Pairs Contents(const Tree& t)
{
    Pairs out;
    for (auto it = t.Head(); it; it = Tree::Next(it)) out.emplace_back(Tree::GetKey(it), Tree::GetValue(it));
    return out;
}

testing::AssertionResult IsValidTree(const ERedBlackTree& t)
{
    // The comparison is unsigned, as the tree's own order is; a signed one would reject valid
    // trees holding keys with the top bit set.
    RedBlackChecker checker(t.GetSentinel(), [](uint32_t a, uint32_t b) { return a < b; });
    return checker.Check(t);
}

TEST(RedBlackTree, IntKeysCompareUnsigned)
{
    TRedBlackTree<int, int> t;
    // As an unsigned word -1 is 0xFFFFFFFF, so it sorts after 5, yet it reads back as -1.
    for (int key : {-1, 0, 5}) t.Insert(key, key * 10, false);
    std::vector<int> keys;
    for (auto it = t.Head(); it; it = t.Next(it)) keys.push_back(TRedBlackTree<int, int>::GetKey(it));
    EXPECT_EQ(keys, (std::vector<int>{0, 5, -1}));
    int value = 0;
    EXPECT_TRUE(t.Find(-1, &value));
    EXPECT_EQ(value, -10);
}

TEST(RedBlackTree, InsertOfAPresentKeyKeepsTheOldValueUntilSetValue)
{
    Tree t;
    t.Insert(4, 1, false);
    // With duplicates disallowed, null reports that the key was already there, and the stored
    // value stays.
    EXPECT_EQ(t.Insert(4, 2, false), nullptr);
    EXPECT_EQ(Contents(t), (Pairs{{4, 1}}));
    auto it = t.SetValue(4, 2);
    EXPECT_EQ(it, t.Head());
    EXPECT_EQ(Contents(t), (Pairs{{4, 2}}));
}

TEST(RedBlackTree, DuplicatesIterateInInsertionOrder)
{
    Tree t;
    t.Insert(3, 0, true);
    // The letters tell the equal keys apart. Key 1 is inserted between them to show that unrelated
    // inserts do not disturb their order.
    t.Insert(7, 'a', true);
    t.Insert(1, 0, true);
    t.Insert(7, 'b', true);
    t.Insert(7, 'c', true);
    EXPECT_EQ(Contents(t), (Pairs{{1, 0}, {3, 0}, {7, 'a'}, {7, 'b'}, {7, 'c'}}));
    EXPECT_EQ(t.GetSize(), 5);
}

TEST(RedBlackTree, FindWritesTheValueOnlyOnAHit)
{
    Tree t;
    t.Insert(9, 90, false);
    // Starts at a value that is not stored, so a write on the failed lookup would show.
    unsigned int value = 1;
    EXPECT_EQ(t.Find(8, &value), nullptr);
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(t.Find(9, &value), t.Head());
    EXPECT_EQ(value, 90u);
    EXPECT_NE(t.Find(9), nullptr);
}

TEST(RedBlackTree, FindKeyOrParentGivesTheParentANewNodeWouldGet)
{
    Tree t;
    EXPECT_EQ(t.FindKeyOrParent(5), nullptr);
    // This order builds a full tree: 50 on top, 20 and 80 below, then 10, 30, 70 and 90.
    for (unsigned k : {50u, 20u, 80u, 10u, 30u, 70u, 90u}) t.Insert(k, 0, false);
    EXPECT_EQ(t.FindKeyOrParent(30), t.Find(30));
    for (unsigned k : {25u, 75u, 95u, 0u}) {
        // Must be asked before the insert, which would make the key present. The new keys go under
        // 30, 70, 90 and 10, and recolouring alone restores balance, so no rotation changes the
        // parent afterwards.
        auto parent = t.FindKeyOrParent(k);
        auto node = t.Insert(k, 0, false);
        EXPECT_EQ(node->pParent, parent) << k;
    }
}

TEST(RedBlackTree, IndexingAnAbsentKeyAddsAZeroValue)
{
    TRedBlackTree<unsigned int, JournalItem*> t;
    // The cast reads through the value that indexing returns. Even this read adds an entry, as the
    // size shows.
    EXPECT_EQ(static_cast<JournalItem*>(t[12]), nullptr);
    EXPECT_EQ(t.GetSize(), 1);
    std::string journal;
    JournalItem item(5, journal);
    t[12] = &item;
    EXPECT_EQ(t[12]->m_id, 5);
    EXPECT_EQ(t.GetSize(), 1);
}

TEST(RedBlackTree, IndexingWithoutMemoryHandsOutASpareWord)
{
    Tree t;
    t.Insert(1, 10, false);
    AllocFaultScope faults(0);
    // No node can be made for key 2, so 99 goes to a word outside the tree. The next access reads
    // 0, so that word does not carry the earlier write over.
    t[2] = 99;
    EXPECT_EQ(static_cast<unsigned int>(t[2]), 0u);
    EXPECT_EQ(Contents(t), (Pairs{{1, 10}}));
    // Key 1 is present and needs no allocation, so it still works while allocations are refused.
    EXPECT_EQ(static_cast<unsigned int>(t[1]), 10u);
    EXPECT_TRUE(IsValidTree(t));
}

TEST(RedBlackTree, RefusedNodeLeavesTheTreeUnchanged)
{
    Tree t;
    t.Insert(1, 10, false);
    AllocFaultScope faults(0);
    EXPECT_EQ(t.Insert(2, 20, false), nullptr);
    EXPECT_EQ(t.SetValue(3, 30), nullptr);
    EXPECT_EQ(Contents(t), (Pairs{{1, 10}}));
}

TEST(RedBlackTree, RemoveByKey)
{
    Tree t;
    t.Insert(1, 10, false);
    t.Insert(2, 20, false);
    EXPECT_FALSE(t.Remove(3u));
    EXPECT_EQ(t.GetSize(), 2);
    EXPECT_TRUE(t.Remove(1u));
    EXPECT_EQ(Contents(t), (Pairs{{2, 20}}));
}

TEST(RedBlackTree, RemovingANodeWithTwoChildrenKeepsItsSuccessorsAddress)
{
    Tree t;
    for (unsigned k : {50u, 20u, 80u, 10u, 30u, 70u, 90u}) t.Insert(k, k + 1, false);
    auto node = t.Find(50);
    // Guards the case under test: with fewer than two children the removal would take a simpler
    // path.
    ASSERT_TRUE(node->pLeft != t.GetSentinel() && node->pRight != t.GetSentinel());
    // The successor is 70, the leftmost node to the right of 50. The removal must relink that node
    // into the gap; copying its key and value into the old node would invalidate iterators to 70.
    auto successor = Tree::Next(node);
    t.Remove(node);
    EXPECT_EQ(t.Find(70), successor);
    EXPECT_EQ(Tree::GetKey(successor), 70u);
    EXPECT_EQ(Tree::GetValue(successor), 71u);
    EXPECT_TRUE(IsValidTree(t));
}

TEST(RedBlackTree, RemovalDuringAWalkKeepsTheOtherNodes)
{
    Tree t;
    // 7 and 50 share no factor, so k * 7 % 50 gives each key from 0 to 49 once, in scattered
    // order.
    for (unsigned k = 0; k < 50; ++k) t.Insert(k * 7 % 50, k, false);
    for (auto it = t.Head(); it;) {
        // Read before a possible removal, after which the node can no longer lead onwards.
        auto next = Tree::Next(it);
        if (Tree::GetKey(it) % 2) t.Remove(it);
        it = next;
    }
    EXPECT_EQ(t.GetSize(), 25);
    for (auto it = t.Head(); it; it = Tree::Next(it)) EXPECT_EQ(Tree::GetKey(it) % 2, 0u);
    EXPECT_TRUE(IsValidTree(t));
}

TEST(RedBlackTree, AssignmentCopiesDuplicatesAndEmptiesWithAnEmptyTree)
{
    Tree a, b, empty;
    a.Insert(1, 1, true);
    a.Insert(1, 2, true);
    a.Insert(0, 3, true);
    b.Insert(5, 5, true);
    // Assignment replaces what b held, so key 5 disappears, and both entries of key 1 keep their
    // order.
    b = a;
    EXPECT_EQ(Contents(b), (Pairs{{0, 3}, {1, 1}, {1, 2}}));
    EXPECT_TRUE(IsValidTree(b));
    // Copying an empty tree must leave the sentinel as the root, not null.
    b = empty;
    EXPECT_EQ(b.GetSize(), 0);
    EXPECT_EQ(b.GetRoot(), b.GetSentinel());
}

TEST(RedBlackTree, SelfAssignmentLeavesTheTreeUnchanged)
{
    Tree t;
    t.Insert(1, 1, true);
    t.Insert(1, 2, true);
    const Tree& same = t;
    t = same;
    EXPECT_EQ(Contents(t), (Pairs{{1, 1}, {1, 2}}));
    // Reads and grows the same tree, so only the entries present at the start may be copied. The
    // copies follow the older equal keys, giving values 1, 2, 1, 2.
    t.SetValues(t, true);
    EXPECT_EQ(Contents(t), (Pairs{{1, 1}, {1, 2}, {1, 1}, {1, 2}}));
    EXPECT_TRUE(IsValidTree(t));
}

TEST(RedBlackTree, SetValuesWithoutDuplicatesOverwrites)
{
    Tree a, b;
    a.Insert(1, 10, false);
    a.Insert(2, 20, false);
    b.Insert(2, 0, false);
    b.Insert(3, 30, false);
    // Merges instead of replacing: 2 changes from 0 to 20, 1 is added and 3 is kept.
    b.SetValues(a, false);
    EXPECT_EQ(Contents(b), (Pairs{{1, 10}, {2, 20}, {3, 30}}));
}

TEST(RedBlackTree, RemoveAllLeavesTheSentinelAsRoot)
{
    Tree t;
    for (unsigned k = 0; k < 20; ++k) t.Insert(k, k, false);
    t.RemoveAll();
    EXPECT_EQ(t.GetRoot(), t.GetSentinel());
    EXPECT_EQ(t.Head(), nullptr);
    EXPECT_EQ(t.Tail(), nullptr);
    // The emptied tree must accept inserts again without being rebuilt.
    t.Insert(4, 4, false);
    EXPECT_EQ(Contents(t), (Pairs{{4, 4}}));
}

TEST(RedBlackTree, DeleteAllDeletesValuesInKeyOrderAndSkipsNull)
{
    std::string journal;
    TRedBlackTree<int, JournalItem*> t;
    t.Insert(2, new JournalItem(2, journal), false);
    t.Insert(-1, new JournalItem(-1, journal), false);
    t.Insert(0, nullptr, false);
    t.Insert(1, new JournalItem(1, journal), false);
    // Unsigned order is 0, 1, 2, -1. Key 0 holds null and adds nothing to the journal.
    t.DeleteAll();
    EXPECT_EQ(journal, "~1 ~2 ~-1 ");
    EXPECT_EQ(t.GetSize(), 0);
}

TEST(RedBlackTree, SafeDeleteAllSkipsNullValues)
{
    std::string journal;
    TRedBlackTree<unsigned int, JournalItem*> t;
    t.Insert(1, new JournalItem(1, journal), false);
    t.Insert(2, nullptr, false);
    t.Insert(3, new JournalItem(3, journal), false);
    t.SafeDeleteAll();
    EXPECT_EQ(journal, "~1 ~3 ");
    EXPECT_EQ(t.GetSize(), 0);
}

TEST(RedBlackTree, DestroyingATreeLeavesItsValuesAlive)
{
    std::string journal;
    JournalItem item(1, journal);
    {
        // The inner scope runs the tree's destructor before the journal is read. The item is a
        // local, so the tree must not delete it.
        TRedBlackTree<unsigned int, JournalItem*> t;
        t.Insert(1, &item, false);
    }
    EXPECT_EQ(journal, "");
}

// Ten thousand seeded inserts and removes against a model: the tree keeps
// every invariant, the model's order (equal keys in insertion order) and the
// address of every surviving node.
TEST(RedBlackTree, RandomInsertsAndRemovesKeepEveryInvariant)
{
    constexpr uint32_t kSeed = 0x5EEDB1AC;
    SCOPED_TRACE(testing::Message() << "seed " << kSeed);
    std::mt19937 rng(kSeed);
    Tree t;
    std::multimap<uint32_t, uint32_t> model;
    // Values are unique, so each one identifies a single node even among equal keys and gives the
    // address that node must keep.
    std::map<uint32_t, Tree::Iterator> nodeOfValue;
    uint32_t nextValue = 1;
    for (int step = 0; step < 10000; ++step) {
        const uint32_t r = rng();
        // Inserts win 55 times in 100, a net gain of about 1000 over 10000 steps, which is well
        // above the 500 required at the end. An empty model forces an insert because the other
        // branches need something to remove.
        const bool bInsert = model.empty() || r % 100 < 55;
        if (bInsert) {
            // A few thousand keys with the top bit often set: duplicates and unsigned order.
            const uint32_t key = (rng() & 0x80000FFF);
            auto it = t.Insert(key, nextValue, true);
            ASSERT_NE(it, nullptr);
            // The multimap adds an equal key after the existing ones, the same order the tree has
            // to keep.
            model.emplace(key, nextValue);
            nodeOfValue[nextValue++] = it;
        } else if (r % 2) {
            auto victim = std::next(model.begin(), rng() % model.size());
            auto it = nodeOfValue[victim->second];
            // Removes one chosen node, which may be any of several with the same key.
            t.Remove(it);
            nodeOfValue.erase(victim->second);
            model.erase(victim);
        } else {
            const uint32_t key = std::next(model.begin(), rng() % model.size())->first;
            auto it = t.Find(key);
            ASSERT_NE(it, nullptr);
            // Must be read before the removal. Find may return any of the equal keys, and the
            // value tells the model which entry to drop; this relies on Remove taking the same
            // node that Find returned.
            const uint32_t value = Tree::GetValue(it);
            ASSERT_TRUE(t.Remove(key));
            auto range = model.equal_range(key);
            for (auto m = range.first; m != range.second; ++m) {
                if (m->second == value) {
                    model.erase(m);
                    break;
                }
            }
            nodeOfValue.erase(value);
        }
        // Each check walks the whole tree, so it runs on every 97th step and on the last one.
        if (step % 97 == 0 || step == 9999) {
            ASSERT_TRUE(IsValidTree(t)) << "step " << step;
            auto it = t.Head();
            for (const auto& [key, value] : model) {
                // Comparing addresses, not just contents, shows that rebalancing and removals left
                // the surviving nodes in place.
                ASSERT_EQ(it, nodeOfValue[value]) << "step " << step;
                ASSERT_EQ(Tree::GetKey(it), key);
                it = Tree::Next(it);
            }
            ASSERT_EQ(it, nullptr);
        }
    }
    EXPECT_GT(t.GetSize(), 500);
}

}  // namespace
