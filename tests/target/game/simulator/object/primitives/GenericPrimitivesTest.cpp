// The generic call (1) through the object's dispatch with its operand bytes:
// the sub-calls that do nothing or refuse, the story and loading-screen
// handshakes over several runs of the node, marking tiles, a neighbour's
// route to this lot, swapping two seated people, moving neighbours into
// families, the wall between two objects, the plan of an object, dropping
// catalogue entries, and the services the game layer's recording stand-ins
// show.
#include "tests/target/game/simulator/object/InventoryWorld.h"
#include "tests/target/game/simulator/object/RecordingAnimator.h"

#include "target/game/animation/EVok.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ERoom.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/LotToLotTransition.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/objectdata/TypeTables.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UIDialog.h"
#include "target/game/weather/WeatherManager.h"
#include "tests/target/game/interactor/ToolDoubles.h"
#include "tests/target/game/ui/targets/IrisLogoMovies.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"
#include "tests/target/game/weather/WeatherTablesForTest.h"
#include "tools/ProgressDataWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Tree number that Frame writes into the frames of these tests. It is not the sub-call number,
// which travels in the operand bytes instead.
constexpr int16_t kGenericTree = 4096;
// Door and gate both get type 8 and a portal tree in MoreTypes and differ in height, 2 against 1.
// The wall test expects a different wall style from each.
constexpr int32_t kDoorGUID = 0x400;
constexpr int32_t kGateGUID = 0x401;
constexpr int32_t kOtherPersonGUID = 0x402;
// Known to the neighbourhood only after a test adds it with AddNeighbor.
constexpr int16_t kOtherNeighborID = 5;
// Three multi-tile groups of a master type and three parts, the middle part
// leading the group's interactions; plans sit on different members of each.
constexpr int32_t kGroupGUID[3] = {0x500, 0x510, 0x520};  // + 0 master, + 1..3 parts
// The one plan that MoreRows gives type 2. Its token is 140, and sub-call 61 finds it by that
// token, while the type 1 plans are reached through an object.
constexpr int16_t kPlainPlanID = 40;
// A food object of the dish's 28 attributes; ingredient 12, which food
// token 12 stands for, is of type 1, which alone makes dish 77.
constexpr int32_t kFoodGUID = 0x530;
constexpr int16_t kDishID = 77;

// A seat with one slot whose offsets a test gives.
class Seat : public TestObject {
public:
    using TestObject::TestObject;
    // Appends to the slot list, so the first call makes slot 0, the slot in which the tests seat
    // people. The offsets are given as if the seat faced 0; the swap test checks how they turn
    // with the seat.
    void AddSeat(float x, float y)
    {
        ObjectSlot slot;
        slot.xoffset = x;
        slot.yoffset = y;
        fHierSlots.push_back(slot);
    }
};

// A person whose placements the lot's rules do not judge; a test may make it
// refuse one container.
class SeatedPerson : public cXPerson {
public:
    using cXPerson::cXPerson;
    // Null refuses nothing. The pointer is only compared with the container and not followed.
    cXObject* refuse = nullptr;
    // A placement without a container is accepted even when refuse is set, and with refuse null
    // each container passes too, because a container that is not null differs from it. Only a move
    // into the named container fails.
    bool CanPlace(const FTilePt&, int32_t, cXObject* container, int32_t) override
    {
        return container == nullptr || container != refuse;
    }
};

class MTPart : public cXMTObject {
public:
    using cXMTObject::cXMTObject;
};

// Runs sub-calls on m_me, a plain object, unless a test passes another object to Call. The
// services a sub-call may need, such as the display, options or camera director, are absent at the
// start, and a test installs the ones it wants to see used.
class GenericPrimitivesTest : public InventoryWorld {
protected:
    // The inherited set-up has to come first, and the grid is sized before any object is made.
    // Tiles run from 0 to 15 in both directions, which the edge cases of the tile tests count on.
    void SetUp() override
    {
        InventoryWorld::SetUp();
        GetFixedWorld()->SetSize(16, 16, false);
        m_me = Make(kPlainGUID);
        ResetServices();
    }

    // The globals cleared here outlive the fixture and may still point at a test's people or at
    // locals such as its EHouse. They are emptied before the inherited tear-down takes the rest of
    // the world apart.
    void TearDown() override
    {
        ResetServices();
        EGlobal::SetSelectedPerson(nullptr);
        GetULMGlobals()->_pCurHouse = nullptr;
        GameData::SetSelectedFamily(-1);
        GameData::SetBuildBuyMode(false);
        GameData::SetInitialVokSelection(0);
        LotToLotTransition::ResetForTest();
        Globs::pWeatherManager = nullptr;
        InventoryWorld::TearDown();
    }

    // Runs at both ends of a test. At the start it removes what an earlier test may have left in
    // the singletons, and at the end it drops pointers to locals such as a CameraDirector,
    // OptionsRecon or RecordingTool.
    static void ResetServices()
    {
        StateMachineFlow::ResetForTest();
        SequenceManager::ResetForTest();
        UIDB::ResetForTest();
        GetGameData()->m_pHUDTarget = nullptr;
        GetGameData()->m_pH2DTarget = nullptr;
        GetGameData()->m_pLiveMode = nullptr;
        GetULMGlobals()->m_pauseMenuLockout = false;
        GetULMGlobals()->m_pOptionsRecon = nullptr;
        GetULMGlobals()->m_pCameraDirector = nullptr;
        InteractorModule::InteractorManager::ResetForTest();
    }

    // One counter hands out the resource numbers: door 200, gate 201, the other person 202, the
    // food 203 and the twelve group rows 204 to 215. A new type inserted in the middle shifts the
    // numbers after it, so tests should go by GUID.
    void MoreTypes(std::vector<ObjDefinitionRecord>& types, std::vector<ObjectDataFunctionTable>& tables) override
    {
        int16_t resID = 200;
        for (const auto& [guid, height] : {std::pair{kDoorGUID, 2}, std::pair{kGateGUID, 1}}) {
            ObjDefinitionRecord row = TypeRow(resID, guid);
            row.Set<DL::type>(8);
            row.Set<DL::objectHeight>(int16_t(height));
            types.push_back(row);
            ObjectDataFunctionTable table;
            // The counter moves on only here, after the type row has used it, so that the row and
            // its function table carry the same resource number.
            table.resID = resID++;
            table.fTreeID[kOEP_portal] = 272;
            tables.push_back(table);
        }
        ObjDefinitionRecord other = TypeRow(resID++, kOtherPersonGUID);
        other.Set<DL::type>(2);
        types.push_back(other);
        ObjDefinitionRecord food = TypeRow(resID++, kFoodGUID);
        // Cooking writes the dish number to attribute 14 and the hunger value to attribute 0, so
        // the object needs at least 15 attributes.
        food.Set<DL::numAttributes>(28);
        types.push_back(food);
        for (int16_t g = 0; g < 3; ++g)
            for (int16_t m = 0; m < 4; ++m) {
                ObjDefinitionRecord row = TypeRow(resID++, kGroupGUID[g] + m);
                row.Set<DL::masterID>(int16_t(g + 1));
                // The master has -1 and the parts keep their number in the high byte: m = 1 gives
                // 0, m = 2 gives 256 and m = 3 gives 512.
                row.Set<DL::subIndex>(int16_t(m == 0 ? -1 : (m - 1) << 8));
                // The negative value falls on m = 2 alone, the middle part, and makes it the
                // leader. In GroupPart that is part 1, not the first part, which the others are
                // attached to.
                row.Set<DL::interactionGroup>(int16_t(m == 2 ? -2 : 2));
                types.push_back(row);
            }
    }

