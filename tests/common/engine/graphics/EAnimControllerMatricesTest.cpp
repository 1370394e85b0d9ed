// Node matrices from the pose (parents, pivots, deltas, the model scaler,
// bind-axis scaling), the frozen copy of a disabled controller, skipped
// frames, the matrices and weights handed to drawing, and the queries on a
// posed skeleton.
#include "tests/common/engine/graphics/AnimControllerWorld.h"

#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t kMatClip = 0x91;
// A turn by an angle a about z is the quaternion (0, 0, sin(a/2), cos(a/2)), so a quarter turn
// needs pi/4 here and gives 0.7071 for both parts.
const float kHalfTurn = float(M_PI / 4);  // half of a quarter turn, for quaternions

// A context that keeps what drawing hands it.
class MatrixRecordingRC : public ERC {
public:
    // The matrices are copied, so they can be checked after the call. Each call replaces the last
    // record, and an empty vector after a clear therefore means that nothing was handed over.
    void ModelMatrices(const EMat4* matrices, int n) override { m_matrices.assign(matrices, matrices + n); }
    // Both ways of passing matrices end in the same record, so a test need not know which one
    // drawing takes.
    void ModelMatrixList(const EMat4* matrices, int n) override { ModelMatrices(matrices, n); }
    // Only the pointer is kept: the draw test checks that the context gets the controller's own
    // array and not a copy of it.
    void VertexMorphWeightsList(float* weights) override { m_weights = weights; }

    std::vector<EMat4> m_matrices;
    const float* m_weights = nullptr;
};

// The model is released through SafeDelete instead of a plain delete, which is why the unique_ptr
// that holds it needs a deleter of its own.
struct MatModelDeleter {
    void operator()(ERModel* m) const { m->SafeDelete(); }
};

// Points are row vectors multiplied from the left (v * m), so the translation of a matrix is its
// fourth row.
EVec3 Row3(const EMat4& m) { return {m[3][0], m[3][1], m[3][2]}; }

// The tolerance is there for the rounding of float sines and cosines: a quarter turn of (1, 0, 0)
// leaves a tiny x instead of an exact zero.
void ExpectVec(const EVec3& v, const EVec3& e, const char* what)
{
    EXPECT_NEAR(v.x, e.x, 1e-5f) << what;
    EXPECT_NEAR(v.y, e.y, 1e-5f) << what;
    EXPECT_NEAR(v.z, e.z, 1e-5f) << what;
}

// Node 1 hangs from node 0 with its pivot at (1, 0, 0).
std::vector<CharacterNodeFields> Arm()
{
    // The link between the nodes is written on both sides, as child and as parent, and the two
    // have to agree.
    std::vector<CharacterNodeFields> nodes(2);
    nodes[0].children = {1};
    nodes[1].parent = 0;
    nodes[1].pivot = {1.0f, 0.0f, 0.0f};
    return nodes;
}

class EAnimControllerMatricesTest : public AnimControllerWorld {
protected:
    // Starts a clip of the two nodes with node 1 turned a quarter about z.
    EACTrack* StartTurn(uint32_t id = kMatClip)
    {
        // A node's entry for a channel is the index of its first constant, and 0 means that the
        // channel is absent. Channel 0 is the rotation, so the 1 for node 1 picks the four
        // constants after the leading zero: (0, 0, 0.7071, 0.7071).
        AnimFields f = AcStillClip(2);
        f.constants = {0.0f, 0.0f, 0.0f, std::sin(kHalfTurn), std::cos(kHalfTurn)};
        f.nodes[1][0] = 1;
        AddClip(id, f);
        return m_ac.SetTrackAnim(E_AC_IDLE_TRACK, id, -1, -1.0f, nullptr);
    }
    // Starts a clip that animates nothing.
    EACTrack* StartStill(int32_t nodes)
    {
        AddClip(kMatClip, AcStillClip(nodes));
        return m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kMatClip, -1, -1.0f, nullptr);
    }
    EMat4 Moved(float angle, const EVec3& to)
    {
        // The turn comes first and the move after it, so the move is not turned: the last row is
        // exactly the given position.
        EMat4 m;
        m.RotateZ(angle);
        m.PostTranslate(to);
        return m;
    }
    const EMat4 m_identity = EMat4().Id();
};

