// Custom controls: the placeholder's box, pictures and masks with their
// stencil, depth and centred rectangle, the 3D showcase's box and the
// user-draw callback's parameters, each found by the control's name.
#include "common/base/core/EMat4.h"
#include "common/base/core/StoredRecord.h"
#include "target/game/app/KelViewer.h"
#include "target/game/animation/CUnlockDisplay.h"
#include "target/game/kelauxpculmgl/KelAuxGeoLayout.h"
#include "target/game/kelauxpculmgl/KelAuxText.h"
#include "target/game/ui/core/UISingletons.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"
#include "tests/target/game/ui/targets/UITestTarget.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// A placeholder of count triangles whose vertices are taken in turn from xy.
struct Placeholder {
    // Float i goes to triangle i / 6 at index i % 6, so float 7 is the second float of the second
    // triangle. This needs a stored triangle to be exactly six floats; a larger one would send the
    // writes past the buffer. A short xy list repeats, and it may not be empty unless count is
    // zero.
    Placeholder(const std::vector<float>& xy, uint32_t count)
        : bytes(size_t(count) * KelAuxTriangleLayout::kStoredSize)
    {
        for (size_t i = 0; i < bytes.size() / sizeof(float); ++i)
            StoredSetAt<KelAuxTriangleLayout, KelAuxTriangleLayout::afXY>(
                bytes.data() + i / 6 * KelAuxTriangleLayout::kStoredSize, uint32_t(i % 6), xy[i % xy.size()]);
        KelAuxResolvedUnit unit;
        // The unit points into this object's own bytes, so the placeholder has to stay alive, and
        // must not be copied, while its shape is in use.
        unit.pPrims = bytes.data();
        unit.nPrims = count;
        shape.units.push_back(unit);
    }
    std::vector<uint8_t> bytes;
    KelAuxResolvedShape shape;
};

// Two triangles over (10, 20)..(50, 80); the sixth vertex lies outside and
// must not count.
const std::vector<float> kQuad = {10, 20, 50, 20, 50, 80, 10, 20, 10, 80, 500, 500};

// Holds copies of the values the callback was given, because the parameter block loses its corner
// pointers once the call is over.
struct CallbackSeen {
    int calls = 0;
    EVec2 tl, br;
    EVec4 scale, translation;
    ERC* rc = nullptr;
};
CallbackSeen sCallbackSeen;

// A target drawing the user area "cb", as a screen hands its callback over.
class UserDrawTarget : public UITestTarget {
public:
    UserDrawTarget() : UITestTarget("UserDrawTarget")
    {
        // The null pointer only tells makeFunctor which functor type to build. The functor is
        // bound to this object, so the target must outlive any drawing of "cb".
        m_userDrawCBFtor = new UIUserDrawFunctor(
            makeFunctor(static_cast<UIUserDrawFunctor*>(nullptr), *this, &UserDrawTarget::DrawArea));
        UIUserDrawCBTable::Instance()->InstallEntry("cb", m_userDrawCBFtor, m_className);
    }
    void DrawArea(ERC* rc, structDrawCBparams* p)
    {
        ++sCallbackSeen.calls;
        sCallbackSeen.rc = rc;
        sCallbackSeen.tl = *p->TL;
        sCallbackSeen.br = *p->BR;
        sCallbackSeen.scale = *p->nColourScale;
        sCallbackSeen.translation = *p->nColourTranslate;
    }
};

