// HashList: an intrusive hash of N bucket heads keyed by an integer. An item
// lives in bucket (key & (N - 1)) and
// the buckets are singly linked through the item's own next link, so the
// list never allocates. The item type answers hash(), compare(key),
// GetNextHash() and SetNextHash(); the list never deletes an item.
// findItem moves a hit to the head of its bucket, so the type looked up last
// is found first next time and iteration order follows the look-ups; find
// moves nothing.
#pragma once

#include <cstdint>

template <class T, class Key, uint32_t N>
class HashList {
    static_assert(N != 0 && (N & (N - 1)) == 0, "bucket count is a power of two");

public:
    class HashIterator {
    public:
        HashIterator() = default;
        HashIterator(T* const* buckets, uint32_t index, T* item) : m_buckets(buckets), m_index(index), m_item(item) {}

        T* operator*() const { return m_item; }
        HashIterator& operator++()
        {
            if (m_item == nullptr)
                return *this;
            m_item = m_item->GetNextHash();
            while (m_item == nullptr && ++m_index < N)
                m_item = m_buckets[m_index];
            return *this;
        }
        friend bool operator==(const HashIterator& a, const HashIterator& b)
        {
            return a.m_buckets == b.m_buckets && a.m_index == b.m_index && a.m_item == b.m_item;
        }

    private:
        T* const* m_buckets = nullptr;
        uint32_t m_index = N;
        T* m_item = nullptr;
    };

    HashList() = default;
    HashList(const HashList&) = delete;
    HashList& operator=(const HashList&) = delete;

    static uint32_t Bucket(Key key) { return static_cast<uint32_t>(key) & (N - 1); }

    HashIterator begin() const
    {
        for (uint32_t i = 0; i < N; ++i)
            if (m_heads[i] != nullptr)
                return HashIterator(m_heads, i, m_heads[i]);
        return end();
    }
    HashIterator end() const { return HashIterator(m_heads, N, nullptr); }

    // Forgets every item without touching it.
    void clear()
    {
        for (uint32_t i = 0; i < N; ++i)
            m_heads[i] = nullptr;
    }
    void resetHash(uint32_t bucket)
    {
        if (bucket < N)
            m_heads[bucket] = nullptr;
    }
    uint32_t size() const
    {
        uint32_t n = 0;
        for (uint32_t i = 0; i < N; ++i)
            n += getSize(i);
        return n;
    }
    uint32_t getSize(uint32_t bucket) const
    {
        uint32_t n = 0;
        if (bucket < N)
            for (const T* p = m_heads[bucket]; p != nullptr; p = p->GetNextHash())
                ++n;
        return n;
    }

    T* findItem(Key key)
    {
        const uint32_t b = Bucket(key);
        T* prev = nullptr;
        for (T* p = m_heads[b]; p != nullptr; prev = p, p = p->GetNextHash()) {
            if (!p->compare(key))
                continue;
            if (prev != nullptr) {
                prev->SetNextHash(p->GetNextHash());
                p->SetNextHash(m_heads[b]);
                m_heads[b] = p;
            }
            return p;
        }
        return nullptr;
    }
    HashIterator find(Key key) const
    {
        const uint32_t b = Bucket(key);
        for (T* p = m_heads[b]; p != nullptr; p = p->GetNextHash())
            if (p->compare(key))
                return HashIterator(m_heads, b, p);
        return end();
    }

    void addNode(T* item)
    {
        const uint32_t b = Bucket(item->hash());
        item->SetNextHash(m_heads[b]);
        m_heads[b] = item;
    }
    // Unlinks the item; nothing when it is not in its bucket.
    void removeNode(T* item)
    {
        const uint32_t b = Bucket(item->hash());
        T* prev = nullptr;
        for (T* p = m_heads[b]; p != nullptr; prev = p, p = p->GetNextHash()) {
            if (p != item)
                continue;
            if (prev != nullptr)
                prev->SetNextHash(p->GetNextHash());
            else
                m_heads[b] = p->GetNextHash();
            p->SetNextHash(nullptr);
            return;
        }
    }

private:
    T* m_heads[N] = {};
};
