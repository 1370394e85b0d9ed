// CursorMovementTracker: the 2-D cursor a tool or a screen moves over its
// own area, to where the remote points or, while the pointer is off screen
// or has stayed still, with the stick at an accelerating speed. Near the
// area's edges the move is damped into a fuzzy zone, and the update reports
// how strongly the cursor pushes against the edge, which the tools turn into
// camera panning. Positions are interface pixels, x right and y down; the
// pointer is normalised, (0, 0) and (-1000, -1000) meaning off screen.
// Updated once a frame by its owner, on the application thread.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

namespace InteractorModule {

class CursorMovementTracker {
public:
    static constexpr float kMaxCursorSpeed = 400.0f;
    static constexpr float kCursorAcceleration = 800.0f;
    static constexpr int32_t kMaxStep = 50;
    static constexpr int32_t kDefaultEdgeFuzziness = 20;
    // Still-pointer tests before the stick takes over (two a frame).
    static constexpr int32_t kSameSpotLimit = 30;

    CursorMovementTracker(int32_t left, int32_t right, int32_t top, int32_t bottom);

    void SetCutoffs(int32_t left, int32_t right, int32_t top, int32_t bottom);
    void GetCutoffs(int32_t* left, int32_t* right, int32_t* top, int32_t* bottom) const;
    void SetEdgeFuzziness(int32_t width) { m_FuzzyEdgeWidth = width; }
    void SetCursor(int32_t x, int32_t y);
    void Reset();

    // One frame; either output may be null. The delta is the panning input.
    void Update(const EVec2& stick, EVec2* outPosition, EVec2* outDelta, bool forcingEdge, const EVec2& pointer);

    int32_t GetPixelX() const { return m_CurrentPixelX; }
    int32_t GetPixelY() const { return m_CurrentPixelY; }
    float GetCurrentCursorSpeed() const { return m_CurrentCursorSpeed; }
    float GetFuzzyEdgeInfluence() const { return m_CurrentFuzzyEdgeInfluence; }
    int32_t GetEdgeFuzziness() const { return m_FuzzyEdgeWidth; }

    // A pointer the controller layer reports when it is not on screen.
    static bool IsPointerOffScreen(const EVec2& pointer);

private:
    bool UseControllerCursorPosInsteadOfJoystick();
    void MoveToPointer();
    void MoveWithStick();
    void UpdateCurrentFuzzyEdgeInfluence(int32_t dx, int32_t dy);
    void UpdateCursorAlpha() const;

    float m_MaxCursorSpeed = kMaxCursorSpeed;
    float m_CurrentFuzzyEdgeInfluence = 0.0f;
    float m_CurrentCursorSpeed = 0.0f;
    int32_t m_FuzzyEdgeWidth = kDefaultEdgeFuzziness;
    int32_t m_ScreenLeftCursorCutoff = 0;
    int32_t m_ScreenRightCursorCutoff = 0;
    int32_t m_ScreenTopCursorCutoff = 0;
    int32_t m_ScreenBottomCursorCutoff = 0;
    int32_t m_MiddleScreenWidth = 0;
    int32_t m_MiddleScreenHeight = 0;
    int32_t m_CurrentPixelX = 0;
    int32_t m_CurrentPixelY = 0;
    bool m_ForcingEdge = false;
    EVec2 m_StickInput{0.0f, 0.0f};
    EVec2 m_ControllerCursorPosition{0.0f, 0.0f};
    EVec2 m_LastControllerCursorPosition{0.0f, 0.0f};
    int32_t m_ControllerCursorSameSpotCount = 0;
};

}  // namespace InteractorModule