    void MoreRows() override
    {
        // Group 0 has plans on its master, leader and last part; group 1 on
        // its leader and last part; group 2 on its last part alone.
        const std::vector<std::pair<int32_t, int16_t>> plans = {
            {kPlainGUID, kPlainPlanID}, {kGroupGUID[0] + 0, 10}, {kGroupGUID[0] + 2, 11}, {kGroupGUID[0] + 3, 12},
            {kGroupGUID[1] + 2, 21},    {kGroupGUID[1] + 3, 22}, {kGroupGUID[2] + 3, 32},
        };
        ProgressTables t;
        for (const auto& [guid, id] : plans) {
            ProgressPlan plan;
            plan.id = id;
            plan.guid = guid;
            // Tokens lie 100 above their plans: plan 10 has token 110 and plan 40 has token 140.
            // The token test depends on this sum.
            plan.tokenID = int16_t(id + 100);
            // Type 2 lets sub-call 61 find the plan by its token; a plan of type 1 is refused
            // there with error 107.
            plan.type = id == kPlainPlanID ? 2 : 1;
            t.plans.push_back(plan);
        }
        // The tables are captured by value because the writer is stored in a list and t ends with
        // this method. A captured reference would dangle when the writer runs later.
        m_tableWriters.push_back([t](QuickdataImageBuilder& b) { AddProgressTables(b, t); });
        InventoryTokenData food = Token(12, kTokenFood);
        food.fcsID = 12;
        m_inventory.tokens.push_back(food);
        m_progress.ingredientTypes = {{1, u"fruit", 0, 0}};
        m_progress.ingredients[0].type = 0;
        // The cooking test finds this 30 again in attribute 0 of the food object.
        m_progress.ingredients[0].hunger = 30;
        ProgressFoodResult dish;
        dish.id = kDishID;
        // One ingredient type is named and the other three places are -1, so a single ingredient
        // is enough for the dish when a person cooks alone.
        dish.types = {0, -1, -1, -1};
        m_progress.foodResults = {dish};
    }

    // Builds the frame in the fixture's own buffer, which holds one frame at a time: the next call
    // overwrites it, so a returned pointer is good only until then. As each run gets a fresh
    // frame, a sub-call that waits over several runs has to keep its state elsewhere, for instance
    // in the object's temps.
    StackElem* Frame(int16_t stackObject)
    {
        m_frameBytes.fill(0);
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->SetTreeID(kGenericTree);
        // The behaviour is m_me's even when Call runs the sub-call on another object.
        frame->SetBehavior(m_me->GetBehavior());
        frame->fObjectID = stackObject;
        return frame;
    }

    // Runs one sub-call as a node of a tree would: the number goes through the stored record into
    // the first two operand bytes, and TryElement dispatches it. stackObject becomes the frame's
    // object ID, which some sub-calls read as a neighbour ID instead. A null self means m_me.
    TreeReturnCode Call(int16_t subCall, int16_t stackObject = 0, cXObject* self = nullptr)
    {
        self = self ? self : m_me;
        // Without this, an error left by an earlier refused call would still be there when a test
        // reads GetError after a successful one.
        self->ClearError();
        TStoredRecord<GenericVokCallParamLayout> r;
        r.Set<GenericVokCallParamLayout::call>(subCall);
        std::array<uint8_t, kPrimParamSize> bytes{};
        bytes[0] = r.Bytes()[0];
        bytes[1] = r.Bytes()[1];
        // The six bytes after the number are not read.
        for (size_t i = 2; i < bytes.size(); ++i) bytes[i] = 0xA5;
        return self->TryElement(Frame(stackObject), 1, XPrimParam(bytes.data()));
    }

    // Fills the temps from 0 upward and leaves the later ones as they were. Temps({99}) after
    // Temps({5, 6}) gives 99 and 6, and several tests rely on values that an earlier call or
    // sub-call left behind.
    void Temps(std::initializer_list<int16_t> values, cXObject* self = nullptr)
    {
        int32_t i = 0;
        for (const int16_t v : values) (self ? self : m_me)->SetTemp(i++, v);
    }

    static FTilePt Centre(int x, int y)
    {
        FTilePt p(x, y);
        p.CenterOnTile();
        return p;
    }
    // An object of the type standing on tile (x, y), facing dir.
    template <class T = TestObject>
    T* Standing(int32_t guid, int x, int y, int16_t dir = 0)
    {
        T* const obj = Make<T>(guid);
        // Data 1 holds the facing. It is set before Place so that the object is already turned
        // when it enters the world.
        obj->SetData(1, dir);
        obj->Place(Centre(x, y), 1, nullptr, 0);
        return obj;
    }

    // The tiles of the grid whose unroutable bit is set.
    static std::set<std::pair<int, int>> Unroutable()
    {
        // The whole grid of level 1 is scanned, so comparing the result with an expected set also
        // catches a tile that was marked outside the rectangle.
        std::set<std::pair<int, int>> tiles;
        const cFixedWorld* const w = GetFixedWorld();
        for (int x = 0; x < w->GetXSize(); ++x)
            for (int y = 0; y < w->GetYSize(); ++y)
                if (w->GetFlags(CTilePt(x, y, 1)) & 0x10) tiles.insert({x, y});
        return tiles;
    }

    cXMTObject* GroupPart(int32_t group, int32_t part, cXMTObject* lead)
    {
        // The 1 skips the master's GUID: part 0 of group 0 is 0x501. A group is built by passing
        // null for the first part and that part as lead for the others; AssignOffsets is called on
        // it once they all exist.
        auto* const p = new MTPart(m_folder.GetSelectorByGUID(kGroupGUID[group] + 1 + part), lead, m_module.get());
        EXPECT_NE(m_module->AddObject(p, 0, true), 0);
        p->Initialize();
        return p;
    }

    // Not a person, which is why sub-calls that need one raise an error when run on it.
    TestObject* m_me = nullptr;
    // Storage for the one frame of Frame. It is raw bytes, so the alignment has to be asked for
    // before a StackElem can be constructed in it.
    alignas(8) std::array<uint8_t, 64> m_frameBytes{};
};

// ---------------------------------------------------------------- dispatch

TEST_F(GenericPrimitivesTest, SubCallsWithoutEffectAnswerAndRefusedNumbersRaise42)
{
    struct Case {
        int16_t call;
        TreeReturnCode rc;
    };
    // The refused numbers include gaps between working sub-calls as well as both ends of the
    // 16-bit range, so a negative number must be turned away just like one that is too large.
    const Case cases[] = {
        {22, kTrueComplete},  {46, kTrueComplete},  {47, kTrueComplete}, {49, kTrueComplete},
        {54, kFalseComplete}, {56, kFalseComplete}, {27, kError},        {28, kError},
        {29, kError},         {30, kError},         {32, kError},        {35, kError},
        {67, kError},         {-1, kError},         {-32768, kError},    {32767, kError},
    };
    for (const Case& c : cases) {
        // The temps, global 31 and the funds are given known values before each case. Temp i holds
        // i + 1, so any write to one of the first eight shows up in the loop below.
        Temps({1, 2, 3, 4, 5, 6, 7, 8});
        m_sim->SetGlobal(31, 9);
        const int32_t funds = m_sim->GetFunds();
        EXPECT_EQ(Call(c.call), c.rc) << c.call;
        EXPECT_EQ(m_me->GetError(), c.rc == kError ? 42 : 0) << c.call;
        for (int16_t i = 0; i < 8; ++i) EXPECT_EQ(m_me->GetTemp(i), i + 1) << c.call;
        EXPECT_EQ(m_sim->GetGlobal(31), 9) << c.call;
        EXPECT_EQ(m_sim->GetFunds(), funds) << c.call;
    }
}

TEST_F(GenericPrimitivesTest, GlobalsAndTempsTakeTheirArguments)
{
    struct Case {
        int16_t call;
        int16_t temp0;
        int32_t global;
        int16_t globalValue;
    };
    // Sub-calls 14, 21 and 25 copy temp 0 into their global. Sub-call 24 stores the negation: 0
    // gives 1, while 5 and -1 both give 0.
    const Case cases[] = {
        {14, 7, 31, 7}, {21, -3, 39, -3}, {25, 12, 40, 12}, {24, 0, 41, 1}, {24, 5, 41, 0}, {24, -1, 41, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so a sub-call that wrote nothing would be noticed.
        m_sim->SetGlobal(c.global, 99);
        Temps({c.temp0});
        EXPECT_EQ(Call(c.call), kTrueComplete) << c.call;
        EXPECT_EQ(m_sim->GetGlobal(c.global), c.globalValue) << c.call << " temp 0 " << c.temp0;
    }
    // Between them the two sub-calls clear temps 0 and 2. Temp 1 keeps its 6, which shows that
    // they do not clear the range in between.
    Temps({5, 6, 7});
    EXPECT_EQ(Call(40), kTrueComplete);
    EXPECT_EQ(Call(52), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), 0);
    EXPECT_EQ(m_me->GetTemp(1), 6);
    EXPECT_EQ(m_me->GetTemp(2), 0);
    // A flag is taken as non-zero rather than as exactly 1, so 3 locks the pause menu and 0
    // unlocks it.
    Temps({3});
    EXPECT_EQ(Call(37), kTrueComplete);
    EXPECT_TRUE(GetULMGlobals()->m_pauseMenuLockout);
    Temps({0});
    EXPECT_EQ(Call(37), kTrueComplete);
    EXPECT_FALSE(GetULMGlobals()->m_pauseMenuLockout);
}

