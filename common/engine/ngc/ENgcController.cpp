/*
 * Turns a clamped pad read into the engine's button bits and stick values, and folds two logical
 * motors into the pad's one. GetButtons builds on GetStick, so direction bits and stick values
 * come from the same scaling. Each motor method calls the base class first and then SwitchMotor,
 * which decides from the stored intensities.
 */
#include "common/engine/ngc/ENgcController.h"

#include "common/engine/ngc/ControllerMotor.h"
#include "common/engine/ngc/ControllerStick.h"

namespace {

constexpr float kMainStickScale = 40.0f;
constexpr float kSubStickScale = 28.0f;
constexpr uint8_t kTriggerDown = 10;
// The main stick's dead zones, in the stick's own steps.
constexpr float kPositiveDeadZone = 12.0f / 128.0f;
// A raw reading of 4 scales to 0.1, above both zones (0.09375 and about 0.0945); 3 scales to
// 0.075, below both.
constexpr float kNegativeDeadZone = 12.0f / 127.0f;

struct ButtonRow {
    uint16_t pad;
    uint32_t engine;
};

constexpr ButtonRow kButtons[] = {
    {PAD_BUTTON_A, 0x40},      {PAD_BUTTON_B, 0x80},       {PAD_BUTTON_Y, 0x10},      {PAD_BUTTON_X, 0x20},
    {PAD_BUTTON_START, 0x800}, {PAD_TRIGGER_L, 0x4},       {PAD_TRIGGER_R, 0x8},      {PAD_TRIGGER_Z, 0x2},
    {PAD_BUTTON_LEFT, 0x8000}, {PAD_BUTTON_RIGHT, 0x2000}, {PAD_BUTTON_DOWN, 0x4000}, {PAD_BUTTON_UP, 0x1000},
};

}  // namespace

uint32_t ENgcController::GetButtons(const PADStatus& status) const
{
    uint32_t bits = 0;
    for (const ButtonRow& row : kButtons)
        if (status.button & row.pad) bits |= row.engine;
    // The analog travel sets the same bits as the L and R rows of kButtons, so a pull of 11
    // already counts as pressed without the click, while 10 does not.
    if (status.triggerL > kTriggerDown) bits |= 0x4;
    if (status.triggerR > kTriggerDown) bits |= 0x8;
    bits |= StickDirectionBits(GetStick(status, 0, 0), GetStick(status, 0, 1), kPositiveDeadZone, kNegativeDeadZone);
    // The C-stick gets no dead zone here: a reading other than 0 sets a direction bit.
    const float subX = GetStick(status, 1, 0);
    const float subY = GetStick(status, 1, 1);
    if (subX > 0.0f) bits |= 0x200000;
    if (subX < 0.0f) bits |= 0x800000;
    if (subY > 0.0f) bits |= 0x100000;
    if (subY < 0.0f) bits |= 0x400000;
    return bits;
}

float ENgcController::GetStick(const PADStatus& status, int32_t stick, int32_t axis) const
{
    // A raw 20 gives 0.5, and 56 gives 1.4, which is clamped to 1. An axis other than 0 reads the
    // vertical one.
    if (stick == 0) return ClampUnit(float(axis == 0 ? status.stickX : status.stickY) / kMainStickScale);
    if (stick == 1) return ClampUnit(float(axis == 0 ? status.substickX : status.substickY) / kSubStickScale);
    return 0.0f;
}

void ENgcController::SwitchMotor() const
{
    const bool run =
        ControllerMotorMayRun() && m_MotorStates.m_IntensityOne > 0.0f && m_MotorStates.m_IntensityTwo > 0.0f;
    PADControlMotor(m_channel, run ? PAD_MOTOR_RUMBLE : PAD_MOTOR_STOP);
}

bool ENgcController::VibrateMotorOne(float intensity)
{
    // When the base class refuses, the pad's motor is left as it was.
    if (!EController::VibrateMotorOne(intensity)) return false;
    SwitchMotor();
    return true;
}

bool ENgcController::VibrateMotorTwo(float intensity)
{
    if (!EController::VibrateMotorTwo(intensity)) return false;
    SwitchMotor();
    return true;
}

bool ENgcController::StopMotorOne()
{
    // The base class's result is not consulted here, unlike in the vibrate methods: the motor is
    // switched and true returned either way.
    EController::StopMotorOne();
    SwitchMotor();
    return true;
}

bool ENgcController::StopMotorTwo()
{
    EController::StopMotorTwo();
    SwitchMotor();
    return true;
}
