// Camera control: the move placed on the first run by its transition (cut,
// interpolation, release, back to the game camera), the stages that keep
// the node engaged until the director is done, the camera animation that
// must be in memory first (one pending for all objects), cancels, the
// query, the cheat that skips it all, and the dummy the camera is attached
// to (a corner of a person's body, a named dummy of its parts, an object's
// place), against the camera director on a rig built by the writers.
#include "tests/target/game/CameraRig.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "common/base/core/ENCamera.h"
#include "common/base/core/MathUtil.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/VokModelMorvo.h"
#include "target/game/level/EHouse.h"
#include "tests/target/game/interactor/ToolDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int32_t kCamThingGUID = 0x4410, kCamPersonGUID = 0x4411, kCamTreeGUID = 0x4412;
// The tree id Frame gives its frames. Run with it, a node looks in the object's own tables unless
// a flag asks for the global ones.
constexpr int16_t kCamPrivateTree = 4096;
constexpr uint32_t kOwnAnim1 = 0xCA01, kOwnAnim2 = 0xCA02, kGlobalAnim1 = 0xCB01;

using Dir = CameraDirector;

// The tests fill this by position, so the order of the fields matters and those left out are 0:
// {0, 0, 1} is a cut with animation 1. In flag, 0x01 makes the move cancellable, 0x02 takes dummy
// names and 0x04 animations from the global tables, 0x10 aims at the stack object and 0x40 only
// asks. In flag01, 0x04 skips the pointing test and 0x10 reports in temp 1.
struct CameraOperands {
    int8_t transType = 0;
    int8_t dummyType = 0;
    int8_t animID = 0;
    int8_t flag = 0;
    int8_t interpSpeed = 0;
    int8_t flag01 = 0;
    int8_t noiseType = 0;
};

// Packs the operands through the record's layout, so the tests name fields and do not depend on
// byte positions. The tree built in SetUp and the direct calls in Run share it.
TStoredRecord<CameraControlParamLayout> CameraRecord(const CameraOperands& o)
{
    using L = CameraControlParamLayout;
    TStoredRecord<L> r;
    r.Set<L::transType>(o.transType);
    r.Set<L::dummyType>(o.dummyType);
    r.Set<L::animID>(o.animID);
    r.Set<L::flag>(o.flag);
    r.Set<L::interpSpeed>(o.interpSpeed);
    r.Set<L::flag01>(o.flag01);
    r.Set<L::noiseType>(o.noiseType);
    return r;
}

// Models are counted by reference and may be shared with a person's body part, so they go through
// SafeDelete and not plain delete.
struct ModelDeleterForCamera {
    void operator()(ERModel* m) const { m->SafeDelete(); }
};

