/*
 * Finds what lies under a screen point in two ways. Walls are settled by ray and box tests alone.
 * Objects arrive as a list of candidates and are drawn off screen, each in a flat green that
 * encodes its index in that list; the pixels around the pointer are then read back and decoded to
 * indices. Drawing and decoding must therefore agree on the same list order and the same green
 * code. CreateImageMultiSampled borrows the window for this and gives it back its own surface
 * before it returns.
 */
#include "target/game/interactor/RayPicker.h"

#include "common/base/core/Numeric.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ELights.h"
#include "common/engine/graphics/EMaterial.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/graphics/ERenderSurface.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/ETexture.h"
#include "common/engine/graphics/TextureUtils.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/ERShader.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/VokRenderer.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/level/IVoksObjectModel.h"
#include "target/game/simulator/object/cXPerson.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFloatMax = 3.4028235e38f;
// Below this a direction component counts as zero, which keeps the slab test from dividing by it.
constexpr float kParallel = 0.0001f;
// Ids are 4i + 2: the low bits absorb a surface's rounding either way, and
// 64 ids fit in the green byte.
constexpr size_t kLastCandidateId = 63;

// The render context's modes the pick picture needs: a flat ambient colour
// must reach the pixels unchanged, so lighting stays on with only the
// ambient light, and blending and dithering go off.
constexpr uint32_t kLitGeometry = 0x8;
constexpr uint32_t kBlendRaster = 0x40;
constexpr uint32_t kDitherRaster = 0x800;
constexpr int kDepthCompare = 3;
constexpr int kWindowSurface = EWindow::kDefaultWhichRenderSurface;

// A hit counts when it is not at the origin and lies beyond the near plane.
bool CountsBeyondNearPlane(float distance, const EVoksCam* cam)
{
    return distance != 0.0f && (!cam || distance > cam->GetNearPlane());
}

}  // namespace

// Narrows the ray's span from nearT to farT one axis at a time. From (0, 0, 10) along (0, 0, -1)
// into a box from (-1, -1, 0) to (1, 1, 2), the z slab gives 8 and 10, and the answer is the exit,
// distance 10 at (0, 0, 0). Distances count in lengths of dir. On a miss neither output is
// written.
bool RayPicker::IntersectRayAABB(EVec3 origin, const EVec3& dir, const EBound3& box, float& distance, EVec3& point)
{
    float nearT = -kFloatMax;
    float farT = kFloatMax;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = dir[axis];
        const float lo = box.vMin[axis];
        const float hi = box.vMax[axis];
        if (std::fabs(d) < kParallel) {
            if (o < lo || o > hi) return false;
            continue;
        }
        float t1 = (lo - o) / d;
        float t2 = (hi - o) / d;
        if (t1 > t2) {
            const float t = t1;
            t1 = t2;
            t2 = t;
        }
        if (t1 > nearT) nearT = t1;
        if (t2 < farT) farT = t2;
        // A negative farT means the box lies behind the origin; an origin inside the box still
        // hits.
        if (farT < 0.0f || nearT > farT) return false;
    }
    distance = farT;
    point = origin + dir * farT;
    return true;
}

EBound3 RayPicker::WidenWallBox(const EBound3& box)
{
    EBound3 wide = box;
    // Only a box exactly 1 thick is widened, and x is tried first: 4 to 5 becomes 3 to 6. A box 1
    // thick on both axes grows in x alone.
    if (box.vMax.x - box.vMin.x == 1.0f) {
        wide.vMin.x -= 1.0f;
        wide.vMax.x += 1.0f;
    } else if (box.vMax.y - box.vMin.y == 1.0f) {
        wide.vMin.y -= 1.0f;
        wide.vMax.y += 1.0f;
    }
    return wide;
}

bool RayPicker::PointerRay(float screenX, float screenY, EVec3& origin, EVec3& dir) const
{
    const E3DWindow* const window = EGlobal::GetWin();
    if (!window) return false;
    origin = window->GetLookPos();
    dir = EVec3(0.0f);
    EGlobal::TransformToWorld(EVec2(screenX / m_ScreenWidth, screenY / m_ScreenHeight), dir);
    return true;
}

