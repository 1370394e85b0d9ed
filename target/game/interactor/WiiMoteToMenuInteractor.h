// WiiMoteToMenuInteractor: turns the pointer's height inside a menu's box,
// or the nunchuk's tilt, into the menu's selected item and, for the movie
// screens, into emulated d-pad presses. The box is in normalised pointer
// coordinates (left, top, right, bottom; all 0: no box). A menu without a
// box maps the pointer over the heights seen so far in the run, which all
// such menus share. Application thread only.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

class EController;

namespace InteractorModule {

class CursorMovementTracker;

class WiiMoteToMenuInteractor {
public:
    static constexpr float kControllerPadding = 0.2f;

    void SetBoundingBox(float left, float top, float right, float bottom) { m_vBoundingBox = {left, top, right, bottom}; }
    // A box in the tracker's pixels, converted with its current cut-offs.
    void SetBoundingBox_Int(const CursorMovementTracker* tracker, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void ResetBoundingBox() { SetBoundingBox(0.0f, 0.0f, 0.0f, 0.0f); }
    bool UsingValidBoundingBox() const;
    bool InBoundingBox(const EVec2& p) const;
    const EVec4& GetBoundingBox() const { return m_vBoundingBox; }

    void SetSelectedItem(uint32_t item) { m_nWiiMoteMenuSelect = item; }
    uint32_t GetSelectedItem() const { return m_nWiiMoteMenuSelect; }

    bool IsCursorInBoundingBox(const EController* controller) const;
    bool IsCursorInScrollBar(const EController* controller, float width, float fraction, bool& upper) const;

    // Each is true, with the new item written out, when the selection
    // changed; a menu of 0 items reports nothing.
    bool CheckForNunchukDpadEmulation(const EController* controller, uint32_t numItems, uint32_t& newItem,
                                      bool reverse);
    bool CheckForWiiMoteDpadEmulation(const EController* controller, uint32_t numItems, uint32_t& newItem,
                                      bool reverse, bool allowUnselected);
    // Queues one d-pad step towards the pointer's item on the movie viewer.
    bool DoWiiMoteDpadEmulation(const EController* controller, uint32_t numItems, uint32_t currentItem,
                                int32_t controllerNum);

    // The pointer heights seen by menus without a box, for the whole run.
    static inline float m_TopCursorLimit = 0.0f;
    static inline float m_BottomCursorLimit = 0.0f;

private:
    bool Report(uint32_t item, uint32_t& newItem);

    uint32_t m_nWiiMoteMenuSelect = 0;
    EVec4 m_vBoundingBox{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace InteractorModule
