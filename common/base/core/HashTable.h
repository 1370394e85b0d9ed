// The engine's unordered multimap from 32-bit keys to one-word values: bucket
// chains (newest entry first) plus a list of every entry in insertion order.
// The bucket of a key is the key modulo the bucket count, with no mixing; the
// count changes only through SetTableSize and AutoSizeTable. The level finds
// its instances by id in one; fonts keep glyphs and kerning pairs in others.
//
// A table always has at least one bucket: when no bucket array can be had it
// keeps the one it had, or falls back to a single bucket of its own.
#pragma once

#include "common/base/core/ContainerWord.h"
#include "common/base/core/LinkedList.h"

#include <cstddef>
#include <cstdint>

struct EHashTableNode {
    EHashTableNode* pListLast;
    EHashTableNode* pListNext;
    EHashTableNode* pEntryNext;
    uint32_t key;
    uintptr_t value;
};

class EHashTable {
public:
    using Iterator = EHashTableNode*;
    using List = TLinkedList<EHashTableNode, offsetof(EHashTableNode, pListLast), offsetof(EHashTableNode, pListNext)>;

    explicit EHashTable(int32_t tableSize);
    ~EHashTable();
    EHashTable(const EHashTable&) = delete;
    EHashTable& operator=(const EHashTable&) = delete;

    // A new bucket array of tableSize empty buckets; entries are forgotten by
    // the buckets (not freed).
    void InitTable(int32_t tableSize);
    void ClearTable();

    // Null (and nothing changes) when the key is present and duplicates are
    // not allowed, or when no node can be had.
    Iterator Insert(uint32_t key, uintptr_t value, bool allowDuplicates);
    Iterator InsertNew(int32_t bucket, uint32_t key, uintptr_t value);

    // The newest entry of the key; its value is written through value on a hit.
    Iterator Find(uint32_t key, uintptr_t* value = nullptr) const;
    Iterator FindFirst(uint32_t key, uintptr_t* value = nullptr) const { return Find(key, value); }
    // The next older entry with its key.
    Iterator FindNext(Iterator it, uintptr_t* value = nullptr) const;
    Iterator Find(int32_t bucket, uint32_t key) const;

    void Remove(Iterator it) { Remove(GetBucket(it->key), it); }
    void Remove(int32_t bucket, Iterator it);
    // Frees every entry, the bucket count stays.
    void RemoveAll();

    int32_t GetSize() const;
    int32_t GetTableSize() const { return m_tableSize; }
    int32_t GetBucket(uint32_t key) const { return static_cast<int32_t>(key % static_cast<uint32_t>(m_tableSize)); }

    // Rebuilds the chains over tableSize buckets (at least 1); when no new
    // array can be had the table keeps its buckets.
    void SetTableSize(int32_t tableSize);
    // 2^k - 1 buckets for the smallest 2^k at or above the entry count (1 for
    // up to 2 entries).
    void AutoSizeTable();

    // Insertion order.
    Iterator Head() const { return m_list.Head(); }
    Iterator Tail() const { return m_list.Tail(); }
    static Iterator Next(Iterator it) { return it->pListNext; }
    static uint32_t GetKey(Iterator it) { return it->key; }
    static uintptr_t GetValue(Iterator it) { return it->value; }

private:
    bool AdoptTable(int32_t tableSize);
    void FreeTable();
    void Rehash();

    List m_list;
    EHashTableNode** m_table = nullptr;
    int32_t m_tableSize = 0;
    EHashTableNode* m_pOnlyBucket = nullptr;
};

// K is a 32-bit integer type, V a pointer or integer. Values are never
// deleted by the table.
template <class K, class V>
class THashTable : public EHashTable {
public:
    explicit THashTable(int32_t tableSize) : EHashTable(tableSize) {}

    Iterator Insert(K key, V value, bool allowDuplicates)
    {
        return EHashTable::Insert(ToContainerKey(key), ToContainerWord(value), allowDuplicates);
    }
    Iterator Find(K key, V* value = nullptr) const { return Typed(EHashTable::Find(ToContainerKey(key)), value); }
    Iterator FindFirst(K key, V* value = nullptr) const { return Find(key, value); }
    Iterator FindNext(Iterator it, V* value = nullptr) const { return Typed(EHashTable::FindNext(it), value); }
    using EHashTable::Remove;

    static K GetKey(Iterator it) { return FromContainerKey<K>(it->key); }
    static V GetValue(Iterator it) { return FromContainerWord<V>(it->value); }

private:
    static Iterator Typed(Iterator it, V* value)
    {
        if (it && value) *value = GetValue(it);
        return it;
    }
};
