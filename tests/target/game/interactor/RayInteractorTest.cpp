// The pointer tool on a 48 x 48 lot: the camera's window is placed by the
// test and the pointer set at a pixel, the selected person and objects have
// drawables in the house's registry whose boxes and interactions the test
// sets, and the heads-up display's menu, switcher and sounds record what
// the tool asks of them. The colour pick finds nothing here (the drawables
// have no models), so what the pointer lights comes from the "nothing
// found" path or from highlights the test sets.
#include "target/game/interactor/RayInteractor.h"

#include "target/game/camera/CameraManager.h"
#include "target/game/hub/GameData.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/CURTarget.h"
#include "tests/target/game/CameraWorld.h"
#include "tests/target/game/interactor/MenuFixtures.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace ray_interactor_test {

using InteractorModule::InteractorManager;
using InteractorModule::RayInteractor;
using IIM = InteractorModule::InteractorInputManager;

// Drives one pointer tool through its public calls and checks what it leaves behind in the camera,
// the drawables' highlight flags, the menu and the recorded sounds. The tests share a fixture that
// builds the world first and starts the tool last, with a selected person standing on tile (10,
// 10). A pointer set at a pixel is cast as a ray, the outcome of the cast steers the highlight
// pass, and the drawables lit by that pass or by hand become the menu's headers. Much of this
// state sits in globals and singletons, so the teardown has to undo what the setup and the tests
// put there.
constexpr int32_t kThingGUID = 0x4C30;
constexpr int16_t kThingTable = 12;
constexpr int32_t kLot = 48;

// A drawable whose place, box and interactions the test sets.
class Drawable : public IVokInstance {
public:
    bool HasInteractions() const override { return m_interactions; }
    void GetPos(EVec3& p) override { p = m_at; }
    const EBound3* GetBounds() const override { return &m_box; }
    // Position and box are answered from separate fields, so both are set together here. The
    // default half size makes a cube 0.6 wide: placed at height 0.5 it spans 0.2 to 0.8.
    void Place(const EVec3& at, float half = 0.3f)
    {
        m_at = at;
        m_box = EBound3(at - EVec3(half), at + EVec3(half));
    }
    bool m_interactions = true;
    EVec3 m_at{0.0f};
    EBound3 m_box;
};

// A person with a hand: containment slot 0.
class HoldingPerson : public cXPerson {
public:
    using cXPerson::cXPerson;
    // The first call makes slot 0, the one the menu test fills with an object's id to put that
    // object in the person's hand.
    void AddObjectSlot() { fHierSlots.push_back(ObjectSlot()); }
};

