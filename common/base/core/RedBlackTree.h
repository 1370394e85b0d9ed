// The engine's ordered map from 32-bit keys to one-word values: a red-black
// tree threaded in key order, so iteration walks a list. Keys compare as
// unsigned 32-bit integers, also for int keys (a negative key sorts after
// every non-negative one); duplicates are kept when the insert asks for them,
// after the equal keys already present. TRedBlackTree is the typed face.
//
// Every tree has its own sentinel, so removals from different trees may run
// on different threads. Nodes come from the global nothrow allocator.
#pragma once

#include "common/base/core/ContainerWord.h"
#include "common/base/core/RedBlackCore.h"

#include <cstdint>
#include <type_traits>

struct ERedBlackTreeNode {
    ERedBlackTreeNode* pLeft;
    ERedBlackTreeNode* pRight;
    ERedBlackTreeNode* pParent;
    ERedBlackTreeNode* pLast;
    ERedBlackTreeNode* pNext;
    RBNodeColor color;
    uint32_t key;
    uintptr_t value;
};

class ERedBlackTree : public TRedBlackBase<ERedBlackTreeNode> {
public:
    ERedBlackTree() = default;
    ERedBlackTree& operator=(const ERedBlackTree& other);

    // Null (and nothing changes) when the key is present and duplicates are
    // not allowed, or when no node can be had.
    Iterator Insert(uint32_t key, uintptr_t value, bool allowDuplicates);
    // Overwrites the value of the key's node, or inserts one; null when a
    // node was needed and could not be had.
    Iterator SetValue(uint32_t key, uintptr_t value);
    // The value slot of the key's node, inserted with value 0 when absent.
    // When no node can be had the slot is a spare word that belongs to no
    // node: it reads 0 and what is written to it is lost.
    uintptr_t& operator[](uint32_t key);

    // The first node of the key met from the root; its value is written
    // through value when both are there.
    Iterator Find(uint32_t key, uintptr_t* value = nullptr) const;
    // The key's node, else the parent a new node of that key would get.
    Iterator FindKeyOrParent(uint32_t key) const;

    bool Remove(uint32_t key);
    using TRedBlackBase::Remove;

    // Every node of other in key order: added as it is (duplicates included)
    // or, without duplicates, through SetValue.
    void SetValues(const ERedBlackTree& other, bool allowDuplicates);

    static uint32_t GetKey(Iterator it) { return it->key; }
    static uintptr_t GetValue(Iterator it) { return it->value; }

private:
    Iterator NewNode(uint32_t key, uintptr_t value);
    Iterator Descend(uint32_t key, bool& bLeft) const;
};

// K is a 32-bit integer type; V a pointer or integer.
template <class K, class V>
class TRedBlackTree : public ERedBlackTree {
public:
    TRedBlackTree() = default;
    TRedBlackTree& operator=(const TRedBlackTree& other)
    {
        ERedBlackTree::operator=(other);
        return *this;
    }

    Iterator Insert(K key, V value, bool allowDuplicates)
    {
        return ERedBlackTree::Insert(ToContainerKey(key), ToContainerWord(value), allowDuplicates);
    }
    Iterator SetValue(K key, V value) { return ERedBlackTree::SetValue(ToContainerKey(key), ToContainerWord(value)); }
    TContainerWordRef<V> operator[](K key) { return TContainerWordRef<V>(ERedBlackTree::operator[](ToContainerKey(key))); }

    Iterator Find(K key, V* value = nullptr) const
    {
        Iterator it = ERedBlackTree::Find(ToContainerKey(key));
        if (it && value) *value = GetValue(it);
        return it;
    }
    bool Remove(K key) { return ERedBlackTree::Remove(ToContainerKey(key)); }
    void Remove(Iterator it) { ERedBlackTree::Remove(it); }

    static K GetKey(Iterator it) { return FromContainerKey<K>(it->key); }
    static V GetValue(Iterator it) { return FromContainerWord<V>(it->value); }

    // In key order, each non-null value deleted, then every node freed.
    void DeleteAll()
        requires std::is_pointer_v<V>
    {
        for (Iterator it = Head(); it; it = Next(it)) delete GetValue(it);
        RemoveAll();
    }

    // In key order, each value's own SafeDelete; a null value is skipped (the
    // console called through it).
    void SafeDeleteAll()
        requires std::is_pointer_v<V>
    {
        for (Iterator it = Head(); it; it = Next(it)) {
            if (V p = GetValue(it)) p->SafeDelete();
        }
        RemoveAll();
    }
};
