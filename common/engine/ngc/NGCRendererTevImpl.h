// NGCRendererTevImpl: turns the current material (at most two render passes),
// the fixed alpha, the override colour and the shadow modes into a program for
// the texture-environment unit, written into the render-state cache as
// stages, stage count, blend mode, coordinate generators and post-transform
// matrices, each marked for the next Apply. Only konstant colours and
// selectors go to the processor at once. It holds references into the
// renderer, which calls it before a draw whose material or modes changed.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/engine/graphics/EShaderDef.h"
#include "common/engine/ngc/ENgcRenderStateCache.h"

#include <cstdint>

class ENgcTexture;

class NGCRendererTevImpl {
public:
    static constexpr uint32_t kNoOverride = 0xFFFFFFFFu;
    // Bits of the cache's geometryModes read here.
    static constexpr uint32_t kGeometryVertexIntensity = 0x8;
    static constexpr uint32_t kGeometryShadow = 0x4000;
    // Marks of the cache this set-up sets besides a stage's.
    static constexpr uint32_t kMarkRaster = 0x80000040;

    NGCRendererTevImpl(ENgcRenderStateCache& cache, const EShaderRenderPassDef*& renderPassDefs,
                       ENgcTexture* const* currentTextures, const EMat4* texturePtMatrix, bool& hasReflection,
                       bool& shaderUses2ndUV, const bool& usesVertexIntensity)
        : renderStateCache(cache), m_renderPassDefs(renderPassDefs), m_pCurrentTextures(currentTextures),
          m_texturePtMatrix(texturePtMatrix), m_hasReflection(hasReflection), m_shaderUses2ndUV(shaderUses2ndUV),
          m_usesVertexIntensity(usesVertexIntensity)
    {
    }

    // The whole program for one draw of up to two passes (more are built as
    // two). overrideColor is 0x00RRGGBB, kNoOverride for none.
    void UpdateTEVStages(int passCount, float fixedAlpha, unsigned int overrideColor, bool useShadowTexture);
    // The program of pass iPass alone, for drawing one pass at a time.
    void UpdateTEVStagesSimple(int nPasses, int iPass, float fixedAlpha, bool useShadowTexture);

    void SetupTEVStageVertexIntensity(int& tevStageIdInt);
    // Three stages reading a two-palette texture through maps texmap and
    // texmap + 1 and putting its red, green, blue and alpha back together
    // into outputRegister.
    void Setup2TEVStageTexture(int pass, int& tevStageIdInt, int texcoord, int& texmap, _GXTevRegID outputRegister);
    void SetupFinalBlendMode(int blendCode, int& tevStageId, int passCount, float fixedAlpha, int);
    void SetupTextureCoordinateGeneration(int passCount);

private:
    const EShaderRenderPassDef& Pass(int i) const { return m_renderPassDefs[i]; }
    bool InShadowGeometry() const { return (renderStateCache.geometryModes & kGeometryShadow) != 0; }
    ENgcRSTevStage& BeginStage(int s, _GXTexCoordID coord, _GXTexMapID map, _GXChannelID channel);
    void EndStage(int s, bool swapWritten);
    void AddLitColour(int& s);
    void AddPassThrough(int& s);
    void AddTexture(int& s, int& t, int coord, int combine);
    void AddShadowTexture(int& s, int& t);
    // Pass pass's stages: pass-through without a texture (or in shadow
    // geometry), else its texture in one or three stages.
    void AddPass(int pass, int& s, int& t, int coord, _GXTevRegID outputRegister);
    void AddPassCombine(int& s);
    void AddKonstantColour(int& s, GXColor colour);
    // The first code as a two-pass draw needs it, clearing the colour inputs
    // of pass 0's last stage where the second pass replaces them.
    int ConvertFirstCode(int first, int second, int s);
    void SetShadowTextureBlendAndGenerator();
    void SendPassFixes() const;

    ENgcRenderStateCache& renderStateCache;
    const EShaderRenderPassDef*& m_renderPassDefs;
    ENgcTexture* const* m_pCurrentTextures;
    const EMat4* m_texturePtMatrix;
    bool& m_hasReflection;
    bool& m_shaderUses2ndUV;
    const bool& m_usesVertexIntensity;
};
