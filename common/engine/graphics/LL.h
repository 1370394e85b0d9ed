// LL and LLNode: the doubly linked lists of the particle system, a named
// list of nodes that each carry a data pointer. LLRemoveNode unlinks a node;
// the list's owner frees the node and its data.
#pragma once

#include <cstdint>

struct LLNode {
    LLNode* pNext = nullptr;
    LLNode* pPrev = nullptr;
    void* pData = nullptr;
    uint32_t nUsrFlags = 0;
};

struct LL {
    static constexpr int kNameSize = 128;

    uint32_t nUsrFlags = 0;
    char sName[kNameSize] = {};
    int32_t nNumElements = 0;
    LLNode* pHead = nullptr;
    LLNode* pTail = nullptr;
    LLNode* pTracer = nullptr;  // a walk's cursor
    void (*pFreeCB)(void* data) = nullptr;
};

// Unlinks node and clears its links; the count never drops below 0. Neither
// the node's data is freed nor the free callback called.
void LLRemoveNode(LL* list, LLNode* node);