EInstance* RayPicker::FindClosestArchitectureHit(EVoksCam* cam, float screenX, float screenY, float& distance,
                                                 std::vector<EInstance*>& walls, bool widen) const
{
    EVec3 origin, dir;
    if (!PointerRay(screenX, screenY, origin, dir)) return nullptr;
    EHouse* const house = EGlobal::GetHouse();
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    if (!level) return nullptr;
    EInstance* closest = nullptr;
    float best = kFloatMax;
    for (int32_t i = 0; i < level->GetNumInstances(); ++i) {
        EInstance* const instance = level->GetInstance(i);
        if (!instance || !instance->IsWall() || instance->IsShadow()) continue;
        const EBound3& box = *instance->GetBounds();
        const EBound3 tested = m_bUseMultisampling && widen ? WidenWallBox(box) : box;
        float hit = 0.0f;
        EVec3 point;
        if (!IntersectRayAABB(origin, dir, tested, hit, point)) continue;
        if (!CountsBeyondNearPlane(hit, cam) || instance->IsHidden()) continue;
        const auto* const piece = dynamic_cast<const EIWallPart*>(instance);
        if (piece && piece->IsDown()) continue;
        // Each wall that passes the tests is added, not just the nearest, and the list is not
        // cleared here, so the caller must empty it first.
        if (m_bUseMultisampling) walls.push_back(instance);
        if (hit < best) {
            best = hit;
            closest = instance;
        }
    }
    if (closest) distance = best;
    return closest;
}

EInstance* RayPicker::FindClosestBasedOnBBox(const std::vector<EInstance*>& candidates, EVoksCam* cam, float screenX,
                                             float screenY, float& distance, EVec3& point) const
{
    EVec3 origin, dir;
    if (!PointerRay(screenX, screenY, origin, dir)) return nullptr;
    EInstance* closest = nullptr;
    float best = kFloatMax;
    EVec3 bestPoint;
    for (EInstance* const instance : candidates) {
        if (!instance) continue;
        float hit = 0.0f;
        EVec3 at;
        if (!IntersectRayAABB(origin, dir, *instance->GetBounds(), hit, at)) continue;
        // Ties keep the earlier candidate. The boxes are not widened here, so a wall taken in by
        // its widened box can drop out.
        if (!CountsBeyondNearPlane(hit, cam) || hit >= best) continue;
        best = hit;
        bestPoint = at;
        closest = instance;
    }
    if (closest) {
        distance = best;
        point = bestPoint;
    }
    return closest;
}

uint8_t RayPicker::CandidateGreen(size_t index)
{
    // Index 0 gives 2, 5 gives 22 and 63 gives 254. Readings from 20 to 23 all shift back to 5.
    // Candidates past 63 share 254 and are read as candidate 63.
    return uint8_t(4 * std::min(index, kLastCandidateId) + 2);
}

void RayPicker::ReadPickWindow(const uint8_t* rgba, float screenX, float screenY, size_t candidateCount,
                               std::vector<size_t>& hits, bool& floor) const
{
    if (!rgba) return;
    struct Picture {
        const uint8_t* rgba;
        size_t width;
    } const picture{rgba, m_FinalRenderTargetWidth};
    const GreenAt green = [](const void* source, int32_t x, int32_t y) {
        const auto* const p = static_cast<const Picture*>(source);
        // Four bytes a pixel with no padding between rows; the offset of 1 is green. The lambda
        // captures nothing, so the picture comes through the void pointer.
        return p->rgba[(size_t(y) * p->width + size_t(x)) * 4 + 1];
    };
    ScanPickWindow(green, &picture, screenX, screenY, candidateCount, hits, floor);
}

void RayPicker::ScanPickWindow(GreenAt green, const void* source, float screenX, float screenY,
                               size_t candidateCount, std::vector<size_t>& hits, bool& floor) const
{
    const int32_t width = m_FinalRenderTargetWidth;
    const int32_t height = m_FinalRenderTargetHeight;
    if (width <= 0 || height <= 0) return;
    const int32_t bx = ConsoleFloatToS32(double(screenX / m_ScreenWidth * float(width)));
    const int32_t by = ConsoleFloatToS32(double(screenY / m_ScreenHeight * float(height)));
    // The window is cut at the picture's edges. With the pointer far enough outside it, the range
    // is empty, no pixel is read and floor stays as it was.
    const int32_t x0 = std::max(bx - m_SamplingValue, 0);
    const int32_t x1 = std::min(bx + m_SamplingValue, width - 1);
    const int32_t y0 = std::max(by - m_SamplingValue, 0);
    const int32_t y1 = std::min(by + m_SamplingValue, height - 1);
    int32_t pixels = 0;
    int32_t floorPixels = 0;
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) {
            ++pixels;
            const uint8_t g = green(source, x, y);
            // No candidate is drawn with green 0, since the smallest code is 2, so this pixel is
            // background.
            if (g == 0) {
                ++floorPixels;
                continue;
            }
            const size_t candidate = size_t(g >> 2);
            if (candidate >= candidateCount) continue;
            if (std::find(hits.begin(), hits.end(), candidate) == hits.end()) hits.push_back(candidate);
        }
    }
    // More than half is needed: of 25 pixels, 13. The flag is only raised here and not lowered, so
    // the caller starts it at false.
    if (floorPixels * 2 > pixels) floor = true;
}