TEST_F(EAnimControllerMatricesTest, AnUnanimatedNodeTakesItsParentsMatrixAndADeltaMovesItInTheParentsFrame)
{
    AddSkeleton(Arm());
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    StartStill(2);
    const EMat4 orient = Moved(float(M_PI / 2), EVec3(5.0f, 0.0f, 0.0f));
    m_ac.Compute(orient);
    // The compare is byte for byte. Going through the pivot and back could leave rounding that a
    // tolerance would hide, while a node without animation has to carry its parent's matrix
    // unchanged.
    for (int32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(std::memcmp(&m_ac.GetNodeMatrix(i), &orient, sizeof orient), 0) << i;
    }
    const EVec3 delta(1.0f, 0.0f, 0.0f);
    m_ac.AddBoneConstantTranslations(1, &delta);
    // The flag is refreshed after the translation is added and before the next Compute, which is
    // the one that has to show the delta.
    m_ac.UpdateEnableBoneTranslationFlag();
    NextFrame();
    m_ac.Compute(orient);
    // The parent is turned a quarter about z, so the delta (1, 0, 0) becomes (0, 1, 0), and with
    // the parent's place (5, 0, 0) that makes (5, 1, 0). A delta applied in model space would give
    // (6, 0, 0).
    ExpectVec(Row3(m_ac.GetNodeMatrix(1)), EVec3(5.0f, 1.0f, 0.0f), "delta turned with the parent");
    ExpectVec(m_ac.GetNodeStates()[1].vTrans, EVec3(5.0f, 1.0f, 0.0f), "the state holds the node's place");
    ExpectVec(Row3(m_ac.GetNodeMatrix(0)), EVec3(5.0f, 0.0f, 0.0f), "the root has no delta");
}

TEST_F(EAnimControllerMatricesTest, ANodeTurnsAboutItsPivotAndThePoseGoesToAParityBufferOnceAFrame)
{
    AddSkeleton(Arm());
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    StartTurn();
    const EMat4 orient = Moved(0.0f, EVec3(0.0f, 0.0f, 5.0f));
    m_ac.Compute(orient);
    const EMat4* const first = m_ac.GetNodeMatrices();
    // The arm's tip at (2, 0, 0) turns about (1, 0, 0).
    ExpectVec(EVec3(2.0f, 0.0f, 0.0f) * m_ac.GetNodeMatrix(1), EVec3(1.0f, 1.0f, 5.0f), "tip");
    // The pivot is the fixed point of the node's own turn, so only the move by 5 along z reaches
    // it. For the tip, (2, 0, 0) less the pivot is (1, 0, 0), turned (0, 1, 0), and with the pivot
    // and the move added (1, 1, 5).
    ExpectVec(m_ac.CalcNodePos(1), EVec3(1.0f, 0.0f, 5.0f), "pivot stays");
    NextFrame();
    m_ac.Compute(orient);
    // Two buffers take turns: the second frame writes to the other one and the third is back at
    // the first. A pointer from GetNodeMatrices thus keeps its pose for one more frame and is
    // overwritten in the frame after that.
    EXPECT_NE(m_ac.GetNodeMatrices(), first);
    NextFrame();
    m_ac.Compute(orient);
    EXPECT_EQ(m_ac.GetNodeMatrices(), first);
}

TEST_F(EAnimControllerMatricesTest, TheModelScalerScalesMatricesButNotNodePositions)
{
    std::vector<CharacterNodeFields> nodes = Arm();
    nodes[1].pivot = {0.0f, 0.0f, 2.0f};
    AddSkeleton(nodes);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    StartStill(2);
    m_ac.SetModelScaler(2.0f);
    m_ac.Compute(m_identity);
    const EMat4& m = m_ac.GetNodeMatrix(1);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(m[k][k], 2.0f) << k;
    ExpectVec(Row3(m), EVec3(0.0f), "no translation");
    // The pivot multiplied by the scaled matrix would land at z = 2 * 2 = 4. The expected 2 means
    // that the scaler is taken out again before a position is given.
    ExpectVec(m_ac.CalcNodePos(1), EVec3(0.0f, 0.0f, 2.0f), "position");
    EMat4 orient;
    m_ac.CalcNodeOrient(1, orient);
    ExpectVec(Row3(orient), EVec3(0.0f, 0.0f, 2.0f), "frame without the scaler");
    EXPECT_FLOAT_EQ(orient[0][0], 1.0f);
}

