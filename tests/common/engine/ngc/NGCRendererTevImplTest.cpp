// The texture-environment program a material becomes: stages, stage count,
// blend and generators in the render-state cache, and the konstant colours
// sent to the processor (read from the graphics call record).
#include "common/engine/ngc/NGCRendererTevImpl.h"

#include "common/engine/ngc/ENgcRendererTweaks.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "platform/gx/GXRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds an 8 x 4 texture, with a 16-entry palette when paletteBits is not 0. The caller owns the
// result, which is returned even when Create fails, because that only records a test failure.
ENgcTexture* MakeTevTexture(uint8_t format, uint8_t bits, uint8_t paletteBits)
{
    ETextureDef def;
    def.xsize = 8;
    def.ysize = 4;
    def.imageFormat = format;
    def.bitsPerImagePixel = bits;
    def.paletteFormat = paletteBits ? 1 : 0;
    def.paletteSize = paletteBits ? 16 : 0;
    def.bitsPerPaletteEntry = paletteBits;
    auto* const texture = new ENgcTexture;
    EXPECT_TRUE(texture->Create(def));
    return texture;
}

// The colour the last GXSetTevKColor sent to konstant id, 0xRRGGBBAA; 0
// when none was.
uint32_t SentKonstant(uint32_t id)
{
    uint32_t colour = 0;
    for (uint32_t i = 0; i < GXRecordCountForHost(); ++i) {
        const GXRecordEntry& e = *GXRecordEntryForHost(i);
        // There is no early exit, so a later call for the same id replaces an earlier one. A
        // colour of 0 that was really sent looks the same as none.
        if (e.call == GXCall::GXSetTevKColor && e.args[0].bits == id) colour = e.args[1].bits;
    }
    return colour;
}

// Each test fills passes, textures and mode bits, runs tev once per setup, then reads the stages
// back from the cache and the konstants from the call record.
class NGCRendererTevImplTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GXResetForHost();
        cache->InitToDefaults(640, 528);
        // Both mode words start empty, so a test that needs a blend or geometry bit has to set it
        // itself.
        cache->rasterModes = 0;
        cache->geometryModes = 0;
        GXRecordStartForHost();
    }
    void TearDown() override
    {
        GXRecordStopForHost();
        for (ENgcTexture* t : made) delete t;
        // One test points a tweak at its own local variable; restoring the defaults keeps that
        // pointer from reaching later tests.
        gNgcRendererTweaks = ENgcRendererTweaks();
    }

    // The fixture owns the texture through made and textures only borrows it, so binding a pass
    // again keeps the earlier texture alive until TearDown.
    ENgcTexture* Bind(int pass, uint8_t format, uint8_t bits, uint8_t paletteBits = 0)
    {
        made.push_back(MakeTevTexture(format, bits, paletteBits));
        textures[pass] = made.back();
        return made.back();
    }
    const ENgcRSTevStage& Stage(int i) const { return cache->tevState.stage[i]; }
    // Marks only the pass as blending. The cache has a blend bit of its own, which tests set
    // separately.
    void SetBlend(int pass, uint8_t code)
    {
        passes[pass].blendSettings = code;
        passes[pass].rasterModes |= EShaderRenderPassDef::kRasterBlend;
    }

    std::unique_ptr<ENgcRenderStateCache> cache = std::make_unique<ENgcRenderStateCache>();
    EShaderRenderPassDef passes[2];
    const EShaderRenderPassDef* defs = passes;
    ENgcTexture* textures[2] = {};
    EMat4 ptMatrices[2] = {};
    bool hasReflection = true;
    bool uses2ndUV = true;
    bool usesVertexIntensity = false;
    // Members are initialised in declaration order, so tev must stay below everything passed to
    // it. Tests change the flags and arrays after construction and expect tev to see the new
    // values.
    NGCRendererTevImpl tev{*cache, defs, textures, ptMatrices, hasReflection, uses2ndUV, usesVertexIntensity};
    std::vector<ENgcTexture*> made;
};

