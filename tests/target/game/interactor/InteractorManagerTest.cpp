// The interactor manager over tool doubles put into player 0's set: tool
// changes applied once at the next update (stop before start), refusals,
// queries by kind, the module's start-up and shut-down, and the checks a
// bad initialisation or player id must not slip past.
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorStandIns.h"
#include "target/game/interactor/UndoRedoCommand.h"

#include "target/game/camera/CameraManager.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace InteractorModule;
using Params = Interactor::InteractorParams;

// Logs its starts and stops into a list the test shares.
class LoggingTool : public InertInteractor {
public:
    // Keeps a reference to the caller's list, so several tools write into one log and the order of
    // their calls can be compared. The list must outlive the tool.
    LoggingTool(std::vector<std::string>& log, const char* name) : m_log(log), m_name(name) {}
    void OnStart(const InteractorParams*) override { m_log.push_back(m_name + " start"); }
    void OnStop() override { m_log.push_back(m_name + " stop"); }
    // Writes the inherited position that the manager copies into the player's info at its next
    // update; the footprint below goes the same way.
    void SetPos(const EVec3& pos) { m_pos = pos; }
    void SetFootprint(const EVec2& extents) { m_extents = extents; }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// A start record that counts the copies the manager lets go of.
struct CountedParams : Params {
    // Counts every record destroyed, the test's own locals as well as the manager's copies, so
    // expected totals must include a local that has left its scope.
    ~CountedParams() override { ++s_deleted; }
    static inline int s_deleted = 0;
};

// Returns a plain request by value; the manager keeps its own copy, so the caller's record need
// not live until the update.
Params Request(InteractorType kind, int32_t player = 0)
{
    Params p;
    p.type = kind;
    p.iPlayerID = player;
    return p;
}

class InteractorManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The manager is a singleton, so whatever an earlier test left running or pending has to
        // go before the doubles are put in.
        InteractorManager::ResetForTest();
        // Kinds 2, 1 and 0 in the set, the direct double (0) running.
        Tools()->SetPlayerInteractorForTest(0, VOK_INTERACTOR, &m_vok);
        Tools()->SetPlayerInteractorForTest(0, RAY_INTERACTOR, &m_ray);
        Tools()->SetPlayerInteractorForTest(0, DIRECT_INTERACTOR, &m_direct);
        CountedParams::s_deleted = 0;
    }
    void TearDown() override
    {
        // The manager holds pointers to the doubles, which are members of the fixture, so it is
        // reset before they are destroyed.
        InteractorManager::ResetForTest();
        CameraManager::GetSingleton()->SetCamera(nullptr);
        // The remembered tool kind is global and decides which tool the module asks for at
        // start-up.
        GetULMGlobals()->_playerInteractorType[0] = 0;
    }
    static InteractorManager* Tools() { return InteractorManager::GetSingleton(); }

    // Declared before the tools because members are built in order and each tool binds a reference
    // to this list.
    std::vector<std::string> m_log;
    LoggingTool m_direct{m_log, "direct"};
    LoggingTool m_ray{m_log, "ray"};
    LoggingTool m_vok{m_log, "vok"};
};

TEST_F(InteractorManagerTest, OnlyTheFirstOfTwoRequestsInAFrameIsMadeAtTheNextUpdateStopBeforeStart)
{
    const Params ray = Request(RAY_INTERACTOR);
    const Params vok = Request(VOK_INTERACTOR);
    // The first request fills the player's one pending slot. Later ones in the same frame are
    // refused, not queued, and that includes a change to no tool.
    EXPECT_TRUE(Tools()->ChangeActiveInteractor(&ray));
    EXPECT_FALSE(Tools()->ChangeActiveInteractor(&vok));
    EXPECT_FALSE(Tools()->ChangeActiveInteractorToNull(0));
    EXPECT_TRUE(m_log.empty()) << "nothing changes before the update";
    EXPECT_EQ(Tools()->GetPlayerInteractorType(0), DIRECT_INTERACTOR);

    Tools()->Update(0.02f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"direct stop", "ray start"}));
    EXPECT_EQ(Tools()->GetPlayerInteractorType(0), RAY_INTERACTOR);
    // The pending change was used up by the first update, so a second one must add nothing to the
    // log.
    Tools()->Update(0.02f);
    EXPECT_EQ(m_log.size(), 2u) << "a change is made once";
    EXPECT_TRUE(Tools()->ChangeActiveInteractor(&vok)) << "the next frame may ask again";
}

