// The branch manager: the buckets a tree is dealt into, the frond springs'
// stepping, the branches moved from tip to tip and the frond models each
// tree draws with, read from a recording context and the level's order
// table.
#include "tests/target/game/animation/SwayWorld.h"

#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ERC.h"
#include "target/game/level/ERLevel.h"

#include <algorithm>
#include <set>

namespace {

// Deals trees into the branch manager's buckets, runs frames by hand and checks where the branches
// end up. A bucket stands for one branch orientation under one skeleton, and the trees in it share
// that branch, which is moved from tip to tip as it draws. Draws made at once are read from a
// recording context, and the extra frond models from the level's order table. A frame has to step
// the springs, pose the trees, pose the branches and then draw, since drawing uses the tips and
// poses set before it.
constexpr uint32_t kTreeSkeleton = 0x7710;
constexpr float kTipHeight = 5.0f;

// The root node's place at each draw that sends the branch's matrices.
class RecordingRC : public ERC {
public:
    // Keeps the translation row of the first matrix only, which is the branch's root. Entries come
    // in draw order, so the tests can count draws and tell which tree came first.
    void ModelMatrices(const EMat4* m, int) override { roots.push_back(EVec3(m[0][3][0], m[0][3][1], m[0][3][2])); }
    std::vector<EVec3> roots;
};

// Registers the skeletons and models the manager needs, sets a camera on the trees and gives each
// test a level and a recording context.
class BranchSwayTest : public SwayWorld {
protected:
    void SetUp() override
    {
        SwayWorld::SetUp();
        // The offset puts a tree's tip 5 above its base, so a tree at (-3, 0, 0) has its tip at
        // (-3, 0, 5).
        AddChain(kTreeSkeleton, 2, EVec3(0.0f, 0.0f, kTipHeight));
        AddChain(TreeBranchManager::kPalmBranchId, 4, EVec3(1.0f, 0.0f, 0.0f));
        AddChain(TreeBranchManager::kBananaBranchId, 4, EVec3(1.0f, 0.0f, 0.0f));
        AddModelUnder(TreeBranchManager::kPalmBranchId, "wood");
        AddModelUnder(TreeBranchManager::kBananaBranchId, "wood");
        if (m_withDateFronds) AddModelUnder(TreeBranchManager::kDateFrondModelId, "glass");
        AddModelUnder(TreeBranchManager::kPapayaFrondModelId, "glass");
        // The camera stands 40 back and looks at tip height, which keeps trees near the origin
        // well inside the far distance of 200.
        m_window.SetProjection(90.0f, 1.0f, 1.0f, 200.0f);
        m_window.SetLookAt(EVec3(0.0f, -40.0f, 5.0f), EVec3(0.0f, 0.0f, 5.0f), EVec3(0.0f, 0.0f, 1.0f));
        m_window.Select(nullptr);
    }

    void TearDown() override
    {
        // The entries left by the last frame are freed before the base world goes.
        ERLevel::FreeOTDList(m_level.m_orderTable.head);
        SwayWorld::TearDown();
    }

    // Builds a small model of one submodel with one shader, and sets the parent pointers by hand
    // because nothing here loads them from a resource. Branch models get wood and the extra fronds
    // glass; in these tests the first are drawn at once and the second go through the order table.
    static void AddModelUnder(uint32_t id, const char* shader)
    {
        auto* const model = new ERModel;
        model->m_boundBox = EBound3(EVec3(0.0f, -0.5f, -0.1f), EVec3(3.0f, 0.5f, 0.1f));
        model->m_boundSphere = EBoundSphere(EVec3(1.5f, 0.0f, 0.0f), 1.6f);
        model->m_subModels.SetSize(1, 0);
        model->m_subModels[0].m_pParent = model;
        model->m_subModels[0].m_subModelShaders.SetSize(1, 0);
        model->m_subModels[0].m_subModelShaders[0].m_pParent = &model->m_subModels[0];
        model->m_subModels[0].m_subModelShaders[0].m_shaderId = ResId(shader);
        EXPECT_TRUE(_modelman.AddResource(model, id));
    }

    static TreeBranchManager& Branches() { return *TreeBranchManager::GetManager(); }

    // The buckets under controller c that hold the tree.
    static std::vector<int32_t> BucketsOf(const TreeInstance* tree, int32_t c)
    {
        // A tree found twice in one bucket is listed twice, and the numbers come in ascending
        // order. The tests rely on both, to find duplicates and to take the lowest bucket.
        std::vector<int32_t> out;
        for (int32_t o = 0; o < TreeBranchManager::kOrientations; ++o)
            for (const TreeInstance* t : Branches().GetBucket(c, o).GetMopList())
                if (t == tree) out.push_back(o);
        return out;
    }

