// The renderer's screen rectangles and the scramble of censor boxes. The
// four rectangle commands draw quads in unit-square screen coordinates
// through the rectangle projection, unlit, with the cache's depth, alpha,
// mode, viewport and scissor state saved around them and the scene
// projection put back after. ScrambleRect works on the finished picture:
// it waits for the processor, then peeks and pokes the embedded frame
// buffer block by block.
#include "common/base/core/EMat4.h"
#include "common/base/core/Numeric.h"
#include "common/engine/core/EClock.h"
#include "common/engine/ngc/ENgcRC.h"
#include "common/engine/ngc/ENgcRenderer.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "platform/gx/GX.h"

#include <algorithm>
#include <cmath>

int _ngcScrambleRectPixels = 16;

namespace {

// The draw command's vertex count is 16 bits: a larger batch goes as
// several draws of at most this many rectangles.
constexpr int kMaxRectsPerDraw = 0xFFFF / 4;
constexpr int kRectFloats = 8;
constexpr int kRotRectFloats = 16;
constexpr float kMaxDepth = 16777215.0f;
constexpr uint32_t kOpaqueAlpha = 0xFF000000;
// Above these shares of the screen a scramble uses 16- or 9-pixel blocks, else 4.
constexpr float kLargeScramble = 0.08f;
constexpr float kMediumScramble = 0.026666665f;

// What a rectangle command saved, so that only that is restored.
struct ScreenRectSaves {
    bool state;
    bool viewport;
};

// State saved, lighting off, lights and stages brought up to date, then the
// rectangle projection through matrix slot mtx with position, colour and
// texture coordinate 0 (and the normal when asked) sent direct.
ScreenRectSaves BeginScreenRect(ENgcRenderer& rend, _GXPosNrmMtx mtx, bool normal)
{
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    ScreenRectSaves saves;
    saves.state = cache.SaveState();
    rend.SetLightingOff();
    saves.viewport = cache.SaveViewportState();
    rend.DrawSetup();
    cache.currentMtx = mtx;
    cache.SetProjType(E_NGCRS_PROJRECT);
    cache.ClearVtxDesc();
    cache.SetVtxDesc(GX_VA_POS, GX_DIRECT);
    if (normal) cache.SetVtxDesc(GX_VA_NRM, GX_DIRECT);
    cache.SetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    cache.SetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    cache.Apply(false);
    return saves;
}

void EndScreenRect(const ScreenRectSaves& saves)
{
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
    if (saves.viewport) cache.RestoreViewportState();
    if (saves.state) cache.RestoreState();
    cache.SetProjType(E_NGCRS_PROJNORMAL);
    cache.currentMtx = GX_PNMTX4;
}

struct RectColour {
    uint8_t c[4];
};

RectColour ColourBytes(const EVec4& colour)
{
    RectColour out;
    colour.ToU8s(out.c);
    return out;
}

void SendRectVertex(float x, float y, float z, bool normal, const RectColour& colour, float u, float v)
{
    GXPosition3f32(x, y, z);
    if (normal) GXNormal3s8(0, 0, -1);
    GXColor4u8(colour.c[0], colour.c[1], colour.c[2], colour.c[3]);
    GXTexCoord2f32(u, v);
}

// One rectangle of a batch: x0, y0, x1, y1, s0, t0, s1, t1.
void SendBatchRect(const float* r, float depth, const RectColour& colour)
{
    SendRectVertex(r[0], r[1], depth, false, colour, r[4], r[5]);
    SendRectVertex(r[0], r[3], depth, false, colour, r[4], r[7]);
    SendRectVertex(r[2], r[3], depth, false, colour, r[6], r[7]);
    SendRectVertex(r[2], r[1], depth, false, colour, r[6], r[5]);
}

// A batch command's rectangles: none without an array.
struct RectBatch {
    const float* rects;
    int count;
    float depth;
    RectColour colour;
};

RectBatch ReadRectBatch(const EDLEntry* e)
{
    const EDLRectListData d = ReadDLPayload<EDLRectListData>(e);
    const float* const rects = e->GetPtr<const float*>();
    return {rects, rects ? int(e->GetDn()) : 0, d.depth, ColourBytes(d.vColor)};
}

// Rows and columns of the processor's matrix from the engine's.
void LoadRotRectMatrix(const float* r)
{
    const EVec3 centre((r[0] + r[2]) * 0.5f, (r[1] + r[3]) * 0.5f, 0.0f);
    const float* const m = r + kRectFloats;  // m00, m01, tx, -, m10, m11, ty, -
    EMat4 local;
    local.Id();
    local._00() = m[0], local._01() = m[1];
    local._10() = m[4], local._11() = m[5];
    local._30() = m[2], local._31() = m[6];
    local.PreTranslate(-centre);
    local.PostTranslate(centre);
    Mtx mtx;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) mtx[row][col] = local[col][row];
    }
    GXLoadPosMtxImm(mtx, GX_PNMTX3);
}

