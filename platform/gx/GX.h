// The console's graphics library on the host. Every call appends a record
// (GXRecord.h) and is executed at once by a CPU rasteriser into the embedded
// frame buffer (640 x 528 RGBA, 24-bit depth); GXCopyDisp writes the frame
// into an external buffer in the video's luminance-chrominance form. Calls
// come from the thread that draws; nothing here blocks. A stage whose map
// has no texture loaded reads opaque white.
#pragma once

#include "platform/gx/GXEnum.h"
#include "platform/gx/GXRenderMode.h"
#include "platform/gx/GXStruct.h"

#include <cstdint>

using GXBreakPtCallback = void (*)();

// One attribute of a vertex descriptor list, or of an attribute-format list;
// a list ends at GX_VA_NULL.
struct GXVtxDescList {
    GXAttr attr;
    GXAttrType type;
};
struct GXVtxAttrFmtList {
    GXAttr attr;
    GXCompCnt cnt;
    GXCompType type;
    uint8_t frac;
};
// The projection as six numbers after its kind: p[0] the kind, then the
// entries the processor keeps (see GXSetProjection).
inline constexpr uint32_t GX_PROJECTION_SZ = 7;
using GXDrawSyncCallback = void (*)(uint16_t token);

// ---- Set-up and synchronisation
// The processor at its initial state, keeping its callbacks; the embedded
// buffer black at the far depth.
GXFifoObj* GXInit(void* base, uint32_t size);
GXFifoObj* GXGetCPUFifo();
void GXGetFifoPtrs(GXFifoObj* fifo, void** readPtr, void** writePtr);
// Both return at once: every command has run when its call returned.
void GXDrawDone();
void GXFlush();
void GXPixModeSync();
void GXInvalidateTexAll();
// The breakpoint is reached as soon as it is armed; its callback then runs
// as an interrupt.
GXBreakPtCallback GXSetBreakPtCallback(GXBreakPtCallback callback);
void GXEnableBreakPt(void* breakPtr);
void GXDisableBreakPt();
GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback);
void GXSetGPMetric(GXPerf0 perf0, GXPerf1 perf1);

// ---- Vertex format and primitives
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, uint8_t frac);
// Arrays hold host-order values; stride in bytes.
void GXSetArray(GXAttr attr, const void* base, uint8_t stride);
// The descriptor of every attribute from GX_VA_PNMTXIDX to GX_VA_TEX7, then
// GX_VA_NULL: the list needs GX_VA_TEX7 + 2 entries. Setting a list sets
// each attribute it names, up to its GX_VA_NULL.
void GXGetVtxDescv(GXVtxDescList* list);
void GXSetVtxDescv(const GXVtxDescList* list);
// Likewise for the formats of one vertex format, from GX_VA_POS to GX_VA_TEX7.
void GXGetVtxAttrFmtv(GXVtxFmt fmt, GXVtxAttrFmtList* list);
void GXSetVtxAttrFmtv(GXVtxFmt fmt, const GXVtxAttrFmtList* list);
// The primitive draws when its nVerts-th vertex is complete.
void GXBegin(GXPrimitive type, GXVtxFmt fmt, uint16_t nVerts);
inline void GXEnd() {}
// Writes to the FIFO port, in descriptor order within each vertex.
void GXWGFifoU8(uint8_t v);
void GXWGFifoU16(uint16_t v);
void GXWGFifoU32(uint32_t v);
void GXWGFifoS8(int8_t v);
void GXWGFifoS16(int16_t v);
void GXWGFifoF32(float v);
inline void GXPosition3f32(float x, float y, float z) { GXWGFifoF32(x); GXWGFifoF32(y); GXWGFifoF32(z); }
inline void GXPosition2f32(float x, float y) { GXWGFifoF32(x); GXWGFifoF32(y); }
inline void GXPosition2s16(int16_t x, int16_t y) { GXWGFifoS16(x); GXWGFifoS16(y); }
inline void GXPosition3s16(int16_t x, int16_t y, int16_t z) { GXWGFifoS16(x); GXWGFifoS16(y); GXWGFifoS16(z); }
inline void GXPosition1x8(uint8_t i) { GXWGFifoU8(i); }
inline void GXPosition1x16(uint16_t i) { GXWGFifoU16(i); }
inline void GXMatrixIndex1x8(uint8_t i) { GXWGFifoU8(i); }
inline void GXNormal3f32(float x, float y, float z) { GXWGFifoF32(x); GXWGFifoF32(y); GXWGFifoF32(z); }
inline void GXNormal3s8(int8_t x, int8_t y, int8_t z) { GXWGFifoS8(x); GXWGFifoS8(y); GXWGFifoS8(z); }
inline void GXNormal1x8(uint8_t i) { GXWGFifoU8(i); }
inline void GXNormal1x16(uint16_t i) { GXWGFifoU16(i); }
inline void GXColor4u8(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { GXWGFifoU8(r); GXWGFifoU8(g); GXWGFifoU8(b); GXWGFifoU8(a); }
inline void GXColor1u32(uint32_t rgba) { GXWGFifoU32(rgba); }
inline void GXColor1x8(uint8_t i) { GXWGFifoU8(i); }
inline void GXColor1x16(uint16_t i) { GXWGFifoU16(i); }
inline void GXTexCoord2f32(float s, float t) { GXWGFifoF32(s); GXWGFifoF32(t); }
inline void GXTexCoord2s16(int16_t s, int16_t t) { GXWGFifoS16(s); GXWGFifoS16(t); }
inline void GXTexCoord1x8(uint8_t i) { GXWGFifoU8(i); }
inline void GXTexCoord1x16(uint16_t i) { GXWGFifoU16(i); }
// Plays a list of the processor's big-endian commands (as GD writes them).
void GXCallDisplayList(const void* list, uint32_t nBytes);

// ---- Transform
// Matrices are 3 or 4 rows of 4 floats, column vectors (the translation in
// the last column).
void GXLoadPosMtxImm(const float mtx[3][4], uint32_t id);
void GXLoadNrmMtxImm(const float mtx[3][4], uint32_t id);
void GXLoadTexMtxImm(const float mtx[][4], uint32_t id, GXTexMtxType type);
void GXSetCurrentMtx(uint32_t id);
void GXSetProjection(const float mtx[4][4], GXProjectionType type);
void GXGetProjectionv(float p[GX_PROJECTION_SZ]);
void GXSetProjectionv(const float p[GX_PROJECTION_SZ]);
void GXSetViewport(float left, float top, float width, float height, float nearZ, float farZ);
void GXSetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height);
void GXSetScissorBoxOffset(int32_t xOffset, int32_t yOffset);
void GXSetZScaleOffset(float scale, float offset);
void GXSetCullMode(GXCullMode mode);