// The node under test is opcode 40. One test simulates it in a real tree; the others call it
// through Run on a frame of their own and read its stage from fPrimState. Stage 0 places the move,
// 3 waits for the director to finish a dummy move or a hand-back, 1 starts the animation or ends
// the node if there is none, and 2 waits for the animation. A finished node is back at 0.
class CameraControlTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        m_rig.Up();
        m_camera.reset(new EVoksCam);
        m_director.reset(new Dir);
        ASSERT_NE(m_camera, nullptr);
        ASSERT_NE(m_director, nullptr);
        // The manager and the globals keep plain pointers to a camera and director the fixture
        // owns, so TearDown has to clear them before either is destroyed.
        CameraManager::GetSingleton()->SetCamera(m_camera.get());
        GetULMGlobals()->m_pCameraDirector = m_director.get();
        // The object's own table has two animations and the global one has a single one, so
        // animation 2 exists only in the former. The names below differ in case from those on the
        // body parts, which lets the tests see that case is ignored.
        m_animTables = {{402, {kOwnAnim1, kOwnAnim2}}};
        m_globalAnimTables = {{402, {kGlobalAnim1}}};
        m_stringSets = {{401, {"Head_Cam", "hand"}}};
        m_globalStringSets = {{401, {"HAND"}}};
        ObjDefinitionRecord person = TypeRow(129, kCamPersonGUID);
        person.Set<DL::type>(2);
        // The tree's thing cuts to its stack object and, once the director
        // lets go, sets attribute 0 to 1 (2 on false).
        ObjectDataFunctionTable table;
        table.resID = 130;
        table.fTreeID[kOEP_main] = 301;
        // Node 0 is the camera. True leads to node 1, which writes 1, and false to node 2, which
        // writes 2; both go on to node 3, which waits before the tree comes round again.
        const AssembledTree cut =
            Tree({Prim(40, 1, 2, AssembleOperands(CameraRecord({0, 1, 0, 0x10}))), Prim(2, 3, 3, Expr(0, 0, 5, 7, 1)),
                  Prim(2, 3, 3, Expr(0, 0, 5, 7, 2)), Prim(0, 0, 0)});
        Load({TypeRow(128, kCamThingGUID), person, TypeRow(130, kCamTreeGUID)},
             {{301, cut}, {391, Tree({Prim(0, 0, 0)})}}, {table});
        m_me = Make(kCamThingGUID);
        m_other = Make(kCamThingGUID);
    }

    void TearDown() override
    {
        GetULMGlobals()->m_pCameraDirector = nullptr;
        CameraManager::GetSingleton()->ResetForTest();
        InteractorModule::InteractorManager::ResetForTest();
        ObjectWorld::TearDown();
        // Only after the objects are gone, since their body parts still hold references to these
        // models until then.
        m_models.clear();
        // The director may still point at the camera, so it goes first, and the rig goes last.
        m_director.reset();
        m_camera.reset();
        m_rig.Down();
    }

    // A frame of my private tree; a second call starts a new node.
    StackElem* Frame(int16_t stackObject = 0)
    {
        // Every call builds the frame in the same bytes, so a pointer from an earlier call now
        // means the new node. Zeroing them first puts the node at stage 0.
        m_frameBytes.fill(0);
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->SetTreeID(kCamPrivateTree);
        frame->SetBehavior(m_me->GetBehavior());
        frame->fObjectID = stackObject;
        return frame;
    }
    // The same node as the last Frame call, stage included, for running it once more.
    StackElem* CurrentFrame() { return reinterpret_cast<StackElem*>(m_frameBytes.data()); }

    // Runs the node once, as a single visit by a tree would. kEngaged means it wants another visit
    // with the same frame; a new frame starts the move over.
    TreeReturnCode Run(cXObject* self, const CameraOperands& o, StackElem* frame)
    {
        const auto r = CameraRecord(o);
        std::array<uint8_t, kPrimParamSize> bytes{};
        std::memcpy(bytes.data(), r.Bytes(), kPrimParamSize);
        return self->TryElement(frame, 40, XPrimParam(bytes.data()));
    }

    // A camera clip the rig can play, mapped with the request's reference.
    ERAnim* LoadAnim(uint32_t id) { return m_rig.AddClip(id, ANGLE_DTOR(50.0f)); }
    // The director as a test finds it: idle, nothing registered.
    void FreshDirector()
    {
        m_director->Reset();
        // Set here as well as resetting, so that no row of a table inherits it from the row
        // before.
        m_director->m_resetWhenDone = false;
    }

    // A body part of the person with a box and named dummies of one key
    // (dummy i of part i is the one read).
    ERModel* AddPart(cXPerson* person, int32_t part, const EBound3& box, const char* dummyName = nullptr)
    {
        m_models.emplace_back(new ERModel);
        ERModel* const model = m_models.back().get();
        model->m_boundBox = box;
        if (dummyName) {
            // The dummy is read at the index of its part number, so part 30 needs an array of 31
            // with the name in the last place.
            model->m_dummies.SetSize(part + 1, 0);
            ENDummy& dummy = model->m_dummies[part];
            std::strncpy(dummy.m_szName, dummyName, ENDummy::kNameSize - 1);
            dummy.m_dummyPointsArray.SetSize(1, 0);
            dummy.m_dummyPointsArray[0].m_orientation.Id();
            dummy.m_nKeys = 1;
        }
        VokModelMorvo* const body = person->GetEVok()->GetVokModel();
        EXPECT_NE(body, nullptr);
        // A body part outside the person's (25) holds no model.
        VokModelPart* const slot = body ? body->GetVokModelPart(eBodyPart(part)) : nullptr;
        // With no slot to fill, the model stays with the test alone and no part of the person
        // refers to it.
        if (!slot) return model;
        // The body part owns the instance, which releases its model when it
        // goes; the test's own reference stays.
        auto* const instance = new EIStaticModel;
        model->AddRef();
        instance->m_instanceData.m_pModel = model;
        slot->DeallocateModel();
        slot->SwapChangingData(instance, BitFlags<unsigned int>(0u));
        return model;
    }

    CameraRig m_rig;
    std::unique_ptr<EVoksCam> m_camera;
    std::unique_ptr<Dir> m_director;
    TestObject* m_me = nullptr;
    TestObject* m_other = nullptr;
    // Storage for the one frame that Frame builds, aligned for placement new.
    alignas(8) std::array<uint8_t, 64> m_frameBytes{};
    std::vector<std::unique_ptr<ERModel, ModelDeleterForCamera>> m_models;
};