class KelAuxCustomControlTest : public KelAuxWorld {
protected:
    // An ASSERT that fails here ends SetUp early, but gtest still runs TearDown, so TearDown has
    // to cope with a half-built fixture.
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        m_rc.emplace();
        m_shader = MakeParagraphIconShader();
        ASSERT_NE(m_shader, nullptr);
        // Held here as well, so the registry's releases leave it to TearDown.
        m_shader->AddRef();
        // One shader stands under three names, so the tests can tell lookups apart while every
        // picture draws the same way.
        for (const char* name : {"maskAdd", "maskSub", "picture"})
            ASSERT_TRUE(UI2D::Instance()->InstallEntry(name, m_shader, "KelAuxCustomControlTest", 0));
        ASSERT_TRUE(UI3D::Instance()->InstallEntry("showcase", 1, 2, 3, "KelAuxCustomControlTest", 0));
        m_userDraw.emplace();
        sCallbackSeen = {};
        _gpKelViewer = &m_viewer;
        // Movie units scaled by 2 and moved by (100, 50); the projection
        // takes them to the screen's 0..1.
        vertexMatrix = KelAuxIdentityMatrix();
        vertexMatrix.d[0] = 2.0f;
        vertexMatrix.d[5] = 2.0f;
        vertexMatrix.d[12] = 100.0f;
        vertexMatrix.d[13] = 50.0f;
        // Screen x is x / 640 + 0.125 and screen y is y / 448 + 0.25. A movie x of 10 becomes 2 x
        // 10 + 100 = 120 and then 0.3125. The two offsets differ, so mixing up the axes would
        // show.
        EMat4 projection = KelAuxIdentityMatrix();
        projection.d[0] = 1.0f / 640.0f;
        projection.d[5] = 1.0f / 448.0f;
        projection.d[12] = 0.125f;
        projection.d[13] = 0.25f;
        m_viewer.SetNormalizedProjectionForTest(projection);
    }
    void TearDown() override
    {
        // The global points at a member of this fixture and would dangle after the test.
        _gpKelViewer = nullptr;
        m_userDraw.reset();
        ShutdownUITablesForTest();
        m_rc.reset();
        // Gives back the reference SetUp added, after the tables have dropped theirs. The pointer
        // is null if SetUp stopped before the shader was made.
        if (m_shader) m_shader->SafeDelete();
        // The mask counts, colour transform and matrix are globals that outlive the fixture; one
        // test ends with iUseStencil still at 1.
        iUseStencil = 0;
        iUseStencilCCR = 0;
        std::fill(colourScale, colourScale + 4, 1.0f);
        std::fill(colourTranslate, colourTranslate + 4, 0.0f);
        KelAuxPCUlmGL_VertexMatrixId();
        KelAuxWorld::TearDown();
    }

    // The control takes plain char pointers, hence the casts. The tests pass string literals, so
    // the call must not write to either name.
    void Render(const char* type, const char* target, Placeholder& placeholder)
    {
        customControlRender(const_cast<char*>(type), const_cast<char*>(target), &placeholder.shape, nullptr);
    }
    // The depth of each picture drawn since the last look.
    std::vector<float> Depths()
    {
        std::vector<float> depths;
        for (const TracedCommand& c : m_rc->Named("RectListRot")) depths.push_back(c.Float("depth"));
        m_rc->Clear();
        return depths;
    }

    std::optional<KelAuxTracedRC> m_rc;
    // The lookup is dereferenced unchecked, so "showcase" must be installed first, as SetUp does.
    static CUnlockDisplay& Display() { return *UI3D::Instance()->GetDisplayObject("showcase"); }

    ERShader* m_shader = nullptr;
    KelViewer m_viewer;
    std::optional<UserDrawTarget> m_userDraw;
};

