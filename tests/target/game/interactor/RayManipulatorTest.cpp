// The build tools' pointer over the camera tests' world: a current house on
// lot 1 whose grid is drawn at 0.306, a camera looking at the lot from the
// side, the ray to the ground, the lot clamp, the cursor conversions, the
// controller query, the rotation point the camera turns about, and the
// object pick's filter and pace; and over the wall tests' world, a lot with
// two walls seen from the side, the wall pick's cache.
#include "target/game/interactor/RayManipulator.h"

#include "common/engine/graphics/E3DWindow.h"
#include "target/game/interactor/InteractorInputManager.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/simulator/core/NghResFile.h"
#include "tests/target/game/CameraWorld.h"
#include "tests/target/game/level/WallWorld.h"
#include "tools/LevelWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using InteractorModule::RayManipulator;

constexpr int32_t kPickThingGUID = 0x4C30;
constexpr float kLot1Grid = 0.306f;
constexpr uint32_t kPanButton = 0x40;

// A build tool that only carries the pointer.
class PointerTool : public RayManipulator {
public:
    void OnCreate() override {}
    void OnDestroy() override {}
    void OnStart(const InteractorParams*) override {}
    void OnStop() override {}
    void PreDraw(InteractorModule::InteractorVisualizer&) override {}
    void Draw(InteractorModule::InteractorVisualizer&) override {}

    const std::vector<IVokInstance*>& Candidates() const { return m_RayHitObjectList; }
    // What the cursor tracker reports, and which sticks rest.
    void Push(const EVec2& delta, bool cursorStickRests, bool cameraStickRests)
    {
        m_CameraDelta = delta;
        m_bStickCentered[0] = cursorStickRests;
        m_bStickCentered[1] = cameraStickRests;
    }
};

// A drawable whose box the test sets, standing at the middle of its bottom.
class PickBox : public IVokInstance {
public:
    const EBound3* GetBounds() const override { return &m_box; }
    void GetOrient(EMat4& m) override
    {
        m.Id();
        m[3][0] = (m_box.vMin.x + m_box.vMax.x) * 0.5f;
        m[3][1] = (m_box.vMin.y + m_box.vMax.y) * 0.5f;
        m[3][2] = m_box.vMin.z;
    }
    EBound3 m_box;
};

class RayManipulatorTest : public CameraWorld {
protected:
    void SetUp() override
    {
        m_extraTypes = {TypeRow(130, kPickThingGUID)};
        CameraWorld::SetUp();
        RayManipulator::ResetPickCountersForTest();
        m_house.SetLotNum(1);
        m_house.m_pObjectMan = &m_objects;
        GetULMGlobals()->_pCurCam = m_cam.get();
        m_cam->GetWin()->SetProjection(45.0f, 4.0f / 3.0f, 1.0f, 50000.0f);
        // Looking along +y at the middle of the lot from 10 above its edge.
        m_cam->SetPos(EVec3(32.0f, 2.0f, 10.0f), EVec3(32.0f, 22.0f, 0.0f), _Z_AXIS);
        m_tool.AttachCamera(m_cam.get());
    }
    void TearDown() override
    {
        for (auto it = m_objects.m_objects.Head(); it; it = m_objects.m_objects.Next(it))
            if (IVokInstance* const d = m_objects.m_objects.GetValue(it)) m_house.GetRLevel()->RemoveInstance(d);
        m_house.m_pObjectMan = nullptr;
        GetULMGlobals()->_pCurCam = nullptr;
        CameraWorld::TearDown();
    }

    // The cursor pixel over a world point.
    EVec2 Pixel(const EVec3& p) const
    {
        EVec2 at(0.0f, 0.0f);
        EXPECT_TRUE(m_cam->GetWin()->TransformToScreen(p, at));
        return EVec2(at.x * 640.0f, at.y * 448.0f);
    }

    // An object whose drawable is a unit box centred over the world point.
    cXObject* Thing(PickBox& drawable, const EVec3& at, bool userMayPickUp)
    {
        TestObject* const obj = Make(kPickThingGUID);
        obj->SetIVokInstance(&drawable);
        obj->SetData(43, userMayPickUp ? 0x2 : 0);
        drawable.SetXOb(obj);
        drawable.m_box = EBound3(at - EVec3(0.5f), at + EVec3(0.5f));
        m_objects.AttachObject(&drawable);
        return obj;
    }

    EIObjectMan m_objects{&m_house};
    PointerTool m_tool;
};