TEST_F(GenericPrimitivesTest, CheckOfPersonArgumentsLooksAtTheArgumentFirst)
{
    Temps({2});
    EXPECT_EQ(Call(41), kError);
    EXPECT_EQ(m_me->GetError(), 20) << "before it finds that I am no person";
    // The value 1 passes the argument check, so this run gets as far as the check of the object
    // itself and raises 76 instead of 20.
    Temps({1});
    EXPECT_EQ(Call(41), kError);
    EXPECT_EQ(m_me->GetError(), 76);
    cXPerson* const person = Make<cXPerson>(kNeighborGUID);
    Temps({0}, person);
    EXPECT_EQ(Call(41, 0, person), kTrueComplete);
}

// ---------------------------------------------------------------- handshakes

TEST_F(GenericPrimitivesTest, StorySequenceHoldsTheTickUntilItEnds)
{
    SequenceManager* const seq = SequenceManager::GetSingleton();
    // Temp 0 both chooses the sequence and remembers that it is running: 0 turns into -1 and 1
    // into -2. The negative value tells the next run to wait instead of starting again, and it
    // also says which number to put back at the end.
    for (const auto& [start, waiting, type] : {std::tuple{int16_t(0), int16_t(-1), eSEQUENCE_CATAMARAN},
                                               std::tuple{int16_t(1), int16_t(-2), eSEQUENCE_RADIORESCUE}}) {
        Temps({start});
        EXPECT_EQ(Call(16), kGlobalEngaged);
        EXPECT_EQ(m_me->GetTemp(0), waiting);
        EXPECT_TRUE(seq->IsSequenceStarted(type));
        EXPECT_EQ(Call(16), kGlobalEngaged) << "the next tick waits still";
        EXPECT_EQ(m_me->GetTemp(0), waiting);
        // Time advances in steps of one second. The limit of 40 keeps a sequence that does not end
        // from hanging the test; the next call would then still be engaged and fail the check.
        for (int second = 0; second < 40 && !seq->IsSequenceComplete(type); ++second) seq->UpdateSequenceManager(1.0f);
        EXPECT_EQ(Call(16), kTrueComplete);
        EXPECT_EQ(m_me->GetTemp(0), start) << "the temp is put back once the sequence is over";
    }

    Temps({2});
    EXPECT_EQ(Call(16), kTrueComplete) << "no dialog service: nothing to tell";
    std::optional<LiveDisplay> display;
    display.emplace();
    EXPECT_EQ(Call(16), kTrueComplete);
    EXPECT_TRUE(display->Hub().IsGameOver());
    display.reset();
    // A new display starts without the game-over state of the last one, so the check after value 7
    // speaks for that call alone.
    display.emplace();
    Temps({7});
    EXPECT_EQ(Call(16), kTrueComplete);
    EXPECT_FALSE(display->Hub().IsGameOver());
    EXPECT_EQ(seq->m_eCurrentSequence, eSEQUENCE_NONE) << "nothing else starts a sequence";
}

TEST_F(GenericPrimitivesTest, LoadingScreenWaitsForTheIrisOfItsLoad)
{
    // Zero asks the sub-call to hold the tick until the screen is in. A non-zero value, tried at
    // the end of this test, starts the load without waiting.
    Temps({0});
    EXPECT_EQ(Call(8), kGlobalEngaged) << "without a loading screen nothing starts or shows";

    IrisLogoMovies movies;
    LoadingScreenStateMachine screen;
    screen.Startup();
    screen.Update(0.02f);
    EXPECT_EQ(Call(8), kGlobalEngaged) << "a load is started";
    EXPECT_TRUE(screen.IsReadyToLoad());
    EXPECT_EQ(screen.GetMode(), CLoadingScreen::eLoadingScreenMode_to_lot);
    EXPECT_EQ(Call(8), kGlobalEngaged) << "the iris is not in yet";
    // Movies and screen advance together, one frame at a time, until the fade is in. The limit of
    // 40 frames keeps the loop finite, and the assertion after it stops the test if the fade did
    // not finish.
    for (int frame = 0; frame < 40 && !LoadingScreenStateMachine::IsFadedIn(); ++frame) {
        movies.Frame();
        screen.Update(0.02f);
    }
    ASSERT_TRUE(LoadingScreenStateMachine::IsFadedIn());
    EXPECT_EQ(Call(8), kTrueComplete);
    EXPECT_FALSE(screen.IsReadyToLoad()) << "a load in progress is not started again";

    ELiveMode live;
    // Any value but zero would do; it shows that sub-call 9 resets the timer as well as completing
    // the load.
    live.m_waitTimer = 3.5f;
    GetGameData()->m_pLiveMode = &live;
    EXPECT_EQ(Call(9), kTrueComplete);
    EXPECT_EQ(live.m_waitTimer, 0.0f);
    EXPECT_TRUE(screen.IsLoadComplete());

    // The load before this one was completed by sub-call 9, so a new one can be started and
    // IsReadyToLoad turns true again.
    Temps({1});
    EXPECT_EQ(Call(8), kTrueComplete) << "a non-zero temp starts a load and goes on";
    EXPECT_TRUE(screen.IsReadyToLoad());
    // live is a local and is gone before TearDown runs, so the global pointer is cleared here.
    GetGameData()->m_pLiveMode = nullptr;
}

TEST_F(GenericPrimitivesTest, WardrobeWaitsForTheDisplayThenAsksForTheWardrobe)
{
    EXPECT_EQ(Call(34), kTrueComplete) << "no display: nothing to ask";
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());

    // The display's only transition is the main menu's, which does not
    // hold the wardrobe.
    LiveDisplay display;
    display.Hud().GotoMainMenu();
    // Drops whatever request the step to the main menu may have made, so the flow request checked
    // below can come only from sub-call 34.
    StateMachineFlow::ResetForTest();
    cXPerson* const person = Make<cXPerson>(kNeighborGUID);
    person->SetNeighborID(kNeighborID);
    EGlobal::SetSelectedPerson(person);
    m_sim->SetGameTime(GameTime(123456));
    // Temp 1 is the lot and temp 2 the neighbour: 17 comes back as DOV_lotnumber and 9 as
    // DOV_neighborID.
    Temps({0, 17, 9});
    // Set to 1 beforehand so that the 0 expected below proves that the sub-call writes the entry.
    UIDB::UIDBSetInt("PlayerNumber", 1);
    EXPECT_EQ(Call(34), kTrueComplete);
    const std::vector<std::pair<std::string, int32_t>> expected = {{"DOV_mode", 1},
                                                                   {"DOV_neighborID", 9},
                                                                   {"DOV_CurrentGameTime", 123456},
                                                                   {"DOV_lotnumber", 17},
                                                                   {"PlayerNumber", 0}};
    for (const auto& [name, value] : expected) EXPECT_EQ(UIDB::UIDBGetInt(name.c_str()), value) << name;
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_WARDROBE);
    // The selection comes from the selected person's neighbour ID and not from the neighbour named
    // in temp 2.
    EXPECT_EQ(GameData::GetInitialVokSelection(), kNeighborID);
}

// ---------------------------------------------------------------- tiles

