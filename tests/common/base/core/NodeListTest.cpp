/*
 * Exercises a doubly linked list whose iterators are its nodes, from adding and searching to
 * copying, moving and deleting. Tests on int lists compare a forward and sometimes a backward walk
 * with the expected values. Tests on JournalItem pointers watch a shared journal string, which
 * records destructions, to tell dropping a node from deleting its element. The last group limits
 * allocations through AllocFaultScope and checks what the list holds after a refusal.
 */
#include "common/base/core/NodeList.h"

#include "tests/common/base/core/AllocFaultScope.h"
#include "tests/common/base/core/Journal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using IntList = TNodeList<int>;

std::vector<int> Contents(const IntList& l)
{
    std::vector<int> out;
    for (auto it = l.Head(); it; it = IntList::Next(it)) out.push_back(IntList::GetData(it));
    return out;
}

// Last steps towards the head. Comparing this walk with the forward one shows a back link that an
// insert or removal failed to update.
std::vector<int> ContentsBackwards(const IntList& l)
{
    std::vector<int> out;
    for (auto it = l.Tail(); it; it = IntList::Last(it)) out.push_back(IntList::GetData(it));
    return out;
}

TEST(NodeList, EmptyListHasNothing)
{
    IntList l(false);
    EXPECT_EQ(l.GetSize(), 0);
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.Head(), nullptr);
    EXPECT_EQ(l.Tail(), nullptr);
    EXPECT_EQ(l.Search(0), nullptr);
}

