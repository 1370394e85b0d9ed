// The selection marker over models built in code: one update a frame, the
// scale the camera director holds, its shadow, the recorded bounce, the
// references its model keeps and the spin's range.
#include "target/game/animation/Halomark.h"

#include "common/engine/core/FrameGlobals.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/HalomarkModel.h"
#include "tests/target/game/level/LevelModelWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives the one shared marker through its static startup and shutdown and reads back its state,
// with bare boxed models registered as resources. The fixture adds the models before the marker
// starts, so its model can be found by id. Each test sets a target, state or model and then calls
// Update or Draw; drawing is judged by the matrices a recording context collects. Since only the
// first Update of a frame count has effect, a test that needs another one clears the count first.
constexpr uint32_t kMarkerShadowId = 0x4A11;
constexpr uint32_t kOtherModelId = 0x4A12;

// Keeps every model matrix the marker loads.
class MarkerRC : public LevelModelRC {
public:
    void ModelMatrices(const EMat4* m, int n) override
    {
        LevelModelRC::ModelMatrices(m, n);
        // Only the first matrix of a call is kept, so one entry stands for one call whatever n is.
        matrices.push_back(*m);
    }
    std::vector<EMat4> matrices;
};

ERModel* AddMarkerModel(uint32_t id)
{
    auto* const model = new ERModel;
    model->m_localBoundBox = EBound3(EVec3(-0.5f, -0.5f, 0.0f), EVec3(0.5f, 0.5f, 0.4f));
    model->m_boundBox = model->m_localBoundBox;
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(_modelman.AddResource(model, id));
    return model;
}

class HalomarkTest : public LevelModelWorld {
protected:
    void SetUp() override
    {
        LevelModelWorld::SetUp();
        m_marker = AddMarkerModel(Halomark::kModelId);
        m_shadow = AddMarkerModel(kMarkerShadowId);
        AddMarkerModel(kOtherModelId);
        _dt = 0.02f;
        Halomark::StartupAll();
        ASSERT_NE(Halomark::GetHalomark(), nullptr);
    }
    void TearDown() override
    {
        // The marker goes before the base world, as it holds a reference on its model. The
        // director pointer is cleared too, since a test may have aimed it at a local.
        Halomark::ShutdownAll();
        GetULMGlobals()->m_pCameraDirector = nullptr;
        LevelModelWorld::TearDown();
    }
    static Halomark& Marker() { return *Halomark::GetHalomark(); }

    ERModel* m_marker = nullptr;
    ERModel* m_shadow = nullptr;
};

TEST_F(HalomarkTest, ASecondUpdateInAFrameDoesNothingUntilTheCountIsCleared)
{
    const EVec3 first(1.0f, 2.0f, 3.0f), second(4.0f, 5.0f, 6.0f);
    Marker().SetTargetPos(&first);
    Marker().Update(0);
    Marker().SetTargetPos(&second);
    Marker().Update(0);
    EXPECT_EQ(Marker().PhysicsGetPos(), first);
    EXPECT_EQ(Marker().GetModel()->m_position, first);
    Marker().ClearFrameUpdateCount();
    Marker().Update(0);
    EXPECT_EQ(Marker().PhysicsGetPos(), second);
    EXPECT_EQ(Marker().GetModel()->m_modelMatrix[3][0], second.x);
}

TEST_F(HalomarkTest, TheDirectorHoldsScaleOneAndDrawsNoShadow)
{
    CameraDirector director;
    GetULMGlobals()->m_pCameraDirector = &director;
    Marker().SetShadow(kMarkerShadowId);
    const EVec3 pos(3.0f, 4.0f, 2.0f);
    Marker().SetTargetPos(&pos);

    struct Case {
        bool inControl;
        float scale;
        size_t matrices;  // the shadow's, at the ground, then the marker's
    };
    // The free case must come first: the lock set for the second case is not undone within the
    // loop.
    for (const Case c : {Case{false, 1.625f, 2}, Case{true, 1.0f, 1}}) {
        if (c.inControl) director.SetLockState();
        Marker().SetScaleFromTween(0.5f);
        EXPECT_FLOAT_EQ(Marker().GetScale(), c.scale) << "in control " << c.inControl;
        MarkerRC rc;
        Marker().Draw(&rc);
        ASSERT_EQ(rc.matrices.size(), c.matrices) << "in control " << c.inControl;
        if (c.matrices == 2) {
            EXPECT_EQ(rc.matrices[0][3][2], 0.0f) << "the shadow lies on the ground";
        }
    }
}