class RayInteractorTest : public CameraWorld {
protected:
    void SetUp() override
    {
        // The extra type and its menu table are filled in before CameraWorld::SetUp builds the
        // world. The shared id 12 ties them together and gives each Thing a "Use" entry.
        ObjDefinitionRecord thing = TypeRow(131, kThingGUID);
        thing.Set<DL::treeTableID>(kThingTable);
        m_extraTypes = {thing};
        m_treeTables = {MenuTreeTable(kThingTable, {u"Use"}, 500)};
        CameraWorld::SetUp();
        SetGrid(kLot, kLot);
        m_sim->SetSpeed(cSimulator::kSpeedMed);
        GetGameData()->m_player.Reset(0);
        m_display.emplace();
        m_display->MakePanels();
        m_display->ReadyMenu();
        // The house only borrows the fixture's registry, so TearDown takes the pointer back.
        m_house.m_pObjectMan = &m_objects;
        m_cam->GetWin()->SetProjection(45.0f, 4.0f / 3.0f, 1.0f, 50000.0f);
        GetULMGlobals()->SetCam(m_cam.get());
        CameraManager::GetSingleton()->SetCamera(m_cam.get());
        // Recorded sounds and the tool's statics outlive a single test. Both are cleared so that
        // sound counts start at zero and nothing carries over from the test before.
        UIAUDIO::Instance()->ResetForTest();
        RayInteractor::ResetStaticsForTest();

        // The derived type is needed only to add the hand slot; afterwards the person is used as a
        // plain cXPerson. If the assertion fails, the test body is skipped but TearDown still
        // runs, so it has to cope with a tool that was not made.
        HoldingPerson* const person = Make<HoldingPerson>(kCamTestPersonGUID);
        ASSERT_NE(person, nullptr);
        person->AddObjectSlot();
        m_person = person;
        GetULMGlobals()->_pSelectedVok = m_person;
        m_person->SetLocation(FTilePt(10, 10), 1);
        // The drawable goes to the middle of tile (10, 10), which is (10.5, 10.5) in world units.
        Attach(m_person, m_self, EVec3(10.5f, 10.5f, 0.5f));

        // The tool comes last because starting and updating it relies on the camera, the display
        // and the selected person being in place.
        m_tool = std::make_unique<RayInteractor>();
        UseTool(m_tool.get(), InteractorModule::RAY_INTERACTOR);
        m_tool->OnStart(nullptr);
        m_tool->AttachCamera(m_cam.get());
    }
    void TearDown() override
    {
        // The manager was handed a bare pointer to the tool, so it is reset before the tool is
        // freed.
        InteractorManager::ResetForTest();
        m_tool.reset();
        // The registered drawables are members of the fixture or locals of it, not of the level.
        // They leave the level while the registry can still list them; otherwise the house would
        // keep pointers to drawables that are about to go.
        for (auto it = m_objects.m_objects.Head(); it; it = m_objects.m_objects.Next(it))
            if (IVokInstance* const d = m_objects.m_objects.GetValue(it)) m_house.GetRLevel()->RemoveInstance(d);
        m_house.m_pObjectMan = nullptr;
        m_display.reset();
        CameraManager::GetSingleton()->SetCamera(nullptr);
        GetULMGlobals()->SetCam(nullptr);
        // Both cheats are globals that single tests switch on; left on, they would change the
        // outcome of later tests.
        GetULMGlobals()->Cheats.m_enablePlayerSelectablePets = false;
        GetULMGlobals()->Cheats.m_enableAllInteractors = false;
        CameraWorld::TearDown();
    }

    // Links object and drawable in both directions, since highlights are set on the drawable while
    // the menu's headers name the object. The registry keeps a pointer to the drawable, so it must
    // live until TearDown.
    void Attach(cXObject* obj, Drawable& drawable, const EVec3& at)
    {
        obj->SetIVokInstance(&drawable);
        drawable.SetXOb(obj);
        drawable.Place(at);
        m_objects.AttachObject(&drawable);
    }
    cXObject* Thing(Drawable& drawable, const EVec3& at)
    {
        cXObject* const obj = Make(kThingGUID);
        Attach(obj, drawable, at);
        return obj;
    }
    // The pointer at the screen's centre of a camera at eye looking at target.
    void Look(const EVec3& eye, const EVec3& target, const EVec3& up = _Z_AXIS)
    {
        // The up vector must not be parallel to the view, which is why looks straight down pass
        // _X_AXIS in place of the default.
        m_cam->SetPos(eye, target, up);
        // The screen is 640 x 448 pixels, so this is its centre and the ray runs from the eye
        // straight through the target.
        m_tool->SetNewArrowPosition(EVec2(320.0f, 224.0f));
    }
    // Straight down on a ground point, the pointer at the centre.
    void LookDownAt(float x, float y) { Look(EVec3(x, y, 20.0f), EVec3(x, y, 0.0f), _X_AXIS); }
    // Five highlight calls: exactly one pass runs.
    void HighlightPass()
    {
        // Whatever count earlier calls have left, this many calls in a row meet the period's end
        // once, so a test need not know where in the period it starts.
        for (int32_t i = 0; i < RayInteractor::kHighlightPeriod; ++i) m_tool->UpdateObjectHighlights(&m_objects);
    }
    static bool Lit(const IVokInstance& d) { return (d.GetFlags() & IVokInstance::kCursorHighlight) != 0; }
    // The objects of the menu's headers, in order.
    std::vector<cXObject*> MenuHeaders()
    {
        std::vector<cXObject*> out;
        // Headers are the root's direct entries that have a submenu of their own; plain entries
        // are passed over.
        for (const ActionMenu::MenuItem* item = Menu().GetRoot().GetSubMenu(); item; item = item->GetNext())
            if (item->GetSubMenu()) out.push_back(item->GetObject());
        return out;
    }
    ActionMenu& Menu() { return m_display->Menu(); }
    SWSTarget& Switcher() { return m_display->Switcher(); }
    // A display of its own for the next menu, its panels made.
    void NewDisplay()
    {
        // References taken earlier from Menu() or Switcher() belong to the old display and must be
        // fetched again after this.
        m_display.reset();
        m_display.emplace();
        m_display->MakePanels();
        m_display->ReadyMenu();
    }
    int32_t Played(uint32_t sound) const
    {
        // Counts everything recorded since SetUp, so the figures add up over a test and a later
        // check includes earlier sounds.
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        return int32_t(std::count(played.begin(), played.end(), sound));
    }

