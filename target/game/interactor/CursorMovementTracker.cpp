/*
 * Update stores the frame's inputs in members and then picks the pointer or the stick as the
 * source. Both movers work out the edge influence from the position before the move, and only then
 * write the new pixel position, which is passed on to the on-screen cursor. The reported position
 * and panning delta come last, since the delta uses that influence. The test that picks the source
 * also counts how long the pointer has been still, so calling it more or less often changes the
 * behaviour.
 */
#include "target/game/interactor/CursorMovementTracker.h"

#include "common/base/core/Numeric.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"

#include <algorithm>

namespace InteractorModule {

namespace {

int useStickPanning = 1;

constexpr float kOffScreen = -1000.0f;

// Gives 0 at start and 1 at end, clamped outside, and works in either direction because both
// differences change sign together: start 20, end 0 and position 5 give 0.75. The two limits must
// differ, so the fuzzy width must not be zero.
float GetEdgeInfluence(float pos, float start, float end)
{
    return std::clamp((pos - start) / (end - start), 0.0f, 1.0f);
}

bool StopReadingDPD()
{
    const EGlobal* const g = GetULMGlobals();
    return g && g->Cheats.m_StopReadingDPD;
}

void MoveInterfaceCursor(int32_t x, int32_t y)
{
    if (CURTarget* const cursor = CURTarget::Instance()) cursor->SetPosition(x, y);
}

}  // namespace

bool CursorMovementTracker::IsPointerOffScreen(const EVec2& pointer)
{
    return pointer == EVec2{0.0f, 0.0f} || pointer == EVec2{kOffScreen, kOffScreen};
}

CursorMovementTracker::CursorMovementTracker(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // The area grows by the same amount on both sides, so its middle stays put: 0 to 640 with an
    // offset of 120 becomes -120 to 760, whose middle is still 320. The middle is taken here once,
    // and a later SetCutoffs does not move it.
    const int32_t offset = GetWidescreenOffset();
    SetCutoffs(left - offset, right + offset, top, bottom);
    m_MiddleScreenWidth = ConsoleFloatToS32(m_ScreenLeftCursorCutoff +
                                            0.5f * float(m_ScreenRightCursorCutoff - m_ScreenLeftCursorCutoff));
    m_MiddleScreenHeight = ConsoleFloatToS32(m_ScreenTopCursorCutoff +
                                             0.5f * float(m_ScreenBottomCursorCutoff - m_ScreenTopCursorCutoff));
    MoveInterfaceCursor(0, 0);
}

void CursorMovementTracker::SetCutoffs(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    m_ScreenLeftCursorCutoff = left;
    m_ScreenRightCursorCutoff = right;
    m_ScreenTopCursorCutoff = top;
    m_ScreenBottomCursorCutoff = bottom;
}

void CursorMovementTracker::GetCutoffs(int32_t* left, int32_t* right, int32_t* top, int32_t* bottom) const
{
    *left = m_ScreenLeftCursorCutoff;
    *right = m_ScreenRightCursorCutoff;
    *top = m_ScreenTopCursorCutoff;
    *bottom = m_ScreenBottomCursorCutoff;
}

void CursorMovementTracker::SetCursor(int32_t x, int32_t y)
{
    m_CurrentPixelX = x;
    m_CurrentPixelY = y;
    MoveInterfaceCursor(x, y);
}

// Drops the speed but keeps the position, so the stick starts again from rest where the cursor
// stands.
void CursorMovementTracker::Reset()
{
    m_CurrentCursorSpeed = 0.0f;
    MoveInterfaceCursor(m_CurrentPixelX, m_CurrentPixelY);
}

void CursorMovementTracker::Update(const EVec2& stick, EVec2* outPosition, EVec2* outDelta, bool forcingEdge,
                                   const EVec2& pointer)
{
    // The source test and both movers read these members instead of parameters, so they must be
    // set first.
    m_StickInput = stick;
    m_ForcingEdge = forcingEdge;
    m_ControllerCursorPosition = pointer;
    if (UseControllerCursorPosInsteadOfJoystick())
        MoveToPointer();
    else
        MoveWithStick();
    MoveInterfaceCursor(m_CurrentPixelX, m_CurrentPixelY);
    UpdateCursorAlpha();

    if (outPosition) {
        const bool wide = _pGfx && _pGfx->GetWiiWideScreen();
        // The limits apply to the reported copy alone; the stored pixel position keeps its own
        // value.
        outPosition->x = float(std::clamp(m_CurrentPixelX, wide ? -120 : 0, wide ? 760 : 640));
        outPosition->y = float(std::clamp(m_CurrentPixelY, 0, 435));
    }

    // The test runs again here on purpose: it counts the still pointer twice
    // a frame, which sets how soon the stick takes over.
    const bool pointerDrives = UseControllerCursorPosInsteadOfJoystick();
    if (!outDelta) return;
    const float influence = m_CurrentFuzzyEdgeInfluence;
    if (pointerDrives) {
        const EGlobal* const g = GetULMGlobals();
        const bool dpdPanning = g && g->Cheats.m_UseDpdPanning;
        // With these settings the raw stick pans even while the pointer moves the cursor, without
        // any scaling by the edge. The other branches pan by the pointer, whose y is negated
        // because it grows downwards while the stick's grows upwards.
        if (useStickPanning == 1 && !dpdPanning)
            *outDelta = stick;
        else if (forcingEdge)
            *outDelta = EVec2{pointer.x, -pointer.y};
        else
            *outDelta = EVec2{pointer.x * influence, -pointer.y * influence};
    } else {
        *outDelta = forcingEdge ? stick : stick * influence;
    }
}

bool CursorMovementTracker::UseControllerCursorPosInsteadOfJoystick()
{
    if (StopReadingDPD()) return false;
    if (m_ControllerCursorPosition == m_LastControllerCursorPosition) {
        // The count reaches 31 before this fails, so at two tests a frame a still pointer gives
        // way after about sixteen frames. The smallest change of the pointer resets the count and
        // brings it back at once.
        if (m_ControllerCursorSameSpotCount > kSameSpotLimit) return false;
        ++m_ControllerCursorSameSpotCount;
    } else {
        m_ControllerCursorSameSpotCount = 0;
        m_LastControllerCursorPosition = m_ControllerCursorPosition;
    }
    return !IsPointerOffScreen(m_ControllerCursorPosition);
}

void CursorMovementTracker::MoveToPointer()
{
    // The normalised pointer is spread around the middle: with a middle of 320, -1 maps to 0, 0.5
    // to 480 and 1 to 640.
    const float tx = float(m_MiddleScreenWidth) + m_ControllerCursorPosition.x * float(m_MiddleScreenWidth);
    const float ty = float(m_MiddleScreenHeight) + m_ControllerCursorPosition.y * float(m_MiddleScreenHeight);
    // These steps serve the edge influence alone; the cursor itself jumps straight to the target.
    const int32_t dx = std::min(ConsoleFloatToS32(tx - float(m_CurrentPixelX)), kMaxStep);
    const int32_t dy = std::min(ConsoleFloatToS32(float(m_CurrentPixelY) - ty), kMaxStep);
    UpdateCurrentFuzzyEdgeInfluence(dx, dy);
    m_CurrentPixelX = ConsoleFloatToS32(tx);
    m_CurrentPixelY = ConsoleFloatToS32(ty);
}

void CursorMovementTracker::MoveWithStick()
{
    // While the edge is forced the cursor holds still, and its speed and last influence are kept.
    if (m_ForcingEdge) return;
    m_CurrentCursorSpeed = std::max(m_CurrentCursorSpeed, 0.0f);
    const float dt = std::max(_dt, 0.0f);
    // The stick's length scales the top speed, so half a push aims at 200. From rest a full push
    // needs half a second to reach 400, and letting go drops the speed to 0 at once, because the
    // target caps it.
    const float target = m_MaxCursorSpeed * std::min(m_StickInput.Mag(), 1.0f);
    // The acceleration is applied as its average over the frame.
    const float speed = std::min(m_CurrentCursorSpeed + 0.5f * kCursorAcceleration * dt, target);
    m_CurrentCursorSpeed = std::min(m_CurrentCursorSpeed + kCursorAcceleration * dt, target);
    const int32_t dx = std::min(ConsoleFloatToS32(m_StickInput.x * speed * dt), kMaxStep);
    const int32_t dy = std::min(ConsoleFloatToS32(m_StickInput.y * speed * dt), kMaxStep);
    UpdateCurrentFuzzyEdgeInfluence(dx, dy);
    // The influence is taken from the step: at 0.75 a step of 8 pixels becomes 2. Moves away from
    // the edge have no influence and keep their full length.
    const float keep = 1.0f - m_CurrentFuzzyEdgeInfluence;
    m_CurrentPixelX += ConsoleFloatToS32(float(dx) * keep);
    m_CurrentPixelY -= ConsoleFloatToS32(float(dy) * keep);
}

// Scales the nearness of the closest edge by how far the move points towards it. With a right
// cutoff of 640, a width of 20, x at 630 and y far from both edges, nearness is 0.5: moving right
// gives 0.5, moving left gives 0, and a diagonal right and down gives about 0.35.
void CursorMovementTracker::UpdateCurrentFuzzyEdgeInfluence(int32_t dx, int32_t dy)
{
    const float w = float(m_FuzzyEdgeWidth);
    const float x = float(m_CurrentPixelX);
    const float y = float(m_CurrentPixelY);
    const float left = float(m_ScreenLeftCursorCutoff);
    const float right = float(m_ScreenRightCursorCutoff);
    const float top = float(m_ScreenTopCursorCutoff);
    const float bottom = float(m_ScreenBottomCursorCutoff);
    const float l = GetEdgeInfluence(x, left + w, left);
    const float r = GetEdgeInfluence(x, right - w, right);
    const float t = GetEdgeInfluence(y, top + w, top);
    const float b = GetEdgeInfluence(y, bottom - w, bottom);
    const float total = std::max(std::max(l, r), std::max(t, b));
    EVec2 push{r - l, b - t};
    push.Normalize();
    EVec2 move{float(dx), float(-dy)};
    move.Normalize();
    m_CurrentFuzzyEdgeInfluence = total * std::max(0.0f, push * move);
}

void CursorMovementTracker::UpdateCursorAlpha() const
{
    CURTarget* const cursor = CURTarget::Instance();
    if (!cursor) return;
    const EGlobal* const g = GetULMGlobals();
    // A letterboxed camera hides the cursor completely, ahead of the choice between low and full
    // alpha.
    if (g && g->m_pCameraDirector && g->m_pCameraDirector->GetLetterBox()) {
        cursor->SetCursorAlpha(0);
        return;
    }
    const H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    const GameData* const game = GetGameData();
    const ActionMenu* const menu = hud ? hud->m_pActionMenu : nullptr;
    const bool low = hud && !hud->GetPauseMenuActive() && !hud->IsCursorOverSuperHud() && !hud->IsHudReturnPending() &&
                     !(game && game->m_VokSwitcherLockout) && menu && (menu->IsMenuAvailable() || !menu->IsDPDOverMenu());
    if (low)
        cursor->SetCursorAlpha_Low();
    else
        cursor->SetCursorAlpha_Max();
}

}  // namespace InteractorModule
