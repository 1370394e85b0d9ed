// ENgcRenderStateCache: the shadow of the graphics processor's fixed-function
// state. Command handlers, the stage set-up, the screen effects and the
// overlays write the wanted state and mark its group; Apply, called just
// before each draw, sends only what differs from the last value sent (each
// group's `_rsPrev_` twin) and clears the marks. The renderer owns the one
// instance, gNGCRenderStateCache; only the drawing thread touches it.
#pragma once

#include "common/engine/ngc/ENgcWideScreenSettings.h"
#include "platform/gx/GX.h"
#include "platform/mtx/PSMtx.h"

#include <cstdint>

struct ENgcRSTevStage {
    _GXTexCoordID orderCoord;
    _GXTexMapID orderMap;
    _GXChannelID orderColor;
    _GXTevColorArg colorA, colorB, colorC, colorD;
    _GXTevOp colorOp;
    _GXTevBias colorBias;
    _GXTevScale colorScale;
    uint8_t colorClamp;
    _GXTevRegID colorOutReg;
    _GXTevAlphaArg alphaA, alphaB, alphaC, alphaD;
    _GXTevOp alphaOp;
    _GXTevBias alphaBias;
    _GXTevScale alphaScale;
    uint8_t alphaClamp;
    _GXTevRegID alphaOutReg;
    _GXTevSwapSel rasSwapIndex;
    _GXTevSwapSel texSwapIndex;
};

struct ENgcRSTevState {
    uint8_t nStages;
    ENgcRSTevStage stage[9];
};

struct ENgcRSZMode {
    uint8_t compare_enable;
    _GXCompare func;
    uint8_t update_enable;
};

struct ENgcRSAlphaCompareMode {
    _GXCompare comp0;
    uint8_t ref0;
    _GXAlphaOp op;
    _GXCompare comp1;
    uint8_t ref1;
    uint8_t zCompBeforeTex;
};

struct ENgcRSColorChannelState {
    uint8_t enable;
    _GXColorSrc ambientSrc;
    _GXColorSrc materialSrc;
    uint32_t lightMask;
    _GXDiffuseFn diffuseFunc;
    _GXAttnFn attenuationFunc;
};

struct ENgcRSLightingState {
    _GXColor ambientColor;
    _GXColor materialColor;
    ENgcRSColorChannelState colorChannel[4];
    _GXLightObj lights[8];
};

struct ENgcRSBlendMode {
    _GXBlendMode type;
    _GXBlendFactor src_factor;
    _GXBlendFactor dst_factor;
    _GXLogicOp op;
};

struct GXTexCoordGen {
    _GXTexCoordID dst;
    _GXTexGenType func;
    _GXTexGenSrc src;
    uint32_t mtx;
    uint8_t normalize;
    uint32_t postmtx;
    uint8_t sideProjection;
};

struct ENgcRSViewport {
    float left, top, width, height, nearz, farz;
};

struct ENgcRSScissor {
    uint32_t left, top, width, height;
};

enum ENgcRSProjectionType : uint32_t {
    E_NGCRS_PROJRECT = 0,    // unit-square orthographic
    E_NGCRS_PROJSCREEN = 1,  // pixel orthographic
    E_NGCRS_PROJNORMAL = 2,  // the 3-D projection
};

struct ENgcRenderStateStack {
    ENgcRSZMode zMode;
    ENgcRSAlphaCompareMode alphaCompareMode;
    uint32_t geometryModes;
    uint32_t rasterModes;
};

struct ENgcRSViewportStack {
    ENgcRSViewport viewport;
    ENgcRSScissor scissor;
};

// Stage bit i of tevModified; colour-channel bits of lightModified.
extern const uint32_t ENgcRSTevFlagMap[16];
extern const uint32_t ENgcRSLightFlagMap[4];

class ENgcRenderStateCache {
public:
    // Bits of `modified`; every setter adds kModifiedAny.
    static constexpr uint32_t kVtxDesc = 0x1;
    static constexpr uint32_t kModelMatrices = 0x2;
    static constexpr uint32_t kViewMatrix = 0x4;
    static constexpr uint32_t kTextureMatrices = 0x8;
    static constexpr uint32_t kTexturePtMatrices = 0x10;
    static constexpr uint32_t kProjection = 0x20;
    static constexpr uint32_t kRaster = 0x40;
    static constexpr uint32_t kTev = 0x80;
    static constexpr uint32_t kLighting = 0x100;
    static constexpr uint32_t kViewport = 0x200;
    static constexpr uint32_t kScissor = 0x400;
    static constexpr uint32_t kModifiedAny = 0x80000000;
    static constexpr uint32_t kAll = 0xFFFFFFFF;
    // Bits of tevModified and lightModified beside the per-stage, per-light
    // and per-channel ones.
    static constexpr uint32_t kTevSwap = 0x10000;
    static constexpr uint32_t kLightAmbient = 0x8000;
    static constexpr uint32_t kLightMaterial = 0x10000;
    // Bits of rasterModes the cache reads.
    static constexpr uint32_t kRasterBlend = 0x40;
    static constexpr uint32_t kRasterDither = 0x800;
    static constexpr int kStateStackDepth = 9;
    static constexpr int kViewportStackDepth = 5;

    // The defaults, with every group marked so the first Apply sends all.
    void InitToDefaults(unsigned short viWidth, unsigned short viHeight);
    // Sends what changed since the last send; isWeighted: the coming
    // primitive carries per-vertex matrix indices.
    void Apply(bool isWeighted);
    // Sends every group (dithering only when its bit changed).
    void Reset(bool isWeighted);
    // For code that changed the processor behind the cache's back.
    void Invalidate() { modified = kAll; }

