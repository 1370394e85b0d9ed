// The mirror: its reflection, what the bracket around the reflected scene
// records and does to the window's camera, the calls in the wrong state, and
// corner counts and indices it cannot hold.
#include "common/engine/graphics/EMirrorPortal.h"

#include "common/engine/graphics/E3DWindow.h"
#include "tests/common/engine/graphics/TracedRC.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Wraps the four corners in a struct so that a row of a case table can give them as nested braces.
// They run around the edge of the quadrilateral, not in strip order.
struct MirrorCorners {
    EVec3 c[4];
};

// Sets corners 0 to 3 through SetCorner and leaves the corner count alone, so the result depends
// on the count the mirror already has. The last test relies on this after giving a count of -3.
void SetMirrorCorners(EMirrorPortal& mirror, const MirrorCorners& corners)
{
    for (int i = 0; i < 4; ++i) mirror.SetCorner(i, corners.c[i]);
}

// Reduces traced commands to their names so that a whole order can be compared at once. A start
// index skips a prefix checked elsewhere; one at or past the end gives an empty list.
std::vector<std::string> NamesIn(const std::vector<TracedCommand>& commands, size_t from = 0)
{
    std::vector<std::string> names;
    for (size_t i = from; i < commands.size(); ++i) names.push_back(commands[i].name);
    return names;
}

// The state commands that open a start with a context, and that follow the camera selection in a
// stop. The lists are compared in order, so the sequence here matters.
const std::vector<std::string> kInitRCNames = {"Texture",     "SetGeometryModes", "SetRasterModes", "SetBlendMode",
                                               "ZTest",       "AlphaTest",        "SetCombineMode"};
// The commands recorded when the window is selected: last in a start, with the reflected camera,
// and first in a stop, with the restored one.
const std::vector<std::string> kSelectNames = {"RenderSurface", "Scissor",    "WindowMatrix",
                                               "Viewport",      "ViewMatrix", "ProjectionMatrix"};

// Compares without a tolerance. A camera put back from a saved copy passes, while one rebuilt by
// reflecting a second time could differ by rounding.
bool SameMatrix(const EMat4& a, const EMat4& b)
{
    for (int i = 0; i < 16; ++i) {
        if (a.d[i] != b.d[i]) return false;
    }
    return true;
}

}  // namespace

class EMirrorPortalTest : public GraphicsKindsWorld {
protected:
    void SetUp() override
    {
        GraphicsKindsWorld::SetUp();
        m_window.SetProjection(60.0f, 4.0f / 3.0f, 0.5f, 100.0f);
        m_window.SetLookAt(EVec3(0.0f, -10.0f, 1.0f), EVec3(0.0f), EVec3(0.0f, 0.0f, 1.0f));
        // Copied after SetLookAt, because this is the unreflected view that the stop tests compare
        // with.
        m_view = m_window.m_mLookAt;
        // A mirror standing in the plane y = 0, facing the camera.
        SetMirrorCorners(m_mirror, {{{-1, 0, 0}, {1, 0, 0}, {1, 0, 2}, {-1, 0, 2}}});
    }
    void TearDown() override
    {
        // The static current window is cleared before the base takes its world down; m_window is a
        // member and is still alive here.
        EWindow::ClearCurrentWindow();
        GraphicsKindsWorld::TearDown();
    }

    E3DWindow m_window;
    EMat4 m_view;
    EMirrorPortal m_mirror;
};

// The plane comes from the first three corners. For x + z = 0 the edges (0,1,0) and (1,0,-1) give
// a normal along (1,0,1), and (2,5,0) moves by -2 in both x and z to (0,5,-2). The two cases at z
// = 2 have opposite windings and the same result, since the sign of the normal cancels. Corners in
// a line have no normal, so z is mirrored about c0: 2 * 1 - 7 = -5.
TEST_F(EMirrorPortalTest, TheMirrorReflectsAcrossThePlaneOfItsFirstCorners)
{
    const struct {
        const char* what;
        MirrorCorners corners;
        EVec3 point;
        EVec3 reflected;
    } kCases[] = {
        {"the plane x = 0", {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}}, {1, 2, 3}, {-1, 2, 3}},
        {"facing straight down at z = 2", {{{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}}}, {1, 2, 3}, {1, 2, 1}},
        {"facing straight up at z = 2", {{{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}}, {1, 2, 3}, {1, 2, 1}},
        {"the plane x + z = 0", {{{0, 0, 0}, {0, 1, 0}, {1, 1, -1}, {1, 0, -1}}}, {2, 5, 0}, {0, 5, -2}},
        {"corners in a line: z flipped through c0", {{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}}, {5, 6, 7}, {5, 6, -5}},
    };
    for (const auto& c : kCases) {
        EMirrorPortal mirror;
        SetMirrorCorners(mirror, c.corners);
        // A null context is accepted: the mirror matrix is still worked out, with no commands to
        // look at.
        mirror.StartRendering(m_window, nullptr);
        const EVec3 out = c.point * mirror.GetMirrorMatrix();
        EXPECT_NEAR(out.x, c.reflected.x, 1e-5f) << c.what;
        EXPECT_NEAR(out.y, c.reflected.y, 1e-5f) << c.what;
        EXPECT_NEAR(out.z, c.reflected.z, 1e-5f) << c.what;
        // Pairs with the start so that the shared window is handed back before the next case
        // reflects it again.
        mirror.StopRendering(m_window, nullptr);
    }
}