TEST_F(InteractorManagerTest, AskingForTheRunningKindNeitherStopsNorStartsItAndDropsTheCopy)
{
    {
        CountedParams again;
        again.type = DIRECT_INTERACTOR;
        EXPECT_TRUE(Tools()->ChangeActiveInteractor(&again));
        Tools()->Update(0.02f);
        EXPECT_TRUE(m_log.empty());
        // `again` is still alive here, so the one destruction counted is the manager's copy,
        // dropped although no tool changed. `again` itself makes it 2 when the block ends.
        EXPECT_EQ(CountedParams::s_deleted, 1) << "the manager's copy";
    }
    // A kind without a tool (the social-mode slot) stops the running one and
    // its copy goes too; a copy still pending goes with the shut-down.
    CountedParams social;
    social.type = SOCIALMODE_INTERACTOR;
    EXPECT_TRUE(Tools()->ChangeActiveInteractor(&social));
    Tools()->Update(0.02f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"direct stop"}));
    EXPECT_EQ(Tools()->GetPlayerInteractor(0, -1), nullptr);
    // Two from the block above plus the manager's copy of `social`; the local `social` is still
    // alive and not counted.
    EXPECT_EQ(CountedParams::s_deleted, 3);
    EXPECT_TRUE(Tools()->ChangeActiveInteractor(&social));
    // The request just made never reaches an update. Shutting down must destroy its copy, which
    // brings the count to 4.
    Tools()->Shutdown();
    EXPECT_EQ(CountedParams::s_deleted, 4);
}

TEST_F(InteractorManagerTest, AChangeToNoToolStopsTheRunningOneAndLeavesNone)
{
    EXPECT_TRUE(Tools()->ChangeActiveInteractorToNull(0));
    Tools()->Update(0.02f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"direct stop"}));
    EXPECT_EQ(Tools()->GetPlayerInteractorType(0), INVALID_TYPE);
    EXPECT_EQ(Tools()->GetPlayerInteractor(0, -1), nullptr);
    // The direct double is still in the player's set, but a query by its kind must not find it
    // once it is no longer running.
    EXPECT_EQ(Tools()->GetPlayerInteractor(0, DIRECT_INTERACTOR), nullptr);
}

TEST_F(InteractorManagerTest, APlayersToolIsAnsweredForAnyKindOrItsOwnOnly)
{
    const Params ray = Request(RAY_INTERACTOR);
    ASSERT_TRUE(Tools()->ChangeActiveInteractor(&ray));
    Tools()->Update(0.02f);
    // A kind of -1 accepts whatever is running, while a real kind is answered only if it matches
    // the running tool. The direct double is in the set too and still gives null.
    EXPECT_EQ(Tools()->GetPlayerInteractor(0, -1), &m_ray);
    EXPECT_EQ(Tools()->GetPlayerInteractor(0, RAY_INTERACTOR), &m_ray);
    EXPECT_EQ(Tools()->GetPlayerInteractor(0, GRAB_MANIPULATOR), nullptr);
    EXPECT_EQ(Tools()->GetPlayerInteractor(0, DIRECT_INTERACTOR), nullptr);
    // One id below the range, the first one past the single active player, and one far beyond.
    // Both the queries and the change request have to refuse them.
    for (const int32_t player : {-1, 1, 8}) {
        EXPECT_EQ(Tools()->GetPlayerInteractor(player, -1), nullptr) << player;
        EXPECT_EQ(Tools()->GetPlayerInteractorType(player), INVALID_TYPE) << player;
        const Params other = Request(RAY_INTERACTOR, player);
        EXPECT_FALSE(Tools()->ChangeActiveInteractor(&other)) << player;
    }
}

