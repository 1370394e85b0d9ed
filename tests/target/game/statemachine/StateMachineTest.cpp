// The state framework, frame by frame: states that log every call show the
// order of the operations around a change, a call and a return.
#include "target/game/hub/GameData.h"
#include "target/game/statemachine/StateMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using CallLog = std::vector<std::string>;

// Logs "<name>.<operation>"; an Update also logs the machine's return value
// when asked to. A hook runs once, at the end of the next Startup or Update.
class LoggedState : public StateMachineState {
public:
    using Hook = std::function<void(LoggedState&)>;

    LoggedState(int32_t id, std::string name, CallLog& log) : StateMachineState(id), m_name(std::move(name)), m_log(log)
    {
    }
    // Logging the destruction lets tests check who deletes a state and in which order, and it
    // means the log must outlive the state.
    ~LoggedState() override { m_log.push_back(m_name + ".~"); }

    void Startup() override
    {
        StateMachineState::Startup();
        m_log.push_back(m_name + ".Startup");
        // The hook comes after the log entry, so whatever it asks of the machine is logged behind
        // this state's own Startup.
        RunOnce(m_onStartup);
    }
    void Shutdown() override
    {
        StateMachineState::Shutdown();
        m_log.push_back(m_name + ".Shutdown");
    }
    void Reset() override
    {
        StateMachineState::Reset();
        m_log.push_back(m_name + ".Reset");
    }
    void Update(float seconds) override
    {
        StateMachineState::Update(seconds);
        std::string entry = m_name + ".Update";
        // The value is read from the machine during the update, so an entry such as A.Update(7)
        // proves that the caller can already see the result in its first update after the call.
        if (m_logReturnVal) entry += "(" + std::to_string(OwnerGetReturnVal()) + ")";
        m_log.push_back(entry);
        RunOnce(m_onUpdate);
    }
    void Draw(ERC* rc) override
    {
        StateMachineState::Draw(rc);
        m_log.push_back(m_name + ".Draw");
    }
    void DrawTopmost(ERC* rc) override
    {
        StateMachineState::DrawTopmost(rc);
        m_log.push_back(m_name + ".DrawTopmost");
    }

    // With false the machine still starts and resets the state in the change frame but leaves out
    // its update.
    void SetChangeDoesUpdate(bool on) { m_bStateChangeDoesUpdate = on; }

    Hook m_onStartup;
    Hook m_onUpdate;
    bool m_logReturnVal = false;

private:
    void RunOnce(Hook& hook)
    {
        // The hook is swapped out before it is called, so it cannot run twice, and a hook that
        // installs a successor does not have it wiped afterwards. An empty hook does nothing.
        Hook h;
        h.swap(hook);
        if (h) h(*this);
    }

    std::string m_name;
    CallLog& m_log;
};

// Drives one machine by hand, without a manager. Tests add states, make requests, step the machine
// with Update and compare what Take returns, so each expected list covers only the steps since the
// previous Take or Enter.
class StateMachineTest : public ::testing::Test {
protected:
    static constexpr uint32_t kTag = 0x564F4B53;  // 'VOKS'

    // The flag lives in the global game data, so a test that sets it must not leave it on for the
    // next.
    void TearDown() override { GetGameData()->m_bPreDrawStatus = false; }

    LoggedState* Add(int32_t id, const char* name)
    {
        // The machine owns the state; the returned pointer is for setting hooks and is good only
        // until the states are deleted.
        auto* s = new LoggedState(id, name, m_log);
        m_machine.AddState(s);
        return s;
    }
    // The log since the last call.
    CallLog Take()
    {
        CallLog taken;
        taken.swap(m_log);
        return taken;
    }
    // Runs the machine into the state, forgetting the log.
    void Enter(int32_t id)
    {
        m_machine.SetNextState(id, 0.0f);
        // A request takes effect only in an update. Zero seconds are enough for that and leave the
        // state's clock at 0.
        m_machine.Update(0.0f);
        Take();
    }

