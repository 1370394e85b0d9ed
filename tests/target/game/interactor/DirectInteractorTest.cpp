// The stick tool over a small world: a selected person whose animator takes
// the stick, objects entered in the influence cell under the tool with
// drawables whose bounds and interactions the test sets, the heads-up
// display's menu forms and the player's pie menu.
#include "target/game/interactor/DirectInteractor.h"

#include "target/game/animation/SAnimator2.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/interactor/FlashPiMenu.h"
#include "target/game/level/EIObjectMan.h"
#include "tests/target/game/CameraWorld.h"
#include "tests/target/game/interactor/MenuFixtures.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

namespace {

using InteractorModule::DirectInteractor;
using IIM = InteractorModule::InteractorInputManager;

// Both ids must match the records added in SetUp, since Make looks for a type by its id.
constexpr int32_t kThingGUID = 0x4C20;
// A second person of the household, for the switcher.
constexpr int32_t kOtherPersonGUID = 0x4C21;
constexpr int16_t kThingTable = 12;

// A drawable whose place, box and interactions the test sets.
class Drawable : public IVokInstance {
public:
    bool HasInteractions() const override { return m_interactions; }
    void GetPos(EVec3& p) override { p = m_at; }
    const EBound3* GetBounds() const override { return &m_box; }
    // A small box around a world point.
    void Place(const EVec3& at)
    {
        m_at = at;
        m_box = EBound3(at - EVec3(0.1f), at + EVec3(0.1f));
    }
    // On by default, so a test switches it off only for a drawable that must not count as a
    // target.
    bool m_interactions = true;
    EVec3 m_at{0.0f};
    EBound3 m_box;
};

// Sets m_pos directly, so a test can put the tool at an exact world point without walking the
// person there.
class Tool : public DirectInteractor {
public:
    void Place(const EVec3& at) { m_pos = at; }
};

// Builds the world, the display, a selected person and a started tool for player 0, in that order,
// because each step uses the ones before it. A test then adds objects with Thing and runs the tool
// with Update, UpdateObjectHighlights or Frame.
class DirectInteractorTest : public CameraWorld {
protected:
    void SetUp() override
    {
        // The thing offers "Use", so its menu has a row to show.
        ObjDefinitionRecord thing = TypeRow(130, kThingGUID);
        thing.Set<DL::treeTableID>(kThingTable);
        ObjDefinitionRecord other = TypeRow(131, kOtherPersonGUID);
        other.Set<DL::type>(2);
        // The extra types and the menu table are filled in before the base SetUp, which builds the
        // world that Make and the menus draw on.
        m_extraTypes = {thing, other};
        m_treeTables = {MenuTreeTable(kThingTable, {u"Use"}, 500)};
        CameraWorld::SetUp();
        m_sim->SetSpeed(cSimulator::kSpeedMed);
        GetGameData()->m_player.Reset(0);
        m_display.emplace();
        m_display->MakePanels();
        m_display->ReadyMenu();
        // The house gets the fixture's own object manager, so objects attached to m_objects are
        // the ones it lists. TearDown takes the pointer back before m_objects goes away.
        m_house.m_pObjectMan = &m_objects;
        m_person = SelectPerson(EVec3(0.0f));
        ASSERT_NE(m_person, nullptr);
        m_person->SetLocation(FTilePt(10, 10), 1);
        m_animator = m_person->GetSAnimator();
        ASSERT_NE(m_animator, nullptr);
        // Standing in a free-move state, facing world +y.
        m_animator->m_AnimState = SAnimator2::kAnimStateFMIdle;
        m_animator->m_Dir = 0.0f;
        m_animator->m_Pos = EVec3(160.0f, 160.0f, 0.0f);  // world (10, 10), in sixteenths
        m_tool = std::make_unique<Tool>();
        // The tool is registered before it is started, and the camera is attached last, once
        // OnStart has run with the direct type.
        UseTool(m_tool.get());
        InteractorModule::Interactor::InteractorParams params;
        params.type = InteractorModule::DIRECT_INTERACTOR;
        m_tool->OnStart(&params);
        m_tool->AttachCamera(m_cam.get());
    }
    void TearDown() override
    {
        // The manager is reset first because it was given a plain pointer to the tool, which the
        // next line destroys.
        InteractorModule::InteractorManager::ResetForTest();
        m_tool.reset();
        // The level must not keep the drawables of objects the world is
        // about to free: the house walks them again as it goes. They are
        // the fixture's own, so they leave the level without being deleted.
        for (auto it = m_objects.m_objects.Head(); it; it = m_objects.m_objects.Next(it))
            if (IVokInstance* const d = m_objects.m_objects.GetValue(it)) m_house.GetRLevel()->RemoveInstance(d);
        m_house.m_pObjectMan = nullptr;
        // The display goes before the world that was set up ahead of it, the reverse of the order
        // in SetUp.
        m_display.reset();
        CameraWorld::TearDown();
    }

