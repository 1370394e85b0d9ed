// The cheat-menu list: items appended at the tail and unlinked from any
// place, with the count following; removing from an empty list or an item
// not in it changes nothing.
#include "common/engine/core/CheatMenuParams.h"
#include "common/engine/utility/DebugMenu.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The items from head to tail, checking every back link on the way.
std::vector<EDebugMenuItem*> CheatItemsInOrder(const CheatMenuParams& list)
{
    std::vector<EDebugMenuItem*> items;
    EDebugMenuItem* last = nullptr;
    for (EDebugMenuItem* at = list.GetHead(); at; at = at->m_pNext) {
        // For the head, last is still null, so this also checks that nothing stands before it.
        EXPECT_EQ(at->m_pLast, last);
        items.push_back(at);
        last = at;
    }
    // On an empty list the loop does not run, and the tail must be null like the head.
    EXPECT_EQ(list.GetTail(), last);
    return items;
}

TEST(CheatMenuParamsTest, ItemsAreAppendedAtTheTailAndUnlinkedFromAnyPlace)
{
    EDebugMenuItem a;
    EDebugMenuItem b;
    EDebugMenuItem c;
    EDebugMenuItem d;
    // The cases remove a middle item, the head and the tail, which each need different links and
    // end pointers mended.
    const struct {
        EDebugMenuItem* removed;
        std::vector<EDebugMenuItem*> left;
    } cases[] = {
        {&b, {&a, &c, &d}},
        {&a, {&b, &c, &d}},
        {&d, {&a, &b, &c}},
    };
    for (const auto& c1 : cases) {
        // Each case gets a new list but the same four items, which may still carry links from the
        // case before, so Add must not rely on their old values.
        CheatMenuParams list;
        for (EDebugMenuItem* item : {&a, &b, &c, &d}) list.Add(item);
        EXPECT_EQ(CheatItemsInOrder(list), (std::vector<EDebugMenuItem*>{&a, &b, &c, &d}));
        list.Remove(c1.removed);
        EXPECT_EQ(CheatItemsInOrder(list), c1.left);
        EXPECT_EQ(list.GetCount(), 3);
        // The removed item's links must be cleared, so that it no longer points into the list.
        EXPECT_EQ(c1.removed->m_pLast, nullptr);
        EXPECT_EQ(c1.removed->m_pNext, nullptr);
    }
}

TEST(CheatMenuParamsTest, RemovingFromAnEmptyListOrAnItemNotInItChangesNothing)
{
    CheatMenuParams list;
    EDebugMenuItem a;
    EDebugMenuItem b;
    EDebugMenuItem stranger;
    list.Remove(&a);
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(&a);
    list.Add(&b);
    // An item that was not added has null links, just like the only item of a list, so links alone
    // cannot tell the two apart.
    list.Remove(&stranger);
    list.Remove(&a);
    // By now b is the only item left, and removing a again must neither unlink it nor lower the
    // count to 0.
    list.Remove(&a);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(CheatItemsInOrder(list), (std::vector<EDebugMenuItem*>{&b}));
    list.Remove(&b);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    list.Add(&a);
    EXPECT_EQ(CheatItemsInOrder(list), (std::vector<EDebugMenuItem*>{&a})) << "the emptied list takes items again";
    CheatMenuParams::s_cheatMenuParams.Add(&stranger);
    EXPECT_EQ(CheatMenuParams::s_cheatMenuParams.GetTail(), &stranger);
    // The shared list outlives this test and the item does not, so it has to be taken out again.
    CheatMenuParams::s_cheatMenuParams.Remove(&stranger);
}

}  // namespace
