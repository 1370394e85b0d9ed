// The node list: a doubly linked list of one-word data, each word in a small
// node of its own, and its typed face TNodeList, which can own its elements
// and delete them when asked. Allocation groups, the level, the drawables and
// the game-state machinery keep their object lists in these.
//
// An iterator is a node pointer; null ends a walk. Removing the current node
// is safe once its neighbour has been read.
#pragma once

#include "common/base/core/ContainerWord.h"
#include "common/base/core/LinkedList.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

struct ENodeListNode {
    uintptr_t data;
    ENodeListNode* pLast;
    ENodeListNode* pNext;
};

class ENodeList {
public:
    using Iterator = ENodeListNode*;
    using List = TLinkedList<ENodeListNode, offsetof(ENodeListNode, pLast), offsetof(ENodeListNode, pNext)>;

    ENodeList() = default;
    ENodeList(const ENodeList&) = delete;
    ENodeList& operator=(const ENodeList&) = delete;
    ~ENodeList() { RemoveAll(); }

    // Each returns the new node, or null (list unchanged) when none can be had.
    Iterator AddHead(uintptr_t data);
    Iterator AddTail(uintptr_t data);
    Iterator InsertAfter(Iterator it, uintptr_t data);
    // Appends a node for each word of other, head to tail, skipping a word
    // whose node cannot be had. Appending a list to itself copies it once.
    void AddTail(const ENodeList& other);

    // Frees the node; the data word is not touched.
    void Remove(Iterator it);
    // Frees every node, tail first.
    void RemoveAll();
    // Frees this list's nodes, then takes over other's nodes in their order.
    void MoveContents(ENodeList& other);

    int32_t GetSize() const;
    int32_t GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_l.IsEmpty(); }
    // First node from the head holding data; null when none.
    Iterator Search(uintptr_t data) const;

    Iterator Head() const { return m_l.Head(); }
    Iterator Tail() const { return m_l.Tail(); }
    static Iterator Next(Iterator it) { return it->pNext; }
    static Iterator Last(Iterator it) { return it->pLast; }
    static bool IsValid(Iterator it) { return it != nullptr; }
    static uintptr_t GetData(Iterator it) { return it->data; }

private:
    static Iterator NewNode(uintptr_t data);

    List m_l;
};

// T is a pointer or a one-word value. When the list owns its elements
// (bDeleteData), DeleteAll, SafeDeleteAll and Delete destroy them; destroying
// the list itself never does.
template <class T>
class TNodeList : public ENodeList {
public:
    explicit TNodeList(bool bDeleteData) : m_bDeleteData(bDeleteData) {}

    // The two lists then share the same elements; ownership stays as it was.
    TNodeList& operator=(const TNodeList& other)
    {
        if (&other == this) return *this;
        RemoveAll();
        ENodeList::AddTail(other);
        return *this;
    }

    Iterator AddHead(T data) { return ENodeList::AddHead(ToContainerWord(data)); }
    Iterator AddTail(T data) { return ENodeList::AddTail(ToContainerWord(data)); }
    void AddTail(const TNodeList& other) { ENodeList::AddTail(other); }
    Iterator InsertAfter(Iterator it, T data) { return ENodeList::InsertAfter(it, ToContainerWord(data)); }
    Iterator Search(T data) const { return ENodeList::Search(ToContainerWord(data)); }
    static T GetData(Iterator it) { return FromContainerWord<T>(it->data); }
    void Remove(Iterator it) { ENodeList::Remove(it); }

    bool OwnsData() const { return m_bDeleteData; }

    // Tail to head: owned elements die in the reverse of their list order.
    void DeleteAll()
        requires std::is_pointer_v<T>
    {
        if (m_bDeleteData) {
            for (Iterator it = Tail(); it; it = Last(it)) delete GetData(it);
        }
        RemoveAll();
    }

    // As DeleteAll, through each element's own SafeDelete. A null element is
    // skipped: the console called through it.
    void SafeDeleteAll()
        requires std::is_pointer_v<T>
    {
        if (m_bDeleteData) {
            for (Iterator it = Tail(); it; it = Last(it)) {
                if (T p = GetData(it)) p->SafeDelete();
            }
        }
        RemoveAll();
    }

    void Delete(Iterator it)
        requires std::is_pointer_v<T>
    {
        if (m_bDeleteData) delete GetData(it);
        Remove(it);
    }

private:
    bool m_bDeleteData;
};