// ---- Lighting
void GXSetNumChans(uint8_t nChans);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, uint32_t lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXInitLightColor(GXLightObj* light, GXColor color);
void GXInitLightPos(GXLightObj* light, float x, float y, float z);
void GXInitLightDir(GXLightObj* light, float nx, float ny, float nz);
void GXInitLightAttnA(GXLightObj* light, float a0, float a1, float a2);
void GXInitLightAttnK(GXLightObj* light, float k0, float k1, float k2);
void GXInitLightSpot(GXLightObj* light, float cutoffDegrees, GXSpotFn fn);
void GXInitLightDistAttn(GXLightObj* light, float refDistance, float refBrightness, GXDistAttnFn fn);
void GXLoadLightObjImm(const GXLightObj* light, GXLightID id);

// ---- Texture coordinates and stages
void GXSetNumTexGens(uint8_t nTexGens);
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx, GXBool normalize,
                       uint32_t postMtx);
inline void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, uint32_t mtx)
{
    GXSetTexCoordGen2(dst, func, src, mtx, GX_FALSE, GX_PTIDENTITY);
}
void GXSetNumTevStages(uint8_t nStages);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, uint32_t map, GXChannelID color);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID out);
void GXSetTevColorS10(GXTevRegID reg, GXColorS10 color);
void GXSetTevColor(GXTevRegID reg, GXColor color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha);

// ---- Textures and palettes
// Texel data in the processor's tiled layout and byte order; every level
// after the first follows the one before, halved and raised to whole tiles.
void GXInitTexObj(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, uint32_t format,
                  GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjCI(GXTexObj* obj, const void* image, uint16_t width, uint16_t height, GXCITexFmt format,
                    GXTexWrapMode wrapS, GXTexWrapMode wrapT, GXBool mipmap, uint32_t tlutName);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilt, GXTexFilter magFilt, float minLod, float maxLod,
                     float lodBias, GXBool biasClamp, GXBool edgeLod, GXAnisotropy maxAniso);
void GXInitTexObjTlut(GXTexObj* obj, uint32_t tlutName);
void GXInitTlutObj(GXTlutObj* obj, const void* lut, GXTlutFmt format, uint16_t entries);
// Copies the palette's entries into the slot, as the processor's texture
// memory holds them: later writes to the palette's memory need another load.
void GXLoadTlut(const GXTlutObj* obj, uint32_t tlutName);
// The map reads the texture's memory at each draw.
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);
// Bytes of a texture's levels: maxLod + 1 of them when mipmapped.
uint32_t GXGetTexBufferSize(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap, uint8_t maxLod);
void GXSetTexCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
void GXSetTexCopyDst(uint16_t width, uint16_t height, uint32_t format, GXBool mipmap);
// Writes the copy source into dest as a texture of the destination's size
// and format (RGBA8, RGB565, RGB5A3, I8 or IA8), each texel the mean of a
// 2 x 2 block and the size halved when mipmap is set, then clears the
// source when clear is set. Other formats write nothing.
void GXCopyTex(void* dest, GXBool clear);