    // An object at the lot tile with the drawable, entered in the
    // influence cell under world (10, 10) and in the house's drawables.
    cXObject* Thing(int32_t tileX, int32_t tileY, Drawable& drawable, const EVec3& at)
    {
        TestObject* const obj = Make(kThingGUID);
        // Object and drawable are linked both ways: the object hands out its drawable, and the
        // drawable leads back to the object that a menu is built for.
        obj->SetIVokInstance(&drawable);
        drawable.SetXOb(obj);
        drawable.Place(at);
        obj->SetLocation(FTilePt(tileX, tileY), 1);
        // The cell is (10, 10) whatever the tile, so an object 5 units away is still listed under
        // the tool. Whether it is lit then depends on distance, angle and interactions, not on the
        // cell.
        GetFixedWorld()->GetInfluenceMap()->GetObjectList(10, 10)->AddObject(obj);
        m_objects.AttachObject(&drawable);
        return obj;
    }
    // Update comes before the highlight pass, so the objects that a pass collects are acted on by
    // the Update of the following frame. Tests that want a menu from a single Frame therefore call
    // UpdateObjectHighlights first.
    void Frame()
    {
        m_tool->Update(_dt);
        m_tool->UpdateObjectHighlights(&m_objects);
    }
    static bool Lit(const Drawable& d) { return (d.GetFlags() & IVokInstance::kDirectHighlight) != 0; }
    const cXObject* MenuFocus() const
    {
        return GameData::GetPlayerPiMenu()->GetDirectControlData().pFocusObject;
    }
    ActionMenu& Menu() { return m_display->Menu(); }
    SWSTarget& Switcher() { return m_display->Switcher(); }

