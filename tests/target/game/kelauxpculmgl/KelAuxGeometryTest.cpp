// A level's geometry and textures, written by the flash writer: bitmaps
// loaded by number into the texture slots and shared through remaps, the
// character table's answers, the colour transform, and the calls a shape's
// units make on the render context, masks included.
#include "common/engine/graphics/EShader.h"
#include "common/engine/resource/ERTexture.h"
#include "target/external/kel/include/kel/KelTransforms.h"
#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "target/game/kelauxpculmgl/KelAuxGeometry.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The 32 bytes are the 8 by 4 pixels. The separate 96 and 48 are what a loaded texture reports as
// its width and height. EXPECT is used because gtest's ASSERT cannot stand in a function that
// returns a value.
std::vector<uint8_t> GeoTgqFile()
{
    std::vector<uint8_t> file;
    const WriteStatus status = BuildTgqFile(TgqFieldsOf(8, 4), Pattern(32, 3), Pattern(1024, 77), 96, 48, file);
    EXPECT_TRUE(status.Ok()) << status.Message();
    return file;
}

// The triangles are identical, so a test can rely on their number but not tell them apart by
// position.
GeoWriterUnit UnitOf(uint32_t type, uint32_t triangles = 1)
{
    GeoWriterUnit unit;
    unit.eType = type;
    for (uint32_t t = 0; t < triangles; ++t) unit.triangles.push_back({0, 0, 10, 0, 0, 10});
    return unit;
}

class KelAuxGeometryTest : public KelAuxWorld {
protected:
    // Textures still loaded are freed before the world they were made in goes down. A slot at -1
    // is free and is skipped.
    void TearDown() override
    {
        for (int32_t slot = 0; slot < kKelAuxTextureSlots; ++slot) {
            if (gTextureSlots[slot] != -1) freeTexture(reinterpret_cast<void*>(intptr_t(slot)));
        }
        KelAuxWorld::TearDown();
    }

    // Level slot 0 holding an archive of these files, its "movie.geo" registered.
    KelAuxLayerInfo* Level(const std::vector<BigMemberFile>& files)
    {
        const ResourceEntry entry = KelAuxFlashEntry("movie", files);
        // The memory file reads from entry's payload, which therefore has to stay alive through
        // the load.
        EMemoryFile file(entry.payload.data(), uint32_t(entry.payload.size()));
        auto* const flash =
            static_cast<ERFlash*>(_flashman.AllocateAndLoadResource(&file, uint32_t(entry.payload.size()), 0x7100));
        EXPECT_NE(flash, nullptr);
        // The level is always slot 0, so a test that builds a second one must free the first.
        KelAuxLayerInfo& level = gLevelInfo[0];
        level.bInUse = 1;
        // The archive pointer is taken before flash is deleted and read again by _loadGeometry
        // afterwards. This relies on GetFlashBigData handing over an archive that does not go away
        // with flash.
        level.pBigData = flash ? flash->GetFlashBigData() : nullptr;
        delete flash;
        _loadGeometry("movie", &level);
        return &level;
    }
    KelAuxLayerInfo* Level(const GeoWriterFile& geo, std::vector<BigMemberFile> more = {})
    {
        more.push_back({"movie.geo", BuildGeoFile(geo)});
        return Level(more);
    }

    // A texture handle is the slot number itself cast to a pointer. Slot 0 is thus a null pointer
    // and a valid texture, and failure is -1, so a handle must never be tested against null.
    static int32_t Slot(void* handle) { return int32_t(intptr_t(handle)); }
    static int32_t SlotsInUse()
    {
        int32_t n = 0;
        for (int32_t state : gTextureSlots) n += state != -1;
        return n;
    }
    static std::vector<std::string> Calls() { return KelAuxTracingRC::sCalls; }
};

