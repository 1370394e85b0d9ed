// Ray casts through sub-models read from writer-built models: the triangle
// test, strips of 16-bit indexed geometry (positions in 4096ths), the
// cached hit tried first, and two cached hits compared.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/graphics/RaycastLastHit.h"
#include "common/engine/resource/ERModel.h"
#include "tests/common/engine/resource/GraphicsKindsWorld.h"
#include "tools/ModelWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Hands the model back through SafeDelete when a test leaves its scope, also after a failed
// ASSERT.
struct RayModelDeleter {
    void operator()(ERModel* m) const { m->SafeDelete(); }
};
using RayModelPtr = std::unique_ptr<ERModel, RayModelDeleter>;

// One unit in 16-bit positions. Such a coordinate must stay below 8 units, as 8 x 4096 = 32768 no
// longer fits; the furthest corner used here is at x 3, or 12288.
constexpr float kOne = 4096.0f;
const EVec3 kDown(0.0f, 0.0f, -1.0f);

// A 16-bit indexed unit square at height z (two triangles: strip positions
// 0 1 2 and 1 2 3), its polygon flags 10 + position.
SubModelStripFields RaySquare(float z)
{
    SubModelStripFields s;
    s.positions = {{0, 0, z * kOne, 1}, {kOne, 0, z * kOne, 1}, {0, kOne, z * kOne, 1}, {kOne, kOne, z * kOne, 1}};
    for (uint16_t v = 0; v < 4; ++v) {
        // One index per list entry, because positions are the only indexed array in these strips.
        s.listIndices.push_back({v});
        // Distinct flags for every position let a test see which vertex of a hit triangle supplied
        // them.
        s.polygonFlags.push_back(uint16_t(10 + v));
    }
    return s;
}

// Shader 0: 16-bit indexed strips at the given heights; shader 1: the same
// square as floats.
RayModelPtr RayModel(const std::vector<float>& heights)
{
    SubModelShaderFields indexed;
    indexed.flags = ESubModelShader::kIntVerts | ESubModelShader::kIndexed;
    for (const float z : heights) indexed.strips.push_back(RaySquare(z));
    SubModelShaderFields floats;
    floats.strips = {RaySquare(0.0f)};
    // This shader does not set the indexed flag, so its strip must not carry a list. The positions
    // are divided back into whole units, which leaves the same square in space.
    floats.strips[0].listIndices.clear();
    for (auto& p : floats.strips[0].positions) p = {p[0] / kOne, p[1] / kOne, p[2] / kOne, 1};
    ModelFields f;
    SubModelFields sub;
    sub.shaders = {indexed, floats};
    f.subModels = {sub};
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildModelEntry("", 69, f, entry).Ok());
    RayModelPtr model(new ERModel);
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    EXPECT_TRUE(model->LoadFromFile(file, uint32_t(entry.size())));
    return model;
}

class ESubModelRaycastTest : public GraphicsKindsWorld {
protected:
    void TearDown() override
    {
        // The manager is shut down before the base class takes its own set-up apart.
        _modelman.Shutdown();
        GraphicsKindsWorld::TearDown();
    }
};

