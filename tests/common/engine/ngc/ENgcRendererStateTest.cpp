// The renderer's state commands: what each writes into the render-state
// cache and which rebuilds it asks for, the method maps, texture binding
// and shader binding, with the console's quirks kept and its faults mended.
#include "common/base/core/TRect.h"
#include "common/engine/ngc/ENgcShader.h"
#include "common/engine/ngc/ENgcTexture.h"
#include "tests/common/engine/ngc/RendererWorld.h"

namespace {

// Most tests build one state entry with Entry, execute it with Run, and then read the render-state
// cache and the renderer's own fields. Cache and renderer keep their state from one case to the
// next, so tests write the starting modes directly and clear the rebuild flags before the command
// where a change is what matters. The rebuild flags only ask for work: a state command raises
// them, and the stage or lighting set-up is left for later. Pass state is set either through a
// command or, in one test, by filling a pass definition and calling SetShaderPass.
class ENgcRendererStateTest : public RendererWorld {
protected:
    // One state entry executed on its own.
    void Run(const EDLEntry& entry)
    {
        HandList list;
        // Add makes room for the command, and the assignment then replaces that entry whole, so
        // the operands prepared by the test come along.
        list.Add(entry.GetCommand()) = entry;
        list.End();
        rend->Execute(list.First());
    }
    static EDLEntry Entry(uint8_t op, uint8_t db0 = 0, uint8_t db1 = 0, uint8_t db2 = 0, uint32_t dw = 0)
    {
        EDLEntry e;
        // Clearing first gives every test the same starting entry. Only the byte and word operands
        // are filled here; a test that needs a pointer or a halfword sets it on the returned entry
        // before Run.
        e.Clear();
        e.SetCommand(op);
        e.SetDw(dw);
        e.SetDb(0, db0);
        e.SetDb(1, db1);
        e.SetDb(2, db2);
        return e;
    }
    ENgcRenderStateCache& cache = gNGCRenderStateCache;
};

TEST_F(ENgcRendererStateTest, TheScissorBoxIsTwoPixelsLargerThanItsRectangleAndNeverNegative)
{
    const struct {
        TRect<float> rect;
        // The size is right - left + 2, so 110 - 10 + 2 = 102 and 70 - 20 + 2 = 52. In the second
        // case 47 - 50 + 2 = -1 and 2.5 - 5 + 2 = -0.5, both held at zero, and the third case
        // lands on zero exactly.
        ENgcRSScissor box;
    } cases[] = {
        {{10.0f, 20.0f, 110.0f, 70.0f}, {10, 20, 102, 52}},
        {{50.0f, 5.0f, 47.0f, 2.5f}, {50, 5, 0, 0}},
        {{50.0f, 5.0f, 48.0f, 3.0f}, {50, 5, 0, 0}},
    };
    for (const auto& c : cases) {
        EDLEntry e = Entry(kDLScissor);
        e.SetPtr(&c.rect);
        Run(e);
        EXPECT_EQ(cache.scissor.left, c.box.left);
        EXPECT_EQ(cache.scissor.top, c.box.top);
        EXPECT_EQ(cache.scissor.width, c.box.width) << c.rect.right;
        EXPECT_EQ(cache.scissor.height, c.box.height) << c.rect.bottom;
    }
}

TEST_F(ENgcRendererStateTest, AViewportOfScaleAndOffsetCoversTheScreen)
{
    // The first vector is the scale and the second the offset. The left edge is 320 - 320 = 0 and
    // the width 2 x 320 = 640. The negative y scale still gives a top of 0 and a height of 480.
    const EViewport viewport = {EVec4(320.0f, -240.0f, 1.0f, 1.0f), EVec4(320.0f, 240.0f, 0.0f, 0.0f)};
    EDLEntry e = Entry(kDLViewport);
    e.SetPtr(&viewport);
    Run(e);
    const ENgcRSViewport& v = cache.viewport;
    EXPECT_EQ((std::vector<float>{v.left, v.top, v.width, v.height, v.nearz, v.farz}),
              (std::vector<float>{0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f}));
}

TEST_F(ENgcRendererStateTest, EnablingMapsTheCullBitsOppositeToDisablingAndSetting)
{
    const struct {
        uint8_t op;
        uint32_t before;
        uint32_t word;
        // Bit 0x4 culls front faces when enabled but back faces when set, and 0x2 the reverse.
        // Enabling both lets 0x4 win. The disable word is a mask of bits to keep: 0x6 & ~0x4
        // leaves 0x2, which then maps as it does for setting.
        _GXCullMode cull;
    } cases[] = {
        {kDLEnableGeometryModes, 0, 0x4, GX_CULL_FRONT},
        {kDLEnableGeometryModes, 0, 0x2, GX_CULL_BACK},
        {kDLEnableGeometryModes, 0, 0x6, GX_CULL_FRONT},
        {kDLSetGeometryModes, 0, 0x4, GX_CULL_BACK},
        {kDLSetGeometryModes, 0, 0x2, GX_CULL_FRONT},
        {kDLSetGeometryModes, 0x6, 0x0, GX_CULL_NONE},
        {kDLDisableGeometryModes, 0x6, ~0x4u, GX_CULL_FRONT},
    };
    for (const auto& c : cases) {
        cache.geometryModes = c.before;
        Run(Entry(c.op, 0, 0, 0, c.word));
        EXPECT_EQ(cache.cullMode, c.cull) << int(c.op) << " " << c.word;
        EXPECT_TRUE(rend->m_tevStagesSetupNeeded);
    }
}

TEST_F(ENgcRendererStateTest, ALightingRebuildIsAskedOnlyWhenTheLitOrShadowBitChanges)
{
    const struct {
        uint8_t op;
        uint32_t before;
        uint32_t word;
        // Bits 0x8 and 0x4000 are the two that count. Going from 0x8 to 0x4008 adds one and from
        // 0x8 to 0x2 drops one, so both ask for a rebuild, while setting a bit that is already on
        // does not.
        bool rebuild;
    } cases[] = {
        {kDLEnableGeometryModes, 0x0, 0x8, true},
        {kDLEnableGeometryModes, 0x8, 0x8, false},
        {kDLSetGeometryModes, 0x8, 0x4008, true},
        {kDLSetGeometryModes, 0x4008, 0x4008, false},
        {kDLSetGeometryModes, 0x8, 0x2, true},
    };
    for (const auto& c : cases) {
        cache.geometryModes = c.before;
        // Cleared for each case, so that a true result can only come from this command.
        rend->m_isLightSetupNeeded = false;
        Run(Entry(c.op, 0, 0, 0, c.word));
        EXPECT_EQ(rend->m_isLightSetupNeeded, c.rebuild) << int(c.op) << " " << c.before << " " << c.word;
    }
}

TEST_F(ENgcRendererStateTest, DepthAndAlphaMethodsMapThroughTheirTablesAndPastThemToNever)
{
    const struct {
        uint8_t enable, method, write;
        // The write operand is inverted on its way to the cache: 0 turns depth updates on and 1
        // turns them off. The method table ends at 6, so 7 and 200 both give never.
        ENgcRSZMode mode;
    } depth[] = {
        {1, 2, 0, {1, GX_LEQUAL, 1}},
        {1, 2, 1, {1, GX_LEQUAL, 0}},
        {0, 6, 0, {0, GX_GREATER, 1}},
        {1, 7, 0, {1, GX_NEVER, 1}},
        {1, 200, 0, {1, GX_NEVER, 1}},
    };
    for (const auto& c : depth) {
        Run(Entry(kDLZTest, c.enable, c.method, c.write));
        EXPECT_EQ(cache.zMode.compare_enable, c.mode.compare_enable) << int(c.method);
        EXPECT_EQ(cache.zMode.func, c.mode.func) << int(c.method);
        EXPECT_EQ(cache.zMode.update_enable, c.mode.update_enable) << int(c.method);
        EXPECT_EQ(rend->m_zTest, c.enable);
        // The renderer keeps the operand as it was given, even one past the table such as 200.
        EXPECT_EQ(rend->m_zMethod, c.method);
        EXPECT_EQ(rend->m_zWrite, c.write);
    }
    const struct {
        uint8_t method;
        _GXCompare compare;
    } alpha[] = {{2, GX_LESS}, {3, GX_LEQUAL}, {7, GX_NEQUAL}, {8, GX_NEVER}};
    for (const auto& c : alpha) {
        Run(Entry(kDLAlphaTest, 1, c.method, 77));
        EXPECT_EQ(cache.alphaCompareMode.comp0, c.compare) << int(c.method);
        EXPECT_EQ(cache.alphaCompareMode.ref0, 77);
        // With an alpha test on, depth has to be compared after texturing; compared earlier, a
        // pixel the alpha test rejects could already have written its depth.
        EXPECT_EQ(cache.alphaCompareMode.zCompBeforeTex, 0);
    }
    Run(Entry(kDLAlphaTest, 0, 3, 77));
    // With the test off the method and reference operands are ignored, and the early depth compare
    // comes back.
    EXPECT_EQ(cache.alphaCompareMode.comp0, GX_ALWAYS);
    EXPECT_EQ(cache.alphaCompareMode.ref0, 0);
    EXPECT_EQ(cache.alphaCompareMode.zCompBeforeTex, 1);
}

TEST_F(ENgcRendererStateTest, APassAlphaThresholdAboveZeroNeverGivesReferenceZero)
{
    const struct {
        float threshold;
        // The reference is threshold x 255 cut to a whole number: 0.5 gives 127.5, so 127. A
        // threshold of 0.001 gives 0.255, which would become 0 and let every pixel pass, so it is
        // raised to 1. Only a threshold of zero gives 0.
        uint8_t reference;
    } cases[] = {{0.001f, 1}, {0.5f, 127}, {0.0f, 0}, {1.0f, 255}};
    for (const auto& c : cases) {
        rend->m_renderPassDefs[0].passFlags = 0x4 | 0x8;
        rend->m_renderPassDefs[0].alphaTestThreshold = c.threshold;
        rend->SetShaderPass(0);
        EXPECT_EQ(cache.alphaCompareMode.comp0, GX_GEQUAL);
        EXPECT_EQ(cache.alphaCompareMode.ref0, c.reference) << c.threshold;
        EXPECT_EQ(cache.zMode.compare_enable, 1);
        EXPECT_EQ(cache.zMode.update_enable, 0);
    }
}

TEST_F(ENgcRendererStateTest, BindingOneTextureTwiceKeepsTheActiveCount)
{
    ENgcTexture texture;
    ASSERT_TRUE(texture.Create(SmallTextureDef()));
    EDLEntry e = Entry(kDLTexture, 0);
    e.SetPtr(static_cast<ETexture*>(&texture));
    Run(e);
    Run(e);
    // The count moves only when the slot goes from empty to bound, although the second command
    // loads the texture again.
    EXPECT_EQ(rend->m_activeTextures, 1);
    EXPECT_EQ(rend->GetCurrentTexture(0), &texture);
    EXPECT_EQ(CallsOf(GXCall::GXLoadTexObj).size(), 2u) << "selected again";
    e.SetPtr(static_cast<ETexture*>(nullptr));
    Run(e);
    Run(e);
    // Unbinding an empty slot must not take the count below zero.
    EXPECT_EQ(rend->m_activeTextures, 0);
    EXPECT_EQ(rend->GetCurrentTexture(0), nullptr);
}

TEST_F(ENgcRendererStateTest, TheBlendCommandWritesPassZeroWhateverPassItNames)
{
    EDLEntry e = Entry(kDLSetBlendMode, 0, 0, 0, 0x8021);
    // The entry names pass 1, yet the checks below find the change in pass 0.
    e.SetDn(1);
    rend->m_tevStagesSetupNeeded = false;
    Run(e);
    EXPECT_EQ(rend->m_renderPassDefs[0].blendSettings, 0x21);
    // The word 0x8021 is split: its low byte 0x21 is the blend settings and the byte above it,
    // 0x80, goes here.
    EXPECT_EQ(rend->m_renderPassDefs[0].blendFix, 0x80);
    EXPECT_EQ(rend->m_renderPassDefs[1].blendSettings, 0x44) << "pass 1 keeps its default";
    EXPECT_TRUE(rend->m_tevStagesSetupNeeded);
}

TEST_F(ENgcRendererStateTest, ACombineModeForAPassPastTheSecondChangesNothing)
{
    const struct {
        uint16_t pass;
        uint32_t mode;
        bool rebuild;
    } cases[] = {{1, 3, true}, {1, 3, false}, {2, 5, false}, {0xFFFF, 5, false}};
    // The order matters. The first case stores mode 3 in pass 1, so the second finds it already
    // there and asks for no rebuild. Passes 2 and 0xFFFF are out of range.
    for (const auto& c : cases) {
        EDLEntry e = Entry(kDLSetCombineMode, 0, 0, 0, c.mode);
        e.SetDn(c.pass);
        rend->m_tevStagesSetupNeeded = false;
        Run(e);
        EXPECT_EQ(rend->m_tevStagesSetupNeeded, c.rebuild) << c.pass;
    }
    EXPECT_EQ(rend->m_renderPassDefs[1].combine, 3);
    EXPECT_EQ(rend->m_renderPassDefs[0].combine, 0);
}

TEST_F(ENgcRendererStateTest, AShaderOfThreePassesBindsItsFirstTwo)
{
    EShaderDef def;
    def.nRenderPasses = 3;
    def.rp.SetSize(3, 3);
    for (int i = 0; i < 3; ++i) {
        def.rp[i] = EShaderRenderPassDef();
        // Modes 10, 11 and 12 differ, so the checks can tell which pass landed where.
        def.rp[i].combine = uint8_t(10 + i);
        def.rp[i].vUVScale = EVec2(2.0f, 3.0f);
        def.rp[i].vUVOffset = EVec2(0.25f, 0.5f);
    }
    def.geometryModes = 0x8;
    def.mat.vDiffuseColor = EVec4(0.5f, 0.5f, 0.5f, 1.0f);
    ENgcShader shader;
    ASSERT_TRUE(shader.Create(def));
    EDLEntry e = Entry(kDLShader);
    e.SetPtr(&shader);
    rend->m_isLightSetupNeeded = false;
    Run(e);
    // The count stays at the shader's own three although two definitions are bound, so it is not a
    // safe limit for walking m_renderPassDefs.
    EXPECT_EQ(rend->m_passCount, 3);
    EXPECT_EQ(rend->m_renderPassDefs[0].combine, 10);
    EXPECT_EQ(rend->m_renderPassDefs[1].combine, 11);
    EXPECT_EQ(rend->m_material.vDiffuseColor.x, 0.5f);
    EXPECT_TRUE(rend->m_isLightSetupNeeded);
    EXPECT_EQ(cache.geometryModes & 0x8, 0x8u);
    // A coordinate becomes uv x scale + offset.
    const EMat4& m = rend->m_texturePtMatrix[1];
    // Scale sits on the diagonal and offset in the fourth row, so u = 0.5 becomes 0.5 x 2 + 0.25 =
    // 1.25.
    EXPECT_EQ((std::vector<float>{m._00(), m._11(), m._30(), m._31()}),
              (std::vector<float>{2.0f, 3.0f, 0.25f, 0.5f}));

    shader.m_validsig = EShader::kDestroyed;
    // Zeroed because a bind that went through would write 3 here again.
    rend->m_passCount = 0;
    Run(e);
    EXPECT_EQ(rend->m_passCount, 0) << "a shader that is not valid is ignored";
    // The mark was changed by hand on a living object, so it is put back before the shader goes
    // out of scope.
    shader.m_validsig = EShader::kValid;
}

}  // namespace