TEST_F(GenericPrimitivesTest, MarkingTilesLaysTheRectangleOutByTheObjectsFacing)
{
    struct Case {
        const char* what;
        int x, y;
        int16_t dir, w, h;
        std::set<std::pair<int, int>> tiles;
    };
    // With i counting the width and j the height, facing 0 gives (x + i, y + j) and facing 4 gives
    // (x - i, y - j). For facing 2, i = 1 and j = 2 lead from (5, 5) to (3, 6). With the odd
    // facing all 16 steps of the 4 by 4 rectangle fall on the origin. In the last case 14 + 1 = 15
    // is the highest tile of the grid.
    const Case cases[] = {
        {"one tile", 5, 5, 0, 1, 1, {{5, 5}}},
        {"facing 0", 5, 5, 0, 2, 3, {{5, 5}, {5, 6}, {5, 7}, {6, 5}, {6, 6}, {6, 7}}},
        {"facing 2: (x - j, y + i)", 5, 5, 2, 2, 3, {{5, 5}, {4, 5}, {3, 5}, {5, 6}, {4, 6}, {3, 6}}},
        {"facing 4", 5, 5, 4, 2, 1, {{5, 5}, {4, 5}}},
        {"facing 6: (x + j, y - i)", 5, 5, 6, 2, 2, {{5, 5}, {6, 5}, {5, 4}, {6, 4}}},
        {"an odd facing keeps to the origin", 5, 5, 3, 4, 4, {{5, 5}}},
        {"the last row and column of the grid", 14, 14, 0, 2, 2, {{14, 14}, {14, 15}, {15, 14}, {15, 15}}},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh world, so the grid size and the witness bit on (5, 5) have
        // to be set again.
        ResetPlacementWorld();
        GetFixedWorld()->SetSize(16, 16, false);
        GetFixedWorld()->SetFlags(CTilePt(5, 5, 1), 0x01);
        TestObject* const rock = Standing(kPlainGUID, c.x, c.y, c.dir);
        // Temp 0 says whether to mark or clear, temp 1 is the width and temp 2 the height.
        Temps({1, c.w, c.h});
        EXPECT_EQ(Call(51, rock->GetID()), kTrueComplete) << c.what;
        EXPECT_EQ(Unroutable(), c.tiles) << c.what;
        EXPECT_EQ(GetFixedWorld()->GetFlags(CTilePt(5, 5, 1)) & 0x01, 0x01) << c.what << ": other bits stay";
        Temps({0, c.w, c.h});
        EXPECT_EQ(Call(51, rock->GetID()), kTrueComplete) << c.what;
        EXPECT_TRUE(Unroutable().empty()) << c.what << ": a zero temp 0 clears";
        rock->Kill();
    }
}

TEST_F(GenericPrimitivesTest, MarkingTilesChecksTheWholeRectangleFirst)
{
    // Facing 4 makes the rectangle grow towards lower x and y. From (1, 1) a width of 3 reaches x
    // = -1 and a height of 3 reaches y = -1, while the origin itself is valid.
    TestObject* const rock = Standing(kPlainGUID, 1, 1, 4);
    // The cases ask for clearing, and this tile is the origin of the rectangle. A sub-call that
    // changed tiles while still checking the others would wipe the bit before it met the tile
    // outside.
    GetFixedWorld()->SetFlags(CTilePt(1, 1, 1), 0x10);
    struct Case {
        const char* what;
        int16_t stack, w, h, error;
    };
    const Case cases[] = {
        {"a tile left of the grid", rock->GetID(), 3, 1, 94},
        {"a tile above the grid", rock->GetID(), 1, 3, 94},
        {"width 0", rock->GetID(), 0, 1, 20},
        {"negative height", rock->GetID(), 1, -1, 20},
        {"no stack object", 0, 1, 1, 51},
    };
    for (const Case& c : cases) {
        Temps({0, c.w, c.h});
        EXPECT_EQ(Call(51, c.stack), kError) << c.what;
        EXPECT_EQ(m_me->GetError(), c.error) << c.what;
        EXPECT_EQ(Unroutable(), (std::set<std::pair<int, int>>{{1, 1}})) << c.what << ": nothing changed";
    }
    TestObject* const loose = Make(kPlainGUID);
    Temps({1, 1, 1});
    EXPECT_EQ(Call(51, loose->GetID()), kError);
    EXPECT_EQ(m_me->GetError(), 94) << "an object out of the world has no tiles";
}

// ---------------------------------------------------------------- travel

TEST_F(GenericPrimitivesTest, RouteToThisLotNamesTheTransitionOfArrival)
{
    LotToLotTransition::ResetForTest();
    EHouse house;
    house.SetLotNum(3);
    GetULMGlobals()->_pCurHouse = &house;
    Neighbor* const n = TheNeighbor();
    // Adds a one-way road of cost 1 and also sets its used bit in the LotManager. With the two
    // roads below, lot 1 leads to 2 and lot 2 to 3; nothing leaves lot 4.
    auto road = [](uint8_t id, uint8_t from, uint8_t to) {
        LotToLotTransition::Transition t;
        t.m_SourceLotID = from;
        t.m_DestinationLotID = to;
        t.m_TimeCost = 1;
        LotToLotTransition::SetTransitionForTest(id, t);
        LotManager::Instance()->SetTransitionBits(id, LotManager::kUsedBit);
    };
    road(5, 1, 2);
    road(9, 2, 3);

    struct Case {
        const char* what;
        int16_t lot;
        bool visited;
        TreeReturnCode rc;
        int16_t temp1;
    };
    // From lot 1 the route is road 5 and then road 9, from lot 2 it is road 9 alone, so both name
    // 9 as the road of arrival. Only the low byte counts: 0x7F03 gives 3, the current lot. The
    // first three cases succeed although the lot is not visited yet, so that check applies only to
    // a neighbour who has to travel.
    const Case cases[] = {
        {"already on this lot", 3, false, kTrueComplete, 0},
        {"on no lot", -1, false, kTrueComplete, 0},
        {"the low byte alone names the lot", int16_t(0x7F03), false, kTrueComplete, 0},
        {"this lot not visited yet", 1, false, kFalseComplete, 0},
        {"two roads away", 1, true, kTrueComplete, 9},
        {"one road away", 2, true, kTrueComplete, 9},
        {"no road", 4, true, kFalseComplete, 0},
    };
    for (const Case& c : cases) {
        // The visit is not undone between cases, so the cases that need an unvisited lot must stay
        // ahead of the others in the table.
        if (c.visited) LotManager::Instance()->LotEntered(3);
        n->SetNeighborPersonData(34, c.lot);
        // 77 is no expected answer, so a 0 in temp 1 afterwards was written by the sub-call.
        Temps({kNeighborID, 77});
        EXPECT_EQ(Call(64), c.rc) << c.what;
        EXPECT_EQ(m_me->GetTemp(1), c.temp1) << c.what;
    }
    Temps({42, 77});
    EXPECT_EQ(Call(64), kError);
    EXPECT_EQ(m_me->GetError(), 56);
}

TEST_F(GenericPrimitivesTest, ArrivalTransitionIsTheLastOfAListThatEnds)
{
    uint8_t path[cXObject::kLotPathBytes] = {};
    int16_t t = -1;
    EXPECT_FALSE(cXObject::ArrivalTransitionOfPath(path, t)) << "an empty list";
    // The list ends at the first zero byte, here path[2], and the answer is the byte before it.
    // Read as a signed byte, 200 would come out as -56.
    path[0] = 4;
    path[1] = 200;
    ASSERT_TRUE(cXObject::ArrivalTransitionOfPath(path, t));
    EXPECT_EQ(t, 200) << "ids are unsigned bytes";
    for (uint8_t& b : path) b = 7;
    EXPECT_FALSE(cXObject::ArrivalTransitionOfPath(path, t)) << "30 bytes without an end";
    // The longest list that still ends: 29 ids and the zero in the last byte. The 8 in front of it
    // differs from the 7s so that the position read is certain.
    path[29] = 0;
    path[28] = 8;
    ASSERT_TRUE(cXObject::ArrivalTransitionOfPath(path, t));
    EXPECT_EQ(t, 8);
}

// ---------------------------------------------------------------- people

class SeatSwapTest : public GenericPrimitivesTest {
protected:
    // The seats differ in facing and in both offsets, and the people in facing, so a value taken
    // from the wrong seat or person cannot pass by chance. The recording animators are installed
    // before anyone is seated.
    void SetUp() override
    {
        GenericPrimitivesTest::SetUp();
        m_seatA = Standing<Seat>(kPlainGUID, 4, 4, 0);
        m_seatA->AddSeat(3.0f, 5.0f);
        m_seatB = Standing<Seat>(kPlainGUID, 8, 8, 2);
        m_seatB->AddSeat(7.0f, 11.0f);
        m_a = Make<SeatedPerson>(kNeighborGUID);
        m_b = Make<SeatedPerson>(kOtherPersonGUID);
        m_aAnim = RecordingAnimator::Install(m_a);
        m_bAnim = RecordingAnimator::Install(m_b);
        m_a->SetData(1, 2);
        // The person goes into slot 0 of the seat, not onto a tile, and the point given lies off
        // the grid.
        m_a->Place(FTilePt(-1, -1), 1, m_seatA, 0);
        m_b->SetData(1, 6);
        m_b->Place(FTilePt(-1, -1), 1, m_seatB, 0);
        // Data 2 holds the ID of the container. The tests below mean nothing unless both people
        // really sit, so set-up stops here otherwise.
        ASSERT_EQ(m_a->GetData(2), m_seatA->GetID());
        ASSERT_EQ(m_b->GetData(2), m_seatB->GetID());
    }

