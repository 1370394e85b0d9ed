/*
 * Each add obtains its node from NewNode before touching the links, so a failed allocation leaves
 * the list unchanged. Nodes are freed here, but the words they hold are only stored and compared;
 * deleting what they point to is left to TNodeList. No count is kept, so GetSize walks the whole
 * list.
 */
#include "common/base/core/NodeList.h"

#include "common/base/core/ContainerAlloc.h"

ENodeList::Iterator ENodeList::NewNode(uintptr_t data)
{
    Iterator node = ContainerNewNode<ENodeListNode>();
    if (node) node->data = data;
    return node;
}

ENodeList::Iterator ENodeList::AddHead(uintptr_t data)
{
    Iterator node = NewNode(data);
    if (node) m_l.AddHead(node);
    return node;
}

ENodeList::Iterator ENodeList::AddTail(uintptr_t data)
{
    Iterator node = NewNode(data);
    if (node) m_l.AddTail(node);
    return node;
}

ENodeList::Iterator ENodeList::InsertAfter(Iterator it, uintptr_t data)
{
    Iterator node = NewNode(data);
    if (node) m_l.InsertAfter(it, node);
    return node;
}

void ENodeList::AddTail(const ENodeList& other)
{
    // The walk stops at other's tail as it was, so a list appended to itself
    // does not chase its own new nodes.
    const Iterator last = other.Tail();
    for (Iterator it = other.Head(); it; it = Next(it)) {
        AddTail(it->data);
        if (it == last) break;
    }
}

void ENodeList::Remove(Iterator it)
{
    m_l.Unlink(it);
    ContainerDeleteNode(it);
}

void ENodeList::RemoveAll()
{
    Iterator it = m_l.Tail();
    while (it) {
        // The link must be read before the node that holds it is freed.
        Iterator last = it->pLast;
        ContainerDeleteNode(it);
        it = last;
    }
    // The loop frees nodes without unlinking them, so the list would keep dangling ends without
    // this reset.
    m_l.Init();
}

void ENodeList::MoveContents(ENodeList& other)
{
    // Otherwise RemoveAll would free the very nodes about to be taken over.
    if (&other == this) return;
    RemoveAll();
    m_l.TakeFrom(other.m_l);
}

int32_t ENodeList::GetSize() const
{
    int32_t n = 0;
    for (Iterator it = Head(); it; it = Next(it)) ++n;
    return n;
}

ENodeList::Iterator ENodeList::Search(uintptr_t data) const
{
    for (Iterator it = Head(); it; it = Next(it)) {
        if (it->data == data) return it;
    }
    return nullptr;
}