// Compares the full order of names first. The fixed indices used further down are positions in
// that order: 2 to 5 are raster modes, blend, depth test and alpha test, 8 is the mirror's
// projection and 11 the strip.
TEST_F(EMirrorPortalTest, StartDrawsTheQuadrilateralThenSelectsTheReflectedCamera)
{
    TracedRC rc;
    m_mirror.StartRendering(m_window, rc.Get());
    const std::vector<TracedCommand> commands = rc.Commands();
    std::vector<std::string> expected = kInitRCNames;
    for (const char* name : {"Rect", "ProjectionMatrix", "ModelMatrixIndices", "GeometrySetup", "TriStrip"}) {
        expected.push_back(name);
    }
    expected.insert(expected.end(), kSelectNames.begin(), kSelectNames.end());
    EXPECT_EQ(NamesIn(commands), expected);

    EXPECT_EQ(commands[2].Int("bits"), 0x48);
    // Each operand takes two bits, the first one lowest: 2, 2, 2, 1 is binary 01 10 10 10, which
    // is 0x6A. The byte above holds the fixed alpha and is zero.
    EXPECT_EQ(commands[3].Int("word"), 0x6A) << "blend operands 2, 2, 2, 1, no fixed alpha";
    EXPECT_EQ(commands[4].Int("enable"), 1);
    EXPECT_EQ(commands[4].Int("method"), 1);
    EXPECT_EQ(commands[5].Int("enable"), 0);
    EXPECT_EQ(commands[5].Int("method"), 5);
    // The mirror's own projection: 45 degrees scaled by the screen's height over its width.
    const float screenFov = 45.0f * float(_pGfx->GetScreenYSize()) / float(_pGfx->GetScreenXSize());
    // Element 5 of the projection is one over the tangent of half the vertical angle, and
    // 0.017453292 turns degrees into radians. A 640 by 480 screen, for example, gives 33.75
    // degrees and about 3.30.
    EXPECT_NEAR(commands[8].Floats("m")[5], 1.0f / std::tan(screenFov * 0.5f * 0.017453292f), 1e-4f);
    const TracedCommand& strip = commands[11];
    EXPECT_EQ(strip.Int("n"), 4);
    // A strip's second triangle uses vertices 1, 2 and 3. Corners left in edge order would make it
    // overlap the first triangle and leave part of the quadrilateral uncovered.
    const std::vector<std::vector<float>> v = strip.AllFloats("v");
    ASSERT_EQ(v.size(), 4u);
    // Around the edge in, a strip out: the last two corners swap.
    EXPECT_EQ(v[2], (std::vector<float>{-1.0f, 0.0f, 2.0f, 1.0f}));
    EXPECT_EQ(v[3], (std::vector<float>{1.0f, 0.0f, 2.0f, 1.0f}));

    // The eye at y = −10 is seen from behind the mirror, at y = +10.
    EXPECT_NEAR(m_window.GetLookPos().y, 10.0f, 1e-4f);
    EXPECT_TRUE(m_mirror.IsRendering());
}

// Starts do not nest: one stop ends the bracket however often start was called, and a further stop
// does nothing.
TEST_F(EMirrorPortalTest, ASecondStartChangesNothing)
{
    TracedRC rc;
    m_mirror.StartRendering(m_window, rc.Get());
    // A reflection is its own inverse, so a second start that reflected again would bring back the
    // original view. Saving the matrix after the first start makes that visible.
    const EMat4 reflected = m_window.m_mLookAt;
    const size_t recorded = rc.Commands().size();
    m_mirror.StartRendering(m_window, rc.Get());
    EXPECT_EQ(rc.Commands().size(), recorded);
    EXPECT_TRUE(SameMatrix(m_window.m_mLookAt, reflected)) << "the camera is not reflected back";
    m_mirror.StopRendering(m_window, rc.Get());
    EXPECT_TRUE(SameMatrix(m_window.m_mLookAt, m_view));

    rc.Clear();
    m_mirror.StopRendering(m_window, rc.Get());
    EXPECT_TRUE(rc.Commands().empty()) << "a stop while not rendering records nothing";
}