TEST_F(KelAuxCustomControlTest, MaskedPicturesTestTheStencilAndTheMasksBalance)
{
    // The adding mask raises iUseStencilCCR to 1, both pictures draw under it, and the subtracting
    // mask brings it back to 0. A full path and a bare name reach the same picture, so only the
    // part after the last slash counts.
    Placeholder quad(kQuad, 2);
    Render("CCRMA", "_level0/maskAdd", quad);
    EXPECT_EQ(iUseStencilCCR, 1);
    Render("CCR2D", "_level0/a/picture", quad);
    Render("CCR2D", "picture", quad);
    Render("CCRMS", "_level0/maskSub", quad);
    EXPECT_EQ(iUseStencilCCR, 0);
    // One stencil and depth-test pair for each of the four Render calls: the two masks share one
    // setting, and the two pictures the other.
    const std::vector<std::string> masked = {
        "Stencil(2, 0, 1)", "ZTest(true, 1, 0, 0)", "Stencil(1, 0, 1)", "ZTest(true, 4, 1, 0)",
        "Stencil(1, 0, 1)", "ZTest(true, 4, 1, 0)", "Stencil(2, 0, 1)", "ZTest(true, 1, 0, 0)",
    };
    EXPECT_EQ(KelAuxTracingRC::sCalls, masked);
    // The subtracting mask is already at the unmasked depth 0.5, which fits a count that is
    // lowered before the depth is chosen.
    EXPECT_EQ(Depths(), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.5f}));

    // The masks of ordinary shapes count in iUseStencil, apart from the custom controls' own
    // count. A picture respects them too, at the masked depth 0.25 but with ZTest 5 where a custom
    // mask gives 4.
    struct Case {
        int32_t geometryMask;
        std::vector<std::string> calls;
        float depth;
    };
    const Case cases[] = {
        {0, {"Stencil(1, 0, 0)", "ZTest(false, 2, 0, 0)"}, 0.5f},
        {1, {"Stencil(1, 0, 1)", "ZTest(true, 5, 1, 0)"}, 0.25f},
    };
    for (const Case& c : cases) {
        iUseStencil = c.geometryMask;
        KelAuxTracingRC::sCalls.clear();
        Render("CCR2D", "picture", quad);
        EXPECT_EQ(KelAuxTracingRC::sCalls, c.calls) << c.geometryMask;
        EXPECT_EQ(Depths(), std::vector<float>{c.depth}) << c.geometryMask;
    }
}

TEST_F(KelAuxCustomControlTest, APictureIsOneRectangleAboutItsCentreInTheTransformsColour)
{
    // Alpha, red, green, blue.
    const float scale[4] = {1.0f, 0.5f, 0.25f, 2.0f};
    const float translate[4] = {0.0f, 0.25f, 0.5f, 0.0f};
    std::copy(scale, scale + 4, colourScale);
    std::copy(translate, translate + 4, colourTranslate);
    Placeholder quad(kQuad, 2);
    // Six floats for two triangles: the second repeats the first, and the box is the same as for
    // one.
    Placeholder centred({-10, -20, 10, -20, 10, 20}, 2);
    // Box (10, 20)..(50, 80): half 20 by 30, the matrix moved by 2 x (30, 50).
    // Box (-10, -20)..(10, 20) is centred already.
    struct Case {
        Placeholder* placeholder;
        std::vector<float> record;
    };
    // The record starts with the rectangle about its centre. Its last eight values are an x row
    // and a y row with the translation in third place: for the first box 100 + 2 x 30 = 160 and 50
    // + 2 x 50 = 150, then projected.
    const Case cases[] = {
        {&quad,
         {-20, -30, 20, 30, 0, 1, 1, 0, 2.0f / 640, 0, 160.0f / 640 + 0.125f, 0, 0, 2.0f / 448,
          150.0f / 448 + 0.25f, 0}},
        {&centred,
         {-10, -20, 10, 20, 0, 1, 1, 0, 2.0f / 640, 0, 100.0f / 640 + 0.125f, 0, 0, 2.0f / 448, 50.0f / 448 + 0.25f,
          0}},
    };
    for (const Case& c : cases) {
        Render("CCR2D", "picture", *c.placeholder);
        const std::vector<TracedCommand> rects = m_rc->Named("RectListRot");
        ASSERT_EQ(rects.size(), 1u);
        const std::vector<float> record = rects[0].Floats("r");
        ASSERT_EQ(record.size(), 16u);
        for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(record[i], c.record[i], 1e-5f) << i;
        // Scale plus translation, now with alpha last: red 0.5 + 0.25, green 0.25 + 0.5, blue 2.0
        // clamped to 1, alpha 1.
        EXPECT_EQ(rects[0].Floats("color"), (std::vector<float>{0.75f, 0.75f, 1.0f, 1.0f}));
        m_rc->Clear();
    }
    EXPECT_EQ(vertexMatrix.d[12], 100.0f) << "the movie's matrix is left as it was";
}

