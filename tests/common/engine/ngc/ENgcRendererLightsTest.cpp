// The renderer's matrices and lighting: the light set a command leaves, the
// channels and hardware lights the lighting equation builds from it, the
// model-matrix slots picked by index, and the bounds that keep counts and
// indices inside the renderer's tables.
#include "tests/common/engine/ngc/RendererWorld.h"

namespace {

class ENgcRendererLightsTest : public RendererWorld {
protected:
    // The counts travel in the command's bytes 0 and 1 and are given separately from the light
    // set, which may be null.
    void RunLights(const ELights* lights, uint8_t dirs, uint8_t points)
    {
        HandList list;
        EDLEntry& e = list.Add(kDLLights);
        e.SetDb(0, dirs);
        e.SetDb(1, points);
        e.SetPtr(lights);
        list.End();
        rend->Execute(list.First());
    }
    // Lit drawing with the view at identity, rebuilt now.
    void Rebuild(uint32_t geometryModes = ENgcRenderer::kGeometryLit)
    {
        // Assigned, not combined, so modes left from an earlier call do not linger. The identity
        // view below keeps light positions and directions as the test gave them, and the direct
        // call builds the equation without having to draw.
        cache.geometryModes = geometryModes;
        PSMTXIdentity(rend->m_ViewInvXpose);
        rend->UpdateLightingEquation();
    }
    // Integers, because byte-sized values would print as characters in a failure message.
    static std::vector<int> Rgba(const GXColor& c) { return {c.r, c.g, c.b, c.a}; }