TEST_F(CameraControlTest, ACutToTheStackObjectHoldsItsNodeUntilTheDirectorLetsGo)
{
    TestObject* const obj = Make(kCamTreeGUID);
    obj->Reset(false);
    // The stack object is set after the reset, on the frame the tree will run with, because the
    // camera node's 0x10 flag makes it look there.
    obj->GetCurElem()->fObjectID = m_other->GetID();
    obj->Simulate(0);
    EXPECT_EQ(m_director->m_voksCam, m_camera.get());
    ASSERT_NE(m_director->m_dummyMat, nullptr);
    EXPECT_NE(m_director->m_dummyMat, &m_director->m_defaultMat) << "the stack object's dummy";
    ASSERT_NE(m_director->m_dummyOffsetMat, nullptr);
    EXPECT_NE(m_director->m_dummyOffsetMat, &m_director->m_defaultMat) << "and its place";
    EXPECT_FLOAT_EQ(m_director->m_interpolationDestinationFOV, ANGLE_DTOR(50.0f)) << "a cut without a scene camera";
    // Nothing updates the director in this test, so its mode is set by hand to stand for a move in
    // progress.
    m_director->m_cameraMode = Dir::CAMDIR_MODE_INTERP;  // a move under way
    obj->Simulate(0);
    obj->Simulate(0);
    EXPECT_EQ(obj->GetAttr(0), 0) << "engaged while the director is in control";
    m_director->ReleaseCurrentCamera();
    obj->Simulate(0);
    // The node ends true and its true branch writes 1. A 2 here would mean that it had ended
    // false.
    EXPECT_EQ(obj->GetAttr(0), 1);
}

TEST_F(CameraControlTest, TheFirstRunPlacesTheMoveItsTransitionNames)
{
    // No field of view is negative, so -1 marks the rows in which the value is not checked.
    constexpr float kUntouched = -1.0f;
    const float fifty = ANGLE_DTOR(50.0f);
    // Each starts from a locked shot on the camera, which the hand-backs end.
    struct Case {
        // Every row is one first run. The stage is the frame's state after it, and registered
        // tells whether the director still has the camera.
        const char* what;
        CameraOperands op;
        TreeReturnCode rc;
        int32_t stage;
        Dir::CameraDirectorMode mode;
        bool registered;
        Dir::CancelState cancel;
        float fov;
    } const cases[] = {
        {"a cut without a dummy",
         {0},
         kEngaged,
         1,
         Dir::CAMDIR_MODE_LOCK,
         true,
         Dir::CAMDIR_CANCELSTATE_NONACTIVE,
         fifty},
        {"a cut to an animation",
         {0, 0, 1},
         kEngaged,
         1,
         Dir::CAMDIR_MODE_CUT,
         true,
         Dir::CAMDIR_CANCELSTATE_NONACTIVE,
         fifty},
        {"an interpolation", {1}, kEngaged, 1, Dir::CAMDIR_MODE_LOCK, true, Dir::CAMDIR_CANCELSTATE_NONACTIVE, fifty},
        {"an interpolation to an animation",
         {1, 0, 2},
         kEngaged,
         1,
         Dir::CAMDIR_MODE_SOCIALMODEPLAYERCONTROLLED,
         true,
         Dir::CAMDIR_CANCELSTATE_NONACTIVE,
         kUntouched},
        {"a release, which cannot be cancelled",
         {2},
         kEngaged,
         3,
         Dir::CAMDIR_MODE_NONE,
         false,
         Dir::CAMDIR_CANCELSTATE_NONACTIVE,
         kUntouched},
        {"back to the game camera",
         {3},
         kEngaged,
         3,
         Dir::CAMDIR_MODE_NONE,
         false,
         Dir::CAMDIR_CANCELSTATE_NONACTIVE,
         kUntouched},
        {"any other transition is false",
         {7},
         kFalseComplete,
         0,
         Dir::CAMDIR_MODE_LOCK,
         true,
         Dir::CAMDIR_CANCELSTATE_NONACTIVE,
         kUntouched},
        {"a cancellable move",
         {0, 0, 0, 0x01},
         kEngaged,
         1,
         Dir::CAMDIR_MODE_LOCK,
         true,
         Dir::CAMDIR_CANCELSTATE_ACTIVE,
         fifty},
    };
    // Both clips are in memory beforehand; otherwise the rows with an animation would stay at
    // stage 0 waiting for the load.
    LoadAnim(kOwnAnim1);
    LoadAnim(kOwnAnim2);
    for (const Case& c : cases) {
        FreshDirector();
        m_director->RegisterCurrentCamera(m_camera.get(), false);
        // Starting locked makes the outcomes differ: an unknown transition leaves the lock and the
        // camera alone, while a release or a return to the game camera ends with mode NONE and no
        // camera.
        m_director->SetLockState();
        StackElem* const frame = Frame();
        EXPECT_EQ(Run(m_me, c.op, frame), c.rc) << c.what;
        EXPECT_EQ(frame->fPrimState, c.stage) << c.what;
        EXPECT_EQ(m_director->m_cameraMode, c.mode) << c.what;
        EXPECT_EQ(m_director->m_voksCam != nullptr, c.registered) << c.what;
        EXPECT_EQ(m_director->m_cancelState, c.cancel) << c.what;
        if (c.fov != kUntouched) {
            EXPECT_FLOAT_EQ(m_director->m_interpolationDestinationFOV, c.fov) << c.what;
        }
    }
}

