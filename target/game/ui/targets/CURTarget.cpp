/*
 * Holds the cursor's position, look and visibility on the game side and passes changes to the root
 * movie as decimal text. The setters for shape, alpha, highlight and visibility return early when
 * the value is unchanged. A visibility call first edits the request stack in DoAddRemoveFromStack,
 * then ShowTopRequest applies whatever entry is on top. A request's id is its index in the stack,
 * and slot 0 stays unused so that 0 can mean both "no request" for an owner and "empty stack" for
 * m_currentCURRefID.
 */
#include "target/game/ui/targets/CURTarget.h"

#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/EControllerManager.h"

#include <algorithm>

namespace {

void CallCursorFunction(const char* function, int32_t argc, const char* const* argv)
{
    UIObjectBase::KelViewer_CallFunction(function, nullptr, 0, nullptr, argc, argv);
}

}  // namespace

CURTarget* CURTarget::Instance()
{
    if (!s_SingletonCURTarget) s_SingletonCURTarget = new CURTarget;
    return s_SingletonCURTarget;
}

void CURTarget::Shutdown()
{
    delete s_SingletonCURTarget;
    // Cleared so that a later Instance() builds a new cursor instead of returning the deleted one.
    s_SingletonCURTarget = nullptr;
}

CURTarget::CURTarget()
{
    BindTarget(*this, "CURTarget");
}

CURTarget::~CURTarget() { UIObjectBaseClean(); }

bool CURTarget::SetPosition(int32_t x, int32_t y)
{
    if (x == m_CurrentPixelX && y == m_CurrentPixelY) return ClampCursor();
    m_CurrentPixelX = x;
    m_CurrentPixelY = y;
    const bool clamped = ClampCursor();
    UpdateFlashWithPosition();
    return clamped;
}

void CURTarget::GetPosition(int32_t& x, int32_t& y) const
{
    x = m_CurrentPixelX;
    y = m_CurrentPixelY;
}

void CURTarget::SetCursorCutoffs(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_ScreenLeftCursorCutoff = left;
    m_ScreenTopCursorCutoff = top;
    m_ScreenRightCursorCutoff = right;
    m_ScreenBottomCursorCutoff = bottom;
}

bool CURTarget::ClampCursor()
{
    if (!m_bUseClamping) return false;
    if (m_CurrentPixelX == m_PreviousPixelX && m_CurrentPixelY == m_PreviousPixelY) return false;
    // The cutoffs are inclusive. With the default right cutoff of 640, x = 640 is left alone,
    // while x = 700 becomes 640 and the call returns true.
    const bool inside = m_CurrentPixelX >= m_ScreenLeftCursorCutoff && m_CurrentPixelX <= m_ScreenRightCursorCutoff &&
                        m_CurrentPixelY >= m_ScreenTopCursorCutoff && m_CurrentPixelY <= m_ScreenBottomCursorCutoff;
    if (!inside) {
        m_CurrentPixelX = std::max(std::min(m_CurrentPixelX, m_ScreenRightCursorCutoff), m_ScreenLeftCursorCutoff);
        m_CurrentPixelY = std::max(std::min(m_CurrentPixelY, m_ScreenBottomCursorCutoff), m_ScreenTopCursorCutoff);
    }
    // Stored after clamping, so the next call compares against the corrected point.
    m_PreviousPixelX = m_CurrentPixelX;
    m_PreviousPixelY = m_CurrentPixelY;
    return !inside;
}

void CURTarget::AddVisibilityRef(int32_t& ref, const char* label)
{
    ref = DoAddRemoveFromStack(true, ref, label);
    ShowTopRequest();
}

void CURTarget::DelVisibilityRef(int32_t& ref, const char* label)
{
    ref = DoAddRemoveFromStack(false, ref, label);
    ShowTopRequest();
}

void CURTarget::ShowTopRequest()
{
    // An empty stack hides the cursor.
    SetVisible(m_currentCURRefID > 0 && m_cursorStack[m_currentCURRefID].m_bOn);
    // Each show or hide call drops the highlight, even if the visibility stays the same.
    SetCursorHighlight(false);
}