TEST_F(EAnimControllerMatricesTest, AnUnevenScaleActsAlongTheNodesBindAxes)
{
    std::vector<CharacterNodeFields> nodes(1);
    const float s = std::sin(kHalfTurn), c = std::cos(kHalfTurn);
    // The bind turn is given three times, as a quaternion, as a matrix and as the inverse matrix,
    // and the three must describe the same quarter turn. Clearing identity marks the node as one
    // that has a turn of its own.
    nodes[0].rotation = {0.0f, 0.0f, s, c};
    nodes[0].identity = 0;
    nodes[0].localRot = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    nodes[0].invLocalRot = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    AddSkeleton(nodes);
    AnimFields f = AcStillClip(1);
    // Channel 1 is the scale, and its entry 1 picks the constants (2, 1, 1): double along x,
    // unchanged along y and z.
    f.constants = {0.0f, 2.0f, 1.0f, 1.0f};
    f.nodes[0][1] = 1;
    AddClip(kMatClip, f);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kMatClip, -1, -1.0f, nullptr);
    // The point goes into the bind frame, is scaled there and comes back: (0, 1, 0) by the inverse
    // is (1, 0, 0), scaled (2, 0, 0), and by the bind turn (0, 2, 0). A scale along the model's
    // axes would double the other point instead.
    m_ac.Compute(m_identity);
    // The bind x axis is the model's y axis: that is what doubles.
    ExpectVec(EVec3(0.0f, 1.0f, 0.0f) * m_ac.GetNodeMatrix(0), EVec3(0.0f, 2.0f, 0.0f), "bind x");
    ExpectVec(EVec3(1.0f, 0.0f, 0.0f) * m_ac.GetNodeMatrix(0), EVec3(1.0f, 0.0f, 0.0f), "bind y");
}

TEST_F(EAnimControllerMatricesTest, OutOfRangeQueriesAnswerTheIdentityZeroOrMinusOne)
{
    AddSkeleton(Arm());
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    // These are the indices just below and just past the two nodes.
    for (const int32_t i : {-1, 2}) {
        EMat4& m = m_ac.GetNodeMatrix(i);
        // The answer is a writable reference, so a stray write to it must not show up in the next
        // query: the 7 has to be gone when the identity is asked for again.
        m[3][0] = 7.0f;
        EXPECT_EQ(m_ac.GetNodeMatrix(i)[3][0], 0.0f) << i;
        EXPECT_EQ(m_ac.GetNodeMatrix(i)[0][0], 1.0f) << i;
        ExpectVec(m_ac.CalcNodePos(i), EVec3(0.0f), "position");
        EMat4 bind;
        m_ac.CalcNodeBindPose(i, bind);
        EXPECT_EQ(bind[3][0], 0.0f);
    }
    EXPECT_EQ(m_ac.GetNodeChildrenSize(0), 1u);
    EXPECT_EQ(m_ac.GetNodeChildNodeIdx(0, 0), 1u);
    EXPECT_EQ(m_ac.GetNodeParentIdx(1), 0);
    EXPECT_EQ(m_ac.GetNodeChildrenSize(2), 0u);
    // A bad index answers 0, which is also the index of a real node, so a caller has to go by the
    // children's count first.
    EXPECT_EQ(m_ac.GetNodeChildNodeIdx(5, 0), 0u);
    EXPECT_EQ(m_ac.GetNodeParentIdx(0xFFFFFFFFu), -1);
}

TEST_F(EAnimControllerMatricesTest, BindPosesPlaceTheNodesFrameAndItsInverseUndoesIt)
{
    std::vector<CharacterNodeFields> nodes = Arm();
    nodes[1].identity = 0;
    nodes[1].localRot = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    nodes[1].invLocalRot = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    AddSkeleton(nodes);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EMat4 bind, inverse;
    m_ac.CalcNodeBindPose(1, bind);
    m_ac.CalcNodeBindPoseInv(1, inverse);
    // The point (1, 0, 0) turns to (0, 1, 0), and the pivot (1, 0, 0) is added after the turn.
    ExpectVec(EVec3(1.0f, 0.0f, 0.0f) * bind, EVec3(1.0f, 1.0f, 0.0f), "x axis turned to y at the pivot");
    ExpectVec(EVec3(3.0f, 4.0f, 5.0f) * bind * inverse, EVec3(3.0f, 4.0f, 5.0f), "round trip");
    m_ac.CalcNodeBindPose(0, bind);
    ExpectVec(Row3(bind), EVec3(0.0f), "identity node at the origin");
    EMat4 orient;
    m_ac.CalcNodeOrient(1, orient);  // the matrices are still the identity
    ExpectVec(EVec3(1.0f, 0.0f, 0.0f) * orient, EVec3(1.0f, 1.0f, 0.0f), "frame");
}