TEST_F(NGCRendererTevImplTest, AnOpaqueModulatedPassIsLitColourTimesTheTextureWithoutBlending)
{
    Bind(0, 1, 32);
    passes[0].blendSettings = 0;
    tev.UpdateTEVStages(1, 1.0f, NGCRendererTevImpl::kNoOverride, false);
    EXPECT_EQ(cache->tevState.nStages, 2);
    EXPECT_EQ(Stage(0).colorD, GX_CC_RASC);
    EXPECT_EQ(Stage(0).orderColor, GX_COLOR0A0);
    EXPECT_EQ(Stage(1).orderCoord, GX_TEXCOORD0);
    EXPECT_EQ(Stage(1).orderMap, GX_TEXMAP0);
    // A stage computes D + (1 - C) * A + C * B, so B and C here multiply the lit colour from stage
    // 0 by the texture.
    EXPECT_EQ(Stage(1).colorB, GX_CC_CPREV);
    EXPECT_EQ(Stage(1).colorC, GX_CC_TEXC);
    EXPECT_EQ(Stage(1).alphaC, GX_CA_TEXA);
    EXPECT_EQ(cache->blendMode.type, GX_BM_BLEND);
    EXPECT_EQ(cache->blendMode.src_factor, GX_BL_ONE);
    EXPECT_EQ(cache->blendMode.dst_factor, GX_BL_ZERO);
    // Factors ONE and ZERO just overwrite the target, which agrees with the blend bit staying
    // clear.
    EXPECT_EQ(cache->rasterModes & ENgcRenderStateCache::kRasterBlend, 0u) << "blending stays off";
    EXPECT_EQ(cache->texGens, 1);
    EXPECT_EQ(cache->texGen[0].src, GX_TG_TEX0);
    EXPECT_FALSE(hasReflection);
    EXPECT_EQ(cache->modified & 0x80000080u, 0x80000080u);
}

TEST_F(NGCRendererTevImplTest, FixedAlphaOrAnOverrideAddsTheKonstantStage)
{
    const struct {
        float fixedAlpha;
        uint32_t overrideColor;
        // Laid out as 0xRRGGBBAA. Fixed alpha 0.5 gives 0.5 * 255 = 127.5, cut to 0x7F, under
        // white. The override's low 24 bits, 0xFF8000, move up to red, green and blue, and fixed
        // alpha 1.0 fills the last byte with 0xFF.
        uint32_t konstant;
        bool blends;
    } cases[] = {
        {0.5f, NGCRendererTevImpl::kNoOverride, 0xFFFFFF7F, true},
        {1.0f, 0x00FF8000, 0xFF8000FF, false},
    };
    for (const auto& c : cases) {
        // The framework runs SetUp once per test, so each case calls it again for a fresh cache
        // and record.
        SetUp();
        Bind(0, 1, 32);
        tev.UpdateTEVStages(1, c.fixedAlpha, c.overrideColor, false);
        ASSERT_EQ(cache->tevState.nStages, 3) << c.fixedAlpha;
        EXPECT_EQ(Stage(2).colorB, GX_CC_KONST);
        EXPECT_EQ(Stage(2).colorC, GX_CC_CPREV);
        EXPECT_EQ(Stage(2).alphaB, GX_CA_KONST);
        EXPECT_EQ(SentKonstant(GX_KCOLOR3), c.konstant) << c.fixedAlpha;
        EXPECT_EQ((cache->rasterModes & ENgcRenderStateCache::kRasterBlend) != 0, c.blends) << c.fixedAlpha;
        if (c.blends) {
            EXPECT_EQ(cache->blendMode.src_factor, GX_BL_SRCALPHA) << "code 0 became 68";
            EXPECT_EQ(cache->blendMode.dst_factor, GX_BL_INVSRCALPHA);
        }
        TearDown();
        // The framework calls TearDown once more after the test; without emptying the list it
        // would delete the same textures twice.
        made.clear();
    }
}