TEST_F(InteractorManagerTest, ABadPlayerIdGetsAZeroInfoNotPlayerZeros)
{
    // Non-zero values, so that player 0's info can be told from the zero info a bad id should get.
    m_direct.SetPos(EVec3(3.0f, 4.0f, 0.0f));
    m_direct.SetFootprint(EVec2(1.0f, 2.0f));
    // The info is filled from the running tool during the update; without this call the values set
    // above would not show yet.
    Tools()->Update(0.02f);
    const InteractorInfo& mine = Tools()->GetPlayerInteractorInfo(0);
    EXPECT_EQ(mine.m_floorPos.x, 3.0f);
    EXPECT_EQ(mine.m_extents.y, 2.0f);
    for (const int32_t player : {5, -1}) {
        const InteractorInfo& info = Tools()->GetPlayerInteractorInfo(player);
        EXPECT_EQ(info.m_floorPos.x, 0.0f) << player;
        EXPECT_EQ(info.m_extents.y, 0.0f) << player;
    }
    // After the shut-down even player 0 is no valid id and gets the zero info in place of the last
    // values.
    Tools()->Shutdown();
    EXPECT_EQ(Tools()->GetPlayerInteractorInfo(0).m_floorPos.x, 0.0f) << "uninitialised";
}

TEST_F(InteractorManagerTest, ARefusedInitialisationKeepsTheCountsThatBoundPlayerIds)
{
    // More active players than the maximum, then a negative value for each count.
    for (const InteractorManager::InteractorParams bad :
         {InteractorManager::InteractorParams{3, 2}, InteractorManager::InteractorParams{-1, 2},
          InteractorManager::InteractorParams{1, -1}}) {
        Tools()->Initialize(bad);
        EXPECT_TRUE(Tools()->IsValidPlayerId(0));
        // Had the refused count of 3 been stored, 2 would pass as a player id and the request
        // below would be accepted.
        EXPECT_FALSE(Tools()->IsValidPlayerId(2)) << bad.m_ActivePlayerCount;
        const Params past = Request(RAY_INTERACTOR, 2);
        EXPECT_FALSE(Tools()->ChangeActiveInteractor(&past)) << bad.m_ActivePlayerCount;
        EXPECT_EQ(Tools()->GetPlayerInteractor(0, -1), &m_direct) << "the manager is as it was";
    }
    // The loop worked on a manager that was already running. On a fresh one, the same refused
    // counts must leave it uninitialised.
    InteractorManager::ResetForTest();
    Tools()->Initialize({3, 2});
    EXPECT_FALSE(Tools()->IsInitialized());
}

TEST_F(InteractorManagerTest, TheSelectionRadiusGrowsWithTheZoomAndIsZeroWithoutACamera)
{
    EXPECT_EQ(m_direct.GetSelectionRadius(), 0.0f);
    // The zoom limits are read from these static parameters, so they are put back to their
    // defaults before the camera is used.
    EVoksCam::s_params = VoksCameraParameters();
    EVoksCam camera;
    CameraManager::GetSingleton()->SetCamera(&camera);
    camera.SetZoom(EVoksCam::s_params.GetMinZoom());
    // The radius runs from 0.35 at the smallest zoom to 1.0 at the largest; both ends are checked
    // because the limits come from the parameters.
    EXPECT_FLOAT_EQ(m_direct.GetSelectionRadius(), 0.35f);
    camera.SetZoom(EVoksCam::s_params.GetMaxZoom());
    EXPECT_FLOAT_EQ(m_direct.GetSelectionRadius(), 1.0f);
    // The camera is a local and is gone before TearDown runs, so it has to be taken out of the
    // global manager here.
    CameraManager::GetSingleton()->SetCamera(nullptr);
}