// dist goes in as the furthest distance allowed and comes out as the distance of the hit. The
// range leaves out 0 and includes the limit itself. On a miss neither dist nor the hit point may
// change, since callers carry the nearest hit so far in them.
TEST(RayTriIntersectionTest, HitsOnlyInsideAndNearerThanTheLimit)
{
    // The corners run anticlockwise seen from above, so a ray going down meets the front and one
    // going up meets the back.
    const EVec3 v0(0.0f), v1(1.0f, 0.0f, 0.0f), v2(0.0f, 1.0f, 0.0f);
    struct Case {
        const char* what;
        EVec3 from, dir;
        float limit;
        bool backfaces;
        bool hit;
    } const cases[] = {
        {"straight down", EVec3(0.25f, 0.25f, 1.0f), kDown, 10.0f, false, true},
        {"at exactly the limit", EVec3(0.25f, 0.25f, 1.0f), kDown, 1.0f, false, true},
        {"past the limit", EVec3(0.25f, 0.25f, 1.0f), kDown, 0.999f, false, false},
        {"from the plane itself (t = 0)", EVec3(0.25f, 0.25f, 0.0f), kDown, 10.0f, false, false},
        {"parallel", EVec3(0.25f, 0.25f, 0.0f), EVec3(1.0f, 0.0f, 0.0f), 10.0f, true, false},
        {"outside the hypotenuse", EVec3(0.75f, 0.75f, 1.0f), kDown, 10.0f, true, false},
        {"from behind, backfaces off", EVec3(0.25f, 0.25f, -1.0f), -kDown, 10.0f, false, false},
        {"from behind, backfaces on", EVec3(0.25f, 0.25f, -1.0f), -kDown, 10.0f, true, true},
    };
    for (const Case& c : cases) {
        float dist = c.limit;
        // No hit in the table lies at (9, 9, 9), so this value still standing proves the point was
        // not written.
        EVec3 at(9.0f);
        EXPECT_EQ(_RayTriIntersection(c.from, c.dir, v0, v1, v2, dist, at, c.backfaces), c.hit) << c.what;
        EXPECT_EQ(dist, c.hit ? 1.0f : c.limit) << c.what;
        EXPECT_EQ(at, c.hit ? EVec3(0.25f, 0.25f, 0.0f) : EVec3(9.0f)) << c.what;
    }
    // An edge with no extent along the first projected axis takes the other
    // branch of the test.
    float dist = 10.0f;
    EVec3 at;
    // The order v0, v2, v1 makes the first edge run along y with no x extent. It also turns the
    // triangle over, so the ray from above now needs backfaces allowed.
    EXPECT_TRUE(_RayTriIntersection(EVec3(0.25f, 0.25f, 1.0f), kDown, v0, v2, v1, dist, at, true));
    dist = 10.0f;
    // The same ray direction at y 1.5, beyond the corner at y 1, must miss in this branch too.
    EXPECT_FALSE(_RayTriIntersection(EVec3(0.25f, 1.5f, 1.0f), kDown, v0, v2, v1, dist, at, true));
}

// The point (0.75, 0.75) lies outside the triangle of positions 0 1 2 and inside that of 1 2 3. A
// triangle is remembered by its last strip position, so iVert is 3, and the flags are that
// position's 10 + 3 = 13.
TEST_F(ESubModelRaycastTest, AStripRemembersItsNearestTriangleAndFloatGeometryIsNeverHit)
{
    auto model = RayModel({0.0f});
    ESubModelShader& indexed = model->m_subModels[0].m_subModelShaders[0];
    RaycastLastHit last;
    float dist = 5.0f;
    EVec3 at;
    ASSERT_TRUE(indexed.RaycastIntersection(EVec3(0.75f, 0.75f, 2.0f), kDown, at, dist, false, false, &last));
    EXPECT_EQ(at, EVec3(0.75f, 0.75f, 0.0f));
    EXPECT_EQ(dist, 2.0f);
    EXPECT_EQ(last.iStrip, 0);
    EXPECT_EQ(last.iVert, 3);
    EXPECT_EQ(last.polyFlags, 13u);

    ESubModelShader& floats = model->m_subModels[0].m_subModelShaders[1];
    RaycastLastHit none;
    dist = 5.0f;
    EXPECT_FALSE(floats.RaycastIntersection(EVec3(0.25f, 0.25f, 2.0f), kDown, at, dist, false, false, &none));
    // A miss leaves both the cache record and the distance limit untouched.
    EXPECT_EQ(none.iVert, 0);
    EXPECT_EQ(dist, 5.0f);
}