    Seat* m_seatA = nullptr;
    Seat* m_seatB = nullptr;
    SeatedPerson* m_a = nullptr;
    SeatedPerson* m_b = nullptr;
    RecordingAnimator* m_aAnim = nullptr;
    RecordingAnimator* m_bAnim = nullptr;
};

TEST_F(SeatSwapTest, TwoSeatedPeopleTradeSeatsAndDirections)
{
    EXPECT_EQ(Call(1, m_b->GetID(), m_a), kTrueComplete);
    EXPECT_EQ(m_a->GetData(2), m_seatB->GetID());
    EXPECT_EQ(m_b->GetData(2), m_seatA->GetID());
    EXPECT_EQ(m_a->GetData(3), 0);
    // The facings change hands with the seats: the first person had 2 and now has the other's 6.
    EXPECT_EQ(m_a->GetData(1), 6);
    EXPECT_EQ(m_b->GetData(1), 2);
    RecordingAnimator* const aAnim = m_aAnim;
    RecordingAnimator* const bAnim = m_bAnim;
    EXPECT_TRUE(aAnim->m_ResetPos) << "both animations are put where the people now sit";
    EXPECT_TRUE(bAnim->m_ResetPos);
    // Seat B faces 2, a quarter turn: (7, 11) becomes (-11, 7).
    EXPECT_EQ(aAnim->m_DisplaceX, -11.0f);
    EXPECT_EQ(aAnim->m_DisplaceY, 7.0f);
    // The stack person's comes from seat A alone, which faces 0.
    EXPECT_EQ(bAnim->m_DisplaceX, 3.0f);
    EXPECT_EQ(bAnim->m_DisplaceY, 5.0f);
    EXPECT_EQ(bAnim->m_DisplaceFacing, 0.0f);
}

TEST_F(SeatSwapTest, ARefusedSeatPutsBothPeopleBack)
{
    // The two turns fail at different moves, first the one into seat B and then the one into seat
    // A, so both ways of going back are covered.
    for (SeatedPerson* refuser : {m_a, m_b}) {
        refuser->refuse = refuser == m_a ? static_cast<cXObject*>(m_seatB) : m_seatA;
        // The sub-call answers true although nobody changed seats. Its answer is therefore no
        // proof of a swap, and the containers have to be looked at.
        EXPECT_EQ(Call(1, m_b->GetID(), m_a), kTrueComplete);
        EXPECT_EQ(m_a->GetData(2), m_seatA->GetID());
        EXPECT_EQ(m_b->GetData(2), m_seatB->GetID());
        EXPECT_EQ(m_a->GetData(1), 2);
        EXPECT_EQ(m_b->GetData(1), 6);
        // The link runs both ways: the person names the seat in data 2, and the seat's slot names
        // the person. Both have to be restored.
        EXPECT_EQ(m_seatA->GetObjectSlot(0)->GetObjectID(), m_a->GetID());
        EXPECT_EQ(m_seatB->GetObjectSlot(0)->GetObjectID(), m_b->GetID());
        // The count is not reset between the turns, so zero after the second one covers both: a
        // failed swap moves no animation.
        EXPECT_EQ(m_aAnim->m_DisplacementSets, 0);
        // Lifted again so that in the next turn only the other person refuses.
        refuser->refuse = nullptr;
    }
}

TEST_F(SeatSwapTest, SwapNeedsTwoPeopleAndBothSeats)
{
    struct Case {
        const char* what;
        cXObject* self;
        int16_t stack;
        int16_t error;
    };
    TestObject* const loose = Make(kPlainGUID);
    cXPerson* const standing = Make<cXPerson>(kNeighborGUID);
    // Error 28 stands for an object that is not a person and 21 for a missing stack object or
    // seat. Both people are looked at again after each case, since a refusal must come before
    // anyone is moved.
    const Case cases[] = {
        {"I am no person", m_me, m_b->GetID(), 28},
        {"no stack object", m_a, 999, 21},
        {"the stack object is no person", m_a, loose->GetID(), 28},
        {"the stack person has no seat", m_a, standing->GetID(), 21},
        {"I have no seat", standing, m_b->GetID(), 21},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(1, c.stack, c.self), kError) << c.what;
        EXPECT_EQ(c.self->GetError(), c.error) << c.what;
        EXPECT_EQ(m_a->GetData(2), m_seatA->GetID()) << c.what;
        EXPECT_EQ(m_b->GetData(2), m_seatB->GetID()) << c.what;
    }
}

TEST_F(GenericPrimitivesTest, SelectingAPersonAndTheTombstone)
{
    cXPerson* const person = Make<cXPerson>(kNeighborGUID);
    Temps({m_me->GetID()});
    EXPECT_EQ(Call(31), kFalseComplete) << "no person";
    // No object in these tests has the ID 999; it serves as the missing object here and further
    // down.
    Temps({999});
    EXPECT_EQ(Call(31), kFalseComplete) << "no object";
    EXPECT_EQ(EGlobal::GetSelectedPerson(), nullptr);
    Temps({person->GetID()});
    EXPECT_EQ(Call(31), kTrueComplete);
    EXPECT_EQ(EGlobal::GetSelectedPerson(), person);

    // The selection is still the first person, so this one is a valid person but the wrong one and
    // raises 20. An object that is no person, or none at all, raises 28.
    cXPerson* const other = Make<cXPerson>(kOtherPersonGUID);
    EXPECT_EQ(Call(3, other->GetID()), kError);
    EXPECT_EQ(m_me->GetError(), 20) << "the stack person is not the selected one";
    EXPECT_EQ(Call(3, m_me->GetID()), kError);
    EXPECT_EQ(m_me->GetError(), 28);
    EXPECT_EQ(Call(3, 999), kError);
    EXPECT_EQ(m_me->GetError(), 28);
    // Checked before the successful call, because the refused ones must not have asked for the
    // tombstone screen.
    EXPECT_FALSE(StateMachineFlow::IsFlowRequestPending());
    EXPECT_EQ(Call(3, person->GetID()), kTrueComplete);
    EXPECT_EQ(StateMachineFlow::GetFlowRequest(), StateMachineFlow::GAMESTATE_PAUSE_DEATH_TOMBSTONE_PLAYER1);
}

TEST_F(GenericPrimitivesTest, ObjectMenuOnlyForTheSelectedPersonsOwnTree)
{
    auto* const me = Make<cXPerson>(kNeighborGUID);
    auto* const other = Make<cXPerson>(kOtherPersonGUID);
    // The interactor manager gets the address of this local; the tear-down resets the manager
    // afterwards.
    RecordingTool<> tool;
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
        0, InteractorModule::DIRECT_INTERACTOR, &tool);
    ASSERT_NE(me->GetEVokPerson(), nullptr);

    // Zero in temp 0 opens the menu of the stack object and -1, used at the end, stops it. In each
    // of the cases without effect the sub-call still answers true, so only the tool's record tells
    // them apart.
    Temps({0}, me);
    EXPECT_EQ(Call(45, m_me->GetID(), me), kTrueComplete);
    EXPECT_TRUE(tool.m_MenusOpened.empty()) << "nobody selected";
    EGlobal::SetSelectedPerson(other);
    EXPECT_EQ(Call(45, m_me->GetID(), me), kTrueComplete);
    EXPECT_TRUE(tool.m_MenusOpened.empty()) << "another person is selected";
    EGlobal::SetSelectedPerson(me);
    EXPECT_EQ(Call(45, 0, me), kTrueComplete);
    EXPECT_TRUE(tool.m_MenusOpened.empty()) << "no stack object";
    EXPECT_EQ(Call(45, m_me->GetID(), me), kTrueComplete);
    EXPECT_EQ(tool.m_MenusOpened, (std::vector<cXObject*>{m_me}));
    Temps({-1}, me);
    EXPECT_EQ(Call(45, m_me->GetID(), me), kTrueComplete);
    EXPECT_EQ(tool.m_MenuStops, 1);
    // Stopping the menu adds no further opening; the single entry is the one from before.
    EXPECT_EQ(tool.m_MenusOpened.size(), 1u);
}

