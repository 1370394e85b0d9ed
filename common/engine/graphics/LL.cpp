/*
 * Takes a node out of a doubly linked list, mending the head, tail, neighbours and count.
 */
#include "common/engine/graphics/LL.h"

void LLRemoveNode(LL* list, LLNode* node)
{
    if (node == list->pHead) {
        list->pHead = node->pNext;
        if (!list->pHead) list->pTail = nullptr;
    } else if (node == list->pTail) {
        list->pTail = node->pPrev;
    }
    if (node->pPrev) node->pPrev->pNext = node->pNext;
    if (node->pNext) node->pNext->pPrev = node->pPrev;
    if (list->nNumElements > 0) --list->nNumElements;
    // Cleared last, since the steps above read both links.
    node->pNext = nullptr;
    node->pPrev = nullptr;
}
