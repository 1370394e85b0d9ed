/*
 * Each entry is threaded on two structures at once: the singly linked chain of its bucket and the
 * doubly linked insertion list. Insertion and removal must keep both in step. Freeing, counting
 * and rehashing walk the list alone, so the bucket array can be cleared or replaced without losing
 * an entry.
 */
#include "common/base/core/HashTable.h"

#include "common/base/core/ContainerAlloc.h"

EHashTable::EHashTable(int32_t tableSize)
{
    InitTable(tableSize);
}

EHashTable::~EHashTable()
{
    RemoveAll();
    FreeTable();
}

void EHashTable::FreeTable()
{
    // The fallback bucket is a member of the table itself, so it must not reach the allocator.
    if (m_table != &m_pOnlyBucket) ContainerMainFree(m_table);
    m_table = nullptr;
}

// Replaces the bucket array with a new one of tableSize buckets, cleared;
// false (and nothing changes) when none can be had.
bool EHashTable::AdoptTable(int32_t tableSize)
{
    if (tableSize < 1) tableSize = 1;
    auto** table = static_cast<EHashTableNode**>(ContainerMainAlloc(size_t(tableSize) * sizeof(EHashTableNode*)));
    if (!table) return false;
    // The old array goes only once the new one is in hand, which is what lets a failed allocation
    // leave the table usable.
    FreeTable();
    m_table = table;
    m_tableSize = tableSize;
    ClearTable();
    return true;
}

void EHashTable::InitTable(int32_t tableSize)
{
    if (AdoptTable(tableSize)) return;
    // The console never checked this allocation; one bucket of our own keeps
    // the table working, only slower.
    FreeTable();
    m_table = &m_pOnlyBucket;
    m_tableSize = 1;
    ClearTable();
}

void EHashTable::ClearTable()
{
    for (int32_t i = 0; i < m_tableSize; ++i) m_table[i] = nullptr;
}

EHashTable::Iterator EHashTable::Insert(uint32_t key, uintptr_t value, bool allowDuplicates)
{
    const int32_t bucket = GetBucket(key);
    if (!allowDuplicates && Find(bucket, key)) return nullptr;
    return InsertNew(bucket, key, value);
}

EHashTable::Iterator EHashTable::InsertNew(int32_t bucket, uint32_t key, uintptr_t value)
{
    Iterator node = ContainerNewNode<EHashTableNode>();
    if (!node) return nullptr;
    node->key = key;
    node->value = value;
    // Pushing at the front of the chain makes Find meet the newest duplicate first and FindNext
    // move on to older ones.
    node->pEntryNext = m_table[bucket];
    m_table[bucket] = node;
    m_list.AddTail(node);
    return node;
}

EHashTable::Iterator EHashTable::Find(int32_t bucket, uint32_t key) const
{
    for (Iterator it = m_table[bucket]; it; it = it->pEntryNext) {
        if (it->key == key) return it;
    }
    return nullptr;
}

EHashTable::Iterator EHashTable::Find(uint32_t key, uintptr_t* value) const
{
    Iterator it = Find(GetBucket(key), key);
    if (it && value) *value = it->value;
    return it;
}

EHashTable::Iterator EHashTable::FindNext(Iterator it, uintptr_t* value) const
{
    for (Iterator n = it->pEntryNext; n; n = n->pEntryNext) {
        // A chain mixes keys: with 7 buckets, keys 3 and 10 both land in bucket 3.
        if (n->key != it->key) continue;
        if (value) *value = n->value;
        return n;
    }
    return nullptr;
}

void EHashTable::Remove(int32_t bucket, Iterator it)
{
    // link addresses the pointer that leads to the node, be it the bucket slot or a predecessor's
    // pEntryNext, so removing the first entry needs no special case.
    Iterator* link = &m_table[bucket];
    while (*link && *link != it) link = &(*link)->pEntryNext;
    if (!*link) return;  // not in this chain: nothing to unlink
    *link = it->pEntryNext;
    m_list.Unlink(it);
    ContainerDeleteNode(it);
}

void EHashTable::RemoveAll()
{
    Iterator it = m_list.Tail();
    while (it) {
        // The link is read before its node is freed.
        Iterator last = it->pListLast;
        ContainerDeleteNode(it);
        it = last;
    }
    m_list.Init();
    ClearTable();
}

int32_t EHashTable::GetSize() const
{
    int32_t n = 0;
    for (Iterator it = Head(); it; it = Next(it)) ++n;
    return n;
}

// Needs cleared buckets. Walking from oldest to newest while pushing at the front restores the
// newest-first order of each chain.
void EHashTable::Rehash()
{
    for (Iterator it = Head(); it; it = Next(it)) {
        const int32_t bucket = GetBucket(it->key);
        it->pEntryNext = m_table[bucket];
        m_table[bucket] = it;
    }
}

void EHashTable::SetTableSize(int32_t tableSize)
{
    if (tableSize < 1) tableSize = 1;
    if (tableSize == m_tableSize) return;
    if (!AdoptTable(tableSize)) return;
    Rehash();
}

void EHashTable::AutoSizeTable()
{
    const int64_t count = GetSize();
    int64_t p = 1;
    while (p < count) p <<= 1;
    // For 100 entries p stops at 128, giving 127 buckets.
    SetTableSize(p > 1 ? static_cast<int32_t>(p - 1) : 1);
}