    // Held as an optional so that it can be made after the world is up and dropped before the
    // world is torn down.
    std::optional<LiveDisplay> m_display;
    EIObjectMan m_objects{&m_house};
    // The highlight test takes one drawable for each of its six cases, so a seventh case there
    // needs a larger array.
    std::array<Drawable, 6> m_d;
    cXPerson* m_person = nullptr;
    SAnimator2* m_animator = nullptr;
    std::unique_ptr<Tool> m_tool;
};

TEST_F(DirectInteractorTest, WithoutASelectedPersonCommandsAreIgnoredAndTheUpdateOnlyResetsIdleTime)
{
    // With nobody selected, the tool has no animator to steer and no one to open a menu for.
    GetULMGlobals()->_pSelectedVok = nullptr;
    m_tool->OnCommandUpdate(IIM::EICMD_PLAYER_MOVE_X, 0.5f);
    m_tool->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    m_tool->OnCommandPressed(IIM::EICMD_CHANGE_CONTROL_MODE, 1.0f);
    EXPECT_FALSE(m_tool->IsActionPending());
    EXPECT_EQ(InteractorModule::InteractorManager::GetSingleton()->GetPendingChangeForTest(0).first,
              InteractorModule::INVALID_TYPE);
    // The 30 seconds make the reset visible, as the idle time would otherwise be 0 before and
    // after.
    m_tool->AddIdleTime(30.0f);
    m_tool->Update(_dt);
    EXPECT_EQ(m_tool->GetIdleTime(), 0.0f);
    EXPECT_FALSE(m_tool->IsPositionPlaced()) << "nothing past the idle reset";
    EXPECT_TRUE(GetULMGlobals()->IsFastForwardEnabled()) << "the stick value never reached the tool";
}

TEST_F(DirectInteractorTest, TheStickLengthPicksWalkOrRunAndAReleaseSendsNeutralInput)
{
    // The stick's length decides, not either axis: (-0.7, 0.7) is about 0.99 long and runs, while
    // (0.3, 0.4) is 0.5 long and walks. The rows at 0.9604 and 0.97 pin the change from walking to
    // running between them.
    const struct {
        float x, y;
        int32_t state;
    } cases[] = {
        {0.0f, 0.9604f, SAnimator2::kAnimStateFMWalking},
        {0.3f, 0.4f, SAnimator2::kAnimStateFMWalking},
        {0.0f, 0.97f, SAnimator2::kAnimStateFMRunning},
        {-0.7f, 0.7f, SAnimator2::kAnimStateFMRunning},
        {0.05f, 0.05f, SAnimator2::kAnimStateFMIdle},  // inside the centring threshold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        m_tool->OnCommandUpdate(IIM::EICMD_PLAYER_MOVE_X, c.x);
        m_tool->OnCommandUpdate(IIM::EICMD_PLAYER_MOVE_Y, c.y);
        m_tool->Update(_dt);
        EXPECT_EQ(m_animator->m_DesiredAnimState, c.state);
        // A centred stick must send no facing at all, so the person keeps the direction it has
        // instead of turning to some default angle.
        if (c.state == SAnimator2::kAnimStateFMIdle)
            EXPECT_EQ(m_animator->m_fDesiredFacing, DirectInteractor::kNoFacing);
        else
            EXPECT_NE(m_animator->m_fDesiredFacing, DirectInteractor::kNoFacing);
        // This holds for the last row too: 0.05 on each axis is too little to move the person but
        // still keeps fast-forward off.
        EXPECT_FALSE(GetULMGlobals()->IsFastForwardEnabled()) << "fast-forward follows the move stick";
    }
    m_tool->OnCommandReleased(IIM::EICMD_PLAYER_MOVE_X);
    m_tool->OnCommandReleased(IIM::EICMD_PLAYER_MOVE_Y);
    m_tool->Update(_dt);
    EXPECT_EQ(m_animator->m_DesiredAnimState, SAnimator2::kAnimStateFMIdle);
    EXPECT_EQ(m_animator->m_fDesiredFacing, DirectInteractor::kNoFacing);
    // The first update after the release sends the neutral input; fast-forward is looked at only
    // after this second one.
    m_tool->Update(_dt);
    EXPECT_TRUE(GetULMGlobals()->IsFastForwardEnabled());
}

TEST_F(DirectInteractorTest, ObjectsWithInteractionsWithinReachAndTheConeAreLitEachPassAfresh)
{
    // The tool at world (10, 10) looking along +y; the cone's half-angle is
    // 20 degrees and the reach 5.
    struct Case {
        const char* what;
        int32_t tileX, tileY;
        EVec3 at;
        bool interactions, lit;
    };
    // Offsets are taken from (10, 10). "15 degrees off" is (-0.776, 2.898), 3 units long with
    // 0.776 / 2.898 = tan 15, so it is inside the cone. (-1.5, 2.598) is also 3 long but at 30
    // degrees. The object at y 15 is exactly 5 away and stays dark, so the reach itself is
    // excluded. Tile x runs along world y and tile y along world x, which is why the two pairs
    // look swapped.
    const Case cases[] = {
        {"ahead", 13, 10, EVec3(10.0f, 13.0f, 0.0f), true, true},
        {"15 degrees off", 13, 9, EVec3(9.224f, 12.898f, 0.0f), true, true},
        {"30 degrees off", 13, 8, EVec3(8.5f, 12.598f, 0.0f), true, false},
        {"behind", 7, 10, EVec3(10.0f, 7.0f, 0.0f), true, false},
        {"exactly at reach", 15, 10, EVec3(10.0f, 15.0f, 0.0f), true, false},
        {"nothing to do with it", 12, 10, EVec3(10.0f, 12.0f, 0.0f), false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        m_d[i].m_interactions = cases[i].interactions;
        Thing(cases[i].tileX, cases[i].tileY, m_d[i], cases[i].at);
        // A stale highlight of either kind is cleared by the pass.
        m_d[i].SetHighlight(IVokInstance::kDirectHighlight | IVokInstance::kCursorHighlight, true);
    }
    m_tool->Place(EVec3(10.0f, 10.0f, 0.0f));
    m_tool->UpdateObjectHighlights(&m_objects);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Lit(m_d[i]), cases[i].lit) << cases[i].what;
        EXPECT_FALSE(m_d[i].GetFlags() & IVokInstance::kCursorHighlight) << cases[i].what;
    }
    // The two are "ahead" and "15 degrees off"; the other four fail on angle, reach or
    // interactions.
    EXPECT_EQ(m_tool->GetActionProximity(), 2);