    ENgcRenderStateCache& cache = gNGCRenderStateCache;
};

ELights TwoOfEach()
{
    ELights l;
    l.amb.vColor = EVec3(0.5f, 0.25f, 1.0f);
    l.dir[0] = {EVec3(0.5f, 0.5f, 0.5f), EVec3(0.0f, 0.0f, -1.0f)};
    // Deliberately of length 2, so that the slot test can tell whether directions are normalised.
    l.dir[1] = {EVec3(0.25f, 0.0f, 0.0f), EVec3(0.0f, -2.0f, 0.0f)};
    l.point[0] = {EVec3(1.0f, 2.0f, 3.0f), 2.0f, EVec3(0.5f, 0.5f, 0.5f), nullptr};
    l.point[1] = {EVec3(4.0f, 5.0f, 6.0f), 1.0f, EVec3(0.0f, 0.2f, 0.0f), nullptr};
    l.numDir = 2;
    l.numPoint = 2;
    return l;
}

TEST_F(ENgcRendererLightsTest, ANullLightSetZeroesOnlyTheAmbientColourAndTheCountsStillApply)
{
    const ELights lights = TwoOfEach();
    RunLights(&lights, 2, 2);
    EXPECT_FLOAT_EQ(rend->m_lights.dir[0].vColor.x, 0.5f * 1.39f) << "diffuse multiplier";
    EXPECT_FLOAT_EQ(rend->m_lights.amb.vColor.y, 0.25f * 0.91f) << "ambient multiplier";
    // The second command runs over the lights the first one left. Its null pointer clears the
    // ambient colour, while directional light 0 keeps 0.5 x 1.39 = 0.695 and only the counts
    // change to 1 and 0.
    RunLights(nullptr, 1, 0);
    EXPECT_EQ(rend->m_lights.amb.vColor.x, 0.0f);
    EXPECT_EQ(rend->m_lights.amb.vColor.z, 0.0f);
    EXPECT_FLOAT_EQ(rend->m_lights.dir[0].vColor.x, 0.5f * 1.39f);
    EXPECT_EQ(rend->m_dirLights, 1);
    EXPECT_EQ(rend->m_pointLights, 0);
    EXPECT_TRUE(rend->m_isLightSetupNeeded);
}

TEST_F(ENgcRendererLightsTest, LitWithoutLightsTheColourIsTheAmbientTermAndTheMaskIsEmpty)
{
    const ELights lights = TwoOfEach();
    RunLights(&lights, 0, 0);
    // Blue at half strength balances the ambient light's blue of 1.0 against its red of 0.5, so
    // both channels come out at 116 by different products.
    rend->m_material.vAmbientColor = EVec4(1.0f, 1.0f, 0.5f, 1.0f);
    Rebuild();
    const ENgcRSColorChannelState& ch = cache.lightState.colorChannel[GX_COLOR0];
    EXPECT_EQ(ch.enable, 1);
    EXPECT_EQ(ch.lightMask, 0u);
    EXPECT_EQ(ch.attenuationFunc, GX_AF_SPOT);
    // 255 x material x (light x 0.91): 116.0, 58.0, 116.0.
    EXPECT_EQ(Rgba(cache.lightState.ambientColor), (std::vector<int>{116, 58, 116, 255}));
    EXPECT_EQ(Rgba(cache.lightState.materialColor), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(ENgcRendererLightsTest, DimOrTinyPointLightsTakeNoSlotAndTheNextAcceptedTakesTheirPlace)
{
    // The light set as the command leaves it, multiplier applied.
    ELights& lights = rend->m_lights;
    // Written straight into the renderer, so no multiplier is applied and the acceptance test
    // meets exactly these values. The first light fails by its radius, the second by its colour,
    // and the third is accepted.
    lights.point[0] = {EVec3(0.0f), 0.005f, EVec3(1.0f), nullptr};
    lights.point[1] = {EVec3(0.0f), 5.0f, EVec3(0.05f, 0.09f, 0.0f), nullptr};
    lights.point[2] = {EVec3(7.0f, 8.0f, 9.0f), 2.0f, EVec3(0.5f, 0.0f, 0.0f), nullptr};
    // Set by hand because no lights command runs here to leave a count.
    rend->m_pointLights = 3;
    Rebuild();
    // Only bit 0 is set: slots are handed out to accepted lights, not by position in the light
    // set, so the third light lands in slot 0.
    EXPECT_EQ(cache.lightState.colorChannel[GX_COLOR0].lightMask, 0x1u);
    const GXLightObj& slot0 = cache.lightState.lights[0];
    EXPECT_EQ(slot0.pos[0], 7.0f);
    EXPECT_EQ(slot0.k[0], 0.8f);
    // The radius is 2, so 2 / (2 x 2) = 0.5.
    EXPECT_EQ(slot0.k[2], 0.5f) << "2 / radius squared";
}

TEST_F(ENgcRendererLightsTest, TwoDirectionalAndTwoPointLightsFillSlotsZeroToThreeDirectionalFirst)
{
    const ELights lights = TwoOfEach();
    RunLights(&lights, 2, 2);
    Rebuild();
    // Four lights take bits 0 to 3, and the alpha channel gets the same mask as the colour
    // channel.
    EXPECT_EQ(cache.lightState.colorChannel[GX_COLOR0].lightMask, 0xFu);
    EXPECT_EQ(cache.lightState.colorChannel[GX_ALPHA0].lightMask, 0xFu);
    const GXLightObj* l = cache.lightState.lights;
    // A directional light sits far away against its direction and points along it.
    EXPECT_EQ((std::vector<float>{l[0].pos[2], l[0].dir[2]}), (std::vector<float>{3402823.5f, 1.0f}));
    EXPECT_EQ((std::vector<float>{l[1].pos[1], l[1].dir[1]}), (std::vector<float>{3402823.5f, 1.0f}))
        << "normalised first";
    EXPECT_EQ((std::vector<float>{l[2].pos[0], l[3].pos[0]}), (std::vector<float>{1.0f, 4.0f}));
    EXPECT_EQ(l[0].a[0], 1.0f) << "spot function off";
    EXPECT_EQ(l[0].k[0], 1.0f) << "distance function off";
}

TEST_F(ENgcRendererLightsTest, DiffuseProductsAreClampedToAByte)
{
    ELights lights;
    // Red gives 2 x 1.39 x 255 = 708.9 and is held at 255; the negative green is held at 0.
    lights.dir[0] = {EVec3(2.0f, -1.0f, 0.5f), EVec3(0.0f, 0.0f, -1.0f)};
    RunLights(&lights, 1, 0);
    Rebuild();
    // 0.5 x 1.39 x 255 = 177.2
    EXPECT_EQ(Rgba(cache.lightState.lights[0].color), (std::vector<int>{255, 0, 177, 255}));
}

TEST_F(ENgcRendererLightsTest, CountsAboveTheLightSetsFourAreTakenAsFour)
{
    ELights lights = TwoOfEach();
    // All four entries of each kind are made bright and large enough to be accepted, so the mask
    // depends on the counts alone.
    for (EPointLight& p : lights.point) p = {EVec3(1.0f), 1.0f, EVec3(1.0f), nullptr};
    for (EDirLight& d : lights.dir) d = {EVec3(1.0f), EVec3(0.0f, 0.0f, -1.0f)};
    RunLights(&lights, 9, 250);
    EXPECT_EQ(rend->m_dirLights, 4);
    EXPECT_EQ(rend->m_pointLights, 4);
    Rebuild();
    // Four directional and four point lights fill all eight hardware slots, one bit each.
    EXPECT_EQ(cache.lightState.colorChannel[GX_COLOR0].lightMask, 0xFFu);
}

TEST_F(ENgcRendererLightsTest, ShadowGeometryIgnoresTheLightsAndTheMaterial)
{
    const ELights lights = TwoOfEach();
    RunLights(&lights, 2, 2);
    rend->m_material.vAmbientColor = EVec4(0.1f);
    // Cleared first, so that the blending bit checked at the end can only have been set by the
    // rebuild.
    cache.rasterModes = 0;
    // Both modes are raised together to show that shadow wins: the channels stay disabled, take
    // their colour from the register and use a fixed grey of 32.
    Rebuild(ENgcRenderer::kGeometryShadow | ENgcRenderer::kGeometryLit);
    for (const int ch : {GX_COLOR0, GX_ALPHA0}) {
        EXPECT_EQ(cache.lightState.colorChannel[ch].enable, 0);
        EXPECT_EQ(cache.lightState.colorChannel[ch].lightMask, 0u);
        EXPECT_EQ(cache.lightState.colorChannel[ch].materialSrc, GX_SRC_REG);
    }
    EXPECT_EQ(Rgba(cache.lightState.ambientColor), (std::vector<int>{32, 32, 32, 255}));
    EXPECT_EQ(Rgba(cache.lightState.materialColor), (std::vector<int>{32, 32, 32, 255}));
    EXPECT_EQ(cache.rasterModes & 0x40, 0x40u) << "blending on";
}

TEST_F(ENgcRendererLightsTest, UnlitDrawingPassesTheVertexColourThrough)
{
    // With neither mode raised the channel is disabled as in shadow drawing, but its material
    // comes from the vertex and not from the register.
    Rebuild(0);
    EXPECT_EQ(cache.lightState.colorChannel[GX_COLOR0].enable, 0);
    EXPECT_EQ(cache.lightState.colorChannel[GX_COLOR0].materialSrc, GX_SRC_VTX);
    EXPECT_EQ(Rgba(cache.lightState.materialColor), (std::vector<int>{255, 255, 255, 255}));
}

TEST_F(ENgcRendererLightsTest, ModelMatrixIndicesPastTheTableGiveTheIdentity)
{
    std::vector<EMat4> matrices(300);
    // Each matrix moves x by its own index, so the translation read back tells which one was
    // picked.
    for (size_t i = 0; i < matrices.size(); ++i) matrices[i].Translate(float(i), 0.0f, 0.0f);
    // A count past the table keeps its first 248.
    rend->ModelMatrices(matrices.data(), int(matrices.size()));
    EXPECT_EQ(rend->m_modelMatrixCount, ENgcRenderer::kMaxModelMatrices);
    const struct {
        uint8_t index;
        float x;  // the slot's translation
    } cases[] = {{0, 0.0f}, {7, 7.0f}, {247, 247.0f}, {248, 0.0f}, {253, 0.0f}, {254, 0.0f}, {255, 0.0f}};
    for (const auto& c : cases) {
        HandList list;
        EDLEntry& e = list.Add(kDLModelMatrixIndices);
        // Every slot is first given matrix 3 and then slot 2 alone the index under test. Slot 1
        // must still read 3 afterwards, which shows that a bad index affects only its own slot.
        for (int slot = 0; slot < 4; ++slot) e.SetDb2(slot, 3);
        e.SetDb2(2, c.index);
        list.End();
        rend->Execute(list.First());
        const Mtx& m = cache.modelMatrix[2];
        EXPECT_EQ(m[0][3], c.x) << int(c.index);
        // A diagonal of 1 tells the identity from a zeroed matrix, which would also have a
        // translation of 0.
        EXPECT_EQ(m[0][0], 1.0f) << int(c.index);
        EXPECT_EQ(cache.modelMatrix[1][0][3], 3.0f);
    }
}

TEST_F(ENgcRendererLightsTest, TheTextureMatrixCommandLoadsMatrixZeroWhateverPassItsFlagsName)
{
    EMat4 m;
    m.Translate(0.5f, 0.25f, 0.0f);
    HandList list;
    EDLEntry& e = list.Add(kDLTextureMatrix);
    e.SetDb(1, 2);  // pass 1
    e.SetPtr(static_cast<const EMat4*>(&m));
    list.End();
    rend->Execute(list.First());
    // The translation is in the last column, so [0][3] is the x shift and [1][3] the y shift.
    // Matrix 1, which the flags name, must stay without a shift.
    EXPECT_EQ(cache.textureMatrix[0][0][3], 0.5f);
    EXPECT_EQ(cache.textureMatrix[0][1][3], 0.25f);
    EXPECT_EQ(cache.textureMatrix[1][0][3], 0.0f);
}

}  // namespace