TEST_F(RayManipulatorTest, TheLotClampKeepsTheMarginOfEachAxisAndPutsThePointAtTheGridHeight)
{
    // X 40, Y 64: world x runs to 63 with a margin of 6.3, world y to 39
    // with 3.9.
    SetGrid(40, 64);
    float none = 0.0f;
    float fifth = 0.2f;
    const struct {
        EVec3 in;
        float* scale;
        EVec3 out;
    } cases[] = {
        {EVec3(0.0f, 0.0f, 5.0f), nullptr, EVec3(7.3f, 4.9f, kLot1Grid)},
        {EVec3(100.0f, 100.0f, -3.0f), nullptr, EVec3(56.7f, 35.1f, kLot1Grid)},
        {EVec3(20.0f, 30.0f, 9.0f), nullptr, EVec3(20.0f, 30.0f, kLot1Grid)},
        {EVec3(0.0f, 50.0f, 0.0f), &none, EVec3(1.0f, 39.0f, kLot1Grid)},
        {EVec3(0.0f, 50.0f, 0.0f), &fifth, EVec3(13.6f, 31.2f, kLot1Grid)},
    };
    for (const auto& c : cases) {
        EVec3 p = c.in;
        m_tool.ClampPosToLot(p, c.scale);
        ExpectVecNear(p, c.out, 1e-4f, "clamped");
    }
    m_house.SetLotNum(11);
    EVec3 p(20.0f, 20.0f, 0.0f);
    m_tool.ClampPosToLot(p);
    EXPECT_FLOAT_EQ(p.z, 9.072f) << "lot 11's grid height";
}

TEST_F(RayManipulatorTest, TheUpdateCastsThePointerToTheGroundAtTheGridHeight)
{
    m_tool.Update(0.02f);
    EXPECT_TRUE(m_tool.GetCursorPoint() == EVec2(320.0f, 224.0f)) << "the cursor starts at the centre";
    const EVec3 ground = m_tool.GetPos();
    EXPECT_NEAR(ground.z, kLot1Grid, 1e-5f);
    EXPECT_TRUE(m_tool.CurrentHitPointisValid());
    // The ground point lies under the cursor, which starts at the centre.
    const EVec2 back = m_tool.CalculateArrowPos(ground);
    EXPECT_NEAR(back.x, 320.0f, 0.01f);
    EXPECT_NEAR(back.y, 224.0f, 0.01f);
    EXPECT_NEAR(ground.x, 32.0f, 1e-3f) << "straight ahead";
    EXPECT_GT(ground.y, 2.0f);

    // A pointer ray that leaves the lot's box behind the eye keeps the hit.
    m_cam->SetPos(EVec3(32.0f, 2.0f, 80.0f), EVec3(32.0f, -30.0f, 90.0f), _Z_AXIS);
    m_tool.Update(0.02f);
    ExpectVecNear(m_tool.GetPos(), ground, 1e-5f, "kept");
}

TEST_F(RayManipulatorTest, AWorldPointBecomesACursorPixelWithinTheScreen)
{
    const EVec2 centre = m_tool.CalculateArrowPos(EVec3(32.0f, 22.0f, 0.0f));
    EXPECT_NEAR(centre.x, 320.0f, 0.01f);
    EXPECT_NEAR(centre.y, 224.0f, 0.01f);
    const EVec2 behind = m_tool.CalculateArrowPos(EVec3(32.0f, -20.0f, 10.0f));
    EXPECT_EQ(behind.x, 320.0f) << "a point behind the eye: the screen's centre";
    EXPECT_EQ(behind.y, 224.0f);
    const EVec2 right = m_tool.CalculateArrowPos(EVec3(80.0f, 22.0f, 0.0f));
    EXPECT_EQ(right.x, 640.0f) << "beyond the right edge";
    EXPECT_GT(right.y, 0.0f);
    EXPECT_LT(right.y, 448.0f);

    GetULMGlobals()->_pCurCam = nullptr;
    const EVec2 none = m_tool.CalculateArrowPos(EVec3(32.0f, 22.0f, 0.0f));
    EXPECT_EQ(none.x, 0.5f) << "no window";
    EXPECT_EQ(none.y, 0.5f);
}