    CallLog m_log;
    StateMachine m_machine{0, kTag};
    // Declared last, so the states die while the log they write to lives.
    struct Deleter {
        StateMachine& m;
        ~Deleter() { m.DeleteAllStates(); }
    } m_deleter{m_machine};
};

TEST_F(StateMachineTest, TheFirstUpdateAfterARequestStartsResetsAndUpdatesTheState)
{
    Add(1, "A");
    EXPECT_EQ(m_machine.GetCurStateId(), -1);
    m_machine.SetNextState(1, 0.0f);
    EXPECT_EQ(m_machine.GetCurStateId(), -1) << "a request waits for the next update";
    m_machine.Update(0.1f);
    EXPECT_EQ(Take(), (CallLog{"A.Startup", "A.Reset", "A.Update"}));
    EXPECT_EQ(m_machine.GetCurStateId(), 1);
    EXPECT_FLOAT_EQ(m_machine.GetTimeInState(), 0.0f) << "the change frame starts the clock at 0";
    // Only these 0.25 s count towards the time in the state; the 0.1 s of the change frame did
    // not.
    m_machine.Update(0.25f);
    EXPECT_EQ(Take(), (CallLog{"A.Update"}));
    EXPECT_FLOAT_EQ(m_machine.GetTimeInState(), 0.25f);
    EXPECT_FLOAT_EQ(m_machine.GetFrameDeltaTime(), 0.25f);
}

TEST_F(StateMachineTest, OfTwoRequestsInOneFrameOnlyTheLaterStarts)
{
    Add(1, "A");
    Add(2, "B");
    m_machine.SetNextState(1, 0.0f);
    m_machine.SetNextState(2, 0.0f);
    // No state has id 99, and the pending request for 2 survives it.
    m_machine.SetNextState(99, 0.0f);
    m_machine.Update(0.1f);
    EXPECT_EQ(Take(), (CallLog{"B.Startup", "B.Reset", "B.Update"})) << "an unknown id leaves the request alone";
}

TEST_F(StateMachineTest, ARequestForTheCurrentStateResetsItTwiceAndKeepsItsSeconds)
{
    Add(1, "A");
    Enter(1);
    m_machine.Update(0.5f);
    Take();
    m_machine.SetNextState(1, 0.0f);
    m_machine.Update(0.25f);
    // Neither Shutdown nor Startup runs, since the state is not left. Its clock goes on as well:
    // 0.5 s before the request plus 0.25 s in this update give the 0.75 s below.
    EXPECT_EQ(Take(), (CallLog{"A.Reset", "A.Reset", "A.Update"}));
    EXPECT_FLOAT_EQ(m_machine.GetTimeInState(), 0.75f);
}

TEST_F(StateMachineTest, AStartupThatAsksForAnotherStateHandsOverInTheSameUpdate)
{
    LoggedState* a = Add(1, "A");
    Add(2, "B");
    // The request is made while the machine is still in the middle of changing to A. A is then
    // shut down without ever being reset or updated, and B takes over before Update returns.
    a->m_onStartup = [](LoggedState& s) { s.OwnerSetNextState(2, 0.0f); };
    m_machine.SetNextState(1, 0.0f);
    m_machine.Update(0.1f);
    EXPECT_EQ(Take(), (CallLog{"A.Startup", "A.Shutdown", "B.Startup", "B.Reset", "B.Update"}));
    EXPECT_EQ(m_machine.GetCurStateId(), 2);
}

TEST_F(StateMachineTest, ADelayedRequestWaitsItsSecondsOut)
{
    Add(1, "A");
    Add(2, "B");
    Enter(1);
    m_machine.SetNextState(2, 0.5f);
    // This leaves 0.25 s of the delay, so A still runs. The next 0.375 s use up more than the
    // rest, and the change happens in that same update.
    m_machine.Update(0.25f);
    EXPECT_EQ(Take(), (CallLog{"A.Update"}));
    m_machine.Update(0.375f);
    EXPECT_EQ(Take(), (CallLog{"A.Shutdown", "B.Startup", "B.Reset", "B.Update"})) << "the delay stops at 0.0";
}