bool RayPicker::GetColorFromFrameBuffer(ETexture* texture, int x, int y, uint8_t colour[4])
{
    int pitchX = 0;
    int pitchY = 0;
    const uint8_t* const level = texture ? texture->UpdateMipLevel(0, pitchX, pitchY) : nullptr;
    const int wordsPerRow = pitchX / 4;
    // On false the colour is untouched. A pitch of 512 bytes is 128 words a row, so texel (3, 2)
    // starts at byte (2 * 128 + 3) * 4 = 1036.
    if (!level || x < 0 || y < 0 || x >= wordsPerRow || y >= pitchY) return false;
    // Texel words are stored most significant byte first: R, G, B, A.
    const uint8_t* const word = level + (size_t(y) * size_t(wordsPerRow) + size_t(x)) * 4;
    for (int i = 0; i < 4; ++i) colour[i] = word[i];
    return true;
}

ERenderSurface* RayPicker::InitWindow(E3DWindow& window, ERC* rc) const
{
    if (!_pGfx) return nullptr;
    ERenderSurfaceDef def;
    def.xsize = m_FinalRenderTargetWidth;
    def.ysize = m_FinalRenderTargetHeight;
    def.bgColor = EVec3(0.0f);
    def.format = m_RenderTargetBitDepth == 16 ? 0 : 1;
    def.zformat = 0;
    _pGfx->Flush();
    _pGfx->DiscardAllVram();
    ERenderSurface* const surface = _pGfx->CreateRenderSurface(def);
    if (!surface) return nullptr;
    // The window draws into the new surface from here on; the caller has to detach and destroy it.
    // A null return leaves the window's surface unchanged.
    window.SetRenderSurface(surface, kWindowSurface);
    window.Select(rc);
    return surface;
}

void RayPicker::DrawCandidates(ERC* rc, const std::vector<IVokInstance*>& candidates) const
{
    for (size_t i = 0; i < candidates.size(); ++i) {
        IVokInstance* const drawable = candidates[i];
        // Skipped entries still use up their index, so the ids stay in step with the candidate
        // list.
        if (!drawable) continue;
        const auto* const person = dynamic_cast<const cXPerson*>(drawable->GetXOb());
        EVok* const vok = person && !person->GetServiceNPC() ? dynamic_cast<EVok*>(drawable) : nullptr;
        ERModel* const model = drawable->GetModel();
        if (!vok && !model) continue;
        EAnimController& ac = *drawable->GetAnimController();
        const int32_t nodeCount = ac.GetNodeCount();
        EMat4* const nodes = nodeCount > 0 ? ac.GetNodeMatrices() : nullptr;
        const bool animated = nodes && ac.GetNumAllTracks() > 0;
        if (!vok) {
            if (model->AreMatsInDLs() && nodes) {
                rc->ModelMatrixList(nodes, nodeCount);
            } else if (animated) {
                rc->ModelMatrices(nodes, nodeCount);
            } else {
                // A copy, so the height offset added below does not leak into the object's own
                // matrix.
                EMat4 at = nodes ? nodes[0] : drawable->GetAdjDrawMatrix();
                if (const auto* const object = dynamic_cast<const IVoksObjectModel*>(drawable))
                    at[3][2] += object->GetHeightOffset();
                rc->ModelMatrix(&at);
            }
        }
        // The renderer dims every ambient light by its multiplier; the id
        // must reach the pixels as it is, so it is raised by as much first.
        ELights id;
        // Index 1 has green 6, about 0.0235 of full scale; with a multiplier of 0.5 it is set to
        // 0.047 and dimmed back to 0.0235.
        id.amb.vColor = EVec3(0.0f, float(CandidateGreen(i)) / 255.0f / _gxAmbientLightMultiplier, 0.0f);
        rc->EnableGeometryModes(kLitGeometry);
        rc->Lights(&id);
        if (vok) {
            VokRenderer::RenderNoShader(rc, vok->GetVokModel(), ac, nullptr, nodes, uint32_t(std::max(nodeCount, 0)),
                                        false);
        } else {
            model->DrawGeometry(rc);
        }
    }
}