int ScrambleBlockPixels(const EVec2& ul, const EVec2& lr)
{
    const float maxDim = std::max(lr.x - ul.x, lr.y - ul.y);
    if (maxDim > kLargeScramble) return 16;
    if (maxDim > kMediumScramble) return 9;
    return 4;
}

// A pixel corner grown by a block, not below 0, then into lo..lo + extent.
// The embedded buffer bounds it too: blocks starting past it touch no
// pixel, and a wild scissor box must not make the walk endless.
uint32_t ScrambleEdge(int32_t corner, int32_t grow, uint32_t lo, uint32_t extent, uint32_t efb)
{
    const int64_t grown = std::max<int64_t>(int64_t(corner) + grow, 0);
    const int64_t hi = int64_t(lo) + extent;
    return uint32_t(std::min<int64_t>(std::clamp<int64_t>(grown, lo, hi), efb));
}

}  // namespace

void ENgcRenderer::Rect(const EDLEntry* e)
{
    StepOverBlock(e->GetCommand());
    const EDLRectData d = ReadDLPayload<EDLRectData>(e);
    const RectColour colour = ColourBytes(d.vColor);
    const ScreenRectSaves saves = BeginScreenRect(*this, GX_PNMTX5, true);
    const EVec2& ul = d.vUpperLeft;
    const EVec2& lr = d.vLowerRight;
    const EVec2& ulTC = d.vUpperLeftTC;
    const EVec2& lrTC = d.vLowerRightTC;
    GXBegin(GX_QUADS, GX_VTXFMT2, 4);
    SendRectVertex(ul.x, ul.y, d.depth, true, colour, ulTC.x, ulTC.y);
    SendRectVertex(ul.x, lr.y, d.depth, true, colour, ulTC.x, lrTC.y);
    SendRectVertex(lr.x, lr.y, d.depth, true, colour, lrTC.x, lrTC.y);
    SendRectVertex(lr.x, ul.y, d.depth, true, colour, lrTC.x, ulTC.y);
    EndScreenRect(saves);
}

void ENgcRenderer::DirectRect(const EDLEntry* e)
{
    StepOverBlock(e->GetCommand());
    const ENgcTexture* const texture = m_pCurrentTextures[0];
    const float viWidth = m_renderMode.viWidth;
    const float viHeight = m_renderMode.viHeight;
    if (!texture || viWidth <= 0.0f || viHeight <= 0.0f) return;
    const EDLDirectRectData d = ReadDLPayload<EDLDirectRectData>(e);
    EVec2 ul = d.vPos;
    EVec2 lr(ul.x + std::abs(d.vScale.x) * texture->GetXSize() / viWidth,
             ul.y + std::abs(d.vScale.y) * texture->GetYSize() / viHeight);
    if (d.vScale.x < 0.0f) std::swap(ul.x, lr.x);
    if (d.vScale.y < 0.0f) std::swap(ul.y, lr.y);
    const RectColour colour = ColourBytes(d.vColor);
    const ScreenRectSaves saves = BeginScreenRect(*this, GX_PNMTX5, true);
    // The upper-left corner shows v = 1: the image stands the other way up
    // from Rect's, as the console drew it.
    constexpr float kDepth = 0.0f;
    GXBegin(GX_QUADS, GX_VTXFMT2, 4);
    SendRectVertex(ul.x, ul.y, kDepth, true, colour, 0.0f, 1.0f);
    SendRectVertex(ul.x, lr.y, kDepth, true, colour, 0.0f, 0.0f);
    SendRectVertex(lr.x, lr.y, kDepth, true, colour, 1.0f, 0.0f);
    SendRectVertex(lr.x, ul.y, kDepth, true, colour, 1.0f, 1.0f);
    EndScreenRect(saves);
}

