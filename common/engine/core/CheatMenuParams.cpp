#include "common/engine/core/CheatMenuParams.h"

#include "common/engine/utility/DebugMenu.h"

constinit CheatMenuParams CheatMenuParams::s_cheatMenuParams;

void CheatMenuParams::Add(EDebugMenuItem* item)
{
    if (!item) return;
    item->m_pLast = m_pTail;
    item->m_pNext = nullptr;
    if (m_pTail) m_pTail->m_pNext = item;
    else m_pHead = item;
    m_pTail = item;
    ++m_cheatCount;
}

void CheatMenuParams::Remove(EDebugMenuItem* item)
{
    if (!item || m_cheatCount == 0) return;
    // An item that is not linked here would take the count with it: a
    // switch removed twice must leave the others' count alone.
    const bool linked = item == m_pHead || (item->m_pLast && item->m_pLast->m_pNext == item);
    if (!linked) return;
    if (item->m_pLast) item->m_pLast->m_pNext = item->m_pNext;
    else m_pHead = item->m_pNext;
    if (item->m_pNext) item->m_pNext->m_pLast = item->m_pLast;
    else m_pTail = item->m_pLast;
    item->m_pLast = nullptr;
    item->m_pNext = nullptr;
    --m_cheatCount;
}