    std::optional<LiveDisplay> m_display;
    EIObjectMan m_objects{&m_house};
    Drawable m_self;
    Drawable m_a, m_b;
    cXPerson* m_person = nullptr;
    std::unique_ptr<RayInteractor> m_tool;
};

// ---------------------------------------------------------------- the ray

TEST_F(RayInteractorTest, TheRayMeetsTheLotBoxWhereItLeavesItAndAMissOrABadPointKeepsWhatWasThere)
{
    // A hit is put at height 0.05 even where the ray leaves through a side, and the height at
    // which it leaves decides whether it is ground: 2 still counts, 2.5 does not. The far sides
    // lie at 47, one less than the grid's 48.
    const struct {
        const char* what;
        EVec3 eye, target;
        EVec3 hit;
        bool ground;
    } cases[] = {
        {"down on the ground", EVec3(20.0f, 30.0f, 20.0f), EVec3(20.0f, 30.0f, 0.0f), EVec3(20.0f, 30.0f, 0.05f), true},
        {"out through the far side at 2", EVec3(10.0f, 24.0f, 2.0f), EVec3(60.0f, 24.0f, 2.0f),
         EVec3(47.0f, 24.0f, 0.05f), true},
        {"out through the far side at 2.5", EVec3(10.0f, 24.0f, 2.5f), EVec3(10.0f, 60.0f, 2.5f),
         EVec3(10.0f, 47.0f, 0.05f), false},
    };
    for (const auto& c : cases) {
        Look(c.eye, c.target, c.eye.z == 20.0f ? _X_AXIS : _Z_AXIS);
        m_tool->CastRay();
        ExpectVecNear(m_tool->GetCurrentIntersectPos(), c.hit, 1e-3f, c.what);
        EXPECT_EQ(m_tool->CursorPointsToGround(), c.ground) << c.what;
    }

    // Looking away from the lot: the last point stays, and is no ground.
    LookDownAt(20.0f, 30.0f);
    // A ground hit comes first, so that a kept point and a cleared ground flag can both be told
    // from a fresh tool's values.
    m_tool->CastRay();
    ASSERT_TRUE(m_tool->CursorPointsToGround());
    // The eye stands outside the lot at x -10 and looks further out, so the whole lot is behind
    // it.
    Look(EVec3(-10.0f, 24.0f, 5.0f), EVec3(-20.0f, 24.0f, 5.0f));
    m_tool->CastRay();
    ExpectVecNear(m_tool->GetCurrentIntersectPos(), EVec3(20.0f, 30.0f, 0.05f), 1e-3f, "after a miss");
    EXPECT_FALSE(m_tool->CursorPointsToGround());

    // A point off the window's viewport gives no direction: the last one is cast.
    LookDownAt(20.0f, 30.0f);
    m_tool->CastRay();
    const EVec3 down = m_tool->GetRayDirection();
    m_tool->SetNewArrowPosition(EVec2(-5000.0f, -5000.0f));
    m_tool->CastRay();
    // A tolerance of zero: the direction must be the very one stored before. Cast from the same
    // eye, it lands on the same point again.
    ExpectVecNear(m_tool->GetRayDirection(), down, 0.0f, "direction kept");
    ExpectVecNear(m_tool->GetCurrentIntersectPos(), EVec3(20.0f, 30.0f, 0.05f), 1e-3f, "point kept");
}