TEST_F(CameraControlTest, ReportingInTempOneClearsItEveryRunAndAnInterpolationSetsItOnce)
{
    LoadAnim(kOwnAnim1);
    const CameraOperands interp{1, 0, 1, 0, 4, 0x10};
    // 9 is neither of the values the node writes, so a run that left temp 1 alone would show.
    m_me->SetTemp(1, 9);
    EXPECT_EQ(Run(m_me, interp, Frame()), kEngaged);
    EXPECT_EQ(m_me->GetTemp(1), 1) << "the director never reports the camera already there";
    m_me->SetTemp(1, 9);
    // CurrentFrame carries on with the same node, so this is its second run and not a new
    // interpolation.
    EXPECT_EQ(Run(m_me, interp, CurrentFrame()), kEngaged) << "stage 1 starts the animation";
    EXPECT_EQ(m_me->GetTemp(1), 0) << "later runs only clear it";
    m_me->SetTemp(1, 9);
    EXPECT_EQ(Run(m_me, {0, 0, 1, 0, 0, 0x10}, Frame()), kEngaged);
    EXPECT_EQ(m_me->GetTemp(1), 0) << "a cut reports nothing";
}

TEST_F(CameraControlTest, AnAnimationRunsFromStageOneUntilTheDirectorLocks)
{
    LoadAnim(kOwnAnim2);
    StackElem* const frame = Frame();
    // Animation 2 with the letter box on, and a hold asked for when the clip is over.
    const CameraOperands op{0, 0, 2, 0x08, 0, 0x20};
    EXPECT_EQ(Run(m_me, op, frame), kEngaged);
    ASSERT_EQ(frame->fPrimState, 1);
    EXPECT_EQ(Run(m_me, op, frame), kEngaged);
    EXPECT_EQ(frame->fPrimState, 2);
    EXPECT_TRUE(m_director->GetLetterBox());
    EXPECT_EQ(m_director->m_cameraMode, Dir::CAMDIR_MODE_ANIMATE);
    ASSERT_NE(m_director->m_pAnimRef, nullptr);
    EXPECT_EQ(m_director->m_pAnimRef->id, kOwnAnim2);
    EXPECT_EQ(m_director->m_pendingCameraMode, Dir::CAMDIR_MODE_HOLD) << "second flag bit 5 holds";
    // The director is still animating, so the node stays engaged at stage 2 until the lock that
    // follows ends it.
    EXPECT_EQ(Run(m_me, op, frame), kEngaged);
    m_director->SetLockState();
    EXPECT_EQ(Run(m_me, op, frame), kTrueComplete);
    EXPECT_EQ(frame->fPrimState, 0);

    // Not waiting for the animation, and ending the letter box first.
    FreshDirector();
    StackElem* const next = Frame();
    const CameraOperands noWait{0, 0, 2, int8_t(0xA0)};
    Run(m_me, noWait, next);
    // The first run placed the cut and the second starts the clip and ends the node at once,
    // although the director goes on animating. With no hold asked for, the pending mode is LOCK.
    EXPECT_EQ(Run(m_me, noWait, next), kTrueComplete);
    EXPECT_FALSE(m_director->GetLetterBox());
    EXPECT_EQ(m_director->m_cameraMode, Dir::CAMDIR_MODE_ANIMATE);
    EXPECT_EQ(m_director->m_pendingCameraMode, Dir::CAMDIR_MODE_LOCK);
}

