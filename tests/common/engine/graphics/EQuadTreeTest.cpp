// The sub-model shaders' quad tree: placement by cell centre, depth and
// quadrant, the actual boxes, and the frustum and vertical-ray queries.
#include "common/engine/graphics/EQuadTree.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ESubModel.h"
#include "tests/common/engine/graphics/RCWorld.h"

#include <cmath>
#include <vector>

namespace {

// The root cell is [-1000, 1000] in x and y, [-10, 10] in z.
const EVec3 kQtRootMin(-1000.0f, -1000.0f, -10.0f);
// Halving this root gives cells 1000 wide at depth 1, 500 at depth 2 and 250 at depth 3. The half
// sizes 500, 250 and 125 used below are therefore those of real cells.
const EVec3 kQtRootMax(1000.0f, 1000.0f, 10.0f);

// A shader of id for the cell of the given centre and half size at depth,
// in quadrant q, whose actual box is its cell's (scales 1, no offset).
void QtShader(ESubModelShader& sms, int32_t id, float cx, float cy, float half, uint32_t depth, int32_t q)
{
    // The centre of this box steers the descent, and m_quadrant names the slot at the last step.
    // The tree keeps the pointer it is given, so the caller's shader has to live as long as the
    // tree is used.
    sms.m_treeAABB = EBound3(EVec3(cx - half, cy - half, -10.0f), EVec3(cx + half, cy + half, 10.0f));
    sms.m_depth = depth;
    sms.m_quadrant = q;
    sms.m_xscale = sms.m_yscale = 1.0f;
    sms.m_subModelShaderId = id;
}

// Returns the ids in the order in which the tree listed the shaders, or an empty vector where no
// box holds the point.
std::vector<int32_t> QtRayIds(const EQuadTree& tree, const EVec3& p)
{
    TArray<ESubModelShader*> list;
    tree.GetSMSListForRayIntersection(p, list);
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < list.GetSize(); ++i) ids.push_back(list[i]->m_subModelShaderId);
    return ids;
}

// Exact equality works because the coordinates used here are whole numbers that a float holds
// exactly. Height is left out and is checked where it matters.
void QtExpectBox(const EBound3& box, float x0, float y0, float x1, float y1, const char* what)
{
    EXPECT_EQ(box.vMin.x, x0) << what;
    EXPECT_EQ(box.vMin.y, y0) << what;
    EXPECT_EQ(box.vMax.x, x1) << what;
    EXPECT_EQ(box.vMax.y, y1) << what;
}

}  // namespace

// Top means larger y. From the root's centre (0,0), quadrant 0 spans x from -1000 to 0 and y from
// 0 to 1000. The root is const, so asking for a child's box creates no child.
TEST(EQuadTreeTest, QuadrantsRunClockwiseFromTheUpperLeftAndKeepTheParentsHeight)
{
    const EQuadTree root(kQtRootMin, kQtRootMax);
    QtExpectBox(root.GetChildBoundingBox(EQuadTree::kTopLeft), -1000, 0, 0, 1000, "0");
    QtExpectBox(root.GetChildBoundingBox(EQuadTree::kTopRight), 0, 0, 1000, 1000, "1");
    QtExpectBox(root.GetChildBoundingBox(EQuadTree::kBottomRight), 0, -1000, 1000, 0, "2");
    QtExpectBox(root.GetChildBoundingBox(EQuadTree::kBottomLeft), -1000, -1000, 0, 0, "3");
    EXPECT_EQ(root.GetChildBoundingBox(EQuadTree::kBottomLeft).vMax.z, 10.0f);
}