    // One frame of the level's part: the manager steps, poses and draws.
    void Frame()
    {
        Branches().Update();
        // Trees are posed before the branches are drawn, because the branches are drawn at the
        // trees' tips.
        for (auto& tree : m_trees) tree->DoAnimation();
        Branches().DoAnimation();
        Branches().Draw(&m_rc);
    }

    // SetUp reads this, so a fixture that wants another value must set it in its constructor.
    bool m_withDateFronds = true;
    E3DWindow m_window;
    ERLevel m_level;
    RecordingRC m_rc;
};

TEST_F(BranchSwayTest, ATreeIsDealtSixteenBranchesUnderItsTypesSkeleton)
{
    struct Case {
        WindTree::eTreeType type;
        int32_t controller;
    };
    // Controller 0 is the palm skeleton, which date and papaya trees share; only the banana tree
    // uses controller 1.
    const Case cases[] = {{WindTree::kPalmTree, 0},
                          {WindTree::kDateTree, 0},
                          {WindTree::kBananaTree, 1},
                          {WindTree::kPapayaTree, 0}};
    for (const Case& c : cases) {
        // The style names the fronds, never the skeleton.
        const TreeInstance* const tree =
            AddTree(c.type, kTreeSkeleton, EVec3(0.0f), EVec3(1.0f), EMidLotInstance::kBananaBranch);
        const std::vector<int32_t> buckets = BucketsOf(tree, c.controller);
        ASSERT_EQ(buckets.size(), 16u) << c.type;
        EXPECT_TRUE(BucketsOf(tree, 1 - c.controller).empty()) << c.type;
        EXPECT_EQ(std::set<int32_t>(buckets.begin(), buckets.end()).size(), 16u) << c.type << ": no bucket twice";
        int32_t perHeading[12] = {};
        // Three buckets make a heading, the first for an up branch and the last for a down branch.
        // Bucket 17, for example, is heading 5 and its down branch.
        for (int32_t o : buckets) ++perHeading[o / 3];
        int32_t doubled = 0;
        for (int32_t h = 0; h < 12; ++h) {
            EXPECT_GE(perHeading[h], 1) << c.type << ", heading " << h;
            if (perHeading[h] != 2) continue;
            ++doubled;
            EXPECT_NE(std::find(buckets.begin(), buckets.end(), 3 * h), buckets.end()) << "an up branch";
            EXPECT_NE(std::find(buckets.begin(), buckets.end(), 3 * h + 2), buckets.end()) << "and a down branch";
            // Headings are 30 degrees apart, so three steps make 90, and the remainder wraps
            // around: heading 10 goes with heading 1.
            EXPECT_EQ(perHeading[(h + 3) % 12], 2) << "the doubled headings are 90 degrees apart";
        }
        // Twelve headings with one branch each and four of them with a second give the 16.
        EXPECT_EQ(doubled, 4) << c.type;
    }
    ObjectTree banana(WindTree::kBananaTree, kTreeSkeleton);
    Branches().AssignRandomBranches(&banana);
    EXPECT_EQ(Branches().CountBranchesOf(&banana), 16);
    int32_t underBanana = 0;
    for (int32_t o = 0; o < TreeBranchManager::kOrientations; ++o)
        underBanana += int32_t(Branches().GetBucket(1, o).GetOrvelObjList().size());
    EXPECT_EQ(underBanana, 16) << "an object tree's type chooses the skeleton too";
    // Taken out while the local tree still exists, so that no bucket goes on naming it after the
    // test.
    Branches().RemoveOrvelObjectInstance(&banana);
}

TEST_F(BranchSwayTest, RemovingATreeNeverAddedChangesNothingAndATreeLeavesWhenDestroyed)
{
    TreeInstance* const tree = AddTree(WindTree::kPalmTree, kTreeSkeleton);
    // Neither stranger has been dealt into a bucket, so removing them must leave the real tree's
    // branches where they are.
    MidLotObject record;
    TreeInstance stranger(WindTree::kPalmTree, &record);
    ObjectTree objectStranger(WindTree::kPalmTree, kTreeSkeleton);
    const std::vector<int32_t> before = BucketsOf(tree, 0);
    Branches().RemoveMidLotObjectInstance(&stranger);
    Branches().RemoveOrvelObjectInstance(&objectStranger);
    EXPECT_EQ(BucketsOf(tree, 0), before);
    // Destroying the trees must empty their places in the buckets, or the next frame would reach
    // for trees that are gone.
    m_trees.clear();
    EXPECT_EQ(Branches().CountBranchesOf(tree), 0);
}

TEST_F(BranchSwayTest, TheFirstTreeMovesTheBranchByItsWholeTipEachNextByTheDifference)
{
    TreeInstance* const first = AddTree(WindTree::kPalmTree, kTreeSkeleton, EVec3(-3.0f, 0.0f, 0.0f));
    ResetRandForTest();
    TreeInstance* const second = AddTree(WindTree::kPalmTree, kTreeSkeleton, EVec3(2.0f, 1.0f, 0.0f));
    // The same seed deals the same buckets: every bucket of the first tree
    // holds the second right after it.
    ASSERT_EQ(BucketsOf(first, 0), BucketsOf(second, 0));
    Frame();
    // The lowest bucket of the first tree, which by the check above is also the lowest of the
    // second.
    const int32_t o = BucketsOf(first, 0).front();
    const EVec3 firstTip(-3.0f, 0.0f, kTipHeight);
    const EVec3 secondTip(2.0f, 1.0f, kTipHeight);
    ASSERT_EQ(first->GetTreeTipPos(), firstTip);
    // Every branch posed at the origin this frame; its two draws show it
    // at each tip in turn. Branches before o in the table drew first.
    ASSERT_EQ(m_rc.roots.size(), 32u);
    // Counts the draws made by the buckets before o. As o is the lowest one dealt, these are
    // empty, and the two draws looked at are entries 0 and 1.
    int32_t index = 0;
    for (int32_t k = 0; k < o; ++k) index += int32_t(Branches().GetBucket(0, k).GetMopList().size());
    EXPECT_EQ(m_rc.roots[size_t(index)], firstTip);
    EXPECT_EQ(m_rc.roots[size_t(index) + 1], secondTip);
    // The branch goes from the origin by (-3, 0, 5) to the first tip and then by the difference
    // (5, 1, 0) to (2, 1, 5), which is kept as its last position.
    EXPECT_EQ(Branches().GetLastPosition(WindTree::kPalmBranch, uint32_t(o)), secondTip);
}

TEST_F(BranchSwayTest, DateAndPapayaTreesDrawTheirOwnFrondsOnThePalmSkeletonSortedAtTheLevelsCentre)
{
    // Nothing else places the extra frond sets: they take the middle of the
    // level's bounds.
    EInstance near;
    EInstance far;
    near.m_bPos = EBound3(EVec3(0.0f), EVec3(2.0f));
    far.m_bPos = EBound3(EVec3(10.0f, -4.0f, 0.0f), EVec3(12.0f, 0.0f, 4.0f));
    m_level.m_instances[0] = &near;
    m_level.m_instances[1] = &far;
    m_level.m_numInstances = 2;
    Branches().SetLevel(&m_level);
    // The instances are locals and the centre has already been taken, so the level lets go of them
    // before they leave scope.
    m_level.m_instances[0] = m_level.m_instances[1] = nullptr;
    m_level.m_numInstances = 0;
    // Together the boxes reach from (0, -4, 0) to (12, 2, 4), whose middle is (6, -1, 2).
    const EVec3 centre(6.0f, -1.0f, 2.0f);
    EXPECT_EQ(Branches().GetAdditionalBranchData(0).m_boundSphere.vCenter, centre);
    EXPECT_EQ(Branches().GetAdditionalBranchData(1).m_boundSphere.vCenter, centre);
    struct Case {
        WindTree::eTreeType type;
        EMidLotInstance::eMidLotObjectStyle style;
        const InstanceData* data;  // null: the branch's own model, drawn at once
    };
    const Case cases[] = {
        {WindTree::kPalmTree, EMidLotInstance::kPalmBranch, nullptr},
        {WindTree::kDateTree, EMidLotInstance::kDateBranch, &Branches().GetAdditionalBranchData(0)},
        {WindTree::kPapayaTree, EMidLotInstance::kPapayaBranch, &Branches().GetAdditionalBranchData(1)},
        {WindTree::kBananaTree, EMidLotInstance::kBananaBranch, nullptr},
    };
    for (const Case& c : cases) {
        // Trees, order table and recorded draws are all cleared, so the counts of 16 below belong
        // to this row's tree alone.
        m_trees.clear();
        ERLevel::FreeOTDList(m_level.m_orderTable.head);
        m_level.m_orderTable.entries = 0;
        m_rc.roots.clear();
        TreeInstance* const tree = AddTree(c.type, kTreeSkeleton, EVec3(0.0f), EVec3(1.0f), c.style);
        Frame();
        std::vector<const EOrderTableData*> sorted;
        for (const EOrderTableData* e = m_level.m_orderTable.head; e; e = e->pNext) sorted.push_back(e);
        if (!c.data) {
            EXPECT_TRUE(sorted.empty()) << c.type;
            EXPECT_EQ(m_rc.roots.size(), 16u) << c.type;
            continue;
        }
        ASSERT_EQ(sorted.size(), 16u) << c.type;
        for (const EOrderTableData* e : sorted) {
            EXPECT_EQ(e->callbackParam3, reinterpret_cast<uintptr_t>(c.data)) << c.type;
            // Every entry sorts at the centre of the level, not at the tree's tip.
            EXPECT_EQ(*e->pvPos, centre) << c.type;
            EXPECT_EQ(e->callbackParam1, reinterpret_cast<uintptr_t>(tree)) << c.type;
            EXPECT_EQ(static_cast<BranchInstance*>(e->pInstance)->m_pObjectData->charID, TreeBranchManager::kPalmBranchId)
                << c.type << ": on the palm skeleton";
        }
    }
}

TEST_F(BranchSwayTest, WithSwayOffLastPositionsClearAndBranchesStillDrawFrozen)
{
    AddTree(WindTree::kPalmTree, kTreeSkeleton, EVec3(1.0f, 0.0f, 0.0f));
    // A few frames let the spring leave its rest angle, so that a frozen angle can be told from
    // one that was never moved.
    for (int i = 0; i < 5; ++i) Frame();
    AngularSpring* const spring = Branches().GetBranchSpring(WindTree::kBranchDown_CCW90);
    ASSERT_NE(spring->m_rotAngle, 0.0f) << "the wind and gravity bent it";
    const float frozen = spring->m_rotAngle;
    m_weather->Suspend();
    m_rc.roots.clear();
    // Plants a position that is not zero, so the clearing by the update can be seen.
    Branches().SetLastPosition(EVec3(9.0f), WindTree::kPalmBranch, 4);
    Branches().Update();
    EXPECT_EQ(Branches().GetLastPosition(WindTree::kPalmBranch, 4), EVec3(0.0f));
    EXPECT_EQ(spring->m_rotAngle, frozen);
    Branches().DoAnimation();
    Branches().Draw(&m_rc);
    // All sixteen branches still draw, although the springs no longer step.
    EXPECT_EQ(m_rc.roots.size(), 16u);
}

class BranchSwayWithoutDateFrondsTest : public BranchSwayTest {
protected:
    // The constructor runs before SetUp, which is where the flag decides whether the date frond
    // model is registered.
    BranchSwayWithoutDateFrondsTest() { m_withDateFronds = false; }
};

TEST_F(BranchSwayTest, BothExtraFrondModelsLoadWithTheManager)
{
    EXPECT_NE(Branches().GetAdditionalBranchData(0).m_pModel, nullptr);
    EXPECT_EQ(Branches().GetAdditionalBranchData(0).m_nDigest, 1);
    EXPECT_NE(Branches().GetAdditionalBranchData(1).m_pModel, nullptr);
}

TEST_F(BranchSwayWithoutDateFrondsTest, AFailedDateFrondModelLeavesThePapayaFrondsUnloadedToo)
{
    EXPECT_EQ(Branches().GetAdditionalBranchData(0).m_pModel, nullptr);
    // The papaya model is registered in this fixture as well, so its absence here follows from the
    // date model's failure.
    EXPECT_EQ(Branches().GetAdditionalBranchData(1).m_pModel, nullptr);
    TreeInstance* const papaya =
        AddTree(WindTree::kPapayaTree, kTreeSkeleton, EVec3(0.0f), EVec3(1.0f), EMidLotInstance::kPapayaBranch);
    // The tree still gets its sixteen branches; only drawing them depends on the model.
    ASSERT_EQ(Branches().CountBranchesOf(papaya), 16);
    Frame();
    EXPECT_TRUE(m_rc.roots.empty()) << "a papaya tree's fronds draw nothing without their model";
}

TEST_F(BranchSwayTest, EachBranchJointTakesAnEvenShareOfItsSpringsTipAngle)
{
    AngularSpring* const spring = Branches().GetBranchSpring(WindTree::kBranchUp_CCW30);
    // The angle is set directly and no update runs, so the spring cannot step away from 0.3 before
    // the pose is taken.
    spring->m_rotAngle = 0.3f;
    BranchInstance* const branch = Branches().GetBranchInstance(0, WindTree::kBranchUp_CCW30);
    ASSERT_EQ(branch->GetAnimController()->GetNodeCount(), 4);
    const std::vector<EACNodeState> nodes =
        Pose(&TreeBranchManager::AnimateBranch, reinterpret_cast<uintptr_t>(branch), 4);
    EXPECT_TRUE(IsIdentity(nodes[0]));
    EXPECT_TRUE(IsIdentity(nodes[1]));
    const float a = (2.0f / 3.0f) * AngularSpring::TipAngle(0.3f);
    // A quaternion holds the sine of half the angle. Half of two thirds leaves one third of the
    // tip angle, so both outer joints should show minus the sine of that, while the first two
    // nodes stay unturned.
    for (int i : {2, 3}) EXPECT_NEAR(nodes[i].qRot.y, -std::sin(0.5f * a), 1e-6f) << i;
}

}  // namespace