TEST_F(StateMachineTest, ACallSuspendsTheCallerUntilTheReturnHandsItTheValue)
{
    LoggedState* a = Add(1, "A");
    LoggedState* c = Add(5, "C");
    Enter(1);
    // Gives the caller 0.5 s on its clock before it is suspended.
    m_machine.Update(0.5f);
    Take();

    a->m_logReturnVal = true;
    m_machine.CallState(5);
    m_machine.Update(0.25f);
    EXPECT_EQ(Take(), (CallLog{"C.Startup", "C.Reset", "C.Update"})) << "the caller is not shut down";
    EXPECT_EQ(m_machine.GetCallDepth(), 1);
    EXPECT_EQ(m_machine.GetStatus().GetCallingState(), a);

    // The called state gets two long updates, so any of its 4 s leaking into the caller's clock
    // would show plainly.
    m_machine.Update(2.0f);
    // The return is asked for at the end of C's update and carried out by the next update of the
    // machine.
    c->m_onUpdate = [](LoggedState& s) { s.OwnerReturnFromState(7); };
    m_machine.Update(2.0f);
    Take();
    m_machine.Update(0.125f);
    EXPECT_EQ(Take(), (CallLog{"C.Shutdown", "A.Update(7)"})) << "the restored caller gets no Reset";
    EXPECT_EQ(m_machine.GetCurStateId(), 1);
    EXPECT_EQ(m_machine.GetCallDepth(), 0);
    // The sum is 0.5 s before the call plus the 0.25 s of the frame that made the call. The 0.125
    // s of the return frame are not added, just as in other change frames.
    EXPECT_FLOAT_EQ(m_machine.GetTimeInState(), 0.75f) << "the called state's seconds are not the caller's";
}

TEST_F(StateMachineTest, ACallAndAReturnPendingTogetherStartAndShutTheCalledStateInOneUpdate)
{
    LoggedState* a = Add(1, "A");
    Add(5, "C");
    Enter(1);
    a->m_logReturnVal = true;
    m_machine.CallState(5);
    m_machine.ReturnFromState(3);
    m_machine.Update(0.1f);
    // The call is carried out first, then the return, so C is started and shut down without a
    // reset or update. Unlike after an ordinary return, the caller is reset here before it
    // updates.
    EXPECT_EQ(Take(), (CallLog{"C.Startup", "C.Shutdown", "A.Reset", "A.Update(3)"}));
    EXPECT_EQ(m_machine.GetCallDepth(), 0);
}

TEST_F(StateMachineTest, CallsNestAndUnwindInReverse)
{
    Add(1, "A");
    LoggedState* b = Add(2, "B");
    LoggedState* c = Add(3, "C");
    Enter(1);
    // A calls B and B calls C, each call being carried out by its own update, which brings the
    // depth to 2.
    m_machine.CallState(2);
    m_machine.Update(0.0f);
    m_machine.CallState(3);
    m_machine.Update(0.0f);
    EXPECT_EQ(m_machine.GetCallDepth(), 2);
    Take();
    c->m_onUpdate = [](LoggedState& s) { s.OwnerReturnFromState(1); };
    // Each return takes two updates: the first runs the hook that asks for it, the second shuts
    // the called state down and resumes the one below.
    m_machine.Update(0.0f);
    m_machine.Update(0.0f);
    EXPECT_EQ(Take(), (CallLog{"C.Update", "C.Shutdown", "B.Update"}));
    b->m_onUpdate = [](LoggedState& s) { s.OwnerReturnFromState(2); };
    m_machine.Update(0.0f);
    m_machine.Update(0.0f);
    EXPECT_EQ(Take(), (CallLog{"B.Update", "B.Shutdown", "A.Update"}));
    // The machine keeps a single return value, so the 2 from the outer return has replaced the 1
    // from the inner one.
    EXPECT_EQ(m_machine.GetReturnVal(), 2);
}

