// The 3-D window: projections and the fade distance, the frustum tests,
// screen and world conversions, the screen trapezoid on a plane, Quad, and
// what Select records.
#include "common/engine/graphics/E3DWindow.h"

#include "common/base/core/EBound.h"
#include "tests/common/engine/graphics/RCWorld.h"
#include "tests/common/engine/graphics/TracedRC.h"

#include <cmath>
#include <limits>

namespace {

// Compares each component by itself against an absolute tolerance.
void ExpectVec3Near(const EVec3& v, float x, float y, float z, float tolerance = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

}  // namespace

class E3DWindowTest : public RCWorld {
protected:
    void SetUp() override
    {
        RCWorld::SetUp();
        // A fixed size makes the pixel values recorded by Select predictable.
        _pGfx->SetScreenSize(640, 480);
    }
    void TearDown() override
    {
        // Select leaves a pointer to the window it was called on, and the tests' windows are
        // locals that are gone by now.
        EWindow::ClearCurrentWindow();
        // The size goes back before the base class tears its own state down.
        _pGfx->SetScreenSize(m_screen[0], m_screen[1]);
        RCWorld::TearDown();
    }

    // The eye at the origin looking along +y with z up, 90 degrees square,
    // near 1, far 101: at depth y the view spans ±y in x and z.
    static void LookAlongY(E3DWindow& window, float nearPlane = 1.0f)
    {
        window.SetProjection(90.0f, 1.0f, nearPlane, 101.0f);
        window.SetLookAt(EVec3(0.0f), EVec3(0.0f, 1.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
    }

    // Read while the fixture is constructed, before SetUp changes the size, so it holds the values
    // to restore.
    int m_screen[2] = {_pGfx->GetScreenXSize(), _pGfx->GetScreenYSize()};
};

TEST_F(E3DWindowTest, APerspectiveProjectionMapsNearToMinusOneAndFarToZero)
{
    E3DWindow window;
    window.SetProjection(90.0f, 1.0f, 1.0f, 101.0f);
    const EMat4& p = window.m_mProjection;
    EXPECT_NEAR(p[0][0], 1.0f, 1e-6f);
    EXPECT_NEAR(p[1][1], 1.0f, 1e-6f);
    // A point at depth d gets clip z = 0.01d - 1.01 and w = d. Depth 1 gives -1 / 1 = -1, and
    // depth 101 gives 0 / 101 = 0.
    EXPECT_FLOAT_EQ(p[2][2], -0.01f);
    EXPECT_FLOAT_EQ(p[3][2], -1.01f);
    EXPECT_EQ(p[2][3], -1.0f);
    EXPECT_EQ(p[3][3], 0.0f);
    float right = 0.0f, bottom = 0.0f;
    window.GetFOVLengths(&right, &bottom);
    // The lengths are the half extents of the view at depth 1, hence the reciprocals of the two
    // scales; at 90 degrees both are 1.
    EXPECT_FLOAT_EQ(right, 1.0f / p[0][0]);
    EXPECT_FLOAT_EQ(bottom, 1.0f / p[1][1]);

    window.SetLookAt(EVec3(0.0f), EVec3(0.0f, 1.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
    EVec3 atNear, atFar;
    ASSERT_TRUE(window.TransformToScreen(EVec3(0.0f, 1.0f, 0.0f), atNear, 0.0f));
    ASSERT_TRUE(window.TransformToScreen(EVec3(0.0f, 101.0f, 0.0f), atFar, 0.0f));
    EXPECT_NEAR(atNear.z, -1.0f, 1e-6f);
    EXPECT_NEAR(atFar.z, 0.0f, 1e-6f);
}

TEST_F(E3DWindowTest, TheFadeDistanceIsTheNearPlaneUpTo3Point2)
{
    // The fade distance is the smaller of the near plane and 3.2, so a near plane of 10 still
    // fades from 3.2.
    const struct {
        float nearPlane;
        float fade;
    } kCases[] = {{1.0f, 1.0f}, {3.2f, 3.2f}, {10.0f, 3.2f}};
    for (const auto& c : kCases) {
        E3DWindow window;
        window.SetProjection(60.0f, 1.5f, c.nearPlane, 200.0f);
        EXPECT_EQ(window.m_fadePlane, c.fade) << "near " << c.nearPlane;
        EXPECT_EQ(window.m_nearPlane, c.nearPlane);
    }
}

TEST_F(E3DWindowTest, NearEqualToFarGivesInfinitiesUnguarded)
{
    E3DWindow window;
    // The depth terms divide by far minus near, here zero. Floating-point division then yields an
    // infinity, and the test records that callers get it as it is.
    window.SetProjection(90.0f, 1.0f, 5.0f, 5.0f);
    EXPECT_TRUE(std::isinf(window.m_mProjection[2][2]));
    // The same for a width of zero, with left and right both 0.
    window.SetOrthoProjection(0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(std::isinf(window.m_mProjection[0][0]));
}

TEST_F(E3DWindowTest, PointsProjectIntoInputCoordinatesOnlyInFrontOfTheEye)
{
    E3DWindow window;
    LookAlongY(window);
    // Input coordinates run from 0 to 1 with y downwards. For (5, 10, 0), x / depth = 0.5 and (0.5
    // + 1) / 2 = 0.75. For (0, 10, 5) the height gives (1 - 0.5) / 2 = 0.25.
    const struct {
        EVec3 p;
        bool projected;
        float x, y;
    } kCases[] = {
        {{0.0f, 10.0f, 0.0f}, true, 0.5f, 0.5f},
        {{5.0f, 10.0f, 0.0f}, true, 0.75f, 0.5f},
        {{0.0f, 10.0f, 5.0f}, true, 0.5f, 0.25f},
        {{5.0f, 0.0f, 3.0f}, false, 0, 0},  // on the eye plane: clip w is 0
        {{0.0f, -10.0f, 0.0f}, false, 0, 0},
    };
    for (const auto& c : kCases) {
        // The -7 shows that a point which can't be projected leaves the output untouched.
        EVec2 out(-7.0f, -7.0f);
        EXPECT_EQ(window.TransformToScreen(c.p, out), c.projected) << c.p.x << "," << c.p.y << "," << c.p.z;
        EXPECT_NEAR(out.x, c.projected ? c.x : -7.0f, 1e-6f);
        EXPECT_NEAR(out.y, c.projected ? c.y : -7.0f, 1e-6f);
    }
}

TEST_F(E3DWindowTest, ScreenPointsGiveUnitRaysUpToTheViewportEdgeInclusive)
{
    E3DWindow window;
    LookAlongY(window);
    // A ray through the middle of a viewport edge leaves at 45 degrees, such as (1, 1, 0), and has
    // components of sqrt(0.5) once it has unit length.
    const float h = std::sqrt(0.5f);
    const struct {
        EVec2 screen;
        bool inside;
        EVec3 dir;
    } kCases[] = {
        {{0.5f, 0.5f}, true, {0.0f, 1.0f, 0.0f}},
        {{0.0f, 0.5f}, true, {-h, h, 0.0f}},  // nx = -1
        {{1.0f, 0.5f}, true, {h, h, 0.0f}},   // nx = +1
        {{0.5f, 0.0f}, true, {0.0f, h, h}},   // top
        {{-0.01f, 0.5f}, false, {9.0f, 9.0f, 9.0f}},
        {{0.5f, 1.01f}, false, {9.0f, 9.0f, 9.0f}},
    };
    for (const auto& c : kCases) {
        // A refused point must leave these nines in place, as the last two cases expect.
        EVec3 dir(9.0f);
        EXPECT_EQ(window.TransformToWorld(c.screen, dir), c.inside) << c.screen.x << "," << c.screen.y;
        ExpectVec3Near(dir, c.dir.x, c.dir.y, c.dir.z);
    }
}

TEST_F(E3DWindowTest, BoxesAreCulledByEachPlaneAndMarkedNearTheEye)
{
    E3DWindow window;
    LookAlongY(window);
    // Test returns 1 for a box outside the view and 0 for one that is clear or merely crosses a
    // side plane. A box starting nearer than the fade distance, which is 1 here, gives 2, and one
    // that also straddles the eye plane gives 6, so 4 is added to the 2. TestAsRect rejects only
    // the left and right boxes; those above, below, too near or too far pass it.
    const struct {
        const char* what;
        EBound3 box;
        int test;
        int rect;
    } kCases[] = {
        {"straddles the eye plane, reaches past near", {{-0.5f, -1.0f, -0.5f}, {0.5f, 20.0f, 0.5f}}, 6, 0},
        {"beyond the fade distance", {{-0.5f, 5.0f, -0.5f}, {0.5f, 6.0f, 0.5f}}, 0, 0},
        {"starts inside the fade distance", {{-0.5f, 0.5f, -0.5f}, {0.5f, 6.0f, 0.5f}}, 2, 0},
        {"wholly nearer than near", {{-0.1f, 0.2f, -0.1f}, {0.1f, 0.5f, 0.1f}}, 1, 0},
        {"wholly beyond far", {{-0.5f, 102.0f, -0.5f}, {0.5f, 110.0f, 0.5f}}, 1, 0},
        {"left", {{-30.0f, 10.0f, -1.0f}, {-20.0f, 11.0f, 1.0f}}, 1, 1},
        {"right", {{20.0f, 10.0f, -1.0f}, {30.0f, 11.0f, 1.0f}}, 1, 1},
        {"above: out in depth and height, not in x and y", {{-1.0f, 10.0f, 20.0f}, {1.0f, 11.0f, 30.0f}}, 1, 0},
        {"below", {{-1.0f, 10.0f, -30.0f}, {1.0f, 11.0f, -20.0f}}, 1, 0},
        {"across the left plane", {{-12.0f, 10.0f, -1.0f}, {-8.0f, 11.0f, 1.0f}}, 0, 0},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(window.Test(c.box), c.test) << c.what;
        EXPECT_EQ(window.TestAsRect(c.box), c.rect) << c.what;
    }
}

TEST_F(E3DWindowTest, ASphereTouchingAPlaneFromOutsideIsNotOutside)
{
    E3DWindow window;
    LookAlongY(window);
    const EVec3 centre(-20.0f, 10.0f, 0.0f);
    // The radius is taken from the window's own plane, so the touching case is exact and not at
    // the mercy of rounding in a hand-worked value.
    const EVec4& left = window.m_clipPlanes[0];
    const float distance = left.x * centre.x + left.y * centre.y + left.z * centre.z + left.w;
    // Plane normals point out of the view, so a positive distance means the centre lies outside.
    ASSERT_GT(distance, 0.0f);
    EXPECT_EQ(window.Test(EBoundSphere(centre, distance)), 0);
    // The next smaller float is enough to put the sphere outside, which pins the comparison down
    // to a single step.
    EXPECT_EQ(window.Test(EBoundSphere(centre, std::nextafter(distance, 0.0f))), 1);

    // Depth 0.5 against near 1: reached by a radius of 0.5, not of 0.4.
    EXPECT_EQ(window.Test(EBoundSphere(EVec3(0.0f, 0.5f, 0.0f), 0.5f)), 0);
    EXPECT_EQ(window.Test(EBoundSphere(EVec3(0.0f, 0.5f, 0.0f), 0.4f)), 1);
    // The far plane is at 101: a radius of 4 reaches back from 105 to exactly 101, while 3.9 stops
    // at 101.1.
    EXPECT_EQ(window.Test(EBoundSphere(EVec3(0.0f, 105.0f, 0.0f), 4.0f)), 0);
    EXPECT_EQ(window.Test(EBoundSphere(EVec3(0.0f, 105.0f, 0.0f), 3.9f)), 1);
}

TEST_F(E3DWindowTest, HalfFrustumsKeepTheTriangleOnTheirSideOfTheDiagonal)
{
    // Both spheres sit halfway out in x and z at depth 10. With a radius of 0.1 they are well
    // clear of the diagonal, which runs from upper left to lower right.
    const EBoundSphere upperRight(EVec3(5.0f, 10.0f, 5.0f), 0.1f);
    const EBoundSphere lowerLeft(EVec3(-5.0f, 10.0f, -5.0f), 0.1f);
    const struct {
        int type;
        int upperRight, lowerLeft;
    } kCases[] = {{1, 0, 0}, {2, 0, 1}, {3, 1, 0}};
    // Type 1 keeps both spheres, type 2 only the upper right one and type 3 only the lower left
    // one.
    for (const auto& c : kCases) {
        E3DWindow window;
        LookAlongY(window);
        window.SetFrustumType(c.type);
        EXPECT_EQ(window.Test(upperRight), c.upperRight) << "type " << c.type;
        EXPECT_EQ(window.Test(lowerLeft), c.lowerLeft) << "type " << c.type;
    }
}

TEST_F(E3DWindowTest, SettingTheCurrentFrustumTypeRebuildsNothing)
{
    E3DWindow window;
    LookAlongY(window);
    const EVec4 marker(1.0f, 2.0f, 3.0f, 4.0f);
    // A plane no camera setup here would produce. It survives only if the planes are not computed
    // again.
    window.m_clipPlanes[0] = marker;
    // A new window already has the full type, so this call changes nothing.
    window.SetFrustumType(E3DWindow::kFrustumFull);
    EXPECT_EQ(window.m_clipPlanes[0], marker);
    window.SetFrustumType(E3DWindow::kFrustumUpperRight);
    EXPECT_NE(window.m_clipPlanes[0], marker);
    // A triangle has one side fewer than the full view, so two of the plane slots hold the same
    // diagonal.
    EXPECT_EQ(window.m_clipPlanes[3], window.m_clipPlanes[0]);
}

TEST_F(E3DWindowTest, BothLookAtFormsDeriveTheSameCamera)
{
    E3DWindow byPoints, byMatrix;
    byPoints.SetProjection(60.0f, 1.3f, 1.0f, 50.0f);
    byMatrix.SetProjection(60.0f, 1.3f, 1.0f, 50.0f);
    byPoints.SetLookAt(EVec3(3.0f, -4.0f, 2.0f), EVec3(0.0f, 0.0f, 1.0f), EVec3(0.0f, 0.0f, 1.0f));
    EMat4 view;
    view.LookAt(EVec3(3.0f, -4.0f, 2.0f), EVec3(0.0f, 0.0f, 1.0f), EVec3(0.0f, 0.0f, 1.0f));
    byMatrix.SetLookAt(view);

    ExpectVec3Near(byPoints.GetLookPos(), 3.0f, -4.0f, 2.0f);
    // Target minus eye: (0, 0, 1) - (3, -4, 2).
    EVec3 dir = EVec3(-3.0f, 4.0f, -1.0f);
    dir.Normalize();
    ExpectVec3Near(byPoints.GetLookDir(), dir.x, dir.y, dir.z);
    ExpectVec3Near(byMatrix.GetLookPos(), 3.0f, -4.0f, 2.0f);
    ExpectVec3Near(byMatrix.GetLookDir(), dir.x, dir.y, dir.z);
    // The planes must agree as well as the position and direction, since culling reads them and
    // not the view matrix.
    for (int p = 0; p < E3DWindow::kNumClipPlanes; ++p) {
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(byPoints.m_clipPlanes[p][i], byMatrix.m_clipPlanes[p][i], 1e-5f);
    }
    EVec2 screen;
    // The point looked at must land in the centre of the screen.
    ASSERT_TRUE(byPoints.TransformToScreen(EVec3(0.0f, 0.0f, 1.0f), screen));
    EXPECT_NEAR(screen.x, 0.5f, 1e-5f);
    EXPECT_NEAR(screen.y, 0.5f, 1e-5f);
}

TEST_F(E3DWindowTest, OrthographicProjectionsNormaliseToTextureCoordinates)
{
    E3DWindow window;
    window.SetOrthoProjection(0.0f, 640.0f, 0.0f, 480.0f, 0.5f, 10.0f);
    EXPECT_EQ(window.m_fovY, 0.0f);
    EXPECT_EQ(window.m_nearPlane, 0.5f);
    EXPECT_EQ(window.m_fadePlane, 0.5f);
    // The height enters as the third argument minus the fourth, 0 - 480, which makes the ratio
    // negative.
    EXPECT_FLOAT_EQ(window.m_aspectRatio, 640.0f / -480.0f);
    const EMat4& n = window.GetNormalizedProjection();
    // Points are row vectors multiplied from the left. The normalised form maps clip x to (x + 1)
    // / 2 and clip y to (1 - y) / 2, so the top right corner becomes (1, 0).
    const EVec4 topRight = EVec4(640.0f, 480.0f, 0.0f, 1.0f) * n;
    const EVec4 bottomLeft = EVec4(0.0f, 0.0f, 0.0f, 1.0f) * n;
    EXPECT_FLOAT_EQ(topRight.x, 1.0f);
    EXPECT_FLOAT_EQ(topRight.y, 0.0f);
    EXPECT_FLOAT_EQ(bottomLeft.x, 0.0f);
    EXPECT_FLOAT_EQ(bottomLeft.y, 1.0f);

    // Scaled by 2 before, halved after: x 320 lands on clip 0.5.
    window.SetOrthoProjectionForUIHD(0.0f, 640.0f, 0.0f, 480.0f, 0.5f, 10.0f, 2.0f, 1.0f, 1.0f, 0.5f, 1.0f);
    const EVec4 clip = EVec4(320.0f, 480.0f, 0.0f, 1.0f) * window.m_mProjection;
    EXPECT_FLOAT_EQ(clip.x, 0.5f);
    EXPECT_FLOAT_EQ(clip.y, 1.0f);
    // The extra scaling reaches the normalised matrix too: (0.5 + 1) / 2 = 0.75.
    EXPECT_FLOAT_EQ((EVec4(320.0f, 480.0f, 0.0f, 1.0f) * window.GetNormalizedProjection()).x, 0.75f);
}

TEST_F(E3DWindowTest, ALowerTrapezoidRayDippingExactlyTheLimitMeetsThePlane)
{
    const float kDip = E3DWindow::kLowerCornerMinDip;
    const float kTrap[4] = {0.25f, 1.0f, 0.5f, 0.0f};  // both lower points at the screen centre
    const struct {
        float sine;
        bool planePoint;
    } kCases[] = {{kDip, true}, {std::nextafter(kDip, 0.0f), false}};
    for (const auto& c : kCases) {
        // The eye at the origin; the view dips by asin(sine), its back axis of unit length exactly.
        const float cosine = std::sqrt(1.0f - c.sine * c.sine);
        E3DWindow window;
        window.SetProjection(90.0f, 1.0f, 1.0f, 100.0f);
        window.SetLookAt(EVec3(0.0f), EVec3(0.0f, -cosine, -c.sine), EVec3(0.0f, 0.0f, 1.0f));
        EVec3 ray;
        ASSERT_TRUE(window.TransformToWorld(EVec2(0.5f, 0.5f), ray));
        // Rounding in the camera setup could push the ray across the limit, and the case would
        // then test the wrong branch.
        ASSERT_EQ(-ray.z >= kDip, c.planePoint) << "the setup must put the ray where the case says";

        Quad quad;
        window.Get3DQuadFromScreenTrapAtZ(-10.0f, kTrap, &quad);
        for (int i : {2, 3}) {
            // The ray falls by sine for each unit of length, so it reaches z = -10 after 10 / sine
            // and has by then gone 10 * cosine / sine along -y.
            if (c.planePoint) ExpectVec3Near(quad.GetCorner(i), 0.0f, -10.0f * cosine / c.sine, -10.0f, 1e-4f);
            else ExpectVec3Near(quad.GetCorner(i), 0.0f, -1.0f, -11.0f);
        }
        for (int i : {0, 1}) {
            const EVec3& corner = quad.GetCorner(i);
            EXPECT_EQ(corner.z, -11.0f);
            EXPECT_NEAR(corner.x * corner.x + corner.y * corner.y, 1.0f, 1e-5f);
        }
        // Facing −y, the camera's right is −x: the upper right corner heads that way.
        EXPECT_LT(quad.GetCorner(0).x, 0.0f);
        EXPECT_GT(quad.GetCorner(1).x, 0.0f);
    }
}

TEST_F(E3DWindowTest, QuadPinsOnlyPointsOnOrOutsideItsEdges)
{
    Quad quad;
    // The corners go counter-clockwise from the upper right, the order the trapezoid function also
    // fills: 0 and 1 upper, 2 and 3 lower.
    quad.SetCorner(0, EVec3(1.0f, 1.0f, 0.0f));
    quad.SetCorner(1, EVec3(-1.0f, 1.0f, 0.0f));
    quad.SetCorner(2, EVec3(-1.0f, -1.0f, 0.0f));
    quad.SetCorner(3, EVec3(1.0f, -1.0f, 0.0f));
    // Only x and y count, and z comes through unchanged. A point on an edge is not inside, so it
    // is reported as pinned although it doesn't move. (3, 3) is beyond two edges and ends on the
    // corner (1, 1).
    const struct {
        EVec3 pos;
        bool inside;
        bool pinned;
        EVec3 after;
    } kCases[] = {
        {{0.2f, -0.3f, 5.0f}, true, false, {0.2f, -0.3f, 5.0f}},
        {{0.0f, 1.0f, 0.0f}, false, true, {0.0f, 1.0f, 0.0f}},  // on an edge
        {{3.0f, 0.5f, 7.0f}, false, true, {1.0f, 0.5f, 7.0f}},
        {{3.0f, 3.0f, 0.0f}, false, true, {1.0f, 1.0f, 0.0f}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(quad.IsInQuad(&c.pos), c.inside);
        // PinToQuad changes the point in place, so it works on a copy of the case.
        EVec3 pos = c.pos;
        EXPECT_EQ(quad.PinToQuad(&pos), c.pinned);
        ExpectVec3Near(pos, c.after.x, c.after.y, c.after.z);
    }
}

TEST_F(E3DWindowTest, SelectRecordsTheViewportThenTheViewThenTheProjection)
{
    E3DWindow window;
    LookAlongY(window);
    TracedRC rc;
    window.Select(rc.Get());
    const auto commands = rc.Commands();
    std::vector<std::string> names;
    for (const TracedCommand& c : commands) names.push_back(c.name);
    // The indices used below depend on this order: 3 is the viewport and 5 the projection.
    EXPECT_EQ(names, (std::vector<std::string>{"RenderSurface", "Scissor", "WindowMatrix", "Viewport", "ViewMatrix",
                                               "ProjectionMatrix"}));
    // With the offset below, clip x from -1 to 1 becomes 0 to 640, and y is flipped so that 1
    // lands on row 0. Depth becomes 0.5 - 0.5z, so near (-1) gives 1 and far (0) gives 0.5.
    EXPECT_EQ(commands[3].Floats("scale"), (std::vector<float>{320.0f, -240.0f, -0.5f, 1.0f}));
    EXPECT_EQ(commands[3].Floats("offset"), (std::vector<float>{320.0f, 240.0f, 0.5f, 0.0f}));
    // Element 10 of the flat matrix is row 2, column 2, the depth scale for near 1 and far 101.
    EXPECT_FLOAT_EQ(commands[5].Floats("m")[10], -0.01f);
    EXPECT_EQ(EWindow::GetCurrent3DWindow(), &window);
    // The input viewport stays where it was; the output follows the screen.
    EXPECT_EQ(window.m_rViewportIn.right, 1.0f);
    EXPECT_EQ(window.m_rViewportOut.right, 640.0f);
}
