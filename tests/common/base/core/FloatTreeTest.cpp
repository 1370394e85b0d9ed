/*
 * Checks a balanced tree ordered by float keys, both in its plain form and through a typed wrapper
 * that stores pointers. Nodes are walked in either direction from the head, the tail or any node,
 * and a walk ends at null. Insert returns the new node, or null if it refuses, and that node
 * serves as the handle for stepping and removal. The cases cover ties, NaN, failed allocation and
 * the use of a temporary node to find the keys near a value.
 */
#include "common/base/core/FloatTree.h"

#include "tests/common/base/core/AllocFaultScope.h"
#include "tests/common/base/core/RedBlackCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

struct Vert {
    int id;
};
using Tree = TFloatTree<Vert*>;

std::vector<float> Keys(const EFloatTree& t)
{
    std::vector<float> out;
    for (auto it = t.Head(); it; it = EFloatTree::Next(it)) out.push_back(EFloatTree::GetKey(it));
    return out;
}

testing::AssertionResult IsValidTree(const EFloatTree& t)
{
    // The checker is given the tree's own sentinel, because that node and not null marks an empty
    // place: the root of an empty tree is the sentinel.
    RedBlackChecker checker(t.GetSentinel(), [](float a, float b) { return a < b; });
    return checker.Check(t);
}

TEST(FloatTree, KeysIterateInFloatOrder)
{
    EFloatTree t;
    for (float k : {2.0f, -1.0f, 0.5f}) t.Insert(k, 0, true);
    EXPECT_EQ(Keys(t), (std::vector<float>{-1.0f, 0.5f, 2.0f}));
}

TEST(FloatTree, InsertWithoutDuplicatesRefusesAnEqualKey)
{
    EFloatTree t;
    t.Insert(1.0f, 1, false);
    t.Insert(0.0f, 2, false);
    EXPECT_EQ(t.Insert(1.0f, 3, false), nullptr);
    // Negative zero compares equal to the zero already present, so it counts as a duplicate
    // although its bits differ.
    EXPECT_EQ(t.Insert(-0.0f, 3, false), nullptr);
    EXPECT_EQ(t.GetSize(), 2);
}

TEST(FloatTree, EqualKeysAndNaNGoAfterTheOnesPresent)
{
    EFloatTree t;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto first = t.Insert(1.0f, 1, true);
    auto second = t.Insert(1.0f, 2, true);
    // No comparison with NaN is true, so it is never less than a key already there and ends up
    // last.
    auto third = t.Insert(nan, 3, true);
    EXPECT_EQ(EFloatTree::Next(first), second);
    EXPECT_EQ(EFloatTree::Next(second), third);
    EXPECT_EQ(t.Tail(), third);
    EXPECT_NE(t.Insert(nan, 4, false), nullptr);  // NaN equals nothing
}

// The welding query: probe 1.0 among {0.9, 1.0, 1.2} with radius 0.15.
TEST(FloatTree, ProbeRangeQueryFindsTheKeysWithinTheRadius)
{
    Vert a{9}, b{10}, c{12};
    Tree t;
    t.Insert(0.9f, &a, true);
    t.Insert(1.0f, &b, true);
    t.Insert(1.2f, &c, true);
    const float centre = 1.0f, radius = 0.15f;
    // The probe marks the place to search from. As an equal key it lands after the stored 1.0, so
    // that one is met on the way back. Backwards the distances are 0 and about 0.1, both within
    // 0.15, while forwards 1.2 is 0.2 away and ends the walk at once.
    auto probe = t.Insert(centre, nullptr, true);
    ASSERT_NE(probe, nullptr);
    std::vector<int> backwards, forwards;
    for (auto it = Tree::Last(probe); it && centre - Tree::GetKey(it) <= radius; it = Tree::Last(it))
        backwards.push_back(Tree::GetValue(it)->id);
    for (auto it = Tree::Next(probe); it && Tree::GetKey(it) - centre <= radius; it = Tree::Next(it))
        forwards.push_back(Tree::GetValue(it)->id);
    // The probe carries a null value, so it has to leave before anyone reads the values in another
    // walk.
    t.Remove(probe);
    EXPECT_EQ(backwards, (std::vector<int>{10, 9}));
    EXPECT_EQ(forwards, (std::vector<int>{}));
    EXPECT_EQ(Keys(t), (std::vector<float>{0.9f, 1.0f, 1.2f}));
    EXPECT_TRUE(IsValidTree(t));
}

TEST(FloatTree, DepthSortWalksFromTheLargestKey)
{
    Tree t;
    Vert v[4] = {{0}, {1}, {2}, {3}};
    // Entries 0 and 2 tie at 3.5. The later one sits behind the earlier, so a walk from the tail
    // meets 2 before 0.
    const float depth[4] = {3.5f, -2.0f, 3.5f, 0.25f};
    for (int i = 0; i < 4; ++i) t.Insert(depth[i], &v[i], true);
    std::vector<int> order;
    for (auto it = t.Tail(); it; it = Tree::Last(it)) order.push_back(Tree::GetValue(it)->id);
    EXPECT_EQ(order, (std::vector<int>{2, 0, 3, 1}));
    t.RemoveAll();
    EXPECT_EQ(t.Head(), nullptr);
}

TEST(FloatTree, RemoveAllOnAnEmptyTreeLeavesItEmpty)
{
    EFloatTree t;
    t.RemoveAll();
    EXPECT_EQ(t.GetRoot(), t.GetSentinel());
    EXPECT_EQ(t.GetSize(), 0);
}

TEST(FloatTree, RefusedNodeLeavesTheTreeUnchanged)
{
    EFloatTree t;
    t.Insert(1.0f, 1, true);
    // Starts after the first insert, so that one gets its node and only the next is refused. The
    // tree must then hold just the old key.
    AllocFaultScope faults(0);
    EXPECT_EQ(t.Insert(2.0f, 2, true), nullptr);
    EXPECT_EQ(Keys(t), (std::vector<float>{1.0f}));
}

// The float tree runs the same balancing core; a seeded churn of probe
// queries (insert, walk, remove) keeps it valid.
TEST(FloatTree, SeededProbeChurnKeepsEveryInvariant)
{
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    constexpr uint32_t kSeed = 0xF10A7;
    SCOPED_TRACE(testing::Message() << "seed " << kSeed);
    std::mt19937 rng(kSeed);
    EFloatTree t;
    for (int i = 0; i < 3000; ++i) {
        // Keys run from 0 to 9.99 in steps of 0.01. With only 1000 possible values for 3000
        // inserts, equal keys are common.
        const float key = float(rng() % 1000) / 100.0f;
        t.Insert(key, i, true);
        auto probe = t.Insert(float(rng() % 1000) / 100.0f, 0, true);
        t.Remove(probe);
        // About one pass in three also drops the smallest key, so the tree grows to around 2000
        // nodes. Head cannot be null here, because the key inserted in this pass is still in the
        // tree.
        if (rng() % 3 == 0) t.Remove(t.Head());
    }
    EXPECT_TRUE(IsValidTree(t));
}

}  // namespace
