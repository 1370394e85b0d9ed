// The object tool on a built 48 x 48 lot with commands given directly: the
// object in hand kept off the lot's outer row (a turned bench pushed back in
// at the next move), the pad's one-tile step in the blueprint view, the
// object taken out of the world while the cursor's tile is off the lot, the
// pick-up candidates under the blueprint cursor and the cursor's easing onto
// the nearest, and the tool's start and stop.
#include "target/game/interactor/ObjectManipulator.h"

#include "target/game/interactor/BlueprintInteractor.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/ui/targets/CURTarget.h"
#include "tests/target/game/interactor/ObjectToolWorld.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using InteractorModule::BlueprintInteractor;
using InteractorModule::ObjectManipulator;
using InteractorModule::PlacementObject;
using IIM = InteractorModule::InteractorInputManager;

// A drawable whose box the test sets.
class Boxed : public IVokInstance {
public:
    const EBound3* GetBounds() const override { return &m_box; }
    EBound3 m_box;
};

class ObjectManipulatorTest : public ObjectToolWorld {
protected:
    void TearDown() override
    {
        // The boxes are the test's own: they leave the manager undeleted.
        for (Boxed& d : m_boxes)
            if (m_objects.GetHandle(&d) != EIObjectMan::kNoHandle) m_objects.m_objects.Remove(m_objects.GetHandle(&d));
        ObjectToolWorld::TearDown();
    }
    void EnterBlueprint()
    {
        TestObjectTool::WantBlueprint(true);
        m_tool->Update(_dt);
        ASSERT_TRUE(BlueprintInteractor::GetIsBlueprintModeEnabled());
    }
    // One frame in which the cursor stick asked for a move.
    void MoveFrame()
    {
        m_tool->RequestMove();
        m_tool->Update(_dt);
    }
    static FTilePt TileOf(const cXObject* object)
    {
        FTilePt t = object->GetLocation();
        return FTilePt(t.x.Integer(), t.y.Integer());
    }

    std::array<Boxed, 3> m_boxes;
};

TEST_F(ObjectManipulatorTest, AOneTileObjectHeldAtTheLotsEdgeNeverReachesItsOuterRow)
{
    struct Case {
        EVec3 cursor;
        int32_t x;
        int32_t y;
    };
    const Case cases[] = {
        {EVec3(47.9f, 47.9f, 0.0f), 46, 46},
        {EVec3(0.1f, 0.1f, 0.0f), 1, 1},
        {EVec3(47.0f, 0.0f, 0.0f), 1, 46},
        {EVec3(20.5f, 46.99f, 0.0f), 46, 20},
    };
    EnterBlueprint();
    cXObject* const chair = Hold(kChairGUID);
    for (const Case& c : cases) {
        m_tool->SetPos(c.cursor);
        MoveFrame();
        EXPECT_TRUE(chair->IsInWorld()) << c.x << "," << c.y;
        EXPECT_EQ(TileOf(chair), FTilePt(c.x, c.y));
    }
}

TEST_F(ObjectManipulatorTest, ABenchTurnedAtTheEdgeIsPushedBackInsideAtTheNextMove)
{
    EnterBlueprint();
    cXObject* const bench = Hold(kBenchGUID);
    // Lengthwise along tile x, the bench fits against the far rows and the
    // near ones; turned a quarter at a time it reaches past the edge on one
    // side or the other, and each time the next move puts it back inside.
    for (const FTilePt corner : {FTilePt(45, 46), FTilePt(1, 1)}) {
        m_tool->SetPos(OverTile(corner.x.Integer(), corner.y.Integer()));
        MoveFrame();
        ASSERT_TRUE(bench->IsInWorld());
        ASSERT_EQ(TileOf(bench), corner);
        for (int32_t turn = 1; turn <= 4; ++turn) {
            Hand().Rotate(PlacementObject::CW);
            m_tool->ForgetLastTile();
            MoveFrame();
            for (cXMTObject* const part : Parts(bench)) {
                const FTilePt at = TileOf(part);
                EXPECT_TRUE(part->IsInWorld()) << turn;
                EXPECT_GE(at.x.Integer(), 1) << turn;
                EXPECT_LE(at.x.Integer(), kLotSize - 2) << turn;
                EXPECT_GE(at.y.Integer(), 1) << turn;
                EXPECT_LE(at.y.Integer(), kLotSize - 2) << turn;
            }
        }
    }
}

