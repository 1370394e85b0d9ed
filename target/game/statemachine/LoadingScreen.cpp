/*
 * Draws a tinted full-screen backdrop, two rows of feet that light up in turn and fade, and a line
 * of waiting text. Update advances the feet and, while m_updateState is 0, calls InitAsync to turn
 * on drawing and the camera director's blur. DrawTopmost only reads the resulting alphas, so the
 * animation moves with Update and not with the number of draws. The destructor returns the shader
 * references and switches the blur off.
 */
#include "target/game/statemachine/LoadingScreen.h"

#include "common/engine/core/EApp.h"
#include "common/engine/effects/FrameEffectsManager.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/ngc/ENgcRenderStateCache.h"
#include "common/engine/resource/ERFont.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"

#include <string>

namespace {

// The screen's feet are laid out in a 640 x 448 frame.
constexpr float kRefWidth = 640.0f;
constexpr float kRefHeight = 448.0f;
constexpr float kFootWidth = 64.0f;
constexpr float kFootHeight = 32.0f;
// Added to the foot's width to give the stride within one row: 64 + 40 = 104 units, or 64 + 64 =
// 128 on a wide screen.
constexpr float kStepGap = 40.0f;
constexpr float kWideStepGap = 64.0f;
constexpr float kSecondsPerFoot = 0.75f;
// Per update, not per second: the fade follows the frame rate.
constexpr float kFootFadePerUpdate = 0.005f;
// Row tops are fractions of the screen height, not reference units. A foot is 32 / 448, about
// 0.07, high, so the left row ends near 0.67 and stays clear of the right row at 0.7.
constexpr float kLeftRowTop = 0.6f;
constexpr float kRightRowTop = 0.7f;

// The vertical texture coordinate runs against the screen's: 1 at the top edge, 0 at the bottom.
const EVec2 kTexUpperLeft(0.0f, 1.0f);
const EVec2 kTexLowerRight(1.0f, 0.0f);

// Takes a reference that the destructor gives back. A null shader is tolerated there and in
// DrawFeet.
ERShader* TakeFootShader(uint32_t id)
{
    return static_cast<ERShader*>(_shaderman.AddRef(id, nullptr, 0));
}

// The camera director's depth of field, when it has one.
DepthOfField* DirectorDepthOfField()
{
    const CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    const FrameEffectsManager* const effects = director ? director->GetFrameEffectsManager() : nullptr;
    return effects ? effects->DepthOfFieldObject() : nullptr;
}

// Called after each rectangle so that the depth it left behind does not hide the next one.
void ClearDepthAndTest(ERC* rc)
{
    rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    rc->ZTest(true, 2, 0, 0);
}

}  // namespace

CLoadingScreen::CLoadingScreen(eLoadingScreenMode mode, const char*)
    : m_mode(mode),
      m_pLeftFootShader(TakeFootShader(kLeftFootShaderId)),
      m_pRightFootShader(TakeFootShader(kRightFootShaderId)),
      m_bLoadingText(mode != eLoadingScreenMode_LAST)
{
}

CLoadingScreen::~CLoadingScreen()
{
    if (m_pLeftFootShader) m_pLeftFootShader->DelRef();
    if (m_pRightFootShader) m_pRightFootShader->DelRef();
    // The director is looked up again, not remembered from InitAsync, so one that has gone in the
    // meantime is simply skipped.
    DepthOfField* const blur = DirectorDepthOfField();
    if (blur && blur->GetEffectState() != FrameEffect::kNotRunning) blur->Enable(false);
}

void CLoadingScreen::Update(float seconds)
{
    m_totalFeetTime += seconds;
    // The timer restarts at 0 and drops any excess, so one call lights at most one foot however
    // long the frame was. Even indices belong to the left row and odd ones to the right, so the
    // steps alternate.
    if (m_totalFeetTime > kSecondsPerFoot) {
        m_feetAlphas[m_currentFoot] = 1.0f;
        ++m_currentFoot;
        m_totalFeetTime = 0.0f;
    }
    if (m_currentFoot > kNumFeet - 1) m_currentFoot = 0;
    // A foot fades from 1 to 0 in about 200 updates. At 60 updates a second a step takes about 45
    // of them, so a foot has dropped to roughly 0.78 when the next one lights and four or five are
    // visible at once.
    for (float& a : m_feetAlphas) a = a - kFootFadePerUpdate > 0.0f ? a - kFootFadePerUpdate : 0.0f;
    if (m_updateState == 0) {
        InitAsync();
        m_updateState = 3;
    }
}

// Drawing is enabled even when there is no blur to start. A blur that is already running keeps its
// own settings.
void CLoadingScreen::InitAsync()
{
    m_bDrawEnable = true;
    DepthOfField* const blur = DirectorDepthOfField();
    if (!blur || blur->GetEffectState() != FrameEffect::kNotRunning) return;
    DepthOfFieldSettings settings;
    settings.m_blurFactor = 0.3f;
    blur->SetTargetSettings(settings);
    blur->Enable(true);
}

