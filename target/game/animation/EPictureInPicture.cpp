/*
 * Shows one object in a small inset with its own 3D window, framed by eight textured pieces.
 * DoPictureInPicture stores the request and starts it, Update runs the clocks and closes the
 * inset, and Draw aims the camera, draws the house a second time through the inset's window and
 * puts the frame on top. The active flag gates both per-frame calls. Draw clears the object
 * pointer when the object has left the world, and the next Update closes the inset on seeing that.
 */
#include "target/game/animation/EPictureInPicture.h"

#include "common/base/core/EBound.h"
#include "common/base/core/Numeric.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERShader.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/utility/InterestFades.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/ui/targets/H2DTarget.h"


namespace {

// The inset's corner, in screen units.
constexpr float kLeft = 1.015625f;
constexpr float kTop = 0.0892857f;
// Half a pixel of the 320 x 448 grid the inset's edges are put on.
constexpr float kHalfPixelX = 0.00078125f;
constexpr float kHalfPixelY = 0.00111607f;
// The frame overlaps the picture by the narrow offsets and reaches out by
// the wide ones.
constexpr float kFrameInX = 0.0078125f;
// Both side pieces run from 2.5 columns left of their edge to 5.5 columns right of it, 8 of the
// 320 columns in all.
constexpr float kFrameOutX = 0.0171875f;
// Top and bottom pieces are both 16 of the 448 rows high: the top one from 5 rows above its edge
// to 11 below, the bottom one from 6 above to 10 below.
constexpr float kFrameTopOut = 0.0111607f;
constexpr float kFrameTopIn = 0.0245536f;
constexpr float kFrameBottomIn = 0.0133929f;
constexpr float kFrameBottomOut = 0.0223214f;
constexpr float kShownRightIn = 0.0015625f;
constexpr float kShownBottomIn = 0.00223214f;
constexpr float kLeastRadius = 2.0f;
constexpr float kFarPlane = 200.0f;

// The values index the shader array, so their order must match that of kFrameShaderIds. The
// trailing underscores keep two names apart from the corner constants above.
enum FramePiece { kTL, kTR, kBL, kBR, kTop_, kBottom, kLeft_, kRight };

}  // namespace

EPictureInPicture::EPictureInPicture()
{
    ++s_Live;
    for (int32_t i = 0; i < kFramePieces; ++i)
        m_pFrameShader[i] = static_cast<ERShader*>(_shaderman.AddRef(kFrameShaderIds[i]));
    resetPiP();
}

EPictureInPicture::~EPictureInPicture()
{
    for (ERShader*& shader : m_pFrameShader) {
        if (shader) shader->DelRef();
        shader = nullptr;
    }
    --s_Live;
}

void EPictureInPicture::resetPiP()
{
    m_IsPiPActive = false;
    m_pLastObject = nullptr;
    m_Zoom = 1;
    m_Size = 0;
    m_DisplayText[0] = 0;
    m_IsThereACaption = false;
    m_TimeAccumulator = 0.0f;
    m_Duration = 0.0f;
    m_SlowDownGame = false;
    m_ActiveTime = 0.0f;
}

void EPictureInPicture::DoPictureInPicture(bool inTurnOn, cXObject* inObject, bool, int inMSTimeout, int inZoom,
                                           int inSize, bool, bool justCenter, const unsigned short* inText,
                                           bool slowDownGame)
{
    // A repeated request for the object on show restarts it with fresh clocks. A request for
    // another object is ignored below until the inset closes.
    if (inTurnOn && m_IsPiPActive && inObject == m_pLastObject) resetPiP();
    if (!inTurnOn) {
        resetPiP();
        return;
    }
    if (justCenter || m_IsPiPActive) return;
    m_pLastObject = inObject;
    // A null object gets id -1 and a null pointer, so the next Update closes the inset.
    m_ObjectId = inObject ? inObject->GetID() : int16_t(-1);
    m_Zoom = inZoom;
    m_Size = inSize;
    if (inText && inText[0]) {
        // A caption longer than the buffer is cut to fit with its terminator.
        int32_t n = 0;
        for (; n < kCaptionUnits - 1 && inText[n]; ++n) m_DisplayText[n] = inText[n];
        m_DisplayText[n] = 0;
        m_IsThereACaption = true;
    }
    // 2500 ms becomes 2.5 seconds; zero or less becomes -1, which Update treats as no time limit.
    m_Duration = inMSTimeout > 0 ? 0.001f * float(inMSTimeout) : -1.0f;
    m_SlowDownGame = slowDownGame;
    m_IsPiPActive = true;
    // Has to follow the storing of m_Size, from which the portal's size is worked out.
    setupPortal();
}