TEST_F(KelAuxGeometryTest, ABitmapLoadsTheEntryOfItsNumberWithAShaderOverItsTexture)
{
    // The number is padded to at least three digits to find its entry: 7 is looked up as "007.tgq"
    // and 1234 as "1234.tgq".
    KelAuxLayerInfo* const level = Level({{"007.tgq", GeoTgqFile()}, {"1234.tgq", GeoTgqFile()}});
    const int32_t shaders = _pGfx->GetShaderCount();
    const int32_t seven = Slot(loadTexture(level, 7));
    const int32_t big = Slot(loadTexture(level, 1234));
    // Free slots are handed out from the lowest up.
    ASSERT_EQ(seven, 0);
    ASSERT_EQ(big, 1);
    EXPECT_EQ(_pGfx->GetShaderCount(), shaders + 2);
    EXPECT_EQ(pWXH[seven].w, 96.0f);
    EXPECT_EQ(pWXH[seven].h, 48.0f);
    ASSERT_NE(gpShaders[seven], nullptr);
    const EShaderDef& def = gpShaders[seven]->GetShaderDef();
    EXPECT_EQ(def.rp[0].rasterModes, 0x50);
    EXPECT_EQ(def.rp[0].pTexture, gpTextures[seven]->GetTexture());
    EXPECT_EQ(def.geometryModes, 0u);

    EXPECT_EQ(Slot(loadTexture(level, 8)), -1) << "no 008.tgq";
    EXPECT_TRUE(Traced("008.tgq"));
    EXPECT_EQ(SlotsInUse(), 2) << "the slot taken for it went back";

    freeTexture(reinterpret_cast<void*>(intptr_t(seven)));
    EXPECT_EQ(gTextureSlots[seven], -1);
    EXPECT_EQ(gpShaders[seven], nullptr);
    EXPECT_EQ(gpTextures[seven], nullptr);
    // Of the two shaders added, the one over bitmap 1234 is still there.
    EXPECT_EQ(_pGfx->GetShaderCount(), shaders + 1);
}

TEST_F(KelAuxGeometryTest, RemappedBitmapsShareOneTextureWhenTheirAssetEntryIsInTheFile)
{
    GeoWriterFile geo;
    // Each pair is a bitmap's id and the shared id it stands for, so 5 and 6 both load "003.tgq"
    // and 9 loads "012.tgq".
    geo.remaps = {{5, 3}, {6, 3}, {9, 12}};
    // Four asset entries cover the shared ids 0 to 3, so 3 can be shared while 12 cannot.
    geo.nTextureAssets = 4;
    KelAuxLayerInfo* const level = Level(geo, {{"003.tgq", GeoTgqFile()}, {"012.tgq", GeoTgqFile()}});
    const int32_t first = Slot(loadTexture(level, 5));
    EXPECT_GE(first, 0);
    EXPECT_EQ(Slot(loadTexture(level, 6)), first);
    EXPECT_EQ(SlotsInUse(), 1) << "one texture for both";

    // Shared id 12 lies past the four asset entries: each load is its own.
    const int32_t a = Slot(loadTexture(level, 9));
    const int32_t b = Slot(loadTexture(level, 9));
    EXPECT_GE(a, 0);
    EXPECT_GE(b, 0);
    EXPECT_NE(a, b);
}

TEST_F(KelAuxGeometryTest, FullSlotsAndIdsOutOfRangeGiveNoTexture)
{
    KelAuxLayerInfo* const level = Level({{"001.tgq", GeoTgqFile()}});
    // The slots are only marked as taken and hold no texture. They must be back at -1 before the
    // test ends, or TearDown would free textures that were never loaded.
    std::fill(std::begin(gTextureSlots), std::end(gTextureSlots), 1);
    EXPECT_EQ(Slot(loadTexture(level, 1)), -1);
    EXPECT_TRUE(Traced("every texture slot is taken"));
    std::fill(std::begin(gTextureSlots), std::end(gTextureSlots), -1);
    // 65536 is the first id that does not fit in 16 bits. Both bad ids must be turned away without
    // keeping a slot.
    EXPECT_EQ(Slot(loadTexture(level, 65536)), -1);
    EXPECT_EQ(Slot(loadTexture(level, -1)), -1);
    EXPECT_EQ(SlotsInUse(), 0);
}

TEST_F(KelAuxGeometryTest, OnlyGeometryEntriesAnswerAsShapes)
{
    GeoWriterFile geo;
    geo.shapes = {{4, {UnitOf(KelAuxUnitType_TriSolid)}}, {70000, {UnitOf(KelAuxUnitType_TriSolid)}}};
    KelAuxLayerInfo* const level = Level(geo, {{"002.tgq", GeoTgqFile()}});
    EXPECT_NE(loadRenderingUnit(level, 4), nullptr);
    // The table reaches from 0 to the highest accepted id, 4. An id taken from the file unchecked
    // would have made it 70001 entries long.
    EXPECT_EQ(level->aIDToChar.size(), 5u) << "id 70000 did not grow the table";
    bindTexture(level, 2, loadTexture(level, 2));
    EXPECT_EQ(loadRenderingUnit(level, 2), nullptr) << "a bitmap is no shape";
    // Id 3 is a gap inside the table, 5 is the first id past its end and -1 lies before it; each
    // has to answer null.
    EXPECT_EQ(loadRenderingUnit(level, 3), nullptr);
    EXPECT_EQ(loadRenderingUnit(level, 5), nullptr);
    EXPECT_EQ(loadRenderingUnit(level, -1), nullptr);
    // The null handle here is slot 0, not "no texture"; the call is ignored because of its id, and
    // the table keeps its size.
    bindTexture(level, 65536, nullptr);
    EXPECT_EQ(level->aIDToChar.size(), 5u);
}

