// The developer menu: EDebugMenuItem is the base of one entry (the game's
// cheat switches derive from it and the engine's cheat list links them
// through it); EDebugMenu is the menu's state, one instance `_debugmenu`
// created with the engine utilities, which nothing in this system reads.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

enum EDebugMenuButton {
    E_DMB_LEFT = 0,
    E_DMB_RIGHT = 1,
};

class EDebugMenuItem {
public:
    // The base writes an empty text: a single zero byte (none into no room).
    virtual void GetDescription(char* buffer, int size);
    virtual void GetValue(char* buffer);
    virtual void ButtonPress(EDebugMenuButton) {}
    virtual void ButtonPress(EDebugMenuButton, float) {}

    EDebugMenuItem* m_pLast = nullptr;
    EDebugMenuItem* m_pNext = nullptr;
};

class EDebugMenu {
public:
    struct ItemList {
        EDebugMenuItem* head = nullptr;
        EDebugMenuItem* tail = nullptr;
    };

    uint8_t m_enable = 1;
    float m_maxWidth = 0.0f;
    uint8_t m_maxWidthNeedsComputing = 1;
    ItemList m_itemList;
    int32_t m_cSel = 0;
    int32_t m_count = 0;
};

extern EDebugMenu _debugmenu;
extern const EVec3 _labelColor;
extern const EVec3 _valueColor;
