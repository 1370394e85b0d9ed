// WiiMoteToMenuInteractor: turns the pointer's movement over a menu into
// the menu's highlight. Until the player tools land this is its least
// stand-in: it keeps the selected item and the menu's box (and the cursor
// tracker given with it), and the pointer never changes the highlight.
#pragma once

#include <cstdint>

namespace InteractorModule {

class CursorMovementTracker;

class WiiMoteToMenuInteractor {
public:
    void SetSelectedItem(int32_t item) { m_selectedItem = item; }
    int32_t GetSelectedItem() const { return m_selectedItem; }

    void SetBoundingBox_Int(int32_t left, int32_t top, int32_t right, int32_t bottom, CursorMovementTracker* tracker)
    {
        m_boxLeft = left;
        m_boxTop = top;
        m_boxRight = right;
        m_boxBottom = bottom;
        m_pTracker = tracker;
    }
    void ResetBoundingBox() { SetBoundingBox_Int(0, 0, 0, 0, nullptr); }

    // True, with the newly highlighted item in selection, when the pointer
    // moved the highlight over a menu of numItems items.
    bool CheckForWiiMoteDpadEmulation(int32_t /*numItems*/, int32_t& /*selection*/) { return false; }

    int32_t m_boxLeft = 0;
    int32_t m_boxTop = 0;
    int32_t m_boxRight = 0;
    int32_t m_boxBottom = 0;
    CursorMovementTracker* m_pTracker = nullptr;

private:
    int32_t m_selectedItem = -1;
};

}  // namespace InteractorModule