    // Depth, alpha test and the two mode words; false, changing nothing,
    // when the stack is full or (restoring) empty.
    bool SaveState();
    bool RestoreState();
    bool SaveViewportState();
    bool RestoreViewportState();

    void Mark(uint32_t bits) { modified |= bits | kModifiedAny; }
    void MarkTevStage(int stage)
    {
        tevModified |= ENgcRSTevFlagMap[stage & 15];
        Mark(kTev);
    }
    void MarkLight(uint32_t bits)
    {
        lightModified |= bits;
        Mark(kLighting);
    }

    // Every attribute the cache sends back to none.
    void ClearVtxDesc();
    void SetVtxDesc(_GXAttr attr, _GXAttrType type)
    {
        if (attr >= GX_VA_MAX_ATTR) return;
        attrType[attr] = type;
        Mark(kVtxDesc);
    }
    void SetZMode(uint8_t compareEnable, _GXCompare func, uint8_t updateEnable)
    {
        zMode = {compareEnable, func, updateEnable};
        Mark(kRaster);
    }
    void SetBlendMode(_GXBlendMode type, _GXBlendFactor src, _GXBlendFactor dst, _GXLogicOp op)
    {
        blendMode = {type, src, dst, op};
        Mark(kRaster);
    }
    void SetRasterModes(uint32_t modes)
    {
        rasterModes = modes;
        Mark(kRaster);
    }
    void SetViewport(float left, float top, float width, float height, float nearz, float farz)
    {
        viewport.left = left, viewport.top = top, viewport.width = width, viewport.height = height;
        viewport.nearz = nearz, viewport.farz = farz;
        Mark(kViewport);
    }
    void SetScissor(uint32_t left, uint32_t top, uint32_t width, uint32_t height)
    {
        scissor = {left, top, width, height};
        Mark(kScissor);
    }
    void SetProjType(ENgcRSProjectionType type)
    {
        projType = type;
        Mark(kProjection);
    }

    _GXPosNrmMtx currentMtx, _rsPrev_currentMtx;
    _GXAttrType attrType[GX_VA_MAX_ATTR], _rsPrev_attrType[GX_VA_MAX_ATTR];
    ENgcRSTevState tevState, _rsPrev_tevState;
    ENgcRSZMode zMode, _rsPrev_zMode;
    ENgcRSAlphaCompareMode alphaCompareMode, _rsPrev_alphaCompareMode;
    ENgcRSLightingState lightState, _rsPrev_lightState;
    // Kept for a reflection pass; nothing reads or writes them yet.
    int preReflectNumTevStages, _rsPrev_preReflectNumTevStages;
    ENgcRSTevStage preReflectTevStage0, _rsPrev_preReflectTevStage0;
    ENgcRSBlendMode preReflectBlendMode, _rsPrev_preReflectBlendMode;
    uint32_t preReflectRasterModes, _rsPrev_preReflectRasterModes;
    int preReflectNumTexGens, _rsPrev_preReflectNumTexGens;
    GXTexCoordGen preReflectTexGen0, _rsPrev_preReflectTexGen0;
    uint8_t weighted, _rsPrev_weighted;
    uint32_t modified;
    uint32_t tevModified;
    uint32_t lightModified;
    ENgcRSBlendMode blendMode, _rsPrev_blendMode;
    uint32_t geometryModes, _rsPrev_geometryModes;
    uint32_t rasterModes, _rsPrev_rasterModes;
    uint8_t texGens, _rsPrev_texGens;
    GXTexCoordGen texGen[6], _rsPrev_texGen[6];
    _GXCullMode cullMode, _rsPrev_cullMode;
    Mtx modelMatrix[4];
    Mtx viewMatrix;
    Mtx modelViewMatrix;
    Mtx textureMatrix[2], _rsPrev_textureMatrix[2];
    Mtx texturePtMatrix[2], _rsPrev_texturePtMatrix[2];
    ENgcRSViewport viewport, _rsPrev_viewport;
    ENgcRSScissor scissor, _rsPrev_scissor;
    ENgcRSProjectionType projType, _rsPrev_projType;

    static ENgcRenderStateStack s_stateStack[kStateStackDepth];
    static int s_stackPos;
    static ENgcRSViewportStack s_viewportStack[kViewportStackDepth];
    static int s_vpStackPos;
    static Mtx44 rectOrthoMtx;
    static Mtx44 screenOrthoMtx;
    static Mtx44 projMtx;

private:
    void SendVtxDesc();
    void SendViewport();
    void SendScissor();
    void SendBlend();
    void SendDither();
    void SendZMode();
    void SendAlphaCompare();
    void SendMatrices();
    void SendProjection();
    void SendTevStage(int i);
    void SendTevSwap(int i);
    void SendChannel(int j);
    void SendTexGen(int i);
    void SendTexMatrices(bool force);
    void ApplyRaster();
    void ApplyTev();
    void ApplyLighting();
    void ApplyTexGens();
    void CopyToTwins();
};

extern ENgcRenderStateCache gNGCRenderStateCache;

// The settings SetOrthoProjectionMode(bool) reads; null (the default): full
// screen is off and the call changes nothing.
void ENgcSetWideScreenSettings(const ENgcWideScreenSettings* settings);

// Rebuilds the two orthographic statics, widened by the wide-screen offset
// when `on`; marks nothing (they reach the processor at the next
// projection send). Nothing happens unless full screen is set.
void SetOrthoProjectionMode(bool on);
void SetOrthoProjectionMode(bool on, const ENgcWideScreenSettings& settings, const GXRenderModeObj& mode);