TEST_F(CameraControlTest, WaitingForTheDirectorGoesBackToStageOneWhenItLocksOrHolds)
{
    LoadAnim(kOwnAnim1);
    // Flag 0x10 needs a stack object that exists; with id 0 the node would stop the object with an
    // error.
    StackElem* const frame = Frame(m_other->GetID());
    const CameraOperands op{0, 9, 1, 0x10};
    EXPECT_EQ(Run(m_me, op, frame), kEngaged);
    ASSERT_EQ(frame->fPrimState, 3) << "a dummy waits for the director";
    EXPECT_EQ(Run(m_me, op, frame), kEngaged);
    EXPECT_EQ(frame->fPrimState, 3) << "while the cut is pending";
    // A hold counts as arrived just like a lock. The next run only steps from stage 3 back to 1,
    // and it takes one more to start the animation.
    m_director->SetHoldState(0.0f);
    EXPECT_EQ(Run(m_me, op, frame), kEngaged);
    EXPECT_EQ(frame->fPrimState, 1);
    EXPECT_EQ(Run(m_me, op, frame), kEngaged);
    ASSERT_NE(m_director->m_pAnimRef, nullptr);
    EXPECT_EQ(m_director->m_pAnimRef->id, kOwnAnim1);

    // Without an animation stage 1 is done at once.
    FreshDirector();
    StackElem* const plain = Frame(m_other->GetID());
    Run(m_me, {0, 9, 0, 0x10}, plain);
    m_director->SetLockState();
    // The run that sees the lock is still engaged, because it only returns to stage 1; the run
    // after it finds no animation to start and ends.
    EXPECT_EQ(Run(m_me, {0, 9, 0, 0x10}, plain), kEngaged);
    EXPECT_EQ(Run(m_me, {0, 9, 0, 0x10}, plain), kTrueComplete);
}

TEST_F(CameraControlTest, ACancelEndsTheMoveAtAnyStage)
{
    LoadAnim(kOwnAnim1);
    for (const int32_t stage : {1, 2, 3}) {
        FreshDirector();
        StackElem* const frame = Frame(m_other->GetID());
        // The stage is written straight into the frame, so each waiting stage is tried without
        // walking through the ones before it.
        frame->fPrimState = stage;
        m_director->m_cancelState = Dir::CAMDIR_CANCELSTATE_TRIGGERED;
        EXPECT_EQ(Run(m_me, {0, 0, 1}, frame), kFalseComplete) << stage;
        EXPECT_EQ(frame->fPrimState, 0) << stage;
        EXPECT_EQ(m_director->m_voksCam, nullptr) << "nothing placed, " << stage;
        // The node reads the cancel but does not use it up, so the director still reports it
        // afterwards.
        EXPECT_TRUE(m_director->IsCancelTriggered()) << stage;
    }
}

TEST_F(CameraControlTest, ANodeThatCannotMoveTheCameraAnswersAtOnce)
{
    RecordingTool<> ray;
    // The pointing rows need a person as the one running the node, because the test compares it
    // with the selected person.
    cXPerson* const person = Make<cXPerson>(kCamPersonGUID);
    struct Case {
        const char* what;
        cXObject* self;
        CameraOperands op;
        bool skipIntro;
        bool inControl;
        bool hold;
        bool selected;
        bool rayActive;
        TreeReturnCode rc;
    } const cases[] = {
        {"the intro is skipped", m_me, {0}, true, false, false, false, false, kFalseComplete},
        {"query: the director is free", m_me, {0, 0, 0, 0x40}, false, false, false, false, false, kTrueComplete},
        {"query: the director holds", m_me, {0, 0, 0, 0x40}, false, true, true, false, false, kTrueComplete},
        {"query: the director is busy", m_me, {0, 0, 0, 0x40}, false, true, false, false, false, kFalseComplete},
        {"the player points, at me", person, {0, 0, 0, int8_t(0x80)}, false, false, false, true, true, kFalseComplete},
        {"unless the test is skipped",
         person,
         {0, 0, 0, int8_t(0x80), 0, 0x04},
         false,
         false,
         false,
         true,
         true,
         kEngaged},
        {"or I am not selected", person, {0, 0, 0, int8_t(0x80)}, false, false, false, false, true, kEngaged},
        {"or nobody points", person, {0, 0, 0, int8_t(0x80)}, false, false, false, true, false, kEngaged},
    };
    for (const Case& c : cases) {
        FreshDirector();
        // A hold wins over inControl, so a row that sets both ends up held. For the query a held
        // director is free to take, while a locked one is busy.
        if (c.hold)
            m_director->SetHoldState(0.0f);
        else if (c.inControl)
            m_director->SetLockState();
        GetULMGlobals()->Cheats.m_configSkipLotIntro = c.skipIntro;
        EGlobal::SetSelectedPerson(c.selected ? person : nullptr);
        auto* const interactors = InteractorModule::InteractorManager::GetSingleton();
        // Rows in which nobody points pass null, which also takes out the tool a previous row put
        // in.
        interactors->SetPlayerInteractorForTest(0, InteractorModule::RAY_INTERACTOR, c.rayActive ? &ray : nullptr);
        StackElem* const frame = Frame();
        EXPECT_EQ(Run(c.self, c.op, frame), c.rc) << c.what;
        // Only the rows that answer at once must leave the camera alone; the engaged ones have
        // gone on to place a move.
        if (c.rc != kEngaged) {
            EXPECT_EQ(frame->fPrimState, 0) << c.what;
            EXPECT_EQ(m_director->m_voksCam, nullptr) << "nothing placed, " << c.what;
        }
    }
    // The selection is global and would otherwise still name this person after the fixture has
    // destroyed it.
    EGlobal::SetSelectedPerson(nullptr);
}

