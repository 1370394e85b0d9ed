// Checks every invariant of a threaded red-black tree: the sentinel intact,
// a black root, no red node with a red child, one black height on every path,
// parent links that match child links, and the list threading exactly the
// in-order walk (both directions) with keys that never decrease.
#pragma once

#include "common/base/core/RedBlackCore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

template <class Node, class Less>
class RedBlackChecker {
public:
    RedBlackChecker(const Node* sentinel, Less less) : m_S(sentinel), m_less(less) {}

    template <class Tree>
    testing::AssertionResult Check(const Tree& tree)
    {
        m_inOrder.clear();
        m_error.clear();
        if (m_S->color != RB_BLACK || m_S->pLeft != m_S || m_S->pRight != m_S) return Fail("sentinel changed");
        const Node* root = tree.GetRoot();
        if (root != m_S) {
            if (root->pParent) return Fail("root has a parent");
            if (root->color != RB_BLACK) return Fail("root is red");
        }
        if (BlackHeight(root) < 0) return Fail(m_error);
        const Node* n = tree.Head();
        const Node* last = nullptr;
        for (const Node* expected : m_inOrder) {
            if (n != expected) return Fail("list differs from the in-order walk");
            if (n->pLast != last) return Fail("broken back link");
            if (last && m_less(n->key, last->key)) return Fail("keys out of order");
            last = n;
            n = n->pNext;
        }
        if (n) return Fail("list longer than the tree");
        if (tree.Tail() != last) return Fail("wrong tail");
        return testing::AssertionSuccess();
    }

private:
    testing::AssertionResult Fail(const std::string& why) { return testing::AssertionFailure() << why; }

    // -1 on a broken subtree (m_error says why).
    int BlackHeight(const Node* n)
    {
        if (n == m_S) return 1;
        for (const Node* child : {n->pLeft, n->pRight}) {
            if (child != m_S && child->pParent != n) return Broken("child's parent link is wrong");
            if (n->color == RB_RED && child->color == RB_RED) return Broken("red node with a red child");
        }
        const int left = BlackHeight(n->pLeft);
        if (left < 0) return -1;
        m_inOrder.push_back(n);
        const int right = BlackHeight(n->pRight);
        if (right < 0) return -1;
        if (left != right) return Broken("black heights differ");
        return left + (n->color == RB_BLACK ? 1 : 0);
    }

    int Broken(const char* why)
    {
        m_error = why;
        return -1;
    }

    const Node* m_S;
    Less m_less;
    std::vector<const Node*> m_inOrder;
    std::string m_error;
};