void EPictureInPicture::Update()
{
    if (!m_IsPiPActive) return;
    if (!H2DTarget::ShouldH2DBeVisible() || !m_pLastObject) {
        resetPiP();
        return;
    }
    m_ActiveTime += _dt;
    // Without a time limit the inset stays until it is turned off, its object goes or the 2D
    // display is hidden; kLongestShow limits timed shows alone.
    if (m_Duration <= 0.001f) return;
    m_TimeAccumulator += _dt;
    if (m_TimeAccumulator >= m_Duration || m_TimeAccumulator > kLongestShow) resetPiP();
}

void EPictureInPicture::GetPIPRect(float rect[4]) const
{
    // Size 0 is a tenth of the screen wide and size 3 four tenths. The height is that width times
    // the aspect: 0.2 wide at an aspect of 1.25 gives 0.25 high.
    const float s = 0.1f * float(m_Size + 1);
    const float a = _pGfx ? _pGfx->GetScreenAspect() : EGraphics::kStandardAspect;
    rect[0] = kLeft;
    rect[1] = kTop;
    rect[2] = kLeft + s;
    rect[3] = kTop + s * a;
}

void EPictureInPicture::setupPortal()
{
    float r[4];
    GetPIPRect(r);
    m_Window.SetViewport(TRect<float>(r[0], r[1], r[2], r[3]));
    const float s = 0.1f * float(m_Size + 1);
    const float a = _pGfx ? _pGfx->GetScreenAspect() : EGraphics::kStandardAspect;
    // The first value grows with the inset: at an aspect of 1.25, size 0 gives 3.6 and size 4
    // gives 18.
    m_Window.SetProjection(45.0f * s / a, 1.0f, 1.0f, kFarPlane);
}

// The edge goes to the middle of the pixel it falls in.
float EPictureInPicture::ClampToPixelX(float x)
{
    // Results lie a whole number of 1/320 steps apart, so edges falling in the same column come
    // out equal.
    return float(ConsoleFloatToS32((x + kHalfPixelX) * 320.0f)) / 320.0f + kHalfPixelX;
}

float EPictureInPicture::ClampToPixelY(float y)
{
    // Row 40, for example, gives 40/448 plus the half pixel, about 0.0904.
    return float(ConsoleFloatToS32((y + kHalfPixelY) * 448.0f)) / 448.0f + kHalfPixelY;
}

bool EPictureInPicture::AimAtObject(cXObject* object)
{
    EVec3 target;
    float radius = kLeastRadius;
    if (IVokInstance* const drawable = object->GetIVokInstance()) {
        // A drawable supplies its own center and bounding sphere; without one the tile point is
        // the target and the least radius applies.
        target = drawable->GetObCenter();
        EBoundSphere sphere;
        drawable->GetBoundSphere(sphere);
        radius = sphere.radius;
    } else {
        target = object->GetCTilePt().GetEVec3M();
    }
    // Keeps the camera from moving too close to a small object, since its distance is scaled by
    // the radius.
    if (radius < kLeastRadius) radius = kLeastRadius;
    const float k = radius * 0.5f;
    // The offset is 22.5 times k long, or 11.25 radii: at the least radius of 2, k is 1 and the
    // camera stands 22.5 units away.
    m_Window.SetLookAt(target + EVec3(-7.5f * k, -15.0f * k, 15.0f * k), target, EVec3(0.0f, 0.0f, 1.0f));
    return true;
}

