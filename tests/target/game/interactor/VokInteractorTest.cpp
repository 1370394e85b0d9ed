// The person cursor over the demo lot's 48 by 48 grid: a selected person
// whose head the test poses, the game camera attached as the manager
// attaches it, drawables in the house's registry whose boxes and
// interactions the test sets, and the display's menu, switcher and sounds
// as the recording stand-ins.
#include "target/game/interactor/VokInteractor.h"

#include "target/game/camera/CameraManager.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "tests/target/game/CameraWorld.h"
#include "tests/target/game/interactor/MenuFixtures.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>

namespace vok_test {

using InteractorModule::FadeSquare;
using InteractorModule::InteractorManager;
using InteractorModule::VokInteractor;
using IIM = InteractorModule::InteractorInputManager;

constexpr int32_t kThingGUID = 0x4C21;
// A second person of the household, for the switcher.
constexpr int32_t kOtherPersonGUID = 0x4C22;
// Links two parts of SetUp: the thing's type row names this table, and the tree table holding
// "Use" is built under the same number. If the two differed, a menu built for the thing would not
// find its row.
constexpr int16_t kThingTable = 12;
constexpr int32_t kLotSize = 48;

// A drawable whose box and interactions the test sets.
class Box : public IVokInstance {
public:
    bool HasInteractions() const override { return m_interactions; }
    // Position and bounds both come from m_box, so a test that places the box has nothing else to
    // keep in step.
    void GetPos(EVec3& p) override { p = m_box.Center(); }
    const EBound3* GetBounds() const override { return &m_box; }
    bool m_interactions = true;
    EBound3 m_box;
};

// The fixture owns what the game's singletons and globals point at: the tool, the object manager,
// the boxes and the display. SetUp hands out these raw pointers and TearDown takes them back
// before the members go, so anything new registered in SetUp needs its counterpart in TearDown.
// Tests then drive the tool directly through Start, Stick and Step instead of through the
// manager's own update.
class VokInteractorTest : public CameraWorld {
protected:
    void SetUp() override
    {
        // The thing offers "Use", so a menu built for it has a row.
        ObjDefinitionRecord thing = TypeRow(131, kThingGUID);
        thing.Set<DL::treeTableID>(kThingTable);
        ObjDefinitionRecord other = TypeRow(132, kOtherPersonGUID);
        other.Set<DL::type>(2);
        // These inherited lists are filled ahead of the base SetUp, so that the types and the menu
        // table are in place when the base builds its world. Types added after that call would
        // come too late.
        m_extraTypes = {thing, other};
        m_treeTables = {MenuTreeTable(kThingTable, {u"Use"}, 500)};
        CameraWorld::SetUp();
        SetGrid(kLotSize, kLotSize);
        Halomark::StartupAll();
        ASSERT_NE(Halomark::GetHalomark(), nullptr);
        GetGameData()->m_player.Reset(0);
        m_display.emplace();
        m_display->MakePanels();
        m_display->ReadyMenu();
        m_house.m_pObjectMan = &m_objects;
        UIAUDIO::Instance()->ResetForTest();
        m_person = SelectPerson(EVec3(0.0f));
        ASSERT_NE(m_person, nullptr);
        // Tile x is world y, so tile (20, 24) has its centre at world (24.5, 20.5), the point most
        // tests below aim the camera at. Height 0 leaves the head unposed.
        StandAt(20, 24, 0.0f);
        // The game camera, as the tools find it for their selection radius.
        CameraManager::GetSingleton()->SetCamera(m_cam.get());
        NewTool();
    }
    void TearDown() override
    {
        // The boxes are members of the fixture, so the level must let go of them while they still
        // exist. An entry with no drawable is skipped.
        for (auto it = m_objects.m_objects.Head(); it; it = m_objects.m_objects.Next(it))
            if (IVokInstance* const d = m_objects.m_objects.GetValue(it)) m_house.GetRLevel()->RemoveInstance(d);
        // The manager holds the tool by raw pointer, so it is reset before the tool is destroyed
        // on the next line.
        InteractorManager::ResetForTest();
        m_tool.reset();
        m_house.m_pObjectMan = nullptr;
        m_display.reset();
        Halomark::ShutdownAll();
        CameraManager::GetSingleton()->ResetForTest();
        // The flag is a global that the pet test turns on; clearing it here keeps that from
        // leaking into whichever test runs next.
        GetULMGlobals()->Cheats.m_enablePlayerSelectablePets = false;
        CameraWorld::TearDown();
    }