// ---------------------------------------------------------------- the camera

TEST_F(RayInteractorTest, PanSpeedAndTurningPointFollowTheZoomAndTheCameraTargetStaysInsideTheLot)
{
    // Looking level along +x from (10, 24): the flattened view is a unit row.
    Look(EVec3(10.0f, 24.0f, 5.0f), EVec3(20.0f, 24.0f, 5.0f));
    // Fully in, the point lies 12 tiles ahead of the eye, 10 + 12 = 22, and the speed is 1. Zoomed
    // far out it lies 6 ahead, 10 + 6 = 16, and the speed doubles. The eye's height of 5 does not
    // carry over to the point.
    const struct {
        float zoom;
        float speed;
        EVec3 point;
    } cases[] = {
        {0.0f, 1.0f, EVec3(22.0f, 24.0f, 0.0f)},
        {1.0e6f, 2.0f, EVec3(16.0f, 24.0f, 0.0f)},
    };
    for (const auto& c : cases) {
        m_cam->m_TargetParams.m_zoom = c.zoom;
        EXPECT_FLOAT_EQ(m_tool->GetCameraSpeedScaledByZoom(), c.speed) << c.zoom;
        m_tool->CalculateCameraRotationPoint();
        ExpectVecNear(m_tool->GetCameraRotationPoint(), c.point, 1e-4f, "turning point");
    }

    // 10 % of the lot in from each edge, plus one tile.
    const struct {
        EVec3 pos;
        EVec3 target;
    } moves[] = {
        {EVec3(0.0f, 0.0f, 0.0f), EVec3(5.7f, 5.7f, 0.0f)},
        {EVec3(100.0f, 100.0f, 0.0f), EVec3(42.3f, 42.3f, 0.0f)},
        {EVec3(20.0f, 30.0f, 0.0f), EVec3(20.0f, 30.0f, 0.0f)},
    };
    // World coordinates run to 47 here, so the margin is 4.7. The low limit is 1 + 4.7 = 5.7 and
    // the high one 47 - 4.7 = 42.3; (20, 30) lies between them and passes unchanged.
    for (const auto& m : moves) {
        m_tool->MoveToNewVok(m.pos);
        ExpectVecNear(m_cam->GetTarget().m_vLookAt, m.target, 1e-4f, "camera target");
    }
}

// ---------------------------------------------------------------- lifecycle and commands

TEST_F(RayInteractorTest, StartingServesPlayerZeroAndAsksForTheTutorialStoppingRecordsThePointerAsTheLastTool)
{
    EXPECT_EQ(RayInteractor::m_SingletonRayInteractor, m_tool.get());
    EXPECT_FALSE(m_display->Hub().GetTutorialManager().m_TutorialIsActive) << "the pop-ups not offered yet";
    EXPECT_EQ(m_cam->GetMode(), EVoksCam::CAM_MODE_RAY_INTERACTOR);
    EXPECT_EQ(m_tool->GetState(), RayInteractor::FOLLOWING_VOK);
    EXPECT_EQ(m_tool->GetSelectionRadius(), 0.0f) << "following the person";
    // With no stick moved, a single update is enough to go from following to free move, and the
    // selection radius becomes positive with it.
    m_tool->Update(_dt);
    EXPECT_EQ(m_tool->GetState(), RayInteractor::FREE_MOVE);
    EXPECT_GT(m_tool->GetSelectionRadius(), 0.0f);

    InteractorModule::Interactor::InteractorParams params;
    // Player 1 is asked for on purpose: the tool is expected to serve player 0 whatever the
    // parameters say.
    params.iPlayerID = 1;
    m_tool->OnStop();
    m_tool->OnStart(&params);
    EXPECT_EQ(m_tool->GetPlayerId(), 0);

    // Zeroed first, because the earlier stop may already have written the 1 that is checked below.
    GetULMGlobals()->_playerInteractorType[0] = 0;
    m_tool->OnStop();
    EXPECT_EQ(GetULMGlobals()->_playerInteractorType[0], 1);
    EXPECT_EQ(RayInteractor::m_SingletonRayInteractor, nullptr);
    EXPECT_EQ(m_tool->GetLastSelectedRayIntersectPos().z, -1.0f);

    // Once the player has been offered the pop-ups, a start shows the
    // pointer's one and grants it.
    IGoalUnlock& unlocks = m_hood->GetGoalAndUnlockData();
    constexpr IGoalUnlock::UnlockType kTutorial = IGoalUnlock::kUnlockTypeTutorial;
    // The start in SetUp ran before this grant, which is why the tutorial was not active at the
    // top of the test. The same call with the grant in place now shows it.
    unlocks.GrantUnlock(kTutorial, GoalUnlock::kTutorial_PopupsPrompted);
    m_tool->OnStart(nullptr);
    EXPECT_TRUE(m_display->Hub().GetTutorialManager().m_TutorialIsActive);
    EXPECT_TRUE(unlocks.IsUnlocked(kTutorial, GoalUnlock::kTutorial_ClassicControl));
}

