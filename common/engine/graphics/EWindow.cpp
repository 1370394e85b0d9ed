/*
 * Maps a window's input rectangle onto an output rectangle of the screen or a render surface, and
 * keeps the clip in both spaces. The matrix is recomputed before the clip, because the output clip
 * is derived from its scale and translation. Select refreshes the output from the target, makes
 * the window current, then passes surface, scissor and matrix to the render context. The
 * current-window pointers are shared by all windows, so a dying window clears those that name it.
 */
#include "common/engine/graphics/EWindow.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ERenderSurface.h"
#include "common/engine/graphics/EShader.h"

namespace {

bool SameRect(const TRect<float>& a, const TRect<float>& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Clamps [lo, hi] of the clip into [outLo, outHi], which may run backwards.
void ClampAxis(float& lo, float& hi, float outLo, float outHi)
{
    if (outHi > outLo) {
        lo = lo > outLo ? lo : outLo;
        hi = hi < outHi ? hi : outHi;
    } else {
        // In a reversed output the comparisons swap: a clip of 100 to 0 against an output of 80 to
        // 20 becomes 80 to 20.
        lo = lo < outLo ? lo : outLo;
        hi = hi > outHi ? hi : outHi;
    }
}

TRect<float> ScreenOutputRect(int which)
{
    TRect<float> rect(0.0f, 0.0f, 0.0f, 0.0f);
    if (_pGfx) _pGfx->GetOutputRect(rect, which);
    return rect;
}

}  // namespace

EWindow::EWindow()
{
    CalcWindowMat();
    CalcClip();
}

EWindow::~EWindow()
{
    if (m_pCurrentWindow == this) m_pCurrentWindow = nullptr;
    // The cast makes the comparison between base pointers, whose address may differ from the
    // derived one.
    if (m_pCurrent3DWindow && static_cast<EWindow*>(m_pCurrent3DWindow) == this) m_pCurrent3DWindow = nullptr;
}

// Moves the input corner to the origin, scales, then moves to the output corner; another order
// would scale the offsets wrongly. Input 0 to 640 onto output 100 to 420 scales by 0.5, so 320
// lands on 260. An empty input axis uses scale 1 instead of dividing by zero.
void EWindow::CalcWindowMat()
{
    const float wIn = m_rIn.Width();
    const float hIn = m_rIn.Height();
    const float xScale = wIn != 0.0f ? m_rOut.Width() / wIn : 1.0f;
    const float yScale = hIn != 0.0f ? m_rOut.Height() / hIn : 1.0f;
    m_mWindow.Translate(-m_rIn.left, -m_rIn.top, 0.0f);
    m_mWindow.PostScale(xScale, yScale, 1.0f);
    m_mWindow.PostTranslate(m_rOut.left, m_rOut.top, 0.0f);
    WindowMatrixChanged();
}

void EWindow::CalcClip()
{
    const float sx = m_mWindow[0][0], sy = m_mWindow[1][1];
    const float tx = m_mWindow[3][0], ty = m_mWindow[3][1];
    m_rClipOut = TRect<float>(m_rClipIn.left * sx + tx, m_rClipIn.top * sy + ty, m_rClipIn.right * sx + tx,
                              m_rClipIn.bottom * sy + ty);
    // Both forms are kept: SetInputCoordinates works back from the unclamped clip, while the
    // scissor uses the clamped one.
    m_rClipOutClamped = m_rClipOut;
    ClampAxis(m_rClipOutClamped.left, m_rClipOutClamped.right, m_rOut.left, m_rOut.right);
    ClampAxis(m_rClipOutClamped.top, m_rClipOutClamped.bottom, m_rOut.top, m_rOut.bottom);
}

// Keeps the clip fixed on the output and recomputes its input form by inverting the new matrix.
// With scale 0.5 and offset 100, an output edge of 150 becomes input 100.
void EWindow::SetInputCoordinates(const TRect<float>& rect)
{
    if (SameRect(rect, m_rIn)) return;
    m_rIn = rect;
    CalcWindowMat();
    const float sx = m_mWindow[0][0], sy = m_mWindow[1][1];
    const float tx = m_mWindow[3][0], ty = m_mWindow[3][1];
    // An output of no width or height has no input place for the clip: it keeps the old one.
    if (sx != 0.0f) {
        m_rClipIn.left = (m_rClipOut.left - tx) / sx;
        m_rClipIn.right = (m_rClipOut.right - tx) / sx;
    }
    if (sy != 0.0f) {
        m_rClipIn.top = (m_rClipOut.top - ty) / sy;
        m_rClipIn.bottom = (m_rClipOut.bottom - ty) / sy;
    }
    InputCoordinatesChanged();
}

void EWindow::SetOutputCoordinates(const TRect<float>& rect)
{
    if (SameRect(rect, m_rOut)) return;
    m_rOut = rect;
    CalcWindowMat();
    CalcClip();
    OutputCoordinatesChanged();
}

void EWindow::SetClip(const TRect<float>& rect)
{
    m_rClipIn = rect;
    CalcClip();
}

void EWindow::SetRect(const TRect<float>& rect)
{
    SetInputCoordinates(rect);
    // With input and output equal the mapping is the identity. The clip comes last, as setting the
    // input has just rewritten it.
    SetOutputCoordinates(rect);
    SetClip(rect);
}

TRect<float> EWindow::TargetOutputRect() const
{
    TRect<float> rect(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_pRenderSurface) {
        m_pRenderSurface->GetOutputRect(rect);
    } else {
        rect = ScreenOutputRect(m_whichRenderSurface);
        ScaleOutputRectForScreenshot(rect);
    }
    return rect;
}

void EWindow::SetRenderSurface(ERenderSurface* surface, int which)
{
    if (surface == m_pRenderSurface && which == m_whichRenderSurface) return;
    m_pRenderSurface = surface;
    m_whichRenderSurface = which;
    SetOutputCoordinates(TargetOutputRect());
}

void EWindow::Select(ERC* rc)
{
    // Taken before the refresh below: the screen branches build the scissor from these copies, the
    // surface branch from the refreshed members.
    const TRect<float> output = m_rOut;
    const TRect<float> clamped = m_rClipOutClamped;
    // A screen window asks for its output at every selection; one on a surface only when flagged.
    if (m_outputRectNeedsSetting || !m_pRenderSurface) {
        SetOutputCoordinates(TargetOutputRect());
        m_outputRectNeedsSetting = false;
    }
    m_pCurrentWindow = this;
    m_pCurrent3DWindow = Cast3DWindow();
    if (!rc) {
        EShader::DirtyShader();
        return;
    }
    rc->RenderSurface(m_pRenderSurface, m_whichRenderSurface);

    TRect<float> scissor(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_pRenderSurface) {
        if (_pGfx) _pGfx->GetScissorRect(&scissor, m_rClipOutClamped, m_rOut);
    } else if (SameRect(output, clamped)) {
        const TRect<float> screen = ScreenOutputRect(m_whichRenderSurface);
        if (_pGfx) _pGfx->GetScissorRect(&scissor, screen, screen);
    } else {
        if (_pGfx) _pGfx->GetScissorRect(&scissor, clamped, output);
        const float w = output.Width(), h = output.Height();
        // With scale 2, offset 1 and width 639, a left edge of 100 becomes 200 - 640 = -440.
        scissor.left = scissor.left * m_globalScale.x - (1.0f + w) * m_globalOffset.x;
        scissor.right = scissor.right * m_globalScale.x - (1.0f + w) * m_globalOffset.x;
        scissor.top = scissor.top * m_globalScale.y - (1.0f + h) * m_globalOffset.y;
        scissor.bottom = scissor.bottom * m_globalScale.y - (1.0f + h) * m_globalOffset.y;
    }
    rc->Scissor(&scissor);
    rc->WindowMatrix(&m_mWindow);
    EShader::DirtyShader();
}

void EWindow::ScaleForScreenshot(bool on, int xScale, int yScale, int xOffset, int yOffset)
{
    if (on) {
        m_globalScale = EVec3(float(xScale), float(yScale), 1.0f);
        m_globalOffset = EVec3(float(xOffset), float(yOffset), 0.0f);
    } else {
        // Scale 1 and offset 0 make the screenshot formulas leave a rectangle unchanged.
        m_globalScale = EVec3(1.0f);
        m_globalOffset = EVec3(0.0f);
    }
}

void EWindow::ScaleOutputRectForScreenshot(TRect<float>& rect)
{
    // The size is saved first because the edits below change it. For 0 to 640 with scale 2 and
    // offset 1, the right edge grows to 1280, then both edges shift by 640, giving -640 to 640.
    const float w = rect.Width(), h = rect.Height();
    rect.right += w * (m_globalScale.x - 1.0f);
    rect.bottom += h * (m_globalScale.y - 1.0f);
    rect.left -= w * m_globalOffset.x;
    rect.right -= w * m_globalOffset.x;
    rect.top -= h * m_globalOffset.y;
    rect.bottom -= h * m_globalOffset.y;
}