    // A fresh tool, player 0's active one, started.
    void NewTool()
    {
        // The fixture keeps ownership and the manager gets the bare pointer, so the new tool is
        // registered straight after the old one is replaced.
        m_tool = std::make_unique<VokInteractor>();
        InteractorManager::GetSingleton()->SetPlayerInteractorForTest(0, InteractorModule::VOK_INTERACTOR,
                                                                       m_tool.get());
        Start(0);
    }
    // Calls OnStart on the tool already held, without making a new one. Tests use it to restart
    // the same tool, or to start it again as another player.
    void Start(int32_t player)
    {
        InteractorModule::Interactor::InteractorParams params;
        params.type = InteractorModule::VOK_INTERACTOR;
        params.iPlayerID = player;
        m_tool->OnStart(&params);
    }
    // The person on the tile (x along the grid's x, world y), head posed
    // above the tile's centre at the height; 0 leaves the head unposed.
    void StandAt(int32_t tileX, int32_t tileY, float headHeight)
    {
        m_person->SetLocation(FTilePt(tileX, tileY), 1);
        // The axes swap here as they do for tiles: StandAt(20, 24, 1.6f) puts the head at (24.5,
        // 20.5, 1.6). The half moves the point from the tile's corner to its centre.
        m_person->GetSAnimator()->m_HeadPos =
            headHeight > 0.0f ? EVec3(float(tileY) + 0.5f, float(tileX) + 0.5f, headHeight) : EVec3(0.0f);
    }
    // One frame as the manager runs it, at the fixture's frame time.
    void Step(float dt = 0.02f)
    {
        // The global frame time is set along with the argument, so code that reads either one sees
        // the same step.
        _dt = dt;
        m_tool->AttachCamera(m_cam.get());
        m_tool->Update(dt);
        // Highlights come after the update because they depend on the state and position it
        // leaves. The selection radius is 0 while the tool follows the person, so with this order
        // a single Step can both leave that state and light what is near.
        m_tool->UpdateObjectHighlights(&m_objects);
        m_tool->AttachCamera(nullptr);
    }
    // The values stay in force until they are changed or the tool drops them: the trail test
    // pushes once and then runs 80 frames on that input.
    void Stick(float x, float y)
    {
        m_tool->OnCommandUpdate(IIM::EICMD_CURSOR_TRANSLATE_X, x);
        m_tool->OnCommandUpdate(IIM::EICMD_CURSOR_TRANSLATE_Y, y);
    }
    // Past the first frame, which only leaves following the person.
    void StartFreeMove()
    {
        // The first step switches the state to FREE_MOVE and the second is the first frame run
        // wholly in it. A failed assertion below ends this helper but not the calling test.
        Step();
        Step();
        ASSERT_EQ(m_tool->GetState(), VokInteractor::FREE_MOVE);
    }
    // The camera looking down at the point, as after a cut.
    void LookAt(const EVec3& at)
    {
        Settle(0.5f);
        m_cam->ForceTarget(at);
    }
    // Makes an object of the thing's type and ties it to a box in both directions, so the
    // highlight pass can reach the box and a menu can reach the object through GetXOb. The extent
    // is half to each side: centre x 24.5 with half 0.1 spans 24.4 to 24.6.
    Box& Thing(const EVec3& centre, float half, bool interactions)
    {
        // Boxes are handed out in order from a fixed array, so their addresses stay valid as more
        // are added and m_boxes[i] is the i-th thing made. The index is not checked: a test may
        // ask for six at most.
        Box& box = m_boxes[m_nextBox++];
        TestObject* const obj = Make(kThingGUID);
        obj->SetIVokInstance(&box);
        box.SetXOb(obj);
        box.m_box = EBound3(centre - EVec3(half), centre + EVec3(half));
        box.m_interactions = interactions;
        m_objects.AttachObject(&box);
        return box;
    }
    // Squares showing at a point.
    int32_t SquaresAt(const EVec3& at) const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < VokInteractor::kNumFadeSquares; ++i)
            n += m_tool->GetFadeSquare(i).ShouldDraw() && m_tool->GetFadeSquare(i).GetPos() == at;
        return n;
    }
    // Despite its name, GetNextFadeSquare gives the index of the square lit last: it moves on by
    // one when the cursor enters a tile, and the new tile's square is then found at the new index.
    const FadeSquare& Newest() const { return m_tool->GetFadeSquare(m_tool->GetNextFadeSquare()); }
    const std::vector<uint32_t>& Sounds() const { return UIAUDIO::Instance()->PlayedForTest(); }
    ActionMenu& Menu() { return m_display->Menu(); }
    SWSTarget& Switcher() { return m_display->Switcher(); }

    std::optional<LiveDisplay> m_display;
    EIObjectMan m_objects{&m_house};
    std::array<Box, 6> m_boxes;
    size_t m_nextBox = 0;
    cXPerson* m_person = nullptr;
    std::unique_ptr<VokInteractor> m_tool;
};