TEST_F(CameraControlTest, AnAnimationNotYetLoadedHoldsTheNodeWithoutStartingTheMove)
{
    StackElem* const frame = Frame();
    const CameraOperands op{0, 0, 1};
    EXPECT_EQ(Run(m_me, op, frame), kEngaged);
    // The request is kept in a static shared by all objects, as the id of the animation being
    // waited for.
    EXPECT_EQ(cXObject::sCameraAnimPending, int32_t(kOwnAnim1));
    EXPECT_EQ(Run(m_me, op, frame), kEngaged);
    EXPECT_EQ(frame->fPrimState, 0);
    EXPECT_EQ(m_director->m_voksCam, nullptr);

    // Another object's camera node waits for the same static.
    StackElem other{};
    // This node asks for no animation itself, yet it must wait as well, because one request is
    // pending for everybody.
    EXPECT_EQ(Run(m_other, {0}, &other), kEngaged);
    EXPECT_EQ(m_director->m_voksCam, nullptr);

    ERAnim* const anim = LoadAnim(kOwnAnim1);
    // The run that finds the clip loaded clears the request and places the cut in the same visit,
    // so no further run is needed to start.
    EXPECT_EQ(Run(m_me, op, frame), kEngaged);
    EXPECT_EQ(cXObject::sCameraAnimPending, 0);
    EXPECT_EQ(anim->GetNumRefs(), 1) << "the request's reference is let go; the director's track holds the clip";
    EXPECT_TRUE(_animman.IsLoaded(kOwnAnim1));
    EXPECT_EQ(m_director->m_cameraMode, Dir::CAMDIR_MODE_CUT);
    EXPECT_EQ(m_director->m_ac.GetTrackAnimId(E_AC_MAIN_TRACK), kOwnAnim1);
}

TEST_F(CameraControlTest, TheAnimationIsAnEntryOfTable402OfMyTreesOrTheGlobalNamespace)
{
    // With every clip loaded, a row that picks the wrong one shows up as a wrong id and not as a
    // node waiting for a load.
    LoadAnim(kOwnAnim1);
    LoadAnim(kOwnAnim2);
    LoadAnim(kGlobalAnim1);
    struct Case {
        const char* what;
        int8_t animID;
        int8_t flag;
        uint32_t id;  // 0: a cut without an animation
    } const cases[] = {
        {"entry n - 1", 2, 0, kOwnAnim2},
        {"entry 0", 1, 0, kOwnAnim1},
        {"the global table", 1, 0x04, kGlobalAnim1},
        {"past the table", 3, 0, 0},
        {"past the global table", 2, 0x04, 0},
        {"a negative id", -1, 0, 0},
    };
    for (const Case& c : cases) {
        FreshDirector();
        Run(m_me, {0, 0, c.animID, c.flag}, Frame());
        // A number that names no entry still makes the cut, only without a clip. Both tables count
        // from 1: in the object's own, 2 gives the second entry and 3 is past the end, while in
        // the global one 2 already is.
        if (c.id == 0) {
            EXPECT_EQ(m_director->m_cameraMode, Dir::CAMDIR_MODE_NONE) << c.what;
            EXPECT_FLOAT_EQ(m_director->m_interpolationDestinationFOV, ANGLE_DTOR(50.0f)) << c.what;
        } else {
            EXPECT_EQ(m_director->m_cameraMode, Dir::CAMDIR_MODE_CUT) << c.what;
            EXPECT_EQ(m_director->m_ac.GetTrackAnimId(E_AC_MAIN_TRACK), c.id) << c.what;
        }
    }
}