int32_t CURTarget::PushRequest(bool show, const char* label)
{
    // A full stack refuses the request outright: handing out the top's id
    // again would let two owners hold one request and withdraw each other's.
    if (m_currentCURRefID >= kStackSize - 1) return kRefused;
    // Incrementing first keeps slot 0 free, so ids run from 1 to 29.
    ++m_currentCURRefID;
    m_cursorStack[m_currentCURRefID].Set(m_currentCURRefID, show, label);
    return m_currentCURRefID;
}

int32_t CURTarget::DoAddRemoveFromStack(bool show, int32_t ref, const char* label)
{
    if (ref == 0) return PushRequest(show, label);
    // A refused request (-1) lands here: no slot changes and the owner's ref returns to 0, so its
    // next call is a new request.
    if (ref < 0 || ref >= kStackSize) return 0;
    CursorStackItem& item = m_cursorStack[ref];
    if (item.m_bOn != show) {
        item.Reset();
        // A slot freed below the top stays as a hole until the entries above it go. With requests
        // 1, 2 and 3, withdrawing 2 leaves the top at 3; withdrawing 3 then skips the hole and
        // makes 1 the top.
        if (ref == m_currentCURRefID) {
            while (m_currentCURRefID > 0 && m_cursorStack[m_currentCURRefID].m_refId == 0) --m_currentCURRefID;
        }
        return 0;
    }
    if (ref == m_currentCURRefID) return ref;
    // Repeating a request that is not on top moves it there: its old slot is freed and the owner
    // gets a new id.
    item.Reset();
    return PushRequest(show, label);
}

void CURTarget::SetVisible(bool on)
{
    if (on == m_bIsVisible) return;
    m_bIsVisible = on;
    if (_pCtrlMan) _pCtrlMan->ToggleDPD(on);
    const char* const arg = on ? "1" : "0";
    CallCursorFunction("cursorVisible", 1, &arg);
}

void CURTarget::SetCursorState(CursorState state)
{
    if (state == m_CursorState) return;
    m_CursorState = state;
    UpdateFlashCursor();
}

void CURTarget::SetCursorAlpha(int32_t alpha)
{
    if (alpha == m_AlphaValue) return;
    m_AlphaValue = alpha;
    UpdateFlashCursor();
}

void CURTarget::SetCursorHighlight(bool on)
{
    if (on == m_bHighlighted) return;
    m_bHighlighted = on;
    UpdateFlashCursor();
}

int32_t CURTarget::CursorFrame(CursorState state, bool highlighted)
{
    switch (state) {
        case kCursorState_Arrow: return highlighted ? 1 : 0;
        case kCursorState_Feet: return 2;
        case kCursorState_Panning: return 21;
        case kCursorState_Disabled: return 22;
        // Shapes 2 to 10 have two frames each, plain then highlighted: Grab (2) gives 3 or 4 and
        // Family (10) gives 19 or 20, just before Panning at 21. A new shape must keep to this
        // numbering or get its own case.
        default: return 2 * int32_t(state) - 1 + (highlighted ? 1 : 0);
    }
}

// Sends frame and alpha together, whichever of them changed.
void CURTarget::UpdateFlashCursor()
{
    char frame[16];
    Snprintf(frame, int(sizeof frame), "%d", CursorFrame(m_CursorState, m_bHighlighted));
    const char* hilite = frame;
    CallCursorFunction("cursorHilite", 1, &hilite);
    char alpha[16];
    Snprintf(alpha, int(sizeof alpha), "%d", m_AlphaValue);
    const char* alphaArg = alpha;
    CallCursorFunction("cursorSetAlpha", 1, &alphaArg);
}

void CURTarget::UpdateFlashWithPosition()
{
    char x[16];
    char y[16];
    Snprintf(x, int(sizeof x), "%d", m_CurrentPixelX);
    Snprintf(y, int(sizeof y), "%d", m_CurrentPixelY);
    const char* const args[2] = {x, y};
    CallCursorFunction("cursorSetPos", 2, args);
}
