// The selected person's shadow: the sphere the map frames, the projection
// of spheres it cannot frame, the pass without a selected person, and which
// receivers take the shadow.
#include "target/game/level/ERLevelShadow.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/level/ERLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A receiver at a fixed centre, always in view, that counts its shadowed draws.
struct Receiver : EBaseInstance {
    explicit Receiver(const EVec3& c) : centre(c) {}
    void DrawShadow(ELevelDrawData&) override {}
    void DrawWithShadow(ELevelDrawData&, EMat4&, float a) override { alphas.push_back(a); }
    uint32_t VisibilityTest(E3DWindow&) override { return 0; }
    const EBound3* GetBounds() const override { return &bounds; }
    void GetBoundSphere(EBoundSphere& s) override { s = EBoundSphere(centre, 1.0f); }
    EVec3 centre;
    EBound3 bounds{EVec3(0.0f), EVec3(0.0f)};
    std::vector<float> alphas;
};

TEST(ERLevelShadowTest, TheMapFramesTheLookAtPointSixToTwentyFourShadowsWide)
{
    const EBoundSphere own(EVec3(9.0f, 9.0f, 9.0f), 2.0f);
    const struct {
        float zoom;
        float radius;
    } cases[] = {{0.0f, 12.0f}, {0.5f, 30.0f}, {1.0f, 48.0f}};
    for (const auto& c : cases) {
        const EBoundSphere s = ShadowSphere(own, EVec3(1.0f, 2.0f, 3.0f), c.zoom);
        EXPECT_EQ(s.radius, c.radius) << c.zoom;
        EXPECT_EQ(s.vCenter, EVec3(1.0f, 2.0f, 3.0f));
    }
}

TEST(ERLevelShadowTest, ASphereOfNoSizeOrReachingTheLightHasNoProjection)
{
    const EVec3 light(0.0f, 0.0f, 1000.0f);
    const struct {
        float radius;
        bool framed;
    } cases[] = {{0.0f, false}, {1000.0f, false}, {2000.0f, false}, {10.0f, true}};
    for (const auto& c : cases) {
        const float s = ShadowFindProjPlane(EBoundSphere(EVec3(0.0f), c.radius), light, 1.9f);
        EXPECT_TRUE(std::isfinite(s)) << c.radius;
        EXPECT_EQ(s > 0.0f, c.framed) << c.radius;
    }
    // k × D × √(1 − (r / D)²) / (2r) for r 10, D 1000.
    EXPECT_NEAR(ShadowFindProjPlane(EBoundSphere(EVec3(0.0f), 10.0f), light, 1.9f), 94.995f, 1e-2f);

    ERLevel level;
    ERC rc;
    E3DWindow win;
    level.DrawShadowMapFor(EBoundSphere(EVec3(0.0f), 0.0f), &win, &rc);
    EXPECT_EQ(level.m_bShadowMapReadyToUse, 0);
    level.DrawShadowMapFor(EBoundSphere(EVec3(0.0f), 2.0f), &win, &rc);
    EXPECT_EQ(level.m_bShadowMapReadyToUse, 1);
}

// A receiver takes the map through the drop-shadow matrix: a point must land
// in the texture where the light's window shows it (its projection, x right
// and y down over the whole map), or shadows slide off their casters.
TEST(ERLevelShadowTest, TheDropShadowMatrixMapsAPointWhereTheLightsWindowShowsIt)
{
    ERLevel level;
    ERC rc;
    E3DWindow win;
    const EVec3 centre(24.0f, 24.0f, 0.0f);
    level.DrawShadowMapFor(EBoundSphere(centre, 8.0f), &win, &rc);
    ASSERT_EQ(level.m_bShadowMapReadyToUse, 1);
    const EMat4& m = level.m_shadowMatrix;
    for (const EVec3& p : {centre, EVec3(22.0f, 24.0f, 0.0f), EVec3(24.0f, 24.0f, 3.0f), EVec3(26.0f, 20.0f, 0.5f),
                           EVec3(20.0f, 28.0f, -1.0f)}) {
        float v[4];
        for (int j = 0; j < 4; ++j) v[j] = p.x * m[0][j] + p.y * m[1][j] + p.z * m[2][j] + m[3][j];
        const EVec4 clip = EVec4(p.x, p.y, p.z, 1.0f) * level.m_shadowWin.m_mLookAtDotProjection;
        ASSERT_GT(clip.w, 0.0f);
        EXPECT_NEAR(v[0] / v[3], 0.5f + 0.5f * clip.x / clip.w, 1e-4f) << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR(v[1] / v[3], 0.5f - 0.5f * clip.y / clip.w, 1e-4f) << p.x << " " << p.y << " " << p.z;
    }
}

TEST(ERLevelShadowTest, WithoutASelectedPersonNoMapIsDrawnAndNoReceiverTakesIt)
{
    ERLevel level;
    static ERC rc;
    // The frame's window stays current after the test: it outlives it.
    static E3DWindow win;
    win.SetLookAt(EVec3(0.0f, -10.0f, 5.0f), EVec3(0.0f), EVec3(0.0f, 0.0f, 1.0f));
    win.Select(&rc);
    Receiver receiver(EVec3(0.0f, 0.0f, 2000.0f));
    level.AddShadowReceiver(&receiver);
    level.m_bShadowMapReadyToUse = 1;
    level.DrawToShadowMap(&rc);
    EXPECT_EQ(level.m_bShadowMapReadyToUse, 0);
    level.Draw(&rc);
    EXPECT_TRUE(receiver.alphas.empty());
    level.RemoveShadowReceiver(&receiver);
}

TEST(ERLevelShadowTest, OnlyReceiversFartherThan1000FromTheLightTakeTheShadow)
{
    ERLevel level;
    level.m_shadowLightPos = EVec3(0.0f);
    level.m_shadowLightCasterDist = 1.0e6f;
    level.m_sunShadowIntensity = 0.3f;
    Receiver at(EVec3(0.0f, 0.0f, 1000.0f));
    Receiver beyond(EVec3(0.0f, 0.0f, 1000.5f));
    Receiver hidden(EVec3(0.0f, 0.0f, 2000.0f));
    hidden.m_visFlags = 1;
    TNodeList<EBaseInstance*> receivers(false);
    receivers.AddTail(&at);
    receivers.AddTail(&beyond);
    receivers.AddTail(&hidden);
    level.DrawInstancesWithShadow(receivers);
    EXPECT_TRUE(at.alphas.empty());
    ASSERT_EQ(beyond.alphas.size(), 1u);
    EXPECT_FLOAT_EQ(beyond.alphas[0], 0.5f);
    EXPECT_TRUE(hidden.alphas.empty());
    receivers.RemoveAll();
}

}  // namespace
