// NV5Target: the inventory screen. Until the screen lands this is its least
// stand-in: what the player chose there (an item's type GUID and inventory
// index, or a token id), none unless a test chose.
#pragma once

#include <cstdint>

class NV5Target {
public:
    static int32_t GetChosenItem() { return s_ChosenItem; }
    static int16_t GetItemInventoryIndex() { return s_ItemInventoryIndex; }
    static int16_t GetInventoryTokenId() { return s_InventoryTokenId; }
    static void SetChoiceForTest(int32_t itemGUID, int16_t inventoryIndex, int16_t tokenID)
    {
        s_ChosenItem = itemGUID;
        s_ItemInventoryIndex = inventoryIndex;
        s_InventoryTokenId = tokenID;
    }

private:
    static inline int32_t s_ChosenItem = 0;
    static inline int16_t s_ItemInventoryIndex = 0;
    static inline int16_t s_InventoryTokenId = 0;
};