// Seven feet of one row, every other alpha from `first`; x0 is the first
// foot's left edge in reference units.
void CLoadingScreen::DrawFeet(ERC* rc, ERShader* shader, int32_t first, float x0, float top) const
{
    if (!shader) return;
    const float stride = kFootWidth + (_pGfx->GetWiiWideScreen() ? kWideStepGap : kStepGap);
    const float bottom = top + kFootHeight / kRefHeight;
    for (int32_t i = 0; i < kNumFeet / 2; ++i) {
        // With no wide-screen offset, the left row starts at x0 = -26, so its first two feet lie
        // at -26 / 640 and 78 / 640. The right row starts at 26, half a stride further on.
        const float left = (x0 + float(i) * stride) / kRefWidth;
        const EVec4 colour(1.0f, 1.0f, 1.0f, m_feetAlphas[first + 2 * i]);
        // The depth clear before each foot leaves a blend that keeps the
        // frame's colour and no texture, unknown to the shader cache: the
        // foot's shader is sent again to bring its own blend and texture.
        EShader::DirtyShader();
        shader->Select(rc, 0);
        rc->Rect(EVec2(left, top), EVec2(left + kFootWidth / kRefWidth, bottom), kTexUpperLeft, kTexLowerRight,
                 colour, 0.0f);
        ClearDepthAndTest(rc);
    }
}

// The alpha passed in applies to the backdrop and the text; the feet use their own fading alphas.
void CLoadingScreen::DrawTopmost(ERC* rc, float alpha)
{
    if (!m_bDrawEnable || (_pApp && _pApp->IsMoviePlaying())) return;
    const EGlobal* const hub = GetULMGlobals();

    const float screenW = float(_pGfx->GetScreenXSize());
    const float screenH = float(_pGfx->GetScreenYSize());
    m_win.SetProjection(45.0f * screenH / screenW, _pGfx->GetScreenAspect(), 1.0f, 200.0f);
    m_win.SetLookAt(EVec3(0.0f, -2.75f, 0.0f), EVec3(0.0f, 0.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
    m_win.SetViewport(TRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
    m_win.Select(rc);
    SetOrthoProjectionMode(true);

    if (hub->m_pWhiteShader) hub->m_pWhiteShader->Select(rc, 0);
    rc->AlphaTest(false, 5, 0.5f, 0);
    rc->SetBlendMode(0, 1, 0, 1, 0.0f, 0);
    rc->EnableRasterModes(0x40, 0);

    // Widens the backdrop by w on both sides of the 0 to 1 range. The feet are shifted by the
    // unscaled offset instead, because their positions are still in reference units at that point.
    const float w = _pGfx->GetWiiWideScreenXOffsetScaled();
    rc->Rect(EVec2(-w, 0.0f), EVec2(1.0f + w, 1.0f), kTexUpperLeft, kTexLowerRight,
             EVec4(217.0f / 255.0f, 213.0f / 255.0f, 188.0f / 255.0f, alpha), 0.0f);
    ClearDepthAndTest(rc);

    const float stride = kFootWidth + (_pGfx->GetWiiWideScreen() ? kWideStepGap : kStepGap);
    const float o = _pGfx->GetWiiWideScreenXOffset();
    DrawFeet(rc, m_pLeftFootShader, 0, -0.25f * stride - o, kLeftRowTop);
    DrawFeet(rc, m_pRightFootShader, 1, 0.25f * stride - o, kRightRowTop);

    // Restored before the text check, so the projection mode is reset even when no text is drawn.
    rc->SetAlpha(1.0f);
    m_win.SetOrthoProjection(0.0f, 640.0f, 480.0f, 0.0f, 1.0f, 1000.0f);
    SetOrthoProjectionMode(false);

    if (!m_bLoadingText || !hub->m_pFont) return;
    const BString2 text = EGlobal::GetNewUIString("loading_please_wait", "loading_please_wait");
    // The text is copied unit by unit into a UTF-16 string, whose c_str() supplies the terminator
    // for DrawDs.
    std::u16string line(text.size(), u'\0');
    for (uint32_t i = 0; i < text.size(); ++i) line[i] = text[i];
    ERFont* const font = hub->m_pFont;
    font->Select(rc);
    font->SetColor(EVec4(1.0f, 1.0f, 1.0f, alpha));
    font->SetSize(16.0f, 1.0f, true);
    font->DrawDs(rc, line.c_str(), EVec2(0.5f, 0.85f), E_FAX_CENTER, E_FAY_CENTER, nullptr, 2.0f, alpha, true);
    rc->SetAlpha(1.0f);
}