TEST_F(GenericPrimitivesTest, PersonDataAndTheIconOfTheCurrentAction)
{
    auto* const me = Make<cXPerson>(kNeighborGUID);
    // Given a value beforehand to show that sub-call 15 clears data 33 while it stores temp 0 in
    // data 32.
    me->SetPersonData(33, 5);
    Temps({4}, me);
    EXPECT_EQ(Call(15, 0, me), kTrueComplete);
    EXPECT_EQ(me->GetPersonData(32), 4);
    EXPECT_EQ(me->GetPersonData(33), 0);
    EXPECT_EQ(Call(15), kError);
    EXPECT_EQ(m_me->GetError(), 28);

    // The two refusals differ: 10 for a stack object that does not exist and 28 when the object
    // running the node is no person.
    EXPECT_EQ(Call(2, 999, me), kError);
    EXPECT_EQ(me->GetError(), 10);
    EXPECT_EQ(Call(2, me->GetID()), kError);
    EXPECT_EQ(m_me->GetError(), 28);
    EXPECT_EQ(Call(2, m_me->GetID(), me), kTrueComplete) << "no current action: nothing to mark";
}

// ---------------------------------------------------------------- families

TEST_F(GenericPrimitivesTest, NeighbourMovesIntoAFamilyMadeForIt)
{
    ASSERT_TRUE(m_hood->AddNeighbor(Neighbor(kOtherNeighborID, m_folder.GetSelectorByGUID(kOtherPersonGUID))));
    Neighbor* const n = m_hood->FindNeighborByID(kOtherNeighborID);
    // The neighbour starts in family 1 so that the move has a former family to leave and to
    // record.
    ASSERT_EQ(m_hood->AddToFamily(n, m_family), 0);
    ASSERT_EQ(m_hood->GetFamily(7), nullptr);

    // Temp 1 names the target family. Number 7 does not exist yet, so the sub-call has to create
    // it before it can add the member.
    Temps({0, 7});
    EXPECT_EQ(Call(4, kOtherNeighborID), kTrueComplete);
    ASSERT_NE(m_hood->GetFamily(7), nullptr);
    EXPECT_TRUE(m_hood->GetFamily(7)->TestMember(kOtherPersonGUID));
    EXPECT_FALSE(m_family->TestMember(kOtherPersonGUID));
    // Person data 40 holds the present family and 45 the one before it. After the move back below,
    // 45 reads 7.
    EXPECT_EQ(n->GetNeighborPersonData(40), 7);
    EXPECT_EQ(n->GetNeighborPersonData(45), 1) << "the former family is remembered";

    // Without temp 1 the selected family is the target.
    GameData::SetSelectedFamily(1);
    Temps({0, 0});
    EXPECT_EQ(Call(4, kOtherNeighborID), kTrueComplete);
    EXPECT_TRUE(m_family->TestMember(kOtherPersonGUID));
    EXPECT_EQ(n->GetNeighborPersonData(45), 7);

    EXPECT_EQ(Call(4, 99), kError);
    EXPECT_EQ(m_me->GetError(), 56);
}

TEST_F(GenericPrimitivesTest, AnAdultInTheWorldTakesTheLastNameOfTheNamingNeighbour)
{
    ASSERT_TRUE(m_hood->AddNeighbor(Neighbor(kOtherNeighborID, m_folder.GetSelectorByGUID(kOtherPersonGUID))));
    Neighbor* const n = m_hood->FindNeighborByID(kOtherNeighborID);
    ObjSelector* const type = m_folder.GetSelectorByGUID(kOtherPersonGUID);
    type->SetVokDescription(new DovVokDescription(false));
    // The name belongs to the type of the neighbour kNeighborID, who becomes the naming neighbour
    // once temp 0 holds that ID.
    m_folder.GetSelectorByGUID(kNeighborGUID)->SetUserLastName(BString2(u"Reed"));
    cXPerson* const person = Standing<cXPerson>(kOtherPersonGUID, 4, 4);
    // Ties the neighbour to a person who is placed in the world, the situation in which the last
    // name is taken over.
    n->SetPerson(person);

    Temps({0, 7});
    EXPECT_EQ(Call(4, kOtherNeighborID), kTrueComplete);
    EXPECT_EQ(type->GetUserLastName(), BString2()) << "no naming neighbour";
    // A different family number makes this a real move again. The name then has to reach both
    // places that keep it, the selector and its description.
    Temps({kNeighborID, 8});
    EXPECT_EQ(Call(4, kOtherNeighborID), kTrueComplete);
    EXPECT_EQ(type->GetUserLastName(), BString2(u"Reed"));
    EXPECT_EQ(type->GetVokDescription()->GetLastName(), BString2(u"Reed"));
    // Undoes the link made above before the tear-down removes the person.
    n->SetPerson(nullptr);
}

TEST_F(GenericPrimitivesTest, NeighbourWithNowhereToGoStaysInItsFamily)
{
    ASSERT_TRUE(m_hood->AddNeighbor(Neighbor(kOtherNeighborID, m_folder.GetSelectorByGUID(kOtherPersonGUID))));
    Neighbor* const n = m_hood->FindNeighborByID(kOtherNeighborID);
    ASSERT_EQ(m_hood->AddToFamily(n, m_family), 0);
    // With no family in temp 1 and none selected there is no target. The sub-call answers false
    // instead of raising an error, and neither the membership nor person data 40 and 45 change.
    GameData::SetSelectedFamily(-1);
    Temps({0, 0});
    EXPECT_EQ(Call(4, kOtherNeighborID), kFalseComplete);
    EXPECT_TRUE(m_family->TestMember(kOtherPersonGUID));
    EXPECT_EQ(n->GetNeighborPersonData(40), 1);
    EXPECT_EQ(n->GetNeighborPersonData(45), 0);
}

TEST_F(GenericPrimitivesTest, NeighbourTakesTheLowestFamilyWithoutMembers)
{
    ASSERT_TRUE(m_hood->AddNeighbor(Neighbor(kOtherNeighborID, m_folder.GetSelectorByGUID(kOtherPersonGUID))));
    auto* const emptyFour = new FamilyImpl(4);
    m_hood->AddFamily(emptyFour);
    // The members are made-up GUIDs, 0x7002 and 0x7003; being in the list is enough to make a
    // family count as taken.
    for (const int32_t number : {2, 3}) {
        auto* const f = new FamilyImpl(number);
        f->AddMember(0x7000 + number);
        m_hood->AddFamily(f);
    }
    Temps({kOtherNeighborID, 0});
    EXPECT_EQ(Call(55), kTrueComplete);
    // The search goes upward from 1 and takes the first family without members. The number found
    // is returned in temp 1.
    EXPECT_EQ(m_me->GetTemp(1), 4) << "families 1 to 3 have members";
    EXPECT_TRUE(emptyFour->TestMember(kOtherPersonGUID));

    // Family 4 gained a member through the call above, so filling 5 and 6 leaves no family free.
    for (const int32_t number : {5, 6}) {
        auto* const f = new FamilyImpl(number);
        f->AddMember(0x7000 + number);
        m_hood->AddFamily(f);
    }
    Temps({kNeighborID, 0});
    EXPECT_EQ(Call(55), kFalseComplete) << "all six modifiable families have members";
    EXPECT_EQ(m_me->GetTemp(1), 0);

    // A number without a family counts as free, just like a family without members. Temp 0 still
    // holds kNeighborID from the call before.
    m_hood->RemoveFamily(m_hood->GetFamily(6));
    EXPECT_EQ(Call(55), kTrueComplete) << "a missing family is made";
    EXPECT_EQ(m_me->GetTemp(1), 6);
    ASSERT_NE(m_hood->GetFamily(6), nullptr);
    Temps({99});
    EXPECT_EQ(Call(55), kError);
    EXPECT_EQ(m_me->GetError(), 56);
}

// ---------------------------------------------------------------- walls