    // A quarter turn, pi / 2. The tool has not moved, so a changed result can only come from the
    // animator's direction.
    m_animator->m_Dir = 1.5707964f;  // turned to face world -x: nothing in front
    m_tool->UpdateObjectHighlights(&m_objects);
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_FALSE(Lit(m_d[i])) << cases[i].what;
    EXPECT_EQ(m_tool->GetActionProximity(), 0) << "the count is of this pass only";
}

TEST_F(DirectInteractorTest, ObjectsInReachOpenTheMenuNearestFirstAndNothingInReachOpensNothing)
{
    // Two frames are run so that a pass over the empty cell lies between the updates, and neither
    // update may open a menu.
    m_tool->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    Frame();
    Frame();
    EXPECT_FALSE(Menu().IsVisible()) << "accept with nothing in reach";
    EXPECT_EQ(MenuFocus(), nullptr);

    // The far object is entered first, so the list order and the distance order disagree. The
    // focus must follow distance (2 before 4), while the remembered ids must keep the list order.
    cXObject* const far = Thing(14, 10, m_d[0], EVec3(10.0f, 14.0f, 0.0f));
    cXObject* const near = Thing(12, 10, m_d[1], EVec3(10.0f, 12.0f, 0.0f));
    m_tool->Place(EVec3(10.0f, 10.0f, 0.0f));
    // The person's drawable stands where the person does, for the order.
    m_d[2].Place(EVec3(10.0f, 10.0f, 0.0f));
    m_d[2].m_interactions = false;
    // The menu's order is measured from the selected person's drawable, which has to exist and
    // stand at a known place for the distances to be 4 and 2.
    m_person->SetIVokInstance(&m_d[2]);
    m_tool->UpdateObjectHighlights(&m_objects);
    ASSERT_EQ(m_tool->GetActionProximity(), 2);
    // No button is pressed again: having objects in reach is enough for this update to open the
    // menu.
    Frame();
    EXPECT_TRUE(Menu().IsVisible());
    EXPECT_EQ(MenuFocus(), near) << "nearest first";
    const std::vector<int16_t> want = {far->GetID(), near->GetID()};
    EXPECT_EQ(m_tool->GetLastObjectIds(), want) << "kept in the order the house lists them";
    // m_d[2] was never attached to m_objects, so the loop in TearDown would not reach it; the
    // person lets go of it here instead.
    m_person->SetIVokInstance(nullptr);
}

TEST_F(DirectInteractorTest, NearestFirstKeepsTiesInPlace)
{
    // Each order lists indices into distances. For {2, 1, 2, 1} the two 1s come first as 1, 3 and
    // the two 2s follow as 0, 2, so equal distances keep their incoming order.
    const struct {
        const char* what;
        std::vector<float> distances;
        std::vector<int32_t> order;
    } cases[] = {
        {"sorted", {1.0f, 2.0f, 3.0f}, {0, 1, 2}},
        {"reversed", {3.0f, 2.0f, 1.0f}, {2, 1, 0}},
        {"ties", {2.0f, 1.0f, 2.0f, 1.0f}, {1, 3, 0, 2}},
        {"one", {4.0f}, {0}},
    };
    for (const auto& c : cases) {
        std::vector<IVokInstance*> list;
        for (size_t i = 0; i < c.distances.size(); ++i) {
            // The points lie on the y axis and sorting is done from the origin, so the given
            // number is the distance itself.
            m_d[i].Place(EVec3(0.0f, c.distances[i], 0.0f));
            list.push_back(&m_d[i]);
        }
        DirectInteractor::SortNearestFirst(list, EVec3(0.0f));
        ASSERT_EQ(list.size(), c.order.size()) << c.what;
        for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i], &m_d[size_t(c.order[i])]) << c.what << " " << i;
    }
}