TEST_F(RayManipulatorTest, TheControllerIsReadOnlyThroughTheToolsSession)
{
    EBtnToCmdAssoc map[] = {{ECTRL_CMD_PAN, kPanButton}, {0x7FFFFFFF, 0}};
    m_ctrl.SetCommandMap(map, int32_t(std::size(map)));
    Frame({ECTRL_CMD_PAN});
    EXPECT_FALSE(m_tool.IsCmdDown(ECTRL_CMD_PAN)) << "no input manager";
    InteractorModule::InteractorManager* const manager = InteractorModule::InteractorManager::GetSingleton();
    manager->Initialize({1, 2});
    InteractorModule::InteractorInputManager* const input = manager->GetInputManager();
    ASSERT_NE(input, nullptr);
    EXPECT_FALSE(m_tool.IsCmdDown(ECTRL_CMD_PAN)) << "no session";
    ASSERT_TRUE(input->OpenSession(0, &m_tool, 0, nullptr, 0, nullptr, "Pointer", 100));
    Frame({ECTRL_CMD_PAN});
    EXPECT_TRUE(m_tool.IsCmdDown(ECTRL_CMD_PAN));
    m_tool.Update(0.02f);
    EXPECT_TRUE(m_tool.AllowCursorNavigate()) << "panning";
    Frame();
    EXPECT_FALSE(m_tool.IsCmdDown(ECTRL_CMD_PAN));
    m_tool.Update(0.02f);
    EXPECT_FALSE(m_tool.AllowCursorNavigate());
    Frame({ECTRL_CMD_PAN});
    _pCtrlMan = nullptr;
    EXPECT_FALSE(m_tool.IsCmdDown(ECTRL_CMD_PAN)) << "no controller";
    _pCtrlMan = &m_ctrlMan;
    input->CloseSession(0);
}

TEST_F(RayManipulatorTest, TheCameraTurnsAboutAPointAheadOfTheEyeInsideTheLot)
{
    using namespace InteractorModule;
    const struct {
        float zoom;
        EVec3 eye, lookAt;
        EVec3 point;
    } cases[] = {
        // Fully in (ratio 0): 12 tiles ahead of the eye along the ground.
        {Params().GetMinZoom(), EVec3(32.0f, 2.0f, 0.0f), EVec3(32.0f, 22.0f, 0.0f), EVec3(32.0f, 14.0f, 0.0f)},
        // Fully out (ratio 1): 6 ahead.
        {Params().GetMaxZoom(), EVec3(32.0f, 20.0f, 0.0f), EVec3(32.0f, 40.0f, 0.0f), EVec3(32.0f, 26.0f, 0.0f)},
        // Ahead of the eye lies past the lot: the clamp's margin.
        {Params().GetMinZoom(), EVec3(60.0f, 20.0f, 0.0f), EVec3(80.0f, 20.0f, 0.0f), EVec3(56.7f, 20.0f, 0.0f)},
    };
    SetGrid(64, 64);
    UseToolForTest(&m_tool, GRAB_MANIPULATOR);
    for (const auto& c : cases) {
        m_cam->SetPos(c.eye, c.lookAt, _Z_AXIS);
        m_cam->m_TargetParams.m_zoom = c.zoom;
        m_tool.CalculateCameraRotationPoint();
        ExpectVecNear(m_tool.GetCameraRotationPoint(), c.point + EVec3(0.0f, 0.0f, kLot1Grid), 1e-3f, "point");
        const EVec3 cursor = m_cam->GetCursorPos();
        EXPECT_NEAR(cursor.x, c.point.x, 1e-3f) << "the camera turns about it";
        EXPECT_NEAR(cursor.y, c.point.y, 1e-3f);
    }
}

TEST_F(RayManipulatorTest, TheCursorsPushPansTheCameraFasterZoomedOutAndNeverOffTheLot)
{
    // Looking along +y the view's right is world +x; a frame of 0.02 s at
    // panning speed 10 moves 0.2 a unit of push, twice that zoomed out.
    SetGrid(64, 64);
    const struct {
        float zoom;
        EVec3 from;
        float push;
        bool cursorStickRests, cameraStickRests;
        float x;
    } cases[] = {
        {Params().GetMinZoom(), EVec3(32.0f, 22.0f, 0.0f), 1.0f, true, true, 32.2f},
        {Params().GetMaxZoom(), EVec3(32.0f, 22.0f, 0.0f), -1.0f, false, false, 31.6f},
        {Params().GetMinZoom(), EVec3(56.6f, 22.0f, 0.0f), 1.0f, true, true, 56.7f},
        // The camera stick moves the camera itself then.
        {Params().GetMinZoom(), EVec3(32.0f, 22.0f, 0.0f), 1.0f, true, false, 32.0f},
    };
    _dt = 0.02f;
    for (const auto& c : cases) {
        m_cam->SetTarget(c.from);
        m_cam->m_TargetParams.m_zoom = c.zoom;
        m_tool.Push(EVec2(c.push, 0.0f), c.cursorStickRests, c.cameraStickRests);
        m_tool.UpdateCameraPosition();
        EXPECT_NEAR(m_cam->GetTarget().m_vLookAt.x, c.x, 1e-4f) << c.from.x << " " << c.push;
        EXPECT_NEAR(m_cam->GetTarget().m_vLookAt.y, 22.0f, 1e-4f);
    }
    GetULMGlobals()->_pCurCam = nullptr;
    m_cam->SetTarget(EVec3(32.0f, 22.0f, 0.0f));
    m_tool.Push(EVec2(1.0f, 0.0f), true, true);
    m_tool.UpdateCameraPosition();
    EXPECT_EQ(m_cam->GetTarget().m_vLookAt.x, 32.0f) << "no window";
}