TEST_F(CameraControlTest, NoiseSettingsAreTheOperandLessTwo)
{
    EVoksCam* const camera = CameraManager::GetSingleton()->GetCamera();
    ASSERT_EQ(camera, m_camera.get());
    // Transition 7 places no move, so only the noise changes, although the node itself answers
    // false. 3 sets 1, 1 sets -1 and 8 sets 6.
    for (const int8_t noise : {3, 1, 8}) {
        Run(m_me, {7, 0, 0, 0, 0, 0, noise}, Frame());
        EXPECT_EQ(camera->GetActiveNoiseSetting(), noise - 2) << int(noise);
    }
    // A known setting goes in first, because operand 0 must not be taken as 0 - 2.
    camera->SetActiveNoiseSetting(CAMERA_NOISE_SETTING_RUNNING);
    Run(m_me, {7}, Frame());
    EXPECT_EQ(camera->GetActiveNoiseSetting(), CAMERA_NOISE_SETTING_RUNNING) << "0 leaves it";
}

TEST_F(CameraControlTest, TheStackObjectIsFollowedByItsPlaceInTheWorld)
{
    EHouse house;
    // The offset differs in x and y, so a missing swap would show: x is 200 + 5 = 205 and y is 100
    // + 3 = 103 for the tile (3, 5).
    house.m_vHouse_off = EVec2(100.0f, 200.0f);
    GetULMGlobals()->_pCurHouse = &house;
    m_other->SetLocation(FTilePt(3, 5), 1);
    m_other->SetData(1, 2);
    Run(m_me, {0, 4, 0, 0x10}, Frame(m_other->GetID()));
    ASSERT_NE(m_director->m_dummyMat, nullptr);
    ASSERT_NE(m_director->m_dummyOffsetMat, nullptr);
    ASSERT_NE(m_director->m_dummyMat, &m_director->m_defaultMat) << "the default dummy's one key";
    // The default dummy sits where the object's matrix puts it.
    const EMat4& key = *m_director->m_dummyMat;
    // Elements 0, 5, 10 and 15 are the diagonal, so this checks for the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(key.d[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    // Turned a quarter (facing 2), moved to the tile plus the house's
    // offset, x and y swapped, x mirrored.
    const EMat4& place = *m_director->m_dummyOffsetMat;
    const EVec3 origin = EVec3(0.0f, 0.0f, 0.0f) * place;
    // These are transformed as points and so include the move; taking the origin away leaves the
    // direction of each axis. Here both end up reversed.
    const EVec3 xAxis = EVec3(1.0f, 0.0f, 0.0f) * place;
    const EVec3 yAxis = EVec3(0.0f, 1.0f, 0.0f) * place;
    EXPECT_NEAR(origin.x, 205.0f, 1e-4f);
    EXPECT_NEAR(origin.y, 103.0f, 1e-4f);
    EXPECT_NEAR(origin.z, 0.0f, 1e-4f);
    EXPECT_NEAR(xAxis.x - origin.x, -1.0f, 1e-5f);
    EXPECT_NEAR(xAxis.y - origin.y, 0.0f, 1e-5f);
    EXPECT_NEAR(yAxis.x - origin.x, 0.0f, 1e-5f);
    EXPECT_NEAR(yAxis.y - origin.y, -1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m_director->m_interpolationDestinationFOV, ANGLE_DTOR(50.0f)) << "then the cut";
    // The house lives on this function's stack, so the global must not point to it any longer than
    // the test runs.
    GetULMGlobals()->_pCurHouse = nullptr;

    // A missing stack object stops the object.
    EXPECT_EQ(Run(m_me, {0, 4, 0, 0x10}, Frame(0)), kError);
    EXPECT_EQ(m_me->GetError(), 21);
}