TEST_F(NGCRendererTevImplTest, Codes74Then84DropPassZerosColourAndLerpByTheSecondsAlpha)
{
    Bind(0, 1, 32);
    Bind(1, 1, 32);
    SetBlend(0, 74);
    SetBlend(1, 84);
    cache->rasterModes |= ENgcRenderStateCache::kRasterBlend;
    tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoOverride, false);
    ASSERT_EQ(cache->tevState.nStages, 4);
    // Stage 0 is the lit colour, so pass 0 is stage 1, pass 1 is stage 2 and the combine is stage
    // 3.
    const ENgcRSTevStage& pass0 = Stage(1);
    EXPECT_EQ(pass0.colorA, GX_CC_ZERO);
    EXPECT_EQ(pass0.colorB, GX_CC_ZERO);
    EXPECT_EQ(pass0.colorC, GX_CC_ZERO);
    EXPECT_EQ(pass0.colorD, GX_CC_ZERO);
    EXPECT_EQ(pass0.colorOutReg, GX_TEVREG1);
    EXPECT_EQ(pass0.alphaOutReg, GX_TEVREG1);
    EXPECT_EQ(Stage(2).orderCoord, GX_TEXCOORD1);
    EXPECT_EQ(Stage(2).orderMap, GX_TEXMAP1);
    const ENgcRSTevStage& combine = Stage(3);
    // The combine gives (1 - A1) * C1 + A1 * CPREV. C1 is the zero colour written by stage 1, so
    // A1 * CPREV remains.
    EXPECT_EQ(combine.colorA, GX_CC_C1);
    EXPECT_EQ(combine.colorB, GX_CC_CPREV);
    EXPECT_EQ(combine.colorC, GX_CC_A1);
    EXPECT_EQ(combine.colorD, GX_CC_ZERO);
    EXPECT_EQ(combine.alphaD, GX_CA_A1);
    // The combine has already multiplied the colour by A1, so a source factor of ONE avoids
    // applying alpha twice.
    EXPECT_EQ(cache->blendMode.src_factor, GX_BL_ONE) << "final code 68 over both passes";
    EXPECT_EQ(cache->blendMode.dst_factor, GX_BL_INVSRCALPHA);
    EXPECT_EQ(cache->texGens, 2);
}

TEST_F(NGCRendererTevImplTest, ATwoPaletteSecondPassReadsTwoMapsInThreeStages)
{
    Bind(0, 1, 32);
    Bind(1, 138, 8, 32);
    tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoOverride, false);
    // Lit colour, pass 0's texture, three for pass 1, the combine.
    ASSERT_EQ(cache->tevState.nStages, 6);
    EXPECT_EQ(Stage(2).orderMap, GX_TEXMAP1);
    EXPECT_EQ(Stage(2).texSwapIndex, GX_TEV_SWAP1);
    EXPECT_EQ(Stage(2).colorOutReg, GX_TEVREG2);
    EXPECT_EQ(Stage(3).orderMap, GX_TEXMAP2);
    EXPECT_EQ(Stage(3).texSwapIndex, GX_TEV_SWAP2);
    // The second map's stage adds to the first one's result, which waits in register 2.
    EXPECT_EQ(Stage(3).colorD, GX_CC_C2);
    EXPECT_EQ(Stage(3).alphaA, GX_CA_TEXA);
    EXPECT_EQ(Stage(4).colorC, GX_CC_C2) << "modulated with the lit colour";
    EXPECT_EQ(Stage(4).orderColor, GX_COLOR0A0);
    // Both maps belong to one pass and share its coordinate: coordinates are counted by pass, maps
    // by texture map.
    EXPECT_EQ(Stage(2).orderCoord, GX_TEXCOORD1);
    EXPECT_EQ(Stage(3).orderCoord, GX_TEXCOORD1);
    // The two masks cover each channel once: red and green in the first, blue and alpha in the
    // second.
    EXPECT_EQ(SentKonstant(GX_KCOLOR1), 0xFFFF0000u);
    EXPECT_EQ(SentKonstant(GX_KCOLOR2), 0x0000FFFFu);
}

TEST_F(NGCRendererTevImplTest, ShadowGeometryIgnoresTexturesAndLeavesTheGenerators)
{
    Bind(0, 1, 32);
    SetBlend(0, 68);
    cache->rasterModes |= ENgcRenderStateCache::kRasterBlend;
    cache->geometryModes |= NGCRendererTevImpl::kGeometryShadow;
    // A single textured pass would set this to 1, so 5 surviving shows that the generators were
    // not touched.
    cache->texGens = 5;
    tev.UpdateTEVStages(1, 0.5f, NGCRendererTevImpl::kNoOverride, false);
    EXPECT_EQ(Stage(0).colorD, GX_CC_RASC);
    EXPECT_EQ(Stage(1).colorD, GX_CC_CPREV) << "pass-through";
    EXPECT_EQ(Stage(1).orderMap, GX_TEXMAP_NULL);
    // Neither blend code 68 nor the fixed alpha of 0.5 may bring blending factors in for shadow
    // geometry.
    EXPECT_EQ(cache->blendMode.src_factor, GX_BL_ONE);
    EXPECT_EQ(cache->blendMode.dst_factor, GX_BL_ZERO);
    EXPECT_EQ(cache->texGens, 5);
}