// The switcher opens on the household's grid, and the person the player
// highlights there becomes the selected one.
TEST_F(DirectInteractorTest, ASwitchSnapsToTheNewPersonsTileAndTheNextPressCancelsItsQueue)
{
    cXPerson* const other = Make<cXPerson>(kOtherPersonGUID);
    other->SetLocation(FTilePt(3, 20), 1);
    ASSERT_NE(other->GetSAnimator(), nullptr);
    // The other person is put in the same free-move state as the first, since after the switch the
    // tool steers this animator.
    other->GetSAnimator()->m_AnimState = SAnimator2::kAnimStateFMIdle;
    // The household is listed with the selected person first, so the switcher has a second entry
    // to move to.
    LiveDisplay::MakeHousehold(*m_hood, {m_person, other});
    m_sim->SetTicksForTest(20);
    m_tool->OnCommandPressed(IIM::EICMD_SWITCH_VOK_PREV, 1.0f);
    EXPECT_TRUE(m_tool->IsSwitcherOpen());
    EXPECT_EQ(m_tool->GetSwitcherCountDown(), 30);
    EXPECT_TRUE(Switcher().IsVokSwitcherActive());
    m_display->ReadySwitcher();
    ASSERT_TRUE(Switcher().IsShown());
    // Opening the switcher must not change the selection by itself; this update runs before any
    // highlight has been moved.
    m_tool->Update(_dt);
    EXPECT_EQ(EGlobal::GetSelectedPerson(), m_person) << "the switcher opens on the selected person";
    // Setting the variable plays the part of the display reporting a new highlight. The tool picks
    // it up in the next Update, not at once.
    Switcher().SetVariable("SWS_highlight", "10");
    m_tool->Update(_dt);
    EXPECT_EQ(EGlobal::GetSelectedPerson(), other);
    // Tile x 3 is world y, tile y 20 world x.
    ExpectVecNear(m_tool->GetSnappedPos(), EVec3(20.0f, 3.0f, 0.0f), kCamNear, "snap");
    EXPECT_TRUE(m_tool->IsCancelTimerActive());
    // A held switch button repeats its command, and that must not count as the press that cancels
    // the new person's queue.
    m_tool->OnCommandRepeated(IIM::EICMD_SWITCH_VOK_PREV, 1.0f);
    EXPECT_TRUE(m_tool->IsCancelTimerActive()) << "the switch itself does not cancel";
    m_tool->OnCommandReleased(IIM::EICMD_SWITCH_VOK_PREV);
    // Letting go closes the switcher for the tool immediately, but the display still counts it as
    // active until its hide has run, hence the separate step below.
    EXPECT_FALSE(m_tool->IsSwitcherOpen());
    EXPECT_FALSE(Switcher().IsWanted());
    m_display->RunSwitcherHide();
    EXPECT_FALSE(Switcher().IsVokSwitcherActive()) << "closed once its hide has run";
    // Here the cancel button is the press that ends the timer started by the switch.
    m_tool->OnCommandPressed(IIM::EICMD_CANCEL, 1.0f);
    EXPECT_FALSE(m_tool->IsCancelTimerActive());
}