// Two separate facts are kept in the cache record: whether its triangle may be tested again, and
// which strip to search first. The test takes them away one after the other and watches the strip
// that answers.
TEST_F(ESubModelRaycastTest, TheCacheIsTriedFirstUnlessResetAndItsStripEvenWhenInvalidated)
{
    // Strip 0 lies above strip 1: searched in order with bFirst, the ray
    // from above stops at strip 0.
    auto model = RayModel({0.5f, 0.0f});
    ESubModelShader& shader = model->m_subModels[0].m_subModelShaders[0];
    const EVec3 from(0.25f, 0.25f, 2.0f);
    RaycastLastHit last;
    last.iStrip = 1;
    // Stands for the triangle of positions 0 1 2, which contains (0.25, 0.25).
    last.iVert = 2;
    float dist = 5.0f;
    EVec3 at;
    EXPECT_TRUE(shader.RaycastIntersectionStripLast(&shader.m_strips[1], from, kDown, at, dist, &last));
    EXPECT_EQ(at.z, 0.0f);

    // Invalidating stops the direct test of the cached triangle but leaves iStrip at 1. The
    // search, told to stop at the first hit, therefore begins with strip 1 and returns z 0
    // although strip 0 is nearer.
    last.Invalidate();
    dist = 5.0f;
    EXPECT_FALSE(shader.RaycastIntersectionStripLast(&shader.m_strips[1], from, kDown, at, dist, &last));
    ASSERT_TRUE(shader.RaycastIntersection(from, kDown, at, dist, true, false, &last));
    EXPECT_EQ(at.z, 0.0f) << "the cached strip first";
    EXPECT_EQ(last.iStrip, 1);

    // Resetting also forgets the strip, yet leaves bReallyHit true, so that flag alone does not
    // mean a triangle is cached.
    last.Reset();
    EXPECT_TRUE(last.bReallyHit);
    dist = 5.0f;
    EXPECT_FALSE(shader.RaycastIntersectionStripLast(&shader.m_strips[1], from, kDown, at, dist, &last));
    ASSERT_TRUE(shader.RaycastIntersection(from, kDown, at, dist, true, false, &last));
    EXPECT_EQ(at.z, 0.5f) << "no cached strip: strip 0 first";
    EXPECT_EQ(last.iStrip, 0);

    // A sub-model without quad trees answers through its cached shader only.
    ESubModel& sub = model->m_subModels[0];
    RaycastLastHit fresh;
    dist = 5.0f;
    EXPECT_FALSE(sub.RaycastIntersection(from, from, kDown, at, dist, false, false, &fresh));
    // Naming the shader by hand is enough for the cast to go there. With bFirst false, both its
    // strips compete and the one at z 0.5 wins.
    fresh.iSubModelShader = 0;
    EXPECT_TRUE(sub.RaycastIntersection(from, from, kDown, at, dist, false, false, &fresh));
    EXPECT_EQ(at.z, 0.5f) << "the nearest of all strips";
}

// Two 16-bit shaders of one shader id, unit squares at x 0 and x 2, placed
// in the cells [0, 2] and [2, 4] of one tree over [0, 4] x [0, 4].
RayModelPtr RayTreeModel(uint32_t version)
{
    ModelFields f;
    SubModelFields sub;
    for (const float x : {0.0f, 2.0f}) {
        SubModelShaderFields shader;
        shader.flags = ESubModelShader::kIntVerts | ESubModelShader::kIndexed;
        shader.strips = {RaySquare(0.0f)};
        // The second square moves by 2 x 4096 = 8192 to start at x 2, inside its own cell.
        for (auto& p : shader.strips[0].positions) p[0] += x * kOne;
        shader.treeBox = {x, 0, 0, x + 2, 2, 0};
        shader.depth = 1;
        // Quadrant 3 is the half with low x and low y, quadrant 2 the one with high x and low y.
        // Depth 1 puts both directly below the root, and each treeBox has to match the cell its
        // quadrant names.
        shader.quadrant = x == 0.0f ? 3 : 2;
        shader.xscale = shader.yscale = 1.0f;
        sub.shaders.push_back(shader);
    }
    // The tree belongs to shader id 0, the id both shaders have by default.
    sub.trees = {{0, {0, 0, 0, 4, 4, 0}}};
    f.subModels = {sub};
    std::vector<uint8_t> entry;
    EXPECT_TRUE(BuildModelEntry("", version, f, entry).Ok());
    RayModelPtr model(new ERModel);
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    EXPECT_TRUE(model->LoadFromFile(file, uint32_t(entry.size())));
    return model;
}