TEST_F(ObjectManipulatorTest, APadStepMovesTheBlueprintCursorOneWholeTileAndAnyOtherDeflectionGlides)
{
    EnterBlueprint();
    struct Case {
        IIM::InteractorCommand axis;
        float value;
        bool wholeTile;
    };
    const Case cases[] = {
        {IIM::EICMD_CURSOR_TRANSLATE_X, 20.0f, true},
        {IIM::EICMD_CURSOR_TRANSLATE_X, -20.0f, true},
        {IIM::EICMD_CURSOR_TRANSLATE_Y, 20.0f, true},
        {IIM::EICMD_CURSOR_TRANSLATE_Y, 0.5f, false},
    };
    for (const Case& c : cases) {
        m_tool->SetPos(OverTile(20, 20));
        m_tool->OnCommandUpdate(c.axis, c.value);
        m_tool->Update(_dt);
        const EVec3 moved = m_tool->GetPos() - OverTile(20, 20);
        const float distance = std::fabs(moved.x) + std::fabs(moved.y);
        if (c.wholeTile) {
            EXPECT_FLOAT_EQ(distance, 1.0f) << c.value;
            // The step is spent: the next frame leaves the cursor alone.
            const EVec3 after = m_tool->GetPos();
            m_tool->Update(_dt);
            EXPECT_EQ(m_tool->GetPos().x, after.x) << c.value;
            EXPECT_EQ(m_tool->GetPos().y, after.y) << c.value;
        } else {
            EXPECT_GT(distance, 0.0f);
            EXPECT_LT(distance, 1.0f);
        }
        m_tool->OnCommandReleased(c.axis);
    }
}

TEST_F(ObjectManipulatorTest, OffTheLotTheObjectLeavesTheWorldShownInvalidAndComesBackOnReturn)
{
    cXObject* const chair = Hold(kChairGUID);
    m_tool->SetPos(OverTile(10, 10));
    m_tool->FollowCursorWithObject(true);
    ASSERT_TRUE(chair->IsInWorld());
    EXPECT_TRUE(CURTarget::Instance()->GetCursorHighlight());

    m_tool->SetPos(OverTile(kLotSize - 1, 10));
    m_tool->FollowCursorWithObject(true);
    EXPECT_FALSE(chair->IsInWorld());
    EXPECT_FALSE(Hand().GetGridObject()->IsInWorld());
    EXPECT_FALSE(CURTarget::Instance()->GetCursorHighlight());
    EXPECT_NE(GetObjectInstance(chair)->GetCursFlags() & IVokInstance::kPlacementError, 0u);

    m_tool->SetPos(OverTile(11, 10));
    m_tool->FollowCursorWithObject(false);
    EXPECT_FALSE(chair->IsInWorld()) << "no move was asked for";
    m_tool->FollowCursorWithObject(true);
    EXPECT_TRUE(chair->IsInWorld());
    EXPECT_EQ(TileOf(chair), FTilePt(11, 10));
    EXPECT_TRUE(CURTarget::Instance()->GetCursorHighlight());
}

TEST_F(ObjectManipulatorTest, TheCameraStickAloneDoesNotCarryTheObject)
{
    EnterBlueprint();
    cXObject* const chair = Hold(kChairGUID);
    m_tool->SetPos(OverTile(10, 10));
    MoveFrame();
    ASSERT_EQ(TileOf(chair), FTilePt(10, 10));
    m_tool->OnCommandUpdate(IIM::EICMD_CAMERA_TRANSLATE_X, 0.5f);
    m_tool->SetPos(OverTile(12, 10));
    m_tool->Update(_dt);
    EXPECT_EQ(TileOf(chair), FTilePt(10, 10));
    m_tool->OnCommandUpdate(IIM::EICMD_TRACK_CONTROLLER_CURSOR_X, 100.0f);
    m_tool->Update(_dt);
    EXPECT_EQ(TileOf(chair), FTilePt(12, 10)) << "the pointer moves it";
}

