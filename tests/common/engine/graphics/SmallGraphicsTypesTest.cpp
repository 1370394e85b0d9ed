// The small records drawing shares: the draw-order entry's defaults and the
// particle lists' node removal.
#include "common/engine/graphics/EOrderTableData.h"
#include "common/engine/graphics/LL.h"

#include <gtest/gtest.h>

// Checks the default values of a draw-order entry and the removal of nodes from a doubly linked
// list. The entry test changes its fields and calls SetDefaults, which resets some and leaves the
// link and the two sort values alone. The list tests build small lists by hand, so that
// LLRemoveNode is the only list routine under test.
TEST(EOrderTableData, DefaultsSortAtPassTwoThousandOpaqueAndSetDefaultsKeepsLinkAndSortValues)
{
    EOrderTableData next;
    EOrderTableData entry;
    EXPECT_EQ(entry.sortMode, 0x2000);
    EXPECT_EQ(entry.instanceAlpha, 1.0f);
    EXPECT_EQ(entry.pNext, nullptr);
    EXPECT_EQ(entry.callbackParam1, 0u);

    entry.pNext = &next;
    entry.sortMode = 0x8000;
    entry.sortOffset = 5;
    entry.sortOrderValue1 = 3.0f;
    entry.sortOrderValue2 = 4.0f;
    entry.instanceAlpha = 0.5f;
    entry.callbackParam3 = reinterpret_cast<uintptr_t>(&next);
    entry.m_flags = 4;
    entry.SetDefaults();
    EXPECT_EQ(entry.pNext, &next);
    EXPECT_EQ(entry.sortOrderValue1, 3.0f);
    EXPECT_EQ(entry.sortOrderValue2, 4.0f);
    EXPECT_EQ(entry.sortMode, 0x2000);
    EXPECT_EQ(entry.sortOffset, 0);
    EXPECT_EQ(entry.instanceAlpha, 1.0f);
    EXPECT_EQ(entry.callbackParam3, 0u);
    EXPECT_EQ(entry.m_flags, 0u);
}

namespace {

// A list of n linked nodes.
struct SmallList {
    LL list;
    LLNode nodes[3];

    // Takes n from 0 to 3, the size of the node array. The links point into this object itself, so
    // it must not be copied: the copy's list would still refer to the original's nodes.
    explicit SmallList(int n)
    {
        for (int i = 0; i < n; ++i) {
            nodes[i].pPrev = i > 0 ? &nodes[i - 1] : nullptr;
            nodes[i].pNext = i + 1 < n ? &nodes[i + 1] : nullptr;
        }
        list.pHead = n > 0 ? &nodes[0] : nullptr;
        list.pTail = n > 0 ? &nodes[n - 1] : nullptr;
        list.nNumElements = n;
    }
};

}  // namespace

TEST(LL, RemovingANodeRelinksHeadTailAndNeighbours)
{
    const struct {
        int size;
        int removed;
        // Positions expected after the removal. Taking node 1 out of three leaves head 0 and tail
        // 2, which must then point at each other.
        int head, tail;  // -1: null
    } kCases[] = {{1, 0, -1, -1}, {3, 0, 1, 2}, {3, 2, 0, 1}, {3, 1, 0, 2}};
    for (const auto& c : kCases) {
        SmallList s(c.size);
        LLNode* const node = &s.nodes[c.removed];
        LLRemoveNode(&s.list, node);
        EXPECT_EQ(s.list.pHead, c.head < 0 ? nullptr : &s.nodes[c.head]) << c.size << " remove " << c.removed;
        EXPECT_EQ(s.list.pTail, c.tail < 0 ? nullptr : &s.nodes[c.tail]) << c.size << " remove " << c.removed;
        EXPECT_EQ(s.list.nNumElements, c.size - 1);
        EXPECT_EQ(node->pNext, nullptr);
        EXPECT_EQ(node->pPrev, nullptr);
        // Cases that still have a head started with three nodes, so exactly two remain and the
        // head's next node is the tail.
        if (c.head >= 0) {
            EXPECT_EQ(s.list.pHead->pPrev, nullptr);
            EXPECT_EQ(s.list.pHead->pNext, s.list.pTail);
            EXPECT_EQ(s.list.pTail->pPrev, s.list.pHead);
        }
    }
}

TEST(LL, RemovingTheOnlyNodeTwiceLeavesTheCountAtZero)
{
    SmallList s(1);
    LLRemoveNode(&s.list, &s.nodes[0]);
    // The node's links are already null and the list is empty, so this call must change nothing;
    // above all, the count must not fall to -1.
    LLRemoveNode(&s.list, &s.nodes[0]);
    EXPECT_EQ(s.list.nNumElements, 0);
    EXPECT_EQ(s.list.pHead, nullptr);
    EXPECT_EQ(s.list.pTail, nullptr);
}