struct ColourCase {
    uint32_t colour;
    float redTranslate;
    std::array<int32_t, 4> rgba;
};

TEST_F(KelAuxGeometryTest, TheColourTransformScalesAndTranslatesEachByte)
{
    // A colour holds alpha, red, green and blue from its top byte down, while the result has alpha
    // last. In the last case red is 0x10 = 16, and 16 - 255 is clamped to 0; green 0x20 and blue
    // 0x30 pass through as 32 and 48.
    const ColourCase cases[] = {
        {0x80FF0000u, 0.0f, {255, 0, 0, 128}},
        {0xFF000000u, 0.5f, {127, 0, 0, 255}},  // 0.5 x 255, truncated
        {0xFFFF0000u, 0.5f, {255, 0, 0, 255}},  // clamped
        {0x00102030u, -1.0f, {0, 32, 48, 0}},
    };
    for (const ColourCase& c : cases) {
        KelCXForm cx{{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, c.redTranslate, 0.0f, 0.0f}};
        // The transform is kept globally, and GetScaledVertexColor reads it from there, so it has
        // to be set before the colour is asked for.
        setColourTransform(&cx);
        int32_t out[4];
        GetScaledVertexColor(out, c.colour);
        EXPECT_EQ((std::array<int32_t, 4>{out[0], out[1], out[2], out[3]}), c.rgba) << std::hex << c.colour;
    }
}

TEST_F(KelAuxGeometryTest, AMaskIsDrawnIntoDepthAndStencilAndTakenOutAgain)
{
    GeoWriterFile geo;
    geo.shapes = {{1, {UnitOf(KelAuxUnitType_TriSolid)}}, {2, {UnitOf(KelAuxUnitType_TriSolid)}}};
    KelAuxLayerInfo* const level = Level(geo);
    void* const mask = loadRenderingUnit(level, 1);
    void* const inside = loadRenderingUnit(level, 2);
    OpenRC();
    // Add and Subtract must come in pairs: the count in iUseStencil decides how every later shape
    // is drawn.
    drawRenderingUnit(mask, KelMaskRenderOperation_Add);
    EXPECT_EQ(iUseStencil, 1);
    drawRenderingUnit(inside, KelMaskRenderOperation_None);
    drawRenderingUnit(mask, KelMaskRenderOperation_Subtract);
    EXPECT_EQ(iUseStencil, 0);
    drawRenderingUnit(inside, KelMaskRenderOperation_None);
    // The four draws make 6, 4, 5 and 4 of these calls. Adding the mask clears the depth first.
    // The shape inside is then tested at z 10, the mask's own depth. Taking the mask out draws it
    // once more, already at z 20, and the last shape is back to no depth test. Each draw ends by
    // restoring its stencil and depth settings.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{
                  "ZTest(true, 1, 0, 0)", "Stencil(2, 0, 1)",     "ZClear(0, 0, 1, 1, 1)", "TriStrip(3) at z 10",
                  "Stencil(1, 2, 0)",     "ZTest(true, 2, 0, 0)", "ZTest(true, 4, 1, 0)",  "TriStrip(3) at z 10",
                  "Stencil(1, 2, 0)",     "ZTest(true, 2, 0, 0)", "ZTest(true, 1, 0, 0)",  "Stencil(2, 0, 1)",
                  "TriStrip(3) at z 20",  "Stencil(1, 0, 0)",     "ZTest(true, 2, 0, 0)",  "ZTest(false, 2, 0, 0)",
                  "TriStrip(3) at z 20",  "Stencil(1, 0, 0)",     "ZTest(true, 2, 0, 0)",
              }));
}

