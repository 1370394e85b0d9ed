// The memory-unit machine behind a game-flow machine that posts one request
// and polls for its result every frame it runs, over the demo world's save
// image: the frames a house load holds the game flow, a save that never
// holds it, and jobs whose storage call fails.
#include "target/game/statemachine/MUStateMachine.h"

#include "common/engine/core/EApp.h"
#include "target/game/level/EHouse.h"
#include "tests/target/game/SavedHoodWorld.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

constexpr float kMUFrame = 0.02f;

// Each frame the game flow ran: the frame and the result it polled.
using PollLog = std::vector<std::pair<int32_t, eMUResult>>;

// Stands in for the game flow: each update posts the request until it is taken, then polls for its
// result. A frame in which the flow's machine is not updated adds no entry, so gaps in the logged
// frame numbers show how long the flow was held.
class MURequesterState final : public StateMachineState {
public:
    // The log and the frame counter are held by reference, so both must be alive whenever the
    // state is updated.
    MURequesterState(eMURequest request, PollLog& log, const int32_t& frame)
        : StateMachineState(0), m_request(request), m_log(log), m_frame(frame)
    {
    }
    void Update(float) override
    {
        // MURequest returns the request it took and eMURequest_None for one it refused. A refused
        // post is tried again next frame; an accepted one is never repeated.
        if (!m_posted) m_posted = MUStateMachine::MURequest(m_request) == m_request;
        m_log.emplace_back(m_frame, MUStateMachine::MUPollForResult(m_request));
    }

private:
    eMURequest m_request;
    PollLog& m_log;
    const int32_t& m_frame;
    bool m_posted = false;
};

}  // namespace

class MUStateMachineTest : public SavedHoodWorld {
protected:
    void SetUp() override
    {
        SavedHoodWorld::SetUp();
        // The pending request and the results are static in MUStateMachine, so without this a test
        // would start with what the previous one left.
        MUStateMachine::ResetForTest();
        _pApp = &m_app;
        m_house.SetLotNum(2);
        Hub()._pCurHouse = &m_house;
        StateMachineManager::Startup();
    }
    void TearDown() override
    {
        // The manager holds the addresses of both machines, so it goes first, before the flow's
        // states are deleted and the fixture's members die.
        StateMachineManager::Shutdown();
        m_flow.DeleteAllStates();
        Hub()._pCurHouse = nullptr;
        MUStateMachine::ResetForTest();
        SavedHoodWorld::TearDown();
    }

    // The game flow posts `request` in frame 0; frames 0 .. frames - 1 run.
    PollLog Run(eMURequest request, int32_t frames)
    {
        PollLog log;
        // The machine owns the state from here on; DeleteAllStates in TearDown destroys it.
        m_flow.AddState(new MURequesterState(request, log, m_frameNumber));
        m_flow.SetNextState(0, 0.0f);
        // Machines run in the order they are added. The flow therefore posts and polls in frame 0
        // before the memory-unit machine has run at all, which is why each first poll reads
        // eMUResult_None.
        StateMachineManager::GetManager()->AddMachine(&m_flow);
        StateMachineManager::GetManager()->AddMachine(&m_mu);
        // The loop counts in the member because the state logs the frame number through its
        // reference to it.
        for (m_frameNumber = 0; m_frameNumber < frames; ++m_frameNumber) {
            StateMachineManager::UpdateMachines(kMUFrame);
        }
        return log;
    }

    EApp m_app;
    EHouse m_house;
    StateMachine m_flow{0, MUStateMachine::kGameFlowMachineId};
    MUStateMachine m_mu;
    int32_t m_frameNumber = 0;
};

TEST_F(MUStateMachineTest, RequestsOtherThanTheTwoJobsAndASecondWhileOneWaitsAreRefused)
{
    EXPECT_EQ(MUStateMachine::MURequest(eMURequest_None), eMURequest_None);
    EXPECT_EQ(MUStateMachine::MURequest(eMURequest_LAST), eMURequest_None);
    EXPECT_EQ(MUStateMachine::MURequest(eMURequest_loadHouse), eMURequest_loadHouse);
    EXPECT_EQ(MUStateMachine::MURequest(eMURequest_transitionAutoSaveExisting), eMURequest_None);
    // The refused second post left the waiting one untouched; no machine runs in this test, so
    // nothing takes it away.
    EXPECT_EQ(MUStateMachine::m_pendingRequest, eMURequest_loadHouse);
}

TEST_F(MUStateMachineTest, AHouseLoadHoldsTheGameFlowForFiveFramesAndItReadsSuccessInTheSixth)
{
    // Dropping the loaded houses first makes the check on house 2 below show that this run loaded
    // it.
    Image().FlushAllHouseContents();
    const PollLog log = Run(eMURequest_loadHouse, 8);
    // Frames 1 to 5 are missing because the flow was held. Success in both 6 and 7 shows that
    // polling does not use the result up.
    EXPECT_EQ(log, (PollLog{{0, eMUResult_None}, {6, eMUResult_Success}, {7, eMUResult_Success}}));
    EXPECT_TRUE(Image().AreHouseContentsLoaded(2));
    // A result answers only the request it belongs to, so the other job still reads none.
    EXPECT_EQ(MUStateMachine::MUPollForResult(eMURequest_transitionAutoSaveExisting), eMUResult_None);
    EXPECT_EQ(m_mu.GetCurStateId(), MUStateMachine::kProcessRequests);
}

TEST_F(MUStateMachineTest, ASaveNeverHoldsTheGameFlowAndWritesOnlyTheCache)
{
    const PollLog log = Run(eMURequest_transitionAutoSaveExisting, 8);
    ASSERT_EQ(log.size(), 8u) << "the game flow ran every frame";
    EXPECT_EQ(log.front().second, eMUResult_None);
    EXPECT_EQ(log.back().second, eMUResult_Success);
    EXPECT_FALSE(m_nand.Exists("SaveGame"));
    EXPECT_EQ(MUStateMachine::MUPollForResult(eMURequest_loadHouse), eMUResult_None);
}

TEST_F(MUStateMachineTest, ASaveThatFailsReportsFailed)
{
    delete Hub().m_pOptionsRecon;
    // The save fails without this object. Clearing the pointer keeps later code from reaching the
    // deleted one.
    Hub().m_pOptionsRecon = nullptr;
    const PollLog log = Run(eMURequest_transitionAutoSaveExisting, 8);
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log.back().second, eMUResult_Failed);
    EXPECT_EQ(m_mu.GetCurStateId(), MUStateMachine::kProcessRequests);
}

TEST_F(MUStateMachineTest, AHouseLoadThatFailsReportsFailedInTheSameFrame)
{
    // A load for lot 0 fails, yet the flow is held for the same frames 1 to 5 as in a successful
    // load.
    m_house.SetLotNum(0);
    const PollLog log = Run(eMURequest_loadHouse, 7);
    EXPECT_EQ(log, (PollLog{{0, eMUResult_None}, {6, eMUResult_Failed}}));
}