TEST_F(EAnimControllerMatricesTest, CalcOrientMatrixScalesTurnsThenMoves)
{
    // In the second case (1, 0, 0) is doubled to (2, 0, 0), turned to (0, 2, 0) and moved to (1,
    // 2, 0). The third fixes the order of the angles: about x first, (0, 1, 0) goes to (0, 0, 1)
    // and the turn about z leaves it there, while z first would end at (-1, 0, 0).
    const struct {
        EVec3 pos, rot, scale, point, expected;
    } cases[] = {{EVec3(1, 2, 3), EVec3(0.0f), EVec3(1.0f), EVec3(1, 1, 1), EVec3(2, 3, 4)},
                 {EVec3(1, 0, 0), EVec3(0, 0, float(M_PI / 2)), EVec3(2.0f), EVec3(1, 0, 0), EVec3(1, 2, 0)},
                 {EVec3(0.0f), EVec3(float(M_PI / 2), 0, float(M_PI / 2)), EVec3(1.0f), EVec3(0, 1, 0), EVec3(0, 0, 1)}};
    for (const auto& c : cases) {
        EMat4 m;
        EAnimController::CalcOrientMatrix(c.pos, c.rot, c.scale, m);
        ExpectVec(c.point * m, c.expected, "point");
    }
}

TEST_F(EAnimControllerMatricesTest, TheVisibilitySpherePullsTowardsEachWeightedClip)
{
    std::vector<CharacterNodeFields> nodes = Arm();
    nodes[0].pivot = {0.0f, 0.0f, 1.0f};
    AddSkeleton(nodes);
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EBoundSphere sphere{};
    EMat4 doubled;
    doubled.Scale(2.0f);
    m_ac.CalcVisibilitySphere(doubled, sphere);
    // The matrix doubles everything, so the skeleton's own radius is 1, and its centre goes from z
    // = 1 to z = 2.
    EXPECT_FLOAT_EQ(sphere.radius, 2.0f);
    ExpectVec(sphere.vCenter, EVec3(0.0f, 0.0f, 2.0f), "the skeleton's sphere at node 0's pivot");

    AnimFields f = AcStillClip(2);
    f.radius = 3.0f;
    AddClip(kMatClip, f);
    EACTrack* const t = m_ac.SetTrackAnim(E_AC_FX_TRACK, kMatClip, -1, -1.0f, nullptr);
    m_ac.SetTrackIntensity(t, 0.5f, true);
    m_ac.CalcVisibilitySphere(m_identity, sphere);
    // Now the matrix is the identity and the 2 comes from the clip: from the skeleton's 1 half of
    // the way to the clip's 3.
    EXPECT_FLOAT_EQ(sphere.radius, 2.0f);

    EAnimController bare;
    bare.CalcVisibilitySphere(m_identity, sphere);
    EXPECT_EQ(sphere.radius, 0.0f);
    // A sphere of radius 0 is answered with 0, even with no context to test against.
    EXPECT_EQ(EAnimController::VisibilityTestNoCompute(sphere, nullptr), 0u);
}

TEST_F(EAnimControllerMatricesTest, ATightBoxHoldsTheIncludedNodesOnly)
{
    AddSkeleton(Arm());
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    StartTurn();
    EBound3 box;
    // One byte per node, where 0 leaves the node out. With none left the box is zero and does not
    // move to the orientation's z = 5. A null pointer in place of the array takes in both nodes.
    const uint8_t none[2] = {0, 0};
    m_ac.CalcTightBoundBox(Moved(0.0f, EVec3(0.0f, 0.0f, 5.0f)), box, none);
    ExpectVec(box.vMin, EVec3(0.0f), "empty min");
    ExpectVec(box.vMax, EVec3(0.0f), "empty max");
    m_ac.CalcTightBoundBox(Moved(0.0f, EVec3(0.0f, 0.0f, 5.0f)), box, nullptr);
    // The box spans the nodes' positions, (0, 0, 5) and (1, 0, 5). Node 1's turn does not widen
    // it, because a pivot does not move under its own node's turn.
    ExpectVec(box.vMin, EVec3(0.0f, 0.0f, 5.0f), "min");
    ExpectVec(box.vMax, EVec3(1.0f, 0.0f, 5.0f), "max");
}