TEST_F(EMirrorPortalTest, WithoutAShaderStopRestoresTheCameraAndClearsDepthOnly)
{
    TracedRC rc;
    m_mirror.StartRendering(m_window, rc.Get());
    // Drops what the start recorded, so that the indices below count from the stop's first
    // command.
    rc.Clear();
    m_mirror.StopRendering(m_window, rc.Get());
    EXPECT_TRUE(SameMatrix(m_window.m_mLookAt, m_view));
    EXPECT_NEAR(m_window.GetLookPos().y, -10.0f, 1e-5f);
    EXPECT_FALSE(m_mirror.IsRendering());

    const std::vector<TracedCommand> commands = rc.Commands();
    std::vector<std::string> expected = kSelectNames;
    expected.insert(expected.end(), kInitRCNames.begin(), kInitRCNames.end());
    // Must hold before the prefix is cut out with iterators, which may not run past the end.
    ASSERT_GE(commands.size(), expected.size());
    EXPECT_EQ(NamesIn(std::vector<TracedCommand>(commands.begin(), commands.begin() + long(expected.size()))), expected);
    // Past the known prefix only two facts are checked, a Rect present and a TriStrip absent, so
    // the clear's other state commands may change without breaking this test.
    const std::vector<std::string> rest = NamesIn(commands, expected.size());
    EXPECT_NE(std::find(rest.begin(), rest.end(), "Rect"), rest.end()) << "the depth is cleared";
    EXPECT_EQ(std::find(rest.begin(), rest.end(), "TriStrip"), rest.end()) << "no surface is drawn";
}

TEST_F(EMirrorPortalTest, WithAShaderStopDrawsTheMirrorSurfaceLast)
{
    // The shader has to be registered before the mirror looks it up by its id.
    StartKinds({KindEntry("shaders", "mirror", ShaderEntry(OnePass(0)))});
    // Declared outside the inner scope because the traced context and the mirror both end there,
    // while the checks come after it.
    std::vector<TracedCommand> commands;
    {
        EMirrorPortal mirror;  // its shader reference goes before the world checks
        SetMirrorCorners(mirror, {{{-1, 0, 0}, {1, 0, 0}, {1, 0, 2}, {-1, 0, 2}}});
        mirror.SetMirrorShader(Id("mirror"));
        TracedRC rc;
        mirror.StartRendering(m_window, rc.Get());
        rc.Clear();
        mirror.StopRendering(m_window, rc.Get());
        commands = rc.Commands();
    }
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().name, "TriStrip");
    // Searching from the back finds the depth state in force for the final strip: tested with
    // method 2 and not written.
    const auto lastZTest = std::find_if(commands.rbegin(), commands.rend(), [](const TracedCommand& c) {
        return c.name == "ZTest";
    });
    ASSERT_NE(lastZTest, commands.rend());
    EXPECT_EQ(lastZTest->Int("method"), 2);
    EXPECT_EQ(lastZTest->Int("write"), 0);
}

TEST_F(EMirrorPortalTest, CornerCountsAndIndicesOutsideTheQuadrilateralAreKeptOut)
{
    EMirrorPortal mirror;
    SetMirrorCorners(mirror, {{{-1, 0, 0}, {1, 0, 0}, {1, 0, 2}, {-1, 0, 2}}});
    // Index 4 is one past the last corner and -1 one before the first. Both calls are dropped, so
    // corners 0 and 1 keep their values below.
    mirror.SetCorner(4, EVec3(99.0f));
    mirror.SetCorner(-1, EVec3(99.0f));
    // A count of 9 still leads to a strip of four vertices, the number the mirror can hold.
    mirror.SetNumCorners(9);
    TracedRC rc;
    mirror.StartRendering(m_window, rc.Get());
    const std::vector<TracedCommand> strips = rc.Named("TriStrip");
    ASSERT_EQ(strips.size(), 1u);
    const std::vector<std::vector<float>> v = strips[0].AllFloats("v");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], (std::vector<float>{-1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(v[1], (std::vector<float>{1.0f, 0.0f, 0.0f, 1.0f}));
    mirror.StopRendering(m_window, rc.Get());

    EMirrorPortal none;
    // The count is set before the corners, so the corner calls that follow have no corner to fill.
    // The strip is still drawn, and its first vertex is zero even in the fourth component, where a
    // built corner has 1.
    none.SetNumCorners(-3);
    SetMirrorCorners(none, {{{-1, 0, 0}, {1, 0, 0}, {1, 0, 2}, {-1, 0, 2}}});
    // The context is reused, so the first mirror's strip must go or two would be found.
    rc.Clear();
    none.StartRendering(m_window, rc.Get());
    const std::vector<TracedCommand> empty = rc.Named("TriStrip");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].AllFloats("v")[0], (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f})) << "no corner was built";
    none.StopRendering(m_window, rc.Get());
}
