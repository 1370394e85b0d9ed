/*
 * Finds the free position for a key, then hands a new node to the base tree's InsertAt.
 */
#include "common/base/core/FloatTree.h"

EFloatTree::Iterator EFloatTree::Insert(float key, uintptr_t value, bool allowDuplicates)
{
    Iterator parent = nullptr;
    bool bLeft = false;
    for (Iterator n = Root(); !IsLeaf(n); n = bLeft ? n->pLeft : n->pRight) {
        // Tested before allocating, so a refused duplicate costs no node.
        if (!allowDuplicates && key == n->key) return nullptr;
        parent = n;
        bLeft = key < n->key;
    }
    Iterator node = ContainerNewNode<EFloatTreeNode>();
    if (!node) return nullptr;
    node->key = key;
    node->value = value;
    InsertAt(parent, bLeft, node);
    return node;
}