TEST_F(RayInteractorTest, TheControlModeButtonAsksForTheStickToolOrWithAllToolsOnThePersonCursor)
{
    for (const bool all : {false, true}) {
        // Drops the change the first round left pending, so the second round reads its own. The
        // reset also forgets the tool, which therefore has to be registered again.
        InteractorManager::ResetForTest();
        UseTool(m_tool.get(), InteractorModule::RAY_INTERACTOR);
        GetULMGlobals()->Cheats.m_enableAllInteractors = all;
        m_tool->OnCommandPressed(IIM::EICMD_CHANGE_CONTROL_MODE, 1.0f);
        // The button only files a request for player 0; what is read here is the tool type of that
        // pending change, not a tool already switched to.
        EXPECT_EQ(InteractorManager::GetSingleton()->GetPendingChangeForTest(0).first,
                  all ? InteractorModule::VOK_INTERACTOR : InteractorModule::DIRECT_INTERACTOR)
            << all;
    }
}

TEST_F(RayInteractorTest, TheSwitcherStaysOpenWhileItsButtonIsHeldAndClosesOnReleaseOrWhenItRunsOut)
{
    m_tool->OnCommandPressed(IIM::EICMD_SWITCH_VOK_PREV, 1.0f);
    ASSERT_TRUE(m_tool->IsSwitcherOpen());
    EXPECT_TRUE(Switcher().IsVokSwitcherActive());
    EXPECT_TRUE(m_tool->IsCutToVokRequested());
    // Sixty frames is twice the time a single press lasts, so the switcher would run out halfway
    // if the repeats did not keep it alive.
    for (int32_t frame = 0; frame < 60; ++frame) {
        m_tool->OnCommandRepeated(IIM::EICMD_SWITCH_VOK_PREV, 1.0f);
        m_tool->Update(_dt);
        ASSERT_TRUE(m_tool->IsSwitcherOpen()) << frame;
    }
    m_tool->OnCommandReleased(IIM::EICMD_SWITCH_VOK_PREV);
    EXPECT_FALSE(m_tool->IsSwitcherOpen());
    EXPECT_FALSE(Switcher().IsVokSwitcherActive());

    // Pressed once and let go unseen: it runs out after 30 frames.
    m_tool->OnCommandPressed(IIM::EICMD_SWITCH_VOK_PREV, 1.0f);
    // The switcher is open after updates 1 to 29 and closed after the 30th.
    for (int32_t frame = 1; frame <= RayInteractor::kSwitcherPressFrames; ++frame) {
        m_tool->Update(_dt);
        EXPECT_EQ(m_tool->IsSwitcherOpen(), frame < RayInteractor::kSwitcherPressFrames) << frame;
    }
}

