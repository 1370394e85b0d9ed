// The application's frame: the reset held past three seconds restarts the
// console, a shorter hold does nothing, and a release starts the count again.
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "platform/os/OSPowerReset.h"
#include "target/game/VoksApp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Feeds one controller a held or released reset combination frame by frame and watches the
// application's reboot timer and the console's end hook. The hook is a lambda without captures, so
// it records into this file-level list, which set-up empties. Global manager and frame time are
// saved in set-up and put back in tear-down.
std::vector<OSEndKind> s_frameTestEnds;

class ResetControllers : public EControllerManager {
public:
    bool Init() override { return true; }
};

class VoksAppFrameTest : public testing::Test {
protected:
    void SetUp() override
    {
        EVoksApp::ResetStartForTest();
        m_savedManager = _pCtrlMan;
        m_savedDt = _dt;
        _pCtrlMan = &m_controllers;
        m_controller = new EController();
        m_controller->SetCommandMap(g_voksCtrlCommands, g_voksCtrlNumCommands);
        EControllerManager::_ctrlPads[0] = m_controller;
        // A fixed step makes held time a plain frame count: 50 frames are one second.
        _dt = 1.0f / 50.0f;
        s_frameTestEnds.clear();
        OSSetEndHookForTest([](OSEndKind kind, uint32_t) { s_frameTestEnds.push_back(kind); });
    }
    void TearDown() override
    {
        OSSetEndHookForTest(nullptr);
        EControllerManager::DeleteControllersForTest();
        _pCtrlMan = m_savedManager;
        _dt = m_savedDt;
        EVoksApp::ResetStartForTest();
    }
    // Frames of 1/50 s with the reset combination held or released.
    void RunFrames(int frames, bool held)
    {
        for (int i = 0; i < frames; ++i) {
            // The order matters: old data is cleared, the buttons are set and the controller
            // updated before the application reads it.
            m_controller->ResetControllerData(false);
            m_controller->UpdateButtonData(held ? kRebootButtons : 0);
            m_controller->Update();
            m_app.UpdateReset();
        }
    }

    static constexpr uint32_t kRebootButtons = 0x900;
    ResetControllers m_controllers;
    EController* m_controller = nullptr;
    EControllerManager* m_savedManager = nullptr;
    float m_savedDt = 0.0f;
    EVoksApp m_app;
};

TEST_F(VoksAppFrameTest, ResetRestartsOnlyWhenHeldPastThreeSeconds)
{
    RunFrames(145, true);
    EXPECT_NEAR(EVoksApp::GetRebootTimer(), 2.9f, 1e-3f);
    // A single released frame is enough to bring the timer back to zero.
    RunFrames(1, false);
    EXPECT_EQ(EVoksApp::GetRebootTimer(), 0.0f);
    RunFrames(145, true);
    EXPECT_TRUE(s_frameTestEnds.empty()) << "2.9 s held twice with a release between does nothing";

    // Continues the second hold without a release: 145 + 10 frames are 155 / 50 = 3.1 s, past the
    // limit.
    RunFrames(10, true);
    ASSERT_FALSE(s_frameTestEnds.empty()) << "3.1 s held restarts";
    EXPECT_EQ(s_frameTestEnds.front(), OSEndKind::Restart);
}

}  // namespace