void ENgcRenderer::RectList(const EDLEntry* e)
{
    StepOverBlock(e->GetCommand());
    const RectBatch b = ReadRectBatch(e);
    const ScreenRectSaves saves = BeginScreenRect(*this, GX_PNMTX5, false);
    int drawn = 0;
    do {
        const int batch = std::min(b.count - drawn, kMaxRectsPerDraw);
        GXBegin(GX_QUADS, GX_VTXFMT2, uint16_t(4 * batch));
        for (int i = drawn; i < drawn + batch; ++i) SendBatchRect(b.rects + kRectFloats * i, b.depth, b.colour);
        drawn += batch;
    } while (drawn < b.count);
    EndScreenRect(saves);
}

void ENgcRenderer::RectListRot(const EDLEntry* e)
{
    StepOverBlock(e->GetCommand());
    const RectBatch b = ReadRectBatch(e);
    // The slot is loaded behind the cache's back; the next weighted draw
    // reloads it all the same, since this Apply is unweighted.
    const ScreenRectSaves saves = BeginScreenRect(*this, GX_PNMTX3, false);
    for (int i = 0; i < b.count; ++i) {
        const float* const r = b.rects + kRotRectFloats * i;
        LoadRotRectMatrix(r);
        GXBegin(GX_QUADS, GX_VTXFMT2, 4);
        SendBatchRect(r, b.depth, b.colour);
    }
    EndScreenRect(saves);
}

void ENgcRenderer::ScrambleRect(const EDLEntry* e)
{
    const ENgcScrambleRectData c = ReadDLPayload<ENgcScrambleRectData>(e);
    ScrambleRect(EVec2(c.ulx, c.uly), EVec2(c.lrx, c.lry), e->GetDf());
}

void ENgcRenderer::ScrambleRect(const EVec2& ul, const EVec2& lr, float z)
{
    GXPokeBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
    GXPokeAlphaMode(GX_ALWAYS, 0);
    GXDrawDone();
    const int32_t p = ScrambleBlockPixels(ul, lr);
    _ngcScrambleRectPixels = p;
    const float fbWidth = m_renderMode.fbWidth;
    const float xfbHeight = m_renderMode.xfbHeight;
    const ENgcRSScissor& box = gNGCRenderStateCache.scissor;
    const uint32_t x0 = ScrambleEdge(ConsoleFloatToS32(ul.x * fbWidth), -p, box.left, box.width, GX_EFB_WIDTH);
    const uint32_t y0 = ScrambleEdge(ConsoleFloatToS32(ul.y * xfbHeight), -p, box.top, box.height, GX_EFB_HEIGHT);
    const uint32_t x1 = ScrambleEdge(ConsoleFloatToS32(lr.x * fbWidth), p, box.left, box.width, GX_EFB_WIDTH);
    const uint32_t y1 = ScrambleEdge(ConsoleFloatToS32(lr.y * xfbHeight), p, box.top, box.height, GX_EFB_HEIGHT);
    // Six patterns a second: two calls within a sixth of a second pick the
    // same offsets.
    uint32_t seed = ConsoleFloatToU32(6.0f * (_pClockMan ? _sysclock.GetSec() : 0.0f));
    const float nearest = z + 1.0f;
    const uint32_t pokedZ = ConsoleFloatToU32(nearest * kMaxDepth);
    for (uint32_t x = x0; x < x1; x += uint32_t(p)) {
        for (uint32_t y = y0; y < y1; y += uint32_t(p)) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t offset = seed % uint32_t(p);
            uint32_t colour = 0;
            GXPeekARGB(uint16_t(x + offset), uint16_t(y + offset), &colour);
            colour |= kOpaqueAlpha;
            uint32_t stored = 0;
            GXPeekZ(uint16_t(x), uint16_t(y), &stored);
            if (!(nearest < float(stored) / kMaxDepth)) continue;
            for (uint32_t i = 0; i < uint32_t(p); ++i) {
                for (uint32_t j = 0; j < uint32_t(p); ++j) {
                    GXPokeARGB(uint16_t(x + i), uint16_t(y + j), colour);
                    GXPokeZ(uint16_t(x + i), uint16_t(y + j), pokedZ);
                }
            }
        }
    }
    if (m_pc) m_pc += 2;
}