TEST_F(RayInteractorTest, ACutToThePersonKeepsTheCameraOnThemUntilTheCursorStickMoves)
{
    // Uses up the following state first, so that the camera's later pull to the person can only
    // come from the cut.
    m_tool->Update(_dt);
    m_tool->OnCommandPressed(IIM::EICMD_SWITCH_VOK_PREV, 1.0f);
    m_tool->OnCommandReleased(IIM::EICMD_SWITCH_VOK_PREV);
    ASSERT_TRUE(m_tool->IsCutToVokRequested()) << "the switcher asked for it and closing keeps it";
    EVec3 person(0.0f);
    InteractorModule::GetPersonPosition(&person, m_person, false, true);
    const EVec3 away(30.0f, 30.0f, 0.0f);
    for (int32_t frame = 0; frame < 3; ++frame) {
        // The camera is pushed away before every update, which shows that the hold is renewed each
        // frame and is not a single jump.
        m_cam->SetTarget(away);
        m_tool->Update(_dt);
        EXPECT_NEAR(m_cam->GetTarget().m_vLookAt.x, person.x, 1e-4f) << frame;
        EXPECT_NEAR(m_cam->GetTarget().m_vLookAt.y, person.y, 1e-4f) << frame;
        EXPECT_EQ(m_tool->GetTimeToSnap(), 0.0f);
    }
    // Half a push of the cursor stick is enough to cancel the request.
    m_tool->OnCommandUpdate(IIM::EICMD_CURSOR_TRANSLATE_X, 0.5f);
    m_tool->Update(_dt);
    EXPECT_FALSE(m_tool->IsCutToVokRequested());
    // The stick is let go before the last update, so that neither it nor the cancelled cut has a
    // reason to move the camera.
    m_tool->OnCommandReleased(IIM::EICMD_CURSOR_TRANSLATE_X);
    m_cam->SetTarget(away);
    m_tool->Update(_dt);
    ExpectVecNear(m_cam->GetTarget().m_vLookAt, away, 1e-4f, "left where it was");
}

// ---------------------------------------------------------------- highlights and the menu

TEST_F(RayInteractorTest, TheHighlightPassRunsOneCallInFive)
{
    // The level ray at height 5 leaves the far side too high to count as ground, the case in which
    // the selected person is lit.
    Look(EVec3(10.0f, 24.0f, 5.0f), EVec3(10.0f, 60.0f, 5.0f));
    m_tool->CastRay();
    for (int32_t call = 1; call <= 10; ++call) {
        // Cleared before every call, so a light seen afterwards was set by that very call. It
        // shows on calls 5 and 10.
        m_self.SetHighlight(IVokInstance::kCursorHighlight, false);
        m_tool->UpdateObjectHighlights(&m_objects);
        EXPECT_EQ(Lit(m_self), call % 5 == 0) << call;
    }
}

TEST_F(RayInteractorTest, PointingAtNothingOffTheGroundLightsTheSelectedPersonAndAcceptOpensTheirMenu)
{
    Look(EVec3(10.0f, 24.0f, 5.0f), EVec3(10.0f, 60.0f, 5.0f));
    m_tool->CastRay();
    ASSERT_FALSE(m_tool->CursorPointsToGround());
    HighlightPass();
    EXPECT_TRUE(Lit(m_self));
    EXPECT_TRUE(m_tool->IsObjectHighlighted());
    EXPECT_EQ(m_tool->GetBaseCursorState(), kCursorState_Arrow);

    m_tool->Update(_dt);  // following becomes free move
    // Accept only marks an action as pending; the next update carries it out and moves the tool to
    // the menu's wait.
    m_tool->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    ASSERT_TRUE(m_tool->IsActionPending());
    m_tool->Update(_dt);
    EXPECT_EQ(m_tool->GetState(), RayInteractor::WAITING_FOR_MENU);
    EXPECT_FALSE(m_tool->IsActionPending());
    TNodeList<IVokInstance*> lit(false);
    m_objects.GetObjectsWithCursorHighlight(IVokInstance::kCursorHighlight, lit);
    // The person must be the only one lit, since the lit drawables decide whom the menu is about.
    ASSERT_EQ(lit.GetCount(), 1);
    EXPECT_EQ(TNodeList<IVokInstance*>::GetData(lit.Head()), &m_self);

    // Letting go of accept leaves the menu's wait.
    m_tool->OnCommandReleased(IIM::EICMD_ACCEPT_1);
    EXPECT_EQ(m_tool->GetState(), RayInteractor::FREE_MOVE);
    // Leaving the menu's wait also sets the snap timer to the camera's full snap-back time.
    EXPECT_FLOAT_EQ(m_tool->GetTimeToSnap(), EVoksCam::s_newControlParms.m_timeToSnapBack);
}

