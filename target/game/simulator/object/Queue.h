// Queue<T, N>: a fixed ring of N elements, all constructed with the queue,
// for the person's action queue, the routing and trapped queues and the movie
// host's loading queue. Two counters only ever grow; element k lives at
// (fFirst + k) mod N and the count is fLast - fFirst, so taking from the head
// moves no element. The counters are unsigned 32-bit, as the console kept
// them, so the count is their difference whatever their size.
#pragma once

#include <cstdint>

template <typename T, uint32_t N>
class Queue {
public:
    static_assert(N > 0, "a queue holds at least one element");

    uint32_t Count() const { return fLast - fFirst; }
    bool IsFull() const { return Count() >= N; }
    void Clear() { fFirst = fLast = 0; }

    // No bounds check: callers that may be out of range use the other form.
    T& Peek(uint32_t i) { return fItems[Slot(i)]; }
    const T& Peek(uint32_t i) const { return fItems[Slot(i)]; }
    bool Peek(uint32_t i, T& out) const
    {
        if (i >= Count()) return false;
        out = fItems[Slot(i)];
        return true;
    }

    // Positions past the end append.
    bool Insert(const T& item, uint32_t i)
    {
        const uint32_t count = Count();
        if (count >= N) return false;
        if (i > count) i = count;
        for (uint32_t k = count; k > i; --k) fItems[Slot(k)] = fItems[Slot(k - 1)];
        fItems[Slot(i)] = item;
        ++fLast;
        return true;
    }

    // A run reaching past the end is refused whole, from the head too: moving
    // fFirst past fLast would make the count wrap to four billion.
    bool Remove(uint32_t i, uint32_t n)
    {
        const uint32_t count = Count();
        if (i > count || n > count - i) return false;
        if (i == 0) {
            fFirst += n;
            return true;
        }
        for (uint32_t k = i; k + n < count; ++k) fItems[Slot(k)] = fItems[Slot(k + n)];
        fLast -= n;
        return true;
    }

    bool Enqueue(const T& item) { return Insert(item, Count()); }
    bool Dequeue(T& out)
    {
        if (Count() == 0) return false;
        out = fItems[Slot(0)];
        ++fFirst;
        return true;
    }

    bool Contains(const T& value) const { return Find(value) >= 0; }
    // Removes the first element equal to value.
    bool Remove(const T& value)
    {
        const int32_t at = Find(value);
        return at >= 0 && Remove(uint32_t(at), 1);
    }
    // The position of the first element equal to value, -1 when none.
    int32_t Find(const T& value) const
    {
        for (uint32_t k = 0; k < Count(); ++k)
            if (fItems[Slot(k)] == value) return int32_t(k);
        return -1;
    }

private:
    uint32_t Slot(uint32_t i) const { return (fFirst + i) % N; }

    T fItems[N] = {};
    uint32_t fFirst = 0;
    uint32_t fLast = 0;
};