std::vector<IVokInstance*>& RayPicker::CreateImageMultiSampled(const std::vector<IVokInstance*>& candidates,
                                                               float screenX, float screenY,
                                                               const std::vector<EInstance*>&,
                                                               std::vector<IVokInstance*>& hits, bool& floor,
                                                               bool&) const
{
    E3DWindow* const window = EGlobal::GetWin();
    ERC* const rc = window && _pGfx ? _pGfx->Open(RC_IMMEDIATE) : nullptr;
    // The early exits hand back hits as it came; once the context is open it must also be closed.
    if (!rc) return hits;
    window->Select(rc);
    ERenderSurface* const surface = InitWindow(*window, rc);
    if (!surface) {
        _pGfx->Close(rc);
        return hits;
    }

    EShader::DirtyShader();
    if (ERShader* const white = GetULMGlobals()->m_pWhiteShader) white->Select(rc, 0);
    const EMaterial material;
    rc->Material(&material);
    // Black gives green 0, which ScanPickWindow counts as floor wherever no candidate is drawn
    // over it.
    const EVec4 black(0.0f, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 2; ++i)
        rc->Rect(EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), EVec2(0.0f, 0.0f), EVec2(1.0f, 1.0f), black, 0.0f);
    // With depth cleared and then tested, a nearer candidate covers those behind it, so one that
    // is fully covered cannot be picked.
    rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    rc->ZTest(true, kDepthCompare, 0, 0);
    rc->EnableGeometryModes(kLitGeometry);
    const ELights ambientOnly;
    rc->Lights(&ambientOnly);
    rc->DisableRasterModes(kBlendRaster | kDitherRaster, 0);
    rc->Stencil(0, 0, 1);
    DrawCandidates(rc, candidates);

    _pGfx->Flush();
    ETextureDef def;
    def.xsize = m_FinalRenderTargetWidth;
    def.ysize = m_FinalRenderTargetHeight;
    def.bitsPerImagePixel = 32;
    // Chosen by the same bit depth test as the surface format in InitWindow, so the two have to
    // change together.
    def.imageFormat = m_RenderTargetBitDepth == 16 ? 0x82 : 1;
    def.paletteFormat = 0;
    def.name = "*Picker_Image*";
    def.flags |= ETextureDef::kSwizzled;
    ETexture* const picture = _pGfx->CreateTexture(def);
    rc->ZClear(0.0f, 0.0f, 1.02f, 1.02f, 1.0f);
    rc->RenderSurface(nullptr, kWindowSurface);
    if (picture && surface->CopyToTexture(picture)) {
        // The remembered state has to go back to PostUpdateEnd after UpdateEnd, so the read must
        // not leave this block early.
        const bool wasSwizzled = TextureUtils::PrepareTextureForUpdateBegin(picture);
        picture->UpdateBegin(E_TEXUPDATE_READONLY);
        const GreenAt green = [](const void* source, int32_t x, int32_t y) {
            // Zeroed so that a failed read counts as background.
            uint8_t colour[4] = {};
            GetColorFromFrameBuffer(static_cast<ETexture*>(const_cast<void*>(source)), x, y, colour);
            return colour[1];
        };
        std::vector<size_t> seen;
        ScanPickWindow(green, picture, screenX, screenY, candidates.size(), seen, floor);
        // Indices are below the candidate count, as the scan rejects others. New hits are appended
        // to what the caller passed in, without duplicates.
        for (const size_t i : seen) {
            if (std::find(hits.begin(), hits.end(), candidates[i]) == hits.end()) hits.push_back(candidates[i]);
        }
        picture->UpdateEnd();
        TextureUtils::PostUpdateEnd(picture, wasSwizzled);
    }
    if (picture) {
        // Queued commands may still need the texture, so they are flushed before it goes.
        if (_pGfx->NeedFlushToDestroy(picture)) _pGfx->Flush();
        _pGfx->Destroy(picture);
    }

    // The surface is detached from the context and the window, and the window selected again,
    // before it is destroyed; otherwise they would still refer to it.
    rc->RenderSurface(nullptr, kWindowSurface);
    window->SetRenderSurface(nullptr, kWindowSurface);
    rc->EnableRasterModes(kDitherRaster, 0);
    window->Select(rc);
    _pGfx->Destroy(surface);
    rc->ZClear(0.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    _pGfx->Close(rc);
    return hits;
}
