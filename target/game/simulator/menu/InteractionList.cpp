/*
 * Appends at the tail without a search, while size counts the whole chain and remove searches from
 * the head, because records link only forwards.
 */
#include "target/game/simulator/menu/InteractionList.h"

int32_t InteractionList::size() const
{
    int32_t n = 0;
    for (const Interaction* p = m_pFirst; p; p = p->m_pNextItem) ++n;
    return n;
}

void InteractionList::push_back(Interaction* ia)
{
    if (!ia) return;
    ia->m_pNextItem = nullptr;
    if (m_pLast) m_pLast->m_pNextItem = ia;
    else m_pFirst = ia;
    m_pLast = ia;
}

void InteractionList::remove(iterator it)
{
    Interaction* const target = it;
    Interaction* prev = nullptr;
    Interaction* p = m_pFirst;
    while (p && p != target) {
        prev = p;
        p = p->m_pNextItem;
    }
    if (!p) return;
    if (prev) prev->m_pNextItem = p->m_pNextItem;
    else m_pFirst = p->m_pNextItem;
    // Removing the tail moves it back to prev, null if that was the only record, so the next
    // push_back starts a new chain.
    if (m_pLast == p) m_pLast = prev;
    delete p;
}

void InteractionList::clear()
{
    while (m_pFirst) {
        Interaction* const next = m_pFirst->m_pNextItem;
        delete m_pFirst;
        m_pFirst = next;
    }
    m_pLast = nullptr;
}
