/*
 * Chooses where keys go in the search tree and leaves linking, balancing and freeing to the base
 * class. An insert allocates its node, lets Descend find the free child position, then hands both
 * to InsertAt, which also threads the node beside its parent to keep the list in key order. Bulk
 * copies walk that list node by node, so an entry whose node cannot be had is dropped and the rest
 * still follow.
 */
#include "common/base/core/RedBlackTree.h"

ERedBlackTree& ERedBlackTree::operator=(const ERedBlackTree& other)
{
    if (&other == this) return *this;
    RemoveAll();
    SetValues(other, true);
    return *this;
}

ERedBlackTree::Iterator ERedBlackTree::NewNode(uint32_t key, uintptr_t value)
{
    Iterator node = ContainerNewNode<ERedBlackTreeNode>();
    if (!node) return nullptr;
    node->key = key;
    node->value = value;
    return node;
}

// An equal key goes right, so a duplicate lands after its equals in key order.
ERedBlackTree::Iterator ERedBlackTree::Descend(uint32_t key, bool& bLeft) const
{
    // Stays null when the tree is empty, which InsertAt takes to mean that the new node becomes
    // the root.
    Iterator parent = nullptr;
    bLeft = false;
    for (Iterator n = Root(); !IsLeaf(n); n = bLeft ? n->pLeft : n->pRight) {
        parent = n;
        bLeft = key < n->key;
    }
    return parent;
}

ERedBlackTree::Iterator ERedBlackTree::Insert(uint32_t key, uintptr_t value, bool allowDuplicates)
{
    if (!allowDuplicates && Find(key)) return nullptr;
    Iterator node = NewNode(key, value);
    if (!node) return nullptr;
    bool bLeft;
    Iterator parent = Descend(key, bLeft);
    InsertAt(parent, bLeft, node);
    return node;
}

ERedBlackTree::Iterator ERedBlackTree::SetValue(uint32_t key, uintptr_t value)
{
    if (Iterator it = Find(key)) {
        it->value = value;
        return it;
    }
    // Find has just missed, so passing true merely spares Insert a second search.
    return Insert(key, value, true);
}

uintptr_t& ERedBlackTree::operator[](uint32_t key)
{
    Iterator it = Find(key);
    if (!it) it = Insert(key, 0, true);
    if (it) return it->value;
    // Nothing reads the sentinel's value, so it serves as the spare word.
    SentinelNode().value = 0;
    // Cleared on each such call because an earlier caller may have written to it.
    return SentinelNode().value;
}

// Among duplicates the match need not be the first in list order: after inserting 5 three times,
// rebalancing makes the second node the root, and that one is returned.
ERedBlackTree::Iterator ERedBlackTree::Find(uint32_t key, uintptr_t* value) const
{
    Iterator n = Root();
    while (!IsLeaf(n)) {
        if (key == n->key) {
            if (value) *value = n->value;
            return n;
        }
        n = key < n->key ? n->pLeft : n->pRight;
    }
    return nullptr;
}

ERedBlackTree::Iterator ERedBlackTree::FindKeyOrParent(uint32_t key) const
{
    Iterator last = nullptr;
    for (Iterator n = Root(); !IsLeaf(n); n = key < n->key ? n->pLeft : n->pRight) {
        last = n;
        if (key == n->key) break;
    }
    return last;
}

// Takes out one node per call, so a duplicated key can still be present afterwards.
bool ERedBlackTree::Remove(uint32_t key)
{
    Iterator it = Find(key);
    if (!it) return false;
    Remove(it);
    return true;
}

void ERedBlackTree::SetValues(const ERedBlackTree& other, bool allowDuplicates)
{
    if (&other == this) {
        // Copies of this tree's own nodes would land ahead of the walk.
        ERedBlackTree copy;
        copy.SetValues(*this, true);
        SetValues(copy, allowDuplicates);
        return;
    }
    for (Iterator it = other.Head(); it; it = Next(it)) {
        // Without duplicates the last equal key wins: 7 with value 1 followed by 7 with value 2
        // leaves 2.
        if (allowDuplicates) Insert(it->key, it->value, true);
        else SetValue(it->key, it->value);
    }
}
