// An ordered multiset of float keys, each with a one-word value: the same
// threaded red-black tree as the integer tree, used by the model resource to
// sort sub-models by depth and to find vertices within a welding tolerance.
// There is no lookup by key: a range query inserts a probe key, walks out
// from it in both directions and removes it. TFloatTree is the typed face.
//
// Equal keys (and NaN) go right, after the keys already there.
#pragma once

#include "common/base/core/ContainerWord.h"
#include "common/base/core/RedBlackCore.h"

#include <cstdint>

struct EFloatTreeNode {
    EFloatTreeNode* pLeft;
    EFloatTreeNode* pRight;
    EFloatTreeNode* pParent;
    EFloatTreeNode* pLast;
    EFloatTreeNode* pNext;
    RBNodeColor color;
    uintptr_t value;
    float key;
};

class EFloatTree : public TRedBlackBase<EFloatTreeNode> {
public:
    EFloatTree() = default;

    // Null (and nothing changes) when an equal key is present and duplicates
    // are not allowed, or when no node can be had.
    Iterator Insert(float key, uintptr_t value, bool allowDuplicates);

    static float GetKey(Iterator it) { return it->key; }
};

template <class V>
class TFloatTree : public EFloatTree {
public:
    Iterator Insert(float key, V value, bool allowDuplicates)
    {
        return EFloatTree::Insert(key, ToContainerWord(value), allowDuplicates);
    }
    static V GetValue(Iterator it) { return FromContainerWord<V>(it->value); }
};