// Follows three shaders down the tree. Shader b, centred at (-250,-750), lies left of and below
// the root's centre, so it goes to quadrant 3; there its own quadrant 2 names the cell from -500
// to 0 in x and -1000 to -500 in y.
TEST(EQuadTreeTest, ShadersArePlacedByTheirCellsCentreAndInteriorBoxesAreTheirChildrensUnion)
{
    EQuadTree root(kQtRootMin, kQtRootMax);
    ESubModelShader a, b, c;
    QtShader(a, 0, 750, 750, 250, 2, EQuadTree::kTopRight);       // under quadrant 1, its quadrant 1
    QtShader(b, 1, -250, -750, 250, 2, EQuadTree::kBottomRight);  // under quadrant 3, its quadrant 2
    QtShader(c, 2, -500, 500, 500, 1, EQuadTree::kTopLeft);
    // The offset and scale shape the actual box, not the placement, so they must be set before the
    // boxes are updated below.
    c.m_offset = EVec2(10.0f, -20.0f);
    c.m_xscale = 0.5f;
    for (ESubModelShader* s : {&a, &b, &c}) ASSERT_TRUE(root.SetQuadTreeSMS(s));
    // Comes after the last placement: it works out the leaf boxes and joins them upwards, and the
    // ray queries below read the result.
    root.UpdateActualBoundingBox();

    const EQuadTree* const upperRight = root.m_childQuadArr[1];
    ASSERT_NE(upperRight, nullptr);
    // A node made on the way to a deeper cell carries no shader of its own.
    EXPECT_EQ(upperRight->m_pSMS, nullptr);
    ASSERT_NE(upperRight->m_childQuadArr[1], nullptr);
    const EQuadTree& nodeA = *upperRight->m_childQuadArr[1];
    EXPECT_EQ(nodeA.m_pSMS, &a);
    EXPECT_EQ(nodeA.m_depth, 2u);
    EXPECT_EQ(nodeA.m_parent, upperRight);
    QtExpectBox(nodeA.m_AABBox, 500, 500, 1000, 1000, "a's cell");
    // The actual box takes a fixed height either side of zero instead of the cell's -10 to 10.
    EXPECT_EQ(nodeA.m_ActualAABBox.vMin.z, -EQuadTree::kActualBBZHeight);
    EXPECT_EQ(nodeA.m_ActualAABBox.vMax.z, EQuadTree::kActualBBZHeight);
    ASSERT_NE(root.m_childQuadArr[0], nullptr);
    // Half of the 1000 width around x = -500 is -750 to -250, and the offset of 10 gives -740 to
    // -240. In y the full 0 to 1000 moves down by 20.
    QtExpectBox(root.m_childQuadArr[0]->m_ActualAABBox, -740, -20, -240, 980, "c: half the width, moved by the offset");
    QtExpectBox(upperRight->m_ActualAABBox, 500, 500, 1000, 1000, "an interior node: its one child");
    ASSERT_NE(root.m_childQuadArr[3], nullptr);
    QtExpectBox(root.m_childQuadArr[3]->m_ActualAABBox, -500, -1000, 0, -500, "b: its quadrant's cell");
    // The lowest x comes from c, the lowest y from b, and both upper limits from a.
    QtExpectBox(root.m_ActualAABBox, -740, -1000, 1000, 1000, "the root: every shader's box");
    EXPECT_EQ(root.m_childQuadArr[2], nullptr) << "no cell is made where nothing is placed";

    EXPECT_EQ(QtRayIds(root, EVec3(-250.0f, -750.0f, 999.0f)), std::vector<int32_t>{1}) << "z plays no part";
    // This point lies in the root's joined box but in no shader's box, so nothing is listed.
    EXPECT_EQ(QtRayIds(root, EVec3(250.0f, 250.0f, 0.0f)), std::vector<int32_t>{});
}

// At depth 0 the quadrant is not used, so -1 is accepted here, though it is refused at depth 1.
// The point (500,500) lies in both shaders' boxes, yet a root with a shader answers for itself and
// stops there.
TEST(EQuadTreeTest, ADepthZeroShaderMakesTheRootALeaf)
{
    EQuadTree root(kQtRootMin, kQtRootMax);
    ESubModelShader whole, part;
    QtShader(part, 1, 500, 500, 500, 1, EQuadTree::kTopRight);
    QtShader(whole, 0, 0, 0, 1000, 0, -1);
    ASSERT_TRUE(root.SetQuadTreeSMS(&part));
    ASSERT_TRUE(root.SetQuadTreeSMS(&whole));
    root.UpdateActualBoundingBox();
    EXPECT_EQ(root.m_pSMS, &whole);
    EXPECT_EQ(QtRayIds(root, EVec3(500.0f, 500.0f, 0.0f)), std::vector<int32_t>{0}) << "the child is never visited";
}