void EPictureInPicture::Draw(ERC* prc)
{
    if (!m_IsPiPActive) return;
    ObjectModule* const module = GetObjectModule();
    // Looked up by id on each draw; the saved pointer is compared and tested for null here and in
    // Update, but not followed.
    cXObject* const object = module ? module->GetObjectFromID(m_ObjectId) : nullptr;
    if (!object || !object->IsInWorld()) {
        m_pLastObject = nullptr;
        return;
    }
    if (!prc) return;
    AimAtObject(object);
    float r[4];
    GetPIPRect(r);
    float left = ClampToPixelX(r[0]), top = ClampToPixelY(r[1]);
    float right = ClampToPixelX(r[2]), bottom = ClampToPixelY(r[3]);
    m_Window.SetViewport(TRect<float>(left, top, right, bottom));
    // During the delay the window is already placed and the clocks run, but nothing is drawn.
    if (m_ActiveTime < kShowDelay) return;
    right -= kShownRightIn;
    bottom -= kShownBottomIn;
    m_Window.SetViewport(TRect<float>(left, top, right, bottom));

    // Saved before the inset's window is selected, so that the caller's window can be selected
    // again before the frame is drawn.
    EWindow* const window = EWindow::GetCurrentWindow();
    E3DWindow* const window3D = EWindow::GetCurrent3DWindow();
    m_Window.Select(prc);
    // Depth left by the main view would otherwise hide parts of the inset's scene.
    prc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    g_heightFade.SetCeilingForceInvisible(true);
    EHouse* const house = EGlobal::GetHouse();
    if (house) house->Draw(prc);
    // The ceiling is forced away for the inset alone; afterwards the setting follows the house's
    // wall state, and is off without a house.
    g_heightFade.SetCeilingForceInvisible(house && house->GetWallUpDownState() == WallDown);
    prc->ModelMatrixId();
    if (window3D) window3D->Select(prc);
    else if (window) window->Select(prc);
    DrawFrame(prc, left, top, right, bottom);
}

void EPictureInPicture::DrawFrame(ERC* prc, float l, float t, float r, float b) const
{
    // The frame is drawn whole or not at all: one missing shader drops all eight pieces, while the
    // picture stays.
    for (const ERShader* const shader : m_pFrameShader)
        if (!shader) return;
    // Neighboring pieces share their edges: the top left corner ends at l + kFrameOutX, just where
    // the top piece begins, so there is no gap or overlap.
    const struct {
        FramePiece piece;
        EVec2 ul, lr;
    } pieces[kFramePieces] = {
        {kTop_, {l + kFrameOutX, t - kFrameTopOut}, {r - kFrameInX, t + kFrameTopIn}},
        {kBottom, {l + kFrameOutX, b - kFrameBottomIn}, {r - kFrameInX, b + kFrameBottomOut}},
        {kLeft_, {l - kFrameInX, t + kFrameTopIn}, {l + kFrameOutX, b - kFrameBottomIn}},
        {kRight, {r - kFrameInX, t + kFrameTopIn}, {r + kFrameOutX, b - kFrameBottomIn}},
        {kTL, {l - kFrameInX, t - kFrameTopOut}, {l + kFrameOutX, t + kFrameTopIn}},
        {kTR, {r - kFrameInX, t - kFrameTopOut}, {r + kFrameOutX, t + kFrameTopIn}},
        {kBL, {l - kFrameInX, b - kFrameBottomIn}, {l + kFrameOutX, b + kFrameBottomOut}},
        {kBR, {r - kFrameInX, b - kFrameBottomIn}, {r + kFrameOutX, b + kFrameBottomOut}},
    };
    for (const auto& p : pieces) {
        m_pFrameShader[p.piece]->Select(prc, 0);
        prc->Rect(p.ul, p.lr, EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec4(1.0f), 0.0f);
    }
}
