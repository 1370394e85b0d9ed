// A scene for the rasteriser's tests: the processor reset, the unit square
// mapped over the whole embedded buffer through the orthographic projection
// the renderer uses for screen-space drawing (depth z in front at 0, far at
// about 1), and vertex colours passed straight to the pixels.
#pragma once

#include "platform/gx/GX.h"
#include "platform/mtx/PSMtx.h"

#include <cstdint>

struct GXTestColor {
    uint8_t r, g, b, a;
};

// The view alone, over whatever else the processor holds: the unit square
// over the buffer, vertex colours unlit.
inline void GXTestSetUpView()
{
    Mtx44 ortho;
    C_MTXOrtho(ortho, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.001f);
    GXSetProjection(ortho, GX_ORTHOGRAPHIC);
    Mtx identity;
    PSMTXIdentity(identity);
    GXLoadPosMtxImm(identity, GX_PNMTX0);
    GXLoadNrmMtxImm(identity, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetViewport(0.0f, 0.0f, float(GX_EFB_WIDTH), float(GX_EFB_HEIGHT), 0.0f, 1.0f);
    GXSetScissor(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
    GXSetCullMode(GX_CULL_NONE);
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
}

// Positions and colours of format 0 as floats and bytes, and texture
// coordinates when textured.
inline void GXTestSetUpVertices(bool textured)
{
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    if (!textured) return;
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
}

inline void GXTestSetUpScene()
{
    GXResetForHost();
    GXTestSetUpView();
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXTestSetUpVertices(false);
}

// An axis-aligned quad of the unit square at depth z, one colour.
inline void GXTestQuad(float x0, float y0, float x1, float y1, float z, GXTestColor c)
{
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const auto& p : corners) {
        GXPosition3f32(p[0], p[1], z);
        GXColor4u8(c.r, c.g, c.b, c.a);
    }
    GXEnd();
}

inline uint32_t GXTestPixel(uint32_t x, uint32_t y) { return GXGetEmbeddedColorForHost()[y * GX_EFB_WIDTH + x]; }

inline int GXTestChannel(uint32_t pixel, int channel) { return int(pixel >> (24 - 8 * channel) & 255); }

// The scene's vertices with a texture coordinate, and one stage passing map
// 0's texel through generator 0 (texture coordinate 0, identity).
inline void GXTestSetUpTexturedScene()
{
    GXTestSetUpScene();
    GXTestSetUpVertices(true);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
}

// A floor seen in perspective from its near edge at depth 1 to its far one
// at depth `far`, texture coordinates from (0, 0) at the near left to (s, t)
// at the far right, corners of colours c (near left, near right, far right,
// far left): 1/w, the colours and the coordinates all change across each row.
inline void GXTestFloor(float far, float s, float t, const GXTestColor c[4])
{
    Mtx44 persp = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1.0f / 9, -10.0f / 9}, {0, 0, -1, 0}};
    GXSetProjection(persp, GX_PERSPECTIVE);
    const float corners[4][4] = {{-1, -1, 0, 0}, {1, -1, s, 0}, {-far, 1, s, t}, {far, 1, 0, t}};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (int i = 0; i < 4; ++i) {
        GXPosition3f32(corners[i][0], corners[i][1], i < 2 ? -1.0f : far);
        GXColor4u8(c[i].r, c[i].g, c[i].b, c[i].a);
        GXTexCoord2f32(corners[i][2], corners[i][3]);
    }
    GXEnd();
}

// A quad over pixels [x0, x1) x [y0, y1), texture coordinates (s0, t0) at
// its top left to (s1, t1) at its bottom right, vertices of one colour, at
// depth z.
inline void GXTestTexturedQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1,
                               GXTestColor c = {255, 255, 255, 255}, float z = 0.5f)
{
    const float w = float(GX_EFB_WIDTH), h = float(GX_EFB_HEIGHT);
    const float corners[4][4] = {{x0, y0, s0, t0}, {x1, y0, s1, t0}, {x1, y1, s1, t1}, {x0, y1, s0, t1}};
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    for (const auto& p : corners) {
        GXPosition3f32(p[0] / w, p[1] / h, z);
        GXColor4u8(c.r, c.g, c.b, c.a);
        GXTexCoord2f32(p[2], p[3]);
    }
    GXEnd();
}