TEST_F(StateMachineTest, AReturnWithNoOpenCallOnlyStoresTheValue)
{
    Add(1, "A");
    Enter(1);
    // With no caller to go back to, the current state stays, without a Shutdown or Reset, and the
    // call depth plays no part.
    m_machine.ReturnFromState(4);
    m_machine.Update(0.5f);
    EXPECT_EQ(Take(), (CallLog{"A.Update"}));
    EXPECT_EQ(m_machine.GetCurStateId(), 1);
    EXPECT_EQ(m_machine.GetReturnVal(), 4);
    m_machine.Update(0.5f);
    EXPECT_EQ(Take(), (CallLog{"A.Update"})) << "the machine keeps running";
}

TEST_F(StateMachineTest, AStateThatSkipsTheChangeFrameUpdatesFromTheNext)
{
    Add(1, "A")->SetChangeDoesUpdate(false);
    m_machine.SetNextState(1, 0.0f);
    m_machine.Update(0.1f);
    // Only the update is put off; Startup and Reset still belong to the change frame.
    EXPECT_EQ(Take(), (CallLog{"A.Startup", "A.Reset"}));
    m_machine.Update(0.1f);
    EXPECT_EQ(Take(), (CallLog{"A.Update"}));
}

TEST_F(StateMachineTest, DisabledNothingRunsPausedOnlyDrawingRuns)
{
    Add(1, "A");
    Add(2, "B");
    Enter(1);
    m_machine.Disable();
    // A disabled machine still records requests. This one stays pending through the disabled and
    // the paused stretch and is carried out by the first update after unpausing.
    m_machine.SetNextState(2, 0.0f);
    m_machine.Update(1.0f);
    m_machine.Draw(nullptr);
    EXPECT_TRUE(Take().empty());
    EXPECT_FLOAT_EQ(m_machine.GetTimeInState(), 0.0f) << "a disabled machine's timers stand still";

    m_machine.Enable();
    m_machine.PauseUpdate();
    m_machine.Update(1.0f);
    m_machine.Draw(nullptr);
    EXPECT_EQ(Take(), (CallLog{"A.Draw"}));
    EXPECT_EQ(m_machine.GetCurStateId(), 1);

    m_machine.UnpauseUpdate();
    m_machine.Update(1.0f);
    EXPECT_EQ(Take(), (CallLog{"A.Shutdown", "B.Startup", "B.Reset", "B.Update"})) << "the request waited";
}

TEST_F(StateMachineTest, TopmostDrawingWaitsForThePreDrawStatus)
{
    Add(1, "A");
    Enter(1);
    // Nothing is drawn although the machine is enabled and has a current state, because the status
    // in the game data is still off.
    m_machine.DrawTopmost(nullptr);
    EXPECT_TRUE(Take().empty());
    GetGameData()->m_bPreDrawStatus = true;
    m_machine.DrawTopmost(nullptr);
    EXPECT_EQ(Take(), (CallLog{"A.DrawTopmost"}));
    // The status stays on, so the empty log that follows is due to the disabling alone.
    m_machine.Disable();
    m_machine.DrawTopmost(nullptr);
    EXPECT_TRUE(Take().empty());
}

TEST_F(StateMachineTest, DeletingAllStatesShutsTheCurrentDownAndDropsTheRequest)
{
    Add(1, "A");
    Add(2, "B");
    Enter(1);
    m_machine.SetNextState(2, 0.0f);
    m_machine.DeleteAllStates();
    // The current state is shut down before any state is destroyed. B never started, so it gets no
    // Shutdown, and destruction follows the order of adding.
    EXPECT_EQ(Take(), (CallLog{"A.Shutdown", "A.~", "B.~"}));
    EXPECT_EQ(m_machine.GetCurStateId(), -1);
    EXPECT_EQ(m_machine.FindStateById(2), nullptr);
    // Had the request for B outlived the states, this update would enter a deleted object.
    m_machine.Update(0.1f);
    EXPECT_TRUE(Take().empty());
}

