// The frame-timing overlay: frame rate and processor load drawn in the
// system font, when the font resource exists.
#include "common/base/stdio/Sprintf.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EWindow.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/KindManagers.h"

namespace {

constexpr float kLineStep = 0.0291667f;  // 7/240 of the window

}  // namespace

// The product is the length of a frame in seconds and its inverse is rounded to the nearest whole
// number: 2 retraces of 1/60 s give 30. A product of zero returns 0 rather than dividing by it.
int EGraphics::GetFrameRate() const
{
    const float frame = float(_d_retraces) * _retracetime;
    return frame > 0.0f ? int(1.0f / frame + 0.5f) : 0;
}

void EGraphics::LoadSystemFont()
{
    // Keeps the one reference already held instead of taking another.
    if (m_pFont) return;
    const uint32_t id = EResourceManager::CalcId("systemfont", true);
    // The size is asked first, so an absent font leaves m_pFont null and DrawTiming returns before
    // opening a context.
    if (_fontman.GetSize(id) != 0) m_pFont = _fontman.AddRef(id, nullptr, 0);
}

void EGraphics::DisplayTiming(bool on, const EVec2& position)
{
    m_vLTInd = position;
    if (on && !m_pFont) LoadSystemFont();
    m_displayTiming = on;
}

void EGraphics::DrawTiming()
{
    if (!m_displayTiming || !m_pFont) return;
    ERC* const rc = Open(RC_IMMEDIATE);
    if (!rc) return;
    EWindow window;
    window.Select(rc);
    m_pFont->Select(rc);
    // Positions and the line step are in window units.
    const float labelWidth = m_pFont->DoGetStringSize("XXXX: ", false, true, &window).x;
    auto draw = [&](const char* text, const EVec2& at) {
        m_pFont->Draw(rc, text, at, E_FAX_LEFT, E_FAY_TOP, nullptr, nullptr, E_MATTYPE_APPLYCHAR, nullptr, true);
    };
    char text[32];
    draw("FPS:", m_vLTInd);
    Snprintf(text, int(sizeof text), "%d", GetFrameRate());
    draw(text, EVec2(m_vLTInd.x + labelWidth, m_vLTInd.y));
    const EVec2 second(m_vLTInd.x, m_vLTInd.y + kLineStep);
    draw("CPU:", second);
    // A share of one retrace, so 0.50 is half of it and a longer load reads above 1.
    Snprintf(text, int(sizeof text), "%.2f", _retracetime > 0.0f ? double(_cputime / _retracetime) : 0.0);
    draw(text, EVec2(second.x + labelWidth, second.y));
    Close(rc);
}