TEST_F(RayInteractorTest, ASelectedPetDisablesTheCursorLightsNothingAndTakesNoAcceptUnlessPetsAreSelectable)
{
    Look(EVec3(10.0f, 24.0f, 5.0f), EVec3(10.0f, 60.0f, 5.0f));
    m_tool->CastRay();
    HighlightPass();
    ASSERT_TRUE(m_tool->IsObjectHighlighted()) << "the person, pointed at nothing";

    // The pet lives on this test's stack and the person holds a pointer to it, so it is taken off
    // again at the end. A fatal assertion in between would return early and leave that pointer
    // dangling.
    Neighbor pet(3, nullptr);
    pet.SetVokType(Neighbor::kCat);
    m_person->SetNeighbor(&pet);
    // The light from the pass above is put out by hand, so staying dark shows that the passes for
    // a pet light nothing.
    m_self.SetHighlight(IVokInstance::kCursorHighlight, false);
    for (int32_t pass = 0; pass < 3; ++pass) {
        HighlightPass();
        EXPECT_EQ(m_tool->GetBaseCursorState(), kCursorState_Disabled) << pass;
        EXPECT_FALSE(Lit(m_self)) << pass;
    }
    m_tool->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    EXPECT_FALSE(m_tool->IsActionPending());
    // The same press is accepted once the cheat is on, so the selected pet alone was what held it
    // back.
    GetULMGlobals()->Cheats.m_enablePlayerSelectablePets = true;
    m_tool->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    EXPECT_TRUE(m_tool->IsActionPending());
    m_person->SetNeighbor(nullptr);
}

TEST_F(RayInteractorTest, TheMenuListsTheLitObjectsWithTheHeldOneFirstOrIsRefusedWithASound)
{
    // The order of these two calls is the registry order the first check expects. The person's own
    // drawable was registered earlier but is not lit, so it gets no header.
    cXObject* const first = Thing(m_a, EVec3(20.5f, 30.5f, 0.5f));
    cXObject* const held = Thing(m_b, EVec3(21.5f, 30.5f, 0.5f));
    m_a.SetHighlight(IVokInstance::kCursorHighlight, true);
    m_b.SetHighlight(IVokInstance::kCursorHighlight, true);

    // Called directly, with no highlight pass in between, so the lights set by hand are the ones
    // the menu reads.
    m_tool->ExecuteActionMenu();
    EXPECT_EQ(MenuHeaders(), (std::vector<cXObject*>{first, held})) << "registry order";

    NewDisplay();
    // The slot stores the object's id, not a pointer. Holding the second object moves it ahead of
    // the first, although the registry order is unchanged.
    m_person->GetObjectSlot(0)->SetObjectID(held->GetID());
    m_tool->ExecuteActionMenu();
    EXPECT_EQ(MenuHeaders(), (std::vector<cXObject*>{held, first}));
    EXPECT_EQ(Played(RayInteractor::kMenuOpenedSound), 0) << "no go-here type: the menu was not built";

    // One object lit: its menu opens with the chime.
    m_b.SetHighlight(IVokInstance::kCursorHighlight, false);
    // No new display is needed here: the menu before was not built, so this one is still free to
    // open.
    m_tool->ExecuteActionMenu();
    EXPECT_EQ(Played(RayInteractor::kMenuOpenedSound), 1);
    // The refusal below depends on a menu being up, so the test stops here if it is not.
    ASSERT_FALSE(m_display->Hud().IsMenuAvailable());

    // The menu still up: refused, with its sound, and nothing built.
    const std::vector<std::string> shown = MenuTreeLines(Menu());
    m_tool->ExecuteActionMenu();
    // The menu's lines are compared with those taken before the call, which shows that a refusal
    // leaves the open menu as it was.
    EXPECT_EQ(MenuTreeLines(Menu()), shown);
    EXPECT_EQ(Played(RayInteractor::kMenuRefusedSound), 1);
    // Still the one chime from the menu that opened; the refused call added only its own sound.
    EXPECT_EQ(Played(RayInteractor::kMenuOpenedSound), 1);
}

}  // namespace ray_interactor_test