TEST_F(GenericPrimitivesTest, WallBetweenTwoObjectsTakesTheStyleOfTheFirst)
{
    struct Case {
        int32_t guid;
        int32_t style;
    };
    // The type of the first object decides the style: a portal of height 2 gives a door, one of
    // height 1 a gate, and an object that is no portal a plain wall.
    const Case cases[] = {{kDoorGUID, kDoorStyle}, {kGateGUID, kGateStyle1}, {kPlainGUID, kNormalStyle}};
    int y = 2;
    for (const Case& c : cases) {
        cXObject* const first = Standing(c.guid, 5, y);
        cXObject* const second = Standing(kPlainGUID, 6, y);
        // Temps 0 and 1 name the two objects and temp 2 the operation, where 1 builds the wall and
        // 0 deletes it.
        Temps({first->GetID(), second->GetID(), 1});
        EXPECT_EQ(Call(58), kTrueComplete) << c.guid;
        // The wall is one but both tiles record it: on (5, y) it is the bottom right side and on
        // (6, y) the top left.
        const TileWalls walls = GetFixedWorld()->GetWall(CTilePt(5, y, 1));
        EXPECT_TRUE(walls.HasWall(kBottomRight)) << c.guid;
        EXPECT_EQ(walls.GetStyle(kBottomRight), c.style) << c.guid;
        EXPECT_TRUE(GetFixedWorld()->GetWall(CTilePt(6, y, 1)).HasWall(kTopLeft)) << c.guid;
        EXPECT_EQ(Call(58), kFalseComplete) << "a wall stands there already";
        // The next pair stands two rows further on, at y = 4 and then 6, so walls of earlier cases
        // do not touch it.
        y += 2;
    }

    // These two are neighbours along y, so their common side is the bottom left of (10, 10).
    // Deleting where nothing stands and building where a wall stands are both answered with false,
    // not with an error.
    cXObject* const a = Standing(kPlainGUID, 10, 10);
    cXObject* const b = Standing(kPlainGUID, 10, 11);
    Temps({a->GetID(), b->GetID(), 0});
    EXPECT_EQ(Call(58), kFalseComplete) << "no wall to delete";
    Temps({a->GetID(), b->GetID(), 1});
    EXPECT_EQ(Call(58), kTrueComplete);
    Temps({a->GetID(), b->GetID(), 0});
    EXPECT_EQ(Call(58), kTrueComplete);
    EXPECT_FALSE(GetFixedWorld()->GetWall(CTilePt(10, 10, 1)).HasWall(kBottomLeft));
}

TEST_F(GenericPrimitivesTest, WallBetweenObjectsNeedsTwoNeighbouringTiles)
{
    cXObject* const a = Standing(kPlainGUID, 3, 3);
    cXObject* const b = Standing(kPlainGUID, 3, 4);
    cXObject* const far = Standing(kPlainGUID, 5, 5);
    cXObject* const loose = Make(kPlainGUID);
    struct Case {
        const char* what;
        int16_t first, second, op, error;
    };
    // Error 97 is for the operation, 51 for an object that does not exist and 96 for a pair that
    // is not on neighbouring tiles. The same tile twice and an object outside the world count
    // among the last.
    const Case cases[] = {
        {"an unknown operation", a->GetID(), b->GetID(), 2, 97},
        {"tiles apart", a->GetID(), far->GetID(), 1, 96},
        {"one tile", a->GetID(), a->GetID(), 1, 96},
        {"an object out of the world", a->GetID(), loose->GetID(), 1, 96},
        {"a missing object", a->GetID(), 999, 1, 51},
        {"a missing first object", 999, a->GetID(), 1, 51},
    };
    for (const Case& c : cases) {
        Temps({c.first, c.second, c.op});
        EXPECT_EQ(Call(58), kError) << c.what;
        EXPECT_EQ(m_me->GetError(), c.error) << c.what;
        EXPECT_FALSE(GetFixedWorld()->GetWall(CTilePt(3, 3, 1)).HasWall()) << c.what;
    }
}

// ---------------------------------------------------------------- plans

TEST_F(GenericPrimitivesTest, PlanOfAnObjectByMasterThenLeaderThenParts)
{
    struct Case {
        int32_t group;
        int16_t plan;
    };
    // Group 0 answers with the master's plan 10 although its leader and last part have plans too.
    // Group 1 has none on the master, so the leader's 21 comes before the last part's 22. In group
    // 2 only the last part has one, 32.
    for (const Case& c : {Case{0, 10}, Case{1, 21}, Case{2, 32}}) {
        cXMTObject* const lead = GroupPart(c.group, 0, nullptr);
        GroupPart(c.group, 1, lead);
        GroupPart(c.group, 2, lead);
        lead->AssignOffsets();
        Temps({0, 0});
        // The object asked about is part 0, which has no plan of its own in any of the groups, so
        // the answer must come from another member.
        EXPECT_EQ(Call(60, lead->GetID()), kTrueComplete) << c.group;
        EXPECT_EQ(m_me->GetTemp(1), c.plan) << "group " << c.group;
    }
    Temps({0, 5});
    EXPECT_EQ(Call(60, m_me->GetID()), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(1), kPlainPlanID);
    // Temp 1 still holds 40 from the call before, so the 0 is written: an object without a plan is
    // a valid question, while a missing object raises 23.
    cXObject* const planless = Make(kPricedGUID);
    EXPECT_EQ(Call(60, planless->GetID()), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(1), 0);
    EXPECT_EQ(Call(60, 999), kError);
    EXPECT_EQ(m_me->GetError(), 23);
}

TEST_F(GenericPrimitivesTest, PlanOfATokenAndThePlanCheats)
{
    Temps({kPlainPlanID + 100, 0});
    EXPECT_EQ(Call(61), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(1), kPlainPlanID);
    Temps({110, 3});
    EXPECT_EQ(Call(61), kError) << "plan 10 is an object's, not a token's";
    EXPECT_EQ(m_me->GetError(), 107);
    EXPECT_EQ(m_me->GetTemp(1), 3);

    // Sub-calls 59 and 62 flip static switches. The tests compare with the value before the call
    // because the state at the start may come from elsewhere.
    const bool shown = PlanManager::cheatShowAllPlans;
    EXPECT_EQ(Call(59), kTrueComplete);
    EXPECT_NE(PlanManager::cheatShowAllPlans, shown);
    const bool ignoring = PlanManager::IgnoringRequirements();
    EXPECT_EQ(Call(62), kTrueComplete);
    EXPECT_NE(PlanManager::IgnoringRequirements(), ignoring);
    EXPECT_EQ(Call(63), kTrueComplete);
    EXPECT_TRUE(PlanManager::GetInstance()->GetLockedPlans().empty());
}

// ---------------------------------------------------------------- catalogue

TEST_F(GenericPrimitivesTest, DroppingCatalogueEntriesFreesEachOnce)
{
    TestObject* const other = Make(kPlainGUID);
    // Both objects are of the same type but carry different catalogue numbers, so each has an
    // entry of its own and dropping one must leave the other.
    m_me->SetData(68, 2000);
    other->SetData(68, 2001);
    // Asking for the resource also fills the cache; without these two lines there would be nothing
    // to drop and the checks on the cached pointers would prove nothing.
    ASSERT_NE(m_me->GetObjectCatalogResource(), nullptr);
    ASSERT_NE(other->GetObjectCatalogResource(), nullptr);
    EXPECT_EQ(Call(57, m_me->GetID()), kTrueComplete);
    EXPECT_EQ(m_me->GetCachedObjectCatalogResource(), nullptr);
    EXPECT_NE(other->GetCachedObjectCatalogResource(), nullptr) << "another object's own entry is not the type's";
    EXPECT_EQ(Call(57, 999), kError);
    EXPECT_EQ(m_me->GetError(), 51);
}

// ---------------------------------------------------------------- services

TEST_F(GenericPrimitivesTest, ServicesThatAreAbsentAreSkipped)
{
    // No dialog service, options, camera director, live mode or selected
    // person: each of these answers true and leaves the temps as they say.
    Temps({5, 0, 0, 0, 0, 0, 0, 3});
    for (const int16_t call : {0, 7, 9, 12, 17, 19, 20, 23, 26, 36, 44, 50}) {
        EXPECT_EQ(Call(call), kTrueComplete) << call;
        EXPECT_EQ(m_me->GetTemp(7), 3) << call;
    }
    // Sub-calls 43 and 42 do write temp 0 without their service: no dialogs to count gives 0.
    EXPECT_EQ(Call(43), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), 0);
    EXPECT_EQ(Call(42), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), 1) << "no director: the camera is free";
    EXPECT_EQ(Call(65), kFalseComplete) << "no family inventory";
}