TEST_F(HalomarkTest, ABounceRecordsItsMotionFromTheCurrentPlaceAndRestartsItsCount)
{
    const EVec3 pos(1.0f, 1.0f, 2.0f);
    Marker().SetTargetPos(&pos);
    Marker().Update(0);
    Marker().m_bounceCnt = 3;
    // This target is set without an Update, so the marker still stands at (1, 1, 2). A bounce that
    // kept the pending target would show (9, 9, 9) instead.
    const EVec3 elsewhere(9.0f, 9.0f, 9.0f);
    Marker().SetTargetPos(&elsewhere);
    Marker().SetState(HALOMARK_BOUNCE);
    EXPECT_EQ(Marker().m_bounceCnt, 0);
    EXPECT_EQ(Marker().m_targetPos, pos) << "the bounce aims at where the marker is";
    EXPECT_EQ(Marker().m_physicsVelocity, EVec3(0.0f, 0.0f, -3.0f));
    EXPECT_EQ(Marker().m_physicsAcceleration, EVec3(0.0f, 0.0f, -9.0f));
    EXPECT_EQ(Marker().m_physicsVelocityMax, 25.0f);

    Marker().m_bounceCnt = 2;
    Marker().SetState(HALOMARK_BOUNCE);
    EXPECT_EQ(Marker().m_bounceCnt, 2) << "the same state again changes nothing";
    Marker().ClearFrameUpdateCount();
    Marker().Update(0);
    EXPECT_EQ(Marker().PhysicsGetPos(), pos) << "nothing integrates the motion";
}

TEST_F(HalomarkTest, TheModelKeepsOneReferenceOnTheHeldIdAndNoneForZero)
{
    HalomarkModel* const model = Marker().GetModel();
    // Counts are compared with this starting value, so other holders of the model do not matter.
    const int16_t held = m_marker->GetNumRefs();
    // SetModel returns the id held before the call. The chain here is marker id, marker id, other
    // id, 0, 0, and each result is the previous link.
    EXPECT_EQ(model->SetModel(Halomark::kModelId), Halomark::kModelId);
    EXPECT_EQ(m_marker->GetNumRefs(), held);
    EXPECT_EQ(model->SetModel(kOtherModelId), Halomark::kModelId);
    EXPECT_EQ(m_marker->GetNumRefs(), held - 1);
    EXPECT_EQ(model->SetModel(0), kOtherModelId);
    EXPECT_EQ(model->GetModel(), nullptr);
    EXPECT_EQ(model->SetModel(0), 0u);
    MarkerRC rc;
    Marker().Draw(&rc);
    EXPECT_TRUE(rc.matrices.empty()) << "no model, nothing drawn";
}

TEST_F(HalomarkTest, TheSpinStaysInTheLastEighthOfATurn)
{
    Marker().SetRotating(true);
    HalomarkModel* const model = Marker().GetModel();
    for (int frame = 0; frame < 200; ++frame) {
        Marker().ClearFrameUpdateCount();
        Marker().Update(0);
        // The bounds are 7/4 pi and 2 pi. At 0.02 seconds a frame, 200 frames cover 4 seconds of
        // spinning.
        ASSERT_GE(model->m_bobTheta, 5.497787f) << "frame " << frame;
        ASSERT_LE(model->m_bobTheta, 6.2831855f) << "frame " << frame;
    }
}

TEST_F(HalomarkTest, OwnershipMovesOnlyByGrabbing)
{
    HalomarkOwner a, b;
    a.GrabHalomark(&a);
    EXPECT_EQ(a.GetHalomark(), Halomark::GetHalomark());
    EXPECT_EQ(b.GetHalomark(), nullptr);
    b.GrabHalomark(&b);
    EXPECT_EQ(a.GetHalomark(), nullptr);
    Halomark::ShutdownAll();
    EXPECT_EQ(Halomark::GetHalomark(), nullptr);
    // The order of these checks matters: this call creates the marker that the next line finds,
    // while the marker just shut down left no owner.
    EXPECT_EQ(Halomark::GetCreateOwner(), nullptr) << "asking for the owner makes a fresh marker";
    EXPECT_NE(Halomark::GetHalomark(), nullptr);
}

}  // namespace
