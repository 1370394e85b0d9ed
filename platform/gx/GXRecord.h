// The record of graphics calls: one typed entry per call, in call order, so
// tests see what a renderer sent without a picture. Recording is off until
// a test or tool turns it on, and keeps at most kGXRecordCapacity entries
// (later ones are counted, not kept). Entries hold values, never addresses.
#pragma once

#include "platform/gx/GXStruct.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#define GX_RECORDED_CALLS(X)                                                                                   \
    X(GXInit) X(GXDrawDone) X(GXFlush) X(GXPixModeSync) X(GXInvalidateTexAll) X(GXSetBreakPtCallback)          \
    X(GXEnableBreakPt) X(GXDisableBreakPt) X(GXSetDrawSyncCallback) X(GXSetGPMetric) X(GXClearVtxDesc)         \
    X(GXSetVtxDesc) X(GXSetVtxAttrFmt) X(GXSetArray) X(GXBegin) X(GXWGFifoU8) X(GXWGFifoU16) X(GXWGFifoU32)    \
    X(GXWGFifoF32) X(GXCallDisplayList) X(GXLoadPosMtxImm) X(GXLoadNrmMtxImm) X(GXLoadTexMtxImm)               \
    X(GXSetCurrentMtx) X(GXSetProjection) X(GXSetViewport) X(GXSetScissor) X(GXSetScissorBoxOffset)            \
    X(GXSetZScaleOffset) X(GXSetCullMode) X(GXSetNumChans) X(GXSetChanCtrl) X(GXSetChanAmbColor)               \
    X(GXSetChanMatColor) X(GXLoadLightObjImm) X(GXSetNumTexGens) X(GXSetTexCoordGen2) X(GXSetNumTevStages)     \
    X(GXSetTevOrder) X(GXSetTevColorIn) X(GXSetTevAlphaIn) X(GXSetTevColorOp) X(GXSetTevAlphaOp)               \
    X(GXSetTevColorS10) X(GXSetTevColor) X(GXSetTevKColor) X(GXSetTevKColorSel) X(GXSetTevKAlphaSel)           \
    X(GXSetTevSwapMode) X(GXSetTevSwapModeTable) X(GXSetAlphaCompare) X(GXSetZMode) X(GXSetZCompLoc)           \
    X(GXSetBlendMode) X(GXSetColorUpdate) X(GXSetAlphaUpdate) X(GXSetDstAlpha) X(GXSetDither)                  \
    X(GXSetPixelFmt) X(GXSetFog) X(GXSetFogRangeAdj) X(GXSetCopyClear) X(GXSetDispCopySrc)                     \
    X(GXSetDispCopyDst) X(GXSetDispCopyYScale) X(GXSetDispCopyGamma) X(GXSetCopyFilter) X(GXCopyDisp)          \
    X(GXPeekARGB) X(GXPokeARGB) X(GXPeekZ) X(GXPokeZ) X(GXPokeBlendMode) X(GXPokeAlphaMode)                    \
    X(GXInitTexObj) X(GXInitTexObjCI) X(GXInitTexObjLOD) X(GXInitTexObjTlut) X(GXInitTlutObj) X(GXLoadTlut)     \
    X(GXLoadTexObj) X(GXSetTexCopySrc) X(GXSetTexCopyDst) X(GXCopyTex) X(GDCommandSkipped)

enum class GXCall : uint8_t {
#define GX_CALL_ENUM(name) name,
    GX_RECORDED_CALLS(GX_CALL_ENUM)
#undef GX_CALL_ENUM
};

struct GXRecordArg {
    enum Kind : uint8_t { kUnsigned, kSigned, kFloat };
    Kind kind = kUnsigned;
    uint32_t bits = 0;  // the value, a float by its bits
};

inline constexpr uint32_t kGXRecordMaxArgs = 17;  // a 4x4 matrix and its kind
inline constexpr uint32_t kGXRecordCapacity = 1u << 16;

struct GXRecordEntry {
    GXCall call;
    uint8_t argCount = 0;
    GXRecordArg args[kGXRecordMaxArgs];
};

void GXRecordStartForHost();  // clears and starts recording
void GXRecordStopForHost();
bool GXIsRecordingForHost();
uint32_t GXRecordCountForHost();
uint32_t GXRecordDroppedForHost();
const GXRecordEntry* GXRecordEntryForHost(uint32_t index);
const char* GXCallName(GXCall call);
// "GXSetZMode(1, 3, 1)": the call's name and its values; floats as %g.
std::string GXFormatRecord(const GXRecordEntry& entry);
// Every entry, one line each.
std::string GXFormatRecordsForHost();

namespace gx_internal {
// Appends an entry when recording; arguments beyond kGXRecordMaxArgs are
// dropped.
void Record(GXCall call, std::initializer_list<GXRecordArg> args);
inline GXRecordArg U(uint32_t v) { return {GXRecordArg::kUnsigned, v}; }
inline GXRecordArg S(int32_t v) { return {GXRecordArg::kSigned, static_cast<uint32_t>(v)}; }
GXRecordArg F(float v);
// A colour as one word, red in the top byte.
inline GXRecordArg Rgba(GXColor c) { return U(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a); }
}  // namespace gx_internal