TEST(NodeList, AddsLinkBothWays)
{
    IntList l(false);
    auto two = l.AddTail(2);
    l.AddHead(1);
    auto four = l.AddTail(4);
    // Splices between two linked nodes, so both neighbours must change: 2 and 4 each get 3 as a
    // neighbour. The next insert follows the tail instead and has to move the tail itself.
    l.InsertAfter(two, 3);
    auto five = l.InsertAfter(four, 5);
    EXPECT_EQ(five, l.Tail());
    EXPECT_EQ(Contents(l), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ContentsBackwards(l), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(l.GetSize(), 5);
    EXPECT_EQ(l.GetCount(), 5);
}

TEST(NodeList, RemovingTheOnlyNodeEmptiesBothEnds)
{
    IntList l(false);
    l.Remove(l.AddTail(7));
    EXPECT_EQ(l.Head(), nullptr);
    EXPECT_EQ(l.Tail(), nullptr);
}

TEST(NodeList, RemovalDuringAWalkKeepsTheOtherNodes)
{
    IntList l(false);
    for (int i = 0; i < 10; ++i) l.AddTail(i);
    for (auto it = l.Head(); it;) {
        // The successor is fetched before the removal, because the removed node can no longer be
        // used to continue the walk.
        auto next = IntList::Next(it);
        // Keeps 1, 4 and 7. Since 0 and 9 both go, the walk also removes the head and the tail.
        if (IntList::GetData(it) % 3 != 1) l.Remove(it);
        it = next;
    }
    EXPECT_EQ(Contents(l), (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(ContentsBackwards(l), (std::vector<int>{7, 4, 1}));
}

TEST(NodeList, SearchFindsTheNodeNearerTheHead)
{
    IntList l(false);
    l.AddTail(1);
    auto first = l.AddTail(9);
    l.AddTail(9);
    // Two nodes hold 9, so comparing the iterator rather than the value shows which one was found.
    EXPECT_EQ(l.Search(9), first);
    EXPECT_EQ(l.Search(4), nullptr);
}

TEST(NodeList, AssignmentSharesElementsButNotNodes)
{
    std::string journal;
    JournalItem x(1, journal), y(2, journal);
    TNodeList<JournalItem*> a(false), b(true);
    b.AddTail(&x);
    b.AddTail(&y);
    a.AddTail(&y);
    // The old node for y is dropped and two new nodes are made. The ownership flag is not copied:
    // a stays non-owning although b owns.
    a = b;
    EXPECT_TRUE(b.OwnsData());
    EXPECT_FALSE(a.OwnsData());
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(TNodeList<JournalItem*>::GetData(a.Head()), &x);
    a.Remove(a.Head());
    EXPECT_EQ(b.GetSize(), 2);
    EXPECT_EQ(TNodeList<JournalItem*>::GetData(b.Head()), &x);
    b.RemoveAll();  // b owns, but RemoveAll never deletes
    EXPECT_EQ(journal, "");
}

TEST(NodeList, SelfAssignmentLeavesTheListUnchanged)
{
    IntList l(false);
    l.AddTail(1);
    l.AddTail(2);
    IntList& same = l;
    // An assignment that emptied its target before reading the source would lose both elements
    // here.
    l = same;
    EXPECT_EQ(Contents(l), (std::vector<int>{1, 2}));
}

TEST(NodeList, AppendingAListToItselfCopiesItOnce)
{
    IntList l(false);
    l.AddTail(1);
    l.AddTail(2);
    // The copy has to end at the tail the list had on entry; following the tail as it grows would
    // never finish.
    l.AddTail(l);
    EXPECT_EQ(Contents(l), (std::vector<int>{1, 2, 1, 2}));
}

TEST(NodeList, MoveContentsDiscardsTheTargetsNodesOnly)
{
    std::string journal;
    JournalItem kept(1, journal), moved(2, journal);
    TNodeList<JournalItem*> target(true), source(true);
    target.AddTail(&kept);
    source.AddTail(&moved);
    // The node for kept goes away but its element does not, even though target owns its data; the
    // empty journal below confirms it.
    target.MoveContents(source);
    EXPECT_TRUE(source.IsEmpty());
    ASSERT_EQ(target.GetSize(), 1);
    EXPECT_EQ(TNodeList<JournalItem*>::GetData(target.Head()), &moved);
    // Moving a list into itself must keep its node, so discarding the target first would be wrong
    // here.
    target.MoveContents(target);
    EXPECT_EQ(target.GetSize(), 1);
    EXPECT_EQ(journal, "");
}

TEST(NodeList, DeleteAllDeletesOwnedElementsLastToFirst)
{
    std::string journal;
    TNodeList<JournalItem*> owning(true);
    for (int i = 1; i <= 3; ++i) owning.AddTail(new JournalItem(i, journal));
    // The null sits at the tail and is therefore met first. It adds nothing to the journal, and
    // the three items follow from 3 down to 1.
    owning.AddTail(nullptr);
    owning.DeleteAll();
    EXPECT_EQ(journal, "~3 ~2 ~1 ");
    EXPECT_TRUE(owning.IsEmpty());
}

TEST(NodeList, DeleteAllOfANonOwningListLeavesElementsAlive)
{
    std::string journal;
    JournalItem a(1, journal), b(2, journal);
    TNodeList<JournalItem*> l(false);
    l.AddTail(&a);
    l.AddTail(&b);
    l.DeleteAll();
    // Each bulk delete empties the list, so it is refilled before the next variant. The items are
    // locals, and deleting one would be undefined behaviour.
    l.AddTail(&a);
    l.SafeDeleteAll();
    l.AddTail(&a);
    l.Delete(l.Head());
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(journal, "");
}

TEST(NodeList, SafeDeleteAllSkipsNullElements)
{
    std::string journal;
    TNodeList<JournalItem*> owning(true);
    owning.AddTail(new JournalItem(1, journal));
    owning.AddTail(nullptr);
    owning.AddTail(new JournalItem(2, journal));
    owning.SafeDeleteAll();
    EXPECT_EQ(journal, "~2 ~1 ");
    EXPECT_TRUE(owning.IsEmpty());
}

TEST(NodeList, DeleteRemovesOneOwnedElement)
{
    std::string journal;
    TNodeList<JournalItem*> owning(true);
    owning.AddTail(new JournalItem(1, journal));
    auto it = owning.AddTail(new JournalItem(2, journal));
    owning.Delete(it);
    EXPECT_EQ(journal, "~2 ");
    // Item 1 is still on the heap after the journal comparison, so it is released here.
    owning.DeleteAll();
}

TEST(NodeList, RefusedNodeLeavesTheListUnchanged)
{
    IntList l(false);
    l.AddTail(1);
    // With no allocation let through, each kind of add must return null before it touches a link.
    AllocFaultScope faults(0);
    auto head = l.Head();
    EXPECT_EQ(l.AddHead(0), nullptr);
    EXPECT_EQ(l.AddTail(2), nullptr);
    EXPECT_EQ(l.InsertAfter(head, 3), nullptr);
    EXPECT_EQ(Contents(l), (std::vector<int>{1}));
    EXPECT_EQ(ContentsBackwards(l), (std::vector<int>{1}));
}

TEST(NodeList, AppendingAListSkipsWordsWhoseNodeIsRefused)
{
    IntList from(false), to(false);
    for (int i = 1; i <= 3; ++i) from.AddTail(i);
    {
        // One allocation succeeds, so 1 gets a node while 2 and 3 are left out.
        AllocFaultScope faults(1);
        to.AddTail(from);
    }
    EXPECT_EQ(Contents(to), (std::vector<int>{1}));
}

// A class of one word (as the floor drawables store) rides in the data word.
TEST(NodeList, HoldsOneWordValueClasses)
{
    struct StripInfo {
        uint32_t m_data;
    };
    TNodeList<StripInfo> l(false);
    l.AddTail(StripInfo{0xDEADBEEF});
    l.AddTail(StripInfo{7});
    EXPECT_EQ(TNodeList<StripInfo>::GetData(l.Head()).m_data, 0xDEADBEEFu);
    // StripInfo defines no equality operator, so the match has to come from the stored word.
    EXPECT_EQ(l.Search(StripInfo{7}), l.Tail());
}

}  // namespace
