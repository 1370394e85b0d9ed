/*
 * Turns a pointer height or a tilt into an item number by cutting a range into equal bands, then
 * passes the item through Report, which stores it and signals only a change. With a box the range
 * is the box's height; without one it is the two static limits, which widen as the pointer moves.
 * DoWiiMoteDpadEmulation builds on the pointer check and turns a changed item into a queued press
 * and, if enabled, a rumble.
 */
#include "target/game/interactor/WiiMoteToMenuInteractor.h"

#include "common/base/core/Numeric.h"
#include "common/engine/core/EController.h"
#include "common/engine/ngc/EVibrate.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/CursorMovementTracker.h"
#include "target/game/simulator/objectdata/Globs.h"

#include <algorithm>

namespace InteractorModule {

namespace {

// The pointer, or nothing while it is off screen or not to be read.
bool ReadPointer(const EController* controller, EVec2& pointer)
{
    if (!controller || !controller->GetControllerCursorPosition(&pointer)) return false;
    const EGlobal* const g = GetULMGlobals();
    if (g && g->Cheats.m_StopReadingDPD) return false;
    return !CursorMovementTracker::IsPointerOffScreen(pointer);
}

// Which of n equal bands from start to end holds pos, clamped to the items.
uint32_t ItemInBand(float pos, float start, float end, uint32_t n)
{
    // Four items over -1 to 1 make bands of 0.5: pos 0 gives 1 / 0.5 = item 2, and pos 1 gives 4,
    // clamped to 3. Callers must rule out n = 0 and an empty range, since both are divided by.
    const int32_t item = ConsoleFloatToS32((pos - start) / ((end - start) / float(n)));
    return uint32_t(std::min(std::max(item, 0), int32_t(n) - 1));
}

}  // namespace

void WiiMoteToMenuInteractor::SetBoundingBox_Int(const CursorMovementTracker* tracker, int32_t x1, int32_t y1,
                                                 int32_t x2, int32_t y2)
{
    int32_t left = 0, right = 0, top = 0, bottom = 0;
    tracker->GetCutoffs(&left, &right, &top, &bottom);
    // The centre of the cut-offs becomes 0 and pixel 0 becomes -1: with cut-offs 0 and 640, mx is
    // 320 and x1 = 160 gives -0.5.
    const float mx = float(left) + 0.5f * float(right - left);
    const float my = float(top) + 0.5f * float(bottom - top);
    SetBoundingBox((float(x1) - mx) / mx, (float(y1) - my) / my, (float(x2) - mx) / mx, (float(y2) - my) / my);
}

bool WiiMoteToMenuInteractor::UsingValidBoundingBox() const
{
    return m_vBoundingBox.x != m_vBoundingBox.z && m_vBoundingBox.y != m_vBoundingBox.w;
}

bool WiiMoteToMenuInteractor::InBoundingBox(const EVec2& p) const
{
    return m_vBoundingBox.x <= p.x && p.x <= m_vBoundingBox.z && m_vBoundingBox.y <= p.y && p.y <= m_vBoundingBox.w;
}

bool WiiMoteToMenuInteractor::IsCursorInBoundingBox(const EController* controller) const
{
    EVec2 pointer{0.0f, 0.0f};
    // Asks the controller directly, so the off-screen and cheat checks of ReadPointer do not apply
    // here.
    return UsingValidBoundingBox() && controller && controller->GetControllerCursorPosition(&pointer) &&
           InBoundingBox(pointer);
}

bool WiiMoteToMenuInteractor::IsCursorInScrollBar(const EController* controller, float width, float fraction,
                                                  bool& upper) const
{
    EVec2 p{0.0f, 0.0f};
    if (!UsingValidBoundingBox() || !controller || !controller->GetControllerCursorPosition(&p)) return false;
    const EVec4& box = m_vBoundingBox;
    if (p.x < box.z || p.x > box.z + width || p.y < box.y || p.y > box.w) return false;
    // The bar is a strip of the given width along the box's right edge. With a box from -0.5 to
    // 0.5 and fraction 0.25, y up to -0.25 is the upper part and y from 0.25 the lower; between
    // them the result is false and upper stays unwritten.
    const float part = (box.w - box.y) * fraction;
    if (p.y <= box.y + part) {
        upper = true;
        return true;
    }
    if (p.y >= box.w - part) {
        upper = false;
        return true;
    }
    return false;
}

bool WiiMoteToMenuInteractor::Report(uint32_t item, uint32_t& newItem)
{
    // Tilt and pointer share this stored item, so neither reports an item that the other has just
    // set.
    if (item == m_nWiiMoteMenuSelect) return false;
    m_nWiiMoteMenuSelect = item;
    newItem = item;
    return true;
}

bool WiiMoteToMenuInteractor::CheckForNunchukDpadEmulation(const EController* controller, uint32_t numItems,
                                                           uint32_t& newItem, bool reverse)
{
    float tilt = 0.0f;
    if (numItems == 0 || !controller || !controller->GetNunchukTilt(&tilt)) return false;
    // Tilt -1 to 1 is shifted to 0 to 2; a level tilt of 0 with four items gives item 2, or 1 when
    // reversed.
    const uint32_t item = ItemInBand(1.0f + tilt, 0.0f, 2.0f, numItems);
    return Report(reverse ? numItems - 1 - item : item, newItem);
}

bool WiiMoteToMenuInteractor::CheckForWiiMoteDpadEmulation(const EController* controller, uint32_t numItems,
                                                           uint32_t& newItem, bool reverse, bool allowUnselected)
{
    EVec2 p{0.0f, 0.0f};
    if (numItems == 0 || !ReadPointer(controller, p)) return false;
    if (UsingValidBoundingBox()) {
        // numItems, one past the last item, reports that nothing is selected. Without
        // allowUnselected the old selection stays.
        if (!InBoundingBox(p)) return allowUnselected && Report(numItems, newItem);
        const uint32_t item = ItemInBand(p.y, m_vBoundingBox.y, m_vBoundingBox.w, numItems);
        return Report(reverse ? numItems - 1 - item : item, newItem);
    }
    // Each limit stays 0.2 inside the furthest height seen, so the end items can be reached
    // without repeating the extreme: heights -0.8 and 0.6 give a range of -0.6 to 0.4. The limits
    // only ever widen.
    if (p.y + kControllerPadding < m_TopCursorLimit)
        m_TopCursorLimit = p.y + kControllerPadding;
    else if (p.y - kControllerPadding > m_BottomCursorLimit)
        m_BottomCursorLimit = p.y - kControllerPadding;
    // Until the pointer has spread the limits there is no band to map.
    if (!(m_BottomCursorLimit - m_TopCursorLimit > 0.0f)) return false;
    const uint32_t item = ItemInBand(p.y, m_TopCursorLimit, m_BottomCursorLimit, numItems);
    // Without a box the largest height maps to item 0, whatever reverse says.
    return Report(numItems - 1 - item, newItem);
}

bool WiiMoteToMenuInteractor::DoWiiMoteDpadEmulation(const EController* controller, uint32_t numItems,
                                                     uint32_t currentItem, int32_t controllerNum)
{
    uint32_t item = currentItem;
    // Report has stored the item by now, so a jump from item 0 to 3 queues a single Down and a
    // resting pointer queues no more.
    if (!CheckForWiiMoteDpadEmulation(controller, numItems, item, false, false) || item == currentItem) return false;
    EGlobal* const g = GetULMGlobals();
    if (g && g->_pKelViewer) {
        if (item < currentItem)
            g->_pKelViewer->AddUpToQue(controllerNum);
        else
            g->_pKelViewer->AddDownToQue(controllerNum);
    }
    if (g && g->m_pOptionsRecon && g->m_pOptionsRecon->m_bRumble && g->m_pVibrate)
        g->m_pVibrate->VibrateMotorOne(0, 1.0f, 0.05f);
    return true;
}

}  // namespace InteractorModule
