// The intrusive doubly linked list: a head and a tail, with each element
// carrying its own previous and next links at the given byte offsets. It
// allocates and frees nothing. Node lists, red-black trees, float trees and
// hash tables thread their nodes on it to iterate in order.
#pragma once

#include <cstddef>

template <class T, size_t LastOffset, size_t NextOffset>
class TLinkedList {
public:
    TLinkedList() = default;

    // Forget both ends; the elements are not touched.
    void Init() { m_pHead = m_pTail = nullptr; }
    void RemoveAll() { Init(); }

    bool IsEmpty() const { return m_pHead == nullptr; }
    T* Head() const { return m_pHead; }
    T* Tail() const { return m_pTail; }

    // The link stored in p, for reading or rewriting.
    static T*& Next(T* p) { return Link(p, NextOffset); }
    static T*& Last(T* p) { return Link(p, LastOffset); }
    static T* Next(const T* p) { return Link(const_cast<T*>(p), NextOffset); }
    static T* Last(const T* p) { return Link(const_cast<T*>(p), LastOffset); }

    void AddHead(T* p)
    {
        Last(p) = nullptr;
        Next(p) = m_pHead;
        if (m_pHead) Last(m_pHead) = p;
        else m_pTail = p;
        m_pHead = p;
    }

    void AddTail(T* p)
    {
        Next(p) = nullptr;
        Last(p) = m_pTail;
        if (m_pTail) Next(m_pTail) = p;
        else m_pHead = p;
        m_pTail = p;
    }

    void InsertAfter(T* pos, T* p)
    {
        T* pNext = Next(pos);
        if (!pNext) return AddTail(p);
        Last(p) = pos;
        Next(p) = pNext;
        Last(pNext) = p;
        Next(pos) = p;
    }

    void InsertBefore(T* pos, T* p)
    {
        T* pLast = Last(pos);
        if (!pLast) return AddHead(p);
        Next(p) = pos;
        Last(p) = pLast;
        Next(pLast) = p;
        Last(pos) = p;
    }

    // Unlinks p; its own links are left as they were.
    void Unlink(T* p)
    {
        T* pLast = Last(p);
        T* pNext = Next(p);
        if (pLast) Next(pLast) = pNext;
        else m_pHead = pNext;
        if (pNext) Last(pNext) = pLast;
        else m_pTail = pLast;
    }

    // Takes over other's elements, leaving other empty; this list's own
    // elements are forgotten.
    void TakeFrom(TLinkedList& other)
    {
        m_pHead = other.m_pHead;
        m_pTail = other.m_pTail;
        other.Init();
    }

private:
    static T*& Link(T* p, size_t offset) { return *reinterpret_cast<T**>(reinterpret_cast<char*>(p) + offset); }

    T* m_pHead = nullptr;
    T* m_pTail = nullptr;
};
