// InteractionList: the list that menus and autonomy fill with interactions,
// singly linked through each record's own link. The list owns its records:
// it deletes what it removes or clears, and whatever is left when it goes.
#pragma once

#include "target/game/simulator/object/Interaction.h"

#include <cstdint>

class InteractionList {
public:
    class iterator {
    public:
        iterator(Interaction* p = nullptr) : m_p(p) {}
        // Advances and gives the element it stood on.
        Interaction* operator++(int)
        {
            Interaction* const was = m_p;
            if (m_p) m_p = m_p->m_pNextItem;
            return was;
        }
        iterator& operator++()
        {
            if (m_p) m_p = m_p->m_pNextItem;
            return *this;
        }
        Interaction* operator->() const { return m_p; }
        Interaction& operator*() const { return *m_p; }
        operator Interaction*() const { return m_p; }

    private:
        Interaction* m_p;
    };

    InteractionList() = default;
    InteractionList(const InteractionList&) = delete;
    InteractionList& operator=(const InteractionList&) = delete;
    ~InteractionList() { clear(); }

    int32_t size() const;
    bool empty() const { return m_pFirst == nullptr; }
    void push_back(const Interaction& ia) { push_back(new Interaction(ia)); }
    // Takes ownership.
    void push_back(Interaction* ia);
    void push_back(cXPerson* person, cXObject* object, int32_t treeTabEntryIndex, int32_t priority)
    {
        push_back(new Interaction(person, object, treeTabEntryIndex, priority));
    }
    void push_back(cXPerson* person, cXPerson* personToJoin) { push_back(new Interaction(person, personToJoin)); }
    // Unlinks and deletes the element; an iterator not in the list does nothing.
    void remove(iterator it);
    void clear();

    iterator begin() const { return iterator(m_pFirst); }
    iterator end() const { return iterator(); }
    static void increment(iterator& it) { ++it; }

private:
    Interaction* m_pFirst = nullptr;
    Interaction* m_pLast = nullptr;
};