TEST_F(EAnimControllerMatricesTest, IgnoreComputeThisFrameSkipsOnlyAPlayingClipAtFullWeight)
{
    AddSkeleton(Arm());
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    EACTrack* const t = StartTurn();
    int computed = 0;
    // The callback carries its context as an integer, so the lambda captures nothing and gets the
    // counter's address through that argument. A count of zero after Compute means that the pose
    // was skipped.
    m_ac.SetPostComputeCallback([](uintptr_t p, const EMat4&, ERCharacter*, EMat4*) { ++*reinterpret_cast<int*>(p); },
                                reinterpret_cast<uintptr_t>(&computed));
    // The request is followed only at full weight and well inside the clip. At half weight, or at
    // full weight but only half a frame into the clip, the pose is computed all the same.
    const struct {
        float intensity, pos;
        bool computes;
    } cases[] = {{0.5f, 10.0f, true}, {1.0f, 10.0f, false}, {1.0f, 0.5f, true}};
    for (const auto& c : cases) {
        t->intensity = c.intensity;
        t->pos = c.pos;
        NextFrame();
        computed = 0;
        // The request is made again for each case, after NextFrame, since it holds for the current
        // frame.
        m_ac.IgnoreComputeThisFrame();
        m_ac.Compute(m_identity);
        EXPECT_EQ(computed == 1, c.computes) << c.intensity << " at " << c.pos;
    }
}

TEST_F(EAnimControllerMatricesTest, DisablingFreezesTheMatricesInOneCopyMadeOnce)
{
    AddSkeleton(Arm());
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    StartTurn();
    // No Compute comes before this: disabling makes the pose of the frame itself, and the copy is
    // taken from that.
    m_ac.Enable(false, m_identity);
    EXPECT_FALSE(m_ac.IsEnabled());
    const EMat4* const frozen = m_ac.GetNodeMatrices();
    const EVec3 tip = EVec3(2.0f, 0.0f, 0.0f) * m_ac.GetNodeMatrix(1);
    ExpectVec(tip, EVec3(1.0f, 1.0f, 0.0f), "the pose of the frame");
    // Stopping the track and moving the orientation by 9 would both change a live pose. The
    // disabled controller keeps the address and the contents of its copy.
    m_ac.StopTrack(E_AC_MAIN_TRACK);
    NextFrame();
    m_ac.Compute(Moved(0.0f, EVec3(9.0f)));
    EXPECT_EQ(m_ac.GetNodeMatrices(), frozen);
    ExpectVec(EVec3(2.0f, 0.0f, 0.0f) * m_ac.GetNodeMatrix(1), tip, "frozen");

    m_ac.Enable(true, m_identity);
    // StartTurn adds its clip as well, so the second start gets an id of its own.
    StartTurn(kMatClip + 1);
    NextFrame();
    m_ac.Compute(m_identity);
    EXPECT_NE(m_ac.GetNodeMatrices(), frozen);
    m_ac.Enable(false, m_identity);
    // The second freeze goes into the copy made by the first instead of a new one. The pointer
    // alone is compared, since the contents are written anew.
    EXPECT_EQ(m_ac.GetNodeMatrices(), frozen);
}

TEST_F(EAnimControllerMatricesTest, DrawHandsTheModelTheNodeMatricesAndTheContextTheMorphWeights)
{
    AddSkeleton(Arm());
    m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    StartTurn();
    std::unique_ptr<ERModel, MatModelDeleter> model(new ERModel);
    MatrixRecordingRC rc;
    // Draw is given the orientation and makes the pose itself; nothing has called Compute before
    // it.
    m_ac.Draw(&rc, model.get(), Moved(0.0f, EVec3(0.0f, 0.0f, 5.0f)));
    ASSERT_EQ(rc.m_matrices.size(), 2u);
    ExpectVec(EVec3(2.0f, 0.0f, 0.0f) * rc.m_matrices[1], EVec3(1.0f, 1.0f, 5.0f), "tip drawn");
    m_ac.SetVertexMorphWeights(&rc);
    EXPECT_EQ(rc.m_weights, m_ac.GetAttributeStates().m_morphWeightStates);

    // Cleared first, so the two matrices of the earlier draw cannot stand in for new ones.
    rc.m_matrices.clear();
    m_ac.SetUpdateMatrixesAtAll(false);
    m_ac.Draw(&rc, model.get(), m_identity);
    EXPECT_TRUE(rc.m_matrices.empty());
}

}  // namespace