// The first point passed to the cast selects the cell in the tree; the second is where the ray
// starts. With both equal, each ray must find the shader of its own cell.
TEST_F(ESubModelRaycastTest, TheTreesHandTheCastOnlyTheShadersUnderTheRay)
{
    auto model = RayTreeModel(69);
    ESubModel& sub = model->m_subModels[0];
    for (const float x : {0.5f, 2.5f}) {
        RaycastLastHit last;
        float dist = 5.0f;
        EVec3 at;
        ASSERT_TRUE(sub.RaycastIntersection(EVec3(x, 0.5f, 2.0f), EVec3(x, 0.5f, 2.0f), kDown, at, dist, false, false,
                                            &last))
            << x;
        EXPECT_EQ(at, EVec3(x, 0.5f, 0.0f));
        EXPECT_EQ(last.iSubModelShader, x < 2.0f ? 0 : 1);
    }
    // The candidates come from the unmodified point: where no shader's cell
    // lies nothing is tested, wherever the ray itself starts.
    RaycastLastHit last;
    float dist = 5.0f;
    EVec3 at;
    // The point (0.5, 3) falls in the empty cell with low x and high y. The ray itself starts over
    // shader 0's square and would hit it, so the miss shows that only the first point chooses the
    // candidates.
    EXPECT_FALSE(sub.RaycastIntersection(EVec3(0.5f, 3.0f, 0.0f), EVec3(0.5f, 0.5f, 2.0f), kDown, at, dist, false,
                                         false, &last));
    EXPECT_EQ(last.iSubModelShader, -1);

    // The same fields written as version 66 load without trees, and with no cached shader either
    // there is nothing left to test.
    auto untreed = RayTreeModel(66);
    RaycastLastHit fresh;
    EXPECT_FALSE(untreed->m_subModels[0].RaycastIntersection(EVec3(0.5f, 0.5f, 2.0f), EVec3(0.5f, 0.5f, 2.0f), kDown,
                                                             at, dist, false, false, &fresh))
        << "version 66 has no trees";
}

// Triangle 2 uses positions 0 1 2 and triangle 3 uses 1 2 3, so they share positions 1 and 2,
// returned in that order. A triangle compared with itself shares all three.
TEST_F(ESubModelRaycastTest, AdjacentCachedTrianglesShareTwoVertices)
{
    auto model = RayModel({0.0f});
    RaycastLastHit first, second;
    for (RaycastLastHit* r : {&first, &second}) {
        // All of these indices are needed to find a triangle again; the last check below shows
        // that one of them at -1 makes the result 0.
        r->iCollision = 0;
        r->iSubModel = 0;
        r->iSubModelShader = 0;
        r->iStrip = 0;
    }
    first.iVert = 2;
    second.iVert = 3;
    EVec3 shared[3];
    ASSERT_EQ(RaycastLastHit::CoincidenceTest(first, second, shared, model.get()), 2);
    EXPECT_EQ(shared[0], EVec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(shared[1], EVec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(RaycastLastHit::CoincidenceTest(first, first, shared, model.get()), 3);

    second.Invalidate();
    EXPECT_EQ(RaycastLastHit::CoincidenceTest(first, second, shared, model.get()), 0);
    // Undoes the invalidation by hand, so that the index past the strip is the only thing wrong in
    // the next check. The four positions end at index 3.
    second.bReallyHit = true;
    second.iVert = 4;  // past the strip: no triangle to read
    EXPECT_EQ(RaycastLastHit::CoincidenceTest(first, second, shared, model.get()), 0);
    second.iVert = 3;
    second.iCollision = -1;
    EXPECT_EQ(RaycastLastHit::CoincidenceTest(first, second, shared, model.get()), 0);
}

}  // namespace
