// The console reset on the event thread: held back by a storage operation, a
// background save or the engine, never dropped, then carried out at the next
// tick: the game frozen, the reset-list files closed, the picture blacked,
// the motors and the audio stopped, and the program ended as asked.
#include "common/engine/ngc/ENGCAudioStreamer.h"
#include "tests/common/base/core/FakeFile.h"
#include "tests/common/engine/ngc/ConsoleResetWorld.h"

#include <vector>

namespace {

struct EndCall {
    // What the end hook was told: how the program was to end, and the code passed with it.
    OSEndKind kind;
    uint32_t code;
};
// At namespace scope because the hook receives no user pointer. It outlives a single test, so
// SetUp empties it.
std::vector<EndCall> s_endCalls;

void RecordEnd(OSEndKind kind, uint32_t code) { s_endCalls.push_back({kind, code}); }

class ENgcResetTest : public ConsoleResetWorld {
protected:
    void SetUp() override
    {
        ConsoleResetWorld::SetUp();
        s_endCalls.clear();
        OSSetEndHookForTest(RecordEnd);
    }
};

TEST_F(ENgcResetTest, ARequestDuringAStorageOperationRunsAtTheFirstTickAfterIt)
{
    auto* const file = new FakeFile;
    UlmFileSys().AddFileToResetList(file);
    const int liveBefore = FakeFile::s_live;
    // Set by hand to stand for an operation in progress, and put back to 0 below to end it.
    Storage().m_nandOperationCount = 1;
    RequestReset(RESET_POWER_OFF);
    RunFor(100 * kOneMs);
    EXPECT_FALSE(_pEngine->IsResetting());
    EXPECT_TRUE(s_endCalls.empty());
    EXPECT_EQ(s_RequestedReset, RESET_POWER_OFF) << "held back, not dropped";

    Storage().m_nandOperationCount = 0;
    RunFor(10 * kOneMs);
    EXPECT_TRUE(_pEngine->IsResetting()) << "carried out at the first tick after the storage finished";
    EXPECT_TRUE(OSIsSchedulerFrozen());
    // liveBefore was taken after the file was made, so one fewer means the reset deleted it. The
    // test must not delete it again.
    EXPECT_EQ(FakeFile::s_live, liveBefore - 1) << "the reset list's files are closed";
    RunFor(100 * kOneMs);
    ASSERT_EQ(s_endCalls.size(), 1u) << "once, however long the world runs on";
    EXPECT_EQ(s_endCalls[0].kind, OSEndKind::PowerOff);
    const WPADMotorCall* calls = nullptr;
    // One stop per channel, in channel order. The count is asserted first because the loop indexes
    // four entries.
    ASSERT_EQ(WPADGetMotorCallsForTest(&calls), 4u);
    for (int32_t chan = 0; chan < 4; ++chan) {
        EXPECT_EQ(calls[chan].chan, chan);
        EXPECT_EQ(calls[chan].command, WPAD_MOTOR_STOP);
    }
    EXPECT_TRUE(VIIsBlackForHost());
}

TEST_F(ENgcResetTest, TheEngineAndABackgroundSaveHoldAResetBack)
{
    uint8_t saving = 0;
    // The flag is handed over by address, so later writes to the local variable are what the reset
    // code sees.
    ENgcSetBackgroundSaveFlag(&saving);
    // One hold at a time: the first case has no save running, the second has the engine allowing
    // resets, so neither can hide the other.
    const struct {
        const char* what;
        bool allowed;
        uint8_t saving;
    } holds[] = {{"the engine forbids resets", false, 0}, {"a background save runs", true, 1}};
    for (const auto& hold : holds) {
        _pEngine->SetResetAllowed(hold.allowed);
        saving = hold.saving;
        RequestReset(RESET_RESTART_GAME);
        RunFor(50 * kOneMs);
        EXPECT_FALSE(_pEngine->IsResetting()) << hold.what;
        // Called directly, past the tick, to show that the refusal also comes from PerformReset
        // itself.
        EXPECT_FALSE(PerformReset(RESET_RESTART_GAME)) << hold.what;
    }
    _pEngine->SetResetAllowed(true);
    saving = 0;
    // No new request is made here. The one left pending by the loop is carried out, and the two
    // requests give a single end.
    RunFor(100 * kOneMs);
    ASSERT_EQ(s_endCalls.size(), 1u);
    EXPECT_EQ(s_endCalls[0].kind, OSEndKind::Restart);
    EXPECT_EQ(s_endCalls[0].code, 0u);
}

TEST_F(ENgcResetTest, EachRequestEndsTheProgramItsWayAndNoneDoesNothing)
{
    EXPECT_FALSE(PerformReset(RESET_NONE));
    EXPECT_FALSE(_pEngine->IsResetting());
    EXPECT_FALSE(OSIsSchedulerFrozen());
    RequestReset(RESET_RETURN_TO_MENU);
    RunFor(100 * kOneMs);
    ASSERT_EQ(s_endCalls.size(), 1u);
    EXPECT_EQ(s_endCalls[0].kind, OSEndKind::ReturnToMenu);
}

TEST_F(ENgcResetTest, TheButtonsRequestPowerOffAndRestart)
{
    OSPressResetButtonForHost();
    // Seen before any time has run: the button stores its request at once, and the power button
    // then overwrites it.
    EXPECT_EQ(s_RequestedReset, RESET_RESTART_GAME);
    OSPressPowerButtonForHost();
    RunFor(100 * kOneMs);
    ASSERT_EQ(s_endCalls.size(), 1u);
    EXPECT_EQ(s_endCalls[0].kind, OSEndKind::PowerOff) << "the latest request is the one carried out";
}

TEST_F(ENgcResetTest, AudioThatIsOnAndSetUpIsStoppedMixerFirst)
{
    for (const int32_t enabled : {0, 1}) {
        SCOPED_TRACE(enabled);
        // The previous pass left the engine resetting, so the console's state and objects are
        // built anew.
        ENgcResetForTest();
        BuildConsoleStaticObjects();
        AXResetForTest();
        gAudioEnabled = enabled;
        // Set in both passes, so the enabled flag is the one audio setting that differs.
        gAudioInitialised = 1;
        streamer = new ENGCAudioStreamer;
        // An empty callback rather than none, so that finding null afterwards proves the reset
        // removed it.
        AXRegisterCallback([] {});
        EXPECT_TRUE(PerformReset(RESET_POWER_OFF));
        const AXCallsForTest calls = AXGetCallsForTest();
        EXPECT_EQ(streamer == nullptr, enabled == 1) << "the stream player is deleted";
        EXPECT_EQ(calls.axQuits, uint32_t(enabled));
        EXPECT_EQ(calls.mixQuits, uint32_t(enabled));
        EXPECT_EQ(AXGetCallbackForHost() == nullptr, enabled == 1);
        EXPECT_EQ(gAudioInitialised, enabled == 1 ? 0 : 1);
        if (enabled) {
            EXPECT_TRUE(calls.mixQuitBeforeAxQuit);
        }
        // With audio off the reset leaves the player alone and the test still owns it. With audio
        // on it is already deleted.
        if (!enabled) delete streamer;
        streamer = nullptr;
    }
}

}  // namespace