TEST_F(RayManipulatorTest, OnlyWhatTheUserMayPickUpIsACandidateOfTheObjectPick)
{
    // The boxes stand in front of the eye under the cursor; the last one's
    // box is given at ground 0 but it stands on ground raised to 4, where
    // the ray passes.
    PickBox pickable, fixed, hidden, onHill;
    Thing(pickable, EVec3(32.0f, 12.0f, 5.0f), true);
    Thing(fixed, EVec3(32.0f, 16.0f, 3.0f), false);
    cXObject* const unseen = Thing(hidden, EVec3(32.0f, 18.0f, 2.0f), true);
    unseen->SetData(34, 1);
    SetGround(31, 13, 34, 16, 4.0f, 0);
    Thing(onHill, EVec3(32.0f, 14.0f, 0.5f), true);
    m_tool.SetNewArrowPosition(Pixel(EVec3(32.0f, 14.0f, 4.0f)));
    fixed.SetHighlight(IVokInstance::kCursorHighlight, true);
    for (int32_t call = 1; call < 5; ++call) {
        EXPECT_FALSE(m_tool.RaySceneObjectsIntersectTest(&m_objects)) << call;
        EXPECT_TRUE(m_tool.Candidates().empty()) << "only one call in five picks";
        EXPECT_TRUE(fixed.GetFlags() & IVokInstance::kCursorHighlight) << "nothing touched yet";
    }
    m_tool.RaySceneObjectsIntersectTest(&m_objects);
    EXPECT_EQ(m_tool.Candidates(), (std::vector<IVokInstance*>{&pickable, &onHill}));
    EXPECT_FALSE(fixed.GetFlags() & IVokInstance::kCursorHighlight) << "an old light goes";
    EXPECT_FALSE(m_tool.IsObjectHighlighted());

    m_tool.AttachCamera(nullptr);
    for (int32_t call = 0; call < 5; ++call) EXPECT_FALSE(m_tool.RaySceneObjectsIntersectTest(&m_objects));
    EXPECT_EQ(m_tool.Candidates(), (std::vector<IVokInstance*>{&pickable, &onHill})) << "no camera: nothing done";
}

TEST_F(RayManipulatorTest, TheNearerCornerOfAWallAtGroundHeight)
{
    PickBox wall;
    wall.m_box = EBound3(EVec3(4.0f, 6.0f, 1.0f), EVec3(5.0f, 8.0f, 3.0f));
    const struct {
        EVec3 point;
        EVec3 corner;
    } cases[] = {
        {EVec3(3.0f, 6.0f, 9.0f), EVec3(4.0f, 6.0f, 0.0f)},
        {EVec3(6.0f, 8.0f, -9.0f), EVec3(5.0f, 8.0f, 0.0f)},
        {EVec3(4.5f, 7.0f, 0.0f), EVec3(5.0f, 8.0f, 0.0f)},  // as near to both
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RayManipulator::GetWallCorner(&wall, c.point) == c.corner) << c.point.x << ", " << c.point.y;
}