TEST_F(DirectInteractorTest, IdlePastTheFreeWillMinutesWithAnEmptyQueueSendsImpatientIdle)
{
    OptionsRecon options{};
    // One minute, so the limit is 60 seconds of idle time: 59 stays under it and the 2 added later
    // pass it.
    options.m_nDelayInitiateFreeWill = 1;
    GetULMGlobals()->m_pOptionsRecon = &options;
    m_sim->SetGlobal(30, 1);  // keeps the idle time counting
    m_tool->Update(_dt);
    m_tool->AddIdleTime(59.0f);
    m_tool->Update(_dt);
    EXPECT_EQ(m_animator->m_DesiredAnimState, SAnimator2::kAnimStateFMIdle) << "inside the minute";
    m_tool->AddIdleTime(2.0f);
    m_tool->Update(_dt);
    EXPECT_EQ(m_animator->m_DesiredAnimState, SAnimator2::kAnimStateFMImpatientIdle);
    EXPECT_EQ(m_tool->GetControlStatus(), DirectInteractor::kDCStatusNoFreeMove);

    // With the global at 0 an update clears the idle time, and a person already in the impatient
    // state is sent back to plain idle.
    m_sim->SetGlobal(30, 0);
    m_animator->m_AnimState = SAnimator2::kAnimStateFMImpatientIdle;
    m_tool->Update(_dt);
    EXPECT_EQ(m_tool->GetIdleTime(), 0.0f) << "global 30 at 0 holds the idle time";
    EXPECT_EQ(m_animator->m_DesiredAnimState, SAnimator2::kAnimStateFMIdle);
    // options is a local, so the global pointer has to be cleared before the test returns.
    GetULMGlobals()->m_pOptionsRecon = nullptr;
}

TEST_F(DirectInteractorTest, ButtonOneClosesTheMenuAndAsksForThePointer)
{
    // Checks the button's mapping for player 0 first; the press below is then sent straight to the
    // tool as a command.
    const IIM::InstanceData* const session = InteractorModule::InteractorManager::GetInputManager()->GetSessionData(0);
    ASSERT_NE(session, nullptr);
    const auto row = session->m_commandMapping.find(IIM::EICMD_CHANGE_CONTROL_MODE);
    ASSERT_NE(row, session->m_commandMapping.end());
    EXPECT_EQ(row->second, std::make_pair(false, ECTRL_CMD_CHANGE_CONTROL_MODE));

    // A menu is opened first so that closing it can be told apart from never having had one.
    const ActionMenu& menu = m_display->ShowMenuOn(m_person);
    m_tool->OnCommandPressed(IIM::EICMD_CHANGE_CONTROL_MODE, 1.0f);
    EXPECT_TRUE(LiveDisplay::IsMenuClosed(menu));
    EXPECT_EQ(InteractorModule::InteractorManager::GetSingleton()->GetPendingChangeForTest(0).first,
              InteractorModule::RAY_INTERACTOR);
}

// The tool remembers the objects of a menu by id, so paging has to look each id up again and pass
// over one that no longer names a live object.
TEST_F(DirectInteractorTest, PagingSkipsAnObjectKilledSinceTheMenuOpened)
{
    cXObject* const first = Thing(12, 10, m_d[0], EVec3(10.0f, 12.0f, 0.0f));
    cXObject* const second = Thing(13, 10, m_d[1], EVec3(10.0f, 13.0f, 0.0f));
    m_tool->Place(EVec3(10.0f, 10.0f, 0.0f));
    m_tool->UpdateObjectHighlights(&m_objects);
    // This update opens the menu on the nearer object and records both ids, which the page below
    // works from.
    Frame();
    ASSERT_EQ(m_tool->GetLastObjectIds().size(), 2u);
    ASSERT_EQ(MenuFocus(), first);

    // The second object dies; its drawable outlives it here only so the
    // test can see it is not handed on.
    GetFixedWorld()->GetInfluenceMap()->GetObjectList(10, 10)->RemoveObject(second);
    // The links are cut in both directions before the kill, so neither the object nor the drawable
    // is left pointing at the other.
    second->SetIVokInstance(nullptr);
    m_d[1].SetXOb(nullptr);
    m_module->KillObject(second->GetID());
    // The shown menu closes for the page, which the next update serves.
    Menu().SetVariable("IMU_ShowCallback", "1");
    // Paging right from the first object would lead to the second. As that one is dead, the page
    // comes round to the first again.
    m_tool->SetAdvanceRightIVok(first);
    // One page takes two updates: this one closes the shown menu and the next one opens the new
    // page.
    m_tool->Update(_dt);
    EXPECT_FALSE(Menu().IsVisible()) << "closed for the page";
    m_tool->Update(_dt);
    EXPECT_TRUE(Menu().IsVisible()) << "the page is served";
    EXPECT_EQ(MenuTreeLines(Menu()), std::vector<std::string>{"item Use"});
    EXPECT_EQ(MenuFocus(), first) << "the only object left";
}

}  // namespace
