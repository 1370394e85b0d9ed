// HashList: a fixed number of bucket heads, each a singly linked chain
// through the element's own pNextHash, newest first. The caller picks the
// bucket; the list owns its elements and hands them back through their
// destroy() when cleared. HashIterator walks buckets 0 to N - 1 and each
// chain from its head.
#pragma once

#include <cstdint>

template <class T, class K, int N>
class HashList;

template <class T, class K, int N>
struct HashIterator {
    HashList<T, K, N>* pList;
    int32_t i;
    T* node;

    T* operator*() const { return node; }
    HashIterator& operator++()
    {
        node = node->pNextHash;
        if (!node) *this = pList->FirstFrom(i + 1);
        return *this;
    }
    bool operator==(const HashIterator&) const = default;
};

template <class T, class K, int N>
class HashList {
public:
    static_assert(N > 0 && (N & (N - 1)) == 0, "a bucket is picked by the low bits of a hash");
    using Iterator = HashIterator<T, K, N>;

    HashList() = default;
    ~HashList() { Clear(); }
    HashList(const HashList&) = delete;
    HashList& operator=(const HashList&) = delete;

    // The bucket of a hash: its low bits.
    static int32_t BucketOf(uint32_t hash) { return int32_t(hash & uint32_t(N - 1)); }
    void InsertHead(uint32_t hash, T* element)
    {
        T*& head = m_buckets[BucketOf(hash)];
        element->pNextHash = head;
        head = element;
    }
    void Clear()
    {
        for (T*& head : m_buckets) {
            while (T* const element = head) {
                head = element->pNextHash;
                element->destroy();
            }
        }
    }
    T* GetBucket(int32_t i) const { return i >= 0 && i < N ? m_buckets[i] : nullptr; }

    Iterator begin() { return FirstFrom(0); }
    Iterator end() { return {this, N, nullptr}; }
    Iterator FirstFrom(int32_t i)
    {
        for (; i < N; ++i) {
            if (m_buckets[i]) return {this, i, m_buckets[i]};
        }
        return end();
    }

private:
    T* m_buckets[N] = {};
};
