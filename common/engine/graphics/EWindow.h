// EWindow: maps a 2-D input space onto a rectangle of the screen or of a
// render surface, clipped to a sub-rectangle; selecting it into a render
// context records the target, the scissor and the window matrix every later
// 2-D command goes through. Windows also carry the global scale and offset
// that render a screenshot larger than the screen in tiles. E3DWindow
// (E3DWindow.h) adds the camera.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/core/TRect.h"

#include <cstdint>

class ERC;
class ERenderSurface;
class E3DWindow;

class EWindow {
public:
    static constexpr int32_t kDefaultWhichRenderSurface = 5;

    // Input, output and clip all (0, 0, 1, 1); the screen, fetched at the
    // first Select.
    EWindow();
    // No longer current.
    virtual ~EWindow();
    EWindow(const EWindow&) = delete;
    EWindow& operator=(const EWindow&) = delete;

    // Becomes the current window and records the target, the scissor and
    // the window matrix (a null context records nothing). A screen window
    // takes the whole (tiled) screen as its output at every Select.
    virtual void Select(ERC* rc);
    virtual void WindowMatrixChanged() {}
    virtual void InputCoordinatesChanged() {}
    virtual void OutputCoordinatesChanged() {}
    // Nothing when both are unchanged; otherwise the output becomes the
    // target's rectangle.
    virtual void SetRenderSurface(ERenderSurface* surface, int which);
    virtual E3DWindow* Cast3DWindow() { return nullptr; }

    // Nothing for an equal rectangle. The clip stays where it was on the
    // output.
    void SetInputCoordinates(const TRect<float>& rect);
    // Nothing for an equal rectangle. The clip follows the input.
    void SetOutputCoordinates(const TRect<float>& rect);
    void SetClip(const TRect<float>& rect);
    // A 1:1 window over rect.
    void SetRect(const TRect<float>& rect);

    // The size in pixels of what the window draws to: text laid out in
    // window units is measured against it, since a window's input is
    // usually the unit square.
    float GetWidth() const { return m_rOut.Width(); }
    float GetHeight() const { return m_rOut.Height(); }
    const EMat4& GetWindowMatrix() const { return m_mWindow; }
    const TRect<float>& GetInputCoordinates() const { return m_rIn; }
    const TRect<float>& GetOutputCoordinates() const { return m_rOut; }
    const TRect<float>& GetClipIn() const { return m_rClipIn; }
    const TRect<float>& GetClipOut() const { return m_rClipOut; }
    const TRect<float>& GetClipOutClamped() const { return m_rClipOutClamped; }

    static EWindow* GetCurrentWindow() { return m_pCurrentWindow; }
    static E3DWindow* GetCurrent3DWindow() { return m_pCurrent3DWindow; }
    // The graphics manager forgets the window at every frame start.
    static void ClearCurrentWindow() { m_pCurrentWindow = nullptr; }
    // Render n × m screens as tiles: scale (n, m), offset (column, row) per
    // tile. Off: scale 1, offset 0.
    static void ScaleForScreenshot(bool on, int xScale, int yScale, int xOffset, int yOffset);
    static void ScaleOutputRectForScreenshot(TRect<float>& rect);

    TRect<float> m_rIn{0.0f, 0.0f, 1.0f, 1.0f};

protected:
    void CalcWindowMat();
    void CalcClip();

    EMat4 m_mWindow;
    TRect<float> m_rOut{0.0f, 0.0f, 1.0f, 1.0f};
    TRect<float> m_rClipIn{0.0f, 0.0f, 1.0f, 1.0f};
    TRect<float> m_rClipOut{0.0f, 0.0f, 1.0f, 1.0f};
    TRect<float> m_rClipOutClamped{0.0f, 0.0f, 1.0f, 1.0f};
    ERenderSurface* m_pRenderSurface = nullptr;
    int32_t m_whichRenderSurface = kDefaultWhichRenderSurface;
    bool m_outputRectNeedsSetting = true;

private:
    // The target's output rectangle: the surface's, or the tiled screen.
    TRect<float> TargetOutputRect() const;

    static inline EWindow* m_pCurrentWindow = nullptr;
    static inline E3DWindow* m_pCurrent3DWindow = nullptr;
    static inline EVec3 m_globalScale{1.0f};
    static inline EVec3 m_globalOffset{0.0f};
};
