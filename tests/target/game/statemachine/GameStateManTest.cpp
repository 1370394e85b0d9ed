// The game-mode manager: modes that log their calls, on the hub stand-in's
// current game state and tweakable table.
#include "common/base/tovalloc/OvHeap.h"
#include "target/game/cheats/Cheats.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/statemachine/GameStateMan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ModeLog = std::vector<std::string>;

// Global so that the lines written by destructors outlive the modes that wrote them.
ModeLog g_modeLog;

class LoggedMode : public EGameState {
public:
    LoggedMode(uint32_t id, const char* name) : EGameState(id), m_name(name) {}
    ~LoggedMode() override { g_modeLog.push_back(m_name + ".~"); }
    void Init(int32_t id) override { g_modeLog.push_back(m_name + ".Init(" + std::to_string(id) + ")"); }
    void Update() override { g_modeLog.push_back(m_name + ".Update"); }
    void Draw(ERC*) override { g_modeLog.push_back(m_name + ".Draw"); }
    void Reset(int32_t id) override { g_modeLog.push_back(m_name + ".Reset(" + std::to_string(id) + ")"); }

    // Whether the mode's memory came zero-filled: a field the constructor
    // leaves alone.
    int32_t m_untouched;

private:
    std::string m_name;
};

class GameStateManTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_modeLog.clear();
        EGlobal::ResetForTest();
    }
    void TearDown() override
    {
        // The modes go before the hub is reset, and the log is cleared last because their
        // destructors still write to it.
        m_man.DeleteAllStates();
        EGlobal::ResetForTest();
        g_modeLog.clear();
    }
    // The application's order: the dummy first, then live mode.
    void AddDummyAndLive()
    {
        m_man.AddState(m_dummy = new LoggedMode(2, "Dummy"));
        m_man.AddState(m_live = new LoggedMode(1, "Live"));
    }
    // Swapping empties the log, so each comparison sees just the calls made since the previous
    // take.
    ModeLog Take()
    {
        ModeLog taken;
        taken.swap(g_modeLog);
        return taken;
    }

    EGameStateMan m_man;
    LoggedMode* m_dummy = nullptr;
    LoggedMode* m_live = nullptr;
};

TEST_F(GameStateManTest, AModeComesZeroFilledFromTheMainHeap)
{
    // A freed block of the mode's size, dirtied, is the one the heap hands
    // out next.
    void* const dirty = MainHeap()->MallocWrapper(sizeof(LoggedMode), 0);
    ASSERT_NE(dirty, nullptr);
    std::memset(dirty, 0xAB, sizeof(LoggedMode));
    MainHeap()->Free(dirty);

    auto* mode = new LoggedMode(1, "Live");
    EXPECT_EQ(MainHeap()->FindHeapForAddress(mode), MainHeap());
    // The constructor never sets this field, so zero has to come from the allocation; the dirtied
    // bytes would read as 0xABABABAB.
    EXPECT_EQ(mode->m_untouched, 0);
    m_man.AddState(mode);
    EXPECT_EQ(mode->GetStateMan(), &m_man);
}

TEST_F(GameStateManTest, SettingLiveModeMakesItCurrentAndTellsTheHub)
{
    AddDummyAndLive();
    // With no mode current there is nothing to reset, so the log holds the Init alone.
    m_man.SetState(1);
    EXPECT_EQ(m_man.GetCurState(), m_live);
    EXPECT_EQ(uint32_t(GetULMGlobals()->_curGameState), 1u);
    EXPECT_EQ(Take(), (ModeLog{"Live.Init(1)"}));

    // Setting the current mode again is a full restart: Reset, then Init, both with the mode's own
    // id.
    m_man.SetState(1);
    EXPECT_EQ(Take(), (ModeLog{"Live.Reset(1)", "Live.Init(1)"})) << "setting the current mode again";
    m_man.SetState(7);
    EXPECT_EQ(m_man.GetCurState(), m_live);
    EXPECT_TRUE(Take().empty()) << "an id no mode has";
}

TEST_F(GameStateManTest, KillingFallsBackToTheDummyAndDoesNothingWithoutACurrentMode)
{
    AddDummyAndLive();
    // Adding modes does not make one current, so there is nothing to kill yet and the dummy is not
    // started.
    m_man.KillState();
    EXPECT_EQ(m_man.GetCurState(), nullptr);
    EXPECT_TRUE(Take().empty());

    m_man.SetState(1);
    Take();
    m_man.KillState();
    // The outgoing mode's Reset receives the id of the mode that follows, here 2, before that
    // mode's Init runs.
    EXPECT_EQ(Take(), (ModeLog{"Live.Reset(2)", "Dummy.Init(2)"}));
    EXPECT_EQ(m_man.GetCurState(), m_dummy);
    EXPECT_EQ(uint32_t(GetULMGlobals()->_curGameState), 2u);
}

TEST_F(GameStateManTest, UpdateAndDrawReachTheCurrentModeAndTheCheatsRunEvenWithoutOne)
{
    AddDummyAndLive();
    m_man.Update();
    m_man.Draw(nullptr);
    EXPECT_TRUE(Take().empty()) << "no current mode: nothing to run";

    // The hub's reset, which deleting the modes runs, deletes the table.
    ECheats& cheats = *new ECheats;
    GetULMGlobals()->m_pCheats = &cheats;
    m_man.Update();
    // The count is 1 although no mode is current: the cheats do not depend on one.
    EXPECT_EQ(cheats.CountUpdates(), 1);

    m_man.SetState(1);
    Take();
    m_man.Update();
    m_man.Draw(nullptr);
    EXPECT_EQ(Take(), (ModeLog{"Live.Update", "Live.Draw"}));
    EXPECT_EQ(cheats.CountUpdates(), 2);
}

TEST_F(GameStateManTest, DeletingAllModesResetsTheCurrentWithZeroAndDestroysEveryMode)
{
    AddDummyAndLive();
    m_man.SetState(1);
    Take();
    m_man.DeleteAllStates();
    ModeLog log = Take();
    // Three lines are one Reset and two destructors. The size is asserted first because log[0] is
    // read next.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "Live.Reset(0)");
    // Counting leaves the order of destruction open; what matters is that the Reset came first and
    // each mode died once.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Live.~"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Dummy.~"), 1);
    EXPECT_EQ(m_man.GetCurState(), nullptr);
    m_man.Update();
    EXPECT_TRUE(Take().empty());
}

}  // namespace
