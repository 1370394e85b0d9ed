// InteractionList: ownership, removal at each end and the iterator's
// post-increment.
#include "target/game/simulator/menu/InteractionList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives InteractionList through pushes, removals and iterator steps, and reads the result back by
// priority. Priorities walks from begin() to end(), so comparing its vector checks content, order
// and the end of the chain at once. The elements are pushed with null objects, since the priority
// alone tells them apart.
std::vector<int32_t> Priorities(const InteractionList& list)
{
    std::vector<int32_t> out;
    for (InteractionList::iterator it = list.begin(); it != list.end(); ++it) out.push_back(it->GetPriority());
    return out;
}

TEST(InteractionListTest, RemoveFixesFirstAndLast)
{
    InteractionList list;
    for (int32_t p : {1, 2, 3}) list.push_back(nullptr, nullptr, 0, p);
    ASSERT_EQ(list.size(), 3);

    InteractionList::iterator last = list.begin();
    ++last;
    ++last;
    list.remove(last);
    EXPECT_EQ(Priorities(list), (std::vector<int32_t>{1, 2}));
    // Pushing after the tail was removed would lose the 4 if the list still hung new elements on
    // the removed one.
    list.push_back(nullptr, nullptr, 0, 4);
    EXPECT_EQ(Priorities(list), (std::vector<int32_t>{1, 2, 4})) << "the previous element became the last";

    list.remove(list.begin());
    list.remove(list.begin());
    EXPECT_EQ(Priorities(list), (std::vector<int32_t>{4}));
    list.remove(list.begin());
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.size(), 0);
    list.push_back(nullptr, nullptr, 0, 5);
    EXPECT_EQ(Priorities(list), (std::vector<int32_t>{5})) << "the emptied list takes a new first element";
}

TEST(InteractionListTest, PostIncrementGivesTheElementItStoodOnAndStopsAtTheEnd)
{
    InteractionList list;
    list.push_back(nullptr, nullptr, 0, 1);
    list.push_back(nullptr, nullptr, 0, 2);
    InteractionList::iterator it = list.begin();
    EXPECT_EQ(it++->GetPriority(), 1);
    EXPECT_EQ(it->GetPriority(), 2);
    InteractionList::increment(it);
    EXPECT_EQ(it, list.end());
    // Stepping an iterator that already stands at the end must leave it there.
    InteractionList::increment(it);
    EXPECT_EQ(it, list.end());
    EXPECT_EQ(it++, nullptr);
}

TEST(InteractionListTest, PushedCopiesAreUnlinkedAndOwnTheirLocals)
{
    const int16_t locals[] = {4, 5, 6};
    Interaction original(nullptr, nullptr, 0, 9);
    original.SetLocalVars(locals, 3);
    Interaction linked(nullptr, nullptr, 0, 8);
    // The link is set so that a copy which took it along would bring extra elements into the list
    // and change its size.
    original.m_pNextItem = &linked;

    InteractionList list;
    list.push_back(original);
    list.push_back(new Interaction(linked));
    ASSERT_EQ(list.size(), 2) << "the copy did not carry the original's link";
    // Clearing the source first shows that the copy reads its own storage.
    original.SetLocalVars(nullptr, 0);
    const Interaction& copy = *list.begin();
    ASSERT_EQ(copy.GetNumLocalVars(), 3);
    EXPECT_EQ(copy.GetLocalVars()[2], 6);

    *list.begin() = linked;
    EXPECT_EQ(Priorities(list), (std::vector<int32_t>{8, 8})) << "assigning over the first element keeps the list";
}

}  // namespace