TEST_F(KelAuxCustomControlTest, AShowcaseTakesTheNormalizedCornersAndACallbackTheMatrixCorners)
{
    // The global arrays start with alpha, the callback's vectors with red. Index 1 is therefore
    // scale.x below, and index 3 is translation.z.
    colourScale[1] = 0.5f;
    colourTranslate[3] = 0.25f;
    Placeholder quad(kQuad, 2);
    Render("CCR3D", "_level0/menu/showcase", quad);
    const CUnlockDisplay::Box box = Display().GetDisplayBox();
    // The corners (10, 20) and (50, 80) go through the matrix to (120, 90) and (200, 210). The
    // showcase gets them projected as well; the callback gets them as they are here.
    EXPECT_FLOAT_EQ(box.left, 120.0f / 640 + 0.125f);
    EXPECT_FLOAT_EQ(box.top, 90.0f / 448 + 0.25f);
    EXPECT_FLOAT_EQ(box.right, 200.0f / 640 + 0.125f);
    EXPECT_FLOAT_EQ(box.bottom, 210.0f / 448 + 0.25f);

    Render("CCRCB", "_level0/menu/cb", quad);
    ASSERT_EQ(sCallbackSeen.calls, 1);
    EXPECT_EQ(sCallbackSeen.rc, m_rc->Get());
    EXPECT_EQ(sCallbackSeen.tl.x, 120.0f);
    EXPECT_EQ(sCallbackSeen.tl.y, 90.0f);
    EXPECT_EQ(sCallbackSeen.br.x, 200.0f);
    EXPECT_EQ(sCallbackSeen.br.y, 210.0f);
    EXPECT_EQ(sCallbackSeen.scale.x, 0.5f);
    EXPECT_EQ(sCallbackSeen.translation.z, 0.25f);
    EXPECT_EQ(s_drawCBparams.TL, nullptr) << "the parameters name the call's own corners";
}

TEST_F(KelAuxCustomControlTest, APlaceholderWithFewerVerticesSpansWhatItHas)
{
    // One triangle has three vertices, so the box must come from those and not from the five a
    // quad offers: 2 x 30 + 100 = 160 and 2 x 60 + 50 = 170.
    Placeholder triangle({10, 20, 30, 20, 30, 60}, 1);
    Render("CCR3D", "showcase", triangle);
    EXPECT_FLOAT_EQ(Display().GetDisplayBox().right, 160.0f / 640 + 0.125f);
    EXPECT_FLOAT_EQ(Display().GetDisplayBox().bottom, 170.0f / 448 + 0.25f);
}

TEST_F(KelAuxCustomControlTest, NothingIsDrawnWithoutAShapeANameOrAKnownType)
{
    Placeholder quad(kQuad, 2);
    // With a count of zero there are no bytes to fill, so this shape has a unit but no triangles.
    Placeholder empty({0}, 0);
    KelAuxResolvedShape noUnits;
    customControlRender(const_cast<char*>("CCRMA"), const_cast<char*>("maskAdd"), nullptr, nullptr);
    customControlRender(const_cast<char*>("CCRMA"), const_cast<char*>("maskAdd"), &noUnits, nullptr);
    Render("CCRMA", "maskAdd", empty);
    // The type is known but the name is not. A mask among these must not touch the count, or later
    // pictures would be drawn as masked.
    for (const char* type : {"CCR2D", "CCRMA", "CCRMS", "CCR3D", "CCRCB"}) Render(type, "_level0/nobody", quad);
    Render("CCRXX", "picture", quad);
    EXPECT_EQ(iUseStencilCCR, 0);
    EXPECT_TRUE(KelAuxTracingRC::sCalls.empty());
    EXPECT_TRUE(Depths().empty());
    EXPECT_FLOAT_EQ(Display().GetDisplayBox().right, 0.6f) << "the showcase keeps the box it was installed with";
    EXPECT_EQ(sCallbackSeen.calls, 0);
}

TEST(KelAuxUnlockDisplay, AnEmptyBoxKeepsAHundredthOfTheScreen)
{
    CUnlockDisplay display;
    // Left and right are equal, so right moves to 0.4 + 0.01. The height of 0.2 is enough and
    // stays.
    display.SetDisplayBox(0.4f, 0.4f, 0.4f, 0.6f);
    EXPECT_FLOAT_EQ(display.GetDisplayBox().right, 0.41f);
    EXPECT_FLOAT_EQ(display.GetDisplayBox().bottom, 0.6f);
}

}  // namespace