TEST_F(KelAuxGeometryTest, GradientAndLineUnitsDrawNothing)
{
    GeoWriterFile geo;
    // Each unit does have a triangle, so it is the type that keeps it from drawing; not even a
    // stencil or depth setting may be sent.
    geo.shapes = {{1,
                   {UnitOf(KelAuxUnitType_TriLinear), UnitOf(KelAuxUnitType_TriRadial),
                    UnitOf(KelAuxUnitType_LineSolid), UnitOf(KelAuxUnitType_None)}}};
    KelAuxLayerInfo* const level = Level(geo);
    OpenRC();
    drawRenderingUnit(loadRenderingUnit(level, 1), KelMaskRenderOperation_None);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(KelAuxGeometryTest, ABitmapFillStretchesItsRectangleOverEachPairOfTrianglesOnceBound)
{
    GeoWriterUnit tiled = UnitOf(KelAuxUnitType_TriTiled, 2);
    tiled.nBitmapCharID = 4;
    // The rectangle is U1, V1, U2, V2.
    tiled.afUVs = {0.25f, 0.5f, 0.75f, 1.0f};
    GeoWriterFile geo;
    geo.shapes = {{1, {tiled}}};
    KelAuxLayerInfo* const level = Level(geo, {{"004.tgq", GeoTgqFile()}});
    void* const shape = loadRenderingUnit(level, 1);
    OpenRC();
    drawRenderingUnit(shape, KelMaskRenderOperation_None);
    EXPECT_TRUE(Calls().empty()) << "never bound: no shader";

    bindTexture(level, 4, loadTexture(level, 4));
    // The shape was resolved before the bitmap was bound, and the same handle now draws, so the
    // shader is looked up at drawing time.
    drawRenderingUnit(shape, KelMaskRenderOperation_None);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Stencil(0, 3, 0)", "ZTest(false, 2, 0, 0)", "TriStrip(3) at z 20",
                                                 "TriStrip(3) at z 20", "ZTest(true, 2, 0, 0)"}));
    // The first triangle takes (U1, V2), (U1, V1), (U2, V1), and the second (U2, V1), (U2, V2),
    // (U1, V2). The corner follows from a vertex's place in the pair, not from its position, since
    // both triangles lie at the same spot.
    const std::vector<std::array<float, 2>> corners = {{0.25f, 1.0f}, {0.25f, 0.5f}, {0.75f, 0.5f},
                                                       {0.75f, 0.5f}, {0.75f, 1.0f}, {0.25f, 1.0f}};
    ASSERT_EQ(KelAuxTracingRC::sStrips.size(), corners.size());
    for (size_t i = 0; i < corners.size(); ++i) {
        EXPECT_EQ(KelAuxTracingRC::sStrips[i].tc.x, corners[i][0]) << "vertex " << i;
        EXPECT_EQ(KelAuxTracingRC::sStrips[i].tc.y, corners[i][1]) << "vertex " << i;
    }
}

TEST_F(KelAuxGeometryTest, TheDrawingMatrixTakesTheRuntimesAffineParts)
{
    // Six different values, so that a swapped entry would show. The last two are the translation
    // and go to the fourth row.
    KelMatrix m{2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
    setVertexMatrix(&m);
    EXPECT_EQ(vertexMatrix._00(), 2.0f);
    EXPECT_EQ(vertexMatrix._01(), 3.0f);
    EXPECT_EQ(vertexMatrix._10(), 4.0f);
    EXPECT_EQ(vertexMatrix._11(), 5.0f);
    EXPECT_EQ(vertexMatrix._30(), 6.0f);
    EXPECT_EQ(vertexMatrix._31(), 7.0f);
    EXPECT_EQ(vertexMatrix._22(), 1.0f);
    KelAuxPCUlmGL_VertexMatrixId();
    EXPECT_EQ(vertexMatrix._00(), 1.0f);
    EXPECT_EQ(vertexMatrix._30(), 0.0f);
}

TEST_F(KelAuxGeometryTest, RecordsOutsideTheFileAreNotTaken)
{
    GeoWriterFile geo;
    geo.shapes = {{1, {UnitOf(KelAuxUnitType_TriSolid, 2)}}};
    std::vector<uint8_t> bytes = BuildGeoFile(geo);
    // The shape record starts at byte 44. Its third word is the offset of the unit table, whose
    // first word is the offset of the unit; the unit's second word is the triangle count.
    const uint32_t unitAt = LoadBE32(bytes.data() + LoadBE32(bytes.data() + 44 + 8));
    StoreBE32(bytes.data() + unitAt + 4, 1000);  // more triangles than there are
    KelAuxLayerInfo* const level = Level({{"movie.geo", bytes}});
    const auto* const shape = static_cast<const KelAuxResolvedShape*>(loadRenderingUnit(level, 1));
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->units.size(), 1u);
    // A count that runs past the end is dropped to zero, not cut to the two triangles that exist.
    // The unit itself stays.
    EXPECT_EQ(shape->units[0].nPrims, 0u);

    StoreBE32(bytes.data() + 24, 100);  // shapes past the end
    // What remains is the 44-byte start of the file and one shape record of 12 bytes, so one of
    // the 100 claimed shapes can be read.
    bytes.resize(44 + 12);
    // Level fills slot 0 again, so the first movie has to be released beforehand.
    KelAuxPCUlmGL_FreeAnimation(level);
    KelAuxLayerInfo* const cut = Level({{"movie.geo", bytes}});
    EXPECT_EQ(cut->shapes.size(), 1u);
    EXPECT_EQ(loadRenderingUnit(cut, 1), nullptr) << "its unit table lies past the end";
}

}  // namespace