TEST_F(InteractorManagerTest, TheModuleAsksForThePointerOrTheStickToolAsLastUsedAndRefusesAllOnceShut)
{
    // Removes the doubles, so that the module sets up its own tools.
    InteractorManager::ResetForTest();
    for (const uint8_t remembered : {0, 1, 2}) {
        GetULMGlobals()->_playerInteractorType[0] = remembered;
        InitializeInteractorModule();
        // Looks at the pending request without an update, so no real tool is started. Only a
        // remembered 1 asks for the ray tool; 2, although it is a kind of its own, falls back to
        // the direct one like 0.
        EXPECT_EQ(Tools()->GetPendingChangeForTest(0).first, remembered == 1 ? RAY_INTERACTOR : DIRECT_INTERACTOR)
            << int(remembered);
        ShutdownInteractorModule();
    }
    GetULMGlobals()->_playerInteractorType[0] = 0;
    InitializeInteractorModule();
    // The start-up only files a request; the direct tool runs from this first update on.
    Tools()->Update(0.02f);
    EXPECT_EQ(Tools()->GetPlayerInteractorType(0), DIRECT_INTERACTOR) << "the module's own direct tool";
    EXPECT_NE(Tools()->GetPlayerInteractor(0, DIRECT_INTERACTOR), nullptr);
    ShutdownInteractorModule();
    EXPECT_FALSE(Tools()->IsInitialized());
    const Params direct = Request(DIRECT_INTERACTOR);
    EXPECT_FALSE(Tools()->ChangeActiveInteractor(&direct));
    EXPECT_FALSE(Tools()->ChangeActiveInteractorToNull(0));
    EXPECT_EQ(Tools()->GetPlayerInteractor(0, -1), nullptr);
}

TEST_F(InteractorManagerTest, ANotificationCarriesTheStartersWordAndNeedsNoCallback)
{
    // Static, so the lambda below can write to it without a capture; a capturing lambda would not
    // convert to the plain function pointer the record holds.
    static Interactor::CallbackData* s_heard = nullptr;
    Params params = Request(DIRECT_INTERACTOR);
    params.uiCallbackUserData = 0x1234;
    Interactor::CallbackData data;
    // No callback is set yet. The state must still be written into the record, and nothing may be
    // called.
    Interactor::NotifyClient(Interactor::CNS_SESSION_CANCEL, data, params);
    EXPECT_EQ(data.state, Interactor::CNS_SESSION_CANCEL);
    params.fnNotificationCallBack = [](Interactor::CallbackData* d) { s_heard = d; };
    Interactor::NotifyClient(Interactor::CNS_EXIT_TOOL, data, params);
    // The callback gets the caller's own record and not a copy, so a tool can pass a larger type
    // derived from it.
    EXPECT_EQ(s_heard, &data);
    EXPECT_EQ(data.state, Interactor::CNS_EXIT_TOOL);
    EXPECT_EQ(data.uiUserData, 0x1234u);
}

}  // namespace

namespace {

TEST(UndoRedoCommand, ErasingLeavesNothingToUndoAndNoFieldOfTheLastAct)
{
    UndoRedoCommand command;
    EXPECT_EQ(command.m_CommandID, kUndoNothing);
    // Each field gets a non-zero value first, so one that Erase skipped would show up below.
    command.m_CommandID = kUndoObjectSold;
    command.m_ObjectGUID = 0x1234;
    command.m_ObjectID = 7;
    command.m_ObjectDir = 2;
    command.m_ObjectPos.Set(3, 4);
    command.m_Price = 50;
    command.Erase();
    EXPECT_EQ(command.m_CommandID, 0);
    EXPECT_EQ(command.m_ObjectGUID, 0);
    EXPECT_EQ(command.m_ObjectID, 0);
    EXPECT_EQ(command.m_ObjectDir, 0);
    // The position is compared by the whole part of each coordinate, the parts that Set(3, 4)
    // filled above.
    EXPECT_EQ(command.m_ObjectPos.x.whole, 0);
    EXPECT_EQ(command.m_ObjectPos.y.whole, 0);
    EXPECT_EQ(command.m_Price, 0);
}

}  // namespace