// Ties go to quadrant 0. The last step follows m_quadrant and not the centre: (0,500) is in the
// right half of the cell from -1000 to 0, yet the shader lands in slot 0 because it says so.
TEST(EQuadTreeTest, ACentreOnAQuadrantBoundaryGoesToTheLowerNumberedQuadrant)
{
    EQuadTree root(kQtRootMin, kQtRootMax);
    ESubModelShader onLine, onCentre;
    QtShader(onLine, 0, 0, 500, 250, 2, EQuadTree::kTopLeft);  // x on the line between quadrants 0 and 1
    ASSERT_TRUE(root.SetQuadTreeSMS(&onLine));
    ASSERT_NE(root.m_childQuadArr[0], nullptr);
    EXPECT_EQ(root.m_childQuadArr[1], nullptr);
    EXPECT_EQ(root.m_childQuadArr[0]->m_childQuadArr[0]->m_pSMS, &onLine);

    QtShader(onCentre, 1, 0, 0, 250, 2, EQuadTree::kBottomRight);  // on all four: quadrant 0 again
    ASSERT_TRUE(root.SetQuadTreeSMS(&onCentre));
    EXPECT_EQ(root.m_childQuadArr[0]->m_childQuadArr[2]->m_pSMS, &onCentre);
    EXPECT_EQ(root.m_childQuadArr[3], nullptr);
}