TEST_F(CameraControlTest, APersonIsFramedByItsBodyOrANamedDummyOfIt)
{
    cXPerson* const person = Make<cXPerson>(kCamPersonGUID);
    EVok* const vok = person->GetEVok();
    ASSERT_NE(vok, nullptr);
    vok->m_mOrient.Translate(1.0f, 2.0f, 3.0f);
    // A decoy: its box is far larger than the others and its dummy has a name the tests look for,
    // so either would change a result if part 25 were used.
    AddPart(person, 25, EBound3(EVec3(-50.0f), EVec3(50.0f)), "hand");
    AddPart(person, 26, EBound3(EVec3(0.0f, 0.0f, 0.0f), EVec3(1.0f, 1.0f, 2.0f)));
    ERModel* const head = AddPart(person, 30, EBound3(EVec3(-1.0f, 0.0f, 0.0f), EVec3(0.0f, 1.0f, 1.0f)), "HEAD_cam");
    AddPart(person, 40, EBound3(EVec3(0.0f), EVec3(0.5f)), "Hand");
    ERModel* const lastHand = m_models.back().get();

    // Types 1 to 8 are the corners 0 to 7, 9 is the identity, and from 10 on the type less 10 is a
    // string number. So 11 is string 1, Head_Cam, found on part 30 as HEAD_cam, and 13 asks for
    // string 3 of a set of two. Where no dummy comes out, the node goes to stage 1 and not 3.
    struct Case {
        const char* what;
        int8_t dummyType;
        int8_t flag;
        int32_t stage;
    } const cases[] = {
        {"corner 0", 1, 0, 3},
        {"corner 7", 8, 0, 3},
        {"the identity", 9, 0, 3},
        {"string 1 of my tree's set, case ignored", 11, 0, 3},
        {"string 2, found on part 40 only", 12, 0, 3},
        {"the global set", 11, 0x02, 3},
        {"string 0 is none", 10, 0, 1},
        {"past the set", 13, 0, 1},
        {"a negative type", -3, 0, 1},
    };
    for (const Case& c : cases) {
        FreshDirector();
        StackElem* const frame = Frame();
        EXPECT_EQ(Run(person, {0, c.dummyType, 0, c.flag}, frame), kEngaged) << c.what;
        EXPECT_EQ(frame->fPrimState, c.stage) << c.what;
        if (c.stage == 1) {
            EXPECT_EQ(m_director->m_dummyMat, nullptr) << c.what;
            EXPECT_EQ(m_director->m_dummyOffsetMat, nullptr) << c.what;
            continue;
        }
        // The address itself is compared: the director refers to the person's own draw matrix and
        // has no copy of it, so the shot goes along when that matrix changes.
        EXPECT_EQ(m_director->m_dummyOffsetMat, &vok->GetDrawMatrix()) << c.what;
    }

    // The box: parts 26..40 joined, times 3: (-3, 0, 0)..(3, 3, 6).
    FreshDirector();
    // Type 8 is corner 7, the largest x, y and z. The joined box is (-1, 0, 0)..(1, 1, 2), which
    // times 3 puts the eye at (3, 3, 6) and the centre at (0, 1.5, 3).
    Run(person, {0, 8}, Frame());
    EVec3 eye, target, up;
    m_director->m_dummyMat->GetLookAtPos(eye, target, up);
    EXPECT_NEAR(eye.x, 3.0f, 1e-5f);
    EXPECT_NEAR(eye.y, 3.0f, 1e-5f);
    EXPECT_NEAR(eye.z, 6.0f, 1e-5f);
    EVec3 forward = target - eye;
    EVec3 toCentre = EVec3(0.0f, 1.5f, 3.0f) - eye;
    forward.Normalize();
    toCentre.Normalize();
    // Both vectors have length 1, so their dot product is 1 only when they point the same way.
    EXPECT_NEAR(forward * toCentre, 1.0f, 1e-5f) << "looking at the centre";
    FreshDirector();
    Run(person, {0, 1}, Frame());
    m_director->m_dummyMat->GetLookAtPos(eye, target, up);
    EXPECT_NEAR(eye.x, -3.0f, 1e-5f);
    EXPECT_NEAR(eye.z, 0.0f, 1e-5f);

    FreshDirector();
    Run(person, {0, 9}, Frame());
    const EMat4& identity = *m_director->m_dummyMat;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(identity.d[i], i % 5 == 0 ? 1.0f : 0.0f) << "type 9, element " << i;

    FreshDirector();
    Run(person, {0, 11}, Frame());
    // The matrix is the key inside the model itself, so the model has to outlive the director's
    // use of it.
    EXPECT_EQ(m_director->m_dummyMat, &head->GetDummy(30).GetKey(0).m_orientation);
    FreshDirector();
    Run(person, {0, 11, 0, 0x02}, Frame());
    // The global string is HAND. Part 25 has a dummy called hand and comes earlier, but the one on
    // part 40 must be found.
    EXPECT_EQ(m_director->m_dummyMat, &lastHand->GetDummy(40).GetKey(0).m_orientation) << "part 25 is not looked at";

    // Not a person: no dummy.
    FreshDirector();
    // The object looks at itself here, since 0x10 is not set, and it has no body to take a corner
    // from. The cut is still made, just without a dummy.
    EXPECT_EQ(Run(m_me, {0, 1}, Frame()), kEngaged);
    EXPECT_EQ(m_director->m_dummyMat, nullptr);
}

}  // namespace
