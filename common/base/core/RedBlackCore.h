// The red-black tree shared by the integer tree and the float tree: nodes
// linked as a tree and threaded in key order on an intrusive list, each tree
// with a sentinel of its own. The trees above it choose the key, its order and
// where a new node goes; this balances, unlinks and frees.
//
// Removal lets the successor take the removed node's place, so every other
// node keeps its address, key and value.
#pragma once

#include "common/base/core/ContainerAlloc.h"
#include "common/base/core/LinkedList.h"

#include <cstddef>
#include <cstdint>

enum RBNodeColor : int32_t {
    RB_BLACK = 0,
    RB_RED = 1,
};

// Node needs pLeft, pRight, pParent, pLast, pNext and color.
template <class Node>
class TRedBlackBase {
public:
    using Iterator = Node*;
    using List = TLinkedList<Node, offsetof(Node, pLast), offsetof(Node, pNext)>;

    TRedBlackBase(const TRedBlackBase&) = delete;
    TRedBlackBase& operator=(const TRedBlackBase&) = delete;

    Iterator Head() const { return m_list.Head(); }
    Iterator Tail() const { return m_list.Tail(); }
    static Iterator Next(Iterator it) { return it->pNext; }
    static Iterator Last(Iterator it) { return it->pLast; }
    static bool IsValid(Iterator it) { return it != nullptr; }

    // Counted along the list: no count is kept.
    int32_t GetSize() const
    {
        int32_t n = 0;
        for (Iterator it = Head(); it; it = Next(it)) ++n;
        return n;
    }

    // Frees every node, tail first.
    void RemoveAll()
    {
        Iterator it = m_list.Tail();
        while (it) {
            Iterator last = it->pLast;
            ContainerDeleteNode(it);
            it = last;
        }
        m_list.Init();
        m_pRoot = &m_sentinel;
    }

    void Remove(Iterator z)
    {
        Node* const S = &m_sentinel;
        m_list.Unlink(z);
        Node* y = (z->pLeft == S || z->pRight == S) ? z : Minimum(z->pRight);
        Node* x = y->pLeft != S ? y->pLeft : y->pRight;
        x->pParent = y->pParent;  // the sentinel's parent too: the fix-up climbs from it
        ReplaceChild(y->pParent, y, x);
        if (y->color == RB_BLACK) RemoveFixup(x);
        if (y != z) TakePlace(y, z);
        ContainerDeleteNode(z);
    }

    // For invariant checks: the root (the sentinel when empty) and the sentinel.
    const Node* GetRoot() const { return m_pRoot; }
    const Node* GetSentinel() const { return &m_sentinel; }

protected:
    TRedBlackBase()
    {
        m_sentinel.color = RB_BLACK;
        m_sentinel.pLeft = m_sentinel.pRight = &m_sentinel;
    }
    ~TRedBlackBase() { RemoveAll(); }

    bool IsLeaf(const Node* n) const { return n == &m_sentinel; }
    Node* Root() const { return m_pRoot; }
    Node& SentinelNode() { return m_sentinel; }

    // Hangs the new node z under parent (null for the root) on the given side,
    // threads it beside its parent in the list and rebalances.
    void InsertAt(Node* parent, bool bLeft, Node* z)
    {
        z->pLeft = z->pRight = &m_sentinel;
        z->pParent = parent;
        z->color = RB_RED;
        if (!parent) {
            m_list.AddTail(z);
            m_pRoot = z;
        } else if (bLeft) {
            m_list.InsertBefore(parent, z);
            parent->pLeft = z;
        } else {
            m_list.InsertAfter(parent, z);
            parent->pRight = z;
        }
        InsertFixup(z);
    }

private:
    Node* Minimum(Node* n) const
    {
        while (n->pLeft != &m_sentinel) n = n->pLeft;
        return n;
    }

    // parent's link to child now points at replacement (the root when no parent).
    void ReplaceChild(Node* parent, Node* child, Node* replacement)
    {
        if (!parent) m_pRoot = replacement;
        else if (parent->pLeft == child) parent->pLeft = replacement;
        else parent->pRight = replacement;
    }

    // y takes z's colour, links and position; their children follow.
    void TakePlace(Node* y, Node* z)
    {
        y->pLeft = z->pLeft;
        y->pRight = z->pRight;
        y->pParent = z->pParent;
        y->color = z->color;
        ReplaceChild(z->pParent, z, y);
        if (y->pLeft != &m_sentinel) y->pLeft->pParent = y;
        if (y->pRight != &m_sentinel) y->pRight->pParent = y;
    }

    void RotateLeft(Node* x)
    {
        Node* y = x->pRight;
        x->pRight = y->pLeft;
        if (y->pLeft != &m_sentinel) y->pLeft->pParent = x;
        y->pParent = x->pParent;
        ReplaceChild(x->pParent, x, y);
        y->pLeft = x;
        x->pParent = y;
    }

    void RotateRight(Node* x)
    {
        Node* y = x->pLeft;
        x->pLeft = y->pRight;
        if (y->pRight != &m_sentinel) y->pRight->pParent = x;
        y->pParent = x->pParent;
        ReplaceChild(x->pParent, x, y);
        y->pRight = x;
        x->pParent = y;
    }

    void InsertFixup(Node* z)
    {
        while (z->pParent && z->pParent->color == RB_RED) {
            Node* p = z->pParent;
            Node* g = p->pParent;  // a red parent is never the root
            const bool bParentLeft = p == g->pLeft;
            Node* uncle = bParentLeft ? g->pRight : g->pLeft;
            if (uncle->color == RB_RED) {
                p->color = uncle->color = RB_BLACK;
                g->color = RB_RED;
                z = g;
                continue;
            }
            if (z == (bParentLeft ? p->pRight : p->pLeft)) {
                z = p;
                bParentLeft ? RotateLeft(z) : RotateRight(z);
                p = z->pParent;
            }
            p->color = RB_BLACK;
            g->color = RB_RED;
            bParentLeft ? RotateRight(g) : RotateLeft(g);
        }
        m_pRoot->color = RB_BLACK;
    }

    void RemoveFixup(Node* x)
    {
        while (x != m_pRoot && x->color == RB_BLACK) {
            Node* p = x->pParent;
            const bool bLeft = x == p->pLeft;
            Node* w = bLeft ? p->pRight : p->pLeft;
            if (w->color == RB_RED) {
                w->color = RB_BLACK;
                p->color = RB_RED;
                bLeft ? RotateLeft(p) : RotateRight(p);
                w = bLeft ? p->pRight : p->pLeft;
            }
            Node* inner = bLeft ? w->pLeft : w->pRight;
            Node* outer = bLeft ? w->pRight : w->pLeft;
            if (inner->color == RB_BLACK && outer->color == RB_BLACK) {
                w->color = RB_RED;
                x = p;
                continue;
            }
            if (outer->color == RB_BLACK) {
                inner->color = RB_BLACK;
                w->color = RB_RED;
                bLeft ? RotateRight(w) : RotateLeft(w);
                w = bLeft ? p->pRight : p->pLeft;
                outer = bLeft ? w->pRight : w->pLeft;
            }
            w->color = p->color;
            p->color = RB_BLACK;
            outer->color = RB_BLACK;
            bLeft ? RotateLeft(p) : RotateRight(p);
            x = m_pRoot;
        }
        x->color = RB_BLACK;
    }

    List m_list;
    Node* m_pRoot = &m_sentinel;
    Node m_sentinel{};
};