// Limits are inclusive on both sides. The box is 0 to 1000 in x and y, and nextafter gives the
// closest float beyond an edge, so the misses are the smallest steps outside.
TEST(EQuadTreeTest, TheRayQueryIncludesABoxWhoseEdgeItTouches)
{
    EQuadTree root(kQtRootMin, kQtRootMax);
    ESubModelShader sms;
    QtShader(sms, 7, 500, 500, 500, 1, EQuadTree::kTopRight);
    ASSERT_TRUE(root.SetQuadTreeSMS(&sms));
    root.UpdateActualBoundingBox();
    const struct {
        EVec3 p;
        bool hit;
    } cases[] = {
        {EVec3(0.0f, 500.0f, 0.0f), true},
        {EVec3(1000.0f, 1000.0f, 0.0f), true},
        {EVec3(std::nextafter(0.0f, -1.0f), 500.0f, 0.0f), false},
        {EVec3(500.0f, std::nextafter(1000.0f, 2000.0f), 0.0f), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(QtRayIds(root, c.p).size(), c.hit ? 1u : 0u) << c.p.x << ", " << c.p.y;
    }
}

// Replacing a node destroys the nodes below it, but not the shaders they pointed to, which are
// locals of this test. The shader called deeper simply has no place in the tree afterwards.
TEST(EQuadTreeTest, AShaderPlacedIntoAnOccupiedQuadrantReplacesTheNodeThere)
{
    EQuadTree root(kQtRootMin, kQtRootMax);
    ESubModelShader first, deeper, second;
    QtShader(first, 0, 500, 500, 500, 1, EQuadTree::kTopRight);
    QtShader(deeper, 1, 750, 750, 250, 2, EQuadTree::kTopRight);
    QtShader(second, 2, 500, 500, 500, 1, EQuadTree::kTopRight);
    ASSERT_TRUE(root.SetQuadTreeSMS(&first));
    ASSERT_TRUE(root.SetQuadTreeSMS(&deeper));  // below first's node
    ASSERT_TRUE(root.SetQuadTreeSMS(&second));
    root.UpdateActualBoundingBox();
    EXPECT_EQ(root.m_childQuadArr[1]->m_pSMS, &second);
    // Checked directly because the ray query could not show it alone: a node with a shader may
    // hide children that are still there.
    EXPECT_EQ(root.m_childQuadArr[1]->m_childQuadArr[1], nullptr) << "the earlier node went with what hung below it";
    EXPECT_EQ(QtRayIds(root, EVec3(750.0f, 750.0f, 0.0f)), std::vector<int32_t>{2});
}

// Each row breaks a single rule and keeps the others, so a refusal can have one cause. NaN needs
// its own row because every ordered comparison with it is false, and a check that asks whether the
// centre is outside would let it through.
TEST(EQuadTreeTest, AShaderThatNamesNoSlotOrLiesOutsideTheRootIsNotPlaced)
{
    const struct {
        const char* what;
        float cx;
        uint32_t depth;
        int32_t quadrant;
    } cases[] = {
        {"quadrant 4", 500, 1, 4},
        {"a negative quadrant", 500, 1, -1},
        {"deeper than a tree goes", 500, EQuadTree::kMaxDepth + 1, 0},
        {"a centre outside the root", 1500, 1, 1},
        {"a centre that is no number", NAN, 1, 1},
    };
    for (const auto& c : cases) {
        EQuadTree root(kQtRootMin, kQtRootMax);
        ESubModelShader sms;
        QtShader(sms, 0, c.cx, 500, 1, c.depth, c.quadrant);
        EXPECT_FALSE(root.SetQuadTreeSMS(&sms)) << c.what;
        // A refusal must come before any node is made, so the tree stays as it was.
        for (const EQuadTree* child : root.m_childQuadArr) EXPECT_EQ(child, nullptr) << c.what;
        EXPECT_EQ(root.m_pSMS, nullptr) << c.what;
    }
    EQuadTree root(kQtRootMin, kQtRootMax);
    ESubModelShader deepest;
    // The limit itself is allowed, one less than the refused depth above. A half size of 0 does no
    // harm, since the centre decides the path.
    QtShader(deepest, 0, 999, 999, 0, EQuadTree::kMaxDepth, 1);
    EXPECT_TRUE(root.SetQuadTreeSMS(&deepest)) << "the deepest slot";
}

class EQuadTreeFrustumTest : public RCWorld {
protected:
    // Looking straight down from 200 over the origin, 90 degrees square: at
    // the actual boxes' heights the view spans about ±200 in x and y.
    void SetUp() override
    {
        RCWorld::SetUp();
        m_window.SetProjection(90.0f, 1.0f, 1.0f, 1000.0f);
        // The up vector is y because the view runs along z; an up vector along z would be parallel
        // to it and define no camera.
        m_window.SetLookAt(EVec3(0.0f, 0.0f, 200.0f), EVec3(0.0f), EVec3(0.0f, 1.0f, 0.0f));
    }
    void TearDown() override
    {
        EWindow::ClearCurrentWindow();
        RCWorld::TearDown();
    }

    E3DWindow m_window;
};

TEST_F(EQuadTreeFrustumTest, OnlyShadersInViewAreListedAndAnUnseenSubtreeGivesNothing)
{
    EQuadTree root(kQtRootMin, kQtRootMax);
    ESubModelShader near, far1, far2;
    // Covers 0 to 250 in x and y, well within the view.
    QtShader(near, 0, 125, 125, 125, 3, EQuadTree::kBottomLeft);  // by the origin
    // Two cells far out in quadrant 3 whose union box spans the view.
    QtShader(far1, 1, -875, -125, 125, 3, EQuadTree::kTopLeft);
    // The two far cells lie beyond -750, one in x and the other in y, while their union runs from
    // -1000 to 0 in both and so takes in a quarter of the view.
    QtShader(far2, 2, -125, -875, 125, 3, EQuadTree::kBottomRight);
    for (ESubModelShader* s : {&near, &far1, &far2}) ASSERT_TRUE(root.SetQuadTreeSMS(s));
    root.UpdateActualBoundingBox();
    const EQuadTree* const lowerLeft = root.m_childQuadArr[3];
    ASSERT_NE(lowerLeft, nullptr);
    // Secures the premise: the parent passes the frustum test, so leaving out both far shaders has
    // to come from testing their own boxes.
    ASSERT_NE(m_window.Test(lowerLeft->m_ActualAABBox), E3DWindow::kOutside) << "the union box is seen";

    TArray<uint32_t> ids;
    root.GetSMSListForFrustumVisibility(&m_window, ids);
    ASSERT_EQ(ids.GetSize(), 1);
    EXPECT_EQ(ids[0], 0u);

    TArray<uint32_t> candidates, picked;
    TArray<EVec3> centres;
    // No shader has the id 5, so the visible shader is turned away by the candidate list and not
    // by the frustum.
    candidates.Add(5);
    root.GetSMSListForFrustumVisibility(&m_window, picked, candidates, centres);
    EXPECT_EQ(picked.GetSize(), 0) << "not a candidate";
    candidates.Add(0);
    root.GetSMSListForFrustumVisibility(&m_window, picked, candidates, centres);
    // Ids and centres are filled side by side, one centre for each id. The centre is that of the
    // actual box, whose height is symmetric about zero.
    ASSERT_EQ(picked.GetSize(), 1);
    ASSERT_EQ(centres.GetSize(), 1);
    EXPECT_EQ(centres[0], EVec3(125.0f, 125.0f, 0.0f));
}
