// EWindow: a rectangle of the screen that drawing goes through; E3DWindow
// adds the camera. Their least form: the window last selected, its input
// rectangle (whose size text drawing measures in), and as a 3-D window its
// eye position and unit view direction, which the model reads to draw its
// sorted sub-models back to front, and the projection onto 0..1 that text
// drawn through it uses. Viewports, clipping and projection join with the
// windows' own work.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/core/TRect.h"

class ERC;
class E3DWindow;

class EWindow {
public:
    EWindow() = default;
    virtual ~EWindow();
    EWindow(const EWindow&) = delete;
    EWindow& operator=(const EWindow&) = delete;

    // Becomes the current window (and, when 3-D, the current 3-D window).
    virtual void Select(ERC* rc);
    virtual E3DWindow* Cast3DWindow() { return nullptr; }

    float GetWidth() const { return m_rIn.Width(); }
    float GetHeight() const { return m_rIn.Height(); }

    static EWindow* GetCurrentWindow() { return m_pCurrentWindow; }
    static E3DWindow* GetCurrent3DWindow() { return m_pCurrent3DWindow; }
    // The graphics manager forgets the window at every frame start.
    static void ClearCurrentWindow() { m_pCurrentWindow = nullptr; }

    TRect<float> m_rIn{0.0f, 0.0f, 1.0f, 1.0f};

private:
    static inline EWindow* m_pCurrentWindow = nullptr;
    static inline E3DWindow* m_pCurrent3DWindow = nullptr;
};

class E3DWindow : public EWindow {
public:
    E3DWindow* Cast3DWindow() override { return this; }

    const EVec3& GetLookPos() const { return m_lookPos; }
    const EVec3& GetLookDir() const { return m_lookDir; }
    const EMat4& GetNormalizedProjection() const { return m_mProjectionNormalized; }

    EVec3 m_lookPos{0.0f};
    EVec3 m_lookDir{0.0f, 0.0f, -1.0f};
    EMat4 m_mProjectionNormalized = IdentityMatrix();

private:
    static EMat4 IdentityMatrix()
    {
        EMat4 m;
        m.Id();
        return m;
    }
};