TEST_F(ObjectManipulatorTest, EveryCandidateUnderTheBlueprintCursorIsLitAndTheNearestTopIsTheWell)
{
    struct Row {
        EBound3 box;
        int16_t userFlags;
        bool lit;
    };
    // The cursor stands at world (20.5, 20.5).
    const Row rows[] = {
        {EBound3(EVec3(20.2f, 20.2f, 0.0f), EVec3(20.6f, 20.6f, 1.5f)), 0x2, true},
        {EBound3(EVec3(20.8f, 20.8f, 0.0f), EVec3(21.4f, 21.4f, 0.8f)), 0x2, true},
        {EBound3(EVec3(20.4f, 20.4f, 0.0f), EVec3(20.6f, 20.6f, 3.0f)), 0x0, false},
    };
    TestObjectTool::WantBlueprint(true);
    m_tool->SetPos(EVec3(20.5f, 20.5f, 0.0f));
    for (size_t i = 0; i < std::size(rows); ++i) {
        cXObject* const object = Make(kChairGUID);
        object->SetData(InteractorModule::kObjDataUserFlags, rows[i].userFlags);
        m_boxes[i].m_box = rows[i].box;
        m_boxes[i].SetXOb(object);
        m_objects.AttachObject(&m_boxes[i]);
    }
    m_tool->UpdateObjectHighlights(&m_objects);
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ((m_boxes[i].GetCursFlags() & IVokInstance::kCursorHighlight) != 0, rows[i].lit) << i;
    const EVec3 well = m_tool->GetGravityWell();
    EXPECT_FLOAT_EQ(well.x, 20.4f);
    EXPECT_FLOAT_EQ(well.y, 20.4f);
    EXPECT_FLOAT_EQ(well.z, 1.5f) << "the top of the nearer box";

    // With something in hand nothing is picked: the lights stay as they were.
    Hold(kChairGUID);
    m_boxes[0].SetHighlight(IVokInstance::kCursorHighlight, false);
    m_tool->UpdateObjectHighlights(&m_objects);
    EXPECT_EQ(m_boxes[0].GetCursFlags() & IVokInstance::kCursorHighlight, 0u);
}

TEST_F(ObjectManipulatorTest, StartingShowsTheCursorOpensTheSessionAndOffersTheTutorialStoppingUndoesBoth)
{
    LiveDisplay display;
    IGoalUnlock& unlocks = m_hood->GetGoalAndUnlockData();
    constexpr IGoalUnlock::UnlockType kTutorial = IGoalUnlock::kUnlockTypeTutorial;
    unlocks.GrantUnlock(kTutorial, GoalUnlock::kTutorial_PopupsPrompted);
    ObjectManipulator::ObjectManipulatorParams params;
    params.type = InteractorModule::PLACE_MANIPULATOR;
    params.m_IsInventoryMode = true;
    m_tool->OnStart(&params);
    ASSERT_NE(InteractorModule::InteractorManager::GetInputManager()->GetSessionData(0), nullptr);
    EXPECT_NE(m_tool->CursorRef(), 0);
    EXPECT_TRUE(display.Hub().GetTutorialManager().m_TutorialIsActive) << "the build tools' pop-up";
    EXPECT_TRUE(unlocks.IsUnlocked(kTutorial, 34));

    // An inventory tool leaves the blueprint view as it stops.
    EnterBlueprint();
    m_tool->OnStop();
    EXPECT_FALSE(BlueprintInteractor::GetIsBlueprintModeEnabled());
    EXPECT_EQ(m_tool->CursorRef(), 0);
    EXPECT_EQ(InteractorModule::InteractorManager::GetInputManager()->GetSessionData(0)->GetInteractor(), nullptr);
}

TEST_F(ObjectManipulatorTest, TheToolsResourcesAreTheCursorModelAndTheFiveBlueprintShadersAtItsPosition)
{
    InteractorModule::InteractorVisualizer& visualizer = *InteractorModule::InteractorManager::GetVisualizer();
    m_tool->OnCreate();
    InteractorResourceSet* const set = visualizer.GetInteractorResourceSet(m_tool.get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->m_ModelLoadRequestSet, std::vector<uint32_t>{0x8BC514D2});
    EXPECT_EQ(set->m_ShaderLoadRequestSet,
              (std::vector<uint32_t>{0xD6D29D8A, 0x0260A272, 0x9B7019A9, 0x728C8C40, 0x3CDD7E46}));
    const EOrderTableData* const entry = set->GetOrderTableData(0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->sortMode, 0x1000);
    EXPECT_EQ(entry->pvPos, &m_tool->GetPos());
    EXPECT_EQ(entry->callbackParam2, 1u);
    m_tool->OnDestroy();
    EXPECT_EQ(visualizer.GetInteractorResourceSet(m_tool.get()), nullptr);
}

}  // namespace
