// The container every interface registry is made of: a fixed pool of
// records made with the registry, an active list doubly linked through
// prev and next, and a free list through the same fields. Nothing is
// allocated after construction. A walk through ForEach survives the removal
// of any record during a call, the running one or another, since the
// removal moves the walk's next record on itself.
#pragma once

#include <cstdint>

template <class Entry, int32_t N>
class UIRecordList {
public:
    struct Record {
        Record* prev = nullptr;
        Record* next = nullptr;
        Entry entry{};
    };

    UIRecordList()
    {
        for (int32_t i = 0; i < N; ++i) {
            m_records[i].prev = i > 0 ? &m_records[i - 1] : nullptr;
            m_records[i].next = i + 1 < N ? &m_records[i + 1] : nullptr;
        }
        m_freelist = &m_records[0];
    }
    UIRecordList(const UIRecordList&) = delete;
    UIRecordList& operator=(const UIRecordList&) = delete;

    Record* Head() const { return m_head; }
    Record* Tail() const { return m_tail; }
    bool HasFree() const { return m_freelist != nullptr; }

    // The first free record, out of the free list and in no list; null when
    // the pool is used up.
    Record* TakeFree()
    {
        Record* const r = m_freelist;
        if (!r) return nullptr;
        m_freelist = r->next;
        if (m_freelist) m_freelist->prev = nullptr;
        r->prev = r->next = nullptr;
        return r;
    }

    // Links r before `before`, or at the tail when `before` is null.
    void InsertBefore(Record* r, Record* before)
    {
        r->next = before;
        r->prev = before ? before->prev : m_tail;
        (r->prev ? r->prev->next : m_head) = r;
        (before ? before->prev : m_tail) = r;
    }
    void Append(Record* r) { InsertBefore(r, nullptr); }

    // Unlinks r from the active list, resets its entry and frees it.
    void Remove(Record* r)
    {
        if (r == m_walkNext) m_walkNext = r->next;
        Unlink(r);
        r->entry = Entry{};
        r->prev = nullptr;
        r->next = m_freelist;
        if (m_freelist) m_freelist->prev = r;
        m_freelist = r;
    }

    // The most recently used first: a lookup's hit moves to the head.
    void MoveToHead(Record* r)
    {
        if (r == m_head) return;
        Unlink(r);
        InsertBefore(r, m_head);
    }

    template <class Fn>
    void ForEach(Fn&& fn)
    {
        Record* const outerNext = m_walkNext;
        for (Record* r = m_head; r; r = m_walkNext) {
            m_walkNext = r->next;
            fn(r->entry);
        }
        m_walkNext = outerNext;
    }

    // The first active record whose entry satisfies match, or null.
    template <class Match>
    Record* Find(Match&& match) const
    {
        for (Record* r = m_head; r; r = r->next)
            if (match(r->entry)) return r;
        return nullptr;
    }

private:
    void Unlink(Record* r)
    {
        (r->prev ? r->prev->next : m_head) = r->next;
        (r->next ? r->next->prev : m_tail) = r->prev;
        r->prev = r->next = nullptr;
    }

    Record* m_head = nullptr;
    Record* m_tail = nullptr;
    Record* m_freelist = nullptr;
    // The record a running ForEach visits next.
    Record* m_walkNext = nullptr;
    Record m_records[N];
};
