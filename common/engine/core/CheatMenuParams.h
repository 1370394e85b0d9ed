// The list of cheat-menu items: one class-wide instance the game's cheat
// switches add themselves to and remove themselves from. The items are linked
// through their own m_pLast and m_pNext; the list owns none of them.
#pragma once

#include <cstdint>

class EDebugMenuItem;

class CheatMenuParams {
public:
    // Appends item at the tail.
    void Add(EDebugMenuItem* item);
    // Unlinks item; nothing while the list is empty or for an item not in it.
    void Remove(EDebugMenuItem* item);

    EDebugMenuItem* GetHead() const { return m_pHead; }
    EDebugMenuItem* GetTail() const { return m_pTail; }
    int32_t GetCount() const { return m_cheatCount; }

    static CheatMenuParams s_cheatMenuParams;

private:
    EDebugMenuItem* m_pHead = nullptr;
    EDebugMenuItem* m_pTail = nullptr;
    int32_t m_cheatCount = 0;
};
