// The texture-environment stages' arithmetic on one-colour quads: an
// operation's lerp, bias, scale and clamp, the comparisons with their
// packed channels, and a second stage reading what the first wrote.
#include "tests/platform/gx/GXTestScene.h"

#include <gtest/gtest.h>

namespace {

// Draws one quad of a single colour over the whole buffer and compares a packed RGBA pixel with
// what the stage formula gives: d plus or minus the lerp of a and b by c, then bias, scale and
// clamp. The scene's one stage takes the vertex colour as d, so a case changes just the inputs or
// operation it needs. These settings must follow the scene's reset and precede the quad.
class GXStageTest : public ::testing::Test {
protected:
    void SetUp() override { GXTestSetUpScene(); }
    void TearDown() override { GXResetForHost(); }
};

constexpr GXTestColor kStageRas = {200, 100, 50, 128};

// Resets the scene on every call, so one case's inputs and operation do not carry into the next.
uint32_t StagePixelAfter(void (*setUp)())
{
    GXTestSetUpScene();
    GXSetTevColor(GX_TEVREG0, {150, 150, 150, 90});
    setUp();
    GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, kStageRas);
    return GXTestPixel(10, 10);
}

TEST_F(GXStageTest, AnOperationBiasesScalesAndClampsWhatItAdds)
{
    // The rasterised colour is (200, 100, 50, 128) and register 0 holds
    // (150, 150, 150, 90).
    const struct {
        const char* name;
        void (*setUp)();
        uint32_t pixel;
    } cases[] = {
        {"d alone, halved toward zero",
         [] {
             GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_DIVIDE_2, GX_TRUE, GX_TEVPREV);
             GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_SUBHALF, GX_CS_SCALE_4, GX_TRUE, GX_TEVPREV);
         },
         0x64321900u},
        {"d alone less half, doubled, and plus half",
         [] {
             // Red is (200 - 128) * 2 = 144, or 0x90; green, (100 - 128) * 2 = -56, and blue fall
             // below zero and clamp to 0.
             GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_SUBHALF, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
             // 128 + 128 is one past the range and clamps to 0xFF.
             GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ADDHALF, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
         },
         0x900000FFu},
        {"the register's share over the colour's: a lerp by a half",
         [] {
             // A c of 128 or more weighs one higher, so a half is 129/256: red is (200 * 127 + 150
             // * 129 + 128) >> 8 = 175, or 0xAF.
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_RASC, GX_CC_C0, GX_CC_HALF, GX_CC_ZERO);
             // With c zero the lerp gives a alone, so register 0's 90 has no share.
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_RASA, GX_CA_A0, GX_CA_ZERO, GX_CA_ZERO);
         },
         0xAF7D6480u},
        {"the register's product with the colour",
         [] { GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_C0, GX_CC_RASC, GX_CC_ZERO); }, 0x763B1D80u},
        {"the same product plus half",
         [] {
             // Red's product is (150 * 201 + 128) >> 8 = 118; half on top makes 246, or 0xF6.
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_C0, GX_CC_RASC, GX_CC_ZERO);
             GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ADDHALF, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
         },
         0xF6BB9D80u},
        {"d less the register's product with the colour",
         [] {
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_C0, GX_CC_RASC, GX_CC_RASC);
             GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
         },
         0x52291580u},
    };
    for (const auto& c : cases) EXPECT_EQ(StagePixelAfter(c.setUp), c.pixel) << c.name;
}

TEST_F(GXStageTest, ComparisonsAddCWherePackedOrSingleChannelsCompareTrue)
{
    // a is the colour (200, 100, 50), b register 0 (150, 150, 150), c one,
    // d zero; the alpha stays the rasterised 128.
    const struct {
        GXTevOp op;
        uint32_t pixel;
    } cases[] = {
        {GX_TEV_COMP_R8_GT, 0xFFFFFF80u},    // 200 > 150
        {GX_TEV_COMP_GR16_GT, 0x00000080u},  // green first: 100 < 150
        {GX_TEV_COMP_BGR24_EQ, 0x00000080u},
        {GX_TEV_COMP_RGB8_GT, 0xFF000080u},  // each channel alone
        {GX_TEV_COMP_RGB8_EQ, 0x00000080u},
    };
    for (const auto& c : cases) {
        GXTestSetUpScene();
        GXSetTevColor(GX_TEVREG0, {150, 150, 150, 90});
        // With c one and d zero, a true comparison shows as 0xFF and a false one as 0.
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_RASC, GX_CC_C0, GX_CC_ONE, GX_CC_ZERO);
        GXSetTevColorOp(GX_TEVSTAGE0, c.op, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, kStageRas);
        EXPECT_EQ(GXTestPixel(10, 10), c.pixel) << int(c.op);
    }
}

TEST_F(GXStageTest, ALaterStageReadsTheRegisterAnEarlierOneWroteAndItsOwnConstant)
{
    // Stage 0 writes the colour times 129/256 into register 1; stage 1, which
    // has no rasterised colour, adds its constant to that register.
    GXSetNumTevStages(2);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_HALF, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVREG1);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevKColor(GX_KCOLOR0, {10, 20, 30, 40});
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K0);
    // One times c rounds back to c, as (255 * 101 + 128) >> 8 = 101, so register 1 arrives whole.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ONE, GX_CC_C1, GX_CC_KONST);
    // Stage 0 sent only its colour to register 1; its alpha of 128 went to the previous register
    // and is passed on here.
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXTestQuad(0.0f, 0.0f, 1.0f, 1.0f, 0.5f, kStageRas);
    EXPECT_EQ(GXTestPixel(10, 10), 0x6F463780u) << "(101, 50, 25) from stage 0 plus (10, 20, 30)";
}

}  // namespace