// Both cases run on one tool. Start sends its position back to s_invalidPos, and the first Step,
// with no time passing, places the cursor and lights the square without using up any of its blink.
TEST_F(VokInteractorTest, TheCursorStartsUnderThePersonOrAtOneOneOnTheBorderAndItsSquareBlinksTwice)
{
    const struct {
        const char* what;
        int32_t tileX, tileY;
        // The square sits at the centre of the cursor's tile, not at the cursor. The border case
        // shows the difference: the cursor at (1, 1) lights the square at (1.5, 1.5).
        EVec3 cursor, square;
    } cases[] = {
        // Tile x is world y: the person's tile centre is (24.5, 20.5).
        {"inside the border", 20, 24, EVec3(24.5f, 20.5f, 0.0f), EVec3(24.5f, 20.5f, 0.05f)},
        {"on the border", 0, 24, EVec3(1.0f, 1.0f, 0.0f), EVec3(1.5f, 1.5f, 0.05f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandAt(c.tileX, c.tileY, 0.0f);
        Start(0);
        EXPECT_EQ(m_tool->GetPos(), VokInteractor::s_invalidPos);
        Step(0.0f);
        ExpectVecNear(m_tool->GetPos(), c.cursor, kCamNear, "cursor");
        EXPECT_EQ(Newest().GetPos(), c.square);
        EXPECT_TRUE(Newest().HasInitEffect());
        EXPECT_EQ(SquaresAt(c.square), 1);
        // The blink, then the ordinary fade: two spells of half a second.
        int32_t spells = 0, frames = 0;
        bool showing = true, effect = true;
        // Runs until the square goes out, with 100 frames as a stop should it never do so. At
        // 0.125 s a frame the blink takes four frames and the fade four more, which gives the 8
        // expected below. The step is an exact binary fraction, so the sums carry no rounding
        // error.
        for (; frames < 100 && Newest().ShouldDraw(); ++frames) {
            Step(0.125f);
            // Counts the change from blink to fade, not the spells themselves, so the right total
            // is one even though the square shows for two spells.
            if (effect && !Newest().HasInitEffect()) ++spells;
            effect = Newest().HasInitEffect();
            showing = Newest().ShouldDraw();
        }
        EXPECT_FALSE(showing);
        EXPECT_EQ(spells, 1) << "one blink handed over to the fade";
        EXPECT_EQ(frames, 8) << "the square shows for twice half a second";
    }
}

// Compares the tile under the cursor before and after each frame, and requires the square index to
// move exactly when the tile does. The push is uneven on the two axes, and a change on either one
// counts as a crossing.
TEST_F(VokInteractorTest, TheTrailAddsASquareOnlyWhenTheCursorEntersAnotherTile)
{
    LookAt(EVec3(24.5f, 20.5f, 0.0f));
    StartFreeMove();
    Stick(0.5f, 0.2f);
    int32_t crossings = 0;
    for (int32_t frame = 0; frame < 80; ++frame) {
        // A copy, not a reference: GetPos refers to the tool's own position, which the Step below
        // moves, and the two tiles could then never differ.
        const EVec3 before = m_tool->GetPos();
        const int32_t index = m_tool->GetNextFadeSquare();
        Step();
        const EVec3& after = m_tool->GetPos();
        const bool crossed = std::floor(after.x) != std::floor(before.x) || std::floor(after.y) != std::floor(before.y);
        if (!crossed) {
            EXPECT_EQ(m_tool->GetNextFadeSquare(), index) << "moving within a tile, frame " << frame;
            continue;
        }
        ++crossings;
        EXPECT_EQ(m_tool->GetNextFadeSquare(), (index + 1) % VokInteractor::kNumFadeSquares);
        EXPECT_TRUE(m_tool->GetFadeSquare(index).IsFading()) << "the old square fades";
        const EVec3 centre(std::floor(after.x) + 0.5f, std::floor(after.y) + 0.5f, 0.05f);
        EXPECT_EQ(Newest().GetPos(), centre);
        EXPECT_FALSE(Newest().IsFading()) << "the new square stays lit while the cursor is on it";
        EXPECT_FLOAT_EQ(Newest().GetTime(), FadeSquare::kShowTime);
    }
    EXPECT_GE(crossings, 2) << "the stick must carry the cursor over tiles";
}

// The cursor leaves its tile and comes back while the old square is still fading. Each leg is
// capped at 20 frames of 0.02 s, or 0.4 s, so the return falls inside the half second that the
// fade lasts.
TEST_F(VokInteractorTest, RevisitingATileWhoseSquareStillShowsRestartsThatSquare)
{
    LookAt(EVec3(24.5f, 20.5f, 0.0f));
    StartFreeMove();
    const EVec3 home(std::floor(m_tool->GetPos().x) + 0.5f, std::floor(m_tool->GetPos().y) + 0.5f, 0.05f);
    // Out of the tile and straight back, well inside the half second.
    for (const float push : {1.0f, -1.0f}) {
        Stick(push, 0.0f);
        const int32_t index = m_tool->GetNextFadeSquare();
        // Each leg ends on the frame the index changes, which keeps the cursor just over the edge
        // so that the opposite push brings it back to the tile it left.
        for (int32_t frame = 0; frame < 20 && m_tool->GetNextFadeSquare() == index; ++frame) Step();
        ASSERT_NE(m_tool->GetNextFadeSquare(), index) << "the stick left no tile " << push;
    }
    EXPECT_EQ(Newest().GetPos(), home);
    EXPECT_EQ(SquaresAt(home), 1) << "one square for the tile, not two";
    EXPECT_FLOAT_EQ(Newest().GetTime(), FadeSquare::kShowTime);
}

// The expected height is worked out beside the tool, closing 30% of the remaining gap each frame.
// From 0 towards 1.6 that gives 0.48, then 0.816, then 1.0512. At 0.3 off, past the quarter tile,
// it must stay at 0.
TEST_F(VokInteractorTest, NearThePersonTheCursorHeightEasesToThePersonsByThirtyPercentAFrame)
{
    const struct {
        const char* what;
        float offset;  // of the cursor from the person, along world x
        bool eases;
    } cases[] = {
        {"under the person", 0.0f, true},
        {"a fifth of a tile off", 0.2f, true},
        {"beyond a quarter tile", 0.3f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StandAt(20, 24, 1.6f);
        NewTool();
        Step();
        // The snap is carried out by the Step that follows and leaves the height at 0, so the
        // easing counted in the loop starts from a known value.
        m_tool->SnapToPos(EVec3(24.5f + c.offset, 20.5f, 0.0f));
        Step();
        ASSERT_EQ(m_tool->GetState(), VokInteractor::FREE_MOVE);
        float want = 0.0f;
        for (int32_t frame = 0; frame < 3; ++frame) {
            Step();
            if (c.eases) want += (1.6f - want) * 0.3f;
            EXPECT_NEAR(m_tool->GetPos().z, want, 1e-5f) << "frame " << frame;
        }
    }
}

// The steps add up to 0, 0.25, 0.5, 1.0, 1.5 and 3.5 s. The scales expected fit the time less half
// a second, held between 0.01 and 1: at 1.0 s that is 0.5, and at 3.5 s it stays at 1.
TEST_F(VokInteractorTest, TheBeamIsASliverForHalfASecondAndFullFromASecondAndAHalf)
{
    const struct {
        float dt, scale;
    } steps[] = {{0.0f, 0.01f}, {0.25f, 0.01f}, {0.25f, 0.01f}, {0.5f, 0.5f}, {0.5f, 1.0f}, {2.0f, 1.0f}};
    for (const auto& s : steps) {
        Step(s.dt);
        EXPECT_FLOAT_EQ(m_tool->GetBeamScale(), s.scale) << "at " << m_tool->GetTime() << " s";
    }
}

TEST_F(VokInteractorTest, AMoveThatWouldLeaveTheWorldIsRefusedAndTheStickDropped)
{
    LookAt(EVec3(2.0f, 2.0f, 0.0f));
    StartFreeMove();
    int32_t refused = 0, moved = 0;
    for (const EVec2 push : {EVec2(1.0f, 0.0f), EVec2(-1.0f, 0.0f), EVec2(0.0f, 1.0f), EVec2(0.0f, -1.0f)}) {
        // Snapping back before each push gives all four the same start. It also makes the exact
        // comparison below valid, since a refused move leaves these very values in place.
        m_tool->SnapToPos(EVec3(1.02f, 1.02f, 0.0f));
        Step();
        Stick(push.x, push.y);
        Step();
        const EVec3& at = m_tool->GetPos();
        if (at.x == 1.02f && at.y == 1.02f) {
            ++refused;
            EXPECT_EQ(m_tool->GetStickInput(0), EVec2(0.0f, 0.0f)) << "the refused input is dropped";
        } else {
            ++moved;
            EXPECT_FALSE(InteractorModule::IsPosOutsideWorld(at)) << at.x << ", " << at.y;
            EXPECT_EQ(m_tool->GetStickInput(0), push) << "a move that stays keeps its input";
        }
    }
    // At the corner two ways lead out and two in, whatever the camera's turn.
    EXPECT_GE(refused, 1);
    EXPECT_GE(moved, 1);
}

TEST_F(VokInteractorTest, DrawablesWithInteractionsInTheBoxAroundTheCursorTakeThePlayersHighlight)
{
    LookAt(EVec3(24.5f, 20.5f, 0.0f));
    const EVec3 cursor(24.5f, 20.5f, 0.0f);
    // The qualified call reaches the base class's radius past the tool's own override, which
    // answers 0 while the tool is still following the person.
    const float r = m_tool->InteractorModule::Interactor::GetSelectionRadius();
    ASSERT_GT(r, 0.0f);
    struct Case {
        const char* what;
        EVec3 centre;
        bool interactions, lit;
    };
    const Case cases[] = {
        {"on the cursor", cursor, true, true},
        {"touching the box's edge", cursor + EVec3(r + 0.1f, 0.0f, 0.0f), true, true},
        {"beyond the box", cursor + EVec3(r + 0.2f, 0.0f, 0.0f), true, false},
        {"nothing to do with it", cursor, false, false},
        {"above the box", cursor + EVec3(0.0f, 0.0f, 10.5f), true, false},
    };
    for (const Case& c : cases) {
        Box& box = Thing(c.centre, 0.1f, c.interactions);
        // The bit is set on all five beforehand, so the unlit cases prove that the pass clears old
        // highlights and does not merely leave them unset.
        box.SetHighlight(IVokInstance::kCursorHighlight, true);  // stale
    }
    EXPECT_EQ(m_tool->GetSelectionRadius(), 0.0f) << "while following the person";
    Step();
    ASSERT_EQ(m_tool->GetState(), VokInteractor::FREE_MOVE);
    EXPECT_EQ(m_tool->GetSelectionRadius(), r);
    ExpectVecNear(m_tool->GetPos(), cursor, 1e-4f, "cursor");
    // Relies on Thing having handed out the boxes in the order of the cases, with none made
    // earlier in this test.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ((m_boxes[i].GetFlags() & IVokInstance::kCursorHighlight) != 0, cases[i].lit) << cases[i].what;

    // Player 1's tool lights with its own bit.
    InteractorManager::GetSingleton()->Initialize({2, 2});
    Start(1);
    Step();
    EXPECT_TRUE(m_boxes[0].GetFlags() & IVokInstance::kDirectHighlight);
}

// The menu belongs to the thing 14 tiles off, well outside the selection box, while the near one
// lies under the cursor. With the menu open, its object decides the highlight and distance no
// longer counts.
TEST_F(VokInteractorTest, WhileTheMenuIsOpenForAnObjectOnlyThatObjectIsLit)
{
    LookAt(EVec3(24.5f, 20.5f, 0.0f));
    StartFreeMove();
    Box& near = Thing(EVec3(24.5f, 20.5f, 0.0f), 0.1f, true);
    Box& far = Thing(EVec3(10.5f, 10.5f, 0.0f), 0.1f, true);
    Step();
    ASSERT_TRUE(near.GetFlags() & IVokInstance::kCursorHighlight);
    Menu().AddMenuItem(far.GetXOb(), nullptr, BString2(u"use"), 0, nullptr, false);
    ASSERT_TRUE(Menu().ShowMenu(true));
    Step();
    EXPECT_FALSE(near.GetFlags() & IVokInstance::kCursorHighlight);
    EXPECT_TRUE(far.GetFlags() & IVokInstance::kCursorHighlight);
}

// Pressing accept only leaves an action pending; the next Step carries it out, which is why each
// press is followed by one. Either outcome, refusal or menu, clears the pending action, and
// releasing the button leaves the tool in FREE_MOVE.
TEST_F(VokInteractorTest, AcceptOpensTheMenuOfWhatIsLitOrPlaysTheRefusalWhenTheMenuIsBusy)
{
    LookAt(EVec3(24.5f, 20.5f, 0.0f));
    StartFreeMove();
    Thing(EVec3(24.5f, 20.5f, 0.0f), 0.1f, true);
    Step();

    // A menu already up: nothing is built.
    Menu().AddMenuItem(m_person, nullptr, BString2(u"busy"), 0, nullptr, false);
    ASSERT_TRUE(Menu().ShowMenu(true));
    Menu().SetVariable("IMU_RefreshCallback", "1");
    m_tool->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    Step();
    ASSERT_FALSE(Sounds().empty());
    EXPECT_EQ(Sounds().back(), VokInteractor::kMenuRefusedSound);
    EXPECT_EQ(MenuTreeLines(Menu()), std::vector<std::string>{"item busy"}) << "nothing built";
    EXPECT_FALSE(m_tool->IsActionPending());
    m_tool->OnCommandReleased(IIM::EICMD_ACCEPT_1);
    EXPECT_EQ(m_tool->GetState(), VokInteractor::FREE_MOVE);

    // The menu gone, the next pass lights the thing again.
    Menu().CloseMenu(false);
    Menu().SetVariable("IMU_HideCallback", "1");
    Step();
    // Empties the record of the refusal sound played above before the second press.
    UIAUDIO::Instance()->ResetForTest();
    m_tool->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    Step();
    EXPECT_EQ(m_tool->GetState(), VokInteractor::WAITING_FOR_MENU);
    EXPECT_TRUE(Menu().IsVisible());
    EXPECT_EQ(MenuTreeLines(Menu()), std::vector<std::string>{"item Use"}) << "the lit object's menu";
    EXPECT_FALSE(m_tool->IsActionPending());
    m_tool->OnCommandReleased(IIM::EICMD_ACCEPT_1);
    EXPECT_EQ(m_tool->GetState(), VokInteractor::FREE_MOVE);
    // Once accept is released, the camera's wait before snapping back stands at its full length.
    EXPECT_FLOAT_EQ(m_tool->GetTimeToSnap(), EVoksCam::s_newControlParms.m_timeToSnapBack);
}

// The press is judged at once, so no Step is needed: a refused one leaves nothing pending. The
// kind is set on the neighbour, which is why the person must have one.
TEST_F(VokInteractorTest, APetTakesAcceptOnlyWhilePetsAreSelectable)
{
    ASSERT_NE(m_person->GetNeighbor(), nullptr);
    m_person->GetNeighbor()->SetVokType(cXPerson::kCat);
    ASSERT_TRUE(m_person->IsPet());
    m_tool->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    EXPECT_FALSE(m_tool->IsActionPending());
    GetULMGlobals()->Cheats.m_enablePlayerSelectablePets = true;
    m_tool->OnCommandPressed(IIM::EICMD_ACCEPT_1, 1.0f);
    EXPECT_TRUE(m_tool->IsActionPending());
}

TEST_F(VokInteractorTest, TheSwitchButtonCutsToThePersonKeepsTheSwitcherWhileHeldAndClosesOnRelease)
{
    LookAt(EVec3(24.5f, 20.5f, 0.0f));
    StartFreeMove();
    // Moves the cursor well away from the person, since a cut from where it already stood would
    // show nothing.
    m_tool->SnapToPos(EVec3(30.0f, 30.0f, 0.0f));
    Step();
    m_tool->OnCommandPressed(IIM::EICMD_SWITCH_VOK_PREV, 1.0f);
    EXPECT_TRUE(m_tool->IsSwitcherOpen());
    EXPECT_TRUE(Switcher().IsVokSwitcherActive());
    EXPECT_EQ(m_tool->GetSwitcherCountDown(), VokInteractor::kSwitcherPressFrames);
    EXPECT_TRUE(m_tool->IsCutToVokRequested());
    Step();
    EXPECT_FALSE(m_tool->IsCutToVokRequested()) << "a cut is carried out once";
    ExpectVecNear(m_tool->GetPos(), EVec3(24.5f, 20.5f, 0.0f), 1e-4f, "the cursor cut to the person");
    ExpectVecNear(m_cam->GetTarget().m_vLookAt, EVec3(24.5f, 20.5f, 0.0f), 1e-4f, "and the camera");

    // Held well past the count-down, it stays open.
    for (int32_t frame = 0; frame < 60; ++frame) {
        // The repeats are what keep the switcher open. Without them it closes after
        // kSwitcherPressFrames frames, as the last part of this test shows.
        m_tool->OnCommandRepeated(IIM::EICMD_SWITCH_VOK_PREV, 1.0f);
        Step();
        ASSERT_TRUE(m_tool->IsSwitcherOpen()) << "frame " << frame;
    }
    // Another person highlighted on the open grid is selected and the
    // cursor snaps to the tile location.
    cXPerson* const other = Make<cXPerson>(kOtherPersonGUID);
    // Tile (3, 20) is world (20, 3). The snap expected below is that corner itself, not the tile's
    // centre at (20.5, 3.5).
    other->SetLocation(FTilePt(3, 20), 1);
    LiveDisplay::MakeHousehold(*m_hood, {m_person, other});
    m_sim->SetTicksForTest(20);
    m_display->ReadySwitcher();
    ASSERT_TRUE(Switcher().IsShown());
    Switcher().SetVariable("SWS_highlight", "10");
    Step();
    EXPECT_EQ(EGlobal::GetSelectedPerson(), other);
    EXPECT_EQ(m_tool->GetSnappedPos(), EVec3(20.0f, 3.0f, 0.0f));
    m_tool->OnCommandReleased(IIM::EICMD_SWITCH_VOK_PREV);
    // Release ends the tool's hold on the switcher at once, but the switcher stays active until
    // its hide has run, so the two are checked separately.
    EXPECT_FALSE(m_tool->IsSwitcherOpen());
    EXPECT_FALSE(Switcher().IsWanted());
    m_display->RunSwitcherHide();
    EXPECT_FALSE(Switcher().IsVokSwitcherActive()) << "closed once its hide has run";

    // Pressed and let run out.
    m_tool->OnCommandPressed(IIM::EICMD_SWITCH_VOK_PREV, 1.0f);
    for (int32_t frame = 0; frame < VokInteractor::kSwitcherPressFrames; ++frame) Step();
    EXPECT_FALSE(m_tool->IsSwitcherOpen());
}

TEST_F(VokInteractorTest, ControlModeAsksForTheStickToolAndStoppingRecordsThePointer)
{
    InteractorManager& manager = *InteractorManager::GetSingleton();
    ASSERT_EQ(InteractorManager::GetInputManager()->GetSessionData(0)->GetInteractor(), m_tool.get());
    m_tool->OnCommandPressed(IIM::EICMD_CHANGE_CONTROL_MODE, 1.0f);
    // The press records a request with the manager and does not swap tools on the spot, so the
    // pending change is what can be checked here.
    EXPECT_EQ(manager.GetPendingChangeForTest(0).first, InteractorModule::DIRECT_INTERACTOR);
    // Set to a different value first, so that the 1 found afterwards must have been written by
    // OnStop.
    GetULMGlobals()->_playerInteractorType[0] = 0;
    m_tool->OnStop();
    EXPECT_EQ(GetULMGlobals()->_playerInteractorType[0], 1);
    EXPECT_EQ(InteractorManager::GetInputManager()->GetSessionData(0)->GetInteractor(), nullptr)
        << "the session is closed";
}

// Needs no world: the tool is never started, and the choice rests on its position and the boxes
// given. From the cursor at (5, 5) the squared ground distance to the far box's centre is 6.5 and
// to the near one's 0.5, so the near one replaces the far one but not the reverse.
TEST(VokInteractorOverlap, TheNearestOverlapBecomesTheWellAndNullResetsItToTheCursor)
{
    VokInteractor tool;
    tool.GetPos() = EVec3(5.0f, 5.0f, 0.7f);
    const EBound3 far(EVec3(7.0f, 5.0f, 0.0f), EVec3(8.0f, 6.0f, 2.0f));
    const EBound3 near(EVec3(5.0f, 4.0f, 0.0f), EVec3(6.0f, 5.0f, 1.0f));
    VokInteractor::OverlapData data;
    data.m_pBound = &far;
    tool.UpdateOverlapIntersection(&data);
    EXPECT_EQ(tool.GetGravityWell(), EVec3(7.5f, 5.5f, 2.0f)) << "the top centre";
    data.m_pBound = &near;
    tool.UpdateOverlapIntersection(&data);
    EXPECT_EQ(tool.GetGravityWell(), EVec3(5.5f, 4.5f, 1.0f)) << "nearer on the ground";
    data.m_pBound = &far;
    tool.UpdateOverlapIntersection(&data);
    EXPECT_EQ(tool.GetGravityWell(), EVec3(5.5f, 4.5f, 1.0f)) << "a farther one does not take it";
    tool.UpdateOverlapIntersection(nullptr);
    // The reset takes the cursor's x and y but sets the height to 0, although the cursor itself is
    // at 0.7.
    EXPECT_EQ(tool.GetGravityWell(), EVec3(5.0f, 5.0f, 0.0f));
}

}  // namespace vok_test