TEST_F(StateMachineTest, AStateIsAddedOnceAndFoundByIdInListOrder)
{
    LoggedState* first = Add(1, "A");
    // Adding the same object again is ignored, whereas a different object with the same id is
    // listed too. FindStateById then returns the one added first, and only FindState, which looks
    // for the object itself, reaches the twin.
    m_machine.AddState(first);
    LoggedState* twin = Add(1, "A2");
    EXPECT_EQ(m_machine.FindStateById(1), first);
    EXPECT_EQ(m_machine.FindState(twin), twin);
    EXPECT_EQ(twin->GetStateMachine(), &m_machine);
    m_machine.DeleteAllStates();
    EXPECT_EQ(Take(), (CallLog{"A.~", "A2.~"})) << "listed once, destroyed once";
}

// ---------------------------------------------------------------- manager

class LoggedMachine : public StateMachine {
public:
    // Each override runs the base version first and logs afterwards, so entries appear even though
    // these machines have no states.
    LoggedMachine(uint32_t tag, CallLog& log) : StateMachine(0, tag), m_log(log) {}
    void Startup() override
    {
        StateMachine::Startup();
        m_log.push_back(Name() + ".Startup");
    }
    void Update(float seconds) override
    {
        StateMachine::Update(seconds);
        m_log.push_back(Name() + ".Update");
    }
    void Draw(ERC* rc) override
    {
        StateMachine::Draw(rc);
        m_log.push_back(Name() + ".Draw");
    }
    void DrawTopmost(ERC* rc) override
    {
        StateMachine::DrawTopmost(rc);
        m_log.push_back(Name() + ".DrawTopmost");
    }

private:
    // The name is the top byte of the tag: 0x564F4B53 shifted right by 24 bits is 0x56, which is
    // V, and 0x4D555354 gives M.
    std::string Name() const { return std::string(1, char(GetMachineId() >> 24)); }
    CallLog& m_log;
};

// The manager only borrows the two machines, which are members here, so it is reset in TearDown
// before they are destroyed.
class StateMachineManagerTest : public ::testing::Test {
protected:
    void TearDown() override { StateMachineManager::ResetForTest(); }

    CallLog m_log;
    LoggedMachine m_v{0x564F4B53, m_log};  // 'VOKS'
    LoggedMachine m_m{0x4D555354, m_log};  // 'MUST'
};

TEST_F(StateMachineManagerTest, MachinesRunInTheOrderAddedAndOnlyWhileTheManagerLives)
{
    // The static calls must cope with there being no manager: they do nothing, and the log checked
    // further down holds no trace of them.
    StateMachineManager::UpdateMachines(0.1f);
    StateMachineManager::DrawMachines(nullptr);
    EXPECT_EQ(StateMachineManager::GetManager(), nullptr);

    StateMachineManager::Startup();
    StateMachineManager* const man = StateMachineManager::GetManager();
    ASSERT_NE(man, nullptr);
    EXPECT_EQ(man->AddMachine(&m_v), &m_v);
    man->AddMachine(&m_m);
    man->AddMachine(&m_v);
    EXPECT_EQ(m_log, (CallLog{"V.Startup", "M.Startup"})) << "a listed machine is not started again";
    EXPECT_EQ(m_v.GetManager(), man);
    EXPECT_EQ(man->FindMachineById(0x4D555354), &m_m);
    // No listed machine carries this id, so the search ends with null.
    EXPECT_EQ(man->FindMachineById(0x4C645363), nullptr);
    m_log.clear();

    StateMachineManager::UpdateMachines(0.1f);
    StateMachineManager::DrawMachines(nullptr);
    StateMachineManager::DrawTopmostMachines(nullptr);
    // Each pass goes through all the machines before the next pass begins, in the order they were
    // added.
    EXPECT_EQ(m_log, (CallLog{"V.Update", "M.Update", "V.Draw", "M.Draw", "V.DrawTopmost", "M.DrawTopmost"}));
    m_log.clear();

    StateMachineManager::Shutdown();
    // Both machines still exist, but with the manager gone nothing reaches them.
    StateMachineManager::UpdateMachines(0.1f);
    EXPECT_TRUE(m_log.empty());
}

}  // namespace