TEST_F(GenericPrimitivesTest, ServicesGetTheirArguments)
{
    LiveDisplay display;
    display.MakePanels();
    for (const char16_t* text : {u"a", u"b", u"c"}) {
        UIDialog notice;
        notice.body = text;
        display.Hub().SpawnModelessDialog(&notice);
    }
    Temps({12});
    EXPECT_EQ(Call(17), kTrueComplete);
    EXPECT_EQ(display.Hub().m_pActionMenu->GetHarvestCount(), 12);
    // The answer 3 counts the three notices put up above, and sub-call 44 then closes them all.
    EXPECT_EQ(Call(43), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), 3);
    EXPECT_EQ(Call(44), kTrueComplete);
    EXPECT_EQ(display.Hub().CountModelessDialogs(), 0);

    CameraDirector director;
    GetULMGlobals()->m_pCameraDirector = &director;
    // With a director present, its lock makes the answer 0, the opposite of the answer without
    // one.
    director.SetLockState();
    EXPECT_EQ(Call(42), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(0), 0);

    OptionsRecon options;
    // Turns off each song of genre 2. Genre 1 keeps its songs and answers 1, while genre 2 and the
    // invalid genre -1 both answer 0.
    for (int32_t song = 0; song < options.GetMusicGenreSongCount(2); ++song) options.SetIsSongEnabled(2, song, false);
    GetULMGlobals()->m_pOptionsRecon = &options;
    for (const auto& [genre, on] : {std::pair{int16_t(1), 1}, std::pair{int16_t(2), 0}, std::pair{int16_t(-1), 0}}) {
        m_me->SetTemp(7, genre);
        EXPECT_EQ(Call(50), kTrueComplete);
        EXPECT_EQ(m_me->GetTemp(7), on) << genre;
    }

    GameData::SetBuildBuyMode(false);
    EXPECT_EQ(Call(18), kFalseComplete);
    GameData::SetBuildBuyMode(true);
    EXPECT_EQ(Call(18), kTrueComplete);

    WeatherTablesForTest tables({1, 3, 1, 1});
    WeatherManager& weather = tables.Weather();
    Globs::pWeatherManager = &weather;
    EXPECT_EQ(Call(0), kTrueComplete);
    EXPECT_EQ(weather.GetWeatherState(), 1);
    EXPECT_EQ(weather.GetWeatherStateSequenceNumber(), 2);
    // The manager belongs to the local tables, so the global pointer is taken away as soon as the
    // check is done.
    Globs::pWeatherManager = nullptr;

    m_hood->SetTotalAspirationPoints(100);
    // The amount is signed: 100 - 30 leaves 70.
    Temps({-30});
    EXPECT_EQ(Call(48), kTrueComplete);
    EXPECT_EQ(m_hood->GetTotalAspirationPoints(), 70);

    // The lock on buying and building counts its entries. Two locks need two releases, so after
    // the first release it is still on.
    EXPECT_EQ(Call(10), kTrueComplete);
    EXPECT_EQ(Call(10), kTrueComplete);
    EXPECT_EQ(Call(11), kTrueComplete);
    EXPECT_TRUE(m_module->IsBuyAndBuildDisabled()) << "one entry of two is removed";
    EXPECT_EQ(Call(11), kTrueComplete);
    EXPECT_FALSE(m_module->IsBuyAndBuildDisabled());

    Temps({m_me->GetID()});
    EXPECT_EQ(Call(38), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(1), 0) << "not in the world";
    cXObject* const placed = Standing(kPlainGUID, 3, 3);
    Temps({placed->GetID()});
    EXPECT_EQ(Call(38), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(1), 1);
    // For a missing object the sub-call answers false and leaves temp 1 alone, so the 7 stays.
    // That sets it apart from an object outside the world, which answers true with 0.
    Temps({999, 7});
    EXPECT_EQ(Call(38), kFalseComplete);
    EXPECT_EQ(m_me->GetTemp(1), 7);

    EXPECT_EQ(Call(53, m_me->GetID()), kTrueComplete);
    // A temp has only 16 bits, so the short form of the GUID is returned.
    EXPECT_EQ(m_me->GetTemp(0), ObjectFolder::GetGuid16FromGuid(kPlainGUID));
    EXPECT_EQ(Call(53, 999), kError);
    EXPECT_EQ(m_me->GetError(), 51);
    EXPECT_EQ(Call(13, 999), kError);
    EXPECT_EQ(m_me->GetError(), 10);
}

TEST_F(GenericPrimitivesTest, CookingAloneMakesTheDishOfTheFamilysFood)
{
    cXPerson* const person = Make<cXPerson>(kNeighborGUID);
    person->SetNeighbor(TheNeighbor());
    EGlobal::SetSelectedPerson(person);
    // Two units are in stock: the first meal uses one, and the one left is too few for the group
    // meal.
    m_items->AddTokenItem(12, 2);
    cXObject* const food = Make(kFoodGUID);
    // Temp 1 chooses the meal, where 1 is cooking alone and 13 the group meal, and temp 2 names
    // the food object that receives the result.
    Temps({0, 1, food->GetID(), 1});
    EXPECT_EQ(Call(39), kTrueComplete);
    EXPECT_EQ(food->GetAttr(14), kDishID);
    EXPECT_EQ(food->GetAttr(0), 30);
    EXPECT_EQ(m_items->GetTokenItemCount(12), 1);

    // Cleared so that a dish number written by the failing attempt would show.
    food->SetAttr(14, 0);
    Temps({0, 13, food->GetID(), 1});
    EXPECT_EQ(Call(39), kFalseComplete) << "a group meal needs three units";
    EXPECT_EQ(food->GetAttr(14), 0);
    EXPECT_EQ(m_items->GetTokenItemCount(12), 1);
    // The food object is looked up before anything is taken from the inventory: the count stays at
    // 1 although one unit would be enough for this meal.
    Temps({0, 1, 999, 1});
    EXPECT_EQ(Call(39), kFalseComplete) << "no object 999";
    EXPECT_EQ(m_items->GetTokenItemCount(12), 1);
}

TEST_F(GenericPrimitivesTest, FamilyInventoryAndMergingFamilies)
{
    cXPerson* const person = Make<cXPerson>(kNeighborGUID);
    person->SetNeighbor(TheNeighbor());
    EGlobal::SetSelectedPerson(person);
    // The sub-calls below work on the family inventory of the selected person. This makes sure
    // that it is the one the test looks at.
    ASSERT_EQ(InventoryItems::GetTribeInventory(), m_items);
    Temps({5});
    EXPECT_EQ(Call(65), kTrueComplete) << "token 5 is known";
    Temps({6});
    EXPECT_EQ(Call(65), kFalseComplete);

    EXPECT_EQ(Call(12), kTrueComplete);
    EXPECT_TRUE(m_items->IsTokenItemInInventory(5)) << "every tool";

    auto* const other = new FamilyImpl(3);
    m_hood->AddFamily(other);
    other->GetInventory()->AddTokenItem(4, 2);
    // With no funds, the net worth of this family comes from what it owns, not from cash.
    other->SetFunds(0);
    GameData::SetSelectedFamily(1);
    // Both amounts are read before the merge, since the sub-call changes the funds and takes over
    // the other family.
    const int32_t funds = m_sim->GetFunds();
    const int32_t worth = other->GetNetWorth();
    Temps({8});
    EXPECT_EQ(Call(5), kFalseComplete) << "no family 8";
    Temps({3});
    EXPECT_EQ(Call(5), kTrueComplete);
    EXPECT_TRUE(m_items->IsTokenItemInInventory(4));
    // The selected family gains the whole net worth of the other one as funds and receives its
    // tokens as well.
    EXPECT_EQ(m_sim->GetFunds(), funds + worth);

    EXPECT_EQ(Call(6, kNeighborID), kFalseComplete) << "the neighbour's record names no family";
    EXPECT_EQ(Call(6, 99), kError);
    EXPECT_EQ(m_me->GetError(), 56);
}

}  // namespace
