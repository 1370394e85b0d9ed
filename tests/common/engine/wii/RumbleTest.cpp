// Rumble: the logical motors' run times, the remote's and the pad's motor
// switch, the disc and the pause, and the game's rumble by port.
#include "common/engine/ngc/EVibrate.h"
#include "tests/common/engine/wii/ControllerWorld.h"

namespace {

// Slot 0 holds a remote and slot 3 a pad. The update at the end of SetUp lets the manager take
// both in before a test drives their motors.
class RumbleTest : public ControllerWorld {
protected:
    void SetUp() override
    {
        ControllerWorld::SetUp();
        Remote(0, 0);
        PADStatus s;
        s.err = PAD_ERR_NONE;
        Pad(s);
        m_manager.Update();
    }
    static uint32_t RemoteMotor() { return WPADGetMotorForHost(0); }
    static uint32_t PadMotor() { return PADGetMotorForHost(3); }
};

TEST_F(RumbleTest, ATimedRemoteMotorStopsByItselfWhenItsTimeHasRun)
{
    ASSERT_TRUE(Slot(0).VibrateMotorOne(0.7f, 2.0f));
    EXPECT_EQ(RemoteMotor(), WPAD_MOTOR_RUMBLE);
    int frames = 0;
    // The cap of 200 ends the loop if the motor never stops, so the bound of 101 fails instead of
    // the test hanging.
    for (; frames < 200 && RemoteMotor() == WPAD_MOTOR_RUMBLE; ++frames) m_manager.Update();
    // 2 s of 0.02-s frames, give or take the float sum's last step.
    EXPECT_GE(frames, 99);
    EXPECT_LE(frames, 101);
    EXPECT_FALSE(Slot(0).IsMotorOneActive());
    EXPECT_EQ(Slot(0).GetMotorStates().m_IntensityOne, 0.0f);
}

TEST_F(RumbleTest, TheRemoteRunsUntilBothItsMotorsAreStopped)
{
    ASSERT_TRUE(Slot(0).VibrateMotorOne(0.5f));
    ASSERT_TRUE(Slot(0).VibrateMotorTwo(0.5f));
    // The remote has one switch for two logical motors, so stopping motor one must leave it on
    // while motor two still has its 0.5.
    Slot(0).StopMotorOne();
    EXPECT_EQ(RemoteMotor(), WPAD_MOTOR_RUMBLE);
    Slot(0).StopMotorTwo();
    EXPECT_EQ(RemoteMotor(), WPAD_MOTOR_STOP);
}

TEST_F(RumbleTest, AZeroStartStillMarksTheRemoteMotorActive)
{
    ASSERT_TRUE(Slot(0).VibrateMotorOne(0.0f));
    EXPECT_EQ(RemoteMotor(), WPAD_MOTOR_STOP);
    EXPECT_TRUE(Slot(0).IsMotorOneActive());
    // The zero start has already made the motor active, so raising it to 0.8 does not throw the
    // switch; a stop has to come first.
    Slot(0).VibrateMotorOne(0.8f);
    EXPECT_EQ(RemoteMotor(), WPAD_MOTOR_STOP) << "the switch waits for the stop";
}

TEST_F(RumbleTest, ThePadRumblesOnlyWithBothIntensities)
{
    // The pad needs both intensities above zero: 0.5 with 0 stays stopped, 0.5 with 0.5 rumbles,
    // and losing either one stops it again.
    ASSERT_TRUE(Slot(3).VibrateMotorOne(0.5f));
    EXPECT_EQ(PadMotor(), PAD_MOTOR_STOP);
    ASSERT_TRUE(Slot(3).VibrateMotorTwo(0.5f));
    EXPECT_EQ(PadMotor(), PAD_MOTOR_RUMBLE);
    Slot(3).StopMotorTwo();
    EXPECT_EQ(PadMotor(), PAD_MOTOR_STOP);
}

TEST_F(RumbleTest, NoMotorStartsWhileTheCoverIsOpenNorWhileAResetRuns)
{
    DVDSetDriveStatusForTest(DVD_STATE_COVER_OPEN);
    // With the cover open the starts still return true; just the hardware switch stays off.
    EXPECT_TRUE(Slot(0).VibrateMotorOne(1.0f));
    EXPECT_TRUE(Slot(3).VibrateAll(1.0f, 1.0f));
    EXPECT_EQ(RemoteMotor(), WPAD_MOTOR_STOP);
    EXPECT_EQ(PadMotor(), PAD_MOTOR_STOP);
    DVDSetDriveStatusForTest(DVD_STATE_IDLE);
    Slot(3).VibrateMotorTwo(1.0f);
    EXPECT_EQ(PadMotor(), PAD_MOTOR_STOP) << "an idle drive leaves the error mark";
    DVDSetDriveStatusForTest(DVD_STATE_BUSY);
    // Motor two alone is set here, yet the pad rumbles, so motor one's 1.0 from the earlier
    // VibrateAll was kept while the switch was held off.
    Slot(3).VibrateMotorTwo(1.0f);
    EXPECT_EQ(PadMotor(), PAD_MOTOR_RUMBLE);
}

TEST_F(RumbleTest, AnUnstableControllerRefusesTheIntensityButKeepsTheDuration)
{
    // The remote now reports -2, and the update brings that to slot 0 before the start is tried.
    Remote(0, 0, false, {}, -2);
    m_manager.Update();
    EXPECT_FALSE(Slot(0).VibrateMotorOne(0.5f, 3.0f));
    EXPECT_EQ(Slot(0).GetMotorStates().m_DelayOne, 3.0f);
    EXPECT_EQ(Slot(0).GetMotorStates().m_IntensityOne, 0.0f);
}

TEST_F(RumbleTest, PauseThenResumeRestoresIntensitiesAndRemainingTimes)
{
    // Motor one gets 1 s and motor two a time of 0, which sets no end: its 0.6 is still there
    // after the resume. Ten frames of 0.02 s then leave motor one about 0.8 s.
    ASSERT_TRUE(Slot(3).VibrateAll(0.4f, 0.6f, 1.0f, 0.0f));
    for (int frame = 0; frame < 10; ++frame) m_manager.Update();
    const EVibrateState before = Slot(3).GetMotorStates();
    Slot(3).PauseMotors();
    EXPECT_EQ(PadMotor(), PAD_MOTOR_STOP);
    EXPECT_EQ(Slot(3).GetMotorStates().m_IntensityOne, 0.0f);
    // These ten updates must cost nothing, since the time left after the resume has to equal the
    // copy taken before the pause exactly.
    for (int frame = 0; frame < 10; ++frame) m_manager.Update();
    Slot(3).ResumeMotors();
    const EVibrateState after = Slot(3).GetMotorStates();
    EXPECT_EQ(after.m_IntensityOne, 0.4f);
    EXPECT_EQ(after.m_IntensityTwo, 0.6f);
    EXPECT_EQ(after.m_DelayOne, before.m_DelayOne);
    EXPECT_LT(after.m_DelayOne, 1.0f);
    EXPECT_EQ(PadMotor(), PAD_MOTOR_RUMBLE);
}

TEST_F(RumbleTest, TheGameRumblesByPortAndStopsOnlyThePortsItSwitchedOn)
{
    EVibrate vibrate;
    vibrate.Enable();
    EXPECT_TRUE(vibrate.IsOn());
    EXPECT_TRUE(vibrate.TurnOn(0));
    EXPECT_FALSE(vibrate.TurnOn(3)) << "ports past the two switches have none";
    EXPECT_FALSE(vibrate.IsControllerOn(3));
    EXPECT_TRUE(vibrate.VibrateAll(3, 1.0f, 1.0f, 0.0f, 0.0f)) << "forwarded whatever the switches say";
    EXPECT_TRUE(vibrate.VibrateMotorOne(0, 1.0f, 0.0f));
    EXPECT_FALSE(vibrate.VibrateMotorOne(4, 1.0f, 0.0f)) << "no controller";
    // Port 0 was turned on and is stopped. Port 3 was refused by TurnOn but still got its rumble,
    // so it keeps running.
    vibrate.StopAllVibration();
    EXPECT_EQ(RemoteMotor(), WPAD_MOTOR_STOP);
    EXPECT_EQ(PadMotor(), PAD_MOTOR_RUMBLE) << "port 3 is skipped";
}

}  // namespace