// Lot 3 built with two walls on the kTopLeft edges of tiles (6, 5) and
// (6, 10): along world x at world y 6, each seen face on from -y.
class RayManipulatorWallTest : public WallWorld {
protected:
    void AddKinds(std::vector<ResourceEntry>& kinds) override
    {
        EByteWriter level;
        ASSERT_TRUE(WriteLevelData(level, LevelFields{}).Ok());
        kinds.push_back(KindEntry("levels", "lot_13", level.Take()));
    }
    void SetUp() override
    {
        WallWorld::SetUp();
        AddWalls(6, 5, kTopLeft);
        AddWalls(6, 10, kTopLeft);
        GetULMGlobals()->ngh_offset = 10;
        m_lot = std::make_unique<EHouse>(EVec2(0.0f, 0.0f), 3, nullptr, false, true, false, false);
        GetULMGlobals()->_pCurHouse = m_lot.get();
        m_lot->Init();
        EVoksCam::s_params = VoksCameraParameters();
        m_cam = std::make_unique<EVoksCam>();
        GetULMGlobals()->SetCam(m_cam.get());
        m_cam->GetWin()->SetProjection(45.0f, 4.0f / 3.0f, 1.0f, 50000.0f);
        m_cam->SetPos(EVec3(8.0f, -6.0f, 3.0f), EVec3(8.0f, 6.0f, 1.5f), _Z_AXIS);
        m_tool.AttachCamera(m_cam.get());
        RayManipulator::ResetPickCountersForTest();
    }
    void TearDown() override
    {
        GetULMGlobals()->_pCurHouse = nullptr;
        m_lot.reset();
        NghResFile::ResetStaticsForTest();
        GetULMGlobals()->SetCam(nullptr);
        m_cam.reset();
        EVoksCam::s_params = VoksCameraParameters();
        WallWorld::TearDown();
    }

    // Puts the cursor over the middle of the wall of tile (6, y).
    void Aim(float tileY)
    {
        EVec2 at(0.0f, 0.0f);
        ASSERT_TRUE(m_cam->GetWin()->TransformToScreen(EVec3(tileY + 0.5f, 6.0f, 1.5f), at));
        m_tool.SetNewArrowPosition(EVec2(at.x * 640.0f, at.y * 448.0f));
    }
    bool InLevel(const EInstance* piece) const
    {
        const ERLevel& level = *m_lot->GetRLevel();
        for (int32_t i = 0; i < level.GetNumInstances(); ++i)
            if (level.GetInstance(i) == piece) return true;
        return false;
    }

    std::unique_ptr<EHouse> m_lot;
    std::unique_ptr<EVoksCam> m_cam;
    PointerTool m_tool;
};

TEST_F(RayManipulatorWallTest, UnforcedTheLastPicksWallAnswersFourCallsInFive)
{
    Aim(5.0f);
    EVec3 first(0.0f);
    EIWallPart* const near = m_tool.FindClosestWall(first, true);
    ASSERT_NE(near, nullptr);
    EXPECT_NEAR(first.x, 5.5f, 0.6f) << "the hit lies on the wall under the pointer";
    Aim(10.0f);
    for (int32_t call = 1; call < 5; ++call) {
        EVec3 hit(-1.0f);
        EXPECT_EQ(m_tool.FindClosestWall(hit, false), near) << call;
        EXPECT_TRUE(hit == first) << call;
    }
    EVec3 second(0.0f);
    EIWallPart* const far = m_tool.FindClosestWall(second, false);
    ASSERT_NE(far, nullptr) << "the fifth call picks";
    EXPECT_NE(far, near);
    EXPECT_NEAR(second.x, 10.5f, 0.6f);

    // Nothing under the pointer: no wall, and the last hit point stays.
    m_cam->SetPos(EVec3(8.0f, -6.0f, 3.0f), EVec3(8.0f, -20.0f, 3.0f), _Z_AXIS);
    EVec3 none(-1.0f);
    EXPECT_EQ(m_tool.FindClosestWall(none, true), nullptr);
    EXPECT_TRUE(none == EVec3(-1.0f));
    EXPECT_EQ(m_tool.FindClosestWall(none, false), nullptr);
    EXPECT_TRUE(none == second);
}

TEST_F(RayManipulatorWallTest, AHouseThatRebuildsItsWallsDropsTheCachedWall)
{
    Aim(5.0f);
    EVec3 hit(0.0f);
    ASSERT_NE(m_tool.FindClosestWall(hit, true), nullptr);
    const int32_t destroys = m_lot->CountWallDestroys();
    EGlobal::RecalcHouse();
    ASSERT_EQ(m_lot->CountWallDestroys(), destroys + 1) << "the pieces were freed and made anew";

    // The next call would have answered the freed piece; it picks instead.
    Aim(10.0f);
    EVec3 after(0.0f);
    EIWallPart* const wall = m_tool.FindClosestWall(after, false);
    ASSERT_NE(wall, nullptr);
    EXPECT_TRUE(InLevel(wall));
    EXPECT_NEAR(after.x, 10.5f, 0.6f);
    EVec3 again(0.0f);
    EXPECT_EQ(m_tool.FindClosestWall(again, true), wall);
}

}  // namespace
