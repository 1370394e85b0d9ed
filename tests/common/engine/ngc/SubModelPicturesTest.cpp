// A model written by the model writer, read by ERModel and drawn through the
// console's renderer onto our rasteriser: an indexed 16-bit strip and a
// float strip, each lit by its vertex colours inside its own projected
// triangles, checked at named pixels of the PNG written from the buffer.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/wii/ConsoleStaticObjects.h"
#include "tests/common/engine/ngc/EfbPicture.h"
#include "tests/common/engine/ngc/RendererWorld.h"
#include "tools/ModelWriter.h"

#include <memory>
#include <vector>

namespace {

struct PictureModelDeleter {
    void operator()(ERModel* m) const { m->SafeDelete(); }
};
using PictureModelPtr = std::unique_ptr<ERModel, PictureModelDeleter>;

constexpr uint32_t kPictureWidth = 640;
constexpr uint32_t kPictureHeight = 528;
// The view shows x and y in -200..200: one unit is 1.6 pixels across and
// 1.32 down, and (0, 0) is pixel (320, 264).
constexpr float kHalfView = 200.0f;

// A red 16-bit quad over x -150..-50, y -50..50, drawn from its list; its
// positions repeat two corners, which the reader collapses. Unindexed, the
// same vertices in list order are drawn from the arrays.
SubModelShaderFields RedQuad(bool indexed)
{
    SubModelShaderFields f;
    f.flags = ESubModelShader::kIntVerts | ESubModelShader::kColors | (indexed ? ESubModelShader::kIndexed : 0);
    SubModelStripFields s;
    const std::vector<std::array<float, 4>> corners = {{-150, 50, -1, 1}, {-150, -50, -1, 1}, {-50, 50, -1, 1},
                                                       {-150, -50, -1, 1}, {-50, 50, -1, 1}, {-50, -50, -1, 1}};
    const std::vector<uint16_t> order = {0, 1, 2, 3, 4, 5};
    if (indexed) {
        s.positions = corners;
        for (const uint16_t i : order) s.listIndices.push_back({i, i});
    } else {
        for (const uint16_t i : order) s.positions.push_back(corners[i]);
    }
    s.colors.assign(s.positions.size(), {255, 0, 0, 255});
    f.strips = {s};
    return f;
}

// A green float triangle with corners (50, -50), (150, -50), (100, 50).
SubModelShaderFields GreenTriangle()
{
    SubModelShaderFields f;
    f.flags = ESubModelShader::kColors;
    SubModelStripFields s;
    s.positions = {{50, -50, -1, 1}, {150, -50, -1, 1}, {100, 50, -1, 1}};
    s.colors.assign(3, {0, 255, 0, 255});
    f.strips = {s};
    return f;
}

PictureModelPtr LoadPictureModel(bool indexed)
{
    ModelFields f;
    SubModelFields sub;
    sub.shaders = {RedQuad(indexed), GreenTriangle()};
    f.subModels = {sub};
    std::vector<uint8_t> entry;
    if (!BuildModelEntry("rock", 69, f, entry).Ok()) return nullptr;
    PictureModelPtr model(new ERModel);
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    if (!model->LoadFromFile(file, uint32_t(entry.size()))) return nullptr;
    return model;
}

class SubModelPicturesTest : public RendererWorld {
protected:
    void SetUp() override
    {
        BuildConsoleStaticObjects();
        RendererWorld::SetUp();
        GXSetCopyClear({0, 0, 0, 255}, 0xFFFFFF);
        GXSetDispCopySrc(0, 0, GX_EFB_WIDTH, GX_EFB_HEIGHT);
        GXCopyDisp(nullptr, GX_TRUE);
    }

    // The model drawn through a retained list after an orthographic view.
    bool DrawModel(const ERModel& model)
    {
        ERC* const rc = _pGfx->Open(RC_RETAINED);
        if (!rc) return false;
        const EViewport screen = {EVec4(320.0f, -264.0f, 1.0f, 1.0f), EVec4(320.0f, 264.0f, 0.0f, 0.0f)};
        rc->Viewport(&screen);
        EMat4 projection;
        projection.Ortho(-kHalfView, kHalfView, -kHalfView, kHalfView, 0.5f, 10.0f);
        rc->ProjectionMatrix(&projection);
        EMat4 identity;
        identity.Id();
        rc->ViewMatrix(&identity, 0, 0.0f);
        rc->ModelMatrixId();
        model.Draw(rc);
        EDL* const list = _pGfx->Close(rc);
        if (!list) return false;
        rend->Execute(list->m_pStart);
        _pGfx->Destroy(list);
        return true;
    }
};

TEST_F(SubModelPicturesTest, AnIndexed16BitStripAndAFloatStripDrawInsideTheirTriangles)
{
    const PictureModelPtr model = LoadPictureModel(true);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->m_subModels[0].m_subModelShaders[0].m_strips[0].nPositions, 4u) << "two corners collapsed";
    ASSERT_TRUE(DrawModel(*model));
    const PngImage png = WriteAndReadEfb("submodel-strips", kPictureWidth, kPictureHeight);
    ASSERT_TRUE(png.ok);
    const Rgb red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0};
    // The quad covers pixels x 80..240, y 198..330; the triangle's base runs
    // x 400..560 at y 330 up to its apex (480, 198).
    EXPECT_EQ(PixelOf(png, 160, 264), red) << "the quad's centre";
    EXPECT_EQ(PixelOf(png, 84, 202), red) << "near its top left";
    EXPECT_EQ(PixelOf(png, 236, 326), red) << "near its bottom right";
    EXPECT_EQ(PixelOf(png, 480, 300), green) << "inside the triangle";
    EXPECT_EQ(PixelOf(png, 410, 326), green) << "near its left base corner";
    EXPECT_EQ(PixelOf(png, 420, 210), black) << "left of the triangle's apex";
    EXPECT_EQ(PixelOf(png, 320, 264), black) << "between the two";
    EXPECT_EQ(PixelOf(png, 160, 340), black) << "below the quad";
}

TEST_F(SubModelPicturesTest, ACollapsed16BitStripDrawsWhatItsUncollapsedVerticesDraw)
{
    std::vector<uint32_t> pictures[2];
    for (const bool indexed : {true, false}) {
        const PictureModelPtr model = LoadPictureModel(indexed);
        ASSERT_NE(model, nullptr);
        GXCopyDisp(nullptr, GX_TRUE);
        ASSERT_TRUE(DrawModel(*model));
        pictures[indexed ? 0 : 1].assign(GXGetEmbeddedColorForHost(),
                                         GXGetEmbeddedColorForHost() + size_t(GX_EFB_WIDTH) * GX_EFB_HEIGHT);
        WriteAndReadEfb(indexed ? "submodel-collapsed" : "submodel-uncollapsed", kPictureWidth, kPictureHeight);
    }
    EXPECT_TRUE(pictures[0] == pictures[1]);
}

}  // namespace