// ---- Pixels
void GXSetAlphaCompare(GXCompare comp0, uint8_t ref0, GXAlphaOp op, GXCompare comp1, uint8_t ref1);
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
void GXSetZCompLoc(GXBool beforeTex);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor srcFactor, GXBlendFactor dstFactor, GXLogicOp op);
void GXSetColorUpdate(GXBool enable);
void GXSetAlphaUpdate(GXBool enable);
void GXSetDstAlpha(GXBool enable, uint8_t alpha);
void GXSetDither(GXBool enable);
void GXSetPixelFmt(GXPixelFmt pixelFmt, GXZFmt16 zFmt);
// Exponential fog is 1 - 2^(-8 t), t the eye depth's share of start..end.
void GXSetFog(GXFogType type, float startZ, float endZ, float nearZ, float farZ, GXColor color);
void GXSetFogRangeAdj(GXBool enable, uint16_t center, const void* table);

// ---- Frame copy and direct access
void GXSetCopyClear(GXColor clearColor, uint32_t clearZ);
void GXSetDispCopySrc(uint16_t left, uint16_t top, uint16_t width, uint16_t height);
void GXSetDispCopyDst(uint16_t width, uint16_t height);
float GXGetYScaleFactor(uint16_t efbHeight, uint16_t xfbHeight);
// Returns the external buffer's line count for the copy source's height.
uint32_t GXSetDispCopyYScale(float yScale);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetCopyFilter(GXBool aa, const uint8_t samplePattern[12][2], GXBool vf, const uint8_t vfilter[7]);
// Writes the copy source as luminance-chrominance words (Y0 Cb Y1 Cr per
// pixel pair, the chroma that of the pair's mean colour), then clears the
// source to the copy-clear values when clear is set.
void GXCopyDisp(void* dest, GXBool clear);
// Outside the embedded buffer a peek reads 0 and a poke writes nothing.
void GXPeekARGB(uint16_t x, uint16_t y, uint32_t* color);
void GXPokeARGB(uint16_t x, uint16_t y, uint32_t color);
void GXPeekZ(uint16_t x, uint16_t y, uint32_t* z);
void GXPokeZ(uint16_t x, uint16_t y, uint32_t z);
void GXPokeBlendMode(GXBlendMode type, GXBlendFactor srcFactor, GXBlendFactor dstFactor, GXLogicOp op);
void GXPokeAlphaMode(GXCompare func, uint8_t threshold);

// ---- Host hooks
inline constexpr uint32_t GX_EFB_WIDTH = 640;
inline constexpr uint32_t GX_EFB_HEIGHT = 528;
// The embedded buffer: one 0xRRGGBBAA word per pixel, rows of GX_EFB_WIDTH.
const uint32_t* GXGetEmbeddedColorForHost();
const uint32_t* GXGetEmbeddedDepthForHost();
// Back to the state after power-on: every register at its reset value, the
// buffers cleared, the callbacks and the call record dropped.
void GXResetForHost();
// How the spans of the commonest programs (the rasterised colour, a texel or
// their product, replaced or blended by the source's alpha) are shaded:
// through the stages a fragment at a time, by the span shaders a pixel at a
// time, or by the span shaders in lanes of pixels, the default, which also
// writes the runs of a known colour in lanes; the default's span shaders
// take eight lanes in AVX2 where the CPU has it, the baseline lanes always
// four in SSE2.
// All give the same bytes; all but the default are kept for the tests that
// compare them. GXResetForHost leaves the choice as it is.
enum class GXSpanShading { kStages, kSpans, kLanes, kBaselineLanes };
void GXSetSpanShadingForHost(GXSpanShading shading);
// Pixels the span shaders have been given since the program started.
uint64_t GXSpanPixelsForHost();
// How many host threads fill the buffer's tiles, the drawing thread among
// them: 0 asks for one per core the process may run on; 1, the default,
// draws each primitive at once on the drawing thread. The buffer holds the
// same bytes whatever the number. GXResetForHost leaves it as it is.
void GXSetRasterThreadsForHost(uint32_t threads);
uint32_t GXRasterThreadsForHost();
// Drops the levels decoded for sampling and the tiles' bins (refilled by the
// next draw); the program calls it once nothing draws any more, so its heap
// gets them back.
void GXReleaseDecodedTexturesForHost();
