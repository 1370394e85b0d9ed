// NV5Target: the inventory screen, in the mode it was opened for. Until the
// screen lands this is its least stand-in: its mode, and what the player
// chose there (an item's type GUID and inventory index, or a token id),
// none unless a test chose.
#pragma once

#include "target/game/ui/targets/FlashScreen.h"
#include "target/game/ui/targets/UIObjectBase.h"

#include <cstdint>

enum NV5_InventoryMode : int32_t {
    NV5_Mode_Pause_Menu = 0,
    NV5_Mode_Give_Social = 1,
    NV5_Mode_Cultivatable = 2,
    NV5_Mode_FastTools_Menu = 3,
};

class NV5Target : public UIObjectBase, public FlashScreen<NV5Target> {
public:
    explicit NV5Target(NV5_InventoryMode mode) : m_mode(mode) {}
    NV5_InventoryMode GetMode() const { return m_mode; }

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
    NV5_InventoryMode m_mode;
    static inline int32_t s_ChosenItem = 0;
    static inline int16_t s_ItemInventoryIndex = 0;
    static inline int16_t s_InventoryTokenId = 0;
};