TEST_F(NGCRendererTevImplTest, WithTheNewShaderSystemPassZeroWaitsInRegisterOneAndNothingCombines)
{
    const bool on = true;
    // The tweak holds a pointer, so the flag has to outlive the update below.
    gNgcRendererTweaks.m_UseNewShaderSystem = &on;
    Bind(0, 1, 32);
    Bind(1, 1, 32);
    tev.UpdateTEVStages(2, 1.0f, NGCRendererTevImpl::kNoOverride, false);
    // Lit colour and one stage for each pass; a combine would make it four, as in the other tests
    // with two plain textures.
    ASSERT_EQ(cache->tevState.nStages, 3);
    EXPECT_EQ(Stage(1).colorOutReg, GX_TEVREG1);
    EXPECT_EQ(Stage(2).colorC, GX_CC_TEXC) << "pass 1's texture is the last stage";
}

TEST_F(NGCRendererTevImplTest, MoreThanTwoPassesAreBuiltAsTwoAndOneSecondCodeOutsideTheTableReadsThePrevious)
{
    Bind(0, 1, 32);
    Bind(1, 1, 32);
    SetBlend(1, 5);  // not a combine the table knows
    // The fixture has arrays for two passes only, so a count of 3 must be cut to 2 before any pass
    // is read.
    tev.UpdateTEVStages(3, 1.0f, NGCRendererTevImpl::kNoOverride, false);
    ASSERT_EQ(cache->tevState.nStages, 4);
    // One times CPREV hands on the previous stage's colour.
    EXPECT_EQ(Stage(3).colorB, GX_CC_ONE);
    EXPECT_EQ(Stage(3).colorC, GX_CC_CPREV);
    EXPECT_EQ(cache->texGens, 2);
}

TEST_F(NGCRendererTevImplTest, VertexIntensityDoublesTheLitColourByItsAlpha)
{
    // Set after tev was built, so the update has to read the fixture's current value.
    usesVertexIntensity = true;
    cache->geometryModes |= NGCRendererTevImpl::kGeometryVertexIntensity;
    tev.UpdateTEVStages(1, 1.0f, NGCRendererTevImpl::kNoOverride, false);
    EXPECT_EQ(Stage(0).colorB, GX_CC_RASC);
    EXPECT_EQ(Stage(0).colorC, GX_CC_RASA);
    // With the doubling, an alpha near one half leaves the colour as it is: 200 * 128 / 255 * 2 is
    // about 201. Lower alphas darken and higher ones brighten.
    EXPECT_EQ(Stage(0).colorScale, GX_CS_SCALE_2);
    EXPECT_EQ(Stage(0).alphaD, GX_CA_KONST);
}

TEST_F(NGCRendererTevImplTest, OnePassAtATimeStartsItsMapsAfterTheEarlierPasss)
{
    Bind(0, 138, 8, 32);
    Bind(1, 1, 32);
    tev.UpdateTEVStagesSimple(2, 1, 1.0f, false);
    // Only the lit colour and pass 1 are built, yet map numbering still allows for pass 0, whose
    // 32-bit palette takes maps 0 and 1.
    ASSERT_EQ(cache->tevState.nStages, 2);
    EXPECT_EQ(Stage(1).orderMap, GX_TEXMAP2) << "after the two maps of pass 0";
    EXPECT_EQ(Stage(1).orderCoord, GX_TEXCOORD1);
}

TEST_F(NGCRendererTevImplTest, PostTransformedGeneratorsLoadTheTransposedMatrix)
{
    Bind(0, 1, 32);
    passes[0].textureGen = 4;
    // Each element holds its own index, so a loaded value tells which source element it came from.
    for (int i = 0; i < 16; ++i) ptMatrices[0].d[i] = float(i);
    tev.UpdateTEVStages(1, 1.0f, NGCRendererTevImpl::kNoOverride, false);
    EXPECT_EQ(cache->texGen[0].src, GX_TG_POS);
    EXPECT_EQ(cache->texGen[0].normalize, 1);
    EXPECT_EQ(cache->texGen[0].postmtx, uint32_t(GX_PTTEXMTX0));
    EXPECT_NE(cache->geometryModes & 0x80u, 0u);
    EXPECT_EQ(cache->texturePtMatrix[0][0][1], 4.0f) << "row 0 is column 0";
    // Row 2, column 3 comes from element 3 * 4 + 2 = 14; an untransposed copy would give 2 * 4 + 3
    // = 11.
    EXPECT_EQ(cache->texturePtMatrix[0][2][3], 14.0f);
}

}  // namespace
