// Programs kept between draws: after any one register a program reads has
// changed, a draw must come out as it does with nothing kept, whatever
// program an earlier draw left behind.
#include "tests/platform/gx/GXTestScene.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Has no SetUp: the test builds the scene anew three times for each case.
class GXProgramsTest : public ::testing::Test {
protected:
    void TearDown() override { GXResetForHost(); }
};

// The images are static, so their addresses hold from draw to draw: new texels can appear behind
// an address the library has already seen. Each holds 8 x 8 texels of 4 bytes, and which must be 0
// or 1.
std::vector<uint8_t>& ProgramTexels(int which)
{
    static std::vector<uint8_t> images[2] = {std::vector<uint8_t>(8 * 8 * 4), std::vector<uint8_t>(8 * 8 * 4)};
    return images[which];
}

void FillProgramTexels(int which, uint32_t seed)
{
    // The comma steps the seed before the byte is taken from its bits 16 to 23. Equal seeds give
    // equal images, so building the scene again undoes a case that rewrote the texels.
    for (uint8_t& b : ProgramTexels(which)) seed = seed * 1103515245u + 12345u, b = uint8_t(seed >> 16);
}

// Each image has one texture object, filled in again on each call, so loading image 0 with another
// filter changes the same object rather than adding one.
void LoadProgramTexture(int which, GXTexMapID map, GXTexFilter filter)
{
    static GXTexObj objects[2];
    GXInitTexObj(&objects[which], ProgramTexels(which).data(), 8, 8, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&objects[which], filter, filter, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&objects[which], map);
}

// Two stages reading a texel, the colour, a register, a constant and the
// swap tables: (texel x colour + C0) x K0, the texel's alpha times the
// colour's.
void SetUpProgramScene()
{
    GXTestSetUpTexturedScene();
    FillProgramTexels(0, 5);
    FillProgramTexels(1, 6);
    LoadProgramTexture(0, GX_TEXMAP0, GX_LINEAR);
    // The scene's own stages do not read map 1; it is there for the case that points stage 0 at
    // it.
    LoadProgramTexture(1, GX_TEXMAP1, GX_LINEAR);
    GXSetNumTevStages(2);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_C0);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevColor(GX_TEVREG0, {20, 40, 60, 0});
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_KONST, GX_CC_ZERO);
    // The previous alpha goes in as the added term and the rest are zero, so stage 1 passes alpha
    // on unchanged.
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevKColor(GX_KCOLOR0, {230, 200, 170, 255});
    // K1 and swap table 1 are loaded but not selected, so the cases that select them change a
    // single register.
    GXSetTevKColor(GX_KCOLOR1, {90, 250, 30, 255});
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K0);
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_RED, GX_CH_GREEN, GX_CH_ALPHA);
}

// The coordinates run past 1, so the repeating texture wraps more than once over the quad.
void DrawMeasuredQuad() { GXTestTexturedQuad(100, 100, 300, 300, 0.1f, 0.2f, 2.3f, 1.9f, {200, 150, 100, 255}); }

std::array<uint32_t, 4> MeasuredPixels()
{
    // All four lie inside the quad. Three of them are outside the 200 x 200 scissor of the last
    // case, so that change shows.
    return {GXTestPixel(120, 130), GXTestPixel(170, 240), GXTestPixel(230, 160), GXTestPixel(290, 280)};
}

struct ProgramCase {
    const char* name;
    void (*change)();
};

// Each change starts from the scene and must alter at least one measured pixel. The case that
// rewrites texels neither reloads the texture nor invalidates anything, so the draw itself has to
// notice the new bytes.
const ProgramCase kProgramCases[] = {
    {"a stage's colour inputs", [] { GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC); }},
    {"a stage's scale",
     [] { GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV); }},
    {"the number of stages", [] { GXSetNumTevStages(1); }},
    {"a register's colour", [] { GXSetTevColor(GX_TEVREG0, {120, 0, 10, 0}); }},
    {"a constant colour", [] { GXSetTevKColor(GX_KCOLOR0, {40, 255, 90, 255}); }},
    {"the constant a stage selects", [] { GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K1); }},
    {"the swap table a stage selects", [] { GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1); }},
    {"the entries of a swap table in use",
     [] { GXSetTevSwapModeTable(GX_TEV_SWAP0, GX_CH_GREEN, GX_CH_GREEN, GX_CH_RED, GX_CH_ALPHA); }},
    {"the map a stage reads", [] { GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0); }},
    {"the number of generated coordinates", [] { GXSetNumTexGens(0); }},
    {"the filter of the texture in a map", [] { LoadProgramTexture(0, GX_TEXMAP0, GX_NEAR); }},
    {"the texels of an image rewritten in place", [] { FillProgramTexels(0, 77); }},
    {"the alpha test", [] { GXSetAlphaCompare(GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0); }},
    {"the depth test", [] { GXSetZMode(GX_TRUE, GX_GREATER, GX_TRUE); }},
    {"the blend", [] { GXSetBlendMode(GX_BM_LOGIC, GX_BL_ONE, GX_BL_ZERO, GX_LO_INV); }},
    {"the colour mask", [] { GXSetColorUpdate(GX_FALSE); }},
    {"the destination alpha", [] { GXSetDstAlpha(GX_TRUE, 77); }},
    {"the scissor", [] { GXSetScissor(0, 0, 200, 200); }},
};

TEST_F(GXProgramsTest, AChangedRegisterDrawsAsWithNothingKept)
{
    for (const ProgramCase& c : kProgramCases) {
        SCOPED_TRACE(c.name);
        SetUpProgramScene();
        // Decoded textures are dropped before each of the three rounds, so none carries over from
        // the round before.
        GXReleaseDecodedTexturesForHost();
        DrawMeasuredQuad();
        const auto unchanged = MeasuredPixels();

        SetUpProgramScene();
        GXReleaseDecodedTexturesForHost();
        // Here the change comes before any draw of the scene, which gives the reference picture
        // for the last round.
        c.change();
        DrawMeasuredQuad();
        const auto alone = MeasuredPixels();
        // Without this, a change that shows nowhere would pass the last comparison even if the
        // draw ignored it.
        ASSERT_NE(alone, unchanged) << "the change shows in none of the measured pixels";

        // The scene's program alone is kept, from a draw elsewhere, when the
        // register changes.
        SetUpProgramScene();
        GXReleaseDecodedTexturesForHost();
        // Covers x 400 to 600 and y 350 to 500, clear of the measured pixels, which reach no
        // further than (290, 280). It can affect them only through what the library keeps from
        // this draw.
        GXTestTexturedQuad(400, 350, 600, 500, 0.0f, 0.0f, 1.0f, 1.0f, {200, 150, 100, 255});
        c.change();
        DrawMeasuredQuad();
        EXPECT_EQ(MeasuredPixels(), alone);
    }
}

}  // namespace
